// The A* over sets of worlds keeps its work budget within one expansion:
// on a domain of many actions a single expansion steps and estimates every
// successor, far more work than a small budget allows.
#include "search/world_astar.hpp"

#include <gtest/gtest.h>

#include <string>

#include "run/planner.hpp"
#include "support/parse_text.hpp"
#include "support/small_domains.hpp"

namespace {

TEST(WorldAStar, GivesUpWithinAnExpansionOnceTheBudgetIsSpent) {
  testing_support::parse_text(testing_support::one_fluent_per_action(300));
  Planner p(&reader, &timer);
  p.build_domain();
  Goal goal;
  for (const StringList& d : p.m_reader->m_gd) goal.push_back(p.ground(&d));
  const std::vector<World> from{World(p.m_fluent_names.size())};

  WorldAStar whole(p.m_actions, goal, p.m_fluent_names.size());
  const WorldAStar::Result found = whole.run(from, SIZE_MAX, UINT64_MAX, [] {});
  ASSERT_EQ(found.outcome, WorldAStar::FOUND);
  EXPECT_EQ(found.plan.size(), 1u);
  EXPECT_GT(whole.evaluated(), 300u);

  // One estimate of the start is all a budget of one allows.
  WorldAStar one_estimate(p.m_actions, goal, p.m_fluent_names.size());
  ASSERT_EQ(one_estimate.run(from, SIZE_MAX, 1, [] {}).outcome,
            WorldAStar::GAVE_UP);
  const std::uint64_t estimate = one_estimate.work();

  // A budget a little past it ends in the first expansion, long before
  // its 300 successors are estimated.
  WorldAStar cut(p.m_actions, goal, p.m_fluent_names.size());
  const std::uint64_t budget = 3 * estimate;
  ASSERT_EQ(cut.run(from, SIZE_MAX, budget, [] {}).outcome,
            WorldAStar::GAVE_UP);
  EXPECT_LT(cut.work(), budget + 2 * estimate);
  EXPECT_LT(cut.evaluated(), 10u);
}

}  // namespace
