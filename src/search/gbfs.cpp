// Greedy best-first search.  The open list orders states by dead-end mark,
// then rank (heuristic value, then knowledge), then age (first in, first out
// among equals, which keeps the search broad on plateaus).  The goal is tested
// when a state is generated, as in the default search.
#include "search/gbfs.hpp"

#include <queue>
#include <unordered_set>
#include <vector>

#include "run/planner.hpp"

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
  std::priority_queue<Entry> open;
  std::unordered_set<const CState*> seen{init};
  std::uint64_t age = 0;
  const Evaluation& first = m_space.evaluate(init);
  open.push({first.dead_end, m_space.rank(init), age++, init});
  const int all = static_cast<int>(m_space.actions());
  while (!open.empty()) {
    const Entry top = open.top();
    open.pop();
    m_space.count_expansion();
    if (!top.dead_end) m_space.report_value(top.rank.value);
    for (int a = 0; a < all; ++a) {
      const StateSpace::Step step = m_space.successor(top.state, a);
      if (step.state == nullptr) continue;
      if (step.goal) return step.state;
      if (!seen.insert(step.state).second) continue;
      const Evaluation& e = m_space.evaluate(step.state);
      open.push({e.dead_end, m_space.rank(step.state), age++, step.state});
    }
  }
  return nullptr;
}
