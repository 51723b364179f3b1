// The liberties of PDDL as it circulates: each loosely written form reads
// as the same ground task as its strict writing, judged by the whole
// action-language text of the two tasks, so that a form read with any
// other meaning shows as a difference.
#include <gtest/gtest.h>

#include "lang/emit.hpp"
#include "pddl/pddl.hpp"
#include "support/run_binary.hpp"

namespace {

using testing_support::TempFile;

std::string task_text(const std::string& domain, const std::string& problem) {
  TempFile d(domain, ".pddl"), p(problem, ".pddl");
  Reader r;
  pddl::read_into(r, d.path(), p.path());
  return action_language_text(r);
}

// A strict domain of every construct that takes a typed list: types,
// constants, predicates, parameters and the variables of quantifiers.
const char* const STRICT_DOMAIN = R"(
(define (domain walk)
  (:requirements :typing :conditional-effects)
  (:types pos key - object)
  (:constants home - pos)
  (:predicates (at ?p - pos) (adj ?i ?j - pos) (has ?k - key) (seen ?p - pos))
  (:action move
    :parameters (?i - pos ?j - pos)
    :precondition (and (at ?i) (adj ?i ?j))
    :effect (and (at ?j) (not (at ?i))
                 (forall (?k - key) (when (has ?k) (seen ?j)))))
  (:action take
    :parameters ()
    :precondition (exists (?p - pos) (at ?p))
    :effect (forall (?k - key) (has ?k))))
)";

const char* const STRICT_PROBLEM = R"(
(define (problem walk-1)
  (:domain walk)
  (:objects a b - pos k1 - key)
  (:init (at home) (adj home a) (adj a b) (adj b home))
  (:goal (and (at b) (forall (?k - key) (has ?k)))))
)";

std::string replaced(std::string text, const std::string& from,
                     const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(PddlLiberties, EachLooseFormReadsAsItsStrictWriting) {
  struct Change {
    bool in_domain;
    std::string from, to;
  };
  struct Case {
    const char* form;
    std::vector<Change> changes;
  };
  const std::string strict = task_text(STRICT_DOMAIN, STRICT_PROBLEM);
  const Case cases[] = {
      {"type marker glued to the type in parameters",
       {{true, "(?i - pos ?j - pos)", "(?i -pos ?j - pos)"}}},
      {"glued marker in types, constants and predicates",
       {{true, "pos key - object", "pos key -object"},
        {true, "home - pos", "home -pos"},
        {true, "(adj ?i ?j - pos)", "(adj ?i ?j -pos)"}}},
      {"glued marker in the variables of quantifiers",
       {{true, "(forall (?k - key)", "(forall (?k -key)"},
        {true, "(exists (?p - pos)", "(exists (?p -pos)"},
        {false, "(forall (?k - key)", "(forall (?k -key)"}}},
      {"glued marker in problem objects",
       {{false, "a b - pos k1 - key", "a b -pos k1 -key"}}},
      {"keywords and names in any case",
       {{true, "(define (domain walk)", "(DEFINE (Domain WALK)"},
        {true, ":parameters (?i", ":PARAMETERS (?I"},
        {true, "(at ?i) (adj ?i ?j))", "(AT ?I) (Adj ?I ?j))"},
        {false, "(:init (at home)", "(:INIT (At HOME)"}}},
      {"unknown requirement flags, and none",
       {{true, ":conditional-effects)", ":conditional-effects :made-up)"},
        {false, "(:domain walk)", "(:domain walk) (:requirements)"}}},
      {"a missing :parameters ()", {{true, ":parameters ()", ""}}},
      {"an empty conjunction in the goal",
       {{false, "(forall (?k - key) (has ?k))",
         "(forall (?k - key) (has ?k)) (and)"}}},
      {"an init fact repeated, and a second :init",
       {{false, "(adj a b)", "(adj a b) (adj a b) (ADJ a b)"},
        {false, "(:goal", "(:init (adj b home)) (:goal"}}},
      {"comments inside lists",
       {{true, "(at ?p - pos)", "(at ?p ; where\n - pos) ; the agent is\n"},
        {false, "a b - pos", "a ; first\n b - pos"}}},
      {"objects declared both as constants and as problem objects",
       {{false, "a b - pos", "a b home - pos"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    std::string domain = STRICT_DOMAIN, problem = STRICT_PROBLEM;
    for (const Change& k : c.changes)
      (k.in_domain ? domain : problem) =
          replaced(k.in_domain ? domain : problem, k.from, k.to);
    EXPECT_EQ(task_text(domain, problem), strict);
  }
}

TEST(PddlLiberties, NegatedEqualityInAPreconditionDropsTheEqualBindings) {
  // (not (= ?i ?j)) keeps the same bindings as a static "differ" relation
  // that holds for every pair of distinct positions.
  const std::string declared =
      replaced(STRICT_DOMAIN, "(seen ?p - pos))",
               "(seen ?p - pos) (differ ?i ?j - pos))");
  const std::string domain = replaced(declared, "(at ?i) (adj ?i ?j))",
                                      "(at ?i) (adj ?i ?j) (not (= ?i ?j)))");
  const std::string differ_domain = replaced(
      declared, "(at ?i) (adj ?i ?j))", "(at ?i) (adj ?i ?j) (differ ?i ?j))");
  // a and b are adjacent to themselves, so only the test removes the moves
  // that stay in place.
  const std::string loops = "(adj a a) (adj b b) (adj a b)";
  const std::string problem = replaced(STRICT_PROBLEM, "(adj a b)", loops);
  const std::string differ_problem = replaced(
      STRICT_PROBLEM, "(adj a b)",
      loops +
          " (differ home a) (differ home b) (differ a home) (differ a b)"
          " (differ b home) (differ b a)");
  const std::string with_equality = task_text(domain, problem);
  EXPECT_EQ(with_equality, task_text(differ_domain, differ_problem));
  EXPECT_EQ(with_equality.find("move(a,a)"), std::string::npos);
  EXPECT_NE(task_text(STRICT_DOMAIN, problem).find("move(a,a)"),
            std::string::npos);
}

}  // namespace
