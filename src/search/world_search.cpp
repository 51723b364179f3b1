// Enforced hill-climbing first: a breadth-first search from the current
// state, over its helpful actions and then over all of them, to the first
// state of a strictly better value.  When the climb is stuck, the complete
// search starts again from the samples.  There every state made is kept
// once (the visited table holds indices into the node list), so it ends:
// an empty pair of queues means no plan exists from the samples.  Entries
// are ranked by the parent's value, then by age, first in first out.
#include "search/world_search.hpp"

#include <boost/iterator/function_output_iterator.hpp>
#include <deque>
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

namespace {

// The states of one search and the way back from each to the samples.
class NodeStore {
 public:
  NodeStore()
      : m_seen(1024, Hash{&m_nodes}, Same{&m_nodes}) {}

  // Enters next, reached from parent by action, into a fresh visited table
  // or the given one; -1 when that table holds it already.
  template <typename Table>
  int add(Table& seen, const Worlds& next, int parent, int action) {
    m_nodes.push_back({next, hash_of(next), parent, action});
    const int index = static_cast<int>(m_nodes.size()) - 1;
    if (!seen.insert(index).second) {
      m_nodes.pop_back();
      return -1;
    }
    return index;
  }
  const Worlds& worlds(int i) const { return m_nodes[i].worlds; }
  std::vector<int> plan_to(int i) const {
    std::vector<int> plan;
    for (; m_nodes[i].parent >= 0; i = m_nodes[i].parent)
      plan.push_back(m_nodes[i].action);
    return std::vector<int>(plan.rbegin(), plan.rend());
  }

  struct Hash {
    const std::vector<SearchNode>* nodes;
    std::size_t operator()(int i) const { return (*nodes)[i].hash; }
  };
  struct Same {
    const std::vector<SearchNode>* nodes;
    bool operator()(int i, int j) const {
      return (*nodes)[i].hash == (*nodes)[j].hash &&
             (*nodes)[i].worlds == (*nodes)[j].worlds;
    }
  };
  using Table = std::unordered_set<int, Hash, Same>;
  Table table() const { return Table(64, Hash{&m_nodes}, Same{&m_nodes}); }
  Table& seen() { return m_seen; }

 private:
  std::vector<SearchNode> m_nodes;
  Table m_seen;
};

}  // namespace

std::optional<std::vector<int>> WorldSearch::run(const Worlds& samples) {
  if (is_goal(samples)) return std::vector<int>();
  ++m_planner.m_evaluated;
  std::vector<int> helpful;
  const int value = m_heuristic.evaluate(samples, helpful);
  if (value == WorldRelaxedPlan::DEAD_END) return std::nullopt;
  if (std::optional<std::vector<int>> plan = climb(samples, value, helpful))
    return plan;
  return best_first(samples);
}

std::optional<std::vector<int>> WorldSearch::climb(const Worlds& samples,
                                                   int value,
                                                   std::vector<int> helpful) {
  NodeStore store;
  NodeStore::Table start = store.table();
  int current = store.add(start, samples, -1, -1);
  std::vector<std::vector<int>> helpful_of{{std::move(helpful)}};
  const int actions = static_cast<int>(m_planner.m_actions.size());
  std::vector<int> every(actions);
  for (int a = 0; a < actions; ++a) every[a] = a;
  Worlds next;
  std::vector<int> found;
  for (;;) {
    int better = -1;
    for (const bool helpful_only : {true, false}) {
      NodeStore::Table seen = store.table();
      seen.insert(current);
      std::deque<std::pair<int, std::size_t>> queue{{current, 0}};
      // Per node of this search: where its helpful actions are kept.
      std::vector<std::vector<int>> helpful_here;
      helpful_here.push_back(helpful_of.back());
      while (!queue.empty() && better < 0) {
        const auto [node, slot] = queue.front();
        queue.pop_front();
        // A copy: helpful_here grows below.
        const std::vector<int> candidates =
            helpful_only ? helpful_here[slot] : every;
        for (std::size_t i = 0; i < candidates.size() && better < 0; ++i) {
          m_planner.check_time_limit();
          if (!step(store.worlds(node), candidates[i], next)) continue;
          if (next == store.worlds(node)) continue;
          const int child = store.add(seen, next, node, candidates[i]);
          if (child < 0) continue;
          ++m_planner.m_expanded;
          if (is_goal(store.worlds(child))) return store.plan_to(child);
          ++m_planner.m_evaluated;
          const int v = m_heuristic.evaluate(store.worlds(child), found);
          if (v == WorldRelaxedPlan::DEAD_END) continue;
          if (v < value) {
            better = child;
            value = v;
            helpful_of.push_back(found);
            break;
          }
          helpful_here.push_back(found);
          queue.push_back({child, helpful_here.size() - 1});
        }
      }
      if (better >= 0) break;
    }
    if (better < 0) return std::nullopt;
    current = better;
  }
}

std::optional<std::vector<int>> WorldSearch::best_first(const Worlds& samples) {
  NodeStore store;
  store.add(store.seen(), samples, -1, -1);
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
    if (!step(store.worlds(e.parent), e.action, next)) continue;
    if (next == store.worlds(e.parent)) continue;
    const int index = store.add(store.seen(), next, e.parent, e.action);
    if (index < 0) continue;
    ++m_planner.m_expanded;
    if (is_goal(store.worlds(index))) return store.plan_to(index);
    ++m_planner.m_evaluated;
    const int value = m_heuristic.evaluate(store.worlds(index), helpful);
    if (value == WorldRelaxedPlan::DEAD_END) continue;
    if (value < best) {
      best = value;
      boost += BOOST;
    }
    open(index, value);
  }
  return std::nullopt;
}
