// The plan neighbourhood graph search: a shortcut by an action the plan does
// not have, a detour that needs a state two steps off the plan, and on
// random small domains, where the graph soon holds every reachable state,
// repeated searches end at a plan as short as a breadth-first search over
// all sets of worlds finds.
#include "search/plan_neighbourhood.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run/planner.hpp"
#include "search/world_astar.hpp"
#include "support/parse_text.hpp"
#include "support/small_domains.hpp"

namespace {

using Worlds = std::vector<World>;

constexpr std::uint64_t BUDGET = 100000000;

const Action* action(const Planner& p, const std::string& name) {
  return &p.m_actions[p.m_action_map.at(name)];
}

std::vector<std::string> names(const std::vector<const Action*>& plan) {
  std::vector<std::string> out;
  for (const Action* a : plan) out.push_back(a->get_name());
  return out;
}

bool at_goal(const Goal& goal, const Worlds& s) {
  for (const World& w : s)
    if (goal_fails(goal, w).fault != Fault::NONE) return false;
  return true;
}

// The worlds after plan from s, or nothing when a step cannot be taken.
std::optional<Worlds> run_plan(const std::vector<const Action*>& plan,
                               Worlds s) {
  canonical(s);
  Worlds next;
  for (const Action* a : plan) {
    if (!step(*a, s, next)) return std::nullopt;
    s.swap(next);
  }
  return s;
}

struct Fixture {
  const char* name;
  const char* domain;
  std::vector<std::vector<std::string>> worlds;  // the true fluents of each
  std::vector<std::string> plan;
  std::vector<std::string> shorter;
  std::size_t distance;
};

using testing_support::JUMP;

// A ring of eight cells, walked one cell either way.
const char* const RING =
    "fluent c0, c1, c2, c3, c4, c5, c6, c7;\n"
    "action cw, ccw;\n"
    "cw causes c1, -c0 if c0; cw causes c2, -c1 if c1;\n"
    "cw causes c3, -c2 if c2; cw causes c4, -c3 if c3;\n"
    "cw causes c5, -c4 if c4; cw causes c6, -c5 if c5;\n"
    "cw causes c7, -c6 if c6; cw causes c0, -c7 if c7;\n"
    "ccw causes c0, -c1 if c1; ccw causes c1, -c2 if c2;\n"
    "ccw causes c2, -c3 if c3; ccw causes c3, -c4 if c4;\n"
    "ccw causes c4, -c5 if c5; ccw causes c5, -c6 if c6;\n"
    "ccw causes c6, -c7 if c7; ccw causes c7, -c0 if c0;\n"
    "initially c0;\n"
    "goal c3;\n";

TEST(PlanNeighbourhood, FindsTheShortcutsNearThePlan) {
  const Fixture fixtures[] = {
      // Leaving out either step fails; the shortcut is another action.
      {"two steps replaced by one other action",
       JUMP,
       {{}},
       {"one", "two"},
       {"jump"},
       1},
      // The plan goes the long way round; the way back from cell 1 to
      // cell 2 starts from a state one step off the plan, which a graph
      // of distance 1 holds but does not step from.
      {"the other way round the ring",
       RING,
       {{"c0"}},
       {"ccw", "ccw", "ccw", "ccw", "ccw"},
       {"cw", "cw", "cw"},
       2},
  };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    testing_support::parse_text(f.domain);
    Planner p(&reader, &timer);
    p.build_domain();
    Goal goal;
    for (const StringList& d : p.m_reader->m_gd) goal.push_back(p.ground(&d));
    Worlds from;
    for (const auto& trues : f.worlds) {
      World w(p.m_fluent_names.size());
      for (const std::string& fl : trues) w.set(p.ground(fl) >> 1);
      from.push_back(w);
    }
    std::vector<const Action*> plan;
    for (const std::string& a : f.plan) plan.push_back(action(p, a));
    PlanNeighbourhood search(p.m_actions, goal);
    const PlanNeighbourhood::Result r = search.run(from, plan, BUDGET, [] {});
    ASSERT_EQ(r.outcome, PlanNeighbourhood::FOUND);
    EXPECT_EQ(names(r.plan), f.shorter);
    EXPECT_EQ(r.distance, f.distance);
    // The shorter plan is as short as it gets: nothing beats it.
    const PlanNeighbourhood::Result again =
        search.run(from, r.plan, BUDGET, [] {});
    EXPECT_EQ(again.outcome, PlanNeighbourhood::NONE);
  }
}

// Small random domains with every kind of law an action can have
// (conditional effects, outcome options, executability and impossibility
// conditions), a set of initial worlds and a goal.
class RandomCase {
 public:
  explicit RandomCase(unsigned seed) : m_rng(seed) {}

  std::string text;
  std::vector<std::vector<std::pair<int, bool>>> goal;  // (fluent, value)
  std::vector<unsigned> initial;                        // bit i: fluent i
  int fluents = 0;

