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
    for (const Action* a : shortened_plan(pl, plan))
      got.push_back(a->get_name());
    EXPECT_EQ(got, c.shortest);
  }
}

}  // namespace
