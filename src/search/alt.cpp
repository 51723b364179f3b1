// Alternation is the open list's (see gbfs.cpp): one list per order, every
// state in both, and a state taken from one is skipped when the other
// offers it again.
#include "search/alt.hpp"

#include "search/gbfs.hpp"

CState* AltSearch::find(StateSpace& space, CState* init) {
  return GreedyBestFirst(space, true).run(init);
}
