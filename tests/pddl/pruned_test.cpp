// Plans that name ground actions the grounder pruned, as other planners'
// plans do: an inert step changes nothing and is checked where it applies,
// a step that can never apply makes the plan invalid (--validate) or stops
// the replay (-e), and another name of a kept action reads as that action.
#include <gtest/gtest.h>

#include "pddl/pddl.hpp"
#include "support/run_binary.hpp"

namespace {

using testing_support::run_binary;
using testing_support::TempFile;

// Two worlds: the agent at x or at z.  noop and look(?a) are inert (look
// needs the agent at ?a); wish needs what never holds; move(x,z) is never
// applicable as there is no link; end names its parameter nowhere.
const char* const DOMAIN = R"(
(define (domain pruned)
  (:constants y)
  (:predicates (at ?x) (link ?x ?y) (lamp) (never) (done))
  (:action move :parameters (?a ?b)
    :precondition (link ?a ?b)
    :effect (when (at ?a) (and (at ?b) (not (at ?a)))))
  (:action noop)
  (:action look :parameters (?a) :precondition (at ?a)
    :effect (when (never) (lamp)))
  (:action wish :precondition (never) :effect (lamp))
  (:action end :parameters (?any) :effect (when (at y) (done))))
)";

const char* const PROBLEM = R"(
(define (problem p) (:domain pruned) (:objects x z)
  (:init (oneof (at x) (at z)) (link x y) (link z y) (link y z))
  (:goal (done)))
)";

TEST(PrunedActions, EveryGroundNameIsKnown) {
  TempFile d(DOMAIN, ".pddl"), p(PROBLEM, ".pddl");
  Reader r;
  pddl::read_into(r, d.path(), p.path());
  using K = pddl::PrunedAction;
  struct Case {
    const char* name;
    K::Kind kind;
    const char* same_as;
  };
  const Case cases[] = {
      {"noop", K::INERT, ""},
      {"look(x)", K::INERT, ""},
      {"wish", K::NEVER_APPLICABLE, ""},
      {"move(x,z)", K::NEVER_APPLICABLE, ""},
      {"move(y,x)", K::NEVER_APPLICABLE, ""},
      {"end(z)", K::SAME_AS, "end(y)"},
      {"end(y)", K::SAME_AS, "end(y)"},
      {"move(x,y)", K::SAME_AS, "move(x,y)"},
      {"move(x,q)", K::NONE, ""},
      {"move(x)", K::NONE, ""},
      {"end", K::NONE, ""},
      {"fly(x)", K::NONE, ""},
      {"noop()", K::NONE, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const K k = pddl::pruned_action(c.name);
    EXPECT_EQ(k.kind, c.kind);
    EXPECT_EQ(k.same_as, c.same_as);
  }
  EXPECT_EQ(pddl::pruned_action("noop").executable,
            (std::vector<StringList>{{}}));
  EXPECT_EQ(pddl::pruned_action("look(x)").executable,
            (std::vector<StringList>{{"at(x)"}}));
}

TEST(PrunedActions, ValidationReadsPrunedStepsForWhatTheyAre) {
  struct Case {
    const char* plan;
    int status;
    const char* verdict;
  };
  const Case cases[] = {
      {"(move x y)\n(move z y)\n(noop)\n(end x)\n", 0, "Plan valid."},
      {"(move x y)\n(move z y)\n(LOOK y)\n(end z)\n", 0, "Plan valid."},
      {"(move x y)\n(look x)\n(move z y)\n(end x)\n", 2,
       "Step 2, look(x), is not applicable: no executability condition "
       "holds"},
      {"(move x y)\n(move z y)\n(wish)\n(end x)\n", 2,
       "Step 3, wish, is not applicable: the impossibility condition {} "
       "holds"},
      {"\"move(x,y)\" \"move(z,y)\" \"move(x,z)\" \"end(y)\"\n", 2,
       "Step 3, move(x,z), is not applicable"},
      {"(move x y)\n(move z q)\n", 1,
       "line 2, step 2: unknown action \"move(z,q)\""},
  };
  TempFile d(DOMAIN, ".pddl"), p(PROBLEM, ".pddl");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plan);
    TempFile plan(c.plan, ".plan");
    const auto r = run_binary({d.path(), p.path(), "--validate", plan.path()});
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(c.verdict), std::string::npos)
        << r.out << r.err;
    if (c.status == 2) {
      EXPECT_NE(r.out.find("Initial world: {"), std::string::npos) << r.out;
    }
  }
}

TEST(PrunedActions, TheReplayGoesOnOverInertStepsAndStopsAtImpossibleOnes) {
  struct Case {
    std::vector<std::string> steps;
    const char* shown;  // what the replay prints last
  };
  const Case cases[] = {
      {{"move(x,y)", "noop", "move(z,y)", "end(z)"}, "(GOAL)"},
      {{"move(x,y)", "move(z,y)", "look(y)", "end(y)"}, "(GOAL)"},
      {{"move(x,y)", "look(y)"}, "STOP: Action look(y)"},
      {{"move(x,y)", "wish", "end(y)"}, "STOP: Action wish"},
      {{"move(x,z)"}, "STOP: Action move(x,z)"},
      {{"move(x,q)"}, "ERROR: Could not find action move(x,q)"},
  };
  TempFile d(DOMAIN, ".pddl"), p(PROBLEM, ".pddl");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps.back());
    std::vector<std::string> args{d.path(), p.path(), "-e"};
    args.insert(args.end(), c.steps.begin(), c.steps.end());
    const auto r = run_binary(args);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::size_t at = r.out.rfind(c.shown);
    ASSERT_NE(at, std::string::npos) << r.out;
    // Nothing is replayed after a stop.
    EXPECT_EQ(r.out.find("-> Action:", at), std::string::npos) << r.out;
  }
}

}  // namespace
