// Unit propagation over two watched literals.  When literal p becomes true
// only wlists[p] is walked: each clause there watches the now false literal
// lit_neg(p) and either finds another literal to watch, is satisfied, turns
// unit or is the conflict.  The list is compacted in place as it is walked,
// so dropping the entries of clauses that moved their watch costs nothing.
#include "simplify/engine/solver.hpp"

clause* solver_propagate(solver* s) {
  clause* confl = nullptr;

  while (confl == nullptr && s->qhead < s->qtail) {
    lit p = s->trail[s->qhead++];
    vecp* ws = solver_read_wlist(s, p);
    clause** begin = reinterpret_cast<clause**>(vecp_begin(ws));
    clause** end = begin + vecp_size(ws);
    clause** i;
    clause** j;

    s->stats.propagations++;
    s->simpdb_props--;

    for (i = j = begin; i < end;) {
      if (clause_is_lit(*i)) {
        // A two-literal clause: the entry is the other literal, so the
        // record is never read.
        lit q = clause_read_lit(*i);
        *j++ = *i++;
        if (!enqueue(s, q, clause_from_lit(p))) {
          confl = s->binary;
          clause_begin(confl)[0] = q;
          clause_begin(confl)[1] = lit_neg(p);
          while (i < end) *j++ = *i++;
        }
        continue;
      }

      clause* c = *i;
      lit* lits = clause_begin(c);
      lit false_lit = lit_neg(p);
      if (lits[0] == false_lit) {
        lits[0] = lits[1];
        lits[1] = false_lit;
      }
      ENGINE_CHECK(lits[1] == false_lit);

      if (solver_lit_value(s, lits[0]) == lB_True) {
        *j++ = *i++;
        continue;
      }

      lit* stop = lits + clause_size(c);
      lit* k = lits + 2;
      while (k < stop && solver_lit_value(s, *k) == lB_False) k++;
      if (k < stop) {
        lits[1] = *k;
        *k = false_lit;
        vecp_push(solver_read_wlist(s, lit_neg(lits[1])), c);
        i++;
        continue;
      }

      *j++ = *i++;
      if (!enqueue(s, lits[0], c)) {
        confl = c;
        while (i < end) *j++ = *i++;
      }
    }

    s->stats.inspects += j - begin;
    vecp_resize(ws, static_cast<int>(j - begin));
  }
  return confl;
}
