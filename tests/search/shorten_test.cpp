// Plan shortening on small cases whose shortest plans are known by hand:
// steps that do nothing, a segment that only single removals cannot take
// out, a step whose removal leaves a later step without its precondition,
// plans that the check must keep because some initial world needs every
// step (which the few worlds the shortening knows first cannot tell), and
// two steps that no removal can touch but another action replaces.
#include "search/shorten.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/planner.hpp"
#include "support/parse_text.hpp"

namespace {

struct Case {
  const char* name;
  const char* domain;
  std::vector<std::string> plan;  // works from every initial world
  std::vector<std::string> shortest;
};

// A corridor of four cells, the agent in any of them; "left" moves it one
// cell towards cell 1, where the goal is.
const char* const CORRIDOR =
    "fluent at1, at2, at3, at4, mark;\n"
    "action left, right, paint;\n"
    "left causes at1, -at2 if at2; left causes at2, -at3 if at3;\n"
    "left causes at3, -at4 if at4;\n"
    "right causes at4, -at3 if at3; right causes at3, -at2 if at2;\n"
    "right causes at2, -at1 if at1;\n"
    "paint causes mark;\n"
    "initially at1 | at2 | at3 | at4;\n"
    "initially -at1 | -at2; initially -at1 | -at3; initially -at1 | -at4;\n"
    "initially -at2 | -at3; initially -at2 | -at4; initially -at3 | -at4;\n"
    "goal at1;\n";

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

// "two" needs the mark that "one" makes; "jump" reaches the goal alone.
const char* const JUMP =
    "fluent mark, done;\n"
    "action one, two, jump;\n"
    "one causes mark;\n"
    "executable two if mark; two causes done;\n"
    "jump causes done;\n"
    "initially -mark; initially -done;\n"
    "goal done;\n";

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
    for (const Action* a : shortened_plan(pl, plan))
      got.push_back(a->get_name());
    EXPECT_EQ(got, c.shortest);
  }
}

}  // namespace
