// Every state made is kept once (the visited table holds indices into the
// node list), so the search ends: empty queues mean no plan exists from the
// samples.  Entries are ranked by the parent's value, then by age, first in
// first out.
#include "search/world_search.hpp"

#include <boost/iterator/function_output_iterator.hpp>
#include <algorithm>
#include <queue>
#include <unordered_set>

#include "run/planner.hpp"

namespace {

struct SearchNode {
  Worlds worlds;
  std::size_t hash;
  int parent;  // -1 for the samples themselves
  int action;
};

std::size_t hash_of(const Worlds& s) {
  std::size_t h = 0;
  for (const World& w : s)
    boost::to_block_range(
        w, boost::make_function_output_iterator([&h](std::uint64_t block) {
          h = (h ^ block) * 0x100000001b3ull + (h >> 29);
        }));
  return h;
}

struct Entry {
  int value;
  std::uint64_t age;
  int parent;
  int action;
  // The queue's top is its greatest element: the lowest value, the oldest.
  bool operator<(const Entry& o) const {
    return value != o.value ? value > o.value : age > o.age;
  }
};

// Turns given to the helpful queue after the best value improves.
constexpr int BOOST = 1000;

}  // namespace

bool WorldSearch::is_goal(const Worlds& s) const {
  for (const World& w : s)
    if (goal_fails(m_goal, w).fault != Fault::NONE) return false;
  return true;
}

// A state is a set of worlds: worlds that a step makes equal are one from
// then on, which makes the states fewer and cheaper to evaluate.
static void canonical(Worlds& s) {
  std::sort(s.begin(), s.end());
  s.erase(std::unique(s.begin(), s.end()), s.end());
}

bool WorldSearch::step(const Worlds& s, int action, Worlds& next) const {
  const Action& a = m_planner.m_actions[action];
  for (const World& w : s)
    if (not_applicable(a, w).fault != Fault::NONE) return false;
  next.resize(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) next[i] = next_world(a, s[i]);
  canonical(next);
  return true;
}

std::optional<std::vector<int>> WorldSearch::run(const Worlds& samples) {
  std::vector<SearchNode> nodes;
  auto hash = [&nodes](int i) { return nodes[i].hash; };
  auto same = [&nodes](int i, int j) {
    return nodes[i].hash == nodes[j].hash && nodes[i].worlds == nodes[j].worlds;
  };
  std::unordered_set<int, decltype(hash), decltype(same)> seen(1024, hash,
                                                               same);
  auto plan_to = [&nodes](int i) {
    std::vector<int> plan;
    for (; nodes[i].parent >= 0; i = nodes[i].parent)
      plan.push_back(nodes[i].action);
    return std::vector<int>(plan.rbegin(), plan.rend());
  };

  Worlds start = samples;
  canonical(start);
  nodes.push_back({start, hash_of(start), -1, -1});
  seen.insert(0);
  if (is_goal(start)) return plan_to(0);

  // Per count of the relaxed plan (actions, effects): a queue of every
  // action and one of the helpful ones.
  std::priority_queue<Entry> queues[2][2];
  std::uint64_t age = 0;
  std::vector<int> helpful;
  const int actions = static_cast<int>(m_planner.m_actions.size());
  RelaxedValue value;
  auto open = [&](int node) {
    const int values[2] = {value.actions, value.effects};
    for (int k = 0; k < 2; ++k) {
      for (int a = 0; a < actions; ++a)
        queues[k][0].push({values[k], age++, node, a});
      for (int a : helpful) queues[k][1].push({values[k], age++, node, a});
    }
  };
  // The order of the queues this turn: the two counts take turns, and the
  // helpful queue comes first every other time or while boosted.
  int boost = 0;
  auto next_queue = [&](std::uint64_t turn) -> std::priority_queue<Entry>* {
    const int k = static_cast<int>(turn % 2);
    const int p = boost > 0 || (turn / 2) % 2 == 0 ? 1 : 0;
    for (const auto& [kk, pp] :
         {std::pair{k, p}, {k, 1 - p}, {1 - k, p}, {1 - k, 1 - p}})
      if (!queues[kk][pp].empty()) {
        if (pp == 1 && boost > 0) --boost;
        return &queues[kk][pp];
      }
    return nullptr;
  };

  ++m_planner.m_evaluated;
  if (!m_heuristic.evaluate(start, value, helpful)) return std::nullopt;
  RelaxedValue best = value;
  open(0);
  Worlds next;
  for (std::uint64_t turn = 0;; ++turn) {
    m_planner.check_time_limit();
    std::priority_queue<Entry>* queue = next_queue(turn);
    if (queue == nullptr) break;
    const Entry e = queue->top();
    queue->pop();
    if (!step(nodes[e.parent].worlds, e.action, next)) continue;
    if (next == nodes[e.parent].worlds) continue;
    const std::size_t h = hash_of(next);
    nodes.push_back({next, h, e.parent, e.action});
    const int index = static_cast<int>(nodes.size()) - 1;
    if (!seen.insert(index).second) {
      nodes.pop_back();
      continue;
    }
    ++m_planner.m_expanded;
    if (is_goal(nodes[index].worlds)) return plan_to(index);
    ++m_planner.m_evaluated;
    if (!m_heuristic.evaluate(nodes[index].worlds, value, helpful)) continue;
    if (value.actions < best.actions || value.effects < best.effects) {
      best.actions = std::min(best.actions, value.actions);
      best.effects = std::min(best.effects, value.effects);
      boost += BOOST;
    }
    open(index);
  }
  return std::nullopt;
}
