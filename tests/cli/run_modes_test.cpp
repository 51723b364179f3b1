// Whole runs through the binary as the command line chooses them: the
// recorded-only options leave the output unchanged, a search without a plan
// and an execution with an empty plan both end normally.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.hpp"
#include "support/small_domains.hpp"

using testing_support::run_binary;
using testing_support::TempFile;

namespace {

const char* const TOILET =
    "% One of two packages holds a bomb; dunking one disarms it.\n"
    "fluent armed(p1), armed(p2);\n"
    "action dunk(p1), dunk(p2);\n"
    "dunk(p1) causes -armed(p1);\n"
    "dunk(p2) causes -armed(p2);\n"
    "initially armed(p1) | armed(p2);\n"
    "goal -armed(p1), -armed(p2);\n";

// The output without the lines that report measured times.
std::string without_times(const std::string& out) {
  std::istringstream in(out);
  std::string line, kept;
  while (std::getline(in, line))
    if (line.find("(sec)") == std::string::npos) kept += line + "\n";
  return kept;
}

TEST(RunModes, RecordedOnlyOptionsChangeNoOutput) {
  TempFile domain(TOILET);
  const auto plain = run_binary({domain.path()});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(plain.out.find("Found a plan of length 2:\n"), std::string::npos)
      << plain.out;
  const std::vector<std::vector<std::string>> variants = {
      {"-pc"}, {"-ph"}, {"-p"}, {"-o"}, {"-ph", "-o", "-p", "-pc"}};
  for (const auto& options : variants) {
    SCOPED_TRACE(::testing::PrintToString(options));
    std::vector<std::string> args = {domain.path()};
    args.insert(args.end(), options.begin(), options.end());
    const auto r = run_binary(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(without_times(r.out), without_times(plain.out));
    EXPECT_EQ(r.err, plain.err);
  }
}

TEST(RunModes, NoPlanAndEmptyPlanEndNormally) {
  TempFile domain("fluent p;\ninitially -p;\ngoal p;\n");
  const auto search = run_binary({domain.path()});
  EXPECT_EQ(search.status, 0);
  EXPECT_NE(search.out.find("No plan was found.\n"), std::string::npos)
      << search.out;
  EXPECT_NE(search.out.find("\nTotal CNF-states explored: "),
            std::string::npos);

  const auto replay = run_binary({domain.path(), "-e", "-o"});
  EXPECT_EQ(replay.status, 0);
  EXPECT_EQ(replay.out.find("Goals satisfied"), std::string::npos);
  const auto first = replay.out.find("CState: ");
  ASSERT_NE(first, std::string::npos) << replay.out;
  EXPECT_EQ(replay.out.find("CState: ", first + 1), std::string::npos);
  EXPECT_NE(replay.out.find("\nTotal CNF-states explored: 0\n"),
            std::string::npos);
}

// A corridor of six cells, the agent in any one: five steps left gather
// every world at the wall, two right reach cell 3.  Seven steps is the
// shortest plan, and the sampled search finds a longer one first.
const char* const CORRIDOR =
    "fluent at1, at2, at3, at4, at5, at6;\n"
    "action left, right;\n"
    "left causes at1, -at2 if at2; left causes at2, -at3 if at3;\n"
    "left causes at3, -at4 if at4; left causes at4, -at5 if at5;\n"
    "left causes at5, -at6 if at6;\n"
    "right causes at6, -at5 if at5; right causes at5, -at4 if at4;\n"
    "right causes at4, -at3 if at3; right causes at3, -at2 if at2;\n"
    "right causes at2, -at1 if at1;\n"
    "initially at1 | at2 | at3 | at4 | at5 | at6;\n"
    "initially -at1 | -at2; initially -at1 | -at3; initially -at1 | -at4;\n"
    "initially -at1 | -at5; initially -at1 | -at6; initially -at2 | -at3;\n"
    "initially -at2 | -at4; initially -at2 | -at5; initially -at2 | -at6;\n"
    "initially -at3 | -at4; initially -at3 | -at5; initially -at3 | -at6;\n"
    "initially -at4 | -at5; initially -at4 | -at6; initially -at5 | -at6;\n"
    "goal at3;\n";

// The heuristic and sampled modes shorten their plans and give the time in
// the statistics; a shortening that took steps out is told just before the
// plan.  The default search and --optimal print their plans as found.
TEST(RunModes, ShorteningIsToldByTheModesThatShorten) {
  TempFile domain(CORRIDOR);
  struct Mode {
    std::vector<std::string> options;
    bool shortens;
  };
  const Mode modes[] = {
      {{}, false},
      {{"--search", "ehc"}, true},
      {{"--search", "gbfs"}, true},
      {{"--search", "alt"}, true},
      {{"--search", "sample"}, true},
      {{"--optimal"}, false},
  };
  int shortened = 0;
  for (const Mode& m : modes) {
    std::vector<std::string> args{domain.path()};
    args.insert(args.end(), m.options.begin(), m.options.end());
    SCOPED_TRACE(::testing::PrintToString(args));
    const auto r = run_binary(args);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::size_t plan = r.out.find("\nFound a plan of length 7:\n");
    ASSERT_NE(plan, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\n  Plan shortening: ") != std::string::npos,
              m.shortens)
        << r.out;
    const std::size_t told = r.out.find("\nPlan shortened from ");
    if (told == std::string::npos) continue;
    ++shortened;
    EXPECT_TRUE(m.shortens);
    unsigned before = 0;
    char rest[32] = {};
    std::sscanf(r.out.c_str() + told, "\nPlan shortened from %u to 7 %31[^\n]",
                &before, rest);
    EXPECT_GT(before, 7u) << r.out;
    EXPECT_STREQ(rest, "steps.");
    // Where the shortened plan meets the lower bound, the line saying so
    // comes between.
    std::size_t end = r.out.find('\n', told + 1);
    const std::string optimal = "\nPlan is optimal.";
    if (r.out.compare(end, optimal.size(), optimal) == 0)
      end = r.out.find('\n', end + 1);
    EXPECT_EQ(end, plan - 1) << r.out;
  }
  EXPECT_GT(shortened, 0);
}

// --shorten: none prints the plan as the search found it, fast and full
// shorten it until it meets the lower bound (which the A* for the known
// worlds proves here) and say so; the default is fast.  Ten combinations of
// a safe, each world needing the try of its own, meet the bound at once.
TEST(RunModes, ShortenSaysHowFarThePlanIsShortened) {
  TempFile corridor(CORRIDOR);
  std::string safe = "fluent open";
  for (int i = 0; i < 10; ++i) safe += ", r" + std::to_string(i);
  safe += ";\naction ";
  for (int i = 0; i < 10; ++i) safe += (i ? ", try" : "try") + std::to_string(i);
  safe += ";\n";
  for (int i = 0; i < 10; ++i)
    safe += "try" + std::to_string(i) + " causes open if r" +
            std::to_string(i) + ";\n";
  safe += "initially r0";
  for (int i = 1; i < 10; ++i) safe += " | r" + std::to_string(i);
  safe += ";\n";
  for (int i = 0; i < 10; ++i)
    for (int j = i + 1; j < 10; ++j)
      safe += "initially -r" + std::to_string(i) + " | -r" +
              std::to_string(j) + ";\n";
  safe += "initially -open;\ngoal open;\n";
  TempFile safes(safe);
  struct Run {
    const TempFile& domain;
    std::vector<std::string> options;
    bool shortened;  // to the shortest plan, told and proved so
    std::size_t length;  // 0: longer than the shortest
  };
  const Run runs[] = {
      {corridor, {"--search", "sample", "--shorten", "none"}, false, 0},
      {corridor, {"--search", "sample"}, true, 7},
      {corridor, {"--search", "sample", "--shorten", "fast"}, true, 7},
      {corridor, {"--search", "sample", "--shorten=full"}, true, 7},
      {safes, {"--search", "sample"}, false, 10},
      {safes, {"--search", "gbfs", "--shorten", "full"}, false, 10},
  };
  for (const Run& run : runs) {
    std::vector<std::string> args{run.domain.path()};
    args.insert(args.end(), run.options.begin(), run.options.end());
    SCOPED_TRACE(::testing::PrintToString(args));
    const auto r = run_binary(args);
    ASSERT_EQ(r.status, 0) << r.err;
    unsigned length = 0;
    const std::size_t found = r.out.find("\nFound a plan of length ");
    ASSERT_NE(found, std::string::npos) << r.out;
    std::sscanf(r.out.c_str() + found, "\nFound a plan of length %u", &length);
    if (run.length == 0) {
      EXPECT_GT(length, 7u) << r.out;
      EXPECT_EQ(r.out.find("\nPlan shortened from "), std::string::npos);
      EXPECT_EQ(r.out.find("\nPlan is optimal.\n"), std::string::npos);
    } else {
      EXPECT_EQ(length, run.length) << r.out;
      EXPECT_EQ(r.out.find("\nPlan shortened from ") != std::string::npos,
                run.shortened)
          << r.out;
      EXPECT_NE(r.out.find("\nPlan is optimal.\n\nFound a plan"),
                std::string::npos)
          << r.out;
    }
  }
  const auto bad =
      run_binary({corridor.path(), "--search", "sample", "--shorten", "slow"});
  EXPECT_NE(bad.status, 0);
  EXPECT_NE(bad.err.find("--shorten"), std::string::npos) << bad.err;
}

}  // namespace

namespace {


// A time limit that ends the search for shorter plans ends the run
// normally, with the best plan printed and in the plan file.  A plan file
// that is not replaced whole at each write (here standard error) gets the
// last plan only, not also the first.
TEST(RunModes, TimeLimitEndsTheSearchForShorterPlansWithTheBestPlan) {
  TempFile domain(testing_support::switches());
  TempFile plan_file("", ".plan");
  const auto r =
      run_binary({domain.path(), "--search", "sample", "--anytime",
                  "--time-limit", "8", "--plan-file", plan_file.path()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nThe time limit ended the search for shorter "
                       "plans.\n\nFound a plan of length 24:\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Time limit reached."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n  Plan improvement: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nAnytime shorter plans: 0\n"), std::string::npos)
      << r.out;
  // The printed plan, as the plan file writes it.
  const std::size_t found = r.out.find("Found a plan");
  ASSERT_NE(found, std::string::npos) << r.out;
  const std::size_t names = r.out.find(":\n", found);
  std::istringstream plan(
      r.out.substr(names + 2, r.out.find('\n', names + 2) - names - 2));
  std::string name, expected;
  while (plan >> name)
    expected += "(" + name.substr(1, name.size() - 2) + ")\n";
  EXPECT_EQ(testing_support::slurp(plan_file.path()), expected);

  const auto to_stderr =
      run_binary({testing_support::example("bomb.al"), "--search", "sample",
                  "--anytime", "--plan-file", "/dev/stderr"});
  EXPECT_EQ(to_stderr.status, 0);
  EXPECT_EQ(to_stderr.err,
            "(dunk p1)\n(flush)\n(dunk p2)\n(flush)\n(dunk p3)\n");
}

}  // namespace
