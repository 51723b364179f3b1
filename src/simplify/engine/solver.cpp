// The engine's clause store: creation and deletion, variables, adding and
// attaching clauses, assignment and backtracking, root simplification and
// the activity heap.  Every attached clause is watched on its first two
// literals; a two-literal clause is watched through tagged literals only.
#include "simplify/engine/solver.hpp"

#include <cstdlib>

#include "base/memory.hpp"

namespace {

template <typename T>
T* grow(T* p, int n) {
  return static_cast<T*>(checked_realloc(p, sizeof(T) * n));
}

// Bytes of a record of n literals, one word more for a learnt clause.
std::size_t clause_bytes(int n, int learnt) {
  return sizeof(clause) + sizeof(lit) * n + sizeof(float) * learnt;
}

// The watch entry that stands for c in the list of the complement of one of
// its first two literals: the record itself, or for a two-literal clause the
// other literal, tagged.
void* watch_entry(clause* c, int other) {
  if (clause_size(c) == 2) return clause_from_lit(clause_begin(c)[other]);
  return c;
}

// Blocks grow from a size that suits the small CNFs of most calls to one
// that keeps large ones at a few blocks, staying below the size at which the
// system allocator would map fresh pages for every block.
constexpr std::size_t kFirstBlock = 1024;
constexpr std::size_t kLargestBlock = 64 * 1024;
constexpr std::size_t kRecordAlign = alignof(void*);

void* arena_take(solver* s, std::size_t bytes) {
  bytes = (bytes + kRecordAlign - 1) & ~(kRecordAlign - 1);
  if (s->arena_block == nullptr || s->arena_used + bytes > s->arena_size) {
    std::size_t size =
        s->arena_block == nullptr ? kFirstBlock : s->arena_size * 2;
    if (size > kLargestBlock) size = kLargestBlock;
    if (size < sizeof(char*) + bytes) size = sizeof(char*) + bytes;
    char* block = static_cast<char*>(checked_malloc(size));
    *reinterpret_cast<char**>(block) = s->arena_block;
    s->arena_block = block;
    s->arena_used = sizeof(char*);
    s->arena_size = size;
  }
  void* p = s->arena_block + s->arena_used;
  s->arena_used += bytes;
  return p;
}

void arena_release(solver* s) {
  char* block = s->arena_block;
  while (block != nullptr) {
    char* previous = *reinterpret_cast<char**>(block);
    std::free(block);
    block = previous;
  }
  s->arena_block = nullptr;
}

bool lit_in_range(solver* s, lit l) {
  return l >= 0 && l < s->size * 2 && lit_neg(l) >= 0 &&
         lit_neg(l) < s->size * 2;
}

}  // namespace

// ---------------------------------------------------------------------------

solver* solver_new(void) {
  solver* s = static_cast<solver*>(checked_malloc(sizeof(solver)));

  s->size = 0;
  s->cap = 0;
  s->qhead = 0;
  s->qtail = 0;
  vecp_new(&s->clauses);
  vecp_new(&s->learnts);
  s->var_inc = 1.0;
  s->var_decay = 1.0;
  s->cla_inc = 1.0f;
  s->cla_decay = 1.0f;

  s->wlists = nullptr;
  s->activity = nullptr;
  s->assigns = nullptr;
  s->orderpos = nullptr;
  s->reasons = nullptr;
  s->levels = nullptr;
  s->trail = nullptr;
  s->binary = static_cast<clause*>(checked_malloc(clause_bytes(2, 0)));
  s->binary->size_learnt = 4;

  s->tags = nullptr;
  veci_new(&s->tagged);
  veci_new(&s->stack);
  veci_new(&s->order);
  veci_new(&s->trail_lim);
  veci_new(&s->model);

  s->root_level = 0;
  s->simpdb_assigns = 0;
  s->simpdb_props = 0;
  s->random_seed = 91648253.0;
  s->progress_estimate = 0.0;
  s->verbosity = 0;
  s->stats = stats_t{};
  s->arena_block = nullptr;
  s->arena_used = 0;
  s->arena_size = 0;
  return s;
}

