// Counterexample-guided sampling (--search sample): plan for a few sampled
// initial worlds at once, check the plan exactly against every initial
// world, add worlds in which it fails, and plan again.
#pragma once

#include <cstdint>

#include "search/search_algorithm.hpp"

class SampledSearch : public SearchAlgorithm {
 public:
  // The plan, with the samples it was made for, or a proof that none
  // exists.
  SearchResult run(const GroundTask& task) override;
  // The world search's counts and the number of initial worlds sampled.
  void print_statistics() const override;

 private:
  SearchStatistics m_statistics;  // of every world search of the run
  std::uint64_t m_samples = 0;    // initial worlds sampled so far
};
