// A state is the set of worlds the samples have reached.  Its estimate is
// the largest over its worlds of h_max, the classical estimate that a
// literal costs the cheapest way to make it of one step more than the
// dearest literal that way needs; every world must reach the goal, so the
// estimate never exceeds the steps left, and it is consistent, so a state
// taken from the queue has its shortest path.
#include "search/optimal.hpp"

#include <algorithm>
#include <climits>
#include <iostream>
#include <map>
#include <optional>
#include <queue>
#include <vector>

#include "run/planner.hpp"
#include "validate/encoding.hpp"
#include "validate/world.hpp"

namespace {

using Worlds = std::vector<World>;

constexpr int UNREACHABLE = INT_MAX / 2;

void canonical(Worlds& s) {
  std::sort(s.begin(), s.end());
  s.erase(std::unique(s.begin(), s.end()), s.end());
}

// h_max over literals for one world at a time.  Impossibility conditions,
// clashes and what effects undo are left out, which only lowers it.
class MaxCost {
 public:
  MaxCost(const ActionList& actions, const Goal& goal, std::size_t fluents)
      : m_actions(actions), m_goal(goal), m_cost(2 * fluents) {}

  // The estimate from w; UNREACHABLE when the goal cannot be reached.
  int from(const World& w) {
    for (std::size_t l = 0; l < m_cost.size(); ++l)
      m_cost[l] = holds(static_cast<Literal>(l), w) ? 0 : UNREACHABLE;
    for (bool changed = true; changed;) {
      changed = false;
      for (const Action& a : m_actions) {
        int enabled = a.m_execs.empty() ? 0 : UNREACHABLE;
        for (const Literals& k : a.m_execs)
          enabled = std::min(enabled, cost(k));
        if (enabled >= UNREACHABLE) continue;
        for (const Effect& e : a.m_effects) {
          const int c = std::max(enabled, cost(e.m_body));
          if (c >= UNREACHABLE) continue;
          for (Literal l : e.m_head)
            if (c + 1 < m_cost[l]) {
              m_cost[l] = c + 1;
              changed = true;
            }
        }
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

 private:
  int cost(const Literals& c) const {
    int most = 0;
    for (Literal l : c) most = std::max(most, m_cost[l]);
    return most;
  }

  const ActionList& m_actions;
  const Goal& m_goal;
  std::vector<int> m_cost;  // per literal code, in the world being estimated
};

class AStar {
 public:
  AStar(Planner& planner, const Goal& goal)
      : m_planner(planner),
        m_goal(goal),
        m_estimate(planner.m_actions, goal, planner.m_fluent_names.size()) {}

  // A shortest plan from every world of samples to the goal, or nothing
  // when there is none.
  std::optional<std::vector<const Action*>> run(const Worlds& samples) {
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
    Worlds start = samples;
    canonical(start);
    const int h0 = estimate(start);
    if (h0 >= UNREACHABLE) return std::nullopt;
    nodes.push_back({start, 0, -1, nullptr});
    best_g[start] = 0;
    open.emplace(h0, 0, 0);
    Worlds next;
    while (!open.empty()) {
      m_planner.check_time_limit();
      const auto [f, minus_g, index] = open.top();
      open.pop();
      const Node node = nodes[index];
      if (best_g[node.worlds] < node.g) continue;
      if (at_goal(node.worlds)) return plan_to(nodes, index);
      ++m_planner.m_expanded;
      for (const Action& a : m_planner.m_actions) {
        if (!step(a, node.worlds, next)) continue;
        const int g = node.g + 1;
        const auto it = best_g.find(next);
        if (it != best_g.end() && it->second <= g) continue;
        ++m_planner.m_evaluated;
        const int h = estimate(next);
        if (h >= UNREACHABLE) continue;
        best_g[next] = g;
        nodes.push_back({next, g, index, &a});
        open.emplace(g + h, -g, static_cast<int>(nodes.size()) - 1);
      }
    }
    return std::nullopt;
  }

 private:
  int estimate(const Worlds& s) {
    int h = 0;
    for (const World& w : s) h = std::max(h, m_estimate.from(w));
    return h;
  }

  bool at_goal(const Worlds& s) const {
    return std::all_of(s.begin(), s.end(), [this](const World& w) {
      return goal_fails(m_goal, w).fault == Fault::NONE;
    });
  }

  static bool step(const Action& a, const Worlds& s, Worlds& next) {
    for (const World& w : s)
      if (not_applicable(a, w).fault != Fault::NONE) return false;
    next.resize(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) next[i] = next_world(a, s[i]);
    canonical(next);
    return true;
  }

  template <class Nodes>
  static std::vector<const Action*> plan_to(const Nodes& nodes, int i) {
    std::vector<const Action*> plan;
    for (; nodes[i].parent >= 0; i = nodes[i].parent)
      plan.push_back(nodes[i].action);
    return std::vector<const Action*>(plan.rbegin(), plan.rend());
  }

  Planner& m_planner;
  const Goal& m_goal;
  MaxCost m_estimate;
};

// An initial world from which plan fails, or nothing when it works from
// every initial world.
std::optional<World> counterexample(const Planner& p, const Goal& goal,
                                    const std::vector<const Action*>& plan) {
  PlanEncoding encoding(p.m_fluent_names.size());
  encoding.add_initial(&p.m_reader->m_init, [&p](const std::string& name) {
    return p.ground(name);
  });
  for (const Action* a : plan) {
    p.check_time_limit();
    encoding.add_step(*a);
  }
  encoding.add_goal(goal);
  if (encoding.solve([&p] { p.check_time_limit(); }) != PlanEncoding::FAILS)
    return std::nullopt;
  return encoding.initial_world();
}

}  // namespace

bool optimal_search(Planner& planner) {
  Goal goal;
  for (const StringList& d : planner.m_reader->m_gd)
    goal.push_back(planner.ground(&d));
  AStar search(planner, goal);
  Worlds samples;
  std::vector<const Action*> plan;
  std::cout << "Sampled worlds: " << std::flush;
  while (std::optional<World> failing = counterexample(planner, goal, plan)) {
    samples.push_back(*failing);
    planner.m_samples = samples.size();
    std::cout << samples.size() << ' ' << std::flush;
    std::optional<std::vector<const Action*>> found = search.run(samples);
    if (!found) {
      std::cout << "\nNo plan was found." << std::endl;
      return false;
    }
    plan = std::move(*found);
  }
  std::cout << "\nPlan is optimal.\n";
  planner.report_plan(plan);
  return true;
}
