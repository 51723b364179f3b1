// Diagnostic dumps of the built domain; no step of a run calls them.
#include <iostream>

#include "run/planner.hpp"

namespace {
const char* const RULE = "----------------------------";
}

// Belongs after build_goal and build_init: the INIT and GOAL sections show what those two leave
// behind, after simplification.
void Planner::print_interal_domain() const {
  std::cout << "DOMAIN DESCRIPTION\n" << RULE << '\n';
  for (const Action& a : m_actions) {
    a.print();
    std::cout << '\n';
  }
  std::cout << "Static Laws: \n";
  for (const StaticLaw& law : m_statics) {
    std::cout << "    ";
    print(law.m_head);
    std::cout << " <- ";
    print(law.m_body);
    std::cout << '\n';
  }
  std::cout << "INIT\n" << RULE << '\n';
  m_init_cstate.print();
  std::cout << '\n';
  std::cout << "GOAL \n" << RULE << '\n';
  // m_goal is the union of the literals of the goal's clauses, so the clause structure is gone:
  // for (a or b) and c it holds just a, b and c.
  print(m_goal);
  std::cout << '\n';
  std::cout << "STATISTICS \n"
            << RULE << '\n'
            << "Total actions: " << m_actions.size() << '\n'
            << "Total fluents: " << m_literals.size() / 2 << '\n'
            << '\n';
}

// Reads only sizes that build_domain fills in, so it needs neither the goal nor the initial state.
// Halving m_literals undoes the two codes per fluent.
void Planner::print_summary() const {
  std::cout << "SUMMARY\n"
            << "---------------------\n"
            << "Number of fluents: " << m_literals.size() / 2 << '\n'
            << "Number of actions: " << m_actions.size() << '\n'
            << "Number of static laws: " << m_statics.size() << '\n';
}
