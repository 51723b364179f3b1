// Every state made is kept once (the visited table holds indices into the
// node list), so the search ends: empty queues mean no plan exists from the
// samples.  Entries are ranked by their parent's keys, then by age, first
// in first out.
//
// Five orders take turns.  Two rank by the
// counts of the relaxed plan, each with a queue of every action and one of
// the helpful actions.  The third ranks by the fluents on which the worlds
// still disagree, then by the relaxed plan: the relaxation cannot see that
// worlds must first be made alike (pushed against the same wall) before
// one plan serves them all, which costs steps that raise the relaxed plan
// before it falls.  That order also offers each action repeated while it
// changes the state, so that such a push is one successor instead of a
// valley many steps deep.
// The fourth ranks novel states first (see novelty.hpp), then by the
// relaxed plan, as best-first width search does: where the relaxed plan
// is flat for long, it still goes where the worlds agree on something new.
// The fifth ranks by the relaxed plan's work, its (world, effect) pairs,
// which a state that puts off one world's steps does not lower (see
// RelaxedValue): where every world must fetch a key before any window is
// unlocked, the layer counts favour a world late to get it.  On a task with
// outcomes, the helpful actions of every order include the ones that keep
// an outcome from undoing a goal value (see add_protective).
//
// The orders take turns by work, not by count: the one that has made and
// evaluated the fewest worlds goes next.  Where outcomes multiply the
// worlds, an order drawn to states of thousands of worlds would otherwise
// spend nearly all the time while the others wait their turn.
#include "search/world_search.hpp"

#include <algorithm>
#include <queue>
#include <unordered_set>

#include "base/time_limit.hpp"
#include "search/shorten.hpp"
#include "base/progress.hpp"
#include "search/novelty.hpp"
#include "search/open_list.hpp"

namespace {

struct SearchNode {
  Worlds worlds;
  std::size_t hash;
  int parent;  // -1 for the samples themselves
  int action;
  int repeats;               // how many times action was taken from the parent
  std::vector<int> helpful;  // the helpful actions of the state
};

// Every state made so far, once: the nodes in the order they were made, and
// the set of their indices that finds a node by its worlds.
class NodeTable {
 public:
  NodeTable() : m_seen(1024, Hash{this}, Same{this}) {}
  NodeTable(const NodeTable&) = delete;
  NodeTable& operator=(const NodeTable&) = delete;

  SearchNode& operator[](int i) { return m_nodes[i]; }
  // The index of node, now in the table; -1, and node is dropped, when a
  // node of the same worlds is there.
  int add(SearchNode&& node) {
    m_nodes.push_back(std::move(node));
    const int index = static_cast<int>(m_nodes.size()) - 1;
    if (m_seen.insert(index).second) return index;
    m_nodes.pop_back();
    return -1;
  }
  // The actions from the samples to node i.
  std::vector<int> plan_to(int i) const {
    std::vector<int> plan;
    for (; m_nodes[i].parent >= 0; i = m_nodes[i].parent)
      plan.insert(plan.end(), m_nodes[i].repeats, m_nodes[i].action);
    return std::vector<int>(plan.rbegin(), plan.rend());
  }

 private:
  struct Hash {
    const NodeTable* table;
    std::size_t operator()(int i) const { return table->m_nodes[i].hash; }
  };
  struct Same {
    const NodeTable* table;
    bool operator()(int i, int j) const {
      const SearchNode& a = table->m_nodes[i];
      const SearchNode& b = table->m_nodes[j];
      return a.hash == b.hash && a.worlds == b.worlds;
    }
  };

  std::vector<SearchNode> m_nodes;
  std::unordered_set<int, Hash, Same> m_seen;
};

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

}  // namespace

