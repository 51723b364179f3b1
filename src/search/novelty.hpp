// Novelty of the states of the world search, as in best-first width search:
// a state is novel when it makes known (true in every one of its worlds, or
// false in every one) a literal that no earlier state of its bucket (states
// of the same relaxed-plan size) made known.
#pragma once

#include <cstddef>
#include <vector>

#include "search/world_relaxed_plan.hpp"

class Novelty {
 public:
  explicit Novelty(std::size_t fluents) : m_fluents(fluents) {}

  // 0 when s is novel in bucket, 1 otherwise; the literals s makes known
  // are recorded in bucket either way.
  int rank(const Worlds& s, int bucket);

 private:
  std::size_t m_fluents;
  // Per bucket: the fluents some state of it made known true, and false.
  std::vector<World> m_true;
  std::vector<World> m_false;
};
