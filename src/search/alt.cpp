// Alternation is the open list's (see gbfs.cpp): one list per order, every
// state in both, and a state taken from one is skipped when the other
// offers it again.
#include "search/alt.hpp"

#include "search/gbfs.hpp"

CState* AltSearch::find(StateSpace& space, CState* init) {
  return GreedyBestFirst(space, true).run(init);
}

namespace {

// In the portfolio it adds what the heuristic alone misleads on.
const SearchModeDeclaration DECLARATION({
    .name = "alt",
    .rank = 3,
    .help = {"Greedy best-first search that takes turns between the",
             "heuristic's order and the goal counts of the default."},
    .help_after = "--simplify",
    .belief_states = true,
    .ranks_by_heuristic = true,
    .shortens_plans = true,
    .portfolio_turn = 3,
    .portfolio_weight = 0.5,
    .make = make_search_mode<AltSearch>,
});

}  // namespace
