// Reading and grounding PDDL into the parsed domain model: the names, the
// laws of the ground actions (disjunctive preconditions and conditions,
// forall, delete-then-add), what pruning removes, the initial worlds the
// formula allows (judged by enumerating them, not by its shape), the goal
// clauses, and the refusals with their messages.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "pddl/pddl.hpp"
#include "support/refusal.hpp"
#include "support/run_binary.hpp"

namespace {

using testing_support::TempFile;

Reader ground(const std::string& domain, const std::string& problem) {
  TempFile d(domain, ".pddl"), p(problem, ".pddl");
  Reader r;
  pddl::read_into(r, d.path(), p.path());
  return r;
}

// The laws of one action, written "exec a,b" and "eff x,-y if c".
std::multiset<std::string> laws(const Reader& r, const std::string& action) {
  auto joined = [](const StringList& s) {
    std::string out;
    for (const std::string& x : s) out += (out.empty() ? "" : ",") + x;
    return out;
  };
  std::multiset<std::string> out;
  for (const Proposition& p : r.m_propositions) {
    if (p.act_name != action) continue;
    if (p.n_type == EXECUTABILITY) out.insert("exec " + joined(p.precond));
    std::string effect = joined(p.effect);
    if (!p.options.empty()) {
      effect = "[";
      for (std::size_t i = 0; i < p.options.size(); ++i)
        effect += (i == 0 ? "" : " | ") + joined(p.options[i]);
      effect += "]";
    }
    if (p.n_type == DYNAMIC)
      out.insert("eff " + effect +
                 (p.precond.empty() ? "" : " if " + joined(p.precond)));
  }
  return out;
}

std::set<std::string> actions(const Reader& r) {
  std::set<std::string> out;
  for (const Proposition& p : r.m_propositions) out.insert(p.act_name);
  return out;
}

// Every world over the reader's fluents that the initial formula allows,
// each written as the set of its true fluents among shown.
std::set<std::set<std::string>> worlds(const Reader& r,
                                       const std::set<std::string>& shown) {
  const std::vector<std::string> f(r.m_fluents.begin(), r.m_fluents.end());
  EXPECT_LE(f.size(), 20u);
  std::set<std::set<std::string>> out;
  for (std::uint32_t w = 0; w < (1u << f.size()); ++w) {
    std::function<bool(const Node*)> eval = [&](const Node* n) {
      if (n->label == "&") return eval(n->left) && eval(n->right);
      if (n->label == "|") return eval(n->left) || eval(n->right);
      const bool neg = n->label[0] == '-';
      const std::string name = neg ? n->label.substr(1) : n->label;
      const auto i = std::find(f.begin(), f.end(), name) - f.begin();
      EXPECT_LT(static_cast<std::size_t>(i), f.size()) << name;
      return (((w >> i) & 1u) != 0) != neg;
    };
    if (!eval(&r.m_init)) continue;
    std::set<std::string> t;
    for (std::size_t i = 0; i < f.size(); ++i)
      if (((w >> i) & 1u) != 0 && shown.count(f[i]) != 0) t.insert(f[i]);
    out.insert(t);
  }
  return out;
}

const char* const LAWS_DOMAIN = R"(
; Typed parameters, a constant, a nullary predicate, forall and when.
(define (domain Laws)
  (:types thing - object box - thing)
  (:constants lid - thing)
  (:predicates (open ?t - thing) (in ?a ?b - thing) (Ready))
  (:action Close-All
    :parameters (?b - box)
    :precondition (or (ready) (open ?b))
    :effect (forall (?t - thing)
              (when (or (open ?t) (in ?t ?b)) (not (open ?t)))))
  (:action prepare
    :effect (and (ready) (open lid))))
)";

TEST(Ground, NamesLawsFromDisjunctionsAndForallOverConstants) {
  const Reader r = ground(LAWS_DOMAIN, R"(
(define (problem p) (:domain laws) (:objects B1 - box)
  (:init (unknown (in lid b1)) (unknown (open b1)))
  (:goal (not (open lid)))))");
  EXPECT_EQ(r.m_fluents,
            (StringList{"in(lid,b1)", "open(b1)", "open(lid)", "ready"}));
  EXPECT_EQ(actions(r), (std::set<std::string>{"close-all(b1)", "prepare"}));
  // One executability law per disjunct; forall reaches the constant lid and
  // the object b1; a disjunctive condition gives one law per disjunct, and
  // in(b1,b1) never holds, so it leaves no law.
  EXPECT_EQ(
      laws(r, "close-all(b1)"),
      (std::multiset<std::string>{
          "exec open(b1)", "exec ready", "eff -open(b1) if open(b1)",
          "eff -open(lid) if open(lid)", "eff -open(lid) if in(lid,b1)"}));
  EXPECT_EQ(laws(r, "prepare"),
            (std::multiset<std::string>{"eff open(lid),ready"}));
  EXPECT_EQ(r.m_gd, (StringList2{{"-open(lid)"}}));
}

