// PDDL input through the real binary: a PDDL domain needs its problem file,
// the plan file in the competition format (and none without a plan), a
// replay by the printed names, and --emit-al, whose file plans to the same
// actions up to the renaming of names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_binary.hpp"

using testing_support::example;
using testing_support::run_binary;
using testing_support::slurp;
using testing_support::TempFile;

namespace {

// The plan line after "Found a plan of length n:", or "" without a plan.
std::string plan_line(const std::string& out) {
  const std::size_t at = out.find("Found a plan of length ");
  if (at == std::string::npos) return "";
  const std::size_t from = out.find('\n', at) + 1;
  return out.substr(from, out.find('\n', from) - from);
}

std::string fresh_path(const char* name) {
  const std::string path = std::string("/tmp/conformist-pddl-cli-") +
                           std::to_string(getpid()) + "-" + name;
  std::remove(path.c_str());
  return path;
}

const char* const UNSOLVABLE_DOMAIN =
    "(define (domain stuck) (:predicates (p) (q))\n"
    "  (:action a :precondition (q) :effect (p)))";
const char* const UNSOLVABLE_PROBLEM =
    "(define (problem s) (:domain stuck) (:init) (:goal (p)))";

TEST(PddlCommandLine, APddlDomainWithoutItsProblemIsAUsageError) {
  // A comment before the first "(" still makes the file PDDL.
  TempFile domain("; a comment\n\n  ; another\n(define (domain d))", ".pddl");
  const auto r = run_binary({domain.path(), "--time-limit", "5"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.rfind("USAGE:\n", 0), 0u) << r.out;
  EXPECT_EQ(r.err, "ERROR: The PDDL domain " + domain.path() +
                       " needs its problem file as argument 2.\n");
}

TEST(PddlCommandLine, AMissingProblemFileIsNamed) {
  const auto r =
      run_binary({example("bomb-clog.pddl"), "/no/such/problem.pddl"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, std::string(CONFORMIST_BIN) +
                       ": File /no/such/problem.pddl cannot be opened: No such "
                       "file or directory.\n");
}

TEST(PddlCommandLine, TooManyGroundFluentsGetTheFluentLimitMessage) {
  // Every atom is open and an action may clear it, so none is pruned.
  std::string objects, init;
  for (int i = 0; i < 33000; ++i) {
    objects += " o" + std::to_string(i);
    init += " (unknown (f o" + std::to_string(i) + "))";
  }
  TempFile domain(
      "(define (domain big) (:predicates (f ?x))\n"
      "  (:action clear :parameters (?x) :effect (not (f ?x))))",
      ".pddl");
  TempFile problem("(define (problem big) (:domain big) (:objects" + objects +
                       ") (:init" + init + ") (:goal (and)))",
                   ".pddl");
  const auto r = run_binary({domain.path(), problem.path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ERROR: " + problem.path() +
                       ": the task grounds to more than 32768 fluents; at "
                       "most 32768 are supported.\n");
}

// The bomb example grounds to three actions: two dunks and a flush.
TEST(PddlCommandLine, MaxActionsBoundsTheGroundActions) {
  const std::string problem = example("bomb-clog-problem.pddl");
  const auto refused = run_binary(
      {example("bomb-clog.pddl"), problem, "--max-actions", "2"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "ERROR: " + problem +
                             ": grounding makes more than 2 actions; the task "
                             "is too large (option --max-actions).\n");
  const auto planned =
      run_binary({example("bomb-clog.pddl"), problem, "--max-actions=3"});
  EXPECT_EQ(planned.status, 0) << planned.err;
  EXPECT_NE(plan_line(planned.out), "");
}

TEST(PddlCommandLine, PlanFileHoldsThePlanInTheCompetitionFormat) {
  const std::string plan = fresh_path("bomb.plan");
  const auto r =
      run_binary({example("bomb-clog.pddl"), example("bomb-clog-problem.pddl"),
                  "--plan-file", plan});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(plan_line(r.out),
            "\"dunk(pkg1,toilet)\" \"flush(toilet)\" \"dunk(pkg2,toilet)\" ");
  EXPECT_EQ(slurp(plan),
            "(dunk pkg1 toilet)\n(flush toilet)\n(dunk pkg2 toilet)\n");
  std::remove(plan.c_str());

  // The option works on the action language too.
  const auto al = run_binary({example("bomb.al"), "--plan-file=" + plan});
  ASSERT_EQ(al.status, 0) << al.err;
  EXPECT_EQ(slurp(plan), "(dunk p1)\n(flush)\n(dunk p2)\n(flush)\n(dunk p3)\n");
  std::remove(plan.c_str());
}

TEST(PddlCommandLine, NoPlanWritesNoPlanFile) {
  TempFile domain(UNSOLVABLE_DOMAIN, ".pddl"),
      problem(UNSOLVABLE_PROBLEM, ".pddl");
  const std::string plan = fresh_path("none.plan");
  const auto r =
      run_binary({domain.path(), problem.path(), "--plan-file", plan});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("No plan was found."), std::string::npos) << r.out;
  EXPECT_EQ(access(plan.c_str(), F_OK), -1);
}

TEST(PddlCommandLine, ReplayTakesThePrintedNames) {
  const auto r = run_binary(
      {example("bomb-clog.pddl"), example("bomb-clog-problem.pddl"), "-e",
       "dunk(pkg2,toilet)", "flush(toilet)", "dunk(pkg1,toilet)"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("not found"), std::string::npos) << r.out;
  // The goal is reached after the third step, and only then.
  const std::size_t goal = r.out.find(" (GOAL)");
  ASSERT_NE(goal, std::string::npos) << r.out;
  EXPECT_EQ(goal, r.out.rfind(" (GOAL)")) << r.out;
  EXPECT_GT(goal, r.out.find("-> Action: dunk(pkg1,toilet)")) << r.out;
}

// Runs the planner on a PDDL task and on its emitted action-language
// domain; the plans must be the same up to the renaming "-" to "_".
void expect_same_plan_through_emitted_domain(const std::string& domain,
                                             const std::string& problem) {
  SCOPED_TRACE(problem);
  const std::string al = fresh_path("emitted.al");
  const auto emitted = run_binary({domain, problem, "--emit-al", al});
  ASSERT_EQ(emitted.status, 0) << emitted.err;
  EXPECT_EQ(emitted.out.rfind("Wrote the grounded domain to " + al + ": ", 0),
            0u)
      << emitted.out;
  const auto direct = run_binary({domain, problem, "--time-limit", "60"});
  const auto again = run_binary({al, "--time-limit", "60"});
  std::remove(al.c_str());
  ASSERT_EQ(direct.status, 0) << direct.err;
  ASSERT_EQ(again.status, 0) << again.err;
  std::string expected = plan_line(direct.out);
  ASSERT_FALSE(expected.empty()) << direct.out;
  std::replace(expected.begin(), expected.end(), '-', '_');
  EXPECT_EQ(plan_line(again.out), expected);
}

TEST(PddlCommandLine, EmittedDomainPlansTheSameActions) {
  expect_same_plan_through_emitted_domain(example("bomb-clog.pddl"),
                                          example("bomb-clog-problem.pddl"));
  expect_same_plan_through_emitted_domain(example("grid-walk.pddl"),
                                          example("grid-walk-problem.pddl"));
  // Benchmark instances where they are at hand (CONFORMIST_BENCH, or else
  // ../shared/bench/pddl beside the source tree); names with "-" included.
  const char* folder = std::getenv("CONFORMIST_BENCH");
  const std::string bench =
      folder != nullptr
          ? std::string(folder) + "/"
          : std::string(CONFORMIST_SOURCE_DIR) + "/../shared/bench/pddl/";
  const char* const instances[][2] = {
      {"cff/grid_small_rnd_k2_s1/d.pddl", "cff/grid_small_rnd_k2_s1/p.pddl"},
      {"ipc5/coins_p-05/d.pddl", "ipc5/coins_p-05/p.pddl"},
      {"ipc5/sortnet_05/domain.pddl", "ipc5/sortnet_05/p05.pddl"},
      {"cff/logistics_p-p2-2-2/d.pddl", "cff/logistics_p-p2-2-2/p.pddl"},
  };
  for (const auto& i : instances)
    if (access((bench + i[0]).c_str(), R_OK) == 0)
      expect_same_plan_through_emitted_domain(bench + i[0], bench + i[1]);
}

TEST(PddlCommandLine, EmittedNamesAreLegalAndDistinct) {
  // "a-b" and "a_b" both become legal identifiers and must stay apart; a
  // keyword as a name and a name starting with a digit get rewritten too.
  // "a-b" sorts before "a_b", but its new name would sort after: the
  // fluents are numbered so that they keep the planner's order.
  TempFile domain(
      "(define (domain names) (:constants o-1)\n"
      "  (:predicates (a-b) (a_b) (goal) (if-x ?o))\n"
      "  (:action go-1 :effect (and (a-b) (not (a_b)) (goal) (if-x o-1))))",
      ".pddl");
  TempFile problem(
      "(define (problem n) (:domain names)\n"
      "  (:init (a_b)) (:goal (and (a-b) (goal) (not (a_b)) (if-x o-1))))",
      ".pddl");
  const std::string al = fresh_path("names.al");
  ASSERT_EQ(run_binary({domain.path(), problem.path(), "--emit-al", al}).status,
            0);
  const std::string text = slurp(al);
  EXPECT_NE(text.find("fluent f0_a_b;\nfluent f1_a_b;\nfluent f2_goal_;\n"
                      "fluent f3_if_x(o_1);\naction go_1;\n"),
            std::string::npos)
      << text;
  const auto r = run_binary({al});
  std::remove(al.c_str());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(plan_line(r.out), "\"go_1\" ");
}

TEST(PddlCommandLine, EmittingStopsBeforeAnySearch) {
  const std::string al = fresh_path("stop.al");
  const auto r = run_binary({example("bomb.al"), "--emit-al", al});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("Building domain"), std::string::npos) << r.out;
  const auto again = run_binary({al});
  const auto direct = run_binary({example("bomb.al")});
  std::remove(al.c_str());
  EXPECT_EQ(plan_line(again.out), plan_line(direct.out));

  const auto bad =
      run_binary({example("bomb.al"), "--emit-al", "/no/such/dir/x.al"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err.rfind("ERROR: The file /no/such/dir/x.al cannot be "
                          "written: ",
                          0),
            0u)
      << bad.err;
}

}  // namespace
