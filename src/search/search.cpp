// Greedy best-first search over frozen belief states.  The open list is
// ranked by satisfied goal disjunctions; every state ever queued stays in
// the visited table, so no belief state is expanded twice.  The goal is
// tested when a state is generated, and the first goal state ends the run.
#include "search/search.hpp"

#include <cstdio>
#include <iostream>

#include "run/planner.hpp"
#include "base/progress.hpp"
#include "search/visited.hpp"

bool Planner::search() {
  if (m_init_cstate.goal_satisfied()) {
    report_plan(&m_init_cstate);
    return true;
  }

  m_queue.push(&m_init_cstate);
  visit(m_cstates, &m_init_cstate);

  std::cout << "Goals satisfied: ";
  bool found = false;
  while (!found && !m_queue.empty()) found = explore_once();

  return found;
}

bool Planner::explore_once() {
  CState* cs = m_queue.top();
  m_queue.pop();

  // The literal index speeds up the many occurrence tests of one expansion;
  // it is dropped again afterwards so that queued states stay small.
  cs->inClauses();
  progress::expanded();

  if (cs->hvalue() > m_max_h) {
    m_max_h = cs->hvalue();
    std::cout << m_max_h << ' ' << std::flush;
  }

  for (const Action& act : m_actions) {
    check_time_limit();
    if (!act.is_executable(cs)) continue;
    CState* next = next_cstate(cs, &act);
    if (next == cs) continue;

    if (next->goal_satisfied()) {
      report_plan(next);
      return true;
    }

    if (visit(m_cstates, next).added) {
      next->hvalue();
      m_queue.push(next);
    }
  }

  cs->m_inS.clear();
  return false;
}

DefaultSearch::DefaultSearch(Planner& planner) : m_planner(planner) {}

SearchResult DefaultSearch::run(const GroundTask&) {
  SearchResult result;
  if (m_planner.search()) {
    result.outcome = SearchResult::PLAN;
    result.plan = m_planner.m_found_plan;
  }
  return result;
}

void Planner::report_plan(const CState* cs) { m_found_plan = plan_to(cs); }

std::vector<const Action*> plan_to(const CState* cs) {
  std::vector<const Action*> plan;
  for (; cs != nullptr; cs = cs->get_previous_cstate())
    if (cs->get_action() != nullptr) plan.push_back(cs->get_action());
  return {plan.rbegin(), plan.rend()};
}

void DefaultSearch::print_statistics() const {
  print_default_statistics(m_planner);
}

void print_default_statistics(const Planner& planner) {
  int generated = 0;
  for (const auto& bucket : planner.m_cstates)
    generated += static_cast<int>(bucket.size());
  std::printf("Total CNF-states explored: %d\n",
              generated - static_cast<int>(planner.m_queue.size()));
}

namespace {

// Its paragraph also tells of ehc and gbfs, which came after it.  In the
// portfolio it adds what the heuristics mislead on.
const SearchModeDeclaration DECLARATION({
    .name = "default",
    .rank = 0,
    .help = {"The search strategy: best-first on goal counts (the",
             "default), enforced hill-climbing with a complete",
             "fallback, or greedy best-first on the heuristic."},
    .help_after = "-h",
    .belief_states = true,
    .portfolio_turn = 4,
    .portfolio_weight = 0.5,
    .make = make_search_mode<DefaultSearch>,
});

}  // namespace
