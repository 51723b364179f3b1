// The state space as the heuristic searches see it.  Successors come from
// the planner's successor computation; the visited table turns equal belief
// states into one object, so searches mark states by pointer and a state's
// predecessor chain (its first derivation) is always a plan from the start.
#include "search/state_space.hpp"

#include <iostream>

#include "run/planner.hpp"
#include "search/shorten.hpp"
#include "base/progress.hpp"
#include "search/visited.hpp"

StateSpace::StateSpace(Planner& planner, Heuristic& heuristic,
                       SearchStatistics& statistics)
    : m_planner(planner), m_heuristic(heuristic), m_statistics(statistics) {}

bool StateSpace::start() {
  CState* init = &m_planner.m_init_cstate;
  visit(m_planner.m_cstates, init);
  return init->goal_satisfied();
}

std::size_t StateSpace::actions() const { return m_planner.m_actions.size(); }

StateSpace::Step StateSpace::successor(CState* cs, int action) {
  m_planner.check_time_limit();
  const Action* act = &m_planner.m_actions[action];
  if (!act->is_executable(cs)) return {};
  CState* next = m_planner.next_cstate(cs, act);
  if (next == cs) return {};
  const Visit v = visit(m_planner.m_cstates, next);
  return {v.state, v.added && v.state->goal_satisfied()};
}

const Evaluation& StateSpace::evaluate(CState* cs) {
  auto it = m_evaluations.find(cs);
  if (it != m_evaluations.end()) return it->second;
  // The literal index serves the heuristic's many occurrence lookups.
  const bool indexed = !cs->m_inS.empty();
  cs->inClauses();
  Evaluation e = m_heuristic.evaluate(cs);
  if (!indexed) cs->m_inS.clear();
  ++m_statistics.evaluated;
  return m_evaluations.emplace(cs, std::move(e)).first->second;
}

Rank StateSpace::rank(CState* cs) {
  return {evaluate(cs).value, static_cast<int>(cs->m_L->m_L.count())};
}

Rank StateSpace::goal_rank(CState* cs) {
  int open = 0;
  for (const Literals& d : m_planner.m_gd)
    if (!cs->m_L->satisfies(&d)) ++open;
  return {open, static_cast<int>(cs->m_L->m_L.count())};
}

// A belief state's expansion tries every action on its clauses; counted
// per action, the work the shortening's budget is set from.
void StateSpace::count_expansion() {
  ++m_statistics.expanded;
  add_search_work(m_planner.m_actions.size());
  progress::expanded();
}

void StateSpace::report_value(int value) {
  if (m_best >= 0 && value >= m_best) return;
  if (m_best < 0) std::cout << "Heuristic values: ";
  m_best = value;
  std::cout << value << ' ' << std::flush;
}

void StateSpace::restart_progress(const char* heading) {
  std::cout << '\n' << heading << '\n' << std::flush;
  m_best = -1;
}
