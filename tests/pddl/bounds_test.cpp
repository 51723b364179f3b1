// The bounds of grounding: a parameter that nothing mentions is bound once,
// the fluent limit refuses a task while it grounds, and so does the bound
// on ground actions, each with its message and status 1.
#include <gtest/gtest.h>

#include <set>

#include "pddl/ground.hpp"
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

std::string objects(const char* prefix, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += " " + std::string(prefix) + std::to_string(i);
  return out;
}

std::set<std::string> actions(const Reader& r) {
  std::set<std::string> out;
  for (const Proposition& p : r.m_propositions) out.insert(p.act_name);
  return out;
}

TEST(GroundBounds, AParameterNothingMentionsIsBoundOnce) {
  struct Case {
    const char* parameters;
    const char* precondition;
    const char* effect;
    std::set<std::string> expected;
  };
  const Case cases[] = {
      // Six parameters over three objects would be 729 equal actions.
      {"?a ?b ?c ?d ?e ?f", "()", "(done)", {"wait(o0,o0,o0,o0,o0,o0)"}},
      {"?a ?b",
       "()",
       "(seen ?a)",
       {"wait(o0,o0)", "wait(o1,o0)", "wait(o2,o0)"}},
      {"?a ?b", "(here ?b)", "(done)", {"wait(o0,o1)"}},
      // A parameter named only under a quantifier or a condition is used.
      {"?a ?b",
       "()",
       "(forall (?x) (when (here ?b) (seen ?x)))",
       {"wait(o0,o1)"}},
      // Of a type with no objects there is no instance at all.
      {"?a ?n - none", "()", "(done)", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters + std::string(" / ") + c.effect);
    const Reader r =
        ground(std::string("(define (domain d) (:types none)\n"
                           "(:predicates (done) (seen ?x) (here ?x))\n"
                           "(:action wait :parameters (") +
                   c.parameters + ") :precondition " + c.precondition +
                   " :effect " + c.effect + "))",
               "(define (problem p) (:domain d) (:objects o0 o1 o2)\n"
               "(:init (here o1)) (:goal (done)))");
    EXPECT_EQ(actions(r), c.expected);
  }
}

TEST(GroundBoundsRefusal, LargeTasksAreRefusedWhileTheyGround) {
  struct Case {
    std::string domain;
    std::string problem;
    std::string message;
  };
  const std::string fluents =
      "the task grounds to more than 32768 fluents; "
      "at most 32768 are supported.";
  const Case cases[] = {
      // Every instance sets its own atom: 10^6 fluents.
      {"(define (domain d) (:predicates (p ?a ?b ?c ?d ?e ?f))\n"
       "(:action set :parameters (?a ?b ?c ?d ?e ?f)\n"
       ":effect (p ?a ?b ?c ?d ?e ?f)))",
       "(define (problem q) (:domain d) (:objects" + objects("o", 10) +
           ") (:init) (:goal (and)))",
       fluents},
      // A chain: the atoms set by the first action enable the second.
      {"(define (domain d) (:predicates (p ?a ?b ?c) (q ?a ?b ?c))\n"
       "(:action set :parameters (?a ?b ?c) :effect (p ?a ?b ?c))\n"
       "(:action more :parameters (?a ?b ?c) :precondition (p ?a ?b ?c)\n"
       ":effect (q ?a ?b ?c)))",
       "(define (problem q) (:domain d) (:objects" + objects("o", 26) +
           ") (:init) (:goal (and)))",
       fluents},
      // Open initial atoms are fluents before any action is grounded.
      {"(define (domain d) (:predicates (f ?x)))",
       "(define (problem q) (:domain d) (:objects" + objects("o", 33000) +
           ") (:init " +
           [] {
             std::string init;
             for (int i = 0; i < 33000; ++i)
               init += " (unknown (f o" + std::to_string(i) + "))";
             return init;
           }() +
           ") (:goal (and)))",
       fluents},
      // 216000 instances that might apply, none for sure: no fluent grows.
      {"(define (domain d) (:constants o0)\n"
       "(:predicates (q ?a ?b ?c) (r) (never))\n"
       "(:action mk :precondition (never) :effect (q o0 o0 o0))\n"
       "(:action a :parameters (?a ?b ?c) :precondition (q ?a ?b ?c)\n"
       ":effect (r)))",
       "(define (problem q) (:domain d) (:objects" + objects("x", 59) +
           ") (:init) (:goal (r)))",
       "grounding makes more than " + std::to_string(DEFAULT_ACTION_LIMIT) +
           " actions; the task is too large (option --max-actions)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    testing_support::expect_refusal([&] { ground(c.domain, c.problem); },
                                    c.message);
  }
}

}  // namespace
