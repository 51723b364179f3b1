// The heuristic search modes of a run: enforced hill-climbing with greedy
// best-first search as its complete fallback (--search ehc), greedy
// best-first search on the heuristic (--search gbfs), or greedy best-first
// search that alternates with the default's goal count (--search alt).
#include <iostream>

#include "run/planner.hpp"
#include "run/quiet.hpp"
#include "search/ehc.hpp"
#include "search/gbfs.hpp"
#include "search/state_space.hpp"

bool heuristic_search(Planner& planner) {
  if (planner.m_simplify == SIMPLIFY_AUTO) planner.m_simplify = SIMPLIFY_UNITS;
  std::unique_ptr<Heuristic> heuristic = make_heuristic(planner);
  StateSpace space(planner, *heuristic);
  CState* init = &planner.m_init_cstate;
  if (space.start()) {
    planner.report_plan(init);
    return true;
  }
  CState* goal = nullptr;
  if (planner.m_search_mode == SEARCH_EHC) {
    goal = EnforcedHillClimbing(space).run(init);
    if (goal == nullptr)
      space.restart_progress(
          "Enforced hill-climbing is stuck; greedy best-first search from "
          "the initial state.");
  }
  // The fallback of the climb alternates: it follows the goal count where
  // the heuristic has just failed.
  if (goal == nullptr)
    goal =
        GreedyBestFirst(space, planner.m_search_mode != SEARCH_GBFS).run(init);
  if (goal == nullptr) {
    const ResultScope result;
    std::cout << "No plan was found." << std::endl;
    return false;
  }
  planner.report_plan(goal);
  return true;
}
