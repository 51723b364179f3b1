// The statistics block: thirteen lines in fixed formats, shares of the total
// time, and shares that stay finite when the run took no measurable time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/planner.hpp"

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string report(Planner& planner) {
  planner.m_states.assign(TABLE_BUCKETS, {});
  planner.m_clauses.assign(TABLE_BUCKETS, {});
  planner.m_cstates.assign(TABLE_BUCKETS, {});
  testing::internal::CaptureStdout();
  planner.print_statistics();
  return testing::internal::GetCapturedStdout();
}

TEST(Statistics, NoMeasuredTimeGivesZeroShares) {
  Timer clock;
  Planner planner(nullptr, &clock);
  const std::vector<std::string> expected = {
      "STATISTICS",
      "---------------------",
      "Total time: 0.000 (sec) ",
      "  Reading: 0.000 (sec) [0.00 %]",
      "  Preprocessing: 0.000 (sec) [0.00 %]",
      "  Search: 0.000 (sec) [0.00 %]",
      "  CNF simplification: 0.000 (sec) [0.00 %]",
      "  Merging: 0.000 (sec) [0.00 %]",
      "  SAT Solver for Executability: 0.000 (sec) [0.00 %]",
      "  SAT Solver for Effects: 0.000 (sec) [0.00 %]",
      "  SAT Solver for GOAL: 0.000 (sec) [0.00 %]",
      "Total states allocated: 0",
      "Total clauses allocated: 0",
      "Total CNF-states generated: 0",
      "Total CNF-states explored: 0",
  };
  EXPECT_EQ(lines_of(report(planner)), expected);
}

// Only the reading phase ran, so it holds the whole total whatever the
// clock measured; the inner timers never started and read 0.
TEST(Statistics, SharesAreFractionsOfTheTotal) {
  Timer clock;
  clock.start(TIMER_READING);
  volatile double sink = 0;
  for (int i = 0; i < 2000000; ++i) sink = sink + i;
  clock.end(TIMER_READING);
  ASSERT_GT(clock.time(TIMER_READING), 0.0);

  Planner planner(nullptr, &clock);
  const std::vector<std::string> lines = lines_of(report(planner));
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_NE(lines[3].find("[100.00 %]"), std::string::npos) << lines[3];
  for (int i = 4; i <= 10; ++i)
    EXPECT_NE(lines[i].find("(sec) [0.00 %]"), std::string::npos) << lines[i];
}

}  // namespace