WorldSearch::WorldSearch(const GroundTask& task, const Goal& goal,
                         WorldRelaxedPlan& heuristic,
                         SearchStatistics& statistics)
    : m_task(task),
      m_goal(goal),
      m_heuristic(heuristic),
      m_statistics(statistics),
      m_merge(task, goal) {
  const std::size_t fluents = task.fluent_count();
  for (const Action& a : task.actions()) {
    World unread(fluents);
    if (!a.m_choices.empty()) {
      unread.set();
      for (const Effect& e : a.m_effects)
        for (Literal l : e.m_body) unread.reset(l >> 1);
      for (const Choice& c : a.m_choices)
        for (Literal l : c.m_when.m_body) unread.reset(l >> 1);
    }
    m_unread.push_back(std::move(unread));
    std::vector<std::vector<std::size_t>> always;
    for (const Choice& c : a.m_choices) {
      std::vector<std::size_t> set;
      for (Literal l : c.m_when.m_head)
        if (std::all_of(c.m_options.begin(), c.m_options.end(),
                        [&](const Literals& o) {
                          return o.contains(l) || o.contains(complement(l));
                        }))
          set.push_back(l >> 1);
      std::sort(set.begin(), set.end());
      set.erase(std::unique(set.begin(), set.end()), set.end());
      always.push_back(std::move(set));
    }
    m_always_set.push_back(std::move(always));
    if (!a.m_choices.empty()) m_outcomes = true;
  }
  for (const Action& a : task.actions()) {
    std::vector<bool> free;
    for (const Choice& c : a.m_choices)
      free.push_back(m_outcomes && m_merge.any() && m_merge.is_free(c));
    m_free.push_back(std::move(free));
  }
  if (!m_outcomes || !m_merge.any()) return;
  m_threats = m_merge.threats(task);
  m_makers.resize(2 * fluents);
  for (std::size_t a = 0; a < task.actions().size(); ++a)
    for (const Effect& e : task.actions()[a].m_effects)
      for (Literal l : e.m_head)
        m_makers[l].emplace_back(static_cast<int>(a), &e);
}

void WorldSearch::add_protective(const Worlds& s,
                                 std::vector<int>& helpful) const {
  for (const WorldMerge::Threat& t : m_threats)
    for (const World& w : s) {
      if (m_merge.wrong(t.fluent, w.test(t.fluent))) continue;
      int failing = 0;
      for (Literal l : t.condition)
        if (!holds(l, w)) ++failing;
      if (failing > 1) continue;
      for (Literal l : t.condition) {
        if (!holds(l, w)) continue;
        for (const auto& [action, effect] : m_makers[complement(l)])
          if (holds(effect->m_body, w) &&
              std::find(helpful.begin(), helpful.end(), action) ==
                  helpful.end())
            helpful.push_back(action);
      }
    }
}

bool WorldSearch::exposed(const Worlds& s, Worlds& out) const {
  bool any = false;
  for (std::size_t i = 0; i < s.size(); ++i)
    for (const WorldMerge::Threat& t : m_threats) {
      const World& w = any ? out[i] : s[i];
      if (m_merge.wrong(t.fluent, w.test(t.fluent)) || !holds(t.condition, w))
        continue;
      if (!any) {
        out = s;
        any = true;
      }
      out[i].flip(t.fluent);
    }
  return any;
}

// A window left unlocked as the robot walks away is open again from the
// step after, whatever the robot does: the relaxed plan, which never
// deletes, would count it closed until then, and the search would find
// out only a step later, having gone on with the next window.  Read as
// undone, the state costs what mending it will cost, so the step that
// locks it is the one that does not raise the estimate.  A dead end is
// only ever judged on the state as it is, which keeps the pruning sound.
bool WorldSearch::evaluate(const Worlds& s, RelaxedValue& value,
                           std::vector<int>& helpful) {
  thread_local Worlds undone;
  if (!m_threats.empty() && exposed(s, undone) &&
      m_heuristic.evaluate(undone, value, helpful)) {
    add_protective(s, helpful);
    return true;
  }
  if (!m_heuristic.evaluate(s, value, helpful)) return false;
  add_protective(s, helpful);
  return true;
}

// A state is a set of worlds: worlds that a step makes equal are one from
// then on, which makes the states fewer and cheaper to evaluate.
void WorldSearch::canonical(Worlds& s) const {
  if (m_outcomes && m_merge.any()) {
    m_merge.merge(s);
    return;
  }
  sort_worlds(s);
  s.erase(std::unique(s.begin(), s.end()), s.end());
}

bool WorldSearch::is_goal(const Worlds& s) const {
  for (const World& w : s)
    if (goal_fails(m_goal, w).fault != Fault::NONE) return false;
  return true;
}

