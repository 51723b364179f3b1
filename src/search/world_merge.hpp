// Worlds of the sampled search that no plan can tell apart.  A fluent that
// no law reads (no executability or impossibility condition, no effect or
// choice condition, no static law) and that the goal names only as a unit
// clause, always of the same sign, changes nothing but itself: a plan works
// from a set of worlds exactly when it works from the set in which, among
// worlds that agree on every other fluent, each such fluent takes its goal
// value only where all of them have it, and the other value otherwise.  (A
// plan that mends the fluent from its wrong value sets it by an effect that
// reads only the other fluents, so it mends every world of the group; one
// that never sets it fails from the wrong value.)  A fluent the goal does
// not name at all is made false.
//
// Where outcomes may flip such a fluent at every step (a window that may
// blow open or shut wherever the robot is not), the worlds of a sample
// would double with each one; merged, a sample keeps one world, in which
// the fluent is wrong until a step sets it again.
#pragma once

#include <cstddef>

#include "search/world_relaxed_plan.hpp"
#include "task/ground_task.hpp"

// Sorts the worlds; a sort of millions of them reads the time limit, for it
// takes longer than the limit may be missed by.
void sort_worlds(Worlds& s);

class WorldMerge {
 public:
  WorldMerge(const GroundTask& task, const Goal& goal);

  // Whether some fluent is of that kind; merge changes nothing otherwise.
  bool any() const { return m_free.any(); }
  // Merges the worlds of s as above; s ends sorted, each world once.
  void merge(Worlds& s) const;
  // Whether every option of c sets fluents of that kind only: its outcomes
  // need not be told apart, only whether one of them may leave a fluent
  // wrong (see settle).
  bool is_free(const Choice& c) const;
  // The world after action a in w, as merge would leave the worlds of all
  // outcomes of the free choices of a, with the other choices taking the
  // options of chosen: a fluent that a free choice may touch is wrong when
  // some outcome leaves it wrong.  a must be applicable in w, so that no
  // outcome sets a fluent both ways.
  World settle(const Action& a, const std::vector<bool>& free, const World& w,
               const Outcome& chosen) const;

  // A condition under which a free choice of some action may make fluent
  // wrong: where it holds, the next step may undo the fluent's goal value.
  struct Threat {
    std::size_t fluent;
    Literals condition;
  };
  // Every threat of the task once, fluent by fluent.
  std::vector<Threat> threats(const GroundTask& task) const;
  // Whether value of fluent f misses the goal (never for a fluent the
  // goal does not name).
  bool wrong(std::size_t f, bool value) const {
    return value ? m_goal_false.test(f) : m_goal_true.test(f);
  }

 private:
  // Invariants: the bits of m_free are the fluents of that kind; those of
  // m_goal_true and m_goal_false, disjoint subsets of it, the ones whose
  // goal literal is positive and negative.
  World m_free;
  World m_goal_true;
  World m_goal_false;
  World m_named;  // m_goal_true | m_goal_false
};
