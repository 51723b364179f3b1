// The relaxed-plan heuristic on small belief states whose relaxed plans are
// known by hand: its value, its dead ends and its helpful actions, in both
// ways of deciding leaf entailment; and that it reaches 0 exactly on the
// states that entail the goal.
#include "search/relaxed_plan.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "search/goal_count.hpp"
#include "support/hand_planner.hpp"

namespace {

struct ActionSpec {
  std::string name;
  std::vector<std::pair<Literals, Literals>> effects;  // head, body
  std::vector<Literals> execs;
};

struct Case {
  std::string name;
  int fluents;
  std::vector<ActionSpec> actions;
  Literals known;
  std::vector<Literals> clauses;
  ClauseSet goal;
  int value;  // -1: dead end
  std::vector<int> helpful;
};

void add_actions(HandPlanner& h, const std::vector<ActionSpec>& specs) {
  for (const ActionSpec& s : specs) {
    Action* a = h.p.add_action(s.name);
    for (const auto& [head, body] : s.effects) a->add_effect(head, body);
    for (const Literals& e : s.execs) a->add_exec(e);
  }
}

// Literal codes: fluent i is 2i, its negation 2i + 1.
const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      // armed(p1) = 0, armed(p2) = 2; exactly one is armed.
      {"bomb with two packages",
       2,
       {{"dunk1", {{{1}, {}}}, {}}, {"dunk2", {{{3}, {}}}, {}}},
       {},
       {{0, 2}, {1, 3}},
       {{1}, {3}},
       2,
       {0, 1}},
      // Dunking disarms only an armed package: both literals of armed(p)
      // lead to -armed(p), so it is known one layer on.
      {"bomb whose dunk disarms only an armed package",
       2,
       {{"dunk1", {{{1}, {0}}}, {}}, {"dunk2", {{{3}, {2}}}, {}}},
       {},
       {{0, 2}, {1, 3}},
       {{1}, {3}},
       2,
       {0, 1}},
      // p = 0, q = 2, g = 4; the clause p | q is the only way to know g.
      {"goal through the implication from a belief clause",
       4,
       {{"a", {{{4}, {0}}}, {}},
        {"b", {{{4}, {2}}}, {}},
        {"c", {{{6}, {}}}, {}}},
       {5},
       {{0, 2}},
       {{4}},
       2,
       {0, 1}},
      {"the same without the clause",
       4,
       {{"a", {{{4}, {0}}}, {}},
        {"b", {{{4}, {2}}}, {}},
        {"c", {{{6}, {}}}, {}}},
       {5},
       {},
       {{4}},
       -1,
       {}},
      {"no action makes the goal true",
       2,
       {{"a", {{{2}, {}}}, {}}},
       {1},
       {},
       {{0}},
       -1,
       {}},
      // k = 0, g = 2: go needs k, which only open makes known.
      {"an executability condition to reach first",
       2,
       {{"go", {{{2}, {}}}, {{0}}}, {"open", {{{0}, {}}}, {}}},
       {1, 3},
       {},
       {{2}},
       2,
       {1}},
      // at(r1..r3) = 0, 2, 4; closed(r1..r3) = 6, 8, 10, all open at first.
      // Every window needs the robot's room known through two moves; the
      // three windows share the same moves and the same close, and both
      // actions are helpful though the close comes last.
      {"a ring of three rooms",
       6,
       {{"cw", {{{2, 1}, {0}}, {{4, 3}, {2}}, {{0, 5}, {4}}}, {}},
        {"close", {{{6}, {0}}, {{8}, {2}}, {{10}, {4}}}, {}}},
       {7, 9, 11},
       {{0, 2, 4}, {1, 3}, {1, 5}, {3, 5}},
       {{6}, {8}, {10}},
       3,
       {0, 1}},
  };
  return all;
}

TEST(RelaxedPlan, ValuesDeadEndsAndHelpfulActionsOfHandMadeStates) {
  for (LeafEntailment mode : {LeafEntailment::CLAUSES, LeafEntailment::SAT}) {
    for (const Case& c : cases()) {
      SCOPED_TRACE(c.name + (mode == LeafEntailment::SAT ? " (sat)" : ""));
      HandPlanner h(c.fluents);
      add_actions(h, c.actions);
      h.set_goal(c.goal);
      CState* cs = h.frozen(c.known, c.clauses);
      RelaxedPlan rp(h.p, mode);
      const Evaluation e = rp.evaluate(cs);
      if (c.value < 0) {
        EXPECT_TRUE(e.dead_end);
        EXPECT_TRUE(e.helpful.empty());
        continue;
      }
      EXPECT_FALSE(e.dead_end);
      EXPECT_EQ(e.value, c.value);
      EXPECT_EQ(e.helpful, c.helpful);
    }
  }
}

