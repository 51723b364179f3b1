// Greedy best-first search over frozen belief states.  The open list is
// ranked by satisfied goal disjunctions; every state ever queued stays in
// the visited table, so no belief state is expanded twice.  The goal is
// tested when a state is generated, and the first goal state ends the run.
#include <cstdlib>
#include <iostream>
#include <vector>

#include "run/output.hpp"
#include "run/planner.hpp"
#include "search/visited.hpp"

namespace {

// An action name in the competition's plan format: "pick-up(b1)" is
// "(pick-up b1)", a name without parameters "(name)".
std::string competition_form(const std::string& name) {
  std::string out = "(";
  for (char c : name) {
    if (c == '(' || c == ',')
      out += ' ';
    else if (c != ')')
      out += c;
  }
  return out + ")";
}

// Writes the plan to the plan file, one action a line.
void write_plan_file(const std::string& path,
                     const std::vector<const Action*>& plan) {
  std::string text;
  for (const Action* a : plan) text += competition_form(a->get_name()) + "\n";
  std::string error;
  if (!write_file_atomically(path, text, error)) {
    std::cout << std::flush;
    std::cerr << "ERROR: The plan file " << shown(path)
              << " cannot be written: " << error << "." << std::endl;
    std::exit(1);
  }
}

}  // namespace

// Every search strategy ends a successful run here, with the goal state.
void Planner::report_plan(const CState* cs) const {
  std::vector<const Action*> plan;
  for (; cs != nullptr; cs = cs->get_previous_cstate())
    if (cs->get_action() != nullptr) plan.push_back(cs->get_action());
  report_plan(std::vector<const Action*>(plan.rbegin(), plan.rend()));
}

void Planner::report_plan(const std::vector<const Action*>& plan) const {
  std::cout << "\nFound a plan of length " << plan.size() << ":\n";
  for (const Action* a : plan) std::cout << '"' << a->get_name() << '"' << ' ';
  if (!m_plan_file.empty()) write_plan_file(m_plan_file, plan);
}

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

  if (!found) std::cout << "No plan was found." << std::endl;
  return found;
}

bool Planner::explore_once() {
  CState* cs = m_queue.top();
  m_queue.pop();

  // The literal index speeds up the many occurrence tests of one expansion;
  // it is dropped again afterwards so that queued states stay small.
  cs->inClauses();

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
