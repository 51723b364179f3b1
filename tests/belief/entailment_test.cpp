// The SAT-backed questions on a belief state: goal, executability, effect
// conditions and the negated-goal test, each with the cheap tests that must
// settle it before any solver is built.
#include "belief/entailment.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/hand_planner.hpp"

namespace {

// Literal codes: 2i is fluent i, 2i+1 its complement.
struct GoalCase {
  std::string name;
  // A conjunction of disjunctions: {{0}, {2, 4}} asks for 0 and for one of 2 and 4. The empty set
  // holds trivially.
  ClauseSet goal;
  Literals known;
  std::vector<Literals> clauses;
  bool expected;
  bool uses_solver;
  // In the cases below this is the number of goal disjunctions that hold by a known literal, 1 for
  // {{0}, {2}} with 0 known, and -1 when they all do.
  int hvalue;  // m_hvalue afterwards
};

TEST(GoalSatisfied, SettlesByKnownLiteralsAndIndexBeforeTheSolver) {
  // An open disjunction with no literal in any clause is refuted without the solver, as {5,7} is
  // beside {0,2}. Otherwise the clauses must be searched: {2,4} and {2,5} entail 2, since 4 and 5
  // are complements, whereas {2,4} and {3,7} admit a world with 4, 3 and 7 in which neither 2 nor
  // 6 holds.
  const std::vector<GoalCase> cases = {
      {"single literal known false", {{5}}, {4}, {}, false, false, 0},
      {"disjunction open and in no clause",
       {{5, 7}},
       {},
       {{0, 2}},
       false,
       false,
       0},
      {"every disjunction holds by a known literal",
       {{0}, {2, 4}},
       {0, 2},
       {},
       true,
       false,
       -1},
      {"no goal at all", {}, {0}, {{2, 4}}, true, false, -1},
      {"disjunction equal to a clause", {{4, 6}}, {}, {{4, 6}}, true, true, 0},
      {"literal only possible", {{4}}, {}, {{4, 6}}, false, true, 0},
      {"clauses entail the open disjunction",
       {{0}, {2}},
       {0},
       {{2, 4}, {2, 5}},
       true,
       true,
       1},
      {"clauses leave one of two disjunctions open",
       {{0}, {2, 6}},
       {0},
       {{2, 4}, {3, 7}},
       false,
       true,
       1},
  };
  for (const GoalCase& c : cases) {
    SCOPED_TRACE(c.name);
    HandPlanner h(4);
    h.set_goal(c.goal);
    CState* cs = h.make(c.known, c.clauses);
    // The counter runs on across cases, so only its growth during the query says whether a solver
    // was used.
    const auto before = sat_solver_calls();
    EXPECT_EQ(cs->goal_satisfied(), c.expected);
    EXPECT_EQ(sat_solver_calls() > before, c.uses_solver);
    EXPECT_EQ(cs->m_hvalue, c.hvalue);
  }
}

// A State record evaluated before no longer settles the question by itself
// (the execution mode tests the goal again after an action that changes
// nothing); the solver must still answer true.
TEST(GoalSatisfied, RepeatedTestOfAnEvaluatedRecordStillHolds) {
  // Both goals hold by the known literals 0 and 2 or have nothing to prove, so a first evaluation
  // needs no solver.
  const std::vector<ClauseSet> goals = {{{0}, {2, 4}}, {}};
  for (const ClauseSet& goal : goals) {
    HandPlanner h(3);
    h.set_goal(goal);
    CState* cs = h.frozen({0, 2}, {});
    ASSERT_TRUE(cs->goal_satisfied());
    // Read after the first evaluation, so that the solver call counted below belongs to the
    // repeated test alone.
    const auto before = sat_solver_calls();
    EXPECT_TRUE(cs->goal_satisfied());
    EXPECT_EQ(sat_solver_calls(), before + 1);
  }
}

struct ExecCase {
  std::string name;
  // Alternatives, each a conjunction of literals. One of them must hold in every world, though not
  // the same one in each; with no entry at all the action counts as executable.
  std::vector<Literals> execs;
  // Each entry is a conjunction that blocks the action unless the complement of one of its
  // literals is known. An empty entry has no such literal and blocks for good, whatever the
  // executability conditions say.
  std::vector<Literals> imposs;
  Literals known;
  std::vector<Literals> clauses;
  bool expected;
  bool uses_solver;
};

TEST(IsExecutable, CombinesImpossibilityAndExecutabilityConditions) {
  // The solver is needed when no condition is known to hold and the clauses mention what is open.
  // With conditions {2} and {4}, the clause {2,4} puts one of them in every world although neither
  // is entailed alone; the clause {2,6} allows a world with 6 in which both fail.
  const std::vector<ExecCase> cases = {
      {"no laws", {}, {}, {}, {{0, 2}}, true, false},
      {"impossible always", {}, {{}}, {0, 2}, {}, false, false},
      {"impossible always, executable always",
       {{}},
       {{}},
       {0},
       {},
       false,
       false},
      {"impossible if p, not p known", {}, {{0}}, {1}, {{2, 4}}, true, false},
      {"impossible if p, p open", {}, {{0}}, {}, {{0, 2}}, false, false},
      // The clauses entail not p, but only a known literal unblocks.
      {"impossible if p, clauses entail not p",
       {},
       {{0}},
       {},
       {{1, 2}, {1, 3}},
       false,
       false},
      {"impossible if p and q, not q known",
       {},
       {{0, 2}},
       {3},
       {},
       true,
       false},
      {"executable always", {{}}, {}, {}, {{0, 2}}, true, false},
      {"executable always, impossible if p open",
       {{}},
       {{0}},
       {},
       {},
       false,
       false},
      {"single condition known false", {{2}}, {}, {3}, {{0, 4}}, false, false},
      {"single condition known", {{2}}, {}, {2}, {}, true, false},
      {"single condition open, in no clause",
       {{2, 4}},
       {},
       {2},
       {{0, 6}},
       false,
       false},
      {"single condition entailed by clauses",
       {{2}},
       {},
       {},
       {{2, 4}, {2, 5}},
       true,
       true},
      {"single condition only possible", {{2}}, {}, {}, {{2, 4}}, false, true},
      {"one of two conditions in every world",
       {{2}, {4}},
       {},
       {},
       {{2, 4}},
       true,
       true},
      {"neither of two conditions in some world",
       {{2}, {4}},
       {},
       {},
       {{2, 6}},
       false,
       true},
      {"second condition known", {{2}, {4}}, {}, {4}, {{0, 6}}, true, false},
  };
  for (const ExecCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A planner of its own for each case, so that the action carries just this case's laws.
    HandPlanner h(4);
    Action* a = h.p.add_action("a");
    for (const Literals& e : c.execs) a->add_exec(e);
    for (const Literals& k : c.imposs) a->add_imposs(k);
    CState* cs = h.make(c.known, c.clauses);
    const auto before = sat_solver_calls();
    EXPECT_EQ(a->is_executable(cs), c.expected);
    EXPECT_EQ(sat_solver_calls() > before, c.uses_solver);
  }
}

// Mind the polarity. AssumeNegation is true if some world falsifies at least one of the literals,
// and Assume if some world makes them all true; UnsatisfiableWith is true if no world satisfies
// the clause set.
enum class Query { AssumeNegation, Assume, UnsatisfiableWith };

struct QueryCase {
  std::string name;
  Query query;
  Literals x;     // the literals of the first two queries
  ClauseSet cnf;  // the clause set of the third
  Literals known;
  std::vector<Literals> clauses;
  bool expected;
  bool uses_solver;
};

TEST(SatQueries, AnswerFromTheClausesOnly) {
  // Assuming 0 and 2 beside {0,4} and {2,5} needs no search, because their complements 1 and 3
  // occur in no clause. For the query {0,3}, {3}, {5} with 0 known, the first clause already
  // holds, and the other two rule out 2 and 4, contradicting {2,4}.
  const std::vector<QueryCase> cases = {
      {"negation of known literals",
       Query::AssumeNegation,
       {0, 2},
       {},
       {0, 2},
       {{4, 6}},
       false,
       true},
      {"negation of a possible literal",
       Query::AssumeNegation,
       {0},
       {},
       {},
       {{0, 2}},
       true,
       true},
      {"negation of an entailed literal",
       Query::AssumeNegation,
       {0},
       {},
       {},
       {{0, 2}, {0, 3}},
       false,
       true},
      {"negation with one literal known, other entailed",
       Query::AssumeNegation,
       {0, 2},
       {},
       {0},
       {{2, 4}, {2, 5}},
       false,
       true},
      {"assume literals whose complements are in no clause",
       Query::Assume,
       {0, 2},
       {},
       {},
       {{0, 4}, {2, 5}},
       true,
       false},
      {"assume a known literal",
       Query::Assume,
       {0},
       {},
       {0},
       {{2, 4}},
       true,
       false},
      {"assume an impossible literal",
       Query::Assume,
       {0},
       {},
       {},
       {{1, 2}, {1, 3}},
       false,
       true},
      {"assume a jointly impossible pair",
       Query::Assume,
       {0, 2},
       {},
       {},
       {{1, 3}},
       false,
       true},
      {"assume a possible pair",
       Query::Assume,
       {0, 2},
       {},
       {},
       {{1, 4}, {3, 4}},
       true,
       true},
      {"query clause satisfied by a known literal",
       Query::UnsatisfiableWith,
       {},
       {{0, 3}, {3}, {5}},
       {0},
       {{2, 4}},
       true,
       true},
      {"query clause all known false",
       Query::UnsatisfiableWith,
       {},
       {{1, 3}},
       {0, 2},
       {{4, 6}},
       true,
       true},
      // If the known-false 1 were kept, the query clause could hold by it.
      {"known-false literal dropped",
       Query::UnsatisfiableWith,
       {},
       {{1, 2}, {4}},
       {0},
       {{3, 5}},
       true,
       true},
      {"query consistent with clauses",
       Query::UnsatisfiableWith,
       {},
       {{1, 2}},
       {0},
       {{3, 5}},
       false,
       true},
      {"empty clause in the query",
       Query::UnsatisfiableWith,
       {},
       {{}},
       {},
       {{0, 2}},
       true,
       true},
  };
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.name);
    HandPlanner h(4);
    CState* cs = h.make(c.known, c.clauses);
    const auto before = sat_solver_calls();
    bool r = false;
    // The capture encloses the query alone. gtest reports failures on stdout too, so a check made
    // inside it would end up in the captured text.
    testing::internal::CaptureStdout();
    switch (c.query) {
      case Query::AssumeNegation:
        r = cs->solvable_assume_negation(&c.x);
        break;
      case Query::Assume:
        r = cs->solvable_assume(&c.x);
        break;
      case Query::UnsatisfiableWith:
        r = cs->unsatisfiable_with(&c.cnf);
        break;
    }
    // The solver writes nothing, whatever it searched.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(r, c.expected);
    EXPECT_EQ(sat_solver_calls() > before, c.uses_solver);
  }
}

// Queries against a state with far more variables than any clause used
// before: variables are created on demand up to the largest one.
TEST(SatQueries, CreatesVariablesUpToTheLargestLiteral) {
  // Sixteen fluents give the codes 0 to 31, so 30 and 31 belong to the last one.
  HandPlanner h(16);
  // 0 and 1 are complements, so one of the two clauses always needs 31 to hold: 31 is entailed and
  // 30 is impossible.
  CState* cs = h.make({}, {{0, 31}, {1, 31}});
  const Literals x = {30};
  // 30 itself is in no clause, but its complement is, so the shortcut for unmentioned complements
  // does not apply.
  EXPECT_FALSE(cs->solvable_assume(&x));
  const Literals y = {31};
  EXPECT_FALSE(cs->solvable_assume_negation(&y));
  const ClauseSet cnf = {{30}};
  // The same fact asked the other way round: true here means that 30 fits no world.
  EXPECT_TRUE(cs->unsatisfiable_with(&cnf));
}

}  // namespace
