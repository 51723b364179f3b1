// The lower bound on plan lengths: on small tasks whose bounds are known by
// hand, each also checked against the shortest plan for the same worlds
// that the A* over sets of worlds finds, which no bound may pass.
#include "search/length_bound.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run/planner.hpp"
#include "search/world_astar.hpp"
#include "support/parse_text.hpp"

namespace {

// Three safes' combinations, one of them right: each world needs the try
// of its own combination.
const char* const SAFE =
    "fluent r1, r2, r3, open;\n"
    "action try1, try2, try3;\n"
    "try1 causes open if r1; try2 causes open if r2; try3 causes open if r3;\n"
    "initially r1 | r2 | r3; initially -open;\n"
    "goal open;\n";

// Three switches, each turned on by either of two actions: no action is
// needed, and the relaxation reaches the goal in one step.
const char* const SWITCHES =
    "fluent s1, s2, s3;\n"
    "action press1, flick1, press2, flick2, press3, flick3;\n"
    "press1 causes s1; flick1 causes s1; press2 causes s2; flick2 causes s2;\n"
    "press3 causes s3; flick3 causes s3;\n"
    "initially -s1; initially -s2; initially -s3;\n"
    "goal s1; goal s2; goal s3;\n";

// The key must be fetched before the door opens: both actions are needed,
// and the relaxation takes two steps.  Shouting helps nothing.
const char* const KEYS =
    "fluent key, open, noise;\n"
    "action fetch, unlock, shout;\n"
    "fetch causes key;\n"
    "executable unlock if key; unlock causes open;\n"
    "shout causes noise;\n"
    "initially -key; initially -open; initially -noise;\n"
    "goal open;\n";

// A long way and a short cut to the same place: neither is needed, but the
// relaxed distance is one step.
const char* const WAYS =
    "fluent a, b, c;\n"
    "action ab, bc, ac;\n"
    "executable ab if a; ab causes b;\n"
    "executable bc if b; bc causes c;\n"
    "executable ac if a; ac causes c;\n"
    "initially a; initially -b; initially -c;\n"
    "goal c;\n";

struct Case {
  const char* name;
  const char* domain;
  // Per world, the fluents true in it.
  std::vector<std::vector<std::string>> worlds;
  std::vector<std::string> plan;  // works from every world
  std::size_t bound;
};

const Case CASES[] = {
    {"every world needs its own action",
     SAFE,
     {{"r1"}, {"r2"}, {"r3"}},
     {"try3", "try1", "try2"},
     3},
    {"only the worlds taken count", SAFE, {{"r1"}, {"r3"}}, {"try1", "try3"}, 2},
    {"a step the plan repeats counts once",
     SAFE,
     {{"r2"}},
     {"try2", "try1", "try2"},
     1},
    {"two ways to each goal", SWITCHES, {{}}, {"press1", "flick2", "press3"}, 1},
    {"a chain of needed actions",
     KEYS,
     {{}},
     {"shout", "fetch", "shout", "unlock"},
     2},
    {"a short cut beside the long way",
     WAYS,
     {{"a"}},
     {"ab", "bc"},
     1},
};

TEST(LengthBound, KnownCasesGetTheirBoundsAndNoMoreThanTheShortestPlan) {
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.name);
    testing_support::parse_text(c.domain);
    Planner p(&reader, &timer);
    p.build_domain();
    Goal goal;
    for (const StringList& d : p.m_reader->m_gd) goal.push_back(p.ground(&d));
    const std::size_t fluents = p.m_fluent_names.size();
    std::vector<World> worlds;
    for (const std::vector<std::string>& on : c.worlds) {
      World w(fluents);
      for (const std::string& f : on) {
        const auto it =
            std::find(p.m_fluent_names.begin(), p.m_fluent_names.end(), f);
        ASSERT_NE(it, p.m_fluent_names.end()) << f;
        w.set(static_cast<std::size_t>(it - p.m_fluent_names.begin()));
      }
      worlds.push_back(w);
    }
    std::vector<const Action*> plan;
    for (const std::string& name : c.plan)
      plan.push_back(&p.m_actions[p.m_action_map.at(name)]);

    LengthBound bound(p.m_actions, goal, fluents);
    for (const World& w : worlds) bound.add(w, plan, UINT64_MAX);
    EXPECT_EQ(bound.value(), c.bound);

    WorldAStar astar(p.m_actions, goal, fluents);
    const WorldAStar::Result shortest =
        astar.run(worlds, SIZE_MAX, UINT64_MAX, [] {});
    ASSERT_EQ(shortest.outcome, WorldAStar::FOUND);
    EXPECT_LE(bound.value(), shortest.plan.size());

    // A budget too small for any try leaves h_max alone, which is never
    // more.
    LengthBound cut(p.m_actions, goal, fluents);
    for (const World& w : worlds) cut.add(w, plan, 0);
    EXPECT_LE(cut.value(), bound.value());
  }
}

}  // namespace
