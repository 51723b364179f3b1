// The groups of fluents that hold one at a time, on a small grid whose moves
// may slip: which groups are proved, and the check with them as facts, which
// must answer as the plain encoding does on every short plan.
#include "validate/exclusive_groups.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "run/planner.hpp"
#include "support/parse_text.hpp"
#include "task/ground_task.hpp"
#include "validate/check.hpp"

namespace {

// A 3 by 3 grid, one law per cell: right moves one column and may slip one
// row up, up moves one row and may slip one column right.  jump adds row 2
// without leaving row 0.
std::string grid(const std::string& initially) {
  std::string text =
      "fluent c(0), c(1), c(2), r(0), r(1), r(2);\naction right, up, jump;\n";
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const std::string at =
          " if c(" + std::to_string(i) + "), r(" + std::to_string(j) + ");\n";
      const std::string c = "c(" + std::to_string(i) + ")";
      const std::string r = "r(" + std::to_string(j) + ")";
      const std::string c1 = "c(" + std::to_string(i + 1) + ")";
      const std::string r1 = "r(" + std::to_string(j + 1) + ")";
      if (i < 2) text += "right causes " + c1 + ", -" + c + at;
      if (j < 2)
        text += "right causes [" + r + " | -" + r + ", " + r1 + "]" + at;
      if (j < 2) text += "up causes " + r1 + ", -" + r + at;
      if (i < 2) text += "up causes [" + c + " | -" + c + ", " + c1 + "]" + at;
    }
  return text + "jump causes r(2) if r(0);\n" + initially +
         "goal c(2), r(2);\n";
}

const char* const KNOWN = "initially c(0), -c(1), -c(2), r(0), -r(1), -r(2);\n";

struct Built {
  Planner planner{&reader, &timer};
  std::unique_ptr<GroundTask> task;
  Goal goal;
  explicit Built(const std::string& text) {
    testing_support::parse_text(text);
    planner.build_domain();
    task = std::make_unique<GroundTask>(ground_task(planner));
    goal = task->goal();
  }
  std::vector<const Action*> plan(const std::vector<std::string>& names) {
    std::vector<const Action*> steps;
    for (const std::string& n : names)
      for (const Action& a : task->actions())
        if (a.get_name() == n) steps.push_back(&a);
    return steps;
  }
  std::vector<std::string> names(const std::vector<FluentGroup>& groups) {
    std::vector<std::string> out;
    for (const FluentGroup& g : groups) {
      std::string s;
      for (std::size_t f : g) s += task->fluent_names()[f] + ' ';
      out.push_back(s);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST(ExclusiveGroups, ProvedTogetherAndDroppedWithWhatTheyRestOn) {
  struct Case {
    const char* what;
    const char* initially;
    std::vector<std::string> plan;
    std::vector<std::string> groups;
  };
  const std::vector<Case> cases = {
      {"each keeps one at a time, assuming the other",
       KNOWN,
       {"right", "up"},
       {"c(0) c(1) c(2) ", "r(0) r(1) r(2) "}},
      {"jump breaks the rows, and then a slip the columns",
       KNOWN,
       {"right", "up", "jump"},
       {}},
      {"two rows may hold initially",
       "initially c(0), -c(1), -c(2), -r(2);\n",
       {"right", "up"},
       {}},
      {"an initial row that is one of two keeps both groups",
       "initially c(0), -c(1), -c(2), -r(2);\ninitially r(0) | r(1);\n"
       "initially -r(0) | -r(1);\n",
       {"right", "up"},
       {"c(0) c(1) c(2) ", "r(0) r(1) r(2) "}},
      {"no step: only the initial worlds judge",
       KNOWN,
       {},
       {"c(0) c(1) c(2) ", "r(0) r(1) r(2) "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Built b(grid(c.initially));
    EXPECT_EQ(b.names(exclusive_groups(*b.task, b.plan(c.plan))), c.groups);
  }
}

// Every plan of up to four steps, by the check with the groups and by the
// plain encoding: the groups are facts of every model, so a plan that holds
// with them holds, and without jump, which leaves no group, the answers
// agree.  The check that tries the groups on the way answers as the plain
// one on every plan.
TEST(ExclusiveGroups, TheCheckWithThemAnswersAsThePlainOne) {
  Built b(grid(KNOWN));
  int valid = 0;
  std::vector<std::vector<std::string>> plans{{}};
  for (std::size_t k = 0; k < plans.size(); ++k) {
    const std::vector<std::string> plan = plans[k];
    SCOPED_TRACE(testing::PrintToString(plan));
    PlanEncoding plain(b.task->fluent_count());
    encode_initial(*b.task, plain);
    const bool holds =
        check_plan(plain, b.plan(plan), b.goal) == PlanEncoding::HOLDS;
    const bool by_groups = holds_by_groups(*b.task, b.plan(plan), b.goal);
    // Tried at once, the groups must leave the answer and the failing
    // world as the plain check gives them.
    PlanEncoding tried(b.task->fluent_count());
    encode_initial(*b.task, tried);
    const PlanEncoding::Answer answer =
        check_plan_with_groups(*b.task, tried, b.plan(plan), b.goal, 0);
    EXPECT_EQ(answer == PlanEncoding::HOLDS, holds);
    if (!holds && answer == PlanEncoding::FAILS) {
      EXPECT_EQ(tried.initial_world(), plain.initial_world());
    }
    if (by_groups) {
      EXPECT_TRUE(holds);
    }
    if (std::find(plan.begin(), plan.end(), "jump") == plan.end()) {
      EXPECT_EQ(by_groups, holds);
    }
    valid += holds;
    if (plan.size() < 4)
      for (const char* a : {"right", "up", "jump"}) {
        plans.push_back(plan);
        plans.back().push_back(a);
      }
  }
  // Four moves whose slips stop at the border reach the far corner.
  EXPECT_GT(valid, 0);
}

}  // namespace
