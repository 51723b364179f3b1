// The leaf records: hashes, orders, clause tests, the goal test on known
// literals and interning with its ownership rule.
#include <gtest/gtest.h>

#include "support/hand_planner.hpp"

TEST(Records, HashOfStatesAndClausesAlike) {
  HandPlanner bp(100, HandPlanner::UNINDEXED);
  // The hash is the sum of (literal + 1) squared, modulo 32768: {2, 5} gives 9 + 36 = 45, and
  // {181} gives 33124 - 32768 = 356, the first case that wraps. The last case lists its literals
  // in descending order, which leaves the sum unchanged.
  const struct {
    LiteralList literals;
    int hash;
  } cases[] = {
      {{}, 0},
      {{0, 3}, 17},
      {{1, 2}, 13},
      {{2, 5}, 45},
      {{4, 7, 9}, 189},
      {{181}, 356},
      {{199, 198}, (200 * 200 + 199 * 199) % 32768},
  };
  for (const auto& c : cases) {
    State* s = bp.state(c.literals);
    CSClause* k = bp.clause(c.literals);
    // hash() has to run before m_hash is read, since the call is what fills the field.
    EXPECT_EQ(s->hash(), c.hash);
    EXPECT_EQ(s->m_hash, c.hash) << "cached";
    EXPECT_EQ(k->hash(), c.hash);
    EXPECT_EQ(k->m_hash, c.hash) << "cached";
    delete s;
    delete k;
  }
}

// The bit set read as a number with literal i of weight 2^i.
TEST(Records, StateOrderReadsBitsAsNumber) {
  HandPlanner bp(100, HandPlanner::UNINDEXED);  // 200 bits: four 64-bit blocks
  LiteralList low_block;
  // Sets all of bits 0 to 63, the number 2^64 - 1. It must still come before {64}, which is 2^64,
  // so a higher block outweighs everything below it; comparing from the lowest block up would get
  // this wrong.
  for (Literal l = 0; l < 64; ++l) low_block.push_back(l);
  const struct {
    LiteralList a, b;
    bool less;
  } cases[] = {
      {{0}, {1}, true},
      {{1}, {0}, false},
      {{63}, {64}, true},
      {low_block, {64}, true},
      {{64}, low_block, false},
      {{64}, {0, 64}, true},
      {{3, 130}, {3, 130}, false},
      {{}, {0}, true},
      {{199}, {0, 1, 2, 150}, false},
  };
  for (const auto& c : cases) {
    State* a = bp.state(c.a);
    State* b = bp.state(c.b);
    EXPECT_EQ(*a < *b, c.less);
    // The comparator takes pointers but must order by content, in agreement with operator<.
    EXPECT_EQ(StateComp()(a, b), c.less);
    delete a;
    delete b;
  }
}

TEST(Records, ClauseOrderConsistencyAndSubsumption) {
  HandPlanner bp(10, HandPlanner::UNINDEXED);
  // Clauses are ordered lexicographically by their sorted literals, so {1, 3} comes after {1, 2,
  // 5} although it is shorter. Subsumption is a proper subset test: {2, 7} subsumes {2, 4, 7},
  // while a clause does not subsume its equal.
  const struct {
    LiteralList a, b;
    bool less, subsumes;
  } cases[] = {
      {{1, 2}, {1, 2, 3}, true, true},   {{1, 2, 3}, {1, 2}, false, false},
      {{1, 3}, {1, 2, 5}, false, false}, {{2, 4}, {2, 4, 7}, true, true},
      {{2, 4}, {2, 4}, false, false},    {{2, 7}, {2, 4, 7}, false, true},
      {{0, 9}, {2, 4, 7}, true, false},
  };
  for (const auto& c : cases) {
    CSClause* a = bp.clause(c.a);
    CSClause* b = bp.clause(c.b);
    EXPECT_EQ(*a < *b, c.less);
    EXPECT_EQ(ClauseComp()(a, b), c.less);
    EXPECT_EQ(a->subsumes(b), c.subsumes);
    delete a;
    delete b;
  }
  // A clause is inconsistent when it holds both 2k and 2k+1. {6, 7} is such a pair; {5, 6} are
  // neighbours too, but belong to fluents 2 and 3.
  const struct {
    LiteralList literals;
    bool consistent;
  } checks[] = {{{6, 7}, false}, {{5, 6}, true},        {{}, true},
                {{3}, true},     {{0, 3, 8, 9}, false}, {{1, 2, 5, 8}, true}};
  for (const auto& c : checks) {
    CSClause* k = bp.clause(c.literals);
    EXPECT_EQ(k->is_consistent(), c.consistent);
    delete k;
  }
}

TEST(Records, SatisfiesNeedsAKnownLiteral) {
  HandPlanner bp(4, HandPlanner::UNINDEXED);
  State* s = bp.state({0, 5});
  // The empty set shares no literal with the state, so as a disjunction it is false. hit needs
  // just one common literal, here 5.
  const Literals none, miss{1, 4}, hit{2, 5};
  EXPECT_FALSE(s->satisfies(&none));
  EXPECT_FALSE(s->satisfies(&miss));
  EXPECT_TRUE(s->satisfies(&hit));
  EXPECT_FALSE(s->intersect(&none));
  EXPECT_FALSE(s->intersect(&miss));
  EXPECT_TRUE(s->intersect(&hit));
  delete s;
}

