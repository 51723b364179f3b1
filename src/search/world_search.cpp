// Every state made is kept once (the visited table holds indices into the
// node list), so the search ends: an empty pair of queues means no plan
// exists from the samples.  Entries are ranked by the parent's value, then
// by age, first in first out.
#include "search/world_search.hpp"

#include <boost/iterator/function_output_iterator.hpp>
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

bool WorldSearch::step(const Worlds& s, int action, Worlds& next) const {
  const Action& a = m_planner.m_actions[action];
  for (const World& w : s)
    if (not_applicable(a, w).fault != Fault::NONE) return false;
  next.resize(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) next[i] = next_world(a, s[i]);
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

  nodes.push_back({samples, hash_of(samples), -1, -1});
  seen.insert(0);
  if (is_goal(samples)) return plan_to(0);

  std::priority_queue<Entry> every, preferred;
  std::uint64_t age = 0;
  std::vector<int> helpful;
  const int actions = static_cast<int>(m_planner.m_actions.size());
  auto open = [&](int node, int value) {
    for (int a = 0; a < actions; ++a) every.push({value, age++, node, a});
    for (int a : helpful) preferred.push({value, age++, node, a});
  };

  ++m_planner.m_evaluated;
  int best = m_heuristic.evaluate(samples, helpful);
  if (best == WorldRelaxedPlan::DEAD_END) return std::nullopt;
  open(0, best);
  int boost = 0;
  Worlds next;
  for (std::uint64_t turn = 0; !every.empty() || !preferred.empty(); ++turn) {
    m_planner.check_time_limit();
    const bool take_preferred =
        !preferred.empty() && (boost > 0 || turn % 2 == 0 || every.empty());
    std::priority_queue<Entry>& queue = take_preferred ? preferred : every;
    if (take_preferred && boost > 0) --boost;
    const Entry e = queue.top();
    queue.pop();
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
    const int value = m_heuristic.evaluate(nodes[index].worlds, helpful);
    if (value == WorldRelaxedPlan::DEAD_END) continue;
    if (value < best) {
      best = value;
      boost += BOOST;
    }
    open(index, value);
  }
  return std::nullopt;
}
