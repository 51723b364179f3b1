// The seam between a run and its search modes.  A mode is an object made
// from the run's planner: it searches from the initial belief state, prints
// the plan it finds or that there is none, and owns the counts it adds to
// the statistics block.  Each mode is one row of the table in run/run.cpp.
#pragma once

#include <cstdint>
#include <memory>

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

// A row of the table of search modes (--search).
struct SearchModeEntry {
  const char* name;  // the option's value
  // Whether the mode searches belief states; the sampled and optimal
  // searches step explicit worlds, need no negated goal and take no
  // --heuristic or --simplify.
  bool belief_states;
  // Whether --heuristic rp applies: the mode ranks belief states with a
  // heuristic.
  bool ranks_by_heuristic;
  // Whether the plan found is shortened before it is printed: not the
  // default search's, whose output is fixed, nor a plan proved shortest.
  bool shortens_plans;
  std::unique_ptr<SearchAlgorithm> (*make)(Planner& planner);
};
