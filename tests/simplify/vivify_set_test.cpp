// Vivification of clause sets: the fixed cases (including those that the
// reseeded generator's first draws decide), the write-back filter, and a
// property test that the result always has the models of the input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "simplify/clause_set.hpp"
#include "simplify/engine/solver.hpp"
#include "simplify/vivify.hpp"

namespace {

const char* const kUnsat =
    "Proved UNSATISFIABLE by Morvane !!\n(polynomial instance)\n";

TEST(VivifySet, FixedCases) {
  struct Case {
    const char* what;
    ClauseSet in, expect;
    bool result;  // false: proved unsatisfiable, with the message
  };
  const Case cases[] = {
      {"nothing to derive", {{2, 4}}, {{2, 4}}, true},
      // Every conflict at the root refutes, wherever it is met.
      {"fails to load: refuted, unchanged", {{2}, {3}}, {{2}, {3}}, false},
      {"an empty clause fails to load", {{}, {2, 4}}, {{}, {2, 4}}, false},
      {"a tautology loads as nothing", {{2, 3}}, {}, true},
      {"the empty set", {}, {}, true},
      {"units propagate through clauses",
       {{2}, {3, 4}, {5, 6, 8}},
       {{2}, {4}, {6, 8}},
       true},
      {"a satisfied clause goes",
       {{2}, {2, 4, 6}, {5, 7}},
       {{2}, {5, 7}},
       true},
      // With glibc's first draws the first clause is tried as 4, 2 and the
      // second as 2, 5: assuming 3 forces 4, so 5 goes and 2 is a unit.
      {"the draws decide", {{2, 4}, {2, 5}}, {{2}}, true},
      {"propagation conflict while loading",
       {{2}, {3, 4}, {3, 5}},
       {{2}, {3, 4}, {3, 5}},
       false},
  };
  for (const Case& c : cases) {
    ClauseSet cnf = c.in;
    testing::internal::CaptureStderr();
    EXPECT_EQ(simplifyCNF(&cnf), c.result) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.result ? "" : kUnsat)
        << c.what;
    EXPECT_EQ(cnf, c.expect) << c.what;
  }
}

TEST(VivifySet, EmptiedClauseProvesUnsatisfiability) {
  // The second clause yields the unit 2; propagating it through the fourth
  // makes 7 true, and refreshing the third then deletes both its literals.
  const ClauseSet in = {{2, 4}, {2, 5}, {3, 6}, {3, 7}};
  ClauseSet cnf = in;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(simplifyCNF(&cnf));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kUnsat);
  EXPECT_EQ(cnf, in);
}

// Past its budget a call leaves the clauses as they came, even a set that
// vivification would shorten or refute; within it the call is the same as
// one without a budget.
TEST(VivifySet, BudgetSpentLeavesTheInputUnchanged) {
  struct Case {
    const char* what;
    ClauseSet in;
  };
  const Case cases[] = {
      {"shortened without a budget", {{2, 4}, {2, 5}}},
      {"refuted without a budget", {{2, 4}, {2, 5}, {3, 6}, {3, 7}}},
  };
  for (const Case& c : cases) {
    ClauseSet unbounded = c.in;
    testing::internal::CaptureStderr();
    const bool result = simplifyCNF(&unbounded);
    const std::string message = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(!result || unbounded != c.in)
        << c.what << ": vivification shortens or refutes it";

    ClauseSet spent = c.in;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(simplifyCNF(&spent, 0)) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
    EXPECT_EQ(spent, c.in) << c.what;

    ClauseSet ample = c.in;
    testing::internal::CaptureStderr();
    EXPECT_EQ(simplifyCNF(&ample, 1000000), result) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), message) << c.what;
    EXPECT_EQ(ample, unbounded) << c.what;
  }
}

TEST(VivifySet, EveryCallDrawsTheSameSequence) {
  const ClauseSet in = {{0, 2, 4}, {1, 2, 6}, {3, 5, 7}, {0, 5, 6}, {1, 4, 7},
                        {2, 5, 6}, {0, 3, 6}, {3, 4, 8}, {1, 5, 9}};
  ClauseSet first = in;
  ASSERT_TRUE(simplifyCNF(&first));
  for (int k = 0; k < 3; k++) {
    for (int d = 0; d <= k; d++) random();
    ClauseSet again = in;
    ASSERT_TRUE(simplifyCNF(&again));
    EXPECT_EQ(again, first);
  }
}

