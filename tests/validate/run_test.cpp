// Validation runs through the binary: the exact verdicts and counterexamples
// a user reads, the plan file errors with their positions and statuses, the
// empty plan, an initial formula with no model, the outcomes of laws with
// options, and --names in the replay, the search and the counterexample.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_binary.hpp"

using testing_support::example;
using testing_support::run_binary;
using testing_support::TempFile;

namespace {

// What a run prints between the goal count and the statistics block.
std::string verdict(const std::string& out) {
  // The result is compared whole with an expected text, so the two fallbacks below return a marker
  // and the complete output instead of an empty string. No expected text starts with such a
  // marker, so the comparison fails and shows what the run printed.
  const std::string mark = "Number of goals: ";
  const std::size_t at = out.find(mark);
  if (at == std::string::npos) return "<no goal count in>\n" + out;
  // Starts just past the line break that ends the goal count: with "Number of goals: 1\nPlan
  // length: 5\n", the result begins at "Plan length".
  const std::size_t from = out.find('\n', at) + 1;
  // The line break before STATISTICS belongs to this mark and is cut off. An expected text that
  // still ends in "\n" therefore also requires an empty line before the statistics.
  const std::size_t to = out.find("\nSTATISTICS\n", from);
  if (to == std::string::npos) return "<no statistics in>\n" + out;
  return out.substr(from, to - from);
}

// One row is one run of the binary on a domain and a plan file, with the exit status and printed
// verdict it must give.
struct Case {
  const char* what;
  const char* domain;  // a domain text, or the name of an example file
  // The contents of the plan file, not its path; an empty string is the plan with no steps.
  std::string plan;
  std::vector<std::string> options;
  // 0 when the plan is judged valid, including for an initial formula with no model, and 2 when a
  // counterexample is printed. Status 1 stands for errors, which have their own tests below.
  int status;
  std::string expected;  // between the goal count and the statistics
};

// The bomb's fluents: armed(p1) 0, armed(p2) 1, armed(p3) 2, clogged 3.
const Case CASES[] = {
    {"the planner's plan line is valid",
     "bomb.al",
     "\"dunk(p1)\" \"flush\" \"dunk(p2)\" \"flush\" \"dunk(p3)\" \n",
     {},
     0,
     "Plan length: 5\nPlan valid.\n"},
    {"a competition plan, case ignored, that leaves one package armed",
     "bomb.al",
     "; two of three\n(DUNK P1)\n(flush)\n(dunk p2)\n",
     {},
     2,
     "Plan length: 3\nPlan invalid.\nInitial world: {armed(p3)}\n"
     "Goal: the disjunction {-2} is false\nValues at the end: {2}\n"},
    {"the same counterexample by name",
     "bomb.al",
     "(dunk p1)\n(flush)\n(dunk p2)\n",
     {"--names"},
     2,
     "Plan length: 3\nPlan invalid.\nInitial world: {armed(p3)}\n"
     "Goal: the disjunction {-armed(p3)} is false\n"
     "Values at the end: {armed(p3)}\n"},
    {"a dunk into the clogged toilet",
     "bomb.al",
     "\"dunk(p1)\" \"dunk(p2)\"",
     {"--names"},
     2,
     "Plan length: 2\nPlan invalid.\nInitial world: {armed(p2)}\n"
     "Step 2, dunk(p2), is not applicable: no executability condition "
     "holds: {-clogged}\nValues before step 2: {clogged}\n"},
    {"an impossibility condition that holds in one world",
     "fluent p, q;\naction a;\nimpossible a if p, -q;\na causes q;\n"
     "initially p | q;\ngoal q;\n",
     "\"a\"\n",
     {},
     2,
     "Plan length: 1\nPlan invalid.\nInitial world: {p}\n"
     "Step 1, a, is not applicable: the impossibility condition {0,-1} "
     "holds\nValues before step 1: {0,-1}\n"},
    {"two effects that clash where both fire",
     "fluent p, q, r;\naction a;\na causes r if p;\na causes -r if q;\n"
     "initially p, q;\ngoal r | -r;\n",
     "\"a\"\n",
     {"--names"},
     2,
     "Plan length: 1\nPlan invalid.\nInitial world: {p,q}\n"
     "Step 1, a, is not applicable: its effects {r} <- {p} and {-r} <- {q} "
     "make r both true and false\nValues before step 1: {p,q,-r}\n"},
    {"the empty plan where the initial state entails the goal",
     "fluent p, q;\naction a;\na causes q;\ninitially p;\ninitially q | -q;\n"
     "goal p;\n",
     "",
     {},
     0,
     "Plan length: 0\nPlan valid.\n"},
    {"the empty plan where it does not",
     "fluent p, q;\naction a;\na causes p;\ninitially p | q;\ngoal p;\n",
     "; nothing to do\n",
     {},
     2,
     "Plan length: 0\nPlan invalid.\nInitial world: {q}\n"
     "Goal: the disjunction {0} is false\nValues at the end: {-0}\n"},
    // A search stops at this formula ("Initial information is
    // inconsistent!", status 1); a validation judges the plan.
    {"an initial formula with no model makes every plan valid",
     "fluent p;\naction a;\nimpossible a;\na causes p;\ninitially p, -p;\n"
     "goal p;\n",
     "\"a\"\n",
     {},
     0,
     "Plan length: 1\nThe initial formula has no model: every plan is "
     "valid.\nPlan valid.\n"},
    {"one that needs reasoning to see it",
     "fluent p, q;\naction a;\na causes p;\ninitially p | q;\ninitially -p;\n"
     "initially -q | p;\ngoal p;\n",
     "",
     {},
     0,
     "Plan length: 0\nThe initial formula has no model: every plan is "
     "valid.\nPlan valid.\n"},
    // A law with outcome options: every outcome must reach the goal, and a
    // counterexample names the option each firing law took.
    {"a toss that may fail, then a win that needs it",
     "fluent h, w;\naction toss, fix, win;\ntoss causes [h | -h];\n"
     "fix causes h;\nwin causes w if h;\ninitially -h, -w;\ngoal w;\n",
     "\"toss\" \"win\"\n",
     {"--names"},
     2,
     "Plan length: 2\nPlan invalid.\nInitial world: {}\n"
     "Step 1, toss: option 2 of 2, {-h}, of the choice under {}\n"
     "Goal: the disjunction {w} is false\nValues at the end: {-w}\n"},
    {"the toss mended by a fix",
     "fluent h, w;\naction toss, fix, win;\ntoss causes [h | -h];\n"
     "fix causes h;\nwin causes w if h;\ninitially -h, -w;\ngoal w;\n",
     "\"toss\" \"fix\" \"win\"\n",
     {},
     0,
     "Plan length: 3\nPlan valid.\n"},
    {"an outcome that clashes with another law",
     "fluent h, w;\naction bad;\nbad causes [h | w];\nbad causes -w;\n"
     "initially -h, -w;\ngoal h;\n",
     "\"bad\"\n",
     {"--names"},
     2,
     "Plan length: 1\nPlan invalid.\nInitial world: {}\n"
     "Step 1, bad: option 2 of 2, {w}, of the choice under {}\n"
     "Step 1, bad, is not applicable: its effects {h,w} <- {} and {-w} <- {} "
     "make w both true and false\nValues before step 1: {-w}\n"},
};

// Besides the verdict, each row checks what surrounds it: nothing on the error stream, the domain
// message first, and no search.
TEST(ValidateRun, VerdictsAndCounterexamples) {
  for (const Case& c : CASES) {
    // The rows share the same assertions, so this label is what tells which row failed.
    SCOPED_TRACE(c.what);
    const std::string domain_text = c.domain;
    // A semicolon ends each statement of the domain language, and the example file names used in
    // the table have none, so it tells a text from a name. A new row must keep to this: a text
    // without a semicolon would be looked up as an example file.
    const bool is_text = domain_text.find(';') != std::string::npos;
    // For a row that names an example, this file is written with no text and its path is not
    // passed on.
    TempFile domain(is_text ? domain_text : "");
    TempFile plan(c.plan, ".txt");
    std::vector<std::string> args{is_text ? domain.path() : example(c.domain),
                                  "--validate", plan.path()};
    // The options go after the plan path, because --validate takes the argument that directly
    // follows it.
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto r = run_binary(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    // A failing plan is a verdict and not an error, so the error stream must stay empty even when
    // the status is 2.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(verdict(r.out), c.expected) << r.out;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: the result is 0 or npos.
    EXPECT_EQ(r.out.rfind("Building domain...done.\n\n", 0), 0u) << r.out;
    // The statistics block is printed for a validation too, and its zero shows that the plan was
    // judged without exploring states as a search does.
    EXPECT_NE(r.out.find("\nTotal CNF-states explored: 0\n"),
              std::string::npos);
  }
}

// Forty alternatives of two literals: multiplied out into clauses, this
// initial formula would have 2^40 of them.
TEST(ValidateRun, InitialFormulaIsNotMultipliedOut) {
  // Fluents are numbered in the order of declaration: a0 is 0, b0 is 1, and so on up to a39 at 78
  // and b39 at 79. The fluent g, declared last, gets 80, the number expected in the goal message
  // below.
  std::string fluents, alternatives;
  for (int i = 0; i < 40; ++i) {
    const std::string n = std::to_string(i);
    fluents += "a" + n + ", b" + n + ", ";
    // Builds "(a0, b0) | (a1, b1) | ...", with the bar left out before the first pair only. Each
    // pair is a conjunction, so an initial world needs just one of the forty to hold.
    alternatives += (i ? " | (a" : "(a") + n + ", b" + n + ")";
  }
  // The two laws together give g unless a0 is false and b0 is true. Such a world is still allowed,
  // for instance with a1 and b1 true, so the plan has to be found invalid.
  TempFile domain("fluent " + fluents + "g;\naction fix;\n" +
                  "fix causes g if a0;\nfix causes g if -b0;\n" + "initially " +
                  alternatives + ";\ngoal g;\n");
  TempFile plan("(fix)\n", ".txt");
  const auto r = run_binary({domain.path(), "--validate", plan.path()});
  EXPECT_EQ(r.status, 2) << r.err;
  // g is not reached where a0 is false and b0 true: the first alternative
  // fails there, another holds.
  EXPECT_NE(r.out.find("\nGoal: the disjunction {80} is false\n"),
            std::string::npos)
      << r.out;
}

// The complete output of a search serves as the plan file, so the plan reader has to pick the plan
// out of the surrounding report. A change to the search printout can therefore break this test.
TEST(ValidateRun, ASavedRunIsReadBack) {
  for (const char* file : {"bomb.al", "blw.al", "ring.al", "grid.al"}) {
    SCOPED_TRACE(file);
    const auto search = run_binary({example(file)});
    // Without a successful search there is no plan to read back, so a failure here ends the test,
    // including the files still to come.
    ASSERT_EQ(search.status, 0);
    TempFile saved(search.out, ".txt");
    const auto r = run_binary({example(file), "--validate", saved.path()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\nPlan valid.\n"), std::string::npos) << r.out;
  }
}

// A plan text that must be refused, with the exact report. When several names are unknown, the
// message holds the further error lines too, each with its own PATH.
struct Error {
  const char* what;
  std::string plan;
  std::string message;  // after "ERROR: Plan file PATH"
};

TEST(ValidateRun, PlanFileErrorsGiveTheirPositionAndStatusOne) {
  const Error cases[] = {
      {"unknown names, each with its line and step",
       "\"dunk(p1)\" \"fly\"\n(flush)\n(dunk p9)\n",
       ", line 1, step 2: unknown action \"fly\".\n"
       "ERROR: Plan file PATH, line 3, step 4: unknown action \"dunk(p9)\".\n"},
      {"a quoted name matches only as written", "\"DUNK(P1)\"\n",
       ", line 1, step 1: unknown action \"DUNK(P1)\".\n"},
      {"a malformed competition line", "(dunk p1)\n(flush\n",
       ", line 2: an action in parentheses has no closing parenthesis.\n"},
      {"a bare name", "\n\ndunk(p1)\n",
       ", line 3: expected quoted action names or an action in "
       "parentheses.\n"},
  };
  for (const Error& c : cases) {
    SCOPED_TRACE(c.what);
    TempFile plan(c.plan, ".txt");
    const auto r = run_binary({example("bomb.al"), "--validate", plan.path()});
    EXPECT_EQ(r.status, 1);
    std::string expected = "ERROR: Plan file PATH" + c.message;
    // The path is known only once the file exists, so it is filled in here, once per error line.
    // Each pass removes one PATH and searches again from the start, so the loop ends only if the
    // temporary path does not contain that word itself.
    for (std::size_t at; (at = expected.find("PATH")) != std::string::npos;)
      expected.replace(at, 4, plan.path());
    EXPECT_EQ(r.err, expected);
    // The refusal must come before any judging: not even the plan length, the first line of a
    // verdict, may be printed.
    EXPECT_EQ(r.out.find("Plan length"), std::string::npos) << r.out;
  }

  const auto missing =
      run_binary({example("bomb.al"), "--validate", "/nonexistent/plan"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            "ERROR: Plan file /nonexistent/plan cannot be opened.\n");
  // On Linux a directory can be opened for reading and fail only at the first read. It must still
  // be reported as an error, and not taken for an empty file, which would be a legal plan with no
  // steps.
  const auto folder = run_binary({example("bomb.al"), "--validate", "/tmp"});
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.err, "ERROR: Plan file /tmp cannot be opened.\n");
}

// The plan is well formed and its action is declared, so only the goal's q can stop the run.
TEST(ValidateRun, UndeclaredGoalLiteralStopsAsInASearch) {
  TempFile domain(
      "fluent p;\naction a;\na causes p;\ninitially -p;\ngoal q;\n");
  TempFile plan("\"a\"\n", ".txt");
  const auto r = run_binary({domain.path(), "--validate", plan.path()});
  EXPECT_EQ(r.status, 1);
  // This message is expected on standard output, unlike the plan file errors, which go to the
  // error stream.
  EXPECT_NE(r.out.find("ERROR: Literal q is undeclared.\n"
                       "Check the fluent declaration.\n"),
            std::string::npos)
      << r.out;
}

// The replay by name: literals by their fluents' names in the states and
// the action blocks, and the clauses of a state in sorted order, so that
// the printout is the same in every build.
TEST(Names, ReplayWritesLiteralsByNameAndSortsClauses) {
  const auto r =
      run_binary({example("bomb.al"), "--names", "-e", "dunk(p1)", "flush"});
  // The replay succeeds even though p2 and p3 may still be armed after these two actions: the
  // status does not say whether the goal was reached.
  EXPECT_EQ(r.status, 0);
  // At the start exactly one package is armed. After dunk(p1) the clause that one of the three is
  // armed is gone, since p1 may have been that one. The clauses with -armed(p1) are covered by the
  // literal now known, and only the clause on p2 and p3 is left. Then flush changes nothing but
  // clogged.
  const std::string expected =
      "CState: L = {-clogged}\n"
      "<{{armed(p1),armed(p2),armed(p3)},{-armed(p1),-armed(p2)},"
      "{-armed(p1),-armed(p3)},{-armed(p2),-armed(p3)}}>\n\n"
      "-> Action: dunk(p1)\n    Executability:\n\t-clogged\n"
      "    Imposibility:\n    Conditional Effects\n"
      "\t-armed(p1),clogged <- \n"
      "CState: L = {-armed(p1),clogged}\n<{{-armed(p2),-armed(p3)}}>\n\n"
      "-> Action: flush\n    Executability:\n\t\n    Imposibility:\n"
      "    Conditional Effects\n\t-clogged <- \n"
      "CState: L = {-armed(p1),-clogged}\n<{{-armed(p2),-armed(p3)}}>\n\n";
  EXPECT_EQ(verdict(r.out), expected) << r.out;
}

// Each goal clause rules out one of the four value pairs of a and b, so no state satisfies them
// together, although no single clause is contradictory.
TEST(Names, SearchReportsAnUnsatisfiableGoalByName) {
  TempFile domain(
      "fluent a, b;\naction x;\nx causes a;\ninitially -a;\n"
      "goal a | b; goal a | -b; goal -a | b; goal -a | -b;\n");
  // Both runs read the same domain, so the two expected lists differ only in how literals are
  // written: a is 0 and b is 1, and the clauses keep their order.
  const auto plain = run_binary({domain.path()});
  const auto named = run_binary({domain.path(), "--names"});
  EXPECT_NE(plain.out.find("The goal:\n0,1\n0,-1\n-0,1\n-0,-1\n"),
            std::string::npos)
      << plain.out;
  EXPECT_NE(named.out.find("The goal:\na,b\na,-b\n-a,b\n-a,-b\n"),
            std::string::npos)
      << named.out;
}

}  // namespace

namespace {

// A law with n outcomes, option i making f_i true: every outcome leaves
// exactly one f true, so a goal that asks for at least one and at most one
// holds, and one that forbids any single f_k fails on outcome k.  Both the
// few options excluded pair by pair and the many of the ladder.
TEST(ValidateRun, ExactlyOneOptionHappensForAnyNumberOfOptions) {
  for (int n : {2, 3, 6, 7, 8, 13, 40}) {
    SCOPED_TRACE(n);
    std::string fluents, options, some, none;
    for (int i = 0; i < n; ++i) {
      const std::string f = "f" + std::to_string(i);
      fluents += (i ? ", " : "") + f;
      options += (i ? " | " : "") + f;
      some += (i ? " | " : "") + f;
      none += "initially -" + f + ";\n";
    }
    std::string head = "fluent " + fluents + ";\naction a;\na causes [" +
                       options + "];\n" + none;
    std::string one = head + "goal " + some + ";\n";
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j)
        one += "goal -f" + std::to_string(i) + " | -f" + std::to_string(j) +
               ";\n";
    TempFile plan("\"a\"\n", ".txt");
    TempFile exactly_one(one);
    auto r = run_binary({exactly_one.path(), "--validate", plan.path()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Plan valid."), std::string::npos) << r.out;
    for (int k : {0, n / 2, n - 1}) {
      const std::string f = "f" + std::to_string(k);
      TempFile forbids(head + "goal -" + f + ";\n");
      r = run_binary(
          {forbids.path(), "--validate", plan.path(), "--names"});
      EXPECT_EQ(r.status, 2) << r.out << r.err;
      EXPECT_NE(r.out.find("option " + std::to_string(k + 1) + " of " +
                           std::to_string(n) + ", {" + f + "}"),
                std::string::npos)
          << r.out;
    }
  }
}

}  // namespace
