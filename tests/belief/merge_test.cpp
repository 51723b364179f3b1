// Joining belief states: the disjunction of two states in CNF with its
// shortcuts, the disjunction of a state with a literal or a clause, and the
// conjunction with a negated set of literals.  A property test compares the
// models of a join with the union of the models of its inputs.
#include <gtest/gtest.h>

#include <random>

#include "support/hand_planner.hpp"
#include "support/seed_chunks.hpp"

namespace {

class Merge : public ::testing::TestWithParam<bool> {
 protected:
  HandPlanner bp{6, GetParam() ? 0 : 1000};

  CState* empty_result() { return bp.cstate({}); }
};

INSTANTIATE_TEST_SUITE_P(Index, Merge, ::testing::Bool(), [](const auto& info) {
  return info.param ? "indexed" : "scanned";
});

}  // namespace

TEST_P(Merge, StatesJoin) {
  const struct {
    const char* name;
    LiteralList a_known;
    std::vector<LiteralList> a_clauses;
    LiteralList b_known;
    std::vector<LiteralList> b_clauses;
    LiteralList r_known;
    ClauseShape r_clauses;
  } cases[] = {
      {"different knowledge", {0}, {}, {2}, {}, {}, {{0, 2}}},
      {"common literal, tautology", {0, 2}, {}, {0, 3}, {}, {0}, {}},
      {"complements: true", {0}, {}, {1}, {}, {}, {}},
      {"clause made true by the other", {}, {{2, 4}}, {2}, {}, {}, {{2, 4}}},
      {"equal clauses", {0}, {{2, 4}}, {}, {{2, 4}}, {}, {{2, 4}}},
      {"subsumed clause moves", {}, {{2, 4}}, {}, {{0, 2, 4}}, {}, {{0, 2, 4}}},
      {"cross product",
       {0},
       {{2, 4}},
       {1},
       {{6, 8}},
       {},
       {{1, 2, 4}, {0, 6, 8}, {2, 4, 6, 8}}},
      {"tautological union dropped", {}, {{2, 4}}, {}, {{3, 6}}, {}, {}},
      {"pairs of known literals", {0, 2}, {}, {4}, {}, {}, {{0, 4}, {2, 4}}},
      {"refused union",
       {0},
       {{2, 4}},
       {2},
       {{6, 8}},
       {},
       {{0, 2}, {2, 4}, {0, 6, 8}}},
      {"equal clauses on both sides",
       {8},
       {{0, 2}, {4, 6}},
       {10},
       {{0, 2}, {4, 6}},
       {},
       {{0, 2}, {4, 6}, {8, 10}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CState* a = bp.cstate(c.a_known, c.a_clauses);
    CState* b = bp.cstate(c.b_known, c.b_clauses);
    CState* r = empty_result();
    a->or_merge(b, r);
    EXPECT_EQ(known_of(r), c.r_known);
    EXPECT_EQ(shape_of(r), c.r_clauses);
    EXPECT_EQ(r->m_clauses.size(), c.r_clauses.size());
    expect_index_consistent(r);
    expect_index_consistent(a);
    expect_index_consistent(b);
    for (CState* cs : {a, b, r}) HandPlanner::release(cs);
  }
}

// Whole clauses move by pointer; only the cross product makes new records.
TEST_P(Merge, ShortcutsMoveTheRecords) {
  CState* a = bp.cstate({}, {{2, 4}, {6, 8}});
  CState* b = bp.cstate({2}, {{6, 8, 10}});
  CSClause* satisfied = a->is_inClause(4);
  CSClause* subsumed = b->is_inClause(10);
  CState* r = empty_result();
  CSClause* subsuming = a->is_inClause(6);
  a->or_merge(b, r);
  // The third clause is the subsuming {6,8} or-ed with B's literal 2.
  EXPECT_EQ(shape_of(r), (ClauseShape{{2, 4}, {6, 8, 10}, {2, 6, 8}}));
  EXPECT_EQ(r->m_clauses.count(satisfied), 1u);
  EXPECT_EQ(r->m_clauses.count(subsumed), 1u);
  EXPECT_EQ(r->m_clauses.count(subsuming), 0u);
  EXPECT_EQ(a->m_clauses, ClauseRefs{subsuming}) << "it stays in A";
  EXPECT_TRUE(b->m_clauses.empty());
  expect_index_consistent(a);
  expect_index_consistent(b);
  for (CState* cs : {a, b, r}) HandPlanner::release(cs);
}

// Interned clauses may be held by both sides, and R may refuse or drop
// one; they move or stay but are never deleted.
TEST_P(Merge, InternedClausesAreNeverDeleted) {
  CSClause* shorter = bp.interned({2, 4});
  CSClause* longer = bp.interned({2, 4, 6});
  CSClause* both = bp.interned({8, 10});
  CState* a = bp.cstate({});
  for (CSClause* c : {shorter, longer, both}) a->addClause(c, false);
  CState* b = bp.cstate({2});
  b->addClause(both, true);
  const std::size_t table = bp.interned_clauses();
  CState* r = empty_result();
  a->or_merge(b, r);
  EXPECT_EQ(r->m_clauses, (ClauseRefs{shorter, both}));
  EXPECT_TRUE(a->m_clauses.empty());
  EXPECT_TRUE(b->m_clauses.empty());
  EXPECT_EQ(longer->m_literals, (Literals{2, 4, 6}));
  EXPECT_EQ(bp.interned_clauses(), table);
  for (CState* cs : {a, b, r}) HandPlanner::release(cs);
}

TEST_P(Merge, WithALiteral) {
  const struct {
    LiteralList known;
    std::vector<LiteralList> clauses;
    Literal l;
    ClauseShape r_clauses;
  } cases[] = {
      // The complement of l is known: no pair for it.
      {{1, 8}, {{2, 4}, {3, 6}}, 0, {{0, 8}, {0, 2, 4}, {0, 3, 6}}},
      // A clause with l is copied, one with its complement gives nothing,
      // and the extended clause that the copy subsumes is refused.
      {{1}, {{2, 4}, {3, 6}, {6, 8}}, 3, {{1, 3}, {3, 6}}},
  };
  for (const auto& c : cases) {
    CState* a = bp.cstate(c.known, c.clauses);
    CState* r = empty_result();
    a->or_merge(c.l, r);
    EXPECT_EQ(known_of(r), LiteralList{});
    EXPECT_EQ(shape_of(r), c.r_clauses);
    EXPECT_EQ(shape_of(a), (ClauseShape(c.clauses.begin(), c.clauses.end())))
        << "the receiver is not changed";
    for (const CSClause* k : r->m_clauses)
      EXPECT_EQ(a->m_clauses.count(const_cast<CSClause*>(k)), 0u);
    HandPlanner::release(r);
    HandPlanner::release(a);
  }
}

TEST_P(Merge, WithAClause) {
  const struct {
    LiteralList known;
    std::vector<LiteralList> clauses;
    LiteralList s1;
    ClauseShape r_clauses;
  } cases[] = {
      // 1 is the complement of a literal of s1, {3,6} clashes with 2.
      {{1, 8}, {{3, 6}, {4, 10}}, {0, 2}, {{0, 2, 8}, {0, 2, 4, 10}}},
      // A known literal of s1 gives s1 itself, which subsumes the union.
      {{2}, {{6, 8}}, {2, 4}, {{2, 4}}},
  };
  for (const auto& c : cases) {
    CState* a = bp.cstate(c.known, c.clauses);
    CState* r = empty_result();
    CSClause* s1 = bp.clause(c.s1);
    a->or_merge(s1, r);
    EXPECT_EQ(shape_of(r), c.r_clauses);
    EXPECT_EQ(r->m_clauses.count(s1), 0u) << "s1 stays with its owner";
    delete s1;
    HandPlanner::release(r);
    HandPlanner::release(a);
  }
}

TEST_P(Merge, AndWithNegation) {
  const struct {
    const char* name;
    LiteralList known;
    std::vector<LiteralList> clauses;
    LiteralList ls;
    LiteralList known_after;
    ClauseShape after;
    std::size_t count;
  } cases[] = {
      {"empty set", {0}, {{2, 4}}, {}, {0}, {{2, 4}}, 1},
      {"one literal propagates", {}, {{0, 4}}, {0}, {1, 4}, {}, 0},
      {"one unknown left", {0}, {{2, 6}}, {0, 2}, {0, 3, 6}, {}, 0},
      {"clause added",
       {},
       {{1, 3, 5}, {4, 6}},
       {0, 2},
       {},
       {{1, 3}, {4, 6}},
       2},
      {"equal clause added too", {}, {{1, 3}}, {0, 2}, {}, {{1, 3}}, 2},
      {"complements reorder", {}, {}, {2, 5}, {}, {{3, 4}}, 1},
      // Not asked for by the successor computation: nothing changes.
      {"all known", {0, 2}, {{4, 6}}, {0, 2}, {0, 2}, {{4, 6}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CState* cs = bp.cstate(c.known, c.clauses);
    const Literals ls(c.ls.begin(), c.ls.end());
    cs->and_merge_negation(&ls);
    EXPECT_EQ(known_of(cs), c.known_after);
    EXPECT_EQ(shape_of(cs), c.after);
    EXPECT_EQ(cs->m_clauses.size(), c.count);
    expect_index_consistent(cs);
    HandPlanner::release(cs);
  }
}

// --------------------------------------------------------------------------
// Property: the models of the join are the models of A plus those of B.

namespace {

using Models = std::vector<bool>;

// Every assignment of n fluents, bit i of the index giving fluent i.
Models models_of(const CState* cs, int n) {
  Models out(std::size_t{1} << n);
  auto holds = [](Literal l, std::size_t w) {
    return (((w >> (l / 2)) & 1u) != 0) == ((l & 1u) == 0);
  };
  for (std::size_t w = 0; w < out.size(); ++w) {
    bool ok = true;
    for (Literal l : known_of(cs)) ok = ok && holds(l, w);
    for (const CSClause* c : cs->m_clauses) {
      bool some = false;
      for (Literal l : c->m_literals) some = some || holds(l, w);
      ok = ok && some;
    }
    out[w] = ok;
  }
  return out;
}

// A propagated private state: open fluents carry the clauses, some of them
// interned so that both sides may hold the same record.
CState* random_state(HandPlanner& bp, std::mt19937& rng, int n) {
  std::uniform_int_distribution<int> pick(0, 9);
  LiteralList known, open;
  for (int f = 0; f < n; ++f) {
    const int r = pick(rng);
    if (r < 2)
      known.push_back(static_cast<Literal>(2 * f));
    else if (r < 4)
      known.push_back(static_cast<Literal>(2 * f + 1));
    else
      open.push_back(static_cast<Literal>(f));
  }
  CState* cs = bp.cstate(known);
  if (open.size() < 2) return cs;
  const int clauses = pick(rng) % 6;
  for (int k = 0; k < clauses; ++k) {
    std::shuffle(open.begin(), open.end(), rng);
    const std::size_t len =
        2 + pick(rng) % std::min<std::size_t>(3, open.size() - 1);
    LiteralList lits;
    for (std::size_t i = 0; i < len; ++i)
      lits.push_back(static_cast<Literal>(2 * open[i] + pick(rng) % 2));
    CSClause* c = pick(rng) < 2 ? bp.interned(lits) : bp.clause(lits);
    if (!cs->addClause(c, true) && !c->m_allocated) delete c;
  }
  return cs;
}

}  // namespace

// A chunk's seeds are its rounds; each chunk has a generator of its own.
class RandomJoins : public testing::TestWithParam<testing_support::SeedChunk> {
};

TEST_P(RandomJoins, HoldExactlyTheWorldsOfEitherSide) {
  std::mt19937 rng(20261220 + GetParam().first);
  for (int round = static_cast<int>(GetParam().first);
       round <= static_cast<int>(GetParam().last); ++round) {
    const int n = 1 + round % 6;
    HandPlanner bp(n, std::vector<int>{0, 3, 1000}[round % 3]);
    CState* a = random_state(bp, rng, n);
    CState* b = random_state(bp, rng, n);
    Models expected = models_of(a, n);
    const Models mb = models_of(b, n);
    for (std::size_t w = 0; w < expected.size(); ++w)
      expected[w] = expected[w] || mb[w];
    CState* r = bp.cstate({});
    a->or_merge(b, r);
    ASSERT_EQ(models_of(r, n), expected) << "round " << round;
    for (const CSClause* c : r->m_clauses) ASSERT_GE(c->m_literals.size(), 2u);
    expect_index_consistent(r);
    for (CState* cs : {a, b, r}) HandPlanner::release(cs);
  }
}

INSTANTIATE_TEST_SUITE_P(MergeProperty, RandomJoins,
                         testing::ValuesIn(testing_support::seed_chunks(3000,
                                                                        500)),
                         testing_support::chunk_name);
