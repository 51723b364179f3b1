// Search modes run in this process on small domains, through the mode table
// as a run picks them: enforced hill-climbing that gets stuck in a trap the
// relaxation cannot see and falls back to greedy best-first search, and the
// sampled search's rounds of planning for samples and checking the plan.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "run/planner.hpp"
#include "task/ground_task.hpp"
#include "search/ehc.hpp"
#include "search/relaxed_plan.hpp"
#include "support/parse_text.hpp"
#include "validate/check.hpp"

namespace {

// Action a looks one step nearer (the relaxed plan a, b, finish keeps p and
// q together), but a makes p and q exclusive and locks c1, the first step
// of the only real plan.  From a's state nothing is better and the goal is
// out of reach, so the climb is stuck; from the start, c1 comes first.
const char* const TRAP =
    "fluent g, p, q, lock, r1, r2, r3;\n"
    "action a, b, finish, c1, c2, c3, c4;\n"
    "executable c1 if -lock;\n"
    "a causes p, -q, lock;\n"
    "b causes q, -p;\n"
    "finish causes g if p, q;\n"
    "c1 causes r1;\n"
    "c2 causes r2 if r1;\n"
    "c3 causes r3 if r2;\n"
    "c4 causes g if r3;\n"
    "initially -g;\ninitially -p;\ninitially -q;\ninitially -lock;\n"
    "initially -r1;\ninitially -r2;\ninitially -r3;\n"
    "goal g;\n";

// A planner built from text as Planner::main builds it, for the mode named.
struct BuiltPlanner {
  Planner p{&reader, &timer};

  BuiltPlanner(const std::string& text, const char* mode) {
    testing_support::parse_text(text);
    p.m_search_mode = find_search_mode(mode);
    p.m_states.assign(TABLE_BUCKETS, {});
    p.m_clauses.assign(TABLE_BUCKETS, {});
    p.m_cstates.assign(TABLE_BUCKETS, {});
    testing::internal::CaptureStdout();
    p.build_domain();
    p.build_goal();
    p.build_init();
    p.m_ground_task = std::make_unique<GroundTask>(ground_task(p));
    testing::internal::GetCapturedStdout();
  }

  // Runs the mode from the table; its output and its statistics lines.
  struct Result {
    bool found;
    std::string out;
    std::string statistics;
  };
  Result run() {
    p.m_search = p.m_search_mode->make(p);
    testing::internal::CaptureStdout();
    const bool found = p.print_result(p.m_search->run(*p.m_ground_task));
    std::cout << std::flush;
    const std::string out = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    p.m_search->print_statistics();
    std::fflush(stdout);
    return {found, out, testing::internal::GetCapturedStdout()};
  }

  // The plan printed by out, as actions; nothing when none was printed.
  std::optional<std::vector<const Action*>> plan_in(const std::string& out) {
    const std::size_t at = out.find("\nFound a plan of length ");
    if (at == std::string::npos) return std::nullopt;
    std::vector<const Action*> plan;
    const std::string rest = out.substr(out.find('\n', at + 1) + 1);
    for (std::size_t i = rest.find('"'); i != std::string::npos;) {
      const std::size_t end = rest.find('"', i + 1);
      plan.push_back(
          &p.m_actions[p.m_action_map.at(rest.substr(i + 1, end - i - 1))]);
      i = rest.find('"', end + 1);
    }
    return plan;
  }