// The write-back keeps no clause that another kept clause or a unit
// subsumes, whichever comes first, and merges equal clauses.
TEST(VivifySet, WriteBackFiltersSubsumedClauses) {
  struct Case {
    std::vector<std::vector<lit>> loaded;
    ClauseSet expect;
  };
  const Case cases[] = {
      {{{2, 4, 6}, {2, 4}}, {{2, 4}}},
      {{{2, 4}, {2, 4, 6}}, {{2, 4}}},
      {{{2, 4, 6}, {4, 8}, {2, 4}}, {{2, 4}, {4, 8}}},
      {{{2, 4}, {2, 4}}, {{2, 4}}},
      {{{9}, {2, 4, 6}, {2, 4}}, {{2, 4}, {9}}},
  };
  for (const Case& c : cases) {
    solver* s = solver_new();
    for (std::vector<lit> lits : c.loaded)
      ASSERT_TRUE(solver_addclause(s, lits.data(), lits.data() + lits.size()));
    ClauseSet cnf = {{10, 12}};  // replaced: its measure differs
    CNF_extract(&cnf, s, -1, -1, -1);
    EXPECT_EQ(cnf, c.expect);
  }
}

// ---------------------------------------------------------------------------

using Models = std::vector<bool>;

Models models(const ClauseSet& f, int nvars) {
  Models m(1u << nvars);
  for (unsigned world = 0; world < m.size(); world++) {
    bool all = true;
    for (const Literals& c : f) {
      bool any = false;
      for (Literal l : c) {
        if ((l >> 1) >= nvars) ADD_FAILURE() << "literal " << l << " appeared";
        any |= ((world >> (l >> 1)) & 1u) == ((l & 1u) ? 0u : 1u);
      }
      all &= any;
    }
    m[world] = all;
  }
  return m;
}

ClauseSet random_cnf(std::mt19937& rng, int nvars) {
  std::uniform_int_distribution<int> count(0, 4 * nvars);
  std::uniform_int_distribution<int> lit_of(0, 2 * nvars - 1);
  std::discrete_distribution<int> size_of({0.05, 1, 6, 12, 4});
  ClauseSet f;
  int n = count(rng);
  for (int i = 0; i < n; i++) {
    Literals c;
    int size = size_of(rng);
    for (int k = 0; k < size; k++) c.insert(static_cast<Literal>(lit_of(rng)));
    f.insert(c);
  }
  return f;
}

TEST(VivifySetProperty, ResultHasExactlyTheModelsOfTheInput) {
  std::mt19937 rng(7041);
  int rewritten = 0, refuted = 0, unsat_kept = 0;
  for (int i = 0; i < 5000 && !HasFailure(); i++) {
    int nvars = std::uniform_int_distribution<int>(1, 8)(rng);
    const ClauseSet in = random_cnf(rng, nvars);
    const Models before = models(in, nvars);
    bool satisfiable =
        std::find(before.begin(), before.end(), true) != before.end();

    ClauseSet cnf = in;
    testing::internal::CaptureStderr();
    bool result = simplifyCNF(&cnf);
    std::string err = testing::internal::GetCapturedStderr();

    if (!result) {
      EXPECT_FALSE(satisfiable) << "refuted a satisfiable input";
      EXPECT_EQ(cnf, in);
      EXPECT_EQ(err, kUnsat);
      refuted++;
      continue;
    }
    EXPECT_EQ(err, "");
    EXPECT_EQ(models(cnf, nvars), before)
        << "models changed, input of " << in.size() << " clauses";
    if (!satisfiable) unsat_kept++;
    if (cnf != in) {
      rewritten++;
      for (const Literals& a : cnf)
        for (const Literals& b : cnf)
          EXPECT_FALSE(subsumes(a, b)) << "subsumed clause written back";
    }
  }
  EXPECT_GT(rewritten, 0);
  // Vivification is incomplete, so an unsatisfiable input may be kept; these
  // small ones all meet a conflict at the root and are refuted.
  EXPECT_GT(refuted, 0);
  std::printf("rewritten %d, refuted %d, unsatisfiable but kept %d\n",
              rewritten, refuted, unsat_kept);
}

}  // namespace
