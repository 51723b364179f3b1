// Clause vivification.  Each clause in turn is taken out of the engine and
// its literals are assumed false one by one: when the other clauses then
// force a later literal true, the clause shrinks to the assumed prefix plus
// that literal; when they force it false, it is deleted; a conflict cuts the
// clause to the prefix and is learnt from.  The shortened clause goes back
// and is vivified again at once.  Cycles run until nothing changes.
#include "simplify/vivify.hpp"

#include <cstdio>
#include <cstdlib>

#include "base/time_limit.hpp"
#include "simplify/clause_set.hpp"
#include "simplify/vivify_engine.hpp"

namespace {

// Shortens a detached record in place; only problem clauses are vivified,
// so the learnt flag is not kept.
void set_size(clause* c, int n) { c->size_learnt = n * 2; }

// Removes the literal at position k, keeping the order of the others.
void delete_lit(clause* c, int k) {
  lit* lits = clause_begin(c);
  int n = clause_size(c);
  for (int i = k; i < n - 1; i++) lits[i] = lits[i + 1];
  set_size(c, n - 1);
}

// Bookkeeping of the passes of one cycle: lastModif bounds a pass that has
// changed nothing yet, globalModif says the current pass changed a clause,
// change says the clause in hand was shortened and is visited again.
struct PassState {
  int lastModif = 0;
  int globalModif = 0;
  int change = 0;
};

// Vivifies the clause in slot i.  Returns VIVIFY_DONE to go on.
VivifyOutcome vivify_slot(solver* s, int i, PassState* st) {
  clause** slots = reinterpret_cast<clause**>(vecp_begin(&s->clauses));
  clause* c = slots[i];
  if (c == nullptr) {
    st->change = 0;
    return VIVIFY_DONE;
  }
  s_removeClause(s, c);
  slots[i] = nullptr;
  st->change = 0;
  int noConflict = 1;

  if (solver_propagate(s) != nullptr) {
    clause_free(s, c);
    return VIVIFY_CONFLICT;
  }
  switch (refreshClause(s, &c)) {
    case 0:
      clause_free(s, c);
      return VIVIFY_DONE;
    case -1:
      clause_free(s, c);
      return VIVIFY_EMPTY_CLAUSE;
    default:
      break;
  }

  lit* lits = clause_begin(c);
  int n = clause_size(c);
  int num_assuming = 0;
  // The order of assumption decides what is found; two draws per clause
  // vary it while staying reproducible (the caller reseeds every call).
  int p1 = static_cast<int>(random() % n);
  int p2 = static_cast<int>(random() % n);
  lit tmp = lits[p1];
  lits[p1] = lits[p2];
  lits[p2] = tmp;

  clause* confl = nullptr;
  for (int j = 0; j < n && noConflict == 1 && st->change == 0; j++) {
    num_assuming++;
    assume(s, lit_neg(lits[j]));
    confl = solver_propagate(s);
    noConflict = confl == nullptr ? 1 : 0;

    int size = clause_size(c);
    int k = j + 1;
    while (k < size && s->assigns[lit_var(lits[k])] == lB_Undef) k++;
    if (k == size) continue;
    if (solver_lit_value(s, lits[k]) == lB_True) {
      if (size == num_assuming + 1) {
        j = n;
      } else {
        lits[num_assuming] = lits[k];
        set_size(c, num_assuming + 1);
        st->change = 1;
      }
    } else {
      delete_lit(c, k);
      st->change = 1;
    }
  }

  if (noConflict == 0) {
    if (clause_size(c) > num_assuming) {
      set_size(c, num_assuming);
      st->change = 1;
    }
    veci learnt;
    veci_new(&learnt);
    solver_analyze(s, confl, &learnt);
    int learnt_size = veci_size(&learnt);
    if (learnt_size >= 2 && learnt_size < clause_size(c)) {
      clause* lc = clause_new(s, veci_begin(&learnt),
                              veci_begin(&learnt) + learnt_size, 1);
      vecp_push(&s->learnts, lc);
      s->stats.learnts++;
    } else if (learnt_size == 1) {
      solver_canceluntil(s, 0);
      enqueue(s, veci_begin(&learnt)[0], nullptr);
    }
    veci_delete(&learnt);
  }

  solver_canceluntil(s, 0);

  if (clause_size(c) == 1) {
    enqueue(s, lits[0], nullptr);
    clause_free(s, c);
    return VIVIFY_DONE;
  }
  s_addItAgain(s, c);
  slots[i] = c;
  if (st->change == 1) {
    st->globalModif = 1;
    st->lastModif = i + 1;
  }
  return VIVIFY_DONE;
}

}  // namespace

