// Inputs that once gave a wrong plan, an answer that depended on the build,
// a blow-up on a tiny file or an uncaught exception, run through the real
// binary: each ends with its status and its message, and nothing after it.
// The bounds are checked by outcome (refused, with the message), never by
// time.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "support/run_binary.hpp"

using testing_support::run_binary;
using testing_support::RunResult;
using testing_support::TempFile;

namespace {

const std::string UNSAT_PROOF =
    "Proved UNSATISFIABLE by Morvane !!\n(polynomial instance)\n";

std::string fluents(const std::string& prefix, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? ", " : "") + prefix + std::to_string(i);
  return s;
}

// (a0, b0) | (a1, b1) | ... with n terms.
std::string terms(int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += (i ? " | " : "") + std::string("(a") + std::to_string(i) + ", b" +
         std::to_string(i) + ")";
  return s;
}

// A domain over a0.., b0.. with one action; the initial and goal formulas
// are the case's.
std::string pairs_domain(int n, const std::string& init,
                         const std::string& goal) {
  return "fluent " + fluents("a", n) + ", " + fluents("b", n) +
         ";\naction x;\nx causes a0;\n" + init + goal;
}

// (a0 | b0), (a1 | b1), ... with n clauses.
std::string clauses(int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += (i ? ", " : "") + std::string("(a") + std::to_string(i) + " | b" +
         std::to_string(i) + ")";
  return s;
}

std::string goal_lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += "goal a" + std::to_string(i) + " | b" + std::to_string(i) + ";\n";
  return s;
}

std::string ends(const std::string& text, std::size_t n) {
  return text.size() < n ? text : text.substr(text.size() - n);
}

struct Case {
  std::string name;
  std::string domain;
  std::vector<std::string> options;
  int status;
  std::string err;      // standard error, exactly
  std::string out_end;  // what standard output ends with
  std::string out_has;  // a line standard output holds ("" for none)
};

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() &&
         s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

