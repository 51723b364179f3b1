// The heuristic value of a belief state and the texts in which a state, its
// size summary and the plan that reached it are written to standard output.
#include <algorithm>
#include <iostream>
#include <vector>

#include "belief/cstate.hpp"
#include "belief/state.hpp"
#include "run/planner.hpp"

void State::print() const {
  std::cout << '{';
  bool first = true;
  for (auto l = m_L.find_first(); l != Bitset::npos; l = m_L.find_next(l)) {
    if (!first) std::cout << ',';
    m_planner->print(static_cast<Literal>(l));
    first = false;
  }
  std::cout << '}';
}

int CState::hvalue() {
  if (m_hvalue == -1) m_hvalue = static_cast<int>(m_L->m_gsatisfied.count());
  return m_hvalue;
}

void CState::print() const {
  std::cout << "L = ";
  m_L->print();
  std::cout << std::endl;
  std::cout << "<{";
  // Creation order depends on the path that led to the state; with names,
  // where printouts are meant to be compared, the clauses go in the order of their literals.
  std::vector<const CSClause*> clauses(m_clauses.begin(), m_clauses.end());
  if (m_planner->m_names)
    std::sort(clauses.begin(), clauses.end(),
              [](const CSClause* a, const CSClause* b) {
                return a->m_literals < b->m_literals;
              });
  bool first = true;
  for (const CSClause* c : clauses) {
    if (!first) std::cout << ',';
    std::cout << '{';
    m_planner->print(c->m_literals);
    std::cout << '}';
    first = false;
  }
  std::cout << "}>" << std::endl;
}

void CState::print_summary() const {
  std::size_t literals = 0;
  for (const CSClause* c : m_clauses) literals += c->m_literals.size();
  // With no clauses this is 0/0 and the stream writes its not-a-number.
  const float average =
      static_cast<float>(literals) / static_cast<float>(m_clauses.size());
  std::cout << "Number of unit clauses: " << m_L->m_L.count() << '\n'
            << "Number of other clauses: " << m_clauses.size() << '\n'
            << "Number of literals in clauses: " << literals << '\n'
            << "Average clause size: " << average << '\n';
}

void CState::print_plan() const {
  if (m_previous_cstate != nullptr) m_previous_cstate->print_plan();
  if (m_action != nullptr)
    std::cout << '"' << m_action->get_name() << '"' << ' ';
}