void solver_delete(solver* s) {
  // Every record, also those behind the null slots the simplifier leaves,
  // lives in the blocks.
  arena_release(s);

  vecp_delete(&s->clauses);
  vecp_delete(&s->learnts);
  veci_delete(&s->order);
  veci_delete(&s->trail_lim);
  veci_delete(&s->tagged);
  veci_delete(&s->stack);
  veci_delete(&s->model);
  std::free(s->binary);

  if (s->wlists != nullptr) {
    for (int i = 0; i < s->size * 2; i++) vecp_delete(&s->wlists[i]);
    std::free(s->wlists);
    std::free(s->activity);
    std::free(s->assigns);
    std::free(s->orderpos);
    std::free(s->reasons);
    std::free(s->levels);
    std::free(s->trail);
    std::free(s->tags);
  }
  std::free(s);
}

void solver_setnvars(solver* s, int n) {
  if (s->cap < n) {
    while (s->cap < n) s->cap = s->cap * 2 + 1;
    s->wlists = grow(s->wlists, s->cap * 2);
    s->activity = grow(s->activity, s->cap);
    s->assigns = grow(s->assigns, s->cap);
    s->orderpos = grow(s->orderpos, s->cap);
    s->reasons = grow(s->reasons, s->cap);
    s->levels = grow(s->levels, s->cap);
    s->tags = grow(s->tags, s->cap);
    s->trail = grow(s->trail, s->cap);
  }
  for (int v = s->size; v < n; v++) {
    vecp_new(&s->wlists[2 * v]);
    vecp_new(&s->wlists[2 * v + 1]);
    s->activity[v] = 0;
    s->assigns[v] = lB_Undef;
    s->orderpos[v] = veci_size(&s->order);
    s->reasons[v] = nullptr;
    s->levels[v] = 0;
    s->tags[v] = lB_Undef;
    veci_push(&s->order, v);
    order_update(s, v);
  }
  if (n > s->size) s->size = n;
}

// ---------------------------------------------------------------------------
// Clauses

clause* clause_new(solver* s, lit* begin, lit* end, int learnt) {
  int size = static_cast<int>(end - begin);
  ENGINE_CHECK(size > 1);
  ENGINE_CHECK(learnt == 0 || learnt == 1);

  clause* c = static_cast<clause*>(arena_take(s, clause_bytes(size, learnt)));
  ENGINE_CHECK((reinterpret_cast<std::uintptr_t>(c) & 1) == 0);
  c->size_learnt = size * 2 + learnt;
  for (int i = 0; i < size; i++) c->lits[i] = begin[i];
  if (learnt) *clause_activity(c) = 0.0f;

  ENGINE_CHECK(lit_in_range(s, begin[0]));
  ENGINE_CHECK(lit_in_range(s, begin[1]));
  vecp_push(solver_read_wlist(s, lit_neg(begin[0])), watch_entry(c, 1));
  vecp_push(solver_read_wlist(s, lit_neg(begin[1])), watch_entry(c, 0));
  return c;
}

void clause_remove(solver* s, clause* c) {
  lit* lits = clause_begin(c);
  ENGINE_CHECK(lit_in_range(s, lits[0]));
  ENGINE_CHECK(lit_in_range(s, lits[1]));
  vecp_remove(solver_read_wlist(s, lit_neg(lits[0])), watch_entry(c, 1));
  vecp_remove(solver_read_wlist(s, lit_neg(lits[1])), watch_entry(c, 0));

  if (clause_learnt(c)) {
    s->stats.learnts--;
    s->stats.learnts_literals -= clause_size(c);
  } else {
    s->stats.clauses--;
    s->stats.clauses_literals -= clause_size(c);
  }
  clause_free(s, c);
}

void clause_free(solver*, clause*) {}

lbool clause_simplify(solver* s, clause* c) {
  ENGINE_CHECK(solver_dlevel(s) == 0);
  lit* lits = clause_begin(c);
  for (int i = 0; i < clause_size(c); i++)
    if (solver_lit_value(s, lits[i]) == lB_True) return lB_True;
  return lB_False;
}

bool solver_addclause(solver* s, lit* begin, lit* end) {
  if (begin == end) return false;

  // Insertion sort: clauses are short, and ascending order puts a literal
  // next to its complement, which makes the tautology test a neighbour test.
  int maxvar = lit_var(*begin);
  for (lit* i = begin + 1; i < end; i++) {
    lit l = *i;
    if (lit_var(l) > maxvar) maxvar = lit_var(l);
    lit* j = i;
    for (; j > begin && *(j - 1) > l; j--) *j = *(j - 1);
    *j = l;
  }
  solver_setnvars(s, maxvar + 1);

  lit last = lit_undef;
  lit* j = begin;
  for (lit* i = begin; i < end; i++) {
    if (*i == lit_neg(last)) return true;
    lbool value = solver_lit_value(s, *i);
    if (value == lB_True) return true;
    if (*i != last && value == lB_Undef) last = *j++ = *i;
  }

  if (j == begin) return false;
  if (j - begin == 1) return enqueue(s, *begin, nullptr);

  clause* c = clause_new(s, begin, j, 0);
  vecp_push(&s->clauses, c);
  s->stats.clauses++;
  s->stats.clauses_literals += j - begin;
  return true;
}

