// First-UIP conflict analysis with recursive minimisation.  The conflict is
// resolved backwards along the trail with the reasons of the current level
// until one literal of that level is left (the first unique implication
// point); literals of lower levels are collected as they are met.  A
// collected literal is then dropped when its reasons lead only to literals
// already in the clause (or to the root), within the levels the clause holds.
#include "simplify/engine/solver.hpp"

namespace {

// Marks the variable of q as seen and either counts it (current level, still
// to be resolved away) or collects its false literal into the clause.
void see(solver* s, lit q, int& count, veci* learnt) {
  int v = lit_var(q);
  ENGINE_CHECK(v >= 0 && v < s->size);
  if (s->tags[v] != lB_Undef || s->levels[v] <= 0) return;
  s->tags[v] = lB_True;
  veci_push(&s->tagged, v);
  act_var_bump(s, v);
  if (s->levels[v] == solver_dlevel(s))
    count++;
  else
    veci_push(learnt, q);
}

unsigned level_bit(int level) { return 1u << (level & 31); }

}  // namespace

void solver_analyze(solver* s, clause* confl, veci* learnt) {
  ENGINE_CHECK(confl != nullptr);
  ENGINE_CHECK(veci_size(learnt) == 0);

  int count = 0;
  lit p = lit_undef;
  int t = s->qtail - 1;
  clause* c = confl;

  veci_push(learnt, lit_undef);
  do {
    ENGINE_CHECK(c != nullptr);
    if (clause_is_lit(c)) {
      // The reason names the true literal whose watch list implied p; the
      // clause holds its complement.  Assumptions always start a level with
      // an empty queue, so this variable is of the current level.
      see(s, lit_neg(clause_read_lit(c)), count, learnt);
    } else {
      if (clause_learnt(c)) act_clause_bump(s, c);
      lit* lits = clause_begin(c);
      for (int j = (p == lit_undef) ? 0 : 1; j < clause_size(c); j++)
        see(s, lits[j], count, learnt);
    }

    while (s->tags[lit_var(s->trail[t])] == lB_Undef) t--;
    p = s->trail[t--];
    c = s->reasons[lit_var(p)];
    count--;
  } while (count > 0);

  lit* lits = veci_begin(learnt);
  lits[0] = lit_neg(p);

  unsigned minl = 0;
  for (int i = 1; i < veci_size(learnt); i++)
    minl |= level_bit(s->levels[lit_var(lits[i])]);

  int i, j;
  for (i = j = 1; i < veci_size(learnt); i++) {
    if (s->reasons[lit_var(lits[i])] == nullptr ||
        !solver_lit_removable(s, lits[i], static_cast<int>(minl)))
      lits[j++] = lits[i];
  }
  s->stats.max_literals += veci_size(learnt);
  s->stats.tot_literals += j;
  veci_resize(learnt, j);

  int* tagged = veci_begin(&s->tagged);
  for (int k = 0; k < veci_size(&s->tagged); k++) s->tags[tagged[k]] = lB_Undef;
  veci_resize(&s->tagged, 0);

  // The literal of the highest level goes to position 1, so that attaching
  // the clause watches the two literals that are unassigned last.
  if (j > 1) {
    int max_i = 1;
    int max = s->levels[lit_var(lits[1])];
    for (int k = 2; k < j; k++) {
      if (s->levels[lit_var(lits[k])] > max) {
        max = s->levels[lit_var(lits[k])];
        max_i = k;
      }
    }
    lit tmp = lits[max_i];
    lits[max_i] = lits[1];
    lits[1] = tmp;
  }
}

// Depth-first walk over the reasons of l: true when every path ends in a
// tagged variable or at the root without leaving the levels in minl.  The
// tags of a successful walk stay, so later tests stop early at them.
bool solver_lit_removable(solver* s, lit l, int minl) {
  ENGINE_CHECK(l >= 0 && lit_var(l) < s->size);
  ENGINE_CHECK(s->assigns[lit_var(l)] != lB_Undef);
  ENGINE_CHECK(s->reasons[lit_var(l)] != nullptr);

  int top = veci_size(&s->tagged);
  unsigned levels = static_cast<unsigned>(minl);

  veci_resize(&s->stack, 0);
  veci_push(&s->stack, lit_var(l));

  while (veci_size(&s->stack) > 0) {
    int v = veci_begin(&s->stack)[veci_size(&s->stack) - 1];
    veci_resize(&s->stack, veci_size(&s->stack) - 1);
    clause* c = s->reasons[v];
    ENGINE_CHECK(c != nullptr);

    int first = 1;
    int stop = 1;
    lit single = lit_undef;
    lit* lits = nullptr;
    if (clause_is_lit(c)) {
      single = clause_read_lit(c);
      lits = &single;
      first = 0;
    } else {
      lits = clause_begin(c);
      stop = clause_size(c);
    }

    for (int i = first; i < stop; i++) {
      int u = lit_var(lits[i]);
      if (s->tags[u] != lB_Undef || s->levels[u] == 0) continue;
      if (s->reasons[u] != nullptr && (level_bit(s->levels[u]) & levels)) {
        veci_push(&s->stack, u);
        s->tags[u] = lB_True;
        veci_push(&s->tagged, u);
        continue;
      }
      int* tagged = veci_begin(&s->tagged);
      for (int k = top; k < veci_size(&s->tagged); k++)
        s->tags[tagged[k]] = lB_Undef;
      veci_resize(&s->tagged, top);
      return false;
    }
  }
  return true;
}
