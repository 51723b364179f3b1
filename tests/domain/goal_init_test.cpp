// The goal in clause form with the sets the goal test reads, and the initial
// belief state: the fields both builders fill, and their reports and
// failures as a run of the planner shows them.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "run/planner.hpp"
#include "support/parse_text.hpp"
#include "support/run_binary.hpp"

using testing_support::parse_text;
using testing_support::run_binary;
using testing_support::TempFile;

namespace {

// Fluents a, b, c: codes a 0/1, b 2/3, c 4/5.
const std::string HEAD =
    "fluent a, b, c;\n"
    "action go;\n"
    "go causes a;\n";

const std::string UNSATISFIABLE_PAIRS_INIT =
    "initially a | b;\ninitially a | -b;\n"
    "initially -a | b;\ninitially -a | -b;\n";

void size_tables(Planner& p) {
  p.m_states.assign(TABLE_BUCKETS, {});
  p.m_clauses.assign(TABLE_BUCKETS, {});
  p.m_cstates.assign(TABLE_BUCKETS, {});
}

struct GoalCase {
  std::string goals;
  bool satisfiable;
  ClauseSet gd;
  Literals goal, units;
  ClauseSet neg_clauses, ngd;
  std::string output;
};

TEST(BuildGoal, FillsTheGoalSets) {
  const std::vector<GoalCase> cases = {
      {"goal a;", true, {{0}}, {0}, {0}, {}, {{1}}, ""},
      {"goal b | -c;", true, {{2, 5}}, {2, 5}, {}, {{3, 4}}, {{3}, {4}}, ""},
      {"goal b | a; goal a | b;",
       true,
       {{0, 2}},
       {0, 2},
       {},
       {{1, 3}},
       {{1}, {3}},
       ""},
      {"goal a | b; goal c;",
       true,
       {{0, 2}, {4}},
       {0, 2, 4},
       {4},
       {{1, 3}},
       {{1, 5}, {3, 5}},
       ""},
      // The simplified goal is the one recorded: a shortens -a | b to b.
      {"goal a; goal -a | b;",
       true,
       {{0}, {2}},
       {0, 2},
       {0, 2},
       {},
       {{1, 3}},
       ""},
      // No goal, or only a tautology: the goal is true, its negation false.
      {"", true, {}, {}, {}, {}, {{}}, ""},
      {"goal c | -c;", true, {}, {}, {}, {}, {{}}, ""},
      // A contradiction between two unit goals is found as surely as one
      // that needs reasoning; the goal is written by fluent number.
      {"goal a, -a;",
       false,
       {{0}, {1}},
       {},
       {},
       {},
       {},
       "The goal:\n0\n-0\nis not satisfiable"},
      {"goal a | b; goal a | -b; goal -a | b; goal -a | -b;",
       false,
       {{0, 2}, {0, 3}, {1, 2}, {1, 3}},
       {},
       {},
       {},
       {},
       "The goal:\n0,1\n0,-1\n-0,1\n-0,-1\nis not satisfiable"},
  };
  for (const GoalCase& c : cases) {
    SCOPED_TRACE(c.goals);
    parse_text(HEAD + "initially a;\n" + c.goals + "\n");
    Planner p(&reader, &timer);
    size_tables(p);
    p.build_domain();
    testing::internal::CaptureStdout();
    const bool ok = p.build_goal();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
    EXPECT_EQ(ok, c.satisfiable);
    EXPECT_EQ(p.m_gd, c.gd);
    EXPECT_EQ(p.m_goal, c.goal);
    EXPECT_EQ(p.m_gd_units, c.units);
    EXPECT_EQ(p.m_gd_neg_clauses, c.neg_clauses);
    EXPECT_EQ(p.m_ngd, c.ngd);
  }
}

// A random goal formula over a, b, c, as text and as its truth table.
struct RandomGoal {
  std::string text;
  unsigned table = 0;  // bit w: the formula holds in world w (bit i: fluent i)
};

RandomGoal random_goal(std::mt19937& rng, int depth) {
  if (depth == 0 || rng() % 3 == 0) {
    const int f = static_cast<int>(rng() % 3);
    const bool positive = rng() % 2 == 0;
    RandomGoal g{std::string(positive ? "" : "-") + "abc"[f], 0};
    for (unsigned w = 0; w < 8; ++w)
      if ((((w >> f) & 1u) != 0) == positive) g.table |= 1u << w;
    return g;
  }
  const RandomGoal l = random_goal(rng, depth - 1);
  const RandomGoal r = random_goal(rng, depth - 1);
  const bool conj = rng() % 2 == 0;
  return {"(" + l.text + (conj ? ", " : " | ") + r.text + ")",
          conj ? (l.table & r.table) : (l.table | r.table)};
}

unsigned table_of(const ClauseSet& cnf) {
  unsigned t = 0;
  for (unsigned w = 0; w < 8; ++w) {
    bool all = true;
    for (const Literals& c : cnf) {
      bool some = false;
      for (Literal l : c)
        some = some || ((((w >> (l >> 1)) & 1u) != 0) == ((l & 1u) == 0));
      all = all && some;
    }
    if (all) t |= 1u << w;
  }
  return t;
}

// Whichever way the negation is formed (from the clauses, or from the
// formula when that is smaller), the goal sets hold the goal's worlds and
// the negation exactly the others.
TEST(BuildGoal, NegationHoldsExactlyTheWorldsOutsideTheGoal) {
  std::mt19937 rng(13);
  int satisfiable = 0;
  for (int i = 0; i < 400; ++i) {
    const RandomGoal a = random_goal(rng, 3);
    const RandomGoal b = random_goal(rng, 2);
    const bool two = rng() % 2 == 0;
    const std::string goals =
        "goal " + a.text + ";\n" + (two ? "goal " + b.text + ";\n" : "");
    const unsigned table = two ? (a.table & b.table) : a.table;
    SCOPED_TRACE(goals);
    parse_text(HEAD + "initially a;\n" + goals);
    Planner p(&reader, &timer);
    size_tables(p);
    p.build_domain();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool ok = p.build_goal();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(ok, table != 0);
    if (!ok) continue;
    ++satisfiable;
    EXPECT_EQ(table_of(p.m_gd), table);
    EXPECT_EQ(table_of(p.m_ngd), ~table & 0xffu);
  }
  EXPECT_GT(satisfiable, 100);
}

std::string summary(int units, int clauses, int literals,
                    const std::string& average) {
  return "Number of unit clauses: " + std::to_string(units) +
         "\nNumber of other clauses: " + std::to_string(clauses) +
         "\nNumber of literals in clauses: " + std::to_string(literals) +
         "\nAverage clause size: " + average + "\n";
}

// The stream's text for 0 divided by 0, as the summary writes it.
std::string nan_text() {
  std::ostringstream text;
  text << 0.0f / 0.0f;
  return text.str();
}

struct InitCase {
  std::string init;
  std::string output;
  Literals known;
  ClauseSet clauses;
};

TEST(BuildInit, FreezesTheSimplifiedInitialState) {
  const std::string nan = nan_text();
  const std::vector<InitCase> cases = {
      {"initially -b;",
       "CNF Cost: 1, DNF Cost: 1\n\nInitial cstate before simplification: \n" +
           summary(1, 0, 0, nan) +
           "m_init_cstate.m_clauses.size() = 0\n"
           "Initial cstate after simplification: \n" +
           summary(1, 0, 0, nan),
       {3},
       {}},
      {"initially a; initially -a | b;",
       "CNF Cost: 2, DNF Cost: 2\n\nInitial cstate before simplification: \n" +
           summary(1, 1, 2, "2") +
           "m_init_cstate.m_clauses.size() = 1\n"
           "Initial cstate after simplification: \n" +
           summary(2, 0, 0, nan),
       {0, 2},
       {}},
      {"initially (a, b) | (c, -a);",
       "CNF Cost: 4, DNF Cost: 2\n\nInitial cstate before simplification: \n" +
           summary(0, 3, 6, "2") +
           "m_init_cstate.m_clauses.size() = 3\n"
           "Initial cstate after simplification: \n" +
           summary(0, 3, 6, "2"),
       {},
       {{0, 4}, {1, 2}, {2, 4}}},
      // A tautological part leaves nothing to know.
      {"initially a | -a | b;",
       "CNF Cost: 1, DNF Cost: 3\n\nInitial cstate before simplification: \n" +
           summary(0, 0, 0, nan) +
           "m_init_cstate.m_clauses.size() = 0\n"
           "Initial cstate after simplification: \n" +
           summary(0, 0, 0, nan),
       {},
       {}},
  };
  for (const InitCase& c : cases) {
    SCOPED_TRACE(c.init);
    parse_text(HEAD + c.init + "\ngoal a;\n");
    Planner p(&reader, &timer);
    size_tables(p);
    p.build_domain();
    testing::internal::CaptureStdout();
    p.build_goal();
    EXPECT_TRUE(p.build_init());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);

    const CState& s = p.m_init_cstate;
    ASSERT_NE(s.m_L, nullptr);
    Literals known;
    for (auto l = s.m_L->m_L.find_first(); l != Bitset::npos;
         l = s.m_L->m_L.find_next(l))
      known.insert(static_cast<Literal>(l));
    EXPECT_EQ(known, c.known);
    ClauseSet clauses;
    int occurrences = 0;
    for (const CSClause* k : s.m_clauses) {
      EXPECT_TRUE(k->m_allocated);
      clauses.insert(k->m_literals);
      occurrences += static_cast<int>(k->m_literals.size());
    }
    EXPECT_EQ(clauses, c.clauses);
    EXPECT_TRUE(s.m_allocated);
    EXPECT_TRUE(s.m_L->m_allocated);
    EXPECT_EQ(s.m_planner, &p);
    EXPECT_EQ(s.get_plan_length(), 0);
    EXPECT_EQ(s.get_action(), nullptr);
    EXPECT_EQ(s.get_previous_cstate(), nullptr);
    EXPECT_EQ(p.m_isize, occurrences);
    EXPECT_EQ(p.m_size, static_cast<std::uint64_t>(occurrences));
  }
}

