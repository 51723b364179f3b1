// The world search's budget of worlds made: a search that runs out of it
// gives up, one within it plans as an unbounded one does, and the count
// goes on over calls, so that a caller can measure one search by another.
// And the goal values a threat is about to undo: read as undone for the
// estimate, never for a dead end.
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

// The window is shut and unlocked, so the next wait may blow it open, and
// nothing shuts it again: read as undone, the state is a dead end of the
// relaxation.  It is not one in earnest where a step without the threat
// reaches the goal at once, nor where locking first keeps the window shut.
TEST(WorldSearch, AGoalValueAThreatMayUndoIsNoDeadEnd) {
  struct Case {
    const char* laws;
    std::vector<std::string> plan;
  };
  const std::vector<Case> cases = {
      {"finish causes done;\n", {"finish"}},
      {"finish causes done;\nfinish causes [-closed | ] if -locked;\n",
       {"lock", "finish"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.laws);
    testing_support::parse_text(
        std::string("fluent closed, locked, done;\n"
                    "action wait, finish, lock;\n"
                    "wait causes [-closed | ] if -locked;\n"
                    "lock causes locked;\n") +
        c.laws + "initially closed, -locked, -done;\ngoal closed, done;\n");
    Planner pl(&reader, &timer);
    pl.build_domain();
    const GroundTask task = ground_task(pl);
    const Goal& goal = task.goal();
    WorldRelaxedPlan heuristic(pl.m_actions, goal, pl.m_fluent_names.size());
    SearchStatistics statistics;
    WorldSearch search(task, goal, heuristic, statistics);
    World initial(pl.m_fluent_names.size());
    initial.set(pl.m_map.at("closed") >> 1);
    const std::optional<std::vector<int>> plan = search.run({initial});
    ASSERT_TRUE(plan);
    std::vector<std::string> names;
    for (int a : *plan) names.push_back(pl.m_actions[a].get_name());
    EXPECT_EQ(names, c.plan);
  }
}

}  // namespace
