// The bounded search over sampled worlds on small cases whose shortest
// plans are known by hand: under a bound of that length every order runs
// out of states (the proof --anytime relies on), and one more step lets
// every order find a plan no longer than the shortest, which works from
// every sample by every outcome.
#include "search/bounded_search.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/planner.hpp"
#include "support/parse_text.hpp"
#include "support/small_domains.hpp"
#include "task/ground_task.hpp"

namespace {

struct Case {
  const char* name;
  std::string domain;
  // Each sample lists the fluents true in it.
  std::vector<std::vector<std::string>> samples;
  std::size_t shortest;
};

// The corridor, with the mark to make at cell 1.
const std::string CORRIDOR =
    std::string(testing_support::CORRIDOR_LAWS) + "goal at1, mark;\n";

// A toss may give heads; only a prepared set is sure to.
const char* const TOSS =
    "fluent heads, ready;\n"
    "action toss, prep, set;\n"
    "toss causes [heads | -heads];\n"
    "prep causes ready;\n"
    "set causes heads if ready;\n"
    "initially -heads; initially -ready;\n"
    "goal heads;\n";

const Case CASES[] = {
    {"every cell", CORRIDOR, {{"at1"}, {"at2"}, {"at3"}, {"at4"}}, 4},
    {"two cells", CORRIDOR, {{"at2"}, {"at3"}}, 3},
    {"one cell", CORRIDOR, {{"at2", "mark"}}, 1},
    {"at the goal", CORRIDOR, {{"at1", "mark"}}, 0},
    {"every outcome counts", TOSS, {{}}, 2},
};

// Whether plan takes every world of s to the goal, by every outcome.
bool works(const std::vector<const Action*>& plan, std::vector<World> s,
           const Goal& goal) {
  std::vector<World> next;
  for (const Action* a : plan) {
    if (!step_every_outcome(*a, s, next)) return false;
    s.swap(next);
  }
  for (const World& w : s)
    if (goal_fails(goal, w).fault != Fault::NONE) return false;
  return true;
}

TEST(BoundedSearch, ProvesTheShortestLengthAndFindsAPlanOneAbove) {
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.name);
    testing_support::parse_text(c.domain);
    Planner pl(&reader, &timer);
    pl.build_domain();
    const Goal goal = ground_task(pl).goal();
    std::vector<World> samples;
    for (const std::vector<std::string>& trues : c.samples) {
      World w(pl.m_fluent_names.size());
      for (const std::string& f : trues) w.set(pl.m_map.at(f) >> 1);
      samples.push_back(w);
    }
    BoundedWorldSearch search(pl.m_actions, goal, pl.m_fluent_names.size());
    for (int weight : {5, 3, 2, 1, 0}) {
      SCOPED_TRACE(weight);
      const auto none = [] {};
      EXPECT_EQ(
          search.run(samples, c.shortest, weight, UINT64_MAX, none).outcome,
          BoundedWorldSearch::NONE);
      const BoundedWorldSearch::Result r =
          search.run(samples, c.shortest + 1, weight, UINT64_MAX, none);
      ASSERT_EQ(r.outcome, BoundedWorldSearch::FOUND);
      EXPECT_EQ(r.plan.size(), c.shortest);
      EXPECT_TRUE(works(r.plan, samples, goal));
      if (c.shortest > 0) {
        EXPECT_EQ(search.run(samples, c.shortest + 1, weight, 0, none).outcome,
                  BoundedWorldSearch::GAVE_UP);
      }
    }
  }
}

// On a task of many actions one expansion estimates every successor, long
// enough on large tasks for a time limit to pass within it: tick, which
// watches the limit, runs for each successor, and a throw from it ends the
// first expansion early.
TEST(BoundedSearch, WatchesTheTimeWithinAnExpansion) {
  testing_support::parse_text(testing_support::one_fluent_per_action(300));
  Planner pl(&reader, &timer);
  pl.build_domain();
  const Goal goal = ground_task(pl).goal();
  const std::vector<World> samples{World(pl.m_fluent_names.size())};
  BoundedWorldSearch search(pl.m_actions, goal, pl.m_fluent_names.size());
  struct Stop {};
  int ticks = 0;
  const auto stop_at_50 = [&ticks] {
    if (++ticks == 50) throw Stop{};
  };
  EXPECT_THROW(search.run(samples, 10, 0, UINT64_MAX, stop_at_50), Stop);
  EXPECT_EQ(search.expanded(), 1u);
}

}  // namespace