TEST(Ground, PrunesStaticTestsEqualityUnreachableAndEffectlessActions) {
  const Reader r = ground(R"(
(define (domain prune)
  (:predicates (link ?a ?b) (at ?a) (lamp) (never) (fixed ?a))
  (:action move :parameters (?a ?b)
    :precondition (and (at ?a) (link ?a ?b) (not (= ?a ?b)))
    :effect (and (at ?b) (not (at ?a))))
  (:action wish :precondition (never) :effect (lamp))
  (:action touch :parameters (?a) :precondition (at ?a)
    :effect (when (fixed ?a) (not (fixed ?a)))))
)",
                          R"(
(define (problem p) (:domain prune) (:objects x y z)
  (:init (at x) (link x y) (link y y) (link z x))
  (:goal (and (at y) (not (lamp))))))");
  // link is static: move(x,y) and move(y,y) pass it, = drops move(y,y);
  // move(z,x) needs at(z), which nothing makes true.  wish is never
  // applicable, so lamp is a constant (false) and leaves the goal; touch
  // only deletes fixed atoms that are false already, so it has no effect.
  EXPECT_EQ(actions(r), (std::set<std::string>{"move(x,y)"}));
  EXPECT_EQ(r.m_fluents, (StringList{"at(x)", "at(y)"}));
  EXPECT_EQ(laws(r, "move(x,y)"),
            (std::multiset<std::string>{"exec at(x)", "eff -at(x),at(y)"}));
  EXPECT_EQ(r.m_gd, (StringList2{{"at(y)"}}));
}

TEST(Ground, AnAddWinsOverADeleteOfTheSameAtom) {
  const Reader r = ground(R"(
(define (domain dta) (:predicates (p) (q) (r) (s))
  (:action a :effect (and (not (p)) (when (q) (p))
                          (when (r) (not (q))) (when (and (q) (r)) (q))
                          (when (s) (not (r))) (when (and (p) (q)) (r)))))
)",
                          R"(
(define (problem x) (:domain dta)
  (:init (unknown (p)) (unknown (q)) (unknown (r)) (unknown (s)))
  (:goal (p))))");
  // The delete of p holds only where its add does not (not q).  The add of
  // q under q and r changes nothing, yet it wins where it fires, so the
  // delete of q is left only where q is false already: q never changes.
  // The delete of r splits on the missing literals of its add's condition.
  EXPECT_EQ(laws(r, "a"), (std::multiset<std::string>{
                              "eff -p if -q", "eff p if q", "eff -r if -p,s",
                              "eff -r if -q,s", "eff r if p,q"}));
}

