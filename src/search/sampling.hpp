// Counterexample-guided sampling (--search sample): plan for a few sampled
// initial worlds at once, check the plan exactly against every initial
// world, add worlds in which it fails, and plan again.
#pragma once

#include <cstdint>

#include "search/search_algorithm.hpp"

class SampledSearch : public SearchAlgorithm {
 public:
  explicit SampledSearch(Planner& planner) : m_planner(planner) {}
  // Prints the plan or "No plan was found."; true when a plan was found.
  bool run() override;
  // The world search's counts and the number of initial worlds sampled.
  void print_statistics() const override;

 private:
  Planner& m_planner;
  SearchStatistics m_statistics;  // of every world search of the run
  std::uint64_t m_samples = 0;    // initial worlds sampled so far
};
