// The goal and the initial belief state: the goal becomes a simplified
// clause set with the derived sets the goal test reads (its literals, its
// units, its negation); the initial formula becomes the root belief state of
// every plan, simplified and frozen.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>

#include "belief/entailment.hpp"
#include "run/planner.hpp"
#include "simplify/clause_set.hpp"
#include "simplify/vivify.hpp"

bool Planner::build_goal() {
  for (const StringList& disjunction : m_reader->m_gd)
    m_gd.insert(ground(&disjunction));

  // The solver decides; the simplifier alone may miss a contradiction, and
  // which one it finds would depend on the order it visits the clauses in.
  const bool refuted = !satisfiable(m_gd);
  if (refuted) report_unsatisfiable();
  if (refuted || !simplifyCNF(&m_gd)) {
    std::cout << "The goal:\n";
    for (const Literals& d : m_gd) {
      print(d);
      std::cout << '\n';
    }
    std::cout << "is not satisfiable";
    return false;
  }

  for (const Literals& d : m_gd) {
    m_goal.insert(d.begin(), d.end());
    if (d.size() == 1)
      m_gd_units.insert(*d.begin());
    else
      m_gd_neg_clauses.insert(negate(d));
  }

  // No goal at all is the formula true; its negation is false, one empty
  // clause, so that every goal test succeeds.  It is set here, not derived
  // and simplified, so that nothing can turn it into another set.
  if (m_gd.empty()) {
    m_ngd = {Literals()};
    return true;
  }
  getNegationCNF(&m_gd, &m_ngd);
  simplifyCNF(&m_ngd);
  return true;
}

bool Planner::build_init() {
  const Node* init = &m_reader->m_init;
  const auto cnf_cost = static_cast<std::int64_t>(CNF_cost(init));
  const auto dnf_cost = static_cast<std::int64_t>(DNF_cost(init));
  std::cout << "CNF Cost: " << cnf_cost << ", DNF Cost: " << dnf_cost << '\n'
            << std::flush;

  ClauseList list;
  if (!CNF(init, list)) {
    std::cout << "\nInitial information is inconsistent!\n" << std::flush;
    std::exit(1);
  }

  m_init_cstate.m_planner = this;
  m_init_cstate.m_L = new State(this);
  // The clauses are interned from the start.  They are gathered first and
  // handed to the clause set in one piece: inserting a hundred thousand
  // clauses one by one into a sorted vector would move it quadratically.
  ClauseRefs::sequence_type clauses;
  for (const Bitset& c : list) {
    const std::size_t first = c.find_first();
    if (c.find_next(first) == Bitset::npos) {
      m_init_cstate.m_L->m_L.set(first);
      continue;
    }
    CSClause* s = new CSClause();
    insert(s->m_literals, c);
    if (s->is_consistent())
      clauses.push_back(add_clause(s));
    else
      delete s;
  }
  list = ClauseList();
  std::sort(clauses.begin(), clauses.end(), std::less<CSClause*>());
  clauses.erase(std::unique(clauses.begin(), clauses.end()), clauses.end());
  m_init_cstate.m_clauses.insert(boost::container::ordered_unique_range,
                                 clauses.begin(), clauses.end());

  std::cout << "\nInitial cstate before simplification: \n";
  m_init_cstate.print_summary();
  std::cout << "m_init_cstate.m_clauses.size() = "
            << m_init_cstate.m_clauses.size() << '\n';

  // As for the goal, the solver decides whether the initial state has a
  // world at all.
  const bool refuted = !m_init_cstate.satisfiable();
  if (refuted) report_unsatisfiable();
  if (refuted || !simplifyCNF(&m_init_cstate)) {
    std::cout << "Inconsistent Initial Information!\n" << std::flush;
    std::exit(0);
  }
  m_init_cstate.inClauses();

  std::cout << "Initial cstate after simplification: \n";
  m_init_cstate.print_summary();

  m_init_cstate.allocate();
  m_isize = m_init_cstate.size();
  m_size = static_cast<std::uint64_t>(m_isize);
  return true;
}
