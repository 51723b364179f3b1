// The plan file forms: quoted names as the planner prints them, a whole
// saved run, the competition form, and the faults each reports with its
// line.
#include "validate/plan_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds plan texts to read_plan_text and checks what comes back: steps with names and line numbers
// when it returns true, an error with a line and a message when it returns false. One table holds
// accepted texts and another rejected ones, and a separate test looks at the flag that tells the
// two step forms apart. Lines count from 1 at the start of the text, even when a heading comes
// further down.
struct Readable {
  const char* what;
  std::string text;
  // Matched by position with lines: entry i of both describes step i.
  std::vector<std::string> names;
  std::vector<int> lines;
};

TEST(PlanFile, ReadsEveryForm) {
  const Readable cases[] = {
      {"an empty file is the empty plan", "", {}, {}},
      {"blank and comment lines only", "\n  \t\n; nothing\n", {}, {}},
      {"the planner's plan line, trailing blank and all",
       "\"dunk(p1)\" \"flush\" \"dunk(p2)\" \n",
       {"dunk(p1)", "flush", "dunk(p2)"},
       {1, 1, 1}},
      {"quoted names on several lines, comments after them",
       "\"a\"\n\n  \"b\" \"c\" ; two more\n\"d\"",
       {"a", "b", "c", "d"},
       {1, 3, 3, 4}},
      {"a quoted name is taken whole",
       "\"move(2, table)\"\n",
       {"move(2, table)"},
       {1}},
      {"competition form with arguments, nullary actions and comments",
       "; plan for p01\n(pick-up b1)\n(stack  b1 b2) ; on top\n( flush )\n",
       {"pick-up(b1)", "stack(b1,b2)", "flush"},
       {2, 3, 4}},
      {"both forms in one file", "\"a\"\n(b c)\n", {"a", "b(c)"}, {1, 2}},
      {"Windows line ends", "(a)\r\n\"b\"\r\n", {"a", "b"}, {1, 2}},
      {"a saved run: text before the heading and after the plan is ignored",
       "Building domain...CNF Cost: 5, DNF Cost: 24\n(not a plan line\n"
       "Goals satisfied: 0 1 \nFound a plan of length 2:\n"
       "\"dunk(p1)\" \"dunk(p2)\" \nSTATISTICS\n\"ignored\"\n",
       {"dunk(p1)", "dunk(p2)"},
       {5, 5}},
      {"a saved run may spread its plan over lines",
       "Found a plan of length 3:\n\"a\" \"b\"\n\"c\"\nrest",
       {"a", "b", "c"},
       {2, 2, 3}},
      {"a saved run of the empty plan",
       "\nFound a plan of length 0:\n\nSTATISTICS\n",
       {},
       {}},
  };
  for (const Readable& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PlanStep> steps;
    PlanFileError error;
    ASSERT_TRUE(read_plan_text(c.text, steps, error))
        << error.line << ": " << error.message;
    std::vector<std::string> names;
    std::vector<int> lines;
    for (const PlanStep& s : steps) {
      names.push_back(s.name);
      lines.push_back(s.line);
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(PlanFile, CompetitionStepsAreMarkedForCaseFreeMatching) {
  std::vector<PlanStep> steps;
  PlanFileError error;
  ASSERT_TRUE(read_plan_text("(PICK-UP B1)\n\"Flush\"\n", steps, error));
  // Ends the test on a wrong count, because the checks below index steps.
  ASSERT_EQ(steps.size(), 2u);
  // Upper case stays in the name; only the flag marks the step.
  EXPECT_EQ(steps[0].name, "PICK-UP(B1)");
  EXPECT_TRUE(steps[0].competition);
  EXPECT_FALSE(steps[1].competition);
}

struct Malformed {
  std::string text;
  int line;
  std::string message;
};

TEST(PlanFile, MalformedLinesAreReportedWithTheirLine) {
  // A wrong step count is reported at the heading's line, but an unclosed quote after a heading at
  // its own line. After a heading, (a) does not count as a step, which leaves 0 of 1. A semicolon
  // starts a comment even inside parentheses, so it hides the closing one.
  const Malformed cases[] = {
      {"dunk(p1)\n", 1,
       "expected quoted action names or an action in parentheses"},
      {"\"a\"\n\"b\n", 2, "a quoted name has no closing quote"},
      {"\"a\" \"\"\n", 1, "an empty action name"},
      {"\"a\" b\n", 1, "text after a quoted name that is not one"},
      {"(a)\n(pick-up b1\n", 2,
       "an action in parentheses has no closing parenthesis"},
      {"(pick-up b1 ; comment)\n", 1,
       "an action in parentheses has no closing parenthesis"},
      {"()\n", 1, "an action in parentheses has no name"},
      {"(a) (b)\n", 1,
       "one action in parentheses a line, and nothing after it"},
      {"(a (b))\n", 1, "an action in parentheses holds \"(\""},
      {"(a \"b\")\n", 1, "an action in parentheses holds \"\"\""},
      {"0: (a)\n", 1,
       "expected quoted action names or an action in parentheses"},
      {"x\nFound a plan of length 2:\n\"a\"\nSTATISTICS\n", 2,
       "the plan ends after 1 of the 2 steps the heading announces"},
      {"Found a plan of length 1:\n", 1,
       "the plan ends after 0 of the 1 steps the heading announces"},
      {"Found a plan of length 1:\n\"a\" \"b\"\n", 1,
       "the heading announces 1 steps, the plan after it has 2"},
      {"Found a plan of length 1:\n(a)\n", 1,
       "the plan ends after 0 of the 1 steps the heading announces"},
      {"Found a plan of length 2:\n\"a\" \"b\n", 2,
       "a quoted name has no closing quote"},
  };
  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<PlanStep> steps;
    PlanFileError error;
    ASSERT_FALSE(read_plan_text(c.text, steps, error));
    EXPECT_EQ(error.line, c.line);
    // Messages are compared whole, so rewording one in the reader means changing this table too.
    EXPECT_EQ(error.message, c.message);
  }
}

}  // namespace
