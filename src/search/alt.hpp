// The search mode alt: greedy best-first search whose expansions take turns
// between the heuristic's order and the default search's (satisfied goals,
// then knowledge), for domains where one of the two orders stalls.
#pragma once

#include "search/heuristic_search.hpp"

class AltSearch : public HeuristicSearch {
 public:
  using HeuristicSearch::HeuristicSearch;

 protected:
  CState* find(StateSpace& space, CState* init) override;
};
