// The propagation engine's storage and propagation rules on small fixed
// inputs: sorted records, which lists watch a clause, tagged two-literal
// entries, units, binary conflicts, backtracking, root simplification,
// conflict analysis and the always-on precondition checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "simplify/engine/solver.hpp"

namespace {

// Drives a bare propagation engine by hand, so that its storage, assignments and analysis can be
// checked step by step. The fixture owns one solver for the length of a test and turns its raw
// arrays into vectors that compare by value. A typical test adds clauses at the root, then
// alternates assume and solver_propagate, passes any conflict to analyze, and undoes levels with
// solver_canceluntil. A literal is twice its variable plus one for the negative sign, so 7 negates
// 6 and both belong to variable 3. The last test breaks the calling rules on purpose and expects
// the process to stop.
struct Engine {
  solver* s = solver_new();
  ~Engine() { solver_delete(s); }

  // Returns false when the clause contradicts the root assignment. True does not mean that a
  // record was stored: tautologies, satisfied clauses and units are accepted too.
  bool add(std::vector<lit> lits) {
    return solver_addclause(s, lits.data(), lits.data() + lits.size());
  }
  // Copies the list in its current order, so a test can check order as well as content. Entries
  // are either clause pointers or tagged literals, hence void*.
  std::vector<void*> watches(lit l) {
    vecp* ws = solver_read_wlist(s, l);
    return std::vector<void*>(vecp_begin(ws), vecp_begin(ws) + vecp_size(ws));
  }
  // The index is a position in the current clause list, not an identity: solver_simplify closes
  // the gaps left by removed clauses, so a later clause can move to a lower index.
  clause* stored(int i) {
    return static_cast<clause*>(vecp_begin(&s->clauses)[i]);
  }
  std::vector<lit> lits_of(clause* c) {
    return std::vector<lit>(clause_begin(c), clause_begin(c) + clause_size(c));
  }
  // The learnt clause of a conflict, as solver_analyze leaves it.
  std::vector<lit> analyze(clause* confl) {
    veci learnt;
    veci_new(&learnt);
    // Analysis reads the levels and reasons behind the conflict, so it has to run before
    // solver_canceluntil clears them.
    solver_analyze(s, confl, &learnt);
    std::vector<lit> got(veci_begin(&learnt),
                         veci_begin(&learnt) + veci_size(&learnt));
    veci_delete(&learnt);
    return got;
  }
};

TEST(Engine, NewEngineIsEmptyAtTheRoot) {
  Engine e;
  solver* s = e.s;
  EXPECT_EQ(s->size, 0);
  EXPECT_EQ(s->cap, 0);
  EXPECT_EQ(s->qhead, 0);
  EXPECT_EQ(s->qtail, 0);
  EXPECT_EQ(vecp_size(&s->clauses), 0);
  EXPECT_EQ(s->clauses.cap, 4);
  EXPECT_EQ(s->var_inc, 1.0);
  EXPECT_EQ(s->cla_inc, 1.0f);
  EXPECT_EQ(s->binary->size_learnt, 4);
  EXPECT_EQ(s->random_seed, 91648253.0);
  EXPECT_EQ(solver_dlevel(s), 0);
  EXPECT_EQ(s->stats.clauses, 0u);
}

TEST(Engine, VectorsGrowToTwiceTheCapacityPlusOne) {
  veci v;
  veci_new(&v);
  std::vector<int> caps;
  for (int i = 0; i < 20; i++) {
    veci_push(&v, i * 3);
    caps.push_back(v.cap);
  }
  // A full vector grows from n to 2n + 1: the fifth push takes 4 to 9, the tenth 9 to 19 and the
  // twentieth 19 to 39.
  EXPECT_EQ(caps[3], 4);
  EXPECT_EQ(caps[4], 9);
  EXPECT_EQ(caps[9], 19);
  EXPECT_EQ(caps[19], 39);
  for (int i = 0; i < 20; i++) EXPECT_EQ(veci_begin(&v)[i], i * 3);
  veci_delete(&v);

  vecp p;
  vecp_new(&p);
  int a, b, c;
  vecp_push(&p, &a);
  vecp_push(&p, &b);
  vecp_push(&p, &c);
  vecp_push(&p, &b);
  // Only the first of the two matching entries goes, and the rest shift down in order, giving a,
  // c, b.
  vecp_remove(&p, &b);
  ASSERT_EQ(vecp_size(&p), 3);
  EXPECT_EQ(vecp_begin(&p)[0], &a);
  EXPECT_EQ(vecp_begin(&p)[1], &c);
  EXPECT_EQ(vecp_begin(&p)[2], &b);
  vecp_delete(&p);
}

TEST(Engine, ClauseIsStoredSortedAndWatchedOnItsTwoSmallestLiterals) {
  Engine e;
  ASSERT_TRUE(e.add({7, 2, 4}));
  ASSERT_EQ(vecp_size(&e.s->clauses), 1);
  clause* c = e.stored(0);
  EXPECT_EQ(e.lits_of(c), (std::vector<lit>{2, 4, 7}));
  // Twice the number of literals: 3 gives 6 here, just as the two-literal binary record of a new
  // engine holds 4.
  EXPECT_EQ(c->size_learnt, 6);
  // Adding a clause grows the engine to its largest variable: literal 7 is variable 3, so
  // variables 0 to 3 exist.
  EXPECT_EQ(e.s->size, 4);
  for (lit l = 0; l < 8; l++) {
    std::vector<void*> expect;
    // A clause is listed under the complements of its watched literals, since it needs a visit
    // when one of them becomes false: 2 and 4 give lists 3 and 5.
    if (l == 3 || l == 5) expect.push_back(c);
    EXPECT_EQ(e.watches(l), expect) << "watch list " << l;
  }
  EXPECT_EQ(e.s->stats.clauses, 1u);
  EXPECT_EQ(e.s->stats.clauses_literals, 3u);
}

TEST(Engine, TwoLiteralClauseIsWatchedThroughTaggedLiterals) {
  Engine e;
  // 4 and 5 are the two signs of variable 2, so the clause is a tautology and leaves no record.
  EXPECT_TRUE(e.add({4, 5}));
  EXPECT_EQ(vecp_size(&e.s->clauses), 0);
  // The repeated 6 is merged first, which makes this a two-literal clause.
  EXPECT_TRUE(e.add({6, 6, 8}));
  ASSERT_EQ(vecp_size(&e.s->clauses), 1);
  EXPECT_EQ(e.lits_of(e.stored(0)), (std::vector<lit>{6, 8}));
  // When 7 is true, 6 is false and 8 must hold, so the list entry alone is enough to propagate
  // without reading the clause record.
  EXPECT_EQ(e.watches(7), std::vector<void*>{clause_from_lit(8)});
  EXPECT_EQ(e.watches(9), std::vector<void*>{clause_from_lit(6)});
  EXPECT_TRUE(e.watches(6).empty());
  EXPECT_TRUE(e.watches(8).empty());
  EXPECT_TRUE(clause_is_lit(clause_from_lit(8)));
  EXPECT_EQ(clause_read_lit(clause_from_lit(8)), 8);
}

TEST(Engine, UnitClausesAreEnqueuedAtTheRoot) {
  Engine e;
  EXPECT_TRUE(e.add({3}));
  EXPECT_EQ(e.s->qtail, 1);
  EXPECT_EQ(e.s->trail[0], 3);
  EXPECT_EQ(e.s->assigns[1], lB_False);
  EXPECT_EQ(e.s->levels[1], 0);
  EXPECT_EQ(e.s->reasons[1], nullptr);
  EXPECT_EQ(e.s->qhead, 0);  // nothing is propagated yet

  // 3 is already true at the root, so the unit 2 is an immediate contradiction.
  EXPECT_FALSE(e.add({2}));
  EXPECT_TRUE(e.add({3, 10}));  // satisfied: nothing stored
  EXPECT_TRUE(e.add({2, 10}));  // 2 is false: the unit 10 remains
  EXPECT_EQ(vecp_size(&e.s->clauses), 0);
  EXPECT_EQ(e.s->assigns[5], lB_True);
  EXPECT_FALSE(e.add({}));
  // Both literals are false by now, 2 through the unit 3 and 11 through the unit 10, so nothing is
  // left of the clause.
  EXPECT_FALSE(e.add({2, 11}));
}

TEST(Engine, ConflictOnATaggedLiteralIsReportedThroughBinary) {
  Engine e;
  ASSERT_TRUE(e.add({6, 8}));
  ASSERT_TRUE(e.add({6, 9}));
  // Making 6 false forces 8 through the first clause and 9 through the second, two signs of
  // variable 4.
  assume(e.s, 7);
  EXPECT_EQ(solver_dlevel(e.s), 1);
  clause* confl = solver_propagate(e.s);
  ASSERT_EQ(confl, e.s->binary);
  // Tagged entries have no clause to return, so the conflict is written into the engine's own
  // binary record: the literal that failed, then the complement of the propagated 7.
  EXPECT_EQ(clause_begin(confl)[0], 9);
  EXPECT_EQ(clause_begin(confl)[1], 6);
  EXPECT_EQ(e.s->assigns[4], lB_True);
  // The reason of a literal implied by a two-literal clause is the tagged true literal that
  // triggered it, not a clause pointer.
  EXPECT_EQ(e.s->reasons[4], clause_from_lit(7));
  EXPECT_EQ(e.s->levels[4], 1);
  // The list that held the conflict keeps both entries, in order.
  EXPECT_EQ(e.watches(7),
            (std::vector<void*>{clause_from_lit(8), clause_from_lit(9)}));

  std::vector<lit> got = e.analyze(confl);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], 6);  // the decision is the only UIP
  for (int v = 0; v < e.s->size; v++) EXPECT_EQ(e.s->tags[v], lB_Undef);
  EXPECT_EQ(veci_size(&e.s->tagged), 0);

  solver_canceluntil(e.s, 0);
  EXPECT_EQ(e.s->qtail, 0);
  EXPECT_EQ(e.s->qhead, 0);
  EXPECT_EQ(e.s->assigns[3], lB_Undef);
  EXPECT_EQ(e.s->assigns[4], lB_Undef);
  EXPECT_EQ(e.s->reasons[4], nullptr);
}