// What a run prints up to the two counts after the domain, goal and initial
// state are built, and how it ends when one of them fails.
struct RunCase {
  std::string domain;
  bool stops;          // the output ends here, else the run goes on to search
  std::string output;  // the whole output, or how it begins
  int status;
};

TEST(GoalAndInitRun, ReportsAndFailures) {
  const std::string known_a =
      "Building domain...CNF Cost: 1, DNF Cost: 1\n\n"
      "Initial cstate before simplification: \n" +
      summary(1, 0, 0, nan_text()) +
      "m_init_cstate.m_clauses.size() = 0\n"
      "Initial cstate after simplification: \n" +
      summary(1, 0, 0, nan_text()) +
      "done.\n\nNumber of literals: 6\nNumber of goals: 1\n";
  const std::vector<RunCase> cases = {
      {HEAD + "initially -a;\ngoal a;\n", false, known_a, 0},
      {HEAD + "initially a, -a;\ngoal a;\n", true,
       "Building domain...CNF Cost: 2, DNF Cost: 1\n\n"
       "Initial information is inconsistent!\n",
       1},
      // An unsatisfiable goal is only reported; the cost line follows on.
      {HEAD + "initially -a;\ngoal a | b; goal a | -b; goal -a | b; goal -a | "
              "-b;\n",
       false,
       "Building domain...The goal:\n0,1\n0,-1\n-0,1\n-0,-1\n"
       "is not satisfiableCNF Cost: 1, DNF Cost: 1\n",
       0},
      {HEAD + "initially d;\ngoal a;\n", true,
       "Building domain...CNF Cost: 1, DNF Cost: 1\n"
       "ERROR: Literal d is undeclared.\nCheck the fluent declaration.\n\n",
       1},
      {HEAD + "initially a;\ngoal -d;\n", true,
       "Building domain...ERROR: Literal -d is undeclared.\n"
       "Check the fluent declaration.\n\n",
       1},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.domain);
    TempFile file(c.domain);
    const testing_support::RunResult r = run_binary({file.path()});
    if (c.stops)
      EXPECT_EQ(r.out, c.output);
    else
      EXPECT_EQ(r.out.substr(0, c.output.size()), c.output);
    EXPECT_EQ(r.status, c.status);
  }
}

