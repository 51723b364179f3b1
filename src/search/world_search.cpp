// Every state made is kept once (the visited table holds indices into the
// node list), so the search ends: empty queues mean no plan exists from the
// samples.  Entries are ranked by their parent's keys, then by age, first
// in first out.
//
// Three orders take turns.  Two rank by the counts of the relaxed plan,
// each with a queue of every action and one of the helpful actions.  The
// third ranks by the fluents on which the worlds still disagree, then by
// the relaxed plan: the relaxation cannot see that worlds must first be
// made alike (pushed against the same wall) before one plan serves them
// all, which costs steps that raise the relaxed plan before it falls.  That
// order also offers each action repeated while it changes the state, so
// that such a push is one successor instead of a valley many steps deep.
#include "search/world_search.hpp"

#include <algorithm>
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
  int repeats;               // how many times action was taken from the parent
  std::vector<int> helpful;  // the helpful actions of the state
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

// The number of fluents on whose value the worlds of s disagree.
int unsettled(const Worlds& s) {
  World all = s.front(), some = s.front();
  for (const World& w : s) {
    all &= w;
    some |= w;
  }
  return static_cast<int>((some ^ all).count());
}

// The successors of one state still to make in one queue, the next one at
// cursor: an entry per state instead of one per action, taken from the
// queue and put back with the cursor moved on, in the same place.
struct Entry {
  int key;
  int second_key;
  std::uint64_t age;
  int parent;
  int cursor;
  // The queue's top is its greatest element: the lowest keys, the oldest.
  bool operator<(const Entry& o) const {
    if (key != o.key) return key > o.key;
    if (second_key != o.second_key) return second_key > o.second_key;
    return age > o.age;
  }
};

// Turns given to the helpful queues after a count improves.
constexpr int BOOST = 1000;

// A state is a set of worlds: worlds that a step makes equal are one from
// then on, which makes the states fewer and cheaper to evaluate.
void canonical(Worlds& s) {
  std::sort(s.begin(), s.end());
  s.erase(std::unique(s.begin(), s.end()), s.end());
}

}  // namespace

bool WorldSearch::is_goal(const Worlds& s) const {
  for (const World& w : s)
    if (goal_fails(m_goal, w).fault != Fault::NONE) return false;
  return true;
}

// Every outcome of a step is kept: the state holds each world some outcome
// leads a sample to, so a plan from the state works whatever happens.
bool WorldSearch::step(const Worlds& s, int action, Worlds& next) const {
  const Action& a = m_planner.m_actions[action];
  for (const World& w : s)
    if (not_applicable(a, w).fault != Fault::NONE) return false;
  if (a.m_choices.empty()) {
    next.resize(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) next[i] = next_world(a, s[i]);
  } else {
    next.clear();
    for (const World& w : s)
      for (const Outcome& o : outcomes(a, w))
        next.push_back(next_world(a, w, o));
  }
  canonical(next);
  return true;
}

int WorldSearch::repeat(const Worlds& s, int action, Worlds& next) const {
  // A bound on the repetitions, for actions that cycle through states.
  const int bound = static_cast<int>(m_planner.m_fluent_names.size()) + 2;
  next = s;
  Worlds after;
  int times = 0;
  while (times < bound && step(next, action, after) && after != next) {
    next.swap(after);
    ++times;
  }
  return times;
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
      plan.insert(plan.end(), nodes[i].repeats, nodes[i].action);
    return std::vector<int>(plan.rbegin(), plan.rend());
  };

  Worlds start = samples;
  canonical(start);
  nodes.push_back({start, hash_of(start), -1, -1, 0, {}});
  seen.insert(0);
  if (is_goal(start)) return plan_to(0);

  // queues[0] and queues[1]: by the action and the effect count, every
  // action and the helpful ones; queues[2]: by disagreement, every action
  // once and repeated.
  std::priority_queue<Entry> queues[3][2];
  std::uint64_t age = 0;
  std::vector<int> helpful;
  const int actions = static_cast<int>(m_planner.m_actions.size());
  RelaxedValue value;
  auto open = [&](int node) {
    const int disagreement = unsettled(nodes[node].worlds);
    nodes[node].helpful = helpful;
    for (int k = 0; k < 2; ++k) {
      const int key = k == 0 ? value.actions : value.effects;
      if (actions > 0) queues[k][0].push({key, 0, age++, node, 0});
      if (!helpful.empty()) queues[k][1].push({key, 0, age++, node, 0});
    }
    if (actions > 0)
      queues[2][0].push({disagreement, value.actions, age++, node, 0});
  };
  // The successor an entry of queues[k][p] stands for, and the entry put
  // back for the next one: the third queue offers every action once and
  // then repeated.
  struct Successor {
    int action;
    bool repeated;
  };
  auto take = [&](int k, int p) {
    std::priority_queue<Entry>& q = queues[k][p];
    Entry e = q.top();
    q.pop();
    const std::vector<int>& helpful_of = nodes[e.parent].helpful;
    const int end = p == 1   ? static_cast<int>(helpful_of.size())
                    : k == 2 ? 2 * actions
                             : actions;
    const Successor s = p == 1   ? Successor{helpful_of[e.cursor], false}
                        : k == 2 ? Successor{e.cursor / 2, e.cursor % 2 == 1}
                                 : Successor{e.cursor, false};
    const int parent = e.parent;
    if (++e.cursor < end) q.push(e);
    return std::pair{parent, s};
  };
  // The queue of this turn: the orders take turns; within the first two,
  // the helpful queue comes first every other time or while boosted.
  int boost = 0;
  auto next_queue =
      [&](std::uint64_t turn) -> std::optional<std::pair<int, int>> {
    const int k = static_cast<int>(turn % 3);
    const int p = boost > 0 || (turn / 3) % 2 == 0 ? 1 : 0;
    for (int i = 0; i < 3; ++i)
      for (const int pp : {p, 1 - p}) {
        if (queues[(k + i) % 3][pp].empty()) continue;
        if (pp == 1 && boost > 0) --boost;
        return std::pair{(k + i) % 3, pp};
      }
    return std::nullopt;
  };

  ++m_planner.m_evaluated;
  if (!m_heuristic.evaluate(start, value, helpful)) return std::nullopt;
  RelaxedValue best = value;
  open(0);
  Worlds next;
  for (std::uint64_t turn = 0;; ++turn) {
    m_planner.check_time_limit();
    const std::optional<std::pair<int, int>> queue = next_queue(turn);
    if (!queue) break;
    const auto [parent, s] = take(queue->first, queue->second);
    int repeats = 1;
    if (s.repeated) {
      repeats = repeat(nodes[parent].worlds, s.action, next);
      if (repeats < 2) continue;  // no more than the single step
    } else if (!step(nodes[parent].worlds, s.action, next)) {
      continue;
    }
    if (next == nodes[parent].worlds) continue;
    nodes.push_back({next, hash_of(next), parent, s.action, repeats, {}});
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
