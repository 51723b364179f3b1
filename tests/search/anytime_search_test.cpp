// --anytime as a search around another: the wrapped mode's plan is handed
// to the run's hooks as soon as it is in hand, improved to a shortest one,
// and returned finished; a mode that finds nothing passes its result on.
#include "search/anytime.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "run/planner.hpp"
#include "support/parse_text.hpp"
#include "task/ground_task.hpp"

namespace {

// Every step but the last is a detour: `set` alone reaches the goal.
constexpr const char* DETOUR =
    "fluent g, d;\n"
    "action set, wander;\n"
    "set causes g;\n"
    "wander causes d;\n"
    "initially -g;\n"
    "goal g;\n";

// A mode that returns a result fixed in advance.
class Fixed : public SearchAlgorithm {
 public:
  explicit Fixed(SearchResult result) : m_result(std::move(result)) {}
  SearchResult run(const GroundTask&) override { return m_result; }
  void print_statistics() const override { std::printf("Fixed mode\n"); }

 private:
  SearchResult m_result;
};

struct Hooks {
  std::vector<std::size_t> in_hand, better;  // plan lengths seen
};

AnytimeSettings settings(Hooks& hooks, bool shortens) {
  AnytimeSettings s;
  s.shorten = SHORTEN_FULL;
  s.shortens_plans = shortens;
  s.in_hand = [&hooks](const std::vector<const Action*>& plan) {
    hooks.in_hand.push_back(plan.size());
  };
  s.better = [&hooks](const std::vector<const Action*>& plan) {
    hooks.better.push_back(plan.size());
  };
  return s;
}

TEST(AnytimeSearch, ImprovesTheWrappedModesPlanAndHandsOnEachPlanInHand) {
  for (const bool shortens : {false, true}) {
    SCOPED_TRACE(shortens ? "shortened first" : "improved as found");
    testing_support::parse_text(DETOUR);
    Planner pl(&reader, &timer);
    pl.build_domain();
    const GroundTask task = ground_task(pl);
    const Action* set = &pl.m_actions[pl.m_action_map.at("set")];
    const Action* wander = &pl.m_actions[pl.m_action_map.at("wander")];
    SearchResult found;
    found.outcome = SearchResult::PLAN;
    found.plan = {wander, wander, set, wander};
    Hooks hooks;
    AnytimeSearch search(std::make_unique<Fixed>(found),
                         settings(hooks, shortens));
    testing::internal::CaptureStdout();
    const SearchResult r = search.run(task);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(r.found());
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.plan, std::vector<const Action*>{set});
    // The found plan is in hand before anything shortens it.
    ASSERT_FALSE(hooks.in_hand.empty());
    EXPECT_EQ(hooks.in_hand.front(), 4u);
    if (shortens) {
      // The shortening proves the one step shortest: nothing to improve.
      EXPECT_EQ(hooks.in_hand.back(), 1u);
      EXPECT_TRUE(hooks.better.empty());
      EXPECT_NE(out.find("Plan shortened from 4 to 1 steps."),
                std::string::npos)
          << out;
    } else {
      EXPECT_EQ(hooks.better, (std::vector<std::size_t>{4, 1})) << out;
      EXPECT_NE(out.find("Shorter plan found: 1 steps."), std::string::npos)
          << out;
    }
    EXPECT_NE(out.find("Plan is optimal."), std::string::npos) << out;
  }
}

TEST(AnytimeSearch, PassesOnAResultWithoutAPlan) {
  testing_support::parse_text(DETOUR);
  Planner pl(&reader, &timer);
  pl.build_domain();
  const GroundTask task = ground_task(pl);
  SearchResult none;
  none.verdict_own_line = true;
  Hooks hooks;
  AnytimeSearch search(std::make_unique<Fixed>(none), settings(hooks, true));
  const SearchResult r = search.run(task);
  EXPECT_EQ(r.outcome, SearchResult::UNSOLVABLE);
  EXPECT_TRUE(r.verdict_own_line);
  EXPECT_FALSE(r.finished);
  EXPECT_TRUE(hooks.in_hand.empty());
  EXPECT_TRUE(hooks.better.empty());
  // The statistics: the wrapped mode's lines, then the improvement's.
  testing::internal::CaptureStdout();
  search.print_statistics();
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Fixed mode\nAnytime shorter plans: 0\nAnytime worlds sampled: "
            "0\nAnytime states expanded: 0\n");
}

}  // namespace
