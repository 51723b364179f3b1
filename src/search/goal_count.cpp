// The goal count: the goal disjunctions that no known literal satisfies.
// A state whose clauses alone entail a disjunction still counts it, so a
// goal state can score above 0; the searches test the goal exactly anyway.
#include "search/goal_count.hpp"

#include "run/planner.hpp"

Evaluation GoalCount::evaluate(CState* cs) {
  Evaluation e;
  for (const Literals& d : m_planner.m_gd)
    if (!cs->m_L->satisfies(&d)) ++e.value;
  return e;
}
