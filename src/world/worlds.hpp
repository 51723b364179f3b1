// A set of explicit worlds stepped together, as the world searches, the
// shortening and the A* hold their states: the worlds in a fixed order (the
// samples', or sorted), and the hash by which their tables find a state.
#pragma once

#include <cstddef>
#include <vector>

#include "world/world.hpp"

// One world per sampled initial world, in sample order, or sorted where the
// order does not matter.
using Worlds = std::vector<World>;

// The hash of the worlds in their order: two sets hold the same worlds in
// the same order exactly when they compare equal, so tables compare them
// whole after the hash.
std::size_t hash_of(const Worlds& s);
