// Optimal conformant planning (--optimal): A* for a few sampled initial
// worlds at once, the plan checked exactly against every initial world, a
// world in which it fails added, and A* again.  A shortest plan for some of
// the worlds is no longer than one for all of them, so the first plan that
// passes the check is a shortest conformant plan.  With actions of several
// outcomes, the A* steps each world by every outcome.
#pragma once

#include <cstdint>

#include "search/search_algorithm.hpp"

class OptimalSearch : public SearchAlgorithm {
 public:
  // A shortest plan, or a proof that none exists.
  SearchResult run(const GroundTask& task) override;
  // The A* counts and the number of initial worlds sampled.
  void print_statistics() const override;

 private:
  SearchStatistics m_statistics;  // of the last A* of the run
  std::uint64_t m_samples = 0;    // initial worlds sampled so far
};