void WorldSearch::add_successors(int action, const World& w,
                                 Worlds& next) const {
  const Action& a = m_task.actions()[action];
  const std::vector<bool>& free = m_free[action];
  const bool settles = std::find(free.begin(), free.end(), true) != free.end();
  // The free choices take their first option, which settle then reads.
  for (const Outcome& o : outcomes(a, w, free)) {
    if (next.size() % 4096 == 0) check_time_limit();
    next.push_back(settles ? m_merge.settle(a, free, w, o)
                           : next_world(a, w, o));
  }
}

// Every outcome of a step is kept: the state holds each world some outcome
// leads a sample to, so a plan from the state works whatever happens.
bool WorldSearch::step(const Worlds& s, int action, Worlds& next) {
  const Action& a = m_task.actions()[action];
  for (const World& w : s)
    if (not_applicable(a, w).fault != Fault::NONE) return false;
  if (a.m_choices.empty()) {
    next.resize(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) next[i] = next_world(a, s[i]);
  } else {
    // Each world stands in for the others that differ from it only in
    // unread fluents that the step sets whatever happens: the outcomes of
    // many worlds are made once.
    Worlds from = s;
    const World& unread = m_unread[action];
    for (World& w : from) {
      World set(w.size());
      for (const Effect& e : a.m_effects)
        if (holds(e.m_body, w))
          for (Literal l : e.m_head) set.set(l >> 1);
      std::size_t i = 0;
      for (const Choice& c : a.m_choices) {
        if (holds(c.m_when.m_body, w))
          for (std::size_t f : m_always_set[action][i]) set.set(f);
        ++i;
      }
      w -= set & unread;
    }
    canonical(from);
    next.clear();
    for (const World& w : from) add_successors(action, w, next);
  }
  m_made += next.size();
  add_search_work((s.size() + next.size()) *
                  (1 + a.m_effects.size() + m_task.fluent_count() / 64));
  canonical(next);
  return true;
}

// An action that comes back to a state it passed (a move round a ring)
// pushes against nothing: it is not repeated at all.
int WorldSearch::repeat(const Worlds& s, int action, Worlds& next) {
  // A bound on the repetitions, for cycles longer than it.
  const int bound = static_cast<int>(m_task.fluent_count()) + 2;
  next = s;
  std::vector<std::pair<std::size_t, Worlds>> passed{{hash_of(s), s}};
  Worlds after;
  int times = 0;
  while (times < bound && step(next, action, after) && after != next) {
    const std::size_t h = hash_of(after);
    for (const auto& [hash, worlds] : passed)
      if (hash == h && worlds == after) return 0;
    next.swap(after);
    passed.emplace_back(h, next);
    ++times;
  }
  return times;
}

std::optional<Worlds> WorldSearch::follow(const std::vector<int>& plan,
                                          const Worlds& from) {
  Worlds reached = from, next;
  canonical(reached);
  for (int action : plan) {
    check_time_limit();
    const Action& a = m_task.actions()[action];
    next.clear();
    for (const World& w : reached) {
      if (not_applicable(a, w).fault != Fault::NONE) return std::nullopt;
      add_successors(action, w, next);
    }
    canonical(next);
    reached.swap(next);
  }
  return reached;
}

std::size_t WorldSearch::widest(const std::vector<int>& plan,
                                const Worlds& from) {
  Worlds reached = from, next;
  canonical(reached);
  std::size_t most = reached.size();
  for (int action : plan) {
    check_time_limit();
    const Action& a = m_task.actions()[action];
    next.clear();
    for (const World& w : reached) {
      if (not_applicable(a, w).fault != Fault::NONE) return most;
      add_successors(action, w, next);
    }
    canonical(next);
    reached.swap(next);
    most = std::max(most, reached.size());
  }
  return most;
}

