// h_max: a literal true in the world costs 0, and one an effect makes
// costs one step more than the dearest literal of the effect's body and of
// the action's cheapest executability condition.  Impossibility
// conditions, clashes and what effects undo are left out, which only
// lowers it; every world must reach the goal, so the largest over the
// worlds never exceeds the steps left, and it is consistent.
#include "search/world_astar.hpp"

#include <algorithm>
#include <map>
#include <queue>
#include <tuple>

#include "base/progress.hpp"
#include "base/time_limit.hpp"

namespace {

constexpr int UNREACHABLE = WorldHMax::UNREACHABLE;


}  // namespace

void canonical(Worlds& s) {
  std::sort(s.begin(), s.end());
  s.erase(std::unique(s.begin(), s.end()), s.end());
}

bool step(const Action& a, const Worlds& s, Worlds& next) {
  for (const World& w : s)
    if (not_applicable(a, w).fault != Fault::NONE) return false;
  next.resize(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) next_world(a, s[i], next[i]);
  canonical(next);
  return true;
}

// The worlds are built choice by choice, repeats dropped after each, so
// that many choices whose options end in few worlds (two options that set
// one fluent each, chosen by every window) cost those worlds, not every
// combination of options.  In an applicable step no two firing laws make a
// fluent true and false, so the options may be applied one after another.
bool step_every_outcome(const Action& a, const Worlds& s, Worlds& next) {
  for (const World& w : s)
    if (not_applicable(a, w).fault != Fault::NONE) return false;
  next.clear();
  Worlds partial, grown;
  for (const World& w : s) {
    partial.assign(1, w);
    for (const Effect& e : a.m_effects)
      if (holds(e.m_body, w))
        for (Literal l : e.m_head) partial[0].set(l >> 1, (l & 1u) == 0);
    for (const Choice& c : a.m_choices) {
      if (!holds(c.m_when.m_body, w)) continue;
      grown.clear();
      for (const World& p : partial)
        for (const Literals& o : c.m_options) {
          check_time_limit();
          grown.push_back(p);
          for (Literal l : o) grown.back().set(l >> 1, (l & 1u) == 0);
        }
      canonical(grown);
      partial.swap(grown);
    }
    next.insert(next.end(), partial.begin(), partial.end());
  }
  canonical(next);
  return true;
}

WorldHMax::WorldHMax(const ActionList& actions, const Goal& goal,
                     std::size_t fluents, bool outcomes)
    : m_actions(actions),
      m_goal(goal),
      m_outcomes(outcomes),
      m_cost(2 * fluents) {
  for (const Action& a : actions)
    m_laws += 1 + a.m_effects.size() + (outcomes ? a.m_choices.size() : 0);
}

int WorldHMax::cost(const Literals& c) const {
  int most = 0;
  for (Literal l : c) most = std::max(most, m_cost[l]);
  return most;
}

int WorldHMax::max_cost(const World& w, const Action* left_out) {
  for (std::size_t l = 0; l < m_cost.size(); ++l)
    m_cost[l] = holds(static_cast<Literal>(l), w) ? 0 : UNREACHABLE;
  // The head of a choice's m_when is every literal of its options.
  const auto fire = [this](int enabled, const Effect& e) {
    const int c = std::max(enabled, cost(e.m_body));
    if (c >= UNREACHABLE) return false;
    bool lowered = false;
    for (Literal l : e.m_head)
      if (c + 1 < m_cost[l]) {
        m_cost[l] = c + 1;
        lowered = true;
      }
    return lowered;
  };
  for (bool changed = true; changed;) {
    changed = false;
    m_work += m_laws;
    for (const Action& a : m_actions) {
      if (&a == left_out) continue;
      int enabled = a.m_execs.empty() ? 0 : UNREACHABLE;
      for (const Literals& k : a.m_execs) enabled = std::min(enabled, cost(k));
      if (enabled >= UNREACHABLE) continue;
      for (const Effect& e : a.m_effects) changed = fire(enabled, e) || changed;
      if (m_outcomes)
        for (const Choice& c : a.m_choices)
          changed = fire(enabled, c.m_when) || changed;
    }
  }
  int h = 0;
  for (const Literals& d : m_goal) {
    int cheapest = UNREACHABLE;
    for (Literal l : d) cheapest = std::min(cheapest, m_cost[l]);
    h = std::max(h, cheapest);
  }
  return h;
}

int WorldHMax::estimate(const Worlds& s) {
  int h = 0;
  for (const World& w : s) h = std::max(h, max_cost(w));
  return h;
}

WorldAStar::WorldAStar(const ActionList& actions, const Goal& goal,
                       std::size_t fluents, bool outcomes)
    : m_actions(actions),
      m_goal(goal),
      m_outcomes(outcomes),
      m_h(actions, goal, fluents, outcomes) {}

int WorldAStar::estimate(const Worlds& s) {
  ++m_evaluated;
  return m_h.estimate(s);
}

bool WorldAStar::at_goal(const Worlds& s) const {
  return std::all_of(s.begin(), s.end(), [this](const World& w) {
    return goal_fails(m_goal, w).fault == Fault::NONE;
  });
}

WorldAStar::Result WorldAStar::run(const Worlds& from, std::size_t bound,
                                   std::uint64_t budget,
                                   const std::function<void()>& tick) {
  struct Node {
    Worlds worlds;
    int g;
    int parent;
    const Action* action;
  };
  // (f, -g, node): the least f first, the deepest among equals.
  using Entry = std::tuple<int, int, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
  std::vector<Node> nodes;
  std::map<Worlds, int> best_g;
  // A plan must have fewer than bound steps: f must stay below it.
  const int limit =
      static_cast<int>(std::min(bound, static_cast<std::size_t>(UNREACHABLE)));
  Worlds start = from;
  canonical(start);
  const std::uint64_t first = work();
  const int h0 = estimate(start);
  if (work() - first >= budget) return {GAVE_UP, {}};
  if (h0 >= UNREACHABLE || h0 >= limit) return {NONE, {}};
  nodes.push_back({start, 0, -1, nullptr});
  best_g[start] = 0;
  open.emplace(h0, 0, 0);
  Worlds next;
  while (!open.empty()) {
    tick();
    if (work() - first >= budget) return {GAVE_UP, {}};
    const int index = std::get<2>(open.top());
    open.pop();
    const Node node = nodes[index];
    if (best_g[node.worlds] < node.g) continue;
    if (at_goal(node.worlds)) {
      Result r{FOUND, {}};
      for (int i = index; nodes[i].parent >= 0; i = nodes[i].parent)
        r.plan.push_back(nodes[i].action);
      std::reverse(r.plan.begin(), r.plan.end());
      return r;
    }
    ++m_expanded;
    progress::expanded();
    m_work += m_h.laws() * node.worlds.size();
    // With many actions and worlds one expansion is much work: the budget
    // and the time are also watched within it.
    for (const Action& a : m_actions) {
      tick();
      if (work() - first >= budget) return {GAVE_UP, {}};
      if (!(m_outcomes ? step_every_outcome(a, node.worlds, next)
                       : step(a, node.worlds, next)))
        continue;
      const int g = node.g + 1;
      const auto it = best_g.find(next);
      if (it != best_g.end() && it->second <= g) continue;
      const int h = estimate(next);
      if (h >= UNREACHABLE || g + h >= limit) continue;
      best_g[next] = g;
      nodes.push_back({next, g, index, &a});
      open.emplace(g + h, -g, static_cast<int>(nodes.size()) - 1);
    }
  }
  return {NONE, {}};
}
