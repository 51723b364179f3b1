// The heuristic value and the printed forms of a belief state: the state
// itself, its size summary and the plan that reached it.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "support/hand_planner.hpp"

namespace {

// Runs f with standard output captured and returns the text. Google Test allows one stdout capture
// at a time, so f must not itself call this helper.
std::string printed(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// The clause line follows the records' creation, so its clauses are
// compared as a set.
std::multiset<std::string> clauses_of_line(const std::string& line) {
  // The line must hold at least two characters: for a shorter one size() - 2 wraps round and
  // substr throws instead of failing an expectation.
  EXPECT_EQ(line.substr(0, 2), "<{");
  EXPECT_EQ(line.substr(line.size() - 2), "}>");
  std::multiset<std::string> out;
  // No brace may occur inside a match, so each hit is one innermost group. The multiset keeps a
  // clause printed twice as two entries.
  std::regex clause("\\{[^{}]*\\}");
  const std::string body = line.substr(1, line.size() - 2);
  for (std::sregex_iterator it(body.begin(), body.end(), clause), end;
       it != end; ++it)
    out.insert(it->str());
  return out;
}

}  // namespace

TEST(Printing, StateAndClauses) {
  HandPlanner bp(6, HandPlanner::UNINDEXED);
  // Literal 2k is fluent k and 2k+1 its negation, so {0, 3} prints as 0,-1 and {1, 4, 11} as
  // -0,2,-5.
  CState* cs = bp.cstate({0, 3}, {{4, 7}, {9, 10}, {1, 4, 11}});
  const std::string out = printed([&] { cs->print(); });
  const auto eol = out.find('\n');
  ASSERT_NE(eol, std::string::npos);
  EXPECT_EQ(out.substr(0, eol), "L = {0,-1}");
  ASSERT_EQ(out.back(), '\n');
  // Skips the first line and its newline, eol + 1 characters, and drops the final newline, hence
  // size - eol - 2.
  const std::string line = out.substr(eol + 1, out.size() - eol - 2);
  EXPECT_EQ(clauses_of_line(line),
            (std::multiset<std::string>{"{2,-3}", "{-4,5}", "{-0,2,-5}"}));
  // Seven literals in three clauses need 4 commas inside the braces; 2 more separate the clauses.
  EXPECT_EQ(std::count(line.begin(), line.end(), ','), 4 + 2);

  CState* empty = bp.cstate({});
  EXPECT_EQ(printed([&] { empty->print(); }), "L = {}\n<{}>\n");
  EXPECT_EQ(printed([&] { cs->m_L->print(); }), "{0,-1}");
  HandPlanner::release(cs);
  HandPlanner::release(empty);
}

TEST(Printing, Summary) {
  HandPlanner bp(6, HandPlanner::UNINDEXED);
  // The averages have the six significant digits of a default stream: 7/3 gives 2.33333, 5/2 gives
  // 2.5 and 6/2 plain 3. The two known literals are counted as unit clauses and stay out of the
  // average.
  const struct {
    std::vector<LiteralList> clauses;
    const char* average;
  } cases[] = {
      {{{0, 2}, {4, 6}, {1, 5, 8}}, "2.33333"},
      {{{0, 2}, {4, 6, 8}}, "2.5"},
      {{{0, 2, 4}, {5, 7, 9}}, "3"},
  };
  for (const auto& c : cases) {
    CState* cs = bp.cstate({3, 10}, c.clauses);
    std::size_t literals = 0;
    for (const auto& k : c.clauses) literals += k.size();
    EXPECT_EQ(
        printed([&] { cs->print_summary(); }),
        "Number of unit clauses: 2\nNumber of other clauses: " +
            std::to_string(c.clauses.size()) +
            "\nNumber of literals in clauses: " + std::to_string(literals) +
            "\nAverage clause size: " + c.average + "\n");
    HandPlanner::release(cs);
  }

  CState* none = bp.cstate({});
  const std::string out = printed([&] { none->print_summary(); });
  // With no clauses the average is 0/0, a NaN whose printed sign varies between platforms, so the
  // pattern accepts both.
  EXPECT_TRUE(
      std::regex_match(out, std::regex("Number of unit clauses: 0\n"
                                       "Number of other clauses: 0\n"
                                       "Number of literals in clauses: 0\n"
                                       "Average clause size: -?nan\n")))
      << out;
  HandPlanner::release(none);
}

TEST(Printing, PlanFollowsThePredecessors) {
  HandPlanner bp(2, HandPlanner::UNINDEXED);
  Action a(&bp.p, "a"), b(&bp.p, "move(x,y)"), c(&bp.p, "c");
  // Each state points back to its predecessor, yet the plan is printed oldest action first. init
  // has neither action nor predecessor and adds nothing.
  CState init, s1, s2, s3;
  s1.set_action(&a);
  s1.set_previous_cstate(&init);
  s2.set_action(&b);
  s2.set_previous_cstate(&s1);
  s3.set_action(&c);
  s3.set_previous_cstate(&s2);
  EXPECT_EQ(printed([&] { init.print_plan(); }), "");
  EXPECT_EQ(printed([&] { s1.print_plan(); }), "\"a\" ");
  EXPECT_EQ(printed([&] { s3.print_plan(); }), "\"a\" \"move(x,y)\" \"c\" ");
}

TEST(Printing, HeuristicCountsGoalBitsOnce) {
  HandPlanner bp(4, HandPlanner::UNINDEXED);
  bp.p.m_gd = {{0}, {2, 4}, {7}};
  CState* cs = bp.cstate({0, 4});
  EXPECT_EQ(cs->hvalue(), 0) << "no goal evaluation yet";
  // This sets the bits of {0} and {2,4}, but the 0 stored by the first hvalue() call stays until
  // m_hvalue is put back to -1, the mark for "not computed".
  cs->m_L->goal_satisfied();
  EXPECT_EQ(cs->hvalue(), 0) << "cached";
  cs->m_hvalue = -1;
  EXPECT_EQ(cs->hvalue(), 2);
  HandPlanner::release(cs);
}
