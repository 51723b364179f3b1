// Vivification of a belief state: its known literals and clauses go into a
// fresh engine, are vivified there, and come back (through clear and
// addClause with subsumption) only when the CNF changed size, so an
// unchanged state keeps its clause records and cached hash.
#include <cstdlib>

#include "belief/cstate.hpp"
#include "run/planner.hpp"
#include "base/time_limit.hpp"
#include "base/timer.hpp"
#include "simplify/vivify.hpp"
#include "simplify/vivify_engine.hpp"

bool parse_CNFtoSimp(CState* cs, solver* s) {
  veci lits;
  veci_new(&lits);
  bool ok = true;
  const Bitset& known = cs->m_L->m_L;
  for (std::size_t x = known.find_first(); ok && x != Bitset::npos;
       x = known.find_next(x)) {
    readUnitClause(static_cast<Literal>(x), &lits);
    ok = solver_addclause(s, veci_begin(&lits),
                          veci_begin(&lits) + veci_size(&lits));
  }
  for (auto it = cs->m_clauses.begin(); ok && it != cs->m_clauses.end(); ++it) {
    readClause((*it)->m_literals, &lits);
    ok = solver_addclause(s, veci_begin(&lits),
                          veci_begin(&lits) + veci_size(&lits));
  }
  veci_delete(&lits);
  return ok && solver_simplify(s);
}

bool CNF_extract(CState* cs, solver* s, int Unitclauses_new, int clauses_new,
                 int lits_new) {
  CnfMeasure own;
  own.units = static_cast<int>(cs->m_L->m_L.count());
  own.clauses = static_cast<int>(cs->m_clauses.size());
  for (const CSClause* c : cs->m_clauses)
    own.lits += static_cast<int>(c->m_literals.size());
  if (own == CnfMeasure{Unitclauses_new, clauses_new, lits_new}) {
    solver_delete(s);
    return false;
  }

  cs->clear();
  Bitset& known = cs->m_L->m_L;
  for (int v = 0; v < s->size; v++) {
    if (s->assigns[v] == lB_True)
      known.set(2 * v);
    else if (s->assigns[v] == lB_False)
      known.set(2 * v + 1);
  }

  clause** slots = reinterpret_cast<clause**>(vecp_begin(&s->clauses));
  for (int i = 0; i < static_cast<int>(s->stats.clauses); i++) {
    check_time_limit();
    clause* c = slots[i];
    if (c == nullptr) continue;
    CSClause* record = new CSClause();
    for (int j = 0; j < clause_size(c); j++)
      record->m_literals.insert(static_cast<Literal>(clause_begin(c)[j]));
    if (!cs->addClause(record, true)) delete record;
  }
  solver_delete(s);
  return true;
}

bool simplifyCNF(CState* cs, std::uint64_t budget) {
  Timer* timer = cs->m_planner->m_timer;
  timer->start(TIMER_SIMPLIFICATION);
  solver* s = solver_new();
  srand(1);

  if (cs->m_clauses.empty()) {
    solver_delete(s);
    timer->end(TIMER_SIMPLIFICATION);
    return true;
  }
  // Every conflict at the root is a proof of unsatisfiability (see the
  // clause-set form).
  const bool loaded = parse_CNFtoSimp(cs, s);
  CnfMeasure m;
  const VivifyOutcome out =
      loaded ? vivify_cycles(s, &m, budget) : VIVIFY_CONFLICT;
  const bool done = out == VIVIFY_DONE;
  timer->end(TIMER_SIMPLIFICATION);
  if (out == VIVIFY_OVER_BUDGET) {
    solver_delete(s);
    return true;
  }
  if (!done) {
    solver_delete(s);
    report_unsatisfiable();
    return false;
  }
  CNF_extract(cs, s, m.units, m.clauses, m.lits);
  return true;
}
