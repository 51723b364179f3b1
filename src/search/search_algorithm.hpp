// The seam between a run and its search modes.  A mode is an object made
// from the run's planner: it searches from the initial belief state, prints
// the plan it finds or that there is none, and owns the counts it adds to
// the statistics block.  Each mode declares itself (search/modes.hpp).
#pragma once

#include <cstdint>
#include <memory>

#include "search/modes.hpp"

class Planner;

class SearchAlgorithm {
 public:
  virtual ~SearchAlgorithm() = default;
  // Searches and prints the plan found (Planner::report_plan) or why there
  // is none; true when a plan was found.  A time limit ends the run inside
  // (Planner::check_time_limit) with the statistics.
  virtual bool run() = 0;
  // Writes the mode's lines at the end of the statistics block, also after
  // a run stopped early and after a run that replayed or validated a plan
  // instead of searching.
  virtual void print_statistics() const = 0;
};

// The counts of the searches that rank states with a heuristic.
struct SearchStatistics {
  std::uint64_t expanded = 0;   // states expanded
  std::uint64_t evaluated = 0;  // heuristic evaluations
  // "Total CNF-states explored" and "Heuristic evaluations".
  void print() const;
};
