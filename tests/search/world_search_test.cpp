// The world search's budget of worlds made: a search that runs out of it
// gives up, one within it plans as an unbounded one does, and the count
// goes on over calls, so that a caller can measure one search by another.
#include "search/world_search.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/planner.hpp"
#include "task/ground_task.hpp"
#include "support/parse_text.hpp"
#include "support/small_domains.hpp"
#include "validate/check.hpp"

namespace {

TEST(WorldSearch, GivesUpPastItsBudgetOfWorldsMade) {
  testing_support::parse_text(std::string(testing_support::CORRIDOR_LAWS) +
                              "goal at1;\n");
  Planner pl(&reader, &timer);
  pl.build_domain();
  const GroundTask task = ground_task(pl);
  const Goal& goal = task.goal();
  WorldRelaxedPlan heuristic(pl.m_actions, goal, pl.m_fluent_names.size());
  SearchStatistics statistics;
  WorldSearch search(task, goal, heuristic, statistics);
  // The agent in cell 4 or in cell 3: three steps left.
  Worlds samples;
  for (const char* cell : {"at4", "at3"}) {
    World w(pl.m_fluent_names.size());
    w.set(pl.m_map.at(cell) >> 1);
    samples.push_back(w);
  }
  const std::uint64_t before = search.made();
  const std::optional<std::vector<int>> unbounded = search.run(samples);
  ASSERT_TRUE(unbounded);
  EXPECT_EQ(unbounded->size(), 3u);
  const std::uint64_t cost = search.made() - before;
  ASSERT_GT(cost, 1u);
  // The first step alone uses a budget of one world up.
  EXPECT_FALSE(search.run(samples, 1));
  EXPECT_EQ(search.run(samples, cost), unbounded);
}

}  // namespace
