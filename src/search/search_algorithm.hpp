// The seam between a run and its search modes.  A mode is an object made
// from the run's planner: it searches (from the initial belief state, or
// over explicit worlds of the ground task), returns what it found for the
// run to print, and owns the counts it adds to the statistics block.  Each
// mode declares itself (search/modes.hpp).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "define.hpp"
#include "domain/action.hpp"
#include "search/modes.hpp"

class GroundTask;
class Planner;

// What a search ends with.  The run prints it: the plan (shortened where
// the mode wants it), or "No plan was found.".
struct SearchResult {
  enum Outcome {
    PLAN,        // plan works from every initial world
    UNSOLVABLE,  // the search proved that no plan exists
    GAVE_UP,     // no plan found, and no proof that none exists
    STOPPED      // the time limit or an interrupt ended the search
  };
  Outcome outcome = UNSOLVABLE;
  std::vector<const Action*> plan;
  // The initial worlds (World of world/world.hpp) the plan was made for,
  // where the shortening and the search for shorter plans start; none for
  // the belief-state searches.
  std::vector<Bitset> samples;
  // The mode proved the plan shortest: "Plan is optimal." comes first.
  bool shortest = false;
  // Whether "No plan was found." starts a line of its own (the world
  // searches) or ends the progress line (the belief-state searches).
  bool verdict_own_line = false;
  // The plan is shortened and improved already (AnytimeSearch): the run
  // prints it as it is.
  bool finished = false;

  bool found() const { return outcome == PLAN; }
};

class SearchAlgorithm {
 public:
  virtual ~SearchAlgorithm() = default;
  // Searches the task.  A time limit ends the run inside (check_time_limit)
  // with the statistics; the run prints the result.
  virtual SearchResult run(const GroundTask& task) = 0;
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
