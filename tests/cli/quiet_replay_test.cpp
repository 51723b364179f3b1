// --quiet against the full output of the same run (its result lines and
// nothing else, the same status), and the replay of a plan file or of
// competition-form names against the replay of the planner's own names.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.hpp"

using testing_support::example;
using testing_support::run_binary;
using testing_support::TempFile;

namespace {

// Runs the planner on small domains kept in temporary files and judges each run against another
// run or a fixed text. The first test passes a full run's output through result_lines and expects
// the --quiet run to print just that. The replay tests take one -e run as the reference, and other
// spellings of the same three actions must give its output once without_times has dropped the time
// lines. Both filters split their text with lines_of and end each line they keep with a newline.
const char* const TOILET =
    "fluent armed(p1), armed(p2);\n"
    "dunk(p1) causes -armed(p1);\n"
    "dunk(p2) causes -armed(p2);\n"
    "initially armed(p1) | armed(p2);\n"
    "goal -armed(p1), -armed(p2);\n";

// A newline at the very end adds no empty last line, while blank lines inside the text are kept as
// empty strings; result_lines relies on those to find where a counterexample ends.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The result lines of a full run's output, as --quiet is to print them:
// the plan's heading and its line, "No plan was found.", a verdict with
// its counterexample, the errors that go to standard output.
std::string result_lines(const std::string& out) {
  const std::vector<std::string> lines = lines_of(out);
  std::string kept;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.rfind("Found a plan of length ", 0) == 0) {
      kept += l + "\n";
      // A plan of length 0 has no line of names, so its heading stands alone; for other lengths
      // the next line holds the names and is taken unseen.
      if (l != "Found a plan of length 0:") kept += lines[i + 1] + "\n";
    } else if (l.ends_with("No plan was found.")) {
      kept += "No plan was found.\n";  // on the progress line
    } else if (l == "Plan valid." ||
               l.rfind("The initial formula has no model", 0) == 0 ||
               l.rfind("ERROR: ", 0) == 0 || l.rfind("Check the ", 0) == 0 ||
               l.rfind("Inconsistent Initial", 0) == 0 ||
               l.rfind("Initial information is inconsistent", 0) == 0) {
      kept += l + "\n";
    } else if (l == "Plan invalid.") {
      // Copies the verdict and what follows up to the first blank line. The loop moves the outer
      // index, so these lines are not looked at twice, and the blank line itself is dropped.
      for (; i < lines.size() && !lines[i].empty(); ++i)
        kept += lines[i] + "\n";
    }
  }
  return kept;
}