std::optional<std::vector<int>> WorldSearch::run(const Worlds& samples,
                                                 std::uint64_t budget) {
  const std::uint64_t first = m_made;
  NodeTable nodes;
  Worlds start = samples;
  canonical(start);
  nodes.add({start, hash_of(start), -1, -1, 0, {}});
  if (is_goal(start)) return nodes.plan_to(0);

  // Orders 0 and 1: by the action and the effect count, with a queue of
  // every action and one of the helpful ones; order 2: by disagreement,
  // every action once and repeated; order 3: by novelty, with a queue of
  // every action and one of the helpful ones; order 4: by the work of the
  // relaxed plan, with the same two queues.
  AlternatingOpenList<Entry> queues(5);
  Novelty novelty(m_task.fluent_count());
  std::uint64_t age = 0;
  std::vector<int> helpful;
  const int actions = static_cast<int>(m_task.actions().size());
  RelaxedValue value;
  auto open = [&](int node) {
    const int disagreement = unsettled(nodes[node].worlds);
    nodes[node].helpful = helpful;
    for (int k = 0; k < 2; ++k) {
      const int key = k == 0 ? value.actions : value.effects;
      if (actions > 0) queues.queue(k).push({key, 0, age++, node, 0});
      if (!helpful.empty())
        queues.queue(k, true).push({key, 0, age++, node, 0});
    }
    if (actions > 0)
      queues.queue(2).push({disagreement, value.actions, age++, node, 0});
    const int novel = novelty.rank(nodes[node].worlds, value.actions);
    if (actions > 0)
      queues.queue(3).push({novel, value.actions, age++, node, 0});
    if (!helpful.empty())
      queues.queue(3, true).push({novel, value.actions, age++, node, 0});
    if (actions > 0)
      queues.queue(4).push({value.work, value.actions, age++, node, 0});
    if (!helpful.empty())
      queues.queue(4, true).push({value.work, value.actions, age++, node, 0});
  };
  // The successor an entry of queue k (of the helpful actions when p) stands
  // for, and the entry put back for the next one: the third order offers
  // every action once and then repeated.
  struct Successor {
    int action;
    bool repeated;
  };
  auto take = [&](int k, bool p) {
    std::priority_queue<Entry>& q = queues.queue(k, p);
    Entry e = q.top();
    q.pop();
    const std::vector<int>& helpful_of = nodes[e.parent].helpful;
    const int end = p        ? static_cast<int>(helpful_of.size())
                    : k == 2 ? 2 * actions
                             : actions;
    const Successor s = p        ? Successor{helpful_of[e.cursor], false}
                        : k == 2 ? Successor{e.cursor / 2, e.cursor % 2 == 1}
                                 : Successor{e.cursor, false};
    const int parent = e.parent;
    if (++e.cursor < end) q.push(e);
    return std::pair{parent, s};
  };
  ++m_statistics.evaluated;
  if (!evaluate(start, value, helpful)) return std::nullopt;
  RelaxedValue best = value;
  open(0);
  Worlds next;
  for (;;) {
    check_time_limit();
    if (m_made - first >= budget) return std::nullopt;
    const auto turn = queues.next();
    if (!turn) break;
    const auto [parent, s] = take(turn->order, turn->preferred);
    const std::uint64_t made = m_made;
    int repeats = 1;
    bool stepped = true;
    if (s.repeated) {
      repeats = repeat(nodes[parent].worlds, s.action, next);
      stepped = repeats >= 2;  // else no more than the single step
    } else {
      stepped = step(nodes[parent].worlds, s.action, next);
    }
    queues.charge(turn->order, 1 + m_made - made);
    if (!stepped) continue;
    if (next == nodes[parent].worlds) continue;
    const int index =
        nodes.add({next, hash_of(next), parent, s.action, repeats, {}});
    if (index < 0) continue;
    ++m_statistics.expanded;
    progress::expanded();
    if (is_goal(nodes[index].worlds)) return nodes.plan_to(index);
    ++m_statistics.evaluated;
    // A relaxed plan looks at every action's laws in each world.
    add_search_work(nodes[index].worlds.size() * m_task.actions().size());
    queues.charge(turn->order, nodes[index].worlds.size());
    if (!evaluate(nodes[index].worlds, value, helpful)) continue;
    if (value.actions < best.actions || value.effects < best.effects ||
        value.work < best.work) {
      best.actions = std::min(best.actions, value.actions);
      best.effects = std::min(best.effects, value.effects);
      best.work = std::min(best.work, value.work);
      queues.boost(BOOST);
    }
    open(index);
  }
  return std::nullopt;
}