// ---------------------------------------------------------------------------
// Assignment

void assume(solver* s, lit l) {
  ENGINE_CHECK(s->qtail == s->qhead);
  ENGINE_CHECK(l >= 0 && lit_var(l) < s->size);
  ENGINE_CHECK(s->assigns[lit_var(l)] == lB_Undef);
  veci_push(&s->trail_lim, s->qtail);
  enqueue(s, l, nullptr);
}

void solver_canceluntil(solver* s, int level) {
  if (solver_dlevel(s) <= level) return;

  // Local copies: stores into the signed-char value array could alias any
  // field of the engine and would force every field to be read again.
  const int bound = veci_begin(&s->trail_lim)[level];
  const lit* trail = s->trail;
  lbool* assigns = s->assigns;
  clause** reasons = s->reasons;
  const int* orderpos = s->orderpos;
  const int qhead = s->qhead;
  // One walk down the trail: the heap only reads activities, so putting a
  // propagated variable back while the values are being reset gives the
  // same heap as a second walk would.
  for (int c = s->qtail - 1; c >= bound; c--) {
    int x = lit_var(trail[c]);
    assigns[x] = lB_Undef;
    reasons[x] = nullptr;
    if (c < qhead && orderpos[x] == -1) {
      s->orderpos[x] = veci_size(&s->order);
      veci_push(&s->order, x);
      order_update(s, x);
    }
  }
  s->qhead = s->qtail = bound;
  veci_resize(&s->trail_lim, level);
}

// Drops the clauses satisfied at the root.  Skipped while nothing was
// assigned since the last run, or while the propagation budget since then
// (the literals in the store) is not used up.
bool solver_simplify(solver* s) {
  ENGINE_CHECK(solver_dlevel(s) == 0);
  if (solver_propagate(s) != nullptr) return false;
  if (s->qhead == s->simpdb_assigns || s->simpdb_props > 0) return true;

  vecp* lists[2] = {&s->clauses, &s->learnts};
  for (vecp* cs : lists) {
    clause** cls = reinterpret_cast<clause**>(vecp_begin(cs));
    int j = 0;
    for (int i = 0; i < vecp_size(cs); i++) {
      clause* c = cls[i];
      // A reason must outlive the assignment it explains.
      if (s->reasons[lit_var(clause_begin(c)[0])] == c ||
          clause_simplify(s, c) == lB_False)
        cls[j++] = c;
      else
        clause_remove(s, c);
    }
    vecp_resize(cs, j);
  }
  s->simpdb_assigns = s->qhead;
  s->simpdb_props =
      static_cast<int>(s->stats.clauses_literals + s->stats.learnts_literals);
  return true;
}

// ---------------------------------------------------------------------------
// Activity: kept for a decision order that this planner never consults.

void order_update(solver* s, int v) {
  int* orderpos = s->orderpos;
  double* activity = s->activity;
  int* heap = veci_begin(&s->order);
  int i = orderpos[v];
  int x = heap[i];
  int parent = (i - 1) / 2;
  while (i != 0 && activity[x] > activity[heap[parent]]) {
    heap[i] = heap[parent];
    orderpos[heap[i]] = i;
    i = parent;
    parent = (i - 1) / 2;
  }
  heap[i] = x;
  orderpos[x] = i;
}

void act_var_bump(solver* s, int v) {
  if ((s->activity[v] += s->var_inc) > 1e100) {
    for (int i = 0; i < s->size; i++) s->activity[i] *= 1e-100;
    s->var_inc *= 1e-100;
  }
  if (s->orderpos[v] != -1) order_update(s, v);
}

void act_clause_bump(solver* s, clause* c) {
  float* act = clause_activity(c);
  if ((*act += s->cla_inc) > 1e20f) {
    clause** cls = reinterpret_cast<clause**>(vecp_begin(&s->learnts));
    for (int i = 0; i < vecp_size(&s->learnts); i++)
      *clause_activity(cls[i]) *= 1e-20f;
    s->cla_inc *= 1e-20f;
  }
}
