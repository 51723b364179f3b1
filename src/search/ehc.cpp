// Enforced hill-climbing over belief states.  Each climb step is a
// breadth-first search from the current state that stops at the first state
// whose value is strictly below the current one (or at a goal).  Helpful
// actions narrow the step; when they lead nowhere better, the same step is
// repeated over every action before the climb gives up.
#include "search/ehc.hpp"

#include <deque>
#include <unordered_set>

#include "search/gbfs.hpp"

CState* EnforcedHillClimbing::run(CState* init) {
  const Evaluation& first = m_space.evaluate(init);
  if (first.dead_end) return nullptr;
  CState* current = init;
  Rank rank = m_space.rank(init);
  m_space.report_value(rank.value);
  for (;;) {
    CState* better = nullptr;
    if (m_space.has_helpful_actions()) better = improve(current, rank, true);
    if (better == nullptr && m_goal == nullptr)
      better = improve(current, rank, false);
    if (m_goal != nullptr) return m_goal;
    if (better == nullptr) return nullptr;
    current = better;
    rank = m_space.rank(current);
    m_space.report_value(rank.value);
  }
}

CState* EnforcedHillClimbing::improve(CState* root, Rank bound,
                                      bool helpful_only) {
  std::deque<CState*> queue{root};
  std::unordered_set<const CState*> seen{root};
  const int all = static_cast<int>(m_space.actions());
  std::vector<int> every(all);
  for (int a = 0; a < all; ++a) every[a] = a;
  while (!queue.empty()) {
    CState* cs = queue.front();
    queue.pop_front();
    m_space.count_expansion();
    const std::vector<int>& actions =
        helpful_only ? m_space.evaluate(cs).helpful : every;
    for (int a : actions) {
      const StateSpace::Step step = m_space.successor(cs, a);
      if (step.state == nullptr) continue;
      if (step.goal) {
        m_goal = step.state;
        return step.state;
      }
      if (!seen.insert(step.state).second) continue;
      const Evaluation& e = m_space.evaluate(step.state);
      if (e.dead_end) continue;
      if (m_space.rank(step.state) < bound) return step.state;
      queue.push_back(step.state);
    }
  }
  return nullptr;
}

CState* EhcSearch::find(StateSpace& space, CState* init) {
  CState* goal = EnforcedHillClimbing(space).run(init);
  if (goal != nullptr) return goal;
  space.restart_progress(
      "Enforced hill-climbing is stuck; greedy best-first search from "
      "the initial state.");
  return GreedyBestFirst(space, true).run(init);
}

namespace {

// Told of in the default search's paragraph.  In the portfolio it adds the
// instances where one counterexample per round is too slow for the sampled
// search (logistics with many packages).
const SearchModeDeclaration DECLARATION({
    .name = "ehc",
    .rank = 1,
    .belief_states = true,
    .ranks_by_heuristic = true,
    .shortens_plans = true,
    .portfolio_turn = 2,
    .portfolio_weight = 1,
    .make = make_search_mode<EhcSearch>,
});

}  // namespace