// p = 0, q = 2, r = 4, g = 6.  The clauses p | q and -q | r entail p | r,
// the leafs of g one layer on, but neither of them lies among those leafs:
// only the solver sees that g becomes known.
TEST(RelaxedPlan, OnlyTheSolverSeesAnEntailmentThatNeedsResolution) {
  HandPlanner h(4);
  add_actions(h, {{"a", {{{6}, {0}}}, {}}, {"b", {{{6}, {4}}}, {}}});
  h.set_goal({{6}});
  CState* cs = h.frozen({7}, {{0, 2}, {3, 4}});
  RelaxedPlan by_clauses(h.p, LeafEntailment::CLAUSES);
  EXPECT_TRUE(by_clauses.evaluate(cs).dead_end);
  RelaxedPlan by_sat(h.p, LeafEntailment::SAT);
  const Evaluation e = by_sat.evaluate(cs);
  EXPECT_FALSE(e.dead_end);
  EXPECT_EQ(e.value, 2);
  EXPECT_EQ(e.helpful, (std::vector<int>{0, 1}));
  EXPECT_GT(by_sat.sat_questions(), by_clauses.sat_questions());
}

// The goal test is exact and the heuristic is exact on layer 0: the value
// is 0, with nothing helpful, on exactly the states that entail the goal,
// however the belief state hides that (known literals, a clause that is a
// goal disjunction, clauses that entail a literal the state does not know).
TEST(RelaxedPlan, ValueIsZeroExactlyOnGoalStates) {
  std::mt19937 rng(7);
  auto pick = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
  };
  int goal_states = 0, others = 0;
  for (int round = 0; round < 400; ++round) {
    const int n = pick(2, 5);
    HandPlanner h(n);
    add_actions(h, {{"a", {{{0}, {2}}}, {}}});
    auto literal = [&] { return static_cast<Literal>(pick(0, 2 * n - 1)); };
    // Goal clauses are never tautologies: the goal builder drops those.
    ClauseSet goal;
    for (int k = pick(1, 3); k > 0; --k) {
      Literals d;
      for (int j = pick(1, 2); j > 0; --j) {
        const Literal l = literal();
        if (!d.contains(complement(l))) d.insert(l);
      }
      goal.insert(d);
    }
    h.set_goal(goal);
    std::vector<Literals> clauses;
    for (int k = pick(0, 4); k > 0; --k) {
      Literals c;
      for (int j = pick(1, 3); j > 0; --j) c.insert(literal());
      clauses.push_back(c);
    }
    CState* cs = h.frozen({}, clauses, pick(0, 1) == 1);
    if (h.worlds(cs).empty()) continue;
    const bool is_goal = cs->goal_satisfied();
    for (LeafEntailment mode : {LeafEntailment::CLAUSES, LeafEntailment::SAT}) {
      RelaxedPlan rp(h.p, mode);
      const Evaluation e = rp.evaluate(cs);
      std::string dump;
      for (const Literals& d : goal) {
        dump += " goal";
        for (Literal l : d) dump += " " + std::to_string(l);
      }
      for (const Literals& c : HandPlanner::clauses(cs)) {
        dump += " clause";
        for (Literal l : c) dump += " " + std::to_string(l);
      }
      for (Literal l : HandPlanner::known(cs))
        dump += " known " + std::to_string(l);
      EXPECT_EQ(!e.dead_end && e.value == 0, is_goal)
          << "round " << round << " value " << e.value << dump;
      if (is_goal) {
        EXPECT_TRUE(e.helpful.empty());
      }
    }
    ++(is_goal ? goal_states : others);
  }
  // Both sides of the property were exercised.
  EXPECT_GT(goal_states, 20);
  EXPECT_GT(others, 20);
}

TEST(GoalCount, CountsTheGoalDisjunctionsNoKnownLiteralSatisfies) {
  HandPlanner h(3);
  h.set_goal({{0}, {2, 5}, {4}});
  GoalCount goals(h.p);
  EXPECT_EQ(goals.evaluate(h.frozen({1, 3}, {})).value, 3);
  EXPECT_EQ(goals.evaluate(h.frozen({0, 5}, {})).value, 1);
  const Evaluation e = goals.evaluate(h.frozen({0, 2, 4}, {}));
  EXPECT_EQ(e.value, 0);
  EXPECT_FALSE(e.dead_end);
  EXPECT_TRUE(e.helpful.empty());
}

}  // namespace
