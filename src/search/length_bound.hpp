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
#include "validate/world.hpp"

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
  std::uint64_t work() const { return m_work; }

 private:
  // Whether the goal is reached from w in the relaxation without the action
  // left out (none: every action taken); the largest step of its literals
  // when hmax is asked for, else 0 once it is reached.
  bool reachable(const World& w, const Action* left_out, int* hmax);

  const ActionList& m_actions;
  const Goal& m_goal;
  std::vector<int> m_cost;  // per literal code, steps from the world
  std::uint64_t m_work = 0;
  std::uint64_t m_laws = 0;  // of one pass over the actions
  std::size_t m_hmax = 0;
  std::set<const Action*> m_needed;
};
