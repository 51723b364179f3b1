// Plan shortening on small cases whose shortest plans are known by hand:
// steps that do nothing, a segment that only single removals cannot take
// out, a step whose removal leaves a later step without its precondition,
// plans that the check must keep because some initial world needs every
// step (which the few worlds the shortening knows first cannot tell), and
// two steps that no removal can touch but another action replaces.
#include "search/shorten.hpp"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "run/planner.hpp"
#include "task/ground_task.hpp"
#include "support/parse_text.hpp"
#include "support/small_domains.hpp"

namespace {

struct Case {
  const char* name;
  std::string domain;
  std::vector<std::string> plan;  // works from every initial world
  std::vector<std::string> shortest;
};

// The corridor, whose goal is cell 1.
const std::string CORRIDOR =
    std::string(testing_support::CORRIDOR_LAWS) + "goal at1;\n";

const char* const TOGGLE =
    "fluent on, done;\n"
    "action flip, finish;\n"
    "flip causes -on if on; flip causes on if -on;\n"
    "finish causes done;\n"
    "initially on;\n"
    "goal on; goal done;\n";

const char* const KEYS =
    "fluent key, open, noise;\n"
    "action fetch, unlock, shout;\n"
    "fetch causes key;\n"
    "executable unlock if key; unlock causes open;\n"
    "shout causes noise;\n"
    "initially -key; initially -open;\n"
    "goal open;\n";

using testing_support::JUMP;

const Case CASES[] = {
    {"needless steps go",
     CORRIDOR,
     {"paint", "left", "right", "left", "left", "left", "paint", "left"},
     {"left", "left", "left"}},
    {"every step is needed by some world",
     CORRIDOR,
     {"left", "left", "left"},
     {"left", "left", "left"}},
    {"a segment that returns to its state",
     TOGGLE,
     {"flip", "flip", "finish"},
     {"finish"}},
    {"a segment after the goal is reached",
     TOGGLE,
     {"finish", "flip", "finish", "flip"},
     {"finish"}},
    {"a step with the steps that need it",
     KEYS,
     {"fetch", "shout", "unlock", "fetch", "unlock"},
     {"fetch", "unlock"}},
    {"nothing to remove", KEYS, {"fetch", "unlock"}, {"fetch", "unlock"}},
    {"two steps replaced by one other action", JUMP, {"one", "two"}, {"jump"}},
};

TEST(Shorten, KnownCasesGetTheirShortestPlans) {
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.name);
    testing_support::parse_text(c.domain);
    Planner pl(&reader, &timer);
    pl.build_domain();
    std::vector<const Action*> plan;
    for (const std::string& name : c.plan)
      plan.push_back(&pl.m_actions[pl.m_action_map.at(name)]);
    std::vector<std::string> got;
    for (const Action* a : shortened_plan(ground_task(pl), SHORTEN_FULL, plan))
      got.push_back(a->get_name());
    EXPECT_EQ(got, c.shortest);
  }
}

// --shorten fast's budget is the search's counted work: a plan of 600 steps
// that change nothing, on 256 known worlds of 48 laws a step, needs more
// work than the floor to shorten, so with no search work it stays as it
// is, with much it becomes the one step it needs, and processor time the
// process spent before changes neither.
TEST(Shorten, FastBudgetIsCountedWorkNotProcessorTime) {
  std::string text = "fluent done";
  for (int i = 0; i < 8; ++i) text += ", u" + std::to_string(i);
  for (int j = 0; j < 40; ++j) text += ", q" + std::to_string(j);
  text += ";\naction idle, finish;\nfinish causes done;\n";
  for (int i = 0; i < 8; ++i)
    text += "idle causes u" + std::to_string(i) + " if u" + std::to_string(i) +
            ";\n";
  for (int j = 0; j < 40; ++j)
    text += "idle causes q" + std::to_string(j) + " if q" + std::to_string(j) +
            ";\n";
  text += "initially -done;\n";
  for (int j = 0; j < 40; ++j) text += "initially -q" + std::to_string(j) + ";\n";
  text += "goal done;\n";
  testing_support::parse_text(text);
  Planner pl(&reader, &timer);
  pl.build_domain();
  std::vector<const Action*> plan(600, &pl.m_actions[pl.m_action_map.at("idle")]);
  plan.push_back(&pl.m_actions[pl.m_action_map.at("finish")]);
  std::vector<std::size_t> u;
  for (std::size_t f = 0; f < pl.m_fluent_names.size(); ++f)
    if (pl.m_fluent_names[f][0] == 'u') u.push_back(f);
  ASSERT_EQ(u.size(), 8u);
  std::vector<World> known;
  for (unsigned bits = 0; bits < 256; ++bits) {
    World w(pl.m_fluent_names.size());
    for (std::size_t i = 0; i < u.size(); ++i)
      if ((bits >> i) & 1) w.set(u[i]);
    known.push_back(w);
  }

  // No search has run in this process, or too little of one to lift the
  // budget above its floor.
  const GroundTask task = ground_task(pl);
  ASSERT_LT(search_work(), 1000000u);
  const std::size_t unfunded =
      shortened_plan(task, SHORTEN_FAST, plan, known).size();
  EXPECT_GT(unfunded, 1u);
  // Processor time, far more than the floor's worth, spent on nothing.
  const std::clock_t until = std::clock() + CLOCKS_PER_SEC / 2;
  volatile unsigned spin = 0;
  while (std::clock() < until) spin = spin + 1;
  EXPECT_EQ(shortened_plan(task, SHORTEN_FAST, plan, known).size(), unfunded);
  add_search_work(1000000000);
  EXPECT_EQ(shortened_plan(task, SHORTEN_FAST, plan, known).size(), 1u);
}

}  // namespace
