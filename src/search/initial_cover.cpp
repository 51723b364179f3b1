// One solver call per value not yet covered, with that value assumed and
// every other fluent steered to a value still missing, so that each world
// found covers as much as it can.  A value no initial world has is skipped.
#include "search/initial_cover.hpp"

#include <minisat/core/Solver.h>

#include "run/planner.hpp"

using Minisat::lbool;

namespace {

Minisat::Lit solver_literal(Literal l) {
  return Minisat::mkLit(static_cast<Minisat::Var>(l >> 1), (l & 1u) != 0);
}

void add_belief_state(Minisat::Solver& solver, const CState& cs) {
  const Bitset& known = cs.m_L->m_L;
  for (auto l = known.find_first(); l != Bitset::npos; l = known.find_next(l))
    solver.addClause(solver_literal(static_cast<Literal>(l)));
  for (const CSClause* c : cs.m_clauses) {
    Minisat::vec<Minisat::Lit> clause;
    for (Literal l : c->m_literals) clause.push(solver_literal(l));
    solver.addClause(clause);
  }
}

}  // namespace

Worlds initial_cover(const Planner& planner) {
  const std::size_t fluents = planner.m_fluent_names.size();
  Minisat::Solver solver;
  for (std::size_t f = 0; f < fluents; ++f) solver.newVar();
  add_belief_state(solver, planner.m_init_cstate);
  Worlds cover;
  Bitset covered(2 * fluents);  // literal codes some world of cover holds
  for (std::size_t l = 0; l < 2 * fluents; ++l) {
    planner.check_time_limit();
    if (covered.test(l)) continue;
    for (std::size_t f = 0; f < fluents; ++f) {
      const bool want_true = !covered.test(2 * f);
      const bool want_false = !covered.test(2 * f + 1);
      solver.setPolarity(static_cast<Minisat::Var>(f),
                         want_true    ? l_False
                         : want_false ? l_True
                                      : l_Undef);
    }
    Minisat::vec<Minisat::Lit> assumption;
    assumption.push(solver_literal(static_cast<Literal>(l)));
    if (!solver.solve(assumption)) {
      covered.set(l);
      continue;
    }
    World w(fluents);
    for (std::size_t f = 0; f < fluents; ++f) {
      const bool value =
          solver.modelValue(static_cast<Minisat::Var>(f)) == l_True;
      w[f] = value;
      covered.set(2 * f + (value ? 0 : 1));
    }
    cover.push_back(w);
  }
  return cover;
}
