// The successor of a belief state: classification of effect conditions,
// splitting, forgetting by resolution, joining and freezing, and above all
// that the successor allows exactly the worlds the action leads to.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "belief/entailment.hpp"
#include "support/hand_planner.hpp"
#include "support/seed_chunks.hpp"

namespace {

// Literal codes below: 0, 2, 4, 6 are four fluents, 1, 3, 5, 7 their
// complements.
struct EffectSpec {
  Literals head;
  Literals body;
};

struct ValueCase {
  std::string name;
  Literals known;
  std::vector<Literals> clauses;
  EffectSpec effect;
  int value;
  int solver_calls;
};

// The state is frozen and not simplified, so its clauses may entail more
// than its known literals show.
TEST(SatValue, ClassifiesOnAFrozenStateWithTheFewestSolverCalls) {
  const std::vector<ValueCase> cases = {
      {"empty condition", {}, {{0, 2}}, {{4}, {}}, 1, 0},
      {"empty condition, head known", {4}, {{0, 2}}, {{4}, {}}, 0, 0},
      {"condition known false", {1}, {{2, 4}}, {{6}, {0}}, 0, 0},
      {"condition known", {0, 2}, {{4, 6}}, {{5}, {0, 2}}, 1, 0},
      {"condition entailed by clauses", {}, {{0, 2}, {0, 3}}, {{4}, {0}}, 2, 1},
      {"condition open and in no clause", {}, {{2, 4}}, {{6}, {0}}, 3, 0},
      {"condition in a clause, not entailed", {}, {{0, 2}}, {{4}, {0}}, 3, 1},
      {"complement in a clause, condition possible",
       {},
       {{1, 2}},
       {{4}, {0}},
       3,
       1},
      {"condition impossible", {}, {{5, 6}, {5, 7}}, {{2}, {4}}, 0, 1},
      {"condition partly known, rest entailed",
       {0},
       {{2, 4}, {2, 5}},
       {{6}, {0, 2}},
       2,
       1},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    HandPlanner h(4);
    CState* cs = h.frozen(c.known, c.clauses, false);
    const Literals known_before = HandPlanner::known(cs);
    Effect ef;
    ef.set_head(c.effect.head);
    ef.set_body(c.effect.body);
    const auto before = sat_solver_calls();
    EXPECT_EQ(h.p.sat_value(cs, ef), c.value);
    EXPECT_EQ(static_cast<int>(sat_solver_calls() - before), c.solver_calls);
    EXPECT_EQ(HandPlanner::known(cs), known_before);
  }
}

// On a private case an entailed condition becomes known at once.
TEST(SatValue, EntailedConditionBecomesKnownInAPrivateCase) {
  HandPlanner h(4);
  CState* cs = h.make({}, {{0, 2}, {0, 3}});
  Effect ef;
  ef.set_head({4});
  ef.set_body({0});
  EXPECT_EQ(h.p.sat_value(cs, ef), 2);
  EXPECT_TRUE(cs->m_L->m_L.test(0));
  EXPECT_TRUE(cs->m_clauses.empty());
}

struct StepCase {
  std::string name;
  Literals known;
  std::vector<Literals> clauses;
  std::vector<EffectSpec> effects;
  bool unchanged;  // the input itself comes back
  Literals expected_known;
  std::set<Literals> expected_clauses;
};

TEST(NextCState, AssertsEffectsByResolutionOnTheirFluents) {
  const std::vector<StepCase> cases = {
      {"no effects", {0}, {{2, 4}}, {}, true, {}, {}},
      {"condition false, head known",
       {0, 3},
       {{4, 6}},
       {{{4}, {1}}, {{0}, {}}},
       true,
       {},
       {}},
      {"condition impossible",
       {},
       {{5, 6}, {5, 7}},
       {{{2}, {4}}},
       true,
       {},
       {}},
      {"known literal replaced", {1}, {}, {{{0}, {}}}, false, {0}, {}},
      {"resolvent replaces both clauses",
       {},
       {{1, 4}, {0, 6}},
       {{{0}, {}}},
       false,
       {0},
       {{4, 6}}},
      {"unit resolvent becomes known",
       {},
       {{1, 4}, {0, 4}},
       {{{0}, {}}},
       false,
       {0, 4},
       {}},
      {"tautological resolvent dropped",
       {},
       {{1, 4}, {0, 5}},
       {{{0}, {}}},
       false,
       {0},
       {}},
      {"clause with the old value forgotten",
       {},
       {{1, 4}},
       {{{0}, {}}},
       false,
       {0},
       {}},
      {"satisfied clause dropped", {}, {{0, 4}}, {{{0}, {}}}, false, {0}, {}},
      {"entailed condition fires in every world",
       {},
       {{0, 2}, {0, 3}},
       {{{4}, {0}}},
       false,
       {0, 4},
       {}},
      // The unit resolvent 4 must not stay behind in a clause {4, 6} that
      // the later literal 5 would then turn into a constraint on 6.
      {"unit resolvent on a fluent set later",
       {},
       {{1, 4}, {0, 4}, {0, 6}},
       {{{0, 5}, {}}},
       false,
       {0, 5},
       {}},
      {"two fluents set, clauses between them resolved",
       {},
       {{1, 2}, {0, 6}, {3, 4}},
       {{{0, 3}, {}}},
       false,
       {0, 3},
       {{4, 6}}},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    HandPlanner h(4);
    Action* a = h.p.add_action("a");
    for (const EffectSpec& e : c.effects) a->add_effect(e.head, e.body);
    CState* csin = h.frozen(c.known, c.clauses, false);
    testing::internal::CaptureStdout();
    CState* cs = h.p.next_cstate(csin, a);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    if (c.unchanged) {
      EXPECT_EQ(cs, csin);
      continue;
    }
    ASSERT_NE(cs, csin);
    EXPECT_TRUE(cs->m_allocated);
    EXPECT_TRUE(cs->m_L->m_allocated);
    EXPECT_EQ(cs->get_action(), a);
    EXPECT_EQ(cs->get_previous_cstate(), csin);
    EXPECT_EQ(cs->get_plan_length(), 1);
    EXPECT_TRUE(cs->m_EF.empty());
    EXPECT_EQ(HandPlanner::known(cs), c.expected_known);
    EXPECT_EQ(HandPlanner::clauses(cs), c.expected_clauses);
  }
}

// An open condition splits the frozen input: the case where it holds comes
// first, knows it and collects the head; the other knows its negation.
TEST(SplitEffect, OpenConditionGivesTwoPrivateCases) {
  HandPlanner h(4);
  CState* csin = h.frozen({}, {{0, 2}});
  Effect ef;
  ef.set_head({4});
  ef.set_body({0});
  CaseList SF1;
  h.p.split_effect(csin, ef, &SF1);
  ASSERT_EQ(SF1.size(), 2u);
  CState* holds_case = SF1.front();
  CState* fails_case = SF1.back();
  for (CState* cs : SF1) {
    EXPECT_NE(cs, csin);
    EXPECT_FALSE(cs->m_allocated);
    EXPECT_FALSE(cs->m_L->m_allocated);
  }
  EXPECT_EQ(HandPlanner::known(holds_case), (Literals{0}));
  EXPECT_TRUE(holds_case->m_clauses.empty());
  EXPECT_EQ(holds_case->m_EF, (Literals{4}));
  EXPECT_EQ(HandPlanner::known(fails_case), (Literals{1, 2}));
  EXPECT_TRUE(fails_case->m_clauses.empty());
  EXPECT_TRUE(fails_case->m_EF.empty());
  EXPECT_TRUE(HandPlanner::known(csin).empty());
  EXPECT_EQ(HandPlanner::clauses(csin), (std::set<Literals>{{0, 2}}));

  h.p.action_execute(&SF1);
  CState* cs = h.p.or_merge(&SF1);
  EXPECT_TRUE(cs->m_EF.empty());
  // (0 and 4) or (1 and 2): the join of the two cases.
  Worlds expected;
  for (World w = 0; w < 16; ++w)
    if ((holds(w, 0) && holds(w, 4)) || (holds(w, 1) && holds(w, 2)))
      expected.insert(w);
  EXPECT_EQ(h.worlds(cs), expected);
}

// Complementary heads: the action has no outcome in a world where both
// fire, so it is not executable in a belief state holding such a world.
// Literal 2 is p, 0 is q.
TEST(NextCState, ClashingEffectsHaveNoOutcome) {
  struct ClashCase {
    const char* name;
    std::vector<EffectSpec> effects;
    Literals known;
    std::vector<Literals> clauses;
    bool executable;
    Literals successor_known;  // when executable
  };
  const std::vector<ClashCase> cases = {
      {"q and -q unconditionally, -q known",
       {{{0}, {}}, {{1}, {}}},
       {1},
       {},
       false,
       {}},
      {"q and -q unconditionally, q open",
       {{{0}, {}}, {{1}, {}}},
       {},
       {{0, 4}},
       false,
       {}},
      {"q if p, -q, p known", {{{0}, {2}}, {{1}, {}}}, {2}, {}, false, {}},
      {"q if p, -q, p open", {{{0}, {2}}, {{1}, {}}}, {}, {{2, 4}}, false, {}},
      {"q if p, -q, p entailed by clauses",
       {{{0}, {2}}, {{1}, {}}},
       {},
       {{2, 4}, {2, 5}},
       false,
       {}},
      {"q if p, -q, -p known", {{{0}, {2}}, {{1}, {}}}, {3}, {}, true, {1, 3}},
      {"q if p, -q if -p: never both",
       {{{0}, {2}}, {{1}, {3}}},
       {2},
       {},
       true,
       {0, 2}},
      {"one law with q and -q, its condition impossible",
       {{{0, 1}, {2}}},
       {},
       {{3, 4}, {3, 5}},
       true,
       {}},
  };
  for (const ClashCase& c : cases) {
    SCOPED_TRACE(c.name);
    HandPlanner h(4);
    Action* a = h.p.add_action("a");
    for (const EffectSpec& e : c.effects) a->add_effect(e.head, e.body);
    CState* cs = h.frozen(c.known, c.clauses, false);
    ASSERT_EQ(a->is_executable(cs), c.executable);
    if (!c.executable) continue;
    CState* next = h.p.next_cstate(cs, a);
    ASSERT_NE(next, nullptr);
    for (Literal l : c.successor_known)
      EXPECT_TRUE(next->m_L->m_L.test(l)) << l;
  }
}

// Only actions with complementary heads whose conditions can hold together
// carry clash conditions; the others never reach the clash test.
TEST(NextCState, ClashConditionsOnlyForComplementaryHeads) {
  HandPlanner h(4);
  Action* plain = h.p.add_action("plain");
  plain->add_effect({0}, {2});
  plain->add_effect({4}, {});
  plain->add_effect({0, 6}, {3});
  EXPECT_TRUE(plain->m_clash_conds.empty());
  Action* exclusive = h.p.add_action("exclusive");
  exclusive->add_effect({0}, {2});
  exclusive->add_effect({1}, {3});
  EXPECT_TRUE(exclusive->m_clash_conds.empty());
  Action* clash = h.p.add_action("clash");
  clash->add_effect({0}, {2});
  clash->add_effect({4}, {6});
  clash->add_effect({1, 5}, {});
  EXPECT_EQ(clash->m_clash_conds, (ClauseSet{{2}, {6}}));
  // A clash under a weaker condition takes the place of the stronger ones.
  clash->add_effect({5}, {2, 6});
  EXPECT_EQ(clash->m_clash_conds, (ClauseSet{{2}, {6}}));
  clash->add_effect({0}, {});
  EXPECT_EQ(clash->m_clash_conds, (ClauseSet{{}}));

  CState* cs = h.frozen({}, {{2, 4}, {4, 6}, {0, 2}}, false);
  const auto before = sat_solver_calls();
  EXPECT_TRUE(h.p.m_actions[0].is_executable(cs));
  EXPECT_EQ(sat_solver_calls(), before);
}

// A frozen input and every frozen state sharing its State record stay as
// they are when a successor learns what their clauses entail.
TEST(NextCState, LeavesFrozenInputsAndTheirSharedRecordsUnchanged) {
  HandPlanner h(4);
  Action* a = h.p.add_action("a");
  a->add_effect({4}, {0});
  CState* csin = h.frozen({}, {{0, 2}, {0, 3}}, false);
  CState* other = h.frozen({}, {{0, 2}, {4, 6}}, false);
  ASSERT_EQ(csin->m_L, other->m_L);
  CState* cs = h.p.next_cstate(csin, a);
  EXPECT_EQ(HandPlanner::known(cs), (Literals{0, 4}));
  EXPECT_TRUE(HandPlanner::known(csin).empty());
  EXPECT_EQ(HandPlanner::clauses(csin), (std::set<Literals>{{0, 2}, {0, 3}}));
  EXPECT_EQ(HandPlanner::clauses(other), (std::set<Literals>{{0, 2}, {4, 6}}));
}

// ---------------------------------------------------------------------------
// Property: against the worlds themselves.  A random small domain, a random
// initial belief state and a random walk through executable actions; at
// every step the belief state must allow exactly the worlds the action
// leads to, and the executability, effect and goal tests must agree with
// those worlds.

// A law with outcome options: where body holds, one of options happens.
struct ChoiceSpec {
  Literals body;
  std::vector<Literals> options;
};

struct RandomAction {
  std::vector<EffectSpec> effects;
  std::vector<ChoiceSpec> choices;
  std::vector<Literals> execs;
  std::vector<Literals> imposs;
};

class Walk {
 public:
  explicit Walk(unsigned seed) : m_rng(seed) {}

