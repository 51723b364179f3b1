// The graph is built breadth-first from the plan's states, all at distance
// zero, so states are numbered in order of distance; the states at the full
// distance are stepped too, but only their steps into states already in
// the graph count, which lets a path leave the plan and come back to it.
// States are kept by a packed key (the blocks of their sorted worlds) in a
// hash table, as the graph of a long plan holds many of them.
#include "search/plan_neighbourhood.hpp"

#include <algorithm>
#include <boost/container_hash/hash.hpp>
#include <iterator>
#include <optional>
#include <unordered_map>

#include "search/world_astar.hpp"

namespace {

using Key = std::vector<Bitset::block_type>;

struct KeyHash {
  std::size_t operator()(const Key& k) const {
    return boost::hash_range(k.begin(), k.end());
  }
};

// Equal for equal canonical sets of worlds, and only for them: every world
// has as many blocks as any other, so the key's length gives their number.
Key key_of(const Worlds& s) {
  Key k;
  for (const World& w : s) boost::to_block_range(w, std::back_inserter(k));
  return k;
}

constexpr std::uint32_t NO_NODE = UINT32_MAX;

// The worlds of a key, each of bits bits.
void worlds_of(const Key& k, std::size_t bits, Worlds& out) {
  const std::size_t blocks = (bits + Bitset::bits_per_block - 1) /
                             Bitset::bits_per_block;
  out.resize(blocks == 0 ? 0 : k.size() / blocks);
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i].resize(bits);
    boost::from_block_range(k.begin() + static_cast<std::ptrdiff_t>(i * blocks),
                            k.begin() + static_cast<std::ptrdiff_t>((i + 1) * blocks),
                            out[i]);
  }
}

// A state is held once, as its key in the index, whose elements stay put:
// a copy of its worlds, each a bitset of its own on the heap, took several
// times the memory of the key.
struct Node {
  const Key* key;
  std::size_t distance;  // from the nearest state of the plan
  bool goal;
  // The steps out of this state into states of the graph: action index and
  // the state reached.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
};

}  // namespace

PlanNeighbourhood::PlanNeighbourhood(const ActionList& actions,
                                     const Goal& goal)
    : m_actions(actions), m_goal(goal) {}

PlanNeighbourhood::Result PlanNeighbourhood::run(
    const Worlds& from, const std::vector<const Action*>& plan,
    std::uint64_t budget, const std::function<void()>& tick,
    std::size_t max_words) {
  const auto at_goal = [this](const Worlds& s) {
    return std::all_of(s.begin(), s.end(), [this](const World& w) {
      return goal_fails(m_goal, w).fault == Fault::NONE;
    });
  };
  std::vector<Node> nodes;
  std::unordered_map<Key, std::uint32_t, KeyHash> index;
  // The state's node, added at distance d when it is new.
  std::size_t words = 0;
  // The words of a state: its key's blocks, the key's vector and the
  // index's entry, and the node.
  const auto node_of = [&](const Worlds& s, std::size_t d) {
    Key k = key_of(s);
    m_work += k.size();
    if (auto it = index.find(k); it != index.end()) return it->second;
    words += k.size() + 16;
    const auto n = static_cast<std::uint32_t>(nodes.size());
    const auto at = index.emplace(std::move(k), n).first;
    m_work += s.size() * m_goal.size();
    const bool goal = at_goal(s);
    nodes.push_back({&at->first, d, goal, {}});
    return n;
  };

  Worlds s = from, next;
  canonical(s);
  node_of(s, 0);
  for (const Action* a : plan) {
    m_work += s.size() * (1 + a->m_effects.size());
    if (!step(*a, s, next)) return {NONE, {}, 0};
    s.swap(next);
    node_of(s, 0);
  }
  const std::size_t bits = s.empty() ? 0 : s.front().size();
  Worlds current;

  const std::uint64_t first = m_work;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> parent;
  std::vector<std::uint32_t> queue;
  std::vector<std::size_t> depth;
  // A shortest path in the graph as built so far from the first state to a
  // goal state, shorter than the plan.
  const auto shortest_path =
      [&](std::size_t distance) -> std::optional<Result> {
    parent.assign(nodes.size(), {NO_NODE, NO_NODE});  // (node, action)
    depth.assign(nodes.size(), 0);
    queue.assign(1, 0);
    parent[0] = {0, NO_NODE};
    for (std::size_t q = 0; q < queue.size(); ++q) {
      const std::uint32_t n = queue[q];
      if (depth[n] >= plan.size()) break;
      if (nodes[n].goal) {
        Result r{FOUND, {}, distance};
        for (std::uint32_t m = n; m != 0; m = parent[m].first)
          r.plan.push_back(&m_actions[parent[m].second]);
        std::reverse(r.plan.begin(), r.plan.end());
        return r;
      }
      for (const auto& [action, to] : nodes[n].edges) {
        if (parent[to].first != NO_NODE) continue;
        parent[to] = {n, action};
        depth[to] = depth[n] + 1;
        queue.push_back(to);
      }
    }
    return std::nullopt;
  };
  // A graph that outgrows its budget or its memory still holds the paths
  // of the states stepped so far, and the work that built it is spent:
  // a shorter plan among them is as good as one of the whole layer.
  const auto give_up = [&](std::size_t distance) {
    if (std::optional<Result> r = shortest_path(distance)) return *r;
    return Result{GAVE_UP, {}, distance};
  };
  for (std::size_t distance = 1, expanded = 0;; ++distance) {
    // Every state within distance - 1 steps of the plan gets its steps.
    const std::size_t layer_end = nodes.size();
    for (; expanded < layer_end; ++expanded) {
      tick();
      const std::size_t d = nodes[expanded].distance;
      worlds_of(*nodes[expanded].key, bits, current);
      for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (m_work - first >= budget || words >= max_words)
          return give_up(distance);
        const Action& a = m_actions[i];
        m_work += current.size() * (1 + a.m_effects.size());
        if (!step(a, current, next)) continue;
        const std::uint32_t to = node_of(next, d + 1);
        if (to != expanded) {
          nodes[expanded].edges.emplace_back(static_cast<std::uint32_t>(i), to);
          ++words;
        }
      }
    }

    // Breadth-first from the first state, over the edges of the graph.
    if (std::optional<Result> r = shortest_path(distance)) return *r;
    // The graph holds every state reachable from the plan's.
    if (nodes.size() == layer_end) return {NONE, {}, distance};
  }
}
