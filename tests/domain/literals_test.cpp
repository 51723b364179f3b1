// Literal codes: the numbering of fluents in byte-wise name order, the
// written form of literals and literal sets, complements and names, and the
// message for a literal that no fluent declaration covers.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "run/planner.hpp"
#include "support/parse_text.hpp"
#include "support/run_binary.hpp"

using testing_support::parse_text;
using testing_support::run_binary;
using testing_support::TempFile;

namespace {

std::string printed(const Planner& p, const Literals& x) {
  ::testing::internal::CaptureStdout();
  p.print(x);
  std::cout.flush();
  return ::testing::internal::GetCapturedStdout();
}

TEST(Literals, FluentsAreNumberedInByteOrderOfTheirNames) {
  parse_text("fluent on(b,a), clear(a), on(a,b), B, z;\ninitially B;");
  Planner p(&reader, &timer);
  p.build_domain();
  const std::vector<std::pair<std::string, Literal>> codes = {
      {"B", 0},       {"-B", 1},       {"clear(a)", 2}, {"-clear(a)", 3},
      {"on(a,b)", 4}, {"-on(a,b)", 5}, {"on(b,a)", 6},  {"-on(b,a)", 7},
      {"z", 8},       {"-z", 9},
  };
  EXPECT_EQ(p.m_map.size(), codes.size());
  for (const auto& [name, code] : codes) {
    EXPECT_EQ(p.ground(name), code) << name;
    EXPECT_EQ(p.convert(code), name);
  }
  EXPECT_EQ(p.m_literals, (Literals{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(p.THRESHOLD, 10);
  const StringList names = {"z", "-B", "on(a,b)"};
  EXPECT_EQ(p.ground(&names), (Literals{1, 4, 8}));
  EXPECT_EQ(p.convert(Literals{1, 4, 10}), (StringList{"", "-B", "on(a,b)"}));
}

TEST(Literals, PrintingAndComplements) {
  Planner p(&reader, &timer);
  EXPECT_EQ(printed(p, {}), "");
  EXPECT_EQ(printed(p, {0}), "0");
  EXPECT_EQ(printed(p, {1}), "-0");
  EXPECT_EQ(printed(p, {5}), "-2");
  EXPECT_EQ(printed(p, {1, 2, 5}), "-0,1,-2");
  EXPECT_EQ(printed(p, {20, 65535}), "10,-32767");
  EXPECT_EQ(p.negate({0, 3}), (Literals{1, 2}));
  EXPECT_EQ(p.negate({}), Literals{});
  EXPECT_EQ(p.negate({65534, 65535}), (Literals{65534, 65535}));
}

// The run stops at the first name, in grounding order, that no declaration
// covers: the effect before the condition, each in name order.
TEST(Literals, UndeclaredLiteralEndsTheRun) {
  struct Case {
    std::string laws;
    std::string name;
  };
  const std::vector<Case> cases = {
      {"go causes on(a, c);", "on(a,c)"},
      {"go causes -on(a,c);", "-on(a,c)"},
      {"go causes on(a,b) if x;", "x"},
      {"go causes y if x;", "y"},
      {"go causes z, y;", "y"},
      {"on(a,b) if -q;", "-q"},
      {"executable go if on(b,a);", "on(b,a)"},
      {"impossible go if On(a,b);", "On(a,b)"},
      {"executable go; q;", "q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.laws);
    TempFile domain("fluent on(a,b);\naction go;\n" + c.laws +
                    "\ninitially on(a,b);\ngoal on(a,b);\n");
    auto r = run_binary({domain.path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Building domain...ERROR: Literal " + c.name +
                         " is undeclared.\nCheck the fluent declaration.\n\n");
    EXPECT_EQ(r.err, "");
  }
}

}  // namespace
