// Greedy best-first search.  The open list orders states by dead-end mark,
// then rank (heuristic value, then knowledge), then age (first in, first out
// among equals, which keeps the search broad on plateaus).  The goal is tested
// when a state is generated, as in the default search.
#include "search/gbfs.hpp"

#include <unordered_set>
#include <vector>

#include "search/open_list.hpp"

namespace {

struct Entry {
  bool dead_end;
  Rank rank;
  std::uint64_t age;
  CState* state;
  // The queue's top is its greatest element: the best entry.
  bool operator<(const Entry& o) const {
    if (dead_end != o.dead_end) return dead_end;
    if (o.rank < rank) return true;
    if (rank < o.rank) return false;
    return age > o.age;
  }
};

}  // namespace

CState* GreedyBestFirst::run(CState* init) {
  // With alternation a second open list holds every state too, ranked by
  // the default search's goal count; the lists take turns, and a state
  // taken from one is skipped when the other offers it again.
  AlternatingOpenList<Entry> open(m_alternate ? 2 : 1);
  std::unordered_set<const CState*> seen{init};
  std::unordered_set<const CState*> expanded;
  std::uint64_t age = 0;
  auto push = [&](CState* cs) {
    const bool dead = m_space.evaluate(cs).dead_end;
    open.queue(0).push({dead, m_space.rank(cs), age, cs});
    if (m_alternate)
      open.queue(1).push({false, m_space.goal_rank(cs), age, cs});
    ++age;
  };
  push(init);
  const int all = static_cast<int>(m_space.actions());
  // The lists hold the same states, so they run empty together.
  while (const auto turn = open.next()) {
    std::priority_queue<Entry>& list = open.queue(turn->order);
    const Entry top = list.top();
    list.pop();
    if (m_alternate && !expanded.insert(top.state).second) continue;
    m_space.count_expansion();
    if (!top.dead_end && turn->order == 0) m_space.report_value(top.rank.value);
    for (int a = 0; a < all; ++a) {
      const StateSpace::Step step = m_space.successor(top.state, a);
      if (step.state == nullptr) continue;
      if (step.goal) return step.state;
      if (seen.insert(step.state).second) push(step.state);
    }
  }
  return nullptr;
}

CState* GbfsSearch::find(StateSpace& space, CState* init) {
  return GreedyBestFirst(space, false).run(init);
}

namespace {

// Told of in the default search's paragraph.  Not in the portfolio: it adds
// nothing on the competition instances that ehc (whose fallback it is not)
// and alt do not solve.
const SearchModeDeclaration DECLARATION({
    .name = "gbfs",
    .rank = 2,
    .belief_states = true,
    .ranks_by_heuristic = true,
    .shortens_plans = true,
    .make = make_search_mode<GbfsSearch>,
});

}  // namespace