  // Whether plan reaches the goal from every initial world.
  bool conformant(const std::vector<const Action*>& plan) {
    PlanEncoding encoding(p.m_fluent_names.size());
    encode_initial(*p.m_ground_task, encoding);
    return check_plan(encoding, plan, p.m_ground_task->goal()) ==
           PlanEncoding::HOLDS;
  }
};

// The climb alone, as the ehc mode starts it; its counts.
SearchStatistics climb(BuiltPlanner& b, CState*& reached, std::string& out) {
  b.p.m_simplify = SIMPLIFY_UNITS;
  RelaxedPlan heuristic(b.p);
  SearchStatistics statistics;
  StateSpace space(b.p, heuristic, statistics);
  EXPECT_FALSE(space.start());
  testing::internal::CaptureStdout();
  reached = EnforcedHillClimbing(space).run(&b.p.m_init_cstate);
  out = testing::internal::GetCapturedStdout();
  return statistics;
}

TEST(Ehc, ClimbIsStuckInTheTrap) {
  BuiltPlanner b(TRAP, "ehc");
  CState* reached = nullptr;
  std::string out;
  const SearchStatistics counts = climb(b, reached, out);
  EXPECT_EQ(reached, nullptr);
  EXPECT_EQ(out, "Heuristic values: 3 2 ");
  EXPECT_GT(counts.expanded, 0u);
}

TEST(Ehc, StuckClimbFallsBackToGreedySearchFromTheStart) {
  BuiltPlanner b(TRAP, "ehc");
  const BuiltPlanner::Result r = b.run();
  ASSERT_TRUE(r.found) << r.out;
  const std::size_t stuck = r.out.find(
      "\nEnforced hill-climbing is stuck; greedy best-first search from the "
      "initial state.\nHeuristic values: 3 ");
  EXPECT_EQ(r.out.rfind("Heuristic values: 3 2 \n", 0), 0u) << r.out;
  ASSERT_NE(stuck, std::string::npos) << r.out;
  const std::size_t found = r.out.find("\nFound a plan of length 5:\n");
  EXPECT_GT(found, stuck) << r.out;
  const auto plan = b.plan_in(r.out);
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(plan->front()->get_name(), "c1");
  EXPECT_TRUE(b.conformant(*plan));
  // The climb's expansions count with the fallback's.
  BuiltPlanner alone(TRAP, "ehc");
  CState* reached = nullptr;
  std::string out;
  const SearchStatistics counts = climb(alone, reached, out);
  unsigned long long explored = 0, evaluated = 0;
  ASSERT_EQ(std::sscanf(r.statistics.c_str(),
                        "Total CNF-states explored: %llu\n"
                        "Heuristic evaluations: %llu\n",
                        &explored, &evaluated),
            2)
      << r.statistics;
  EXPECT_GT(explored, counts.expanded);
  EXPECT_GE(evaluated, counts.evaluated);
}

TEST(SampledSearch, RoundsEndWithAConformantPlanOrNone) {
  struct Case {
    const char* what;
    const char* text;
    bool found;
    const char* samples;  // the progress line
    const char* counted;  // the statistics line of the samples
  };
  const Case cases[] = {
      // One initial world: one sample, one round.
      {"known start", TRAP, true, "Sampled worlds: 1 ",
       "Initial worlds sampled: 1\n"},
      // Each world needs its own package dunked, and the plan for the
      // first misses every other one: the second round takes two worlds
      // that fail different goals, the third the last two.
      {"bomb",
       "fluent armed(p1), armed(p2), armed(p3), armed(p4), armed(p5);\n"
       "action dunk(p1), dunk(p2), dunk(p3), dunk(p4), dunk(p5);\n"
       "dunk(p1) causes -armed(p1);\n"
       "dunk(p2) causes -armed(p2);\n"
       "dunk(p3) causes -armed(p3);\n"
       "dunk(p4) causes -armed(p4);\n"
       "dunk(p5) causes -armed(p5);\n"
       "initially armed(p1) | armed(p2) | armed(p3) | armed(p4) | armed(p5);\n"
       "initially -armed(p1) | -armed(p2);\n"
       "initially -armed(p1) | -armed(p3);\n"
       "initially -armed(p1) | -armed(p4);\n"
       "initially -armed(p1) | -armed(p5);\n"
       "initially -armed(p2) | -armed(p3);\n"
       "initially -armed(p2) | -armed(p4);\n"
       "initially -armed(p2) | -armed(p5);\n"
       "initially -armed(p3) | -armed(p4);\n"
       "initially -armed(p3) | -armed(p5);\n"
       "initially -armed(p4) | -armed(p5);\n"
       "goal -armed(p1), -armed(p2), -armed(p3), -armed(p4), -armed(p5);\n",
       true, "Sampled worlds: 1 3 5 ", "Initial worlds sampled: 5\n"},
      // No plan from two samples that need opposite steps: none from all.
      {"coin",
       "fluent heads;\naction turn;\n"
       "turn causes heads if -heads;\nturn causes -heads if heads;\n"
       "initially heads | -heads;\ngoal heads;\n",
       false, "Sampled worlds: 1 2 ", "Initial worlds sampled: 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BuiltPlanner b(c.text, "sample");
    const BuiltPlanner::Result r = b.run();
    EXPECT_EQ(r.found, c.found) << r.out;
    EXPECT_EQ(r.out.rfind(c.samples, 0), 0u) << r.out;
    EXPECT_NE(r.statistics.find(c.counted), std::string::npos) << r.statistics;
    if (c.found) {
      const auto plan = b.plan_in(r.out);
      ASSERT_TRUE(plan.has_value()) << r.out;
      EXPECT_TRUE(b.conformant(*plan)) << r.out;
    } else {
      EXPECT_EQ(r.out, std::string(c.samples) + "\nNo plan was found.\n");
    }
  }
}

// Two windows, the robot at one of them; every action may blow open or
// shut the window the robot is not at unless it is locked.  With a lock,
// "shut lock move shut" works from either start; without one, the last
// step may always open the other window, so there is no plan, and the
// sampled search, whose states merge the worlds that differ in the windows
// alone, must prove it.
std::string windows(bool with_lock) {
  std::string t =
      "fluent at1, closed1, closed2, locked1, locked2;\n"
      "action move, shut, lock;\n"
      "move causes at1 if -at1;\nmove causes -at1 if at1;\n"
      "shut causes closed1 if at1, -locked1;\n"
      "shut causes closed2 if -at1, -locked2;\n";
  if (with_lock)
    t += "lock causes locked1 if at1;\nlock causes locked2 if -at1;\n";
  for (const char* a : {"move", "shut", "lock"}) {
    t += std::string(a) + " causes [closed1 | -closed1] if -at1, -locked1;\n";
    t += std::string(a) + " causes [closed2 | -closed2] if at1, -locked2;\n";
  }
  return t +
         "initially -locked1;\ninitially -locked2;\n"
         "goal closed1, closed2;\n";
}

TEST(SampledSearch, OutcomesThatFlipAGoalFluentArePlannedAroundOrProvedFatal) {
  for (const bool with_lock : {true, false}) {
    SCOPED_TRACE(with_lock ? "with a lock" : "without a lock");
    BuiltPlanner b(windows(with_lock), "sample");
    const BuiltPlanner::Result r = b.run();
    EXPECT_EQ(r.found, with_lock) << r.out;
    if (with_lock) {
      const auto plan = b.plan_in(r.out);
      ASSERT_TRUE(plan.has_value()) << r.out;
      EXPECT_TRUE(b.conformant(*plan)) << r.out;
      EXPECT_LE(plan->size(), 6u) << r.out;
    } else {
      EXPECT_NE(r.out.find("\nNo plan was found.\n"), std::string::npos)
          << r.out;
    }
  }
}

}  // namespace
