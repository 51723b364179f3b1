// Vivification of belief states: the known literals and clauses are
// simplified together, the state is rewritten only when the CNF changed
// size, and a property test checks that the models never change.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>

#include "simplify/vivify.hpp"
#include "support/hand_planner.hpp"

namespace {

// Runs simplifyCNF on small belief states and compares the known literals, clauses, cached hash
// and standard error with what is expected. Three tests build their states by hand; the last draws
// random ones and compares the worlds they allow before and after, found by brute force. A literal
// code l stands for fluent l >> 1, negated when l is odd, so 2 and 3 contradict each other.
// simplifyCNF changes the state in place, so whatever a test wants to compare must be copied
// before the call.
const char* const kUnsat =
    "Proved UNSATISFIABLE by Morvane !!\n(polynomial instance)\n";

// A private state whose clauses are loaded in list order: the engine takes
// them in the order their records were created.
CState* ordered_cstate(HandPlanner& bp, const LiteralList& known,
                       const std::vector<LiteralList>& clauses) {
  // Records go straight into m_clauses instead of through addClause, which can refuse a clause, so
  // equal and subsumed clauses stay in the input.
  CState* cs = bp.cstate(known);
  for (const LiteralList& c : clauses) {
    auto* record = new CSClause;
    record->m_literals.insert(c.begin(), c.end());
    cs->m_clauses.insert(record);
  }
  return cs;
}

TEST(VivifyState, FixedCases) {
  struct Case {
    const char* what;
    LiteralList known;
    std::vector<LiteralList> clauses;
    bool result;
    bool rewritten;
    LiteralList known_after;
    ClauseShape clauses_after;
    const char* err;
  };
  // In the propagation case, 0 makes 1 false, so {1, 2} yields 2; that makes 3 false and {3, 4}
  // yields 4; then 5 is false and {5, 8, 10} shrinks to {8, 10}. In the last case the first two
  // clauses force 2 and the other two force 3, which cannot both hold.
  const Case cases[] = {
      {"no clause: nothing to do", {2, 5}, {}, true, false, {2, 5}, {}, ""},
      {"contradictory known literals fail to load: refuted",
       {2, 3},
       {{4, 6}},
       false,
       false,
       {2, 3},
       {{4, 6}},
       kUnsat},
      {"a literal false at the root goes",
       {2},
       {{3, 4, 6}},
       true,
       true,
       {2},
       {{4, 6}},
       ""},
      {"a satisfied clause goes", {2}, {{2, 4, 6}}, true, true, {2}, {}, ""},
      {"nothing derived: untouched",
       {},
       {{2, 4}},
       true,
       false,
       {},
       {{2, 4}},
       ""},
      {"a clause cut to one literal becomes known",
       {},
       {{2, 4}, {2, 5}},
       true,
       true,
       {2},
       {},
       ""},
      {"units propagated through clauses",
       {0},
       {{1, 2}, {3, 4}, {5, 8, 10}},
       true,
       true,
       {0, 2, 4},
       {{8, 10}},
       ""},
      {"a clause loses every literal",
       {},
       {{2, 4}, {2, 5}, {3, 6}, {3, 7}},
       false,
       false,
       {},
       {{2, 4}, {2, 5}, {3, 6}, {3, 7}},
       kUnsat},
  };
  for (const Case& c : cases) {
    HandPlanner bp(6, HandPlanner::UNINDEXED);
    CState* cs = ordered_cstate(bp, c.known, c.clauses);
    const ClauseRefs before = cs->m_clauses;
    cs->m_hash = 77;  // a cached hash survives an untouched state

    testing::internal::CaptureStderr();
    EXPECT_EQ(simplifyCNF(cs), c.result) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.what;
    EXPECT_EQ(known_of(cs), c.known_after) << c.what;
    EXPECT_EQ(shape_of(cs), c.clauses_after) << c.what;
    if (c.rewritten) {
      EXPECT_EQ(cs->m_hash, -1) << c.what;
    } else {
      EXPECT_EQ(cs->m_hash, 77) << c.what;
      // Compares record pointers, so swapping a clause for an equal copy fails here although
      // shape_of could not tell.
      EXPECT_EQ(cs->m_clauses, before) << c.what;
    }
    HandPlanner::release(cs);
  }
}

TEST(VivifyState, WriteBackKeepsNoSubsumedOrEqualClauses) {
  // {2, 4} and its copy, and {2, 4, 6}: vivification shortens the long one
  // to {2, 4}; the clause database keeps a single {2, 4}.  The literal 9
  // false at the root (8 is known) changes the measure so that the state is
  // rewritten.
  HandPlanner bp(7, 0);
  CState* cs =
      ordered_cstate(bp, {8}, {{2, 4}, {2, 4, 6}, {9, 10, 12}, {2, 4}});
  ASSERT_EQ(cs->m_clauses.size(), 4u);
  EXPECT_TRUE(simplifyCNF(cs));
  EXPECT_EQ(known_of(cs), (LiteralList{8}));
  EXPECT_EQ(shape_of(cs), (ClauseShape{{2, 4}, {10, 12}}));
  EXPECT_EQ(cs->m_clauses.size(), 2u);
  // The threshold is 0 here, not UNINDEXED, so that an index can exist; with an empty m_inS this
  // check passes without comparing anything.
  expect_index_consistent(cs);
  HandPlanner::release(cs);
}

TEST(VivifyState, InternedClausesAreReplacedNotFreed) {
  HandPlanner bp(6, HandPlanner::UNINDEXED);
  CSClause* shared = bp.interned({3, 4, 6});
  CState* cs = bp.cstate({2});
  // The state holds the planner's own record, not a copy, so cutting it to {4, 6} in place would
  // also change any other state sharing it.
  cs->m_clauses.insert(shared);
  EXPECT_TRUE(simplifyCNF(cs));
  EXPECT_EQ(shape_of(cs), (ClauseShape{{4, 6}}));
  EXPECT_EQ(shared->m_literals, (Literals{3, 4, 6}));  // still alive, unchanged
  HandPlanner::release(cs);
}

// ---------------------------------------------------------------------------

using Models = std::vector<bool>;

// Entry w tells whether world w, with bit i as the value of fluent i, satisfies the state. With
// nvars 2 and only literal 2 known, entries 2 and 3 are true.
Models models(const CState* cs, int nvars) {
  Models m(1u << nvars);
  auto holds = [](unsigned world, Literal l) {
    return ((world >> (l >> 1)) & 1u) == ((l & 1u) ? 0u : 1u);
  };
  for (unsigned world = 0; world < m.size(); world++) {
    bool all = true;
    for (Literal l : known_of(cs)) all &= holds(world, l);
    for (const CSClause* c : cs->m_clauses) {
      bool any = false;
      for (Literal l : c->m_literals) any |= holds(world, l);
      all &= any;
    }
    m[world] = all;
  }
  return m;
}

TEST(VivifyStateProperty, ResultHasExactlyTheModelsOfTheInput) {
  std::mt19937 rng(1812);
  int rewritten = 0, refuted = 0;
  HandPlanner bp(
      8, HandPlanner::UNINDEXED);  // instances use the first nvars fluents
  for (int i = 0; i < 4000 && !HasFailure(); i++) {
    // Two fluents are the least that works: a clause may ask for four distinct literals, and with
    // one fluent's two codes the loop that fills it would never end.
    int nvars = std::uniform_int_distribution<int>(2, 8)(rng);
    std::uniform_int_distribution<int> lit_of(0, 2 * nvars - 1);

    LiteralList known;
    int nknown = std::uniform_int_distribution<int>(0, 2)(rng);
    for (int k = 0; k < nknown; k++) {
      Literal l = static_cast<Literal>(lit_of(rng));
      if (std::find(known.begin(), known.end(), l) == known.end())
        known.push_back(l);
    }
    std::sort(known.begin(), known.end());
    CState* cs = bp.cstate(known);
    int nclauses = std::uniform_int_distribution<int>(0, 4 * nvars)(rng);
    for (int k = 0; k < nclauses; k++) {
      int size = std::uniform_int_distribution<int>(2, 4)(rng);
      CSClause* c = new CSClause;
      while (static_cast<int>(c->m_literals.size()) < size)
        c->m_literals.insert(static_cast<Literal>(lit_of(rng)));
      if (!c->is_consistent()) {
        delete c;
        continue;
      }
      // About one clause in four is shared through the planner, the rest are private; a clause
      // that addClause refuses is still the test's to delete.
      if (rng() % 4 == 0) {
        cs->m_clauses.insert(bp.p.add_clause(c));
      } else if (!cs->addClause(c, false)) {
        delete c;
      }
    }

    const Models before = models(cs, nvars);
    const LiteralList known_before = known_of(cs);
    const ClauseShape clauses_before = shape_of(cs);
    bool satisfiable =
        std::find(before.begin(), before.end(), true) != before.end();

    testing::internal::CaptureStderr();
    bool result = simplifyCNF(cs);
    std::string err = testing::internal::GetCapturedStderr();
    // A refutation requires an input without models. The converse is not demanded: an
    // unsatisfiable state may return true, provided it still has no model afterwards.
    if (!result) {
      EXPECT_FALSE(satisfiable) << "refuted a satisfiable state";
      EXPECT_EQ(known_of(cs), known_before);
      EXPECT_EQ(shape_of(cs), clauses_before);
      EXPECT_EQ(err, kUnsat);
      refuted++;
    } else {
      EXPECT_EQ(err, "");
      EXPECT_EQ(models(cs, nvars), before) << "models changed";
      for (const CSClause* c : cs->m_clauses)
        EXPECT_GE(c->m_literals.size(), 2u);
      if (known_of(cs) != known_before || shape_of(cs) != clauses_before)
        rewritten++;
    }
    HandPlanner::release(cs);
  }
  // Without these two counts the loop could pass even if simplifyCNF never changed or refuted a
  // state.
  EXPECT_GT(rewritten, 0);
  EXPECT_GT(refuted, 0);
  std::printf("rewritten %d, refuted %d\n", rewritten, refuted);
}

}  // namespace