// Without a goal, or with a tautology for one, the goal holds in every
// state: the search ends at once with the empty plan.
TEST(GoalAndInitRun, EmptyGoalHoldsInTheInitialState) {
  for (const std::string goal : {"", "goal b | -b;\n"}) {
    SCOPED_TRACE(goal);
    TempFile file(HEAD + "initially -a;\n" + goal);
    const testing_support::RunResult r = run_binary({file.path()});
    const std::string counts =
        "done.\n\nNumber of literals: 6\nNumber of goals: 0\n\n"
        "Found a plan of length 0:\n";
    EXPECT_NE(r.out.find(counts), std::string::npos) << r.out;
    EXPECT_EQ(r.status, 0);
  }
}

// No two unit clauses clash, so the formula passes the normalisation; the
// initial state has no world, and the run ends there with status 0 in every
// build, whatever order the simplifier visits the clauses in.
TEST(GoalAndInitRun, ContradictionFoundBySimplifierEndsTheRun) {
  TempFile file(HEAD + UNSATISFIABLE_PAIRS_INIT + "goal a;\n");
  const testing_support::RunResult r = run_binary({file.path()});
  const std::string before =
      "Building domain...CNF Cost: 4, DNF Cost: 16\n\n"
      "Initial cstate before simplification: \n" +
      summary(0, 4, 8, "2") + "m_init_cstate.m_clauses.size() = 4\n";
  ASSERT_EQ(r.out.substr(0, before.size()), before);
  EXPECT_EQ(r.out.substr(before.size()), "Inconsistent Initial Information!\n");
  EXPECT_EQ(r.err,
            "Proved UNSATISFIABLE by Morvane !!\n(polynomial instance)\n");
  EXPECT_EQ(r.status, 0);
}

TEST(GoalAndInitRun, CountsFollowTheBuiltState) {
  TempFile file(HEAD +
                "initially a | b;\ninitially b | c;\n"
                "goal a | b; goal b | a; goal c;\n");
  const testing_support::RunResult r = run_binary({file.path()});
  const std::string expected =
      "Building domain...CNF Cost: 2, DNF Cost: 4\n\n"
      "Initial cstate before simplification: \n" +
      summary(0, 2, 4, "2") +
      "m_init_cstate.m_clauses.size() = 2\n"
      "Initial cstate after simplification: \n" +
      summary(0, 2, 4, "2") +
      "done.\n\n"
      "Number of literals: 6\n"
      "Number of goals: 2\n";
  EXPECT_EQ(r.out.substr(0, expected.size()), expected);
  EXPECT_EQ(r.status, 0);
}

}  // namespace
