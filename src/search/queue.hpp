// Orders of the search's open list.  Each functor answers "a has lower
// priority than b", so the top of a std::priority_queue is the best state.
#pragma once

#include <queue>
#include <vector>

#include "belief/cstate.hpp"

// More satisfied goal disjunctions first; then more known literals.
struct PriotizedCState {
  bool operator()(CState* a, CState* b) const;
};

// More satisfied goal disjunctions first.
struct PriotizedCState1 {
  bool operator()(CState* a, CState* b) const;
};

// More known literals first; then fewer literal occurrences in clauses.
struct PriotizedCState2 {
  bool operator()(CState* a, CState* b) const;
};

using PriorityCStateQueue =
    std::priority_queue<CState*, std::vector<CState*>, PriotizedCState>;
using PriorityCStateQueue1 =
    std::priority_queue<CState*, std::vector<CState*>, PriotizedCState1>;
using PriorityCStateQueue2 =
    std::priority_queue<CState*, std::vector<CState*>, PriotizedCState2>;
