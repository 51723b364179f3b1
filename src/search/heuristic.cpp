// The heuristic of a run: the one --heuristic names, else the relaxed plan,
// the heuristic searches' own.
#include "search/heuristic.hpp"

#include "run/planner.hpp"
#include "search/goal_count.hpp"
#include "search/relaxed_plan.hpp"

std::unique_ptr<Heuristic> make_heuristic(const Planner& planner) {
  if (planner.m_heuristic == HEURISTIC_GOALS)
    return std::make_unique<GoalCount>(planner);
  return std::make_unique<RelaxedPlan>(planner);
}