TEST(Engine, LongClauseMovesItsWatchOrBecomesUnit) {
  Engine e;
  ASSERT_TRUE(e.add({2, 4, 6}));
  clause* c = e.stored(0);
  assume(e.s, 3);
  ASSERT_EQ(solver_propagate(e.s), nullptr);
  // 2 is false: the clause now watches 4 and 6 and left wlists[3].
  EXPECT_TRUE(e.watches(3).empty());
  EXPECT_EQ(e.watches(7), std::vector<void*>{c});
  EXPECT_EQ(e.watches(5), std::vector<void*>{c});
  assume(e.s, 5);
  ASSERT_EQ(solver_propagate(e.s), nullptr);
  EXPECT_EQ(e.s->assigns[3], lB_True);
  EXPECT_EQ(e.s->reasons[3], c);
  // An implied literal is moved to the front of its reason clause; the simplify test relies on the
  // same position for 10.
  EXPECT_EQ(clause_begin(c)[0], 6);
  EXPECT_EQ(e.s->levels[3], 2);
  solver_canceluntil(e.s, 1);
  // Only the decision 3 of level 1 stays on the trail; the decision 5 and the implied 6 belong to
  // level 2.
  EXPECT_EQ(e.s->qtail, 1);
  EXPECT_EQ(e.s->assigns[2], lB_Undef);
  EXPECT_EQ(e.s->assigns[3], lB_Undef);
  EXPECT_EQ(e.s->assigns[1], lB_False);
}

