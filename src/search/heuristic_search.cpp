// The run of a heuristic search mode: plain unit propagation for successors
// unless --simplify asks otherwise, the heuristic --heuristic names, the
// goal test of the initial state, then the mode's own search.
#include "search/heuristic_search.hpp"

#include "run/planner.hpp"
#include "search/goal_count.hpp"
#include "search/heuristic.hpp"
#include "search/relaxed_plan.hpp"
#include "search/search.hpp"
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

SearchResult HeuristicSearch::run(const GroundTask&) {
  Planner& planner = m_planner;
  std::unique_ptr<Heuristic> heuristic = make_heuristic(planner);
  StateSpace space(planner, *heuristic, m_statistics);
  CState* init = &planner.m_init_cstate;
  CState* goal = space.start() ? init : find(space, init);
  SearchResult result;
  if (goal != nullptr) {
    result.outcome = SearchResult::PLAN;
    result.plan = plan_to(goal);
  }
  return result;
}

void HeuristicSearch::print_statistics() const { m_statistics.print(); }
