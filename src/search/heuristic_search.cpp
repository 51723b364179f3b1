// The run of a heuristic search mode: plain unit propagation for successors
// unless --simplify asks otherwise, the heuristic --heuristic names, the
// goal test of the initial state, then the mode's own search.
#include "search/heuristic_search.hpp"

#include <iostream>

#include "run/planner.hpp"
#include "base/quiet.hpp"
#include "search/goal_count.hpp"
#include "search/heuristic.hpp"
#include "search/relaxed_plan.hpp"
#include "search/state_space.hpp"

namespace {

// The heuristic --heuristic names, else the relaxed plan, the heuristic
// searches' own.
std::unique_ptr<Heuristic> make_heuristic(const Planner& planner) {
  if (planner.m_heuristic == HEURISTIC_GOALS)
    return std::make_unique<GoalCount>(planner);
  return std::make_unique<RelaxedPlan>(planner);
}

}  // namespace

bool HeuristicSearch::run() {
  Planner& planner = m_planner;
  std::unique_ptr<Heuristic> heuristic = make_heuristic(planner);
  StateSpace space(planner, *heuristic, m_statistics);
  CState* init = &planner.m_init_cstate;
  if (space.start()) {
    planner.report_plan(init);
    return true;
  }
  CState* goal = find(space, init);
  if (goal == nullptr) {
    const ResultScope result;
    std::cout << "No plan was found." << std::endl;
    return false;
  }
  planner.report_plan(goal);
  return true;
}

void HeuristicSearch::print_statistics() const { m_statistics.print(); }
