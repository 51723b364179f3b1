// Golden runs of the real binary: what the search, the execution mode and
// the statistics block print, from the line after "Number of goals: " on.
// Time figures are masked and clause printouts, whose order follows the
// creation of the clause records, are compared as sets.  Every plan printed must also pass the
// validator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <sstream>

#include "e2e/checker.hpp"
#include "e2e/run.hpp"

namespace {

// The output of the search or the execution mode, after the preamble of
// domain building and initial-state reports.
std::string tail(const std::string& out) {
  const std::string mark = "Number of goals: ";
  std::size_t at = out.find(mark);
  if (at == std::string::npos) return "<no goal count in>\n" + out;
  return out.substr(out.find('\n', at) + 1);
}

std::string sorted_clauses(const std::string& line) {
  const std::string inner = line.substr(2, line.size() - 4);
  if (inner.empty()) return line;
  std::vector<std::string> clauses;
  const std::string body = inner.substr(1, inner.size() - 2);
  std::size_t start = 0;
  for (;;) {
    std::size_t sep = body.find("},{", start);
    clauses.push_back(body.substr(start, sep - start));
    if (sep == std::string::npos) break;
    start = sep + 3;
  }
  std::sort(clauses.begin(), clauses.end());
  std::string s = "<{";
  for (std::size_t i = 0; i < clauses.size(); ++i)
    s += (i ? ",{" : "{") + clauses[i] + "}";
  return s + "}>";
}

// keep_search leaves the "Search:" line as printed: the execution mode
// never starts that timer, so it must read exactly zero.
std::string normalise(const std::string& text, bool keep_search) {
  static const std::regex seconds(R"(\d+\.\d{3} \(sec\))");
  static const std::regex share(R"(\[\d+\.\d{2} %\])");
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line)) {
    if (line.rfind("<{", 0) == 0 && line.size() >= 4 &&
        line.compare(line.size() - 2, 2, "}>") == 0) {
      line = sorted_clauses(line);
    } else if (line.find(" (sec)") != std::string::npos &&
               !(keep_search && line.rfind("  Search: ", 0) == 0)) {
      line = std::regex_replace(line, seconds, "T (sec)");
      line = std::regex_replace(line, share, "[P %]");
    }
    out += line;
    if (!in.eof()) out += '\n';
  }
  return out;
}

std::string statistics(int states, int clauses, int generated, int explored,
                       bool search_zero) {
  std::string s =
      "STATISTICS\n---------------------\nTotal time: T (sec) \n"
      "  Reading: T (sec) [P %]\n  Preprocessing: T (sec) [P %]\n";
  s += search_zero ? "  Search: 0.000 (sec) [0.00 %]\n"
                   : "  Search: T (sec) [P %]\n";
  s += "  CNF simplification: T (sec) [P %]\n"
       "  Merging: T (sec) [P %]\n"
       "  SAT Solver for Executability: T (sec) [P %]\n"
       "  SAT Solver for Effects: T (sec) [P %]\n"
       "  SAT Solver for GOAL: T (sec) [P %]\n";
  s += "Total states allocated: " + std::to_string(states) + "\n";
  s += "Total clauses allocated: " + std::to_string(clauses) + "\n";
  s += "Total CNF-states generated: " + std::to_string(generated) + "\n";
  s += "Total CNF-states explored: " + std::to_string(explored) + "\n";
  return s;
}

struct Golden {
  const char* what;
  const char* domain;  // a domain text, or the name of an example file
  std::vector<std::string> options;
  std::string expected;
};

const char* const GOAL_AT_START =
    "fluent p;\naction a;\na causes -p;\ninitially p;\ngoal p;\n";

// The literal codes of blw.al: clear(1) 0, clear(2) 1, on(1,2) 2,
// on(1,table) 3, on(2,1) 4, on(2,table) 5.
const std::string BLW_START =
    "CState: L = {1,-2,3}\n<{{-0,-4},{-4,-5},{0,4},{4,5}}>\n\n";
const std::string MOVE_2_TABLE =
    "move(2,table)\n    Executability:\n\t1\n    Imposibility:\n"
    "    Conditional Effects\n\t-4,5 <- \n\t0 <- 4\n";
const std::string MOVE_1_2 =
    "move(1,2)\n    Executability:\n\t0,1\n    Imposibility:\n"
    "    Conditional Effects\n\t-1,2,-3 <- \n";
const std::string BLW_APART = "CState: L = {0,1,-2,3,-4,5}\n<{}>\n\n";
const std::string BLW_GOAL = "CState: L = {0,-1,2,-3,-4,5}\n<{}>\n (GOAL)\n";

