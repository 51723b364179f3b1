// Whole runs through the binary as the command line chooses them: the
// recorded-only options leave the output unchanged, a search without a plan
// and an execution with an empty plan both end normally.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.hpp"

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

}  // namespace
