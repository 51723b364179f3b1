// Unit propagation over two watched literals.  When literal p becomes true
// only wlists[p] is walked: each clause there watches the now false literal
// lit_neg(p) and either finds another literal to watch, is satisfied, turns
// unit or is the conflict.  The list is compacted in place as it is walked,
// so dropping the entries of clauses that moved their watch costs nothing.
#include "simplify/engine/solver.hpp"

clause* solver_propagate(solver* s) {
  // The value array holds signed chars, whose stores may alias any field of
  // the engine: the walk works on local copies of the arrays and of the
  // queue bounds, written back once at the end.
  clause* confl = nullptr;
  lbool* const assigns = s->assigns;
  int* const levels = s->levels;
  clause** const reasons = s->reasons;
  lit* const trail = s->trail;
  vecp* const wlists = s->wlists;
  const int level = solver_dlevel(s);
  // Queue bounds as pointers: one register each in the hot loop.
  lit* head = trail + s->qhead;
  lit* tail = trail + s->qtail;
  std::uint64_t inspected = 0;

  while (confl == nullptr && head < tail) {
    lit p = *head++;
    vecp* ws = &wlists[p];
    clause** begin = reinterpret_cast<clause**>(vecp_begin(ws));
    clause** end = begin + vecp_size(ws);
    clause** i;
    clause** j;
    const lit false_lit = lit_neg(p);

    for (i = j = begin; i < end;) {
      if (clause_is_lit(*i)) {
        // A two-literal clause: the entry is the other literal, so the
        // record is never read.
        lit q = clause_read_lit(*i);
        *j++ = *i++;
        lbool value = assigns[lit_var(q)];
        if (value == lB_Undef) {
          int v = lit_var(q);
          assigns[v] = lit_sign(q);
          levels[v] = level;
          reasons[v] = clause_from_lit(p);
          *tail++ = q;
        } else if (value != lit_sign(q)) {
          confl = s->binary;
          clause_begin(confl)[0] = q;
          clause_begin(confl)[1] = false_lit;
          while (i < end) *j++ = *i++;
        }
        continue;
      }

      clause* c = *i;
      lit* lits = clause_begin(c);
      if (lits[0] == false_lit) {
        lits[0] = lits[1];
        lits[1] = false_lit;
      }
      ENGINE_CHECK(lits[1] == false_lit);

      lit first = lits[0];
      lbool first_value = assigns[lit_var(first)];
      if (first_value == lit_sign(first)) {
        *j++ = *i++;
        continue;
      }

      lit* stop = lits + clause_size(c);
      lit* k = lits + 2;
      while (k < stop && assigns[lit_var(*k)] == -lit_sign(*k)) k++;
      // The walk's work is mostly this scan when clauses are long.
      inspected += static_cast<std::uint64_t>(k - lits);
      if (k < stop) {
        lits[1] = *k;
        *k = false_lit;
        vecp_push(&wlists[lit_neg(lits[1])], c);
        i++;
        continue;
      }

      *j++ = *i++;
      if (first_value == lB_Undef) {
        int v = lit_var(first);
        assigns[v] = lit_sign(first);
        levels[v] = level;
        reasons[v] = c;
        *tail++ = first;
      } else {
        confl = c;
        while (i < end) *j++ = *i++;
      }
    }

    inspected += static_cast<std::uint64_t>(end - begin);
    vecp_resize(ws, static_cast<int>(j - begin));
  }

  // Every literal taken from the queue was propagated.
  const int propagated = static_cast<int>(head - trail) - s->qhead;
  s->qhead = static_cast<int>(head - trail);
  s->qtail = static_cast<int>(tail - trail);
  s->stats.propagations += propagated;
  s->stats.inspects += inspected;
  s->simpdb_props -= propagated;
  return confl;
}