const Golden SEARCH_CASES[] = {
    {"the goal holds initially: an empty plan, no goal counts",
     GOAL_AT_START,
     {},
     "\nFound a plan of length 0:\n\n" + statistics(1, 0, 0, 0, false)},
    {"no action is ever executable",
     "fluent p;\naction a;\nimpossible a;\na causes p;\ninitially -p;\n"
     "goal p;\n",
     {},
     "Goals satisfied: 0 No plan was found.\n\n" +
         statistics(1, 0, 1, 1, false)},
    // b reaches the state a reached: it is not queued a second time; then
    // neither action changes anything and the search runs dry.
    {"equal successors are queued once",
     "fluent p, q;\naction a, b;\na causes p;\nb causes p;\n"
     "initially -p;\ninitially -q;\ngoal p, q;\n",
     {},
     "Goals satisfied: 0 1 No plan was found.\n\n" +
         statistics(2, 0, 2, 2, false)},
    // After the first expansion a and b lead to states of goal count 0;
    // b's knows one literal more, so it is expanded first and d, tried
    // there, reaches the goal before a's state is looked at.
    {"equal goal counts: more known literals first",
     "fluent g, u, v, w;\naction a, b, c, d;\na causes u;\nb causes v, w;\n"
     "c causes g if u;\nd causes g if v;\ninitially -g;\ngoal g;\n",
     {},
     "Goals satisfied: 0 \nFound a plan of length 2:\n\"b\" \"d\" \n" +
         statistics(7, 4, 7, 2, false)},
    // Vivification and merging walk clauses in their records' creation
    // order: a search that took the allocator's addresses found 11 or 18
    // steps here, depending on how the heap had been used before.
    {"complementary heads that never fire together",
     "ring-lock.al",
     {},
     "Goals satisfied: 0 \nFound a plan of length 18:\n\"close\" \"bwd\" "
     "\"close\" \"lock\" \"bwd\" \"lock\" \"bwd\" \"lock\" \"fwd\" "
     "\"close\" \"bwd\" \"close\" \"fwd\" \"lock\" \"bwd\" \"lock\" "
     "\"bwd\" \"lock\" \n" +
         statistics(3, 767, 113, 65, false)},
};

const Golden EXECUTION_CASES[] = {
    {"the usage text's example reaches the goal",
     "blw.al",
     {"-e", "move(2,table)", "move(1,2)", "-p"},
     BLW_START + "-> Action: " + MOVE_2_TABLE + BLW_APART + "-> Action: " +
         MOVE_1_2 + BLW_GOAL + "\n" + statistics(3, 4, 0, 0, true)},
    {"an unknown name stops the replay after the steps before it",
     "blw.al",
     {"-e", "move(2,table)", "fly", "move(1,2)"},
     BLW_START + "-> Action: " + MOVE_2_TABLE + BLW_APART +
         "\nERROR: Could not find action fly in the source file.\n\n" +
         statistics(2, 4, 0, 0, true)},
    {"a step that is not executable stops the replay; later names unread",
     "blw.al",
     {"-e", "move(1,2)", "fly"},
     BLW_START + "-> Action: " + MOVE_1_2 + "\nSTOP: Action " + MOVE_1_2 +
         " cannot be executed.\n\n" + statistics(1, 4, 0, 0, true)},
    {"a step that changes nothing shows the same state again",
     "blw.al",
     {"-e", "move(2,table)", "move(2,table)"},
     BLW_START + "-> Action: " + MOVE_2_TABLE + BLW_APART + "-> Action: " +
         MOVE_2_TABLE + BLW_APART + "\n" + statistics(2, 4, 0, 0, true)},
    {"an empty plan shows the initial state and its goal mark",
     GOAL_AT_START,
     {"-e", "-o"},
     "CState: L = {0}\n<{}>\n (GOAL)\n\n" + statistics(1, 0, 0, 0, true)},
};

void run_golden(const Golden& g, bool keep_search) {
  SCOPED_TRACE(g.what);
  const std::string domain = std::string(g.domain);
  const bool is_text = domain.find(';') != std::string::npos;
  const std::optional<e2e::TempFile> text =
      is_text ? std::make_optional<e2e::TempFile>(domain) : std::nullopt;
  const std::string path = is_text ? text->path() : e2e::example(domain);
  std::vector<std::string> args{path};
  args.insert(args.end(), g.options.begin(), g.options.end());
  const e2e::Run r = e2e::run_planner(args);
  if (auto plan = check::plan_in(r.out)) {
    EXPECT_TRUE(e2e::validator_accepts({path}, *plan));
  }
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(normalise(tail(r.out), keep_search), g.expected) << r.out;
}

TEST(Golden, Search) {
  for (const Golden& g : SEARCH_CASES) run_golden(g, false);
}

TEST(Golden, Execution) {
  for (const Golden& g : EXECUTION_CASES) run_golden(g, true);
}

// The same search whatever the allocator does: glibc's tunables change
// which addresses records get, and the plan and its counts must not move.
TEST(Golden, SearchDoesNotDependOnTheAllocator) {
  const std::string path = e2e::example("ring-lock.al");
  const e2e::Run plain = e2e::run_planner({path});
  for (const char* tunables :
       {"glibc.malloc.tcache_count=0",
        "glibc.malloc.arena_max=1:glibc.malloc.top_pad=1",
        "glibc.malloc.mmap_threshold=4096"}) {
    SCOPED_TRACE(tunables);
    ::setenv("GLIBC_TUNABLES", tunables, 1);
    const e2e::Run other = e2e::run_planner({path});
    ::unsetenv("GLIBC_TUNABLES");
    EXPECT_EQ(other.status, plain.status);
    EXPECT_EQ(normalise(other.out, false), normalise(plain.out, false));
  }
}

TEST(Golden, NormalisationMasksTimesAndSortsClauses) {
  EXPECT_EQ(normalise("<{{4,5},{-0,-4}}>\n  Merging: 12.345 (sec) [6.70 %]\n"
                      "  Search: 0.000 (sec) [0.00 %]\n",
                      true),
            "<{{-0,-4},{4,5}}>\n  Merging: T (sec) [P %]\n"
            "  Search: 0.000 (sec) [0.00 %]\n");
}

}  // namespace