TEST(Engine, CancelAtTheRootChangesNothing) {
  Engine e;
  ASSERT_TRUE(e.add({3}));
  ASSERT_TRUE(e.add({4, 6}));
  // The unit 3 is still waiting in the queue. Cancelling to the current level must not move qhead
  // up to qtail, or that unit would never be propagated.
  solver_canceluntil(e.s, 0);
  EXPECT_EQ(e.s->qtail, 1);
  EXPECT_EQ(e.s->qhead, 0);
  EXPECT_EQ(e.s->assigns[1], lB_False);
}

TEST(Engine, SimplifyWithNothingNewRemovesNothing) {
  Engine e;
  ASSERT_TRUE(e.add({2, 4}));
  ASSERT_TRUE(e.add({3, 5, 6}));
  EXPECT_TRUE(solver_simplify(e.s));
  EXPECT_EQ(vecp_size(&e.s->clauses), 2);
  EXPECT_EQ(e.s->stats.clauses, 2u);
  EXPECT_EQ(e.s->simpdb_assigns, 0);
}

TEST(Engine, SimplifyDropsClausesSatisfiedAtTheRoot) {
  Engine e;
  ASSERT_TRUE(e.add({2, 4}));      // satisfied by the unit 4
  ASSERT_TRUE(e.add({3, 8, 12}));  // keeps 3 though it becomes false
  ASSERT_TRUE(e.add({5, 7, 10}));  // satisfied, but the reason of 10
  ASSERT_TRUE(e.add({4}));
  ASSERT_TRUE(e.add({2}));
  ASSERT_TRUE(e.add({6}));
  // Adding units only queues them, so the propagation happens here: 4 and 6 make 5 and 7 false,
  // which forces 10 through the third clause.
  EXPECT_TRUE(solver_simplify(e.s));
  ASSERT_EQ(vecp_size(&e.s->clauses), 2);
  std::vector<lit> kept = e.lits_of(e.stored(0));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<lit>{3, 8, 12}));
  EXPECT_EQ(e.lits_of(e.stored(1))[0], 10);
  // A clause that is the reason of an assigned variable survives even when satisfied, because
  // reasons[5] still points to it.
  EXPECT_EQ(e.s->reasons[5], e.stored(1));
  EXPECT_EQ(e.s->stats.clauses, 2u);
  EXPECT_EQ(e.s->stats.clauses_literals, 6u);
  EXPECT_EQ(e.s->simpdb_assigns, e.s->qhead);
  EXPECT_EQ(e.s->simpdb_props, 6);
  // The watches of the dropped clause are gone.
  EXPECT_TRUE(e.watches(3).empty());
  EXPECT_TRUE(e.watches(5).empty());

  ASSERT_TRUE(e.add({9, 14}));
  ASSERT_TRUE(e.add({9, 15}));
  // 8 makes 9 false, and the two new clauses then force both 14 and 15, a conflict at the root.
  ASSERT_TRUE(e.add({8}));
  EXPECT_FALSE(solver_simplify(e.s));
}

