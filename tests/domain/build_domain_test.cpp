// Domain building: which actions exist and in what order, what each law
// adds to its action, the static laws and condition literals, the fluent
// limit of the 16-bit literal codes, and the diagnostic forms.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "run/planner.hpp"
#include "support/parse_text.hpp"
#include "support/run_binary.hpp"

using testing_support::parse_text;
using testing_support::run_binary;
using testing_support::TempFile;

namespace {

// Checks the action, static-law and literal tables that build_domain derives from a parsed domain
// text. Each in-process test calls parse_text first, because the Planner reads its laws through
// the shared reader, then builds and inspects the public fields. Printed forms are compared
// through captured standard output. The case beyond the fluent limit runs the planner binary
// instead, since that build ends the process.
std::string captured_stdout_of(const std::function<void()>& f) {
  ::testing::internal::CaptureStdout();
  f();
  // Text still buffered in std::cout would miss the capture, so it is flushed before the capture
  // closes.
  std::cout.flush();
  return ::testing::internal::GetCapturedStdout();
}

TEST(BuildDomain, LawsBecomeActionsInOrderOfFirstMention) {
  parse_text(
      "fluent p, q, r;\n"
      "action a, b, unused;\n"
      "b causes p;\n"
      "a causes q if p, -r;\n"
      "r if p;\n"
      "executable b if q;\n"
      "executable b if q;\n"
      "b causes -q, r;\n"
      "impossible c if -p;\n"
      "-p, q;\n"
      "initially p;\n");
  Planner pl(&reader, &timer);
  EXPECT_TRUE(pl.build_domain());

  ASSERT_EQ(pl.m_actions.size(), 3u);
  // Law order decides the index, not the action declaration: b has the first law although a is
  // declared first. The declared but lawless "unused" gets no entry, while the undeclared c gets
  // one from its impossible law.
  EXPECT_EQ(pl.m_actions[0].get_name(), "b");
  EXPECT_EQ(pl.m_actions[1].get_name(), "a");
  EXPECT_EQ(pl.m_actions[2].get_name(), "c");
  EXPECT_EQ(pl.m_action_map,
            (std::map<std::string, int>{{"b", 0}, {"a", 1}, {"c", 2}}));

  // p = 0/1, q = 2/3, r = 4/5
  const Action& b = pl.m_actions[0];
  ASSERT_EQ(b.m_effects.size(), 2u);
  EXPECT_EQ(b.m_effects.front().m_head, (Literals{0}));
  EXPECT_TRUE(b.m_effects.front().m_body.empty());
  EXPECT_TRUE(b.m_effects.front().m_neg_body.empty());
  EXPECT_EQ(b.m_effects.back().m_head, (Literals{3, 4}));
  // The repeated law is kept twice in the list, but its negation, q (2) turned into -q (3),
  // appears once because that side is a set.
  EXPECT_EQ(b.m_execs, (ExecList{{2}, {2}}));
  EXPECT_EQ(b.m_neg_execs, (ClauseSet{{3}}));
  EXPECT_TRUE(b.m_imposs.empty());

  const Action& a = pl.m_actions[1];
  ASSERT_EQ(a.m_effects.size(), 1u);
  EXPECT_EQ(a.m_effects.front().m_head, (Literals{2}));
  EXPECT_EQ(a.m_effects.front().m_body, (Literals{0, 5}));
  // The negated body holds the complement of each condition: p, -r is {0, 5}, giving {1, 4}.
  EXPECT_EQ(a.m_effects.front().m_neg_body, (Literals{1, 4}));
  EXPECT_TRUE(a.m_execs.empty());

  EXPECT_EQ(pl.m_actions[2].m_imposs, (ExecList{{1}}));

  ASSERT_EQ(pl.m_statics.size(), 2u);
  EXPECT_EQ(pl.m_statics.front().m_head, (Literals{4}));
  EXPECT_EQ(pl.m_statics.front().m_body, (Literals{0}));
  EXPECT_EQ(pl.m_statics.back().m_head, (Literals{1, 2}));
  EXPECT_TRUE(pl.m_statics.back().m_body.empty());

  // Only condition literals are gathered, from action laws and static laws alike; 3 and 4 occur
  // just as effects or heads, so they are absent.
  EXPECT_EQ(pl.m_bd, (Literals{0, 1, 2, 5}));
  EXPECT_EQ(pl.THRESHOLD, 6);

  EXPECT_EQ(pl.add_action("a"), &pl.m_actions[1]);
  EXPECT_EQ(pl.m_actions.size(), 3u);
}

TEST(BuildDomain, AnExecutabilityLawAloneMakesAnAction) {
  parse_text("executable move(2, table);\ninitially p;");
  Planner pl(&reader, &timer);
  pl.build_domain();
  ASSERT_EQ(pl.m_actions.size(), 1u);
  const Action& m = pl.m_actions[0];
  EXPECT_EQ(m.get_name(), "move(2,table)");
  // A law without a condition is stored as one empty condition, which differs from having no
  // executability law at all.
  EXPECT_EQ(m.m_execs, (ExecList{{}}));
  EXPECT_EQ(m.m_neg_execs, (ClauseSet{{}}));
  EXPECT_TRUE(m.m_effects.empty());
  // The undeclared p does no harm here, because build_domain does not look up the initial formula.
  EXPECT_TRUE(pl.m_literals.empty());
  EXPECT_EQ(pl.THRESHOLD, 0);
}

TEST(BuildDomain, ActionAndSummaryPrintouts) {
  parse_text(
      "fluent f0, f1;\n"
      "go causes f1 if -f0;\n"
      "executable go if f0, -f1;\n"
      "impossible go if f1;\n"
      "f0 if f1;\n"
      "initially f0;\n");
  Planner pl(&reader, &timer);
  pl.build_domain();
  // Printing uses fluent numbers, not codes or names: -f1 has code 3 and appears as -1.
  EXPECT_EQ(captured_stdout_of([&] { pl.m_actions[0].print(); }),
            "go\n"
            "    Executability:\n\t0,-1\n"
            "    Imposibility:\n\t1\n"
            "    Conditional Effects\n\t1 <- -0\n");
  EXPECT_EQ(captured_stdout_of([&] { pl.print_summary(); }),
            "SUMMARY\n---------------------\n"
            "Number of fluents: 2\nNumber of actions: 1\n"
            "Number of static laws: 1\n");
}

std::string fluents(int n) {
  std::string s = "fluent f0";
  for (int i = 1; i < n; ++i) s += ", f" + std::to_string(i);
  return s + ";\n";
}

// 16-bit codes hold 32768 fluents; one more would wrap the codes, so the
// run ends right after the parse, naming the count and the limit.
TEST(BuildDomain, FluentLimitOfTheLiteralCodes) {
  parse_text(fluents(32768) + "initially f0;");
  Planner pl(&reader, &timer);
  pl.build_domain();
  EXPECT_EQ(pl.m_literals.size(), 65536u);
  // Its fluent has index 32767, so the negative code is 2 * 32767 + 1 = 65535, the largest 16-bit
  // value.
  EXPECT_EQ(pl.ground("-f9999"), 65535);  // the last name in byte order
  EXPECT_EQ(pl.ground("f0"), 0);

  TempFile domain(fluents(32769) + "initially f0;\ngoal f1;\n");
  auto r = run_binary({domain.path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Building domain...");
  EXPECT_EQ(r.err,
            "ERROR: The domain declares 32769 fluents; at most 32768 are "
            "supported.\n");
}

}  // namespace