TEST(Quiet, PrintsTheResultLinesOfTheFullRunAndNothingElse) {
  TempFile toilet(TOILET);
  // The only action needs q, which starts false and which nothing makes true, so the goal p can't
  // be reached and every search must end without a plan.
  TempFile stuck(
      "fluent p, q;\na causes p if q;\ninitially -p, -q;\ngoal p;\n");
  // The goal already holds at the start, which gives the plan of length 0 and its heading without
  // names.
  TempFile done("fluent p;\ninitially p;\ngoal p;\n");
  TempFile undeclared("fluent p;\ninitially q;\ngoal p;\n");
  TempFile contradiction("fluent p;\ninitially p | p;\ninitially -p;\n");
  // The four clauses rule out all four assignments of p and q: p and q both true breaks the last
  // one, for example. No single fact is contradicted outright, and the run is expected to end with
  // status 0, unlike the contradiction above with status 1.
  TempFile no_world(
      "fluent p, q;\ninitially p | q;\ninitially -p | q;\n"
      "initially p | -q;\ninitially -p | -q;\ngoal p;\n");
  // Either package may be the armed one, so only dunking both is valid. The next file dunks p1
  // alone, which leaves the world with p2 armed as a counterexample and gives status 2.
  TempFile valid("\"dunk(p1)\" \"dunk(p2)\"\n", ".plan");
  TempFile invalid("(dunk p1)\n", ".plan");
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const std::vector<Case> cases = {
      {{toilet.path()}, 0},
      {{toilet.path(), "--search", "ehc"}, 0},
      {{toilet.path(), "--search=gbfs"}, 0},
      {{toilet.path(), "--search", "alt"}, 0},
      {{toilet.path(), "--search", "sample"}, 0},
      {{stuck.path()}, 0},
      {{stuck.path(), "--search", "ehc"}, 0},
      {{stuck.path(), "--search", "sample"}, 0},
      {{stuck.path(), "--optimal"}, 0},
      {{toilet.path(), "--optimal"}, 0},
      {{done.path()}, 0},
      {{undeclared.path()}, 1},
      {{contradiction.path()}, 1},
      {{no_world.path()}, 0},
      {{toilet.path(), "--validate", valid.path()}, 0},
      {{toilet.path(), "--validate", invalid.path(), "--names"}, 2},
      {{toilet.path(), "-e", "dunk(p1)", "fly"}, 0},
      {{example("bomb-clog.pddl"), example("bomb-clog-problem.pddl")}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const auto full = run_binary(c.args);
    std::vector<std::string> args = c.args;
    // Goes last, so in the -e case it follows the action names and still has to be taken as an
    // option.
    args.push_back("--quiet");
    const auto quiet = run_binary(args);
    EXPECT_EQ(full.status, c.status) << full.out;
    EXPECT_EQ(quiet.status, c.status);
    EXPECT_EQ(quiet.err, full.err);
    // Without this check a full output in which result_lines knows no line would match an empty
    // quiet run, and the comparison below would pass on two empty strings.
    EXPECT_FALSE(quiet.out.empty());
    EXPECT_EQ(quiet.out, result_lines(full.out)) << full.out;
  }
}

TEST(Quiet, ErrorsOnStandardErrorStay) {
  TempFile bad("fluent p;\ninitially p;\ngoal p\n");
  const auto r = run_binary({bad.path(), "--quiet"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ERROR: syntax error at symbol \"\" on line 4\n");
}

// Everything but the lines that report measured times.
std::string without_times(const std::string& out) {
  std::string kept;
  for (const std::string& l : lines_of(out))
    if (l.find("(sec)") == std::string::npos) kept += l + "\n";
  return kept;
}

TEST(Replay, PlanFilesAndCompetitionNamesReplayAsTheNamesDo) {
  const std::string domain = example("bomb.al");
  const auto named =
      run_binary({domain, "-e", "dunk(p1)", "flush", "dunk(p2)"});
  ASSERT_EQ(named.status, 0) << named.err;
  // Makes sure the reference really replayed actions; otherwise the comparisons below could agree
  // on outputs that hold no step.
  ASSERT_NE(named.out.find("-> Action: "), std::string::npos);
  TempFile quoted("\"dunk(p1)\" \"flush\"\n\"dunk(p2)\"\n", ".plan");
  // The first two actions exist and the third does not, so the replay gets as far as (Dunk P9)
  // before it fails.
  TempFile competition("; a comment\n(dunk p1)\n(FLUSH)\n(Dunk P9)\n", ".plan");
  TempFile competition_ok("(dunk p1)\n(FLUSH) ; any case\n(Dunk P2)\n",
                          ".plan");
  // A plan file may also be the saved output of an earlier run: the text around the quoted names
  // must not be read as actions.
  TempFile saved(
      "Goals satisfied: 0 1\nFound a plan of length 3:\n"
      "\"dunk(p1)\" \"flush\" \"dunk(p2)\" \nSTATISTICS\n",
      ".plan");
  const std::vector<std::vector<std::string>> same = {
      {domain, "--replay", quoted.path()},
      {domain, "--replay=" + competition_ok.path()},
      {domain, "--replay", saved.path()},
      {domain, "-e", "(dunk p1)", "(flush)", "(DUNK P2)"},
      {domain, "-e", "(dunk  p1 )", "flush", "dunk(p2)"},
  };
  for (const auto& args : same) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const auto r = run_binary(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(without_times(r.out), without_times(named.out));
    EXPECT_EQ(r.err, "");
  }
  // A replay stops at an unknown name as -e does, written as it was given.
  const auto wrong = run_binary({domain, "--replay", competition.path()});
  // An unknown action is reported on standard output and leaves the status at 0, unlike an
  // unreadable plan file, which gives 1.
  EXPECT_EQ(wrong.status, 0);
  EXPECT_NE(wrong.out.find("\nERROR: Could not find action (Dunk P9) in the "
                           "source file.\n"),
            std::string::npos)
      << wrong.out;
  // The planner's own form is matched exactly, as it always was.
  const auto exact = run_binary({domain, "-e", "Dunk(p1)"});
  EXPECT_NE(exact.out.find("ERROR: Could not find action Dunk(p1) in the "
                           "source file."),
            std::string::npos)
      << exact.out;
}

// The domain is a good one, so the failure comes from the plan file alone, and the empty standard
// output shows that nothing was printed before the refusal. A directory gets the same message as a
// missing file.
TEST(Replay, ABadPlanFileIsRefusedBeforeTheDomainIsRead) {
  TempFile broken("(dunk p1\n", ".plan");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/no/such/file.plan",
       "ERROR: Plan file /no/such/file.plan cannot be opened.\n"},
      {"/tmp", "ERROR: Plan file /tmp cannot be opened.\n"},
      {broken.path(), "ERROR: Plan file " + broken.path() +
                          ", line 1: an action in parentheses has no closing "
                          "parenthesis.\n"},
  };
  for (const auto& [file, message] : cases) {
    SCOPED_TRACE(file);
    const auto r = run_binary({example("bomb.al"), "--replay", file});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, message);
  }
}

}  // namespace