TEST(Engine, AnalysisPutsTheHighestLowerLevelLiteralSecond) {
  // Levels 1, 2, 3 make 2, 6 and 4 false; level 4 makes 8 false, and the
  // two clauses then force both 10 and 11.
  Engine e;
  ASSERT_TRUE(e.add({2, 4, 6, 8, 10}));
  ASSERT_TRUE(e.add({2, 4, 6, 8, 11}));
  // The order gives 4 the highest level although it lies between 2 and 6 in the sorted clause, so
  // sorting alone cannot put it second.
  for (lit d : {3, 7, 5}) {
    assume(e.s, d);
    ASSERT_EQ(solver_propagate(e.s), nullptr);
  }
  assume(e.s, 9);
  clause* confl = solver_propagate(e.s);
  ASSERT_NE(confl, nullptr);
  std::vector<lit> got = e.analyze(confl);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], 8);  // the decision of level 4 is the UIP
  // The second literal names the level to return to, here 3, where 8 becomes the only unassigned
  // literal of the learnt clause.
  EXPECT_EQ(got[1], 4);  // level 3, the highest of the others
  std::sort(got.begin() + 2, got.end());
  EXPECT_EQ(std::vector<lit>(got.begin() + 2, got.end()),
            (std::vector<lit>{2, 6}));
  // The count is the same before and after minimisation: 2, 4 and 6 were made false by decisions,
  // which have no reason to resolve with.
  EXPECT_EQ(e.s->stats.max_literals, 4u);
  EXPECT_EQ(e.s->stats.tot_literals, 4u);
}

