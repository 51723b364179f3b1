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

// A chain of four cells walked to the goal, a shortcut of two steps (mark,
// then finish from a marked state) and six switches that make the layer at
// distance two many times the size of the one before.  mark comes first,
// so the one state a step off the plan that the shortcut goes through is
// the first to be stepped in the second layer.
std::string chain_with_switches(bool shortcut) {
  std::string t =
      "fluent s0, s1, s2, s3, s4, m, g, t0, t1, t2, t3, t4, t5;\n"
      "action mark, b, step1, step2, step3, step4, fin, "
      "w0, w1, w2, w3, w4, w5;\n"
      "mark causes m;\n"
      "executable step1 if s0; step1 causes s1, -s0;\n"
      "executable step2 if s1; step2 causes s2, -s1;\n"
      "executable step3 if s2; step3 causes s3, -s2;\n"
      "executable step4 if s3; step4 causes s4, -s3;\n"
      "executable fin if s4; fin causes g;\n"
      "w0 causes t0; w1 causes t1; w2 causes t2;\n"
      "w3 causes t3; w4 causes t4; w5 causes t5;\n"
      "executable b if m;\n";
  // Without the shortcut, b is one more switch.
  t += shortcut ? "b causes g;\n" : "b causes t0;\n";
  return t + "initially s0;\ngoal g;\n";
}

// The outcome, the distance and the names of the plan found (the actions
// do not outlive the planner).
struct ChainRun {
  PlanNeighbourhood::Outcome outcome;
  std::size_t distance;
  std::vector<std::string> plan;
};

ChainRun run_chain(bool shortcut, std::size_t max_words) {
  testing_support::parse_text(chain_with_switches(shortcut));
  Planner p(&reader, &timer);
  p.build_domain();
  Goal goal;
  for (const StringList& d : p.m_reader->m_gd) goal.push_back(p.ground(&d));
  World w(p.m_fluent_names.size());
  w.set(p.ground("s0") >> 1);
  std::vector<const Action*> plan;
  for (const char* a : {"step1", "step2", "step3", "step4", "fin"})
    plan.push_back(action(p, a));
  PlanNeighbourhood search(p.m_actions, goal);
  const PlanNeighbourhood::Result r = search.run(
      {w}, plan, BUDGET, [] {}, max_words);
  return {r.outcome, r.distance, names(r.plan)};
}

// A graph stopped by its memory within a layer still holds the paths
// through the states stepped so far: the shortcut shows at half the memory
// that the whole second layer takes without it, where a search that only
// looked at whole layers gave up.
TEST(PlanNeighbourhood, FindsAShortcutInAGraphCutShortWithinALayer) {
  // The least memory at which the graph without the shortcut holds the
  // whole second layer, so that it gives up at distance three or later.
  std::size_t whole = 1;
  for (;; whole += 8) {
    const ChainRun r = run_chain(false, whole);
    if (r.outcome != PlanNeighbourhood::GAVE_UP || r.distance > 2) break;
    ASSERT_LT(whole, 100000u);
  }
  const ChainRun cut = run_chain(true, whole / 2);
  ASSERT_EQ(cut.outcome, PlanNeighbourhood::FOUND);
  EXPECT_EQ(cut.distance, 2u);
  EXPECT_EQ(cut.plan, (std::vector<std::string>{"mark", "b"}));
  // With less memory than the first layer and the first state of the
  // second take, nothing is found, and nothing wrong is returned.
  EXPECT_EQ(run_chain(true, 64).outcome, PlanNeighbourhood::GAVE_UP);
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
    // A graph cut short by its memory or its work, anywhere in a layer,
    // gives a plan that works and is shorter, or none.
    for (const auto& [words, work] :
         {std::pair<std::size_t, std::uint64_t>{40, BUDGET},
          {160, BUDGET},
          {PlanNeighbourhood::MAX_WORDS, 60},
          {PlanNeighbourhood::MAX_WORDS, 400}}) {
      const PlanNeighbourhood::Result cut = search.run(
          from, *plan, work, [] {}, words);
      if (cut.outcome != PlanNeighbourhood::FOUND) continue;
      ASSERT_LT(cut.plan.size(), plan->size());
      const std::optional<Worlds> end = run_plan(cut.plan, from);
      ASSERT_TRUE(end && at_goal(goal, *end)) << "the plan found fails";
    }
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
