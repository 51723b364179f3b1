// The relaxed plan over sampled worlds on small cases whose relaxed plans
// are known by hand: its three counts (an action counts once per layer
// however many worlds it serves, an effect once per layer, the work once
// per world and effect), its helpful actions, 0 on a goal state, and dead
// ends.
#include "search/world_relaxed_plan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run/planner.hpp"
#include "support/parse_text.hpp"

namespace {

struct Case {
  const char* name;
  const char* domain;  // its initial and goal sections are not read
  std::vector<std::vector<std::string>> worlds;  // the true fluents of each
  std::vector<std::vector<std::string>> goal;    // disjunctions of literals
  int actions;  // (action, layer) pairs; -1 for a dead end
  int effects;  // (effect, layer) pairs
  int work;     // (world, effect) pairs, whatever the layer
  std::vector<std::string> helpful;
};

const char* const BOMB =
    "fluent armed1, armed2, clogged;\n"
    "action dunk1, dunk2, flush;\n"
    "dunk1 causes -armed1, clogged; dunk2 causes -armed2, clogged;\n"
    "flush causes -clogged;\n"
    "executable dunk1 if -clogged; executable dunk2 if -clogged;\n"
    "initially -clogged;\n";

const char* const KEYS =
    "fluent key, door, open;\n"
    "action fetch, unlock, push;\n"
    "fetch causes key;\n"
    "unlock causes door if key;\n"
    "push causes open;\n"
    "executable push if door;\n"
    "initially -open;\n";

const char* const LOCK =
    "fluent at1, at2, done;\n"
    "action lock;\n"
    "lock causes done if at1; lock causes done if at2;\n"
    "initially -done;\n";

// A window that a shake may or may not close, and that one sure way
// shuts: walk there, then shut it.
const char* const WINDOW =
    "fluent closed, there;\n"
    "action shake, walk, shut;\n"
    "shake causes [closed | -closed];\n"
    "walk causes there;\n"
    "shut causes closed if there;\n"
    "initially -closed;\n";

// A toss lands the coin whichever face comes up; placing it takes two steps.
const char* const COIN =
    "fluent landed, heads, near;\n"
    "action toss, walk, place;\n"
    "toss causes [landed, heads | landed, -heads];\n"
    "walk causes near;\n"
    "place causes landed if near;\n"
    "initially -landed;\n";

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"one package armed in each world: both dunks in layer 0",
       BOMB,
       {{"armed1"}, {"armed2"}},
       {{"-armed1"}, {"-armed2"}},
       2,
       2,
       2,
       {"dunk1", "dunk2"}},
      {"a flush that serves both worlds counts once",
       BOMB,
       {{"clogged"}, {"clogged"}},
       {{"-clogged"}},
       1,
       1,
       2,
       {"flush"}},
      {"a goal state is worth 0",
       BOMB,
       {{}, {}},
       {{"-armed1"}, {"-armed2"}},
       0,
       0,
       0,
       {}},
      {"an action enters only when it is executable in every world: the "
       "door is open in one world, the key must be fetched for the other",
       KEYS,
       {{"door"}, {}},
       {{"open"}},
       3,
       3,
       4,
       {"fetch"}},
      {"a disjunction is reached by its earliest literal",
       KEYS,
       {{"key"}, {"key"}},
       {{"open", "door"}},
       1,
       1,
       2,
       {"unlock"}},
      {"one action, a different effect in each world",
       LOCK,
       {{"at1"}, {"at2"}},
       {{"done"}},
       1,
       2,
       2,
       {"lock"}},
      {"an outcome that may not happen is not counted on where a sure way "
       "exists",
       WINDOW,
       {{}},
       {{"closed"}},
       2,
       2,
       2,
       {"walk"}},
      {"the work counts each world's effects: shut where the robot is, "
       "walk and shut where it is not",
       WINDOW,
       {{"there"}, {}},
       {{"closed"}},
       3,
       3,
       3,
       {"shut", "walk"}},
      {"an outcome that may happen is counted on where nothing else reaches "
       "the goal: no dead end",
       COIN,
       {{}},
       {{"heads"}},
       1,
       1,
       1,
       {"toss"}},
      {"what every outcome makes true is certain",
       COIN,
       {{}},
       {{"landed"}},
       1,
       1,
       1,
       {"toss"}},
      {"nothing makes the door shut: a dead end",
       KEYS,
       {{"door"}, {}},
       {{"-door"}},
       -1,
       -1,
       -1,
       {}},
  };
  return all;
}

TEST(WorldRelaxedPlan, HandMadeCases) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    testing_support::parse_text(std::string(c.domain) + "goal open;\n");
    Planner p(&reader, &timer);
    p.build_domain();
    Goal goal;
    for (const auto& d : c.goal) {
      Literals lits;
      for (const std::string& l : d) lits.insert(p.ground(l));
      goal.push_back(lits);
    }
    Worlds worlds;
    for (const auto& trues : c.worlds) {
      World w(p.m_fluent_names.size());
      for (const std::string& f : trues) w.set(p.ground(f) >> 1);
      worlds.push_back(w);
    }
    WorldRelaxedPlan h(p.m_actions, goal, p.m_fluent_names.size());
    std::vector<int> helpful;
    RelaxedValue value{-1, -1};
    const bool alive = h.evaluate(worlds, value, helpful);
    EXPECT_EQ(alive, c.actions >= 0);
    if (alive) {
      EXPECT_EQ(value.actions, c.actions);
      EXPECT_EQ(value.effects, c.effects);
      EXPECT_EQ(value.work, c.work);
    }
    std::vector<std::string> names;
    for (int a : helpful) names.push_back(p.m_actions[a].get_name());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.helpful);
  }
}

}  // namespace