CnfMeasure engine_measure(solver* s) {
  CnfMeasure m;
  for (int v = 0; v < s->size; v++)
    if (s->assigns[v] != lB_Undef) m.units++;
  m.clauses = static_cast<int>(s->stats.clauses);
  clause** slots = reinterpret_cast<clause**>(vecp_begin(&s->clauses));
  for (int i = 0; i < vecp_size(&s->clauses); i++)
    if (slots[i] != nullptr) m.lits += clause_size(slots[i]);
  return m;
}

VivifyOutcome vivify_cycles(solver* s, CnfMeasure* last, std::uint64_t budget) {
  if (vivification_is_idle(s)) {
    *last = engine_measure(s);
    return VIVIFY_DONE;
  }
  return run_vivify_cycles(s, last, budget);
}

VivifyOutcome run_vivify_cycles(solver* s, CnfMeasure* last,
                                std::uint64_t budget) {
  CnfMeasure previous;
  CnfMeasure current = engine_measure(s);

  while (!(current == previous)) {
    PassState st;
    st.lastModif = static_cast<int>(s->stats.clauses);
    st.globalModif = 1;
    // A later pass stops after the last slot changed in the pass before,
    // unless it changes a clause itself: then it runs to the end.
    while (st.globalModif == 1) {
      st.globalModif = 0;
      int i = 0;
      while (i < (st.globalModif == 1 ? static_cast<int>(s->stats.clauses)
                                      : st.lastModif)) {
        check_time_limit();
        if (static_cast<std::uint64_t>(s->stats.inspects) > budget)
          return VIVIFY_OVER_BUDGET;
        VivifyOutcome out = vivify_slot(s, i, &st);
        if (out != VIVIFY_DONE) return out;
        if (st.change == 0) i++;
      }
    }
    if (solver_propagate(s) != nullptr) return VIVIFY_CONFLICT;
    solver_canceluntil(s, 0);
    previous = current;
    current = engine_measure(s);
  }
  *last = current;
  return VIVIFY_DONE;
}

// ---------------------------------------------------------------------------
// Detached clauses

void s_removeClause(solver* s, void* c) {
  clause* cl = static_cast<clause*>(c);
  lit* lits = clause_begin(cl);
  if (clause_size(cl) == 2) {
    vecp_remove(solver_read_wlist(s, lit_neg(lits[0])),
                clause_from_lit(lits[1]));
    vecp_remove(solver_read_wlist(s, lit_neg(lits[1])),
                clause_from_lit(lits[0]));
  } else {
    vecp_remove(solver_read_wlist(s, lit_neg(lits[0])), cl);
    vecp_remove(solver_read_wlist(s, lit_neg(lits[1])), cl);
  }
}

void s_addItAgain(solver* s, clause* c) {
  lit* lits = clause_begin(c);
  if (clause_size(c) == 2) {
    vecp_push(solver_read_wlist(s, lit_neg(lits[0])), clause_from_lit(lits[1]));
    vecp_push(solver_read_wlist(s, lit_neg(lits[1])), clause_from_lit(lits[0]));
  } else {
    vecp_push(solver_read_wlist(s, lit_neg(lits[0])), c);
    vecp_push(solver_read_wlist(s, lit_neg(lits[1])), c);
  }
}

