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
#include "run/json_report.hpp"
#include "run/planner.hpp"
#include "base/quiet.hpp"
#include "base/status.hpp"
#include "simplify/clause_set.hpp"
#include "simplify/vivify.hpp"

namespace {

// Ends the run over a size bound: what has a clause form of up to size
// units, more than bound, which option raises.
[[noreturn]] void refuse_size(const char* what, std::uint64_t size,
                              const char* units, std::uint64_t bound,
                              const char* option) {
  std::cout << std::flush;
  std::cerr << "ERROR: " << what << " a clause form of up to " << size << ' '
            << units << ", more than the bound of " << bound << " (option "
            << option << ")." << std::endl;
  end_run(Status::UsageOrInput);
}

}  // namespace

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
  // The sampled search tests goals world by world and never reads the
  // negation, which can be far larger than the goal (the adder circuits).
  if (!m_search_mode->belief_states) return true;
  negate_goal();
  // Vivifying a large negation costs far more than the goal tests it could
  // speed up; the tests are exact either way.
  if (m_ngd.size() <= NEGATION_SIMPLIFY_LIMIT) simplifyCNF(&m_ngd);
  return true;
}

namespace {

// The formula with its negation pushed to the literals: "&" and "|" swap.
// Walked with an explicit stack: goal formulas may be very long chains.
const Node* negated(const Node* root) {
  std::vector<std::pair<const Node*, bool>> todo{{root, false}};
  std::vector<Node*> values;
  while (!todo.empty()) {
    const auto [n, expanded] = todo.back();
    todo.pop_back();
    if (n->label != "&" && n->label != "|") {
      values.push_back(new Node{get_negation(n->label)});
    } else if (!expanded) {
      todo.push_back({n, true});
      todo.push_back({n->right, false});
      todo.push_back({n->left, false});
    } else {
      Node* r = values.back();
      values.pop_back();
      Node* l = values.back();
      values.pop_back();
      values.push_back(new Node{n->label == "&" ? "|" : "&", l, r});
    }
  }
  return values.back();
}

// The clause count that distributing the negation of a clause set can
// reach: one literal picked from every clause.
std::uint64_t negation_size(const ClauseSet& cnf) {
  std::uint64_t size = 1;
  for (const Literals& c : cnf) size = saturating_mul(size, c.size());
  return size;
}

}  // namespace

// Both routes give a clause set equivalent to the negated goal: the goal
// test asks the solver whether a state and m_ngd have a common model, so the
// route decides the cost, never an answer.  Distributing the simplified
// clauses is the usual one; the goal's formula is negated instead when its
// clause form is smaller, as for a disjunction of conjunctions, whose
// clause form multiplies out but whose negation is one clause per term.
void Planner::negate_goal() {
  const std::uint64_t by_clauses = negation_size(m_gd);
  const Node* tree = m_reader->m_gd_tree;
  const std::uint64_t by_formula = tree ? DNF_cost(tree) : UINT64_MAX;
  if (by_clauses <= by_formula && by_clauses <= m_clause_limit) {
    getNegationCNF(&m_gd, &m_ngd);
    return;
  }
  if (by_formula > m_clause_limit)
    refuse_size("The negation of the goal has",
                std::min(by_clauses, by_formula), "clauses", m_clause_limit,
                "--max-clauses");
  ClauseList list;
  if (!CNF(negated(tree), list)) {
    // The negation is contradictory: the goal holds in every world.
    m_ngd = {Literals()};
    return;
  }
  for (const Bitset& c : list) {
    Literals clause;
    insert(clause, c);
    m_ngd.insert(std::move(clause));
  }
}

bool Planner::build_init() {
  const Node* init = &m_reader->m_init;
  // An input without statements (empty, or only comments) parses, but
  // leaves no initial formula: a leaf without a name.
  if (init->label.empty()) {
    std::cout << std::flush;
    std::cerr << "ERROR: The domain has no initial state (no initially "
                 "statement)."
              << std::endl;
    end_run(Status::UsageOrInput);
  }
  // The bound below reads the saturated count; the line shows either count
  // exactly or, past 64 bits, as a bound no smaller than it.
  const std::uint64_t cnf_cost = CNF_cost(init);
  std::cout << "CNF Cost: " << CNF_cost_text(init)
            << ", DNF Cost: " << DNF_cost_text(init) << '\n'
            << std::flush;
  // The conversion's lists never hold more clauses than plain distribution.
  if (cnf_cost > m_clause_limit)
    refuse_size("The initially statements have", cnf_cost, "clauses",
                m_clause_limit, "--max-clauses");
  const std::uint64_t literal_cost = CNF_literal_cost(init);
  if (literal_cost > m_literal_limit)
    refuse_size("The initially statements have", literal_cost, "literals",
                m_literal_limit, "--max-literals");

  ClauseList list;
  if (!CNF(init, list)) {
    const ResultScope error;
    std::cout << "\nInitial information is inconsistent!\n" << std::flush;
    end_run(Status::UsageOrInput);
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
  std::sort(clauses.begin(), clauses.end(), ClauseOrder());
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
  if (refuted || !simplifyCNF(&m_init_cstate, SIMPLIFY_BUDGET)) {
    const ResultScope result;
    std::cout << "Inconsistent Initial Information!\n" << std::flush;
    note_inconsistent_initial_state();
    end_run(Status::Ok);
  }
  m_init_cstate.inClauses();

  std::cout << "Initial cstate after simplification: \n";
  m_init_cstate.print_summary();

  m_init_cstate.allocate();
  m_isize = m_init_cstate.size();
  m_size = static_cast<std::uint64_t>(m_isize);
  return true;
}
