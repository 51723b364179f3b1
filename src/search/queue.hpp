// The order of the default search's open list.  The functor answers "a has
// lower priority than b", so the top of a std::priority_queue is the best
// state.
#pragma once

#include <queue>
#include <vector>

#include "belief/cstate.hpp"

// More satisfied goal disjunctions first; then more known literals.
struct PriotizedCState {
  bool operator()(CState* a, CState* b) const;
};

using PriorityCStateQueue =
    std::priority_queue<CState*, std::vector<CState*>, PriotizedCState>;