const std::string STATS_END = "Total CNF-states explored: ";

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> reported_cases() {
  const std::string clash =
      "fluent q;\naction a;\na causes q;\na causes -q;\ninitially -q;\n"
      "goal q;\n";
  const std::string clash_if =
      "fluent p, q;\naction a;\na causes q if p;\na causes -q;\n"
      "initially p;\ngoal q;\n";
  std::string nuls = "% ";
  nuls += std::string(80000, '\0');
  nuls += "\nfluent p;\naction a;\na causes p;\ninitially -p;\ngoal p;\n";
  const std::string control_name = "a\rb";
  return {
      // Contradictory effects: no outcome where both fire, so no plan.
      {"clash, search", clash, {}, 0, "", "", "No plan was found."},
      {"clash, replay", clash, {"-e", "a"}, 0, "", "", " cannot be executed."},
      {"clash under a known condition, search",
       clash_if,
       {},
       0,
       "",
       "",
       "No plan was found."},
      {"clash under a known condition, replay",
       clash_if,
       {"-e", "a", "a"},
       0,
       "",
       "",
       " cannot be executed."},
      // Unsatisfiable initial states and goals, whatever the clause order.
      {"initial state without a world",
       "fluent p, q;\naction a;\na causes p;\ninitially p, (-p | q), -q;\n"
       "goal p;\n",
       {},
       0,
       UNSAT_PROOF,
       "Inconsistent Initial Information!\n",
       ""},
      {"initial state without a world, replay",
       "fluent a, b;\naction x;\nx causes a;\n"
       "initially a | b;\ninitially a | -b;\ninitially -a | b;\n"
       "initially -a | -b;\ngoal a;\n",
       {"-e", "x"},
       0,
       UNSAT_PROOF,
       "Inconsistent Initial Information!\n",
       ""},
      {"goal of two complementary units",
       "fluent p;\naction a;\na causes p;\ninitially p;\ngoal p, -p;\n",
       {},
       0,
       UNSAT_PROOF,
       "",
       "0\n-0\nis not satisfiableCNF Cost: 1"},
      // Tiny files with huge clause forms: refused before the work, or
      // reached without it.
      {"goal of eight two-literal terms",
       pairs_domain(8, "initially a0;\n", "goal " + terms(8) + ";\n"),
       {},
       0,
       "",
       "",
       "Number of goals: 256"},
      // A goal statement is measured whole before its clause form is
      // built: the message gives its full size, past 32 bits too.
      {"goal of 24 terms",
       pairs_domain(24, "initially a0;\n", "goal " + terms(24) + ";\n"),
       {},
       1,
       "ERROR: The goal statement on line 5 has a clause form of up to "
       "16777216 clauses, more than the bound of 1000000 (option "
       "--max-clauses).\n",
       "",
       ""},
      {"goal of 30 terms",
       pairs_domain(30, "initially a0;\n", "goal " + terms(30) + ";\n"),
       {},
       1,
       "ERROR: The goal statement on line 5 has a clause form of up to "
       "1073741824 clauses, more than the bound of 1000000 (option "
       "--max-clauses).\n",
       "",
       ""},
      {"goal of 70 terms",
       pairs_domain(70, "initially a0;\n", "goal " + terms(70) + ";\n"),
       {"--max-clauses", "9007199254740992"},
       1,
       "ERROR: The goal statement on line 5 has a clause form of more than "
       "18446744073709551615 clauses, more than the bound of "
       "9007199254740992 (option --max-clauses).\n",
       "",
       ""},
      {"goal of 18 terms",
       pairs_domain(18, "initially a0;\n", "goal " + terms(18) + ";\n"),
       {},
       1,
       "ERROR: The goal statement on line 5 has a clause form of up to "
       "4718592 literals, more than the bound of 2000000 (option "
       "--max-literals).\n",
       "",
       ""},
      {"goal over a lowered literal bound",
       pairs_domain(12, "initially a0;\n",
                    "goal a0;\ngoal " + terms(12) + ";\n"),
       {"--max-literals=49151"},
       1,
       "ERROR: The goal statement on line 6 has a clause form of up to "
       "49152 literals, more than the bound of 49151 (option "
       "--max-literals).\n",
       "",
       ""},
      {"goal at the literal bound",
       pairs_domain(12, "initially a0;\n", "goal " + terms(12) + ";\n"),
       {"--max-literals=49152"},
       0,
       "",
       "",
       "Number of goals: 4096"},
      {"negated goal over the bound",
       pairs_domain(12, "initially a0;\n", goal_lines(12)),
       {"--max-clauses", "4000"},
       1,
       "ERROR: The negation of the goal has a clause form of up to 4096 "
       "clauses, more than the bound of 4000 (option --max-clauses).\n",
       "Building domain...",
       ""},
      // The sampled search tests goals world by world: no negation to bound.
      {"negated goal over the bound, sampled search",
       pairs_domain(12, "initially a0;\n", goal_lines(12)),
       {"--max-clauses", "4000", "--search", "sample"},
       0,
       "",
       "",
       "No plan was found."},
      {"negated goal at the bound",
       pairs_domain(12, "initially a0;\n", goal_lines(12)),
       {"--max-clauses", "4096"},
       0,
       "",
       "",
       "Number of goals: 12"},
      {"initial formula of 24 terms",
       pairs_domain(24, "initially " + terms(24) + ";\n", "goal a0;\n"),
       {},
       1,
       "ERROR: The initially statements have a clause form of up to "
       "16777216 clauses, more than the bound of 1000000 (option "
       "--max-clauses).\n",
       "CNF Cost: 16777216, DNF Cost: 24\n",
       ""},
      // The clause form of (a0, b0) | ... is 2^n clauses of n literals,
      // none of which vivification can shorten.
      {"initial formula of 16 terms",
       pairs_domain(16, "initially " + terms(16) + ";\n", "goal a0;\n"),
       {},
       0,
       "",
       "",
       "Number of other clauses: 65536\nNumber of literals in clauses: "
       "1048576\nAverage clause size: 16\ndone.\n\nNumber of literals: "
       "64\nNumber of goals: 1\nGoals satisfied: 0 \nFound a plan of "
       "length 1:\n\"x\" \n"},
      {"initial formula of 18 terms",
       pairs_domain(18, "initially " + terms(18) + ";\n", "goal a0;\n"),
       {},
       1,
       "ERROR: The initially statements have a clause form of up to "
       "4718592 literals, more than the bound of 2000000 (option "
       "--max-literals).\n",
       "CNF Cost: 262144, DNF Cost: 18\n",
       ""},
      {"initial formula of 24 terms, clause bound raised",
       pairs_domain(24, "initially " + terms(24) + ";\n", "goal a0;\n"),
       {"--max-clauses", "20000000"},
       1,
       "ERROR: The initially statements have a clause form of up to "
       "402653184 literals, more than the bound of 2000000 (option "
       "--max-literals).\n",
       "CNF Cost: 16777216, DNF Cost: 24\n",
       ""},
      {"initial formula over a lowered literal bound",
       pairs_domain(12, "initially " + terms(12) + ";\n", "goal a0;\n"),
       {"--max-literals=49151"},
       1,
       "ERROR: The initially statements have a clause form of up to 49152 "
       "literals, more than the bound of 49151 (option --max-literals).\n",
       "CNF Cost: 4096, DNF Cost: 12\n",
       ""},
      {"initial formula at the literal bound",
       pairs_domain(12, "initially " + terms(12) + ";\n", "goal a0;\n"),
       {"--max-literals=49152"},
       0,
       "",
       "",
       "Found a plan of length 1:\n\"x\" \n"},
      {"initial formula within a raised bound",
       pairs_domain(6, "initially " + terms(6) + ";\n", "goal a0;\n"),
       {"--max-clauses=64"},
       0,
       "",
       "",
       "CNF Cost: 64, DNF Cost: 6"},
      // Past 64 bits a cost is printed as a bound no smaller than it, never
      // wrapped around (2^64 = 18446744073709551616, 2^200 = 1.6069380e60).
      {"DNF cost of 2^63",
       pairs_domain(63, "initially " + clauses(63) + ";\n", "goal a0;\n"),
       {},
       0,
       "",
       "",
       "CNF Cost: 63, DNF Cost: 9223372036854775808"},
      {"DNF cost beyond 64 bits",
       pairs_domain(64, "initially " + clauses(64) + ";\n", "goal a0;\n"),
       {},
       0,
       "",
       "",
       "CNF Cost: 64, DNF Cost: 1.84468e+19"},
      {"DNF cost far beyond 64 bits",
       pairs_domain(200, "initially " + clauses(200) + ";\n", "goal a0;\n"),
       {},
       0,
       "",
       "",
       "CNF Cost: 200, DNF Cost: 1.60694e+60"},
      // NUL bytes are ordinary bytes inside a comment.
      {"80000 NULs in a comment", nuls, {}, 0, "", "", "\"a\" "},
      // Empty domains and echoed input.
      {"only blank lines",
       "\n\n  \n",
       {},
       1,
       "ERROR: The domain has no initial state (no initially statement).\n",
       "Building domain...",
       ""},
      {"only comments",
       "% nothing\n% more\n",
       {},
       1,
       "ERROR: The domain has no initial state (no initially statement).\n",
       "Building domain...",
       ""},
      {"long undeclared name",
       "fluent p;\ninitially " + std::string(300, 'z') + ";\n",
       {},
       1,
       "",
       "ERROR: Literal " + std::string(200, 'z') +
           "... is undeclared.\nCheck the fluent declaration.\n\n",
       ""},
      {"action name with a control byte",
       clash,
       {"-e", control_name},
       0,
       "",
       "",
       "ERROR: Could not find action a\\rb in the source file."},
  };
}

