// Enforced hill-climbing: from the current state, a breadth-first search
// for a state of strictly better rank (value, then knowledge), first through
// helpful actions only, then through all; from that state the same again.  Dead
// ends of the heuristic are pruned, so a failure proves nothing.
#pragma once

#include "search/heuristic_search.hpp"
#include "search/state_space.hpp"

class EnforcedHillClimbing {
 public:
  explicit EnforcedHillClimbing(StateSpace& space) : m_space(space) {}
  // The goal state reached, or null when the climb got stuck.
  CState* run(CState* init);

 private:
  // A state better than bound reached from root, or null; a goal found on
  // the way is stored in m_goal and returned.
  CState* improve(CState* root, Rank bound, bool helpful_only);

  StateSpace& m_space;
  CState* m_goal = nullptr;
};

// The search mode ehc: the climb, and when it gets stuck, greedy best-first
// search from the initial state, alternating with the goal count where the
// heuristic has just failed; so the mode is complete.
class EhcSearch : public HeuristicSearch {
 public:
  using HeuristicSearch::HeuristicSearch;

 protected:
  CState* find(StateSpace& space, CState* init) override;
};