TEST(Records, GoalCheckedOnceUntilClear) {
  HandPlanner bp(4, HandPlanner::UNINDEXED);
  bp.p.m_gd = {{0, 2}, {5}, {6, 7}};
  // Literal 2 meets {0,2}, 5 meets {5} and 6 meets {6,7}, so all three goal bits are set.
  State* s = bp.state({2, 5, 6});
  EXPECT_TRUE(s->goal_satisfied());
  EXPECT_EQ(s->m_gsatisfied.size(), 3u);
  EXPECT_EQ(s->m_gsatisfied.count(), 3u);
  EXPECT_FALSE(s->goal_satisfied()) << "an evaluated record settles nothing";
  EXPECT_EQ(s->m_gsatisfied.count(), 3u);

  s->clear();
  EXPECT_EQ(s->m_L.size(), 8u);
  EXPECT_TRUE(s->m_L.none());
  // Bits are written straight into m_L, which is sound here because clear() has just dropped the
  // earlier goal evaluation.
  s->m_L.set(0);
  EXPECT_FALSE(s->goal_satisfied());
  // Disjunctions in set order: {0,2}, {5}, {6,7}.
  EXPECT_TRUE(s->m_gsatisfied.test(0));
  EXPECT_FALSE(s->m_gsatisfied.test(1));
  EXPECT_FALSE(s->m_gsatisfied.test(2));

  s->clear();
  s->m_L.set(5);
  s->m_L.set(7);
  s->m_L.set(2);
  EXPECT_TRUE(s->goal_satisfied()) << "bits recomputed after clear";
  EXPECT_EQ(s->m_gsatisfied.count(), 3u);

  bp.p.m_gd.clear();
  // A new state is needed, since s has already been evaluated and would answer false whatever the
  // goal is.
  State* t = bp.state({});
  EXPECT_TRUE(t->goal_satisfied()) << "no disjunctions: true";
  delete s;
  delete t;
}

TEST(Records, ClearKeepsSizeAndInterning) {
  HandPlanner bp(3, HandPlanner::UNINDEXED);
  State* s = bp.state({1, 4});
  s->hash();
  // The hash, the heuristic value and the flag are given non-default values first, so that the
  // checks below can tell a reset field from one never touched.
  s->m_hvalue = 7;
  s->m_allocated = true;
  s->clear();
  EXPECT_EQ(s->m_L.size(), 6u);
  EXPECT_TRUE(s->m_L.none());
  EXPECT_EQ(s->m_hash, -1);
  EXPECT_EQ(s->m_hvalue, -1);
  EXPECT_FALSE(s->m_gchecked);
  EXPECT_TRUE(s->m_allocated);
  delete s;
}

TEST(Records, InterningSharesOneObject) {
  HandPlanner bp(4, HandPlanner::UNINDEXED);
  State* first = bp.state({0, 3});
  // A record new to the table is kept and returned as is. When an equal one is already there, the
  // argument is deleted and the older record returned, so callers must go on with the returned
  // pointer. The test deletes none of the interned records.
  EXPECT_EQ(bp.p.add_state(first), first);
  EXPECT_TRUE(first->m_allocated);
  EXPECT_EQ(bp.interned_states(), 1u);
  // The second record is deleted; the sanitizer build catches any later use.
  EXPECT_EQ(bp.p.add_state(bp.state({0, 3})), first);
  EXPECT_EQ(bp.interned_states(), 1u);
  State* other = bp.state({0, 2});
  EXPECT_EQ(bp.p.add_state(other), other);
  EXPECT_EQ(bp.interned_states(), 2u);

  CSClause* c = bp.clause({2, 5});
  EXPECT_EQ(bp.p.add_clause(c), c);
  EXPECT_TRUE(c->m_allocated);
  EXPECT_EQ(bp.p.add_clause(bp.clause({2, 5})), c);
  EXPECT_EQ(bp.interned_clauses(), 1u);
  EXPECT_EQ(bp.p.m_clauses[45].size(), 1u) << "bucket is the hash";
}

TEST(Records, InterningAnInternedRecordTouchesNothing) {
  HandPlanner bp(4, HandPlanner::UNINDEXED);
  State* s = bp.state({1});
  // The flag alone makes add_state return at once, before hashing or looking in the table: the
  // hash stays -1 and the table empty. As the table never took these records, the test has to
  // delete them itself.
  s->m_allocated = true;
  EXPECT_EQ(bp.p.add_state(s), s);
  EXPECT_EQ(s->m_hash, -1);
  EXPECT_EQ(bp.interned_states(), 0u);

  CSClause* c = bp.clause({1, 2});
  c->m_allocated = true;
  EXPECT_EQ(bp.p.add_clause(c), c);
  EXPECT_EQ(c->m_hash, -1);
  EXPECT_EQ(bp.interned_clauses(), 0u);
  delete s;
  delete c;
}
