// The visited table's one lookup: equal frozen belief states meet in one
// entry, and the later copy gives way to the state generated first.
#include "search/visited.hpp"

#include <gtest/gtest.h>

#include "support/hand_planner.hpp"

namespace {

TEST(Visited, EqualStatesMeetInTheFirstOne) {
  HandPlanner h(3);
  VisitedTable& table = h.p.m_cstates;
  CState* first = h.frozen({0}, {{2, 4}});
  const Visit a = visit(table, first);
  EXPECT_TRUE(a.added);
  EXPECT_EQ(a.state, first);
  // Another object with the same interned records: deleted, and the first
  // stands for it.
  const Visit b = visit(table, h.frozen({0}, {{2, 4}}));
  EXPECT_FALSE(b.added);
  EXPECT_EQ(b.state, first);
  // A state that differs in one clause is new.
  CState* other = h.frozen({0}, {{2, 5}});
  const Visit c = visit(table, other);
  EXPECT_TRUE(c.added);
  EXPECT_EQ(c.state, other);
  std::size_t held = 0;
  for (const auto& bucket : table) held += bucket.size();
  EXPECT_EQ(held, 2u);
}

}  // namespace
