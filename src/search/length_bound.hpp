// A lower bound on the length of every conformant plan, from a few initial
// worlds: a plan that works from every initial world works from each of
// these, so it is at least as long as the longest relaxed distance to the
// goal (h_max) of one of them, and it takes every action that one of them
// cannot reach the goal without, even when deletes are ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "domain/action.hpp"
#include "search/world_astar.hpp"
#include "world/world.hpp"

class LengthBound {
 public:
  LengthBound(const ActionList& actions, const Goal& goal, std::size_t fluents);

  // Takes w into the bound.  The actions that w needs are among those of
  // every plan that works from w, so only the actions of plan, one such,
  // are tried; each try costs a pass over the relaxation, and once the work
  // passes budget no more are made (which only lowers the bound).
  void add(const World& w, const std::vector<const Action*>& plan,
           std::uint64_t budget);
  // No conformant plan is shorter than this.
  std::size_t value() const {
    return std::max<std::size_t>(m_hmax, m_needed.size());
  }
  // The laws looked at so far.
  std::uint64_t work() const { return m_h.work(); }

 private:
  // The relaxation: every option of a choice an effect of its own, and
  // impossibility conditions, clashes and what effects undo left out, so
  // that it reaches every literal the real steps reach, and no sooner; both
  // parts of the bound stay admissible with outcomes too.
  WorldHMax m_h;
  std::size_t m_hmax = 0;
  std::set<const Action*> m_needed;
};