// A oneof becomes laws whose options are literal sets, in the order written:
// nested and side-by-side oneofs multiply, conditions inside options split
// the law into cells, and within an outcome an add wins over its delete.
TEST(Ground, OneofBecomesLawsWithLiteralOptions) {
  struct Case {
    std::string effect;
    std::multiset<std::string> laws;
  };
  const std::vector<Case> cases = {
      {"(oneof (p) (not (p)))", {"eff [p | -p]"}},
      {"(when (r) (oneof (p) (and (not (p)) (q))))", {"eff [p | -p,q] if r"}},
      {"(oneof (p) (oneof (q) (r)))", {"eff [p | q | r]"}},
      {"(oneof (p) (and (oneof (q) (r)) (s)))", {"eff [p | q,s | r,s]"}},
      {"(oneof (when (q) (p)) (r))", {"eff [p | r] if q", "eff [ | r] if -q"}},
      {"(oneof (when (and (q) (s)) (p)) (r))",
       {"eff [p | r] if q,s", "eff [ | r] if -q", "eff [ | r] if -s,q"}},
      {"(oneof (and (p) (not (p))) (q))", {"eff [p | q]"}},
      {"(oneof (forall (?x) (f ?x)) (r))", {"eff [f(o1),f(o2) | r]"}},
      {"(forall (?x) (oneof (f ?x) (not (f ?x))))",
       {"eff [f(o1) | -f(o1)]", "eff [f(o2) | -f(o2)]"}},
      {"(and (p) (oneof (q) (r)))", {"eff p", "eff [q | r]"}},
      // A delete and an add in options whose conditions clash meet nowhere.
      {"(and (when (s) (not (p))) (when (not (s)) (oneof (p) (q))))",
       {"eff -p if s", "eff [p | q] if -s"}},
      // Delete-then-add within each outcome: where both fire, a delete moves
      // into the options that do not add its atom, and an add wins over an
      // option's delete; elsewhere each law stays as it was.
      {"(and (not (p)) (oneof (p) (q)))", {"eff [p | -p,q]"}},
      {"(and (not (p)) (when (s) (oneof (p) (q))))",
       {"eff -p if -s", "eff [p | -p,q] if s"}},
      {"(and (when (s) (not (p))) (oneof (p) (q)))",
       {"eff [p | q] if -s", "eff [p | -p,q] if s"}},
      {"(and (when (s) (p)) (oneof (not (p)) (q)))",
       {"eff p if s", "eff [-p | q] if -s", "eff [ | q] if s"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    const Reader r = ground(
        "(define (domain nd) (:predicates (p) (q) (r) (s) (f ?x))\n"
        "  (:action a :effect " +
            c.effect + "))",
        "(define (problem x) (:domain nd) (:objects o1 o2)\n"
        "  (:init (unknown (p)) (unknown (q)) (unknown (r)) (unknown (s))\n"
        "         (unknown (f o1)) (unknown (f o2)))\n"
        "  (:goal (p)))");
    EXPECT_EQ(laws(r, "a"), c.laws);
  }
}

// Two oneofs whose options add and delete one atom: where both fire, one
// outcome picks an option of each and the add wins; where they cannot fire
// together (a robot in one cell at a time, shown from the initial state and
// every action) each stays a law of its own.
TEST(Ground, OneofsThatMeetBecomeOneLawOverTheirPairs) {
  struct Case {
    std::string init;
    std::string effect;
    std::multiset<std::string> laws;
  };
  const std::string cells =
      "(and (when (at c0) (oneof (at c0) (and (not (at c0)) (at c1))))"
      "(when (at c1) (oneof (at c1) (and (not (at c1)) (at c2)))))";
  const std::vector<Case> cases = {
      {"(unknown (p)) (unknown (q))", "(and (oneof (q) (p)) (oneof (not (q)) (r)))",
       {"eff [q | q,r | -q,p | p,r]"}},
      // A forall over a oneof on one atom: one oneof per object, all meeting.
      {"(unknown (q))", "(forall (?x - c) (oneof (q) (and (not (q)) (f ?x))))",
       {"eff [q | f(c1),q | f(c0),q | f(c0),f(c1),q | f(c2),q | f(c1),f(c2),q "
        "| f(c0),f(c2),q | -q,f(c0),f(c1),f(c2)]"}},
      // Oneofs that only agree (each may make p true) need no pairs.
      {"(unknown (f c0))",
       "(forall (?x - c) (oneof (f ?x) (and (not (f ?x)) (p))))",
       {"eff [f(c0) | -f(c0),p]", "eff [f(c1) | -f(c1),p]",
        "eff [f(c2) | -f(c2),p]"}},
      {"(at c0)", cells,
       {"eff [at(c0) | -at(c0),at(c1)] if at(c0)",
        "eff [at(c1) | -at(c1),at(c2)] if at(c1)"}},
      {"(oneof (at c0) (at c1) (at c2))", cells,
       {"eff [at(c0) | -at(c0),at(c1)] if at(c0)",
        "eff [at(c1) | -at(c1),at(c2)] if at(c1)"}},
      // Both cells may hold at once: the cell of both is one law.
      {"(unknown (at c0)) (unknown (at c1))", cells,
       {"eff [at(c0) | -at(c0),at(c1)] if -at(c1),at(c0)",
        "eff [at(c1) | -at(c1),at(c2)] if -at(c0),at(c1)",
        "eff [at(c0),at(c1) | -at(c1),at(c0),at(c2) | -at(c0),at(c1) | "
        "-at(c0),at(c1),at(c2)] if at(c0),at(c1)"}},
      // Two cells of one law that adds a cell without leaving the other: not
      // exclusive, so the oneofs meet.
      {"(unknown (at c0))",
       "(and (when (at c0) (oneof (at c0) (at c1))) "
       "(when (at c1) (oneof (at c1) (not (at c1)))))",
       {"eff [at(c0) | at(c1)] if -at(c1),at(c0)",
        "eff [at(c1) | -at(c1)] if -at(c0),at(c1)",
        "eff [at(c0),at(c1) | -at(c1),at(c0) | at(c1)] if at(c0),at(c1)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    const Reader r = ground(
        "(define (domain nd) (:types c) (:constants c0 c1 c2 - c)\n"
        "  (:predicates (p) (q) (r) (f ?x - c) (at ?x - c))\n"
        "  (:action a :effect " +
            c.effect + "))",
        "(define (problem x) (:domain nd)\n"
        "  (:init " + c.init + ")\n"
        "  (:goal (p)))");
    EXPECT_EQ(laws(r, "a"), c.laws);
  }
}

// A domain that can set and clear every atom, so that none is a constant
// and the initial formula is seen whole.
const char* const FLIP_DOMAIN = R"(
(define (domain flip) (:predicates (f ?x))
  (:action flip :parameters (?x)
    :effect (and (when (f ?x) (not (f ?x))) (when (not (f ?x)) (f ?x))))))";

std::string flip_problem(const std::string& objects, const std::string& init) {
  return "(define (problem p) (:domain flip) (:objects " + objects +
         ") (:init " + init + ") (:goal (and)))";
}

TEST(Ground, InitialStateAllowsExactlyTheWorldsItStates) {
  using W = std::set<std::set<std::string>>;
  struct Case {
    const char* init;
    W expected;
  };
  const std::string a = "f(a)", b = "f(b)", c = "f(c)";
  const Case cases[] = {
      // Closed world: what is not stated is false.
      {"(f a)", {{a}}},
      {"(and (f a) (not (f b)))", {{a}}},
      {"(unknown (f b))", {{}, {b}}},
      {"(oneof (f a) (f b) (f c))", {{a}, {b}, {c}}},
      {"(oneof (f a) (not (f a)))", {{}, {a}}},
      // Atoms under an option are open: only the options are counted.
      {"(oneof (and (f a) (f b)) (f c))", {{a, b}, {c}, {a, c}, {b, c}}},
      {"(oneof (and (f a) (not (f b))) (and (f b) (not (f a))))", {{a}, {b}}},
      {"(or (f a) (f b))", {{a}, {b}, {a, b}}},
      {"(or (and (f a) (f b)) (f c))",
       {{a, b}, {c}, {a, c}, {b, c}, {a, b, c}}},
      {"(and (and (f c)) (or (f a) (not (f c))))", {{a, c}}},
      {"(f a) (oneof (f a) (f b))", {{a}}},
      {"(not (f a)) (oneof (f a) (f b) (f c))", {{b}, {c}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.init);
    const Reader r = ground(FLIP_DOMAIN, flip_problem("a b c", k.init));
    EXPECT_EQ(worlds(r, {a, b, c}), k.expected);
  }
}

TEST(Ground, LargeConjunctiveOneofKeepsItsWorldsThroughSelectors) {
  // Every triple of five atoms is an option: distributing "at least one"
  // would give 3^10 clauses.  Exactly one triple holds exactly when three
  // atoms are true.
  const std::vector<std::string> x = {"a", "b", "c", "d", "e"};
  std::string oneof = "(oneof";
  std::set<std::set<std::string>> expected;
  for (int i = 0; i < 5; ++i)
    for (int j = i + 1; j < 5; ++j)
      for (int k = j + 1; k < 5; ++k) {
        oneof += " (and (f " + x[i] + ") (f " + x[j] + ") (f " + x[k] + "))";
        expected.insert(
            {"f(" + x[i] + ")", "f(" + x[j] + ")", "f(" + x[k] + ")"});
      }
  const Reader r = ground(FLIP_DOMAIN, flip_problem("a b c d e", oneof + ")"));
  EXPECT_GT(r.m_fluents.size(), 5u);  // the selectors
  EXPECT_EQ(worlds(r, {"f(a)", "f(b)", "f(c)", "f(d)", "f(e)"}), expected);
}

TEST(Ground, GoalBecomesClausesWithConstantsFolded) {
  struct Case {
    const char* goal;
    StringList2 clauses;
  };
  const Case cases[] = {
      {"(or (and (f a) (f b)) (f c))", {{"f(a)", "f(c)"}, {"f(b)", "f(c)"}}},
      {"(imply (f a) (f b))", {{"-f(a)", "f(b)"}}},
      {"(forall (?x) (f ?x))", {{"f(a)"}, {"f(b)"}, {"f(c)"}}},
      {"(exists (?x) (and (f ?x) (= ?x b)))", {{"f(b)"}}},
      {"(or (f a) (not (f a)))", {}},
      {"(and)", {}},
      {"(not (= a a))", {{}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.goal);
    const std::string problem =
        "(define (problem p) (:domain flip) (:objects a b c) (:init) (:goal " +
        std::string(k.goal) + "))";
    EXPECT_EQ(ground(FLIP_DOMAIN, problem).m_gd, k.clauses);
  }
}

TEST(GroundRefusal, RefusesWhatItDoesNotSupportNamingConstructAndLine) {
  const std::string ok_problem =
      "(define (problem p) (:domain d) (:objects a) (:init) (:goal (and)))";
  struct Case {
    std::string domain;
    std::string problem;
    const char* message;
  };
  auto dom = [](const std::string& body) {
    return "(define (domain d)\n(:predicates (p ?x) (q))\n" + body + ")";
  };
  const Case cases[] = {
      {dom("(:action a :effect\n(oneof))"), ok_problem,
       "line 4: (oneof effect ...) needs at least one effect"},
      {dom("(:action a :effect (or (q) (p a)))"), ok_problem,
       "line 3: non-deterministic effect (or ...)"},
      {dom("(:derived (q) (p a))"), ok_problem,
       "line 3: derived predicates (:derived)"},
      {dom("(:functions (cost))"), ok_problem, "numeric fluents (:functions)"},
      {dom("(:durative-action a)"), ok_problem, "durative actions"},
      {dom("(:action a :observe (q))"), ok_problem, "sensing (:observe)"},
      {dom("(:action a :effect (increase (cost) 1))"), ok_problem,
       "numeric effect (increase ...)"},
      {dom("(:action a :parameters (?x - (either t u)))"), ok_problem,
       "(either ...) types"},
      {dom("(:action a :parameters (?x - t))"), ok_problem,
       "line 3: undeclared type \"t\""},
      {dom("(:action a :parameters (?x -t))"), ok_problem,
       "line 3: undeclared type \"t\""},
      {dom("(:action a :parameters (-object ?x))"), ok_problem,
       "\"-\" without a name before it or a type after"},
      {dom("(:action a :effect (r))"), ok_problem, "unknown predicate \"r\""},
      {dom("(:action a :effect (p))"), ok_problem,
       "predicate \"p\" takes 1 arguments, not 0"},
      {dom("(:action a :effect (p ?y))"), ok_problem,
       "variable \"?y\" is not bound here"},
      {dom("(:action a :effect (p b))"), ok_problem, "unknown constant \"b\""},
      {dom("(:action a :precondition (when (q) (q)))"), ok_problem,
       "(when ...) is not supported in a formula"},
      {dom("(:action b@d)"), ok_problem, "bad name \"b@d\""},
      {dom("(:action a) (:action a)"), ok_problem, "declared twice"},
      {dom(""), "(define (problem p) (:domain d) (:init (q)))",
       "has no (:goal ...)"},
      {dom(""),
       "(define (problem p) (:domain d) (:init (q)\n(not (q))) (:goal (q)))",
       "contradictory: q is stated both true and false (line 2)"},
      {dom(""),
       "(define (problem p) (:domain d) (:objects a)\n"
       "(:init (p a) (q) (oneof (p a) (q) (and (p a) (q)))) (:goal (q)))",
       "contradictory: two options of its (oneof ...) (line 2) hold"},
      {dom(""),
       "(define (problem p) (:domain d) (:init (= (q) 1)) (:goal (q)))",
       "numeric fluents"},
      {dom(""), "(define (problem p) (:domain d) (:init (oneof (or (q)))))",
       "must be a literal or a conjunction of literals"},
      {dom(""), "(define (problem p) (:domain d) (:metric minimize (t)))",
       "(:metric)"},
      {dom(""), dom(""), "expected (define (problem NAME) ...)"},
      {"(define (domain d)\n(:predicates (q))\n(:action a :effect " +
           std::string(5000, '(') + "))",
       ok_problem, "line 3: lists nested deeper than 1000 levels"},
      {dom("(:action a :parameters (" +
           [] {
             std::string params;
             for (int i = 0; i < 300; ++i) params += " ?x" + std::to_string(i);
             return params;
           }() +
           "))"),
       ok_problem, "has more than 256 parameters"},
      {"(define (domain d) (:predicates (q)) (:action a :effect (q))",
       ok_problem, "line 1: missing \")\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    testing_support::expect_refusal([&] { ground(c.domain, c.problem); },
                                    c.message);
  }
}

}  // namespace
