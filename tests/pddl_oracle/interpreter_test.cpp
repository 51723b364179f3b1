// The lifted interpreter on hand-made problems whose answers are known: if
// it were wrong, the comparison with the grounder would prove nothing.
#include <gtest/gtest.h>

#include "pddl_oracle/lifted.hpp"
#include "pddl_oracle/space.hpp"

namespace {

using namespace oracle;

// The object index stays at -1 because object_of looks a variable up by name in the binding and
// never reads that field.
Term var(const char* name) { return Term{true, name, -1}; }
// The number is an index into Problem::objects, so obj(0) in bomb() is p1.
Term obj(int o) { return Term{false, "", o}; }

// The predicate is given by its index in Problem::predicates; with no terms this builds a
// proposition such as P or Q in the tests below.
Expr atom(int pred, std::vector<Term> args = {}) {
  Expr e;
  e.op = Op::ATOM;
  e.pred = pred;
  e.args = std::move(args);
  return e;
}

// Builds every node that has children. The order of kids matters: WHEN takes the condition first
// and the effect second, IMPLY the premise first. The vars are read only for FORALL and EXISTS,
// whose body is the first kid.
Expr op(Op o, std::vector<Expr> kids, std::vector<Variable> vars = {}) {
  Expr e;
  e.op = o;
  e.kids = std::move(kids);
  e.vars = std::move(vars);
  return e;
}

Expr neg(Expr e) { return op(Op::NOT, {std::move(e)}); }

// Equality keeps its two terms in args and has no kids, so evaluating it looks up no atom and
// works for objects of any type.
Expr eq(Term a, Term b) {
  Expr e;
  e.op = Op::EQ;
  e.args = {std::move(a), std::move(b)};
  return e;
}

// Two packages, one of them armed, and a toilet that clogs.
Problem bomb() {
  Problem p;
  // Each type names its parent by index, and -1 ends the chain. Objects, predicate arguments and
  // parameters refer to types by the same index, so 1 means package and 2 means toilet below.
  p.types = {{"object", -1}, {"package", 0}, {"toilet", 0}};
  p.objects = {{"p1", 1, false}, {"p2", 1, false}, {"t1", 2, false}};
  p.predicates = {{"armed", {1}, {}}, {"clogged", {2}, {}}};
  // Dunking needs an unclogged toilet, disarms the package only if it was armed, and clogs the
  // toilet in either case. A conditional effect is needed because the action must also apply in
  // worlds where the package is not the armed one.
  Action dunk{
      "dunk",
      {{"?p", 1}, {"?t", 2}},
      true,
      neg(atom(1, {var("?t")})),
      op(Op::AND,
         {op(Op::WHEN, {atom(0, {var("?p")}), neg(atom(0, {var("?p")}))}),
          atom(1, {var("?t")})})};
  Action flush{"flush", {{"?t", 2}}, false, {}, neg(atom(1, {var("?t")}))};
  p.actions = {dunk, flush};
  // Exactly one package is armed, which leaves two possible initial worlds that a plan has to
  // handle together.
  p.init = {op(Op::ONEOF, {atom(0, {obj(0)}), atom(0, {obj(1)})})};
  p.goal = op(Op::FORALL, {neg(atom(0, {var("?x")}))}, {{"?x", 1}});
  return p;
}

TEST(Interpreter, BombInTheToiletNeedsAFlushBetweenDunks) {
  const Problem p = bomb();
  const Interpreter in(p);
  // Atoms are numbered in predicate order: armed(p1) is bit 0, armed(p2) bit 1 and clogged(t1) bit
  // 2. Instances follow action order, with the last parameter varying fastest. The expected worlds
  // 1 and 2 depend on this numbering.
  ASSERT_EQ(in.atoms().size(), 3u);
  EXPECT_EQ(in.atom_name(2), "clogged(t1)");
  std::vector<std::string> names;
  for (const Instance& i : in.instances()) names.push_back(i.name);
  EXPECT_EQ(names, (std::vector<std::string>{"dunk(p1,t1)", "dunk(p2,t1)",
                                             "flush(t1)"}));
  EXPECT_EQ(in.initial_worlds(), (std::vector<World>{1, 2}));

  const Space s = explore(in);
  // The possible worlds go from {1, 2} to {4, 6} after the first dunk, {0, 2} after the flush and
  // {4} after the second dunk, where neither package is armed.
  EXPECT_FALSE(
      plan_failure(in, s, {"dunk(p1,t1)", "flush(t1)", "dunk(p2,t1)"}));
  // The three bad plans fail for different reasons: the second dunk meets a clogged toilet, world
  // 2 still has p2 armed after the flush, and dunk(p3,t1) names no instance.
  EXPECT_TRUE(plan_failure(in, s, {"dunk(p1,t1)", "dunk(p2,t1)"}));
  EXPECT_TRUE(plan_failure(in, s, {"dunk(p1,t1)", "flush(t1)"}));
  EXPECT_TRUE(plan_failure(in, s, {"dunk(p3,t1)"}));
  EXPECT_EQ(plan_exists(s, 1000), std::optional<bool>(true));

  // Without the flush no plan exists: the toilet stays clogged.
  Problem stuck = bomb();
  stuck.actions.pop_back();
  const Interpreter in2(stuck);
  EXPECT_EQ(plan_exists(explore(in2), 1000), std::optional<bool>(false));
}

// One effect applied to one world. Worlds are bit masks over the atoms, and after must be sorted
// without duplicates because successors returns its result that way.
struct EffectCase {
  const char* what;
  Expr effect;
  World before;
  std::vector<World> after;  // by each outcome, sorted
};

TEST(Interpreter, EffectsReadTheWorldBeforeAndAddsWinOverDeletes) {
  // Atoms: p (bit 0), q (bit 1), r(x) (bit 2), r(y) (bit 3).
  Problem p;
  // Both objects have the root type, so r gets one atom for each of them, and the bits run p, q,
  // r(x), r(y) as the values 1, 2, 4 and 8.
  p.types = {{"object", -1}};
  p.objects = {{"x", 0, false}, {"y", 0, true}};
  p.predicates = {{"p", {}, {}}, {"q", {}, {}}, {"r", {0}, {}}};
  const Expr P = atom(0), Q = atom(1);
  const EffectCase cases[] = {
      {"swap reads p before",
       op(Op::AND, {op(Op::WHEN, {P, neg(P)}), op(Op::WHEN, {neg(P), P})}),
       1,
       {0}},
      {"swap, other way",
       op(Op::AND, {op(Op::WHEN, {P, neg(P)}), op(Op::WHEN, {neg(P), P})}),
       0,
       {1}},
      {"add and delete: add wins", op(Op::AND, {neg(P), P}), 0, {1}},
      {"delete then conditional add",
       op(Op::AND, {neg(P), op(Op::WHEN, {Q, P})}),
       3,
       {3}},
      {"condition false: only the delete",
       op(Op::AND, {neg(P), op(Op::WHEN, {Q, P})}),
       1,
       {0}},
      {"forall adds every r, deletes r(y)",
       op(Op::AND, {op(Op::FORALL, {atom(2, {var("?v")})}, {{"?v", 0}}),
                    neg(atom(2, {obj(1)}))}),
       0,
       {12}},
      {"forall with a condition on the bound object",
       op(Op::FORALL,
          {op(Op::WHEN, {eq(var("?v"), obj(0)), neg(atom(2, {var("?v")}))})},
          {{"?v", 0}}),
       12,
       {8}},
      {"the empty effect", op(Op::AND, {}), 5, {5}},
      {"oneof: either option", op(Op::ONEOF, {P, Q}), 0, {1, 2}},
      {"oneof beside a delete: the option's add wins",
       op(Op::AND, {neg(P), op(Op::ONEOF, {P, Q})}),
       1,
       {1, 2}},
      {"oneof whose options end alike",
       op(Op::ONEOF, {P, op(Op::AND, {})}),
       1,
       {1}},
      {"oneof under when, condition false",
       op(Op::WHEN, {Q, op(Op::ONEOF, {P, neg(P)})}),
       1,
       {1}},
      {"two oneofs choose apart",
       op(Op::AND, {op(Op::ONEOF, {P, neg(P)}), op(Op::ONEOF, {Q, neg(Q)})}),
       0,
       {0, 1, 2, 3}},
      {"each forall binding chooses on its own",
       op(Op::FORALL, {op(Op::ONEOF, {atom(2, {var("?v")}), op(Op::AND, {})})},
          {{"?v", 0}}),
       0,
       {0, 4, 8, 12}},
      {"a oneof inside an option",
       op(Op::ONEOF, {P, op(Op::AND, {op(Op::ONEOF, {Q, atom(2, {obj(0)})}),
                                      atom(2, {obj(1)})})}),
       0,
       {1, 10, 12}},
  };
  // The effect becomes the only action, without parameters or precondition, so it grounds to a
  // single instance named just "a". A new interpreter is built for each case because instances are
  // made in the constructor. In the case where the options end alike, adding p and doing nothing
  // are different changes, but both turn world 1 into 1, so only one successor may remain.
  for (const EffectCase& c : cases) {
    SCOPED_TRACE(c.what);
    p.actions = {Action{"a", {}, false, {}, c.effect}};
    const Interpreter in(p);
    ASSERT_EQ(in.instances().size(), 1u);
    EXPECT_EQ(in.instances()[0].name, "a");
    EXPECT_EQ(in.successors(in.instances()[0], c.before), c.after);
  }
}

// One closed formula with the truth value it must have in the given world.
struct FormulaCase {
  const char* what;
  Expr formula;
  World world;
  bool holds;
};

TEST(Interpreter, QuantifiersRangeOverTheObjectsOfSubtypes) {
  // Types: object, a, b under a, c (no objects).  Objects: x - a, y - b,
  // z - object.  Atoms: r(x) (bit 0), r(y) (bit 1), s (bit 2).
  Problem p;
  // Type b sits under a, so y counts as an object of a and of b, while z belongs to the root type
  // alone. No object has type c, which gives the quantifiers an empty range.
  p.types = {{"object", -1}, {"a", 0}, {"b", 1}, {"c", 0}};
  p.objects = {{"x", 1, false}, {"y", 2, false}, {"z", 0, false}};
  p.predicates = {{"r", {1}, {}}, {"s", {}, {}}};
  // The variable ?u is free here, and each case that uses it supplies the quantifier that binds
  // it. It may range over a or b, but not over object, since r(z) is not an atom and looking it up
  // throws.
  const Expr r_u = atom(0, {var("?u")});
  const FormulaCase cases[] = {
      {"forall over a sees y of b", op(Op::FORALL, {r_u}, {{"?u", 1}}), 1,
       false},
      {"forall over a, both true", op(Op::FORALL, {r_u}, {{"?u", 1}}), 3, true},
      {"exists over b sees only y", op(Op::EXISTS, {r_u}, {{"?u", 2}}), 1,
       false},
      {"forall over an empty type", op(Op::FORALL, {atom(1)}, {{"?u", 3}}), 0,
       true},
      {"exists over an empty type", op(Op::EXISTS, {atom(1)}, {{"?u", 3}}), 7,
       false},
      {"exists over object finds z = z",
       op(Op::EXISTS, {eq(var("?u"), obj(2))}, {{"?u", 0}}), 0, true},
      {"two variables, one of each",
       op(Op::EXISTS,
          {op(Op::AND,
              {neg(eq(var("?u"), var("?w"))), r_u, atom(0, {var("?w")})})},
          {{"?u", 1}, {"?w", 2}}),
       3, true},
      {"imply with a false premise", op(Op::IMPLY, {atom(1), op(Op::OR, {})}),
       3, true},
      {"imply with a true premise", op(Op::IMPLY, {atom(1), op(Op::OR, {})}), 4,
       false},
      {"the empty and", op(Op::AND, {}), 0, true},
  };
  // Built once, before any goal is set. The loop then changes p.goal, so the cases can pass only
  // if the interpreter reads the goal from p itself at each call.
  const Interpreter in(p);
  ASSERT_EQ(in.atoms().size(), 3u);
  for (const FormulaCase& c : cases) {
    SCOPED_TRACE(c.what);
    p.goal = c.formula;
    EXPECT_EQ(in.goal_holds(c.world), c.holds);
  }
  // Instances: one per object of the parameter type, none for an empty one.
  p.actions = {Action{"on-a", {{"?u", 1}}, true, r_u, op(Op::AND, {})},
               Action{"on-c", {{"?u", 3}}, false, {}, op(Op::AND, {})}};
  // Instances are made during construction, so the actions added above need a second interpreter.
  // In world 2 only r(y) is true, so on-a applies to y and not to x.
  const Interpreter with_actions(p);
  ASSERT_EQ(with_actions.instances().size(), 2u);
  EXPECT_EQ(with_actions.instances()[1].name, "on-a(y)");
  EXPECT_TRUE(with_actions.applicable(with_actions.instances()[1], 2));
  EXPECT_FALSE(with_actions.applicable(with_actions.instances()[0], 2));
}

// A list of initial-state items and the worlds they allow, in increasing order because
// initial_worlds counts upwards.
struct InitCase {
  const char* what;
  std::vector<Expr> init;
  std::vector<World> worlds;
};

TEST(Interpreter, InitialWorldsAreClosedOverUnmentionedAtoms) {
  // Atoms p, q, r, s: bits 0 to 3.
  Problem p;
  p.types = {{"object", -1}};
  p.predicates = {{"p", {}, {}}, {"q", {}, {}}, {"r", {}, {}}, {"s", {}, {}}};
  // The values are 1, 2, 4 and 8. For the oneof over a negation, world 0 satisfies only the
  // negation and world 3 only q, while world 1 satisfies neither option and world 2 both, leaving
  // {0, 3}.
  const Expr P = atom(0), Q = atom(1), R = atom(2), S = atom(3);
  const InitCase cases[] = {
      {"nothing: all false", {}, {0}},
      {"atoms and negations", {P, neg(Q)}, {1}},
      {"unknown frees one atom", {op(Op::UNKNOWN, {R}), S}, {8, 12}},
      {"oneof over literals", {op(Op::ONEOF, {P, Q, R})}, {1, 2, 4}},
      {"oneof over a negation", {op(Op::ONEOF, {neg(P), Q})}, {0, 3}},
      {"oneof over a conjunction",
       {op(Op::ONEOF, {op(Op::AND, {P, Q}), R})},
       {3, 4, 5, 6}},
      {"or", {op(Op::OR, {P, op(Op::AND, {Q, R})})}, {1, 3, 5, 6, 7}},
      {"nested and",
       {op(Op::AND, {P, op(Op::AND, {op(Op::UNKNOWN, {Q})})})},
       {1, 3}},
      {"a contradiction has no worlds", {P, neg(P)}, {}},
      {"unknown does not undo a fixed value", {P, op(Op::UNKNOWN, {P})}, {1}},
  };
  // Only init changes between cases. In the conjunction case, world 7 makes both options true and
  // is rejected, while 5 and 6 stay because a half-true conjunction does not count as an option.
  for (const InitCase& c : cases) {
    SCOPED_TRACE(c.what);
    p.init = c.init;
    EXPECT_EQ(Interpreter(p).initial_worlds(), c.worlds);
  }
}

}  // namespace