  void make() {
    std::ostringstream t;
    fluents = pick(2, 4);
    const int actions = pick(2, 4);
    t << "fluent ";
    for (int i = 0; i < fluents; ++i) t << (i ? ", " : "") << "f" << i;
    t << ";\naction ";
    for (int a = 0; a < actions; ++a) t << (a ? ", " : "") << "a" << a;
    t << ";\n";
    for (int a = 0; a < actions; ++a) {
      for (int e = pick(1, 3); e > 0; --e)
        t << "a" << a << " causes " << lits(pick(1, 2), ", ")
          << cond(pick(0, 1)) << ";\n";
      if (chance(25)) {
        t << "a" << a << " causes [" << lits(1, ", ");
        for (int k = pick(1, 2); k > 0; --k)
          t << " | " << lits(pick(0, 1), ", ");
        t << "]" << cond(pick(0, 1)) << ";\n";
      }
      if (chance(25)) t << "executable a" << a << cond(pick(0, 2)) << ";\n";
      if (chance(10)) t << "impossible a" << a << cond(pick(1, 2)) << ";\n";
    }
    for (unsigned w = 0; w < (1u << fluents); ++w)
      if (chance(40)) initial.push_back(w);
    if (initial.empty()) initial.push_back(pick(0, (1 << fluents) - 1));
    for (int k = pick(1, 2); k > 0; --k) {
      goal.push_back({{pick(0, fluents - 1), chance(50)}});
      if (chance(30)) goal.back().push_back({pick(0, fluents - 1), chance(50)});
    }
    // The initial section is not read: the worlds are given.
    t << "initially f0 | -f0;\n";
    for (const auto& d : goal) {
      t << "goal ";
      for (std::size_t i = 0; i < d.size(); ++i)
        t << (i ? " | " : "") << (d[i].second ? "" : "-") << "f" << d[i].first;
      t << ";\n";
    }
    text = t.str();
  }

 private:
  std::mt19937 m_rng;
  int pick(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(m_rng);
  }
  bool chance(int percent) { return pick(1, 100) <= percent; }
  // Literals over distinct fluents.
  std::string lits(int count, const char* sep) {
    std::vector<int> f(fluents);
    for (int i = 0; i < fluents; ++i) f[i] = i;
    std::shuffle(f.begin(), f.end(), m_rng);
    std::string s;
    for (int i = 0; i < count && i < fluents; ++i)
      s += (i ? sep : "") + std::string(chance(50) ? "" : "-") + "f" +
           std::to_string(f[i]);
    return s;
  }
  std::string cond(int count) {
    return count ? " if " + lits(count, ", ") : "";
  }
};

// The length of a shortest plan from from, by breadth-first search over the
// sets of worlds that steps of the same semantics reach; -1 when none.
int shortest(const ActionList& actions, const Goal& goal, Worlds from) {
  canonical(from);
  std::set<Worlds> seen{from};
  std::vector<Worlds> layer{from};
  Worlds next;
  for (int depth = 0; !layer.empty(); ++depth) {
    std::vector<Worlds> after;
    for (const Worlds& s : layer) {
      if (at_goal(goal, s)) return depth;
      for (const Action& a : actions)
        if (step(a, s, next) && seen.insert(next).second) after.push_back(next);
    }
    layer = std::move(after);
  }
  return -1;
}

// A plan of up to eight random steps that ends in a goal state, or nothing.
std::optional<std::vector<const Action*>> random_plan(const ActionList& actions,
                                                      const Goal& goal,
                                                      const Worlds& from,
                                                      std::mt19937& rng) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    Worlds s = from, next;
    canonical(s);
    std::vector<const Action*> plan;
    for (int k = 0; k < 8; ++k) {
      if (at_goal(goal, s) && !plan.empty()) return plan;
      const Action& a = actions[rng() % actions.size()];
      if (!step(a, s, next)) continue;
      plan.push_back(&a);
      s.swap(next);
    }
    if (at_goal(goal, s)) return plan;
  }
  return std::nullopt;
}

TEST(PlanNeighbourhood, EndsAtAShortestPlanOnRandomDomains) {
  int judged = 0, improved = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    RandomCase c(seed);
    c.make();
    SCOPED_TRACE("seed " + std::to_string(seed) + "\n" + c.text);
    testing_support::parse_text(c.text);
    Planner p(&reader, &timer);
    p.build_domain();
    Goal goal;
    for (const auto& d : c.goal) {
      Literals l;
      for (const auto& [f, value] : d)
        l.insert(p.ground((value ? "f" : "-f") + std::to_string(f)));
      goal.push_back(l);
    }
    Worlds from;
    for (unsigned bits : c.initial) {
      World w(p.m_fluent_names.size());
      for (int f = 0; f < c.fluents; ++f)
        if (bits >> f & 1) w.set(p.ground("f" + std::to_string(f)) >> 1);
      from.push_back(w);
    }
    std::mt19937 rng(seed);
    std::optional<std::vector<const Action*>> plan =
        random_plan(p.m_actions, goal, from, rng);
    if (!plan) continue;
    ++judged;
    PlanNeighbourhood search(p.m_actions, goal);
    for (;;) {
      const PlanNeighbourhood::Result r =
          search.run(from, *plan, BUDGET, [] {});
      ASSERT_NE(r.outcome, PlanNeighbourhood::GAVE_UP);
      if (r.outcome == PlanNeighbourhood::NONE) break;
      ASSERT_LT(r.plan.size(), plan->size());
      const std::optional<Worlds> end = run_plan(r.plan, from);
      ASSERT_TRUE(end && at_goal(goal, *end)) << "the plan found fails";
      plan = r.plan;
      ++improved;
    }
    EXPECT_EQ(static_cast<int>(plan->size()),
              shortest(p.m_actions, goal, from));
  }
  EXPECT_GT(judged, 100);
  EXPECT_GT(improved, 20);
}

}  // namespace
