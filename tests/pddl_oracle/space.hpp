// The worlds a lifted problem can reach, with every instance's outcome in
// each, and what follows from them: whether a plan succeeds from every
// initial world, and whether any conformant plan exists at all.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pddl_oracle/lifted.hpp"

namespace oracle {

struct Space {
  std::vector<World> worlds;  // reachable worlds; the initial ones first
  std::size_t initial = 0;    // how many of them are initial
  std::map<World, int> index;
  // next[w][i]: the worlds instance i leads to from world w by each of its
  // outcomes, sorted; empty where i is not applicable.
  std::vector<std::vector<std::vector<int>>> next;
  std::vector<bool> goal;  // per world
};

Space explore(const Interpreter& in);

// Empty when the plan (instance names) is applicable in every world along
// the way and ends in the goal from every initial world, by every outcome;
// else why not.
std::optional<std::string> plan_failure(const Interpreter& in, const Space& s,
                                        const std::vector<std::string>& plan);

// Exact search over sets of worlds; empty when it would visit more than
// `limit` sets.
std::optional<bool> plan_exists(const Space& s, std::size_t limit);

}  // namespace oracle
