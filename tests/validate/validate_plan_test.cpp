// The validation as a value: the verdict's lines for the run to print, and
// the faults of a plan file as a RunError with the exact message and status
// the run ends with, rather than an end of the process.
#include "validate/validate.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/run_error.hpp"
#include "run/planner.hpp"
#include "support/parse_text.hpp"
#include "support/run_binary.hpp"
#include "task/ground_task.hpp"

namespace {

using testing_support::TempFile;

// The key may or may not be held at first: unlocking alone fails from the
// world without it.
constexpr const char* KEY_DOOR =
    "fluent open, key;\n"
    "action take, unlock;\n"
    "take causes key;\n"
    "unlock causes open if key;\n"
    "initially -open;\n"
    "goal open;\n";

struct Validated {
  Verdict verdict;
  std::string out;  // what the validation printed itself
};

Validated validate_text(const std::string& domain, const std::string& plan) {
  testing_support::parse_text(domain);
  Planner pl(&reader, &timer);
  pl.build_domain();
  const GroundTask task = ground_task(pl);
  const TempFile file(plan, ".plan");
  testing::internal::CaptureStdout();
  Validated v{validate_plan(task, file.path()), ""};
  v.out = testing::internal::GetCapturedStdout();
  return v;
}

TEST(ValidatePlan, VerdictIsReturnedWithItsLines) {
  struct Case {
    const char* what;
    const char* domain;
    const char* plan;
    int length;
    bool valid;
    const char* text;
  };
  const Case cases[] = {
      {"a plan from every initial world", KEY_DOOR, "\"take\" \"unlock\"\n", 2, true,
       "Plan valid.\n"},
      {"a step fails to reach the goal from one world", KEY_DOOR, "\"unlock\"\n",
       1, false,
       "Plan invalid.\n"
       "Initial world: {}\n"
       "Goal: the disjunction {1} is false\n"
       "Values at the end: {-1}\n"},
      {"no initial world", "fluent p;\naction a;\na causes p;\ninitially p;\n"
       "initially -p;\ngoal p;\n", "\"a\"\n", 1, true,
       "The initial formula has no model: every plan is valid.\n"
       "Plan valid.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Validated v = validate_text(c.domain, c.plan);
    EXPECT_EQ(v.verdict.valid, c.valid);
    EXPECT_EQ(v.verdict.text, c.text);
    // Only the plan's length is printed on the way; the verdict is the
    // run's to print.
    EXPECT_EQ(v.out, "Plan length: " + std::to_string(c.length) + "\n");
  }
}

TEST(ValidatePlan, FaultsOfThePlanFileTravelUpWithTheirMessage) {
  testing_support::parse_text(KEY_DOOR);
  Planner pl(&reader, &timer);
  pl.build_domain();
  const GroundTask task = ground_task(pl);
  const TempFile unknown("\"take\"\n\"open-door\"\n\"unlock\"\n\"kick\"\n",
                         ".plan");
  try {
    validate_plan(task, unknown.path());
    ADD_FAILURE() << "no error for the unknown actions";
  } catch (const RunError& e) {
    EXPECT_EQ(e.status(), Status::UsageOrInput);
    // Every unknown step is reported, each on its line.
    EXPECT_EQ(std::string(e.what()),
              "ERROR: Plan file " + unknown.path() +
                  ", line 2, step 2: unknown action \"open-door\".\n"
                  "ERROR: Plan file " +
                  unknown.path() +
                  ", line 4, step 4: unknown action \"kick\".\n");
  }
  const std::string missing = unknown.path() + ".missing";
  try {
    validate_plan(task, missing);
    ADD_FAILURE() << "no error for a plan file that does not open";
  } catch (const RunError& e) {
    EXPECT_EQ(e.status(), Status::UsageOrInput);
    EXPECT_EQ(std::string(e.what()),
              "ERROR: Plan file " + missing + " cannot be opened.\n");
  }
}

}  // namespace