TEST(Engine, MinimisationDropsLiteralsImpliedByTheOthers) {
  // Level 1 decides 3 and so makes 4 false through {2, 5}; level 3 decides
  // 7.  The conflict needs 2, 4 and 6 false, but 4 is false because 2 is,
  // so 4 leaves the learnt clause.
  Engine e;
  ASSERT_TRUE(e.add({2, 5}));
  ASSERT_TRUE(e.add({4, 6, 8, 2}));
  ASSERT_TRUE(e.add({4, 6, 9, 2}));
  ASSERT_TRUE(e.add({10, 12}));
  assume(e.s, 3);
  ASSERT_EQ(solver_propagate(e.s), nullptr);
  ASSERT_EQ(e.s->assigns[2], lB_False);
  assume(e.s, 11);  // a level between, unrelated to the conflict
  ASSERT_EQ(solver_propagate(e.s), nullptr);
  assume(e.s, 7);
  clause* confl = solver_propagate(e.s);
  ASSERT_NE(confl, nullptr);
  std::vector<lit> got = e.analyze(confl);
  // With 4 gone the highest remaining level is that of 2, so the search can return from level 3 to
  // level 1 and skip the unrelated level 2.
  EXPECT_EQ(got, (std::vector<lit>{6, 2}));
  EXPECT_EQ(e.s->stats.max_literals, 3u);
  EXPECT_EQ(e.s->stats.tot_literals, 2u);
  for (int v = 0; v < e.s->size; v++) EXPECT_EQ(e.s->tags[v], lB_Undef);
}

TEST(EngineDeath, PreconditionsStopTheProcess) {
  // In this style the child process runs the test binary afresh up to the death statement, instead
  // of continuing from a fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto two_assumptions = [] {
    Engine e;
    lit c[] = {2, 4};
    solver_addclause(e.s, c, c + 2);
    assume(e.s, 3);
    assume(e.s, 5);  // the queue still holds 3
  };
  auto assigned = [] {
    Engine e;
    lit c[] = {2, 4};
    solver_addclause(e.s, c, c + 2);
    assume(e.s, 3);
    solver_propagate(e.s);
    assume(e.s, 5);  // variable 2 was implied
  };
  auto short_record = [] {
    Engine e;
    lit c[] = {2, 4};
    solver_addclause(e.s, c, c + 2);
    // A one-literal record has no second literal to watch; units are enqueued instead.
    clause_new(e.s, c, c + 1, 0);
  };
  auto above_root = [] {
    Engine e;
    lit c[] = {2, 4};
    solver_addclause(e.s, c, c + 2);
    assume(e.s, 3);
    solver_simplify(e.s);
  };
  auto out_of_range = [] {
    Engine e;
    lit c[] = {2, 40};
    solver_addclause(e.s, c, c + 2);
    // Literal 40 grew the engine to variable 20, so 42, variable 21, is the first one outside.
    // Unlike solver_addclause, clause_new does not grow the engine.
    lit d[] = {2, 42};
    clause_new(e.s, d, d + 2, 0);
  };
  EXPECT_DEATH(two_assumptions(), "engine check failed");
  EXPECT_DEATH(assigned(), "engine check failed");
  EXPECT_DEATH(short_record(), "engine check failed");
  EXPECT_DEATH(above_root(), "engine check failed");
  EXPECT_DEATH(out_of_range(), "engine check failed");
}

}  // namespace