  void run();

 private:
  int pick(int n) {
    return static_cast<int>(m_rng() % static_cast<unsigned>(n));
  }
  bool chance(int percent) { return pick(100) < percent; }

  Literal random_literal(int fluent) {
    return static_cast<Literal>(2 * fluent + pick(2));
  }

  // Up to `most` literals over distinct fluents, none of them in `avoid`.
  Literals random_conjunction(int least, int most,
                              const std::vector<bool>& avoid);

  void check_executability(const Action& a, const RandomAction& ra, CState* cs,
                           const Worlds& ws);
  void check_effect_values(HandPlanner& h, const Action& a, CState* cs,
                           const Worlds& ws);
  Worlds apply(const RandomAction& ra, const Worlds& ws) const;

  std::mt19937 m_rng;
  int m_fluents = 0;
};

Literals Walk::random_conjunction(int least, int most,
                                  const std::vector<bool>& avoid) {
  Literals out;
  const int size = least + pick(most - least + 1);
  for (int tries = 0; static_cast<int>(out.size()) < size && tries < 20;
       ++tries) {
    const int f = pick(m_fluents);
    if (avoid[f] || out.contains(2 * f) || out.contains(2 * f + 1)) continue;
    out.insert(random_literal(f));
  }
  return out;
}

void make(const Literals& head, World& made_true, World& made_false) {
  for (Literal l : head)
    ((l & 1u) ? made_false : made_true) |= World{1} << (l >> 1);
}

// Per outcome of the action in w (one option of every firing choice, every
// combination), the fluents it makes true and those it makes false.
std::vector<std::pair<World, World>> firing(const RandomAction& ra, World w) {
  World made_true = 0, made_false = 0;
  for (const EffectSpec& e : ra.effects)
    if (holds_all(w, e.body)) make(e.head, made_true, made_false);
  std::vector<std::pair<World, World>> out{{made_true, made_false}};
  for (const ChoiceSpec& c : ra.choices) {
    if (!holds_all(w, c.body)) continue;
    std::vector<std::pair<World, World>> next;
    for (auto [t, f] : out)
      for (const Literals& o : c.options) {
        World t2 = t, f2 = f;
        make(o, t2, f2);
        next.emplace_back(t2, f2);
      }
    out.swap(next);
  }
  return out;
}

// Every outcome may happen, so one that makes a fluent both true and false
// makes the action fail in w.
bool clashes(const RandomAction& ra, World w) {
  for (const auto& [made_true, made_false] : firing(ra, w))
    if ((made_true & made_false) != 0) return true;
  return false;
}

// A world in which some outcome would make a fluent both true and false
// gives no successor; that outcome is never reached, as the action is not
// executable where it may happen.
Worlds Walk::apply(const RandomAction& ra, const Worlds& ws) const {
  Worlds out;
  for (World w : ws)
    for (const auto& [made_true, made_false] : firing(ra, w))
      if ((made_true & made_false) == 0)
        out.insert((w | made_true) & ~made_false);
  return out;
}

void Walk::check_executability(const Action& a, const RandomAction& ra,
                               CState* cs, const Worlds& ws) {
  bool everywhere = true;
  bool some_condition_everywhere = true;
  bool outcome_everywhere = true;
  for (World w : ws) {
    bool ok = ra.execs.empty();
    for (const Literals& e : ra.execs) ok = ok || holds_all(w, e);
    some_condition_everywhere = some_condition_everywhere && ok;
    outcome_everywhere = outcome_everywhere && !clashes(ra, w);
    for (const Literals& k : ra.imposs) ok = ok && !holds_all(w, k);
    everywhere = everywhere && ok && !clashes(ra, w);
  }
  // Only a known false literal lifts an impossibility condition.
  bool unblocked = true;
  for (const Literals& k : ra.imposs) {
    bool lifted = false;
    for (Literal l : k) lifted = lifted || cs->m_L->m_L.test(complement(l));
    unblocked = unblocked && lifted;
  }
  const bool executable = a.is_executable(cs);
  if (executable) {
    EXPECT_TRUE(everywhere) << "executable where it is not";
  }
  if (unblocked)
    EXPECT_EQ(executable, some_condition_everywhere && outcome_everywhere);
  else
    EXPECT_FALSE(executable);
}

// The effects as the action holds them, in a state where it is executable
// or not: a known head changes nothing.
void Walk::check_effect_values(HandPlanner& h, const Action& a, CState* cs,
                               const Worlds& ws) {
  for (const Effect& ef : *a.get_effects()) {
    const EffectSpec e{ef.m_head, ef.m_body};
    const int v = h.p.sat_value(cs, ef);
    int in_body = 0;
    for (World w : ws) in_body += holds_all(w, e.body) ? 1 : 0;
    const bool head_known = cs->includes(&e.head);
    const bool body_known = cs->includes(&e.body);
    switch (v) {
      case 0:
        EXPECT_TRUE(head_known || in_body == 0);
        break;
      case 1:
        EXPECT_TRUE(body_known && !head_known);
        break;
      case 2:
        EXPECT_TRUE(!body_known && !head_known &&
                    in_body == static_cast<int>(ws.size()));
        break;
      case 3:
        EXPECT_TRUE(!head_known && in_body > 0 &&
                    in_body < static_cast<int>(ws.size()));
        break;
      default:
        ADD_FAILURE() << "value " << v;
    }
    if (head_known || in_body == 0) {
      EXPECT_EQ(v, 0);
    }
  }
}

void Walk::run() {
  m_fluents = 1 + pick(8);
  HandPlanner h(m_fluents);
  // Sometimes index every state, to take the indexed paths everywhere.
  if (chance(30)) h.p.THRESHOLD = 1;
  const std::vector<bool> none(m_fluents, false);

  std::vector<RandomAction> actions(1 + pick(4));
  for (std::size_t i = 0; i < actions.size(); ++i) {
    RandomAction& ra = actions[i];
    // Heads of one action may set a fluent both ways, within one law or
    // across two.
    const int effects = pick(5);
    for (int k = 0; k < effects; ++k) {
      EffectSpec e;
      e.head = random_conjunction(1, 3, none);
      if (chance(5)) e.head.insert(complement(*e.head.begin()));
      e.body = random_conjunction(0, 2, none);
      ra.effects.push_back(e);
    }
    // Laws with outcome options: options of up to two literals (or none),
    // or a fluent forgotten, which is applied in a step of its own when no
    // other law of the action touches it.
    // Sometimes many, past the number that may split together, so that
    // laws writing the same fluents are applied apart; of two options then,
    // so that the worlds' outcomes stay few enough to list.
    const bool many = chance(10);
    const int choices = many ? 9 + pick(3) : chance(40) ? 1 + pick(2) : 0;
    for (int k = 0; k < choices; ++k) {
      ChoiceSpec c;
      c.body = random_conjunction(0, many ? 1 : 2, none);
      if (many) {
        for (int j = 0; j < 2; ++j)
          c.options.push_back(random_conjunction(0, 2, none));
      } else if (chance(40)) {
        const Literal l = random_literal(pick(m_fluents));
        c.options = {{l}, {complement(l)}};
        if (chance(30)) c.options.push_back({});
      } else {
        const int n = 1 + pick(3);
        for (int j = 0; j < n; ++j)
          c.options.push_back(random_conjunction(0, 2, none));
      }
      ra.choices.push_back(c);
    }
    const int execs = chance(50) ? pick(3) : 0;
    for (int k = 0; k < execs; ++k)
      ra.execs.push_back(random_conjunction(0, 2, none));
    if (chance(30))
      ra.imposs.push_back(random_conjunction(chance(3) ? 0 : 1, 2, none));
    Action* a = h.p.add_action("a" + std::to_string(i));
    for (const EffectSpec& e : ra.effects) a->add_effect(e.head, e.body);
    for (const Literals& c : ra.execs) a->add_exec(c);
    for (const Literals& c : ra.imposs) a->add_imposs(c);
    for (const ChoiceSpec& c : ra.choices) a->add_choice(c.options, c.body);
    a->find_apart_choices();
  }

  ClauseSet goal;
  const int disjunctions = pick(4);
  for (int k = 0; k < disjunctions; ++k)
    goal.insert(random_conjunction(1, 2, none));
  h.set_goal(goal);

  // A satisfiable initial formula: known literals, and clauses over the
  // other fluents.
  Literals known;
  std::vector<bool> is_known(m_fluents, false);
  std::vector<Literals> clauses;
  for (int tries = 0;; ++tries) {
    known.clear();
    clauses.clear();
    std::fill(is_known.begin(), is_known.end(), false);
    for (int f = 0; f < m_fluents; ++f)
      if (chance(20)) {
        known.insert(random_literal(f));
        is_known[f] = true;
      }
    const int n = 2 + pick(9);
    for (int k = 0; k < n; ++k) {
      Literals c = random_conjunction(2, 3, is_known);
      if (c.size() >= 2) clauses.push_back(c);
    }
    CState* probe = h.make(known, clauses);
    if (!h.worlds(probe).empty()) break;
    ASSERT_LT(tries, 100);
  }
  CState* cs = h.frozen(known, clauses);
  Worlds ws = h.worlds(cs);
  {
    CState* raw = h.make(known, clauses);
    ASSERT_EQ(ws, h.worlds(raw))
        << "the initial simplification changed the worlds";
  }

  for (int step = 0; step < 12; ++step) {
    if (chance(50)) cs->inClauses();
    std::vector<int> executable;
    for (std::size_t i = 0; i < actions.size(); ++i) {
      SCOPED_TRACE("action a" + std::to_string(i));
      check_executability(h.p.m_actions[i], actions[i], cs, ws);
      check_effect_values(h, h.p.m_actions[i], cs, ws);
      if (h.p.m_actions[i].is_executable(cs))
        executable.push_back(static_cast<int>(i));
    }
    if (executable.empty()) return;
    const int i = executable[pick(static_cast<int>(executable.size()))];
    SCOPED_TRACE("step " + std::to_string(step) + " with a" +
                 std::to_string(i));

    State* record = cs->m_L;
    const Bitset bits = record->m_L;
    const ClauseRefs refs = cs->m_clauses;
    testing::internal::CaptureStdout();
    CState* next = h.p.next_cstate(cs, &h.p.m_actions[i]);
    // Diagnostics would mean a case whose clauses mention a known literal.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    cs->m_inS.clear();
    EXPECT_EQ(cs->m_L, record);
    EXPECT_EQ(record->m_L, bits);
    EXPECT_EQ(cs->m_clauses, refs);

    const Worlds expected = apply(actions[i], ws);
    const Worlds got = h.worlds(next);
    for (World w : expected)
      if (!got.contains(w)) ADD_FAILURE() << "world lost: " << w;
    for (World w : got)
      if (!expected.contains(w)) ADD_FAILURE() << "world added: " << w;
    if (testing::Test::HasFailure()) return;

    ASSERT_TRUE(next->m_allocated);
    if (next != cs) {
      EXPECT_EQ(next->get_previous_cstate(), cs);
      EXPECT_EQ(next->get_plan_length(), cs->get_plan_length() + 1);
      EXPECT_EQ(next->get_action(), &h.p.m_actions[i]);
    }
    // What the solver queries rely on: clauses never mention a known fluent.
    for (const CSClause* c : next->m_clauses) {
      EXPECT_GE(c->m_literals.size(), 2u);
      for (Literal l : c->m_literals)
        EXPECT_FALSE(next->m_L->m_L.test(l) ||
                     next->m_L->m_L.test(complement(l)))
            << "a clause holds the known fluent of " << l;
    }
    bool goal_everywhere = true;
    for (World w : expected)
      for (const Literals& d : goal)
        goal_everywhere = goal_everywhere && holds_some(w, d);
    EXPECT_EQ(next->goal_satisfied(), goal_everywhere);
    EXPECT_EQ(next->goal_satisfied(), goal_everywhere) << "on a second test";

    cs = next;
    ws = expected;
  }
}

using testing_support::SeedChunk;

class RandomWalks : public testing::TestWithParam<SeedChunk> {};

TEST_P(RandomWalks, SuccessorsHoldExactlyTheSuccessorWorlds) {
  const auto calls_before = sat_solver_calls();
  const double before = timer.time(TIMER_SAT_EXECUTABILITY) +
                        timer.time(TIMER_SAT_EFFECTS) +
                        timer.time(TIMER_SAT_GOAL);
  for (unsigned seed = GetParam().first; seed <= GetParam().last; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Walk(seed).run();
    if (testing::Test::HasFailure()) break;
  }
  const double after = timer.time(TIMER_SAT_EXECUTABILITY) +
                       timer.time(TIMER_SAT_EFFECTS) +
                       timer.time(TIMER_SAT_GOAL);
  std::cout << "solver calls: " << sat_solver_calls() - calls_before
            << ", solver time: " << after - before << " s\n";
}

INSTANTIATE_TEST_SUITE_P(NextCState, RandomWalks,
                         testing::ValuesIn(testing_support::seed_chunks(2000,
                                                                        200)),
                         testing_support::chunk_name);

}  // namespace
