// A state reached again by a shorter path is opened again from there, so
// that an order that is not A*'s still finds every state whose path cost
// plus h_max stays under the bound: on a plan of fewer steps than the bound
// each state has a path cost plus h_max no larger than the plan's length
// (h_max is admissible), and none of them is pruned.  Running out of states
// is therefore a proof.  The h_max and the relaxed plan of a state are
// computed once, when it is first made.
#include "search/bounded_search.hpp"

#include <algorithm>
#include <queue>
#include <tuple>
#include <unordered_set>

namespace {

constexpr int UNREACHABLE = WorldHMax::UNREACHABLE;

}  // namespace

BoundedWorldSearch::BoundedWorldSearch(const ActionList& actions,
                                       const Goal& goal, std::size_t fluents)
    : m_actions(actions),
      m_goal(goal),
      m_hmax(actions, goal, fluents, true),
      m_relaxed(actions, goal, fluents) {}

BoundedWorldSearch::Result BoundedWorldSearch::run(
    const Worlds& from, std::size_t bound, int weight, std::uint64_t budget,
    const std::function<void()>& tick) {
  struct Node {
    Worlds worlds;
    std::size_t hash;  // of worlds
    int g;             // the shortest path found so far
    int h;             // h_max
    int rank;  // what the order adds to g: h_max, or the weighted relaxed plan
    int parent;
    const Action* action;
  };
  std::vector<Node> nodes;
  // Every node once: the set holds indices into nodes and finds a node by
  // its worlds.
  const auto hash_of = [&nodes](int i) { return nodes[i].hash; };
  const auto same = [&nodes](int i, int j) {
    return nodes[i].hash == nodes[j].hash && nodes[i].worlds == nodes[j].worlds;
  };
  std::unordered_set<int, decltype(hash_of), decltype(same)> known(
      1024, hash_of, same);
  // (g + rank, rank, age, g, node): the least first; an entry whose g is no
  // longer its node's is stale.
  using Entry = std::tuple<int, int, std::uint64_t, int, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
  const int limit =
      static_cast<int>(std::min(bound, static_cast<std::size_t>(UNREACHABLE)));
  std::uint64_t age = 0;
  RelaxedValue value;
  std::vector<int> helpful;

  const auto at_goal = [this](const Worlds& s) {
    return std::all_of(s.begin(), s.end(), [this](const World& w) {
      return goal_fails(m_goal, w).fault == Fault::NONE;
    });
  };
  const auto plan_to = [&nodes](int i) {
    Result r{FOUND, {}};
    for (; nodes[i].parent >= 0; i = nodes[i].parent)
      r.plan.push_back(nodes[i].action);
    std::reverse(r.plan.begin(), r.plan.end());
    return r;
  };
  // The node of s, which it takes: a new one, evaluated, and true; or the
  // one made before and false.  A dead end gets an h_max of UNREACHABLE,
  // which keeps it out of the queue.
  const auto node_of = [&](Worlds& s, int g, int parent, const Action* action) {
    const std::size_t hash = ::hash_of(s);
    nodes.push_back({std::move(s), hash, g, 0, 0, parent, action});
    const int index = static_cast<int>(nodes.size()) - 1;
    const auto [it, added] = known.insert(index);
    if (!added) {
      nodes.pop_back();
      return std::pair{*it, false};
    }
    Node& n = nodes.back();
    n.h = m_hmax.estimate(n.worlds);
    n.rank = n.h;
    if (n.h < UNREACHABLE && weight > 0) {
      if (m_relaxed.evaluate(n.worlds, value, helpful))
        n.rank = weight * value.actions;
      else
        n.h = UNREACHABLE;
    }
    return std::pair{index, true};
  };
  const auto push = [&](int i) {
    const Node& n = nodes[i];
    if (n.g + n.h < limit) open.emplace(n.g + n.rank, n.rank, age++, n.g, i);
  };

  Worlds start = from;
  canonical(start);
  push(node_of(start, 0, -1, nullptr).first);
  Worlds next;
  std::uint64_t expansions = 0;
  while (!open.empty()) {
    tick();
    if (expansions >= budget) return {GAVE_UP, {}};
    const int g = std::get<3>(open.top());
    const int index = std::get<4>(open.top());
    open.pop();
    if (nodes[index].g != g) continue;
    // A* answers at the goal it takes from the queue, the shortest; the
    // weighted orders at the first one they make.
    if (at_goal(nodes[index].worlds)) return plan_to(index);
    ++expansions;
    ++m_expanded;
    // Each successor is estimated, which on a task of many actions makes
    // one expansion long: the time limit is watched within it too.
    for (const Action& a : m_actions) {
      tick();
      if (!step_every_outcome(a, nodes[index].worlds, next)) continue;
      const auto [child, added] = node_of(next, g + 1, index, &a);
      if (!added) {
        if (nodes[child].g <= g + 1) continue;
        nodes[child].g = g + 1;
        nodes[child].parent = index;
        nodes[child].action = &a;
      }
      if (weight > 0 && nodes[child].g + nodes[child].h < limit &&
          at_goal(nodes[child].worlds))
        return plan_to(child);
      push(child);
    }
  }
  return {NONE, {}};
}
