// Search for a plan shorter than a bound from a few sampled initial worlds,
// over sets of worlds stepped by every outcome: a state whose path cost plus
// the largest h_max of its worlds reaches the bound is pruned.  Weighted A*
// on the relaxed plan finds some plan under the bound fast; A* on h_max
// finds a shortest one.  Either way, a search that runs out of states proves
// that no plan under the bound exists from those worlds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "search/world_astar.hpp"
#include "search/world_relaxed_plan.hpp"

class BoundedWorldSearch {
 public:
  BoundedWorldSearch(const ActionList& actions, const Goal& goal,
                     std::size_t fluents);

  enum Outcome { FOUND, NONE, GAVE_UP };
  struct Result {
    Outcome outcome;
    std::vector<const Action*> plan;  // FOUND: fewer steps than the bound
  };

  // A plan from every world of from, by every outcome, with fewer than
  // bound steps.  weight 0 is A* on h_max, and its plan is a shortest one;
  // a weight w above 0 ranks a state by its path cost plus w times the size
  // of its relaxed plan.  NONE when there is no such plan, GAVE_UP after
  // budget expansions.  tick runs at every expansion and successor; it may
  // throw to end the search.
  Result run(const Worlds& from, std::size_t bound, int weight,
             std::uint64_t budget, const std::function<void()>& tick);

  // States expanded over every run.
  std::uint64_t expanded() const { return m_expanded; }

 private:
  const ActionList& m_actions;
  const Goal& m_goal;
  WorldHMax m_hmax;
  WorldRelaxedPlan m_relaxed;
  std::uint64_t m_expanded = 0;
};
