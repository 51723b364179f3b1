// Greedy best-first search on the heuristic value.  Every reachable belief
// state is queued once; dead ends of the heuristic go last instead of being
// dropped, so an empty queue proves that no plan exists.
#pragma once

#include "search/heuristic_search.hpp"
#include "search/state_space.hpp"

class GreedyBestFirst {
 public:
  // With alternate, expansions take turns between the heuristic's order
  // and the default search's (satisfied goals, then knowledge).
  GreedyBestFirst(StateSpace& space, bool alternate)
      : m_space(space), m_alternate(alternate) {}
  // The goal state found, or null when every reachable state was expanded.
  CState* run(CState* init);

 private:
  StateSpace& m_space;
  bool m_alternate;
};

// The search mode gbfs: greedy best-first search on the heuristic alone.
class GbfsSearch : public HeuristicSearch {
 public:
  using HeuristicSearch::HeuristicSearch;

 protected:
  CState* find(StateSpace& space, CState* init) override;
};
