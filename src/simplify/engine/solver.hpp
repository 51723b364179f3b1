// The propagation engine behind clause vivification: a flat clause store with
// watched-literal unit propagation, decision levels opened only by the
// caller (assume), first-UIP conflict analysis and learnt-clause
// minimisation.  One engine lives for one simplification call.
#pragma once

#include <cstdint>

#include "simplify/engine/check.hpp"
#include "simplify/engine/vec.hpp"

// Variable v has the literals 2v (positive) and 2v+1 (negative); an engine
// literal is the planner's literal code unchanged.
typedef int lit;
typedef signed char lbool;

static const int var_undef = -1;
static const lit lit_undef = -2;

static const lbool lB_Undef = 0;
static const lbool lB_True = 1;
static const lbool lB_False = -1;

static inline lit tolit(int v) { return v + v; }
static inline lit lit_neg(lit l) { return l ^ 1; }
static inline int lit_var(lit l) { return l >> 1; }
// The variable value that makes l true.
static inline lbool lit_sign(lit l) { return (l & 1) ? lB_False : lB_True; }

// One block of 32-bit words: size_learnt (literals*2 + learnt flag), the
// literals, and for a learnt clause one float of activity.  The simplifier
// shortens a detached record in place by lowering size_learnt.
struct clause_t {
  int size_learnt;
  lit lits[];
};
typedef struct clause_t clause;

static inline int clause_size(clause* c) { return c->size_learnt >> 1; }
static inline lit* clause_begin(clause* c) { return c->lits; }
static inline int clause_learnt(clause* c) { return c->size_learnt & 1; }
static inline float* clause_activity(clause* c) {
  return reinterpret_cast<float*>(&c->lits[c->size_learnt >> 1]);
}
static inline lit clause_giveLit(clause* c, int j) { return c->lits[j]; }
static inline void clause_setLit(clause* c, int j, lit x) { c->lits[j] = x; }

// A pointer-sized word with bit 0 set stands for a literal instead of a
// record: two-literal clauses live in the watch lists (and as reasons) as
// the other literal, so propagating them never touches memory.
static inline clause* clause_from_lit(lit l) {
  return reinterpret_cast<clause*>(static_cast<std::uintptr_t>(l) * 2 + 1);
}
static inline bool clause_is_lit(clause* c) {
  return reinterpret_cast<std::uintptr_t>(c) & 1;
}
static inline lit clause_read_lit(clause* c) {
  return static_cast<lit>(reinterpret_cast<std::uintptr_t>(c) >> 1);
}

struct stats_t {
  // inspects: watch entries visited plus clause literals scanned for a new
  // watch, the propagation's work.
  std::uint64_t starts, decisions, propagations, inspects, conflicts;
  std::uint64_t clauses, clauses_literals, learnts, learnts_literals;
  std::uint64_t max_literals, tot_literals;
};

struct solver_t {
  int size;   // variables
  int cap;    // allocated entries of the per-variable arrays
  int qhead;  // first trail position not yet propagated
  int qtail;  // literals on the trail

  vecp clauses;
  vecp learnts;

  double var_inc;
  double var_decay;
  float cla_inc;
  float cla_decay;

  vecp* wlists;  // 2*cap lists; wlists[p] is visited when p becomes true
  double* activity;
  lbool* assigns;
  int* orderpos;     // position in order, -1 when absent
  clause** reasons;  // 0, a record whose lits[0] is implied, or a tagged lit
  int* levels;
  lit* trail;
  clause* binary;  // scratch record for conflicts found on a tagged literal

  lbool* tags;  // all lB_Undef between operations
  veci tagged;
  veci stack;

  veci order;  // max-heap of variables by activity
  veci trail_lim;
  veci model;

  int root_level;
  int simpdb_assigns;
  int simpdb_props;
  double random_seed;
  double progress_estimate;
  int verbosity;

  stats_t stats;

  // Clause records are carved out of large blocks owned by the engine, so
  // loading a CNF costs a few allocations instead of one per clause and
  // the records of one call lie close together.  Freeing a record returns
  // nothing; the blocks go back when the engine is deleted.
  char* arena_block;  // current block, its first word links the previous one
  std::size_t arena_used;
  std::size_t arena_size;
};
typedef struct solver_t solver;

solver* solver_new(void);
void solver_delete(solver* s);
void solver_setnvars(solver* s, int n);
bool solver_addclause(solver* s, lit* begin, lit* end);
bool solver_simplify(solver* s);
clause* solver_propagate(solver* s);
void assume(solver* s, lit l);
void solver_canceluntil(solver* s, int level);
void solver_analyze(solver* s, clause* confl, veci* learnt);
bool solver_lit_removable(solver* s, lit l, int minl);
clause* clause_new(solver* s, lit* begin, lit* end, int learnt);
// Gives a record made by clause_new back to the engine.
void clause_free(solver* s, clause* c);
void clause_remove(solver* s, clause* c);
lbool clause_simplify(solver* s, clause* c);
void order_update(solver* s, int v);
void act_var_bump(solver* s, int v);
void act_clause_bump(solver* s, clause* c);

static inline int solver_dlevel(solver* s) { return veci_size(&s->trail_lim); }
static inline vecp* solver_read_wlist(solver* s, lit l) {
  return &s->wlists[l];
}
// Makes l true with reason from at the current level; false when l is
// already false.  Nothing is propagated.  Inline: propagation and the
// vivification call it once per implied literal.
static inline bool enqueue(solver* s, lit l, clause* from) {
  int v = lit_var(l);
  lbool value = s->assigns[v];
  if (value != lB_Undef) return value == lit_sign(l);
  s->assigns[v] = lit_sign(l);
  s->levels[v] = solver_dlevel(s);
  s->reasons[v] = from;
  s->trail[s->qtail++] = l;
  return true;
}
// Value of literal l: lB_True, lB_False or lB_Undef.
static inline lbool solver_lit_value(solver* s, lit l) {
  lbool v = s->assigns[lit_var(l)];
  return (l & 1) ? static_cast<lbool>(-v) : v;
}