// One ctest test per case, so that the large ones run side by side.
class ReportedCase : public testing::TestWithParam<Case> {};

TEST_P(ReportedCase, EndsWithItsStatusAndMessage) {
  const Case& c = GetParam();
  TempFile domain(c.domain);
  std::vector<std::string> args{domain.path()};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const RunResult r = run_binary(args);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_EQ(r.err, c.err);
  if (!c.out_end.empty()) {
    EXPECT_TRUE(ends_with(r.out, c.out_end)) << ends(r.out, 400);
  }
  if (!c.out_has.empty()) {
    EXPECT_NE(r.out.find(c.out_has), std::string::npos) << ends(r.out, 400);
  }
  // A run that goes on ends with the statistics block; one that stops
  // prints nothing after its message.
  if (c.out_end.empty() && c.status == 0 && c.err.empty()) {
    EXPECT_NE(r.out.find(STATS_END), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Hardening, ReportedCase,
                         testing::ValuesIn(reported_cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (char ch : info.param.name)
                             name +=
                                 std::isalnum(static_cast<unsigned char>(ch))
                                     ? ch
                                     : '_';
                           return name;
                         });

// A search that exhausts its memory limit ends with the statistics block,
// the message and status 3, not with an abort.
TEST(Hardening, OutOfMemoryEndsWithStatusThree) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit a small limit";
#else
  // Eighteen pairs: the initial state has 2^18 clauses of 18 literals,
  // over the default bound on literals, which is raised.
  TempFile domain(
      pairs_domain(18, "initially " + terms(18) + ";\n", "goal a0;\n"));
  const RunResult r = run_binary(
      {domain.path(), "--memory-limit", "64", "--max-literals", "5000000"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "ERROR: Out of memory.\n");
  const std::size_t stats = r.out.find("STATISTICS\n");
  ASSERT_NE(stats, std::string::npos) << ends(r.out, 400);
  EXPECT_NE(r.out.find(STATS_END, stats), std::string::npos);
  EXPECT_TRUE(ends_with(r.out, "\n"));
  EXPECT_EQ(r.out.find('\n', r.out.find(STATS_END, stats)), r.out.size() - 1);

  // A limit below what the start of a run needs ends it the same way.
  const RunResult small = run_binary(
      {domain.path(), "--memory-limit", "1", "--max-literals", "5000000"});
  EXPECT_EQ(small.status, 3);
  EXPECT_EQ(small.err, "ERROR: Out of memory.\n");
#endif
}

// Megabytes past the 64-bit address space (2^44 and more) limit nothing;
// in bytes they would wrap around to a tiny limit or none at all.
TEST(Hardening, AMemoryLimitPastTheAddressSpaceLimitsNothing) {
  TempFile domain(
      "fluent p;\naction a;\na causes p;\ninitially -p;\ngoal p;\n");
  for (const char* megabytes : {"17592186044415", "17592186044416",
                                "17592186044516", "9007199254740992"}) {
    SCOPED_TRACE(megabytes);
    const RunResult r =
        run_binary({domain.path(), "--memory-limit", megabytes});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Found a plan of length 1:"), std::string::npos);
  }
}

// Output that cannot be written is an error, not a silent success, and the
// message names the reason of the write that failed.
TEST(Hardening, WriteErrorOnStandardOutputIsReported) {
  TempFile domain(
      "fluent p;\naction a;\na causes p;\ninitially -p;\ngoal p;\n");
  TempFile err("");
  TempFile plan("", ".plan");
  const std::string sinks[][2] = {
      {" > /dev/full", "No space left on device"},
      {" >&-", "Bad file descriptor"},
  };
  for (const auto& [sink, reason] : sinks) {
    for (const std::string& mode :
         {std::string(), std::string(" -e a"), std::string(" --search sample"),
          " --search auto --plan-file " + plan.path()}) {
      SCOPED_TRACE(mode + sink);
      const std::string command = std::string(CONFORMIST_BIN) + " " +
                                  domain.path() + mode + sink + " 2> " +
                                  err.path();
      const int status = std::system(command.c_str());
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 1);
      EXPECT_EQ(testing_support::slurp(err.path()),
                "ERROR: Cannot write to standard output: " + reason + ".\n");
    }
  }
}

}  // namespace
