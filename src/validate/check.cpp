// The one plan check of the planner, over the parsed domain and the built
// actions only, apart from the belief states.
#include "validate/check.hpp"

#include <algorithm>

#include "base/time_limit.hpp"

void encode_initial(const GroundTask& task, PlanEncoding& encoding) {
  encoding.add_initial(&task.initial(), [&task](const std::string& name) {
    return task.ground(name);
  });
}

PlanEncoding::Answer check_plan(PlanEncoding& encoding,
                                const std::vector<const Action*>& plan,
                                const Goal& goal) {
  for (const Action* a : plan) {
    check_time_limit();
    encoding.add_step(*a);
  }
  encoding.add_goal(goal);
  return encoding.solve([] { check_time_limit(); });
}

std::vector<World> failing_worlds(PlanEncoding& encoding,
                                  std::size_t most,
                                  const std::vector<World>& known,
                                  bool beyond_ways) {
  const auto tick = [] { check_time_limit(); };
  std::vector<World> worlds{encoding.initial_world()};
  // The fluents some world so far holds true.  The solver is asked to lean
  // to the values none holds, or false (its own first guess) where both are
  // held, so that it looks first where the worlds so far have not been,
  // such as a place of a package that no world had it in.
  World held = worlds[0];
  for (const World& w : known) held |= w;
  // Per way of failing: whether a world taken fails in it.
  std::vector<bool> taken(encoding.failures(), false);
  const auto take_model = [&] {
    for (std::size_t k = 0; k < taken.size(); ++k)
      if (!taken[k] && encoding.fails_in_model(k)) taken[k] = true;
  };
  take_model();
  for (std::size_t k = 0; k < taken.size() && worlds.size() < most; ++k) {
    if (taken[k] || encoding.never_fails(k)) continue;
    encoding.prefer_initial(~held);
    if (!encoding.can_fail(k, {}, tick)) continue;
    take_model();
    World w = encoding.initial_world();
    if (std::find(worlds.begin(), worlds.end(), w) != worlds.end()) continue;
    held |= w;
    worlds.push_back(std::move(w));
  }
  // Fewer ways of failing than worlds asked for (one goal that fails alike
  // wherever the one object lies): more worlds of the ways taken, each
  // leaning away from the values the worlds so far hold.  A world found
  // again ends a way, as the lean then finds nothing new there.
  if (!beyond_ways) return worlds;
  for (std::size_t k = 0; k < taken.size() && worlds.size() < most; ++k) {
    if (!taken[k]) continue;
    while (worlds.size() < most) {
      encoding.prefer_initial(~held);
      if (!encoding.can_fail(k, {}, tick)) break;
      World w = encoding.initial_world();
      if (std::find(worlds.begin(), worlds.end(), w) != worlds.end() ||
          std::find(known.begin(), known.end(), w) != known.end())
        break;
      held |= w;
      worlds.push_back(std::move(w));
    }
  }
  return worlds;
}