int refreshClause(solver* s, clause** c) {
  clause* cl = *c;
  lit* lits = clause_begin(cl);
  int i = 0;
  while (i < clause_size(cl)) {
    lbool value = solver_lit_value(s, lits[i]);
    if (value == lB_Undef)
      i++;
    else if (value == lB_True)
      return 0;
    else
      delete_lit(cl, i);
  }
  if (clause_size(cl) == 1) {
    enqueue(s, lits[0], nullptr);
    return 0;
  }
  if (clause_size(cl) == 0) return -1;
  return 1;
}

// ---------------------------------------------------------------------------
// The clause-set form

void readClause(const Literals& x, veci* lits) {
  veci_resize(lits, 0);
  for (Literal l : x) veci_push(lits, l);
}

void readUnitClause(const Literal& x, veci* lits) {
  veci_resize(lits, 0);
  veci_push(lits, x);
}

bool parse_CNFtoSimp(const ClauseSet* cnf, solver* s) {
  veci lits;
  veci_new(&lits);
  for (const Literals& x : *cnf) {
    readClause(x, &lits);
    if (!solver_addclause(s, veci_begin(&lits),
                          veci_begin(&lits) + veci_size(&lits))) {
      veci_delete(&lits);
      return false;
    }
  }
  veci_delete(&lits);
  return solver_simplify(s);
}

void CNF_extract(ClauseSet* cnf, solver* s, int Unitclauses_new,
                 int clauses_new, int lits_new) {
  CnfMeasure own;
  for (const Literals& x : *cnf) {
    if (x.size() == 1) {
      own.units++;
    } else {
      own.clauses++;
      own.lits += static_cast<int>(x.size());
    }
  }
  if (own == CnfMeasure{Unitclauses_new, clauses_new, lits_new}) {
    solver_delete(s);
    return;
  }

  cnf->clear();
  for (int v = 0; v < s->size; v++) {
    if (s->assigns[v] == lB_True)
      cnf->insert(Literals{static_cast<Literal>(2 * v)});
    else if (s->assigns[v] == lB_False)
      cnf->insert(Literals{static_cast<Literal>(2 * v + 1)});
  }

  clause** slots = reinterpret_cast<clause**>(vecp_begin(&s->clauses));
  for (int i = 0; i < static_cast<int>(s->stats.clauses); i++) {
    check_time_limit();
    clause* c = slots[i];
    if (c == nullptr) continue;
    Literals s1(clause_begin(c), clause_begin(c) + clause_size(c));
    if (cnf->count(s1) != 0) continue;
    std::vector<ClauseSet::iterator> subsumed;
    bool skip = false;
    for (auto t = cnf->begin(); t != cnf->end(); ++t) {
      if (subsumes(*t, s1)) {
        skip = true;
        break;
      }
      if (subsumes(s1, *t)) subsumed.push_back(t);
    }
    if (skip) continue;
    for (auto t : subsumed) cnf->erase(t);
    cnf->insert(s1);
  }
  solver_delete(s);
}

void report_unsatisfiable() {
  std::fputs("Proved UNSATISFIABLE by Morvane !!\n(polynomial instance)\n",
             stderr);
}

// A conflict at the root, wherever it is met (loading, between two
// clauses, after a cycle), proves the clauses unsatisfiable just as an
// emptied clause does: every one gives the same verdict, so that the answer
// does not depend on the order in which the clauses are visited.
bool simplifyCNF(ClauseSet* cnf, std::uint64_t budget) {
  solver* s = solver_new();
  srand(1);
  if (!parse_CNFtoSimp(cnf, s)) {
    solver_delete(s);
    report_unsatisfiable();
    return false;
  }
  CnfMeasure m;
  const VivifyOutcome out = vivify_cycles(s, &m, budget);
  if (out == VIVIFY_OVER_BUDGET) {
    solver_delete(s);
    return true;
  }
  if (out != VIVIFY_DONE) {
    solver_delete(s);
    report_unsatisfiable();
    return false;
  }
  CNF_extract(cnf, s, m.units, m.clauses, m.lits);
  return true;
}
