// The random problems must draw on every construct the reader accepts, or
// the grounding test leaves a construct untried without saying so.
#include "pddl_oracle/generator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using namespace oracle;

const char* op_name(Op op) {
  // The enumerator's value is the index, so these names must stand in the order in which Op
  // declares its operators; a new operator needs its name at the same position, or every tag built
  // after it is wrong.
  static const char* const names[] = {"atom", "=",     "not",    "and",
                                      "or",   "imply", "forall", "exists",
                                      "when", "oneof", "unknown"};
  return names[static_cast<int>(op)];
}

// Compares predicate and arguments as written and does not look at op, so callers must first know
// that both are atoms. Two variables with different names count as different, even if they could
// be bound to one object.
bool same_atom(const Expr& a, const Expr& b) {
  // The size test also keeps the loop below from running past the end of b.args.
  if (a.pred != b.pred || a.args.size() != b.args.size()) return false;
  for (std::size_t i = 0; i < a.args.size(); ++i)
    if (a.args[i].is_var != b.args[i].is_var ||
        a.args[i].var != b.args[i].var || a.args[i].object != b.args[i].object)
      return false;
  return true;
}

// Tags every construct of e under the prefix where, with the construct
// that holds it for effects ("when>when", "forall>when").
void tag(const std::string& where, const Expr& e, Op parent,
         std::set<std::string>& seen, std::vector<std::string> scope = {}) {
  for (const Variable& v : e.vars) {
    if (std::find(scope.begin(), scope.end(), v.name) != scope.end())
      seen.insert("a variable hides another");
    // scope is passed by value, so a name added here reaches the expressions inside e but not its
    // siblings.
    scope.push_back(v.name);
  }
  // An equality in a precondition gives "pre:=", a disjunction in the initial state "init:or".
  seen.insert(where + op_name(e.op));
  if (e.op == Op::AND && e.kids.empty()) seen.insert(where + "empty-and");
  if (where == "effect:") {
    // The caller passes AND as the parent of a whole effect, so a oneof that is the entire effect
    // is recorded as "effect:and>oneof", just like one written inside a conjunction.
    seen.insert(where + op_name(parent) + ">" + op_name(e.op));
    // Tries every ordered pair of direct members, so (and (not (p ?x)) (p ?x)) counts in either
    // order, while an add nested in a when does not. The test for NOT comes before d.kids[0] is
    // read, since an atom has no member to look at.
    if (e.op == Op::AND)
      for (const Expr& d : e.kids)
        for (const Expr& a : e.kids)
          if (d.op == Op::NOT && a.op == Op::ATOM && same_atom(d.kids[0], a))
            seen.insert("effect:add-and-delete");
  }
  if (where == "init:" && e.op == Op::ONEOF)
    for (const Expr& k : e.kids)
      if (k.op == Op::AND) seen.insert("init:oneof-conjunction");
  // Six members or more count as wide: a oneof over six atoms adds "init:wide oneof" beside its
  // plain "init:oneof".
  if (where == "init:" && e.kids.size() >= 6)
    seen.insert(std::string("init:wide ") + op_name(e.op));
  if ((e.op == Op::FORALL || e.op == Op::EXISTS) && e.vars.size() > 1)
    seen.insert(where + "two-variables");
  for (const Expr& k : e.kids) tag(where, k, e.op, seen, scope);
}

// Tags from all 300 seeds go into one set, so a construct has to turn up in only one problem,
// whereas the size and initial-world limits must hold for each seed.
TEST(Generator, ProblemsUseEveryConstructAndStayEnumerable) {
  std::set<std::string> seen;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    const Generated g = generate(seed);
    const Problem& p = g.problem;
    const Interpreter in(p);
    // Fourteen atoms mean at most 2^14 = 16384 worlds. The bound is asserted before the initial
    // worlds are asked for, so an oversized problem ends the test here.
    ASSERT_LE(in.atoms().size(), 14u) << "seed " << seed;
    ASSERT_FALSE(in.initial_worlds().empty()) << "seed " << seed;
    for (const Action& a : p.actions) {
      // A missing precondition is kept apart from an empty conjunction, which is tagged
      // "pre:empty-and".
      if (!a.has_precondition) seen.insert("no precondition");
      std::vector<std::string> params;
      // The parameters form the outermost scope, so a quantifier inside the action that reuses a
      // parameter's name counts as hiding it.
      for (const Variable& v : a.params) params.push_back(v.name);
      if (a.has_precondition)
        tag("pre:", a.precondition, Op::AND, seen, params);
      tag("effect:", a.effect, Op::AND, seen, params);
      seen.insert("parameters " + std::to_string(a.params.size()));
    }
    for (const Expr& item : p.init) tag("init:", item, Op::AND, seen);
    tag("goal:", p.goal, Op::AND, seen);
    for (const Object& o : p.objects)
      if (o.constant) seen.insert("constant");
    std::set<std::string> names;
    for (const Predicate& pred : p.predicates) names.insert(pred.name);
    for (const Action& a : p.actions) names.insert(a.name);
    for (const Object& o : p.objects) names.insert(o.name);
    for (const std::string& n : names) {
      if (n == "goal" || n == "if" || n == "action" || n == "causes")
        seen.insert("a word of the action language as a name");
      // Every underscore is replaced at once: a_b is paired with a-b, and a_b_c with a-b-c but not
      // with a-b_c. Names of predicates, actions and objects share one set, so a pair may mix
      // kinds.
      std::string dashed = n;
      std::replace(dashed.begin(), dashed.end(), '_', '-');
      if (dashed != n && names.count(dashed))
        seen.insert("names that differ by _ for -");
    }
    // Type 0 acts as the root, so only a parent with a higher index makes a second level; the loop
    // over types without objects skips the root too.
    for (const Type& t : p.types)
      if (t.parent > 0) seen.insert("subtype of a subtype");
    for (const Predicate& pred : p.predicates) {
      seen.insert("arity " + std::to_string(pred.arg_types.size()));
      if (pred.written_types != pred.arg_types && !pred.written_types.empty())
        seen.insert("atoms outside the declared types");
    }
    for (std::size_t t = 1; t < p.types.size(); ++t)
      if (in.objects_of(static_cast<int>(t)).empty())
        seen.insert("type without objects");
  }
  // Each entry must match a tag built above letter for letter, including the names from op_name.
  const char* const wanted[] = {"no precondition",
                                "parameters 0",
                                "parameters 1",
                                "parameters 2",
                                "constant",
                                "subtype of a subtype",
                                "type without objects",
                                "arity 0",
                                "arity 1",
                                "arity 2",
                                "pre:atom",
                                "pre:=",
                                "pre:not",
                                "pre:and",
                                "pre:empty-and",
                                "pre:or",
                                "pre:imply",
                                "pre:forall",
                                "pre:exists",
                                "pre:two-variables",
                                "effect:atom",
                                "effect:not",
                                "effect:and",
                                "effect:empty-and",
                                "effect:when",
                                "effect:forall",
                                "effect:add-and-delete",
                                "effect:when>when",
                                "effect:forall>when",
                                "effect:when>forall",
                                "effect:forall>forall",
                                "effect:two-variables",
                                "effect:oneof",
                                "effect:and>oneof",
                                "effect:oneof>oneof",
                                "effect:when>oneof",
                                "effect:forall>oneof",
                                "effect:oneof>when",
                                "init:atom",
                                "init:not",
                                "init:unknown",
                                "init:oneof",
                                "init:or",
                                "init:and",
                                "init:oneof-conjunction",
                                "init:wide oneof",
                                "init:wide or",
                                "goal:atom",
                                "goal:=",
                                "goal:and",
                                "goal:or",
                                "goal:not",
                                "goal:imply",
                                "goal:forall",
                                "goal:exists"};
  // EXPECT rather than ASSERT lets one run list every construct that is absent.
  for (const char* w : wanted) EXPECT_TRUE(seen.count(w)) << w;
}

TEST(Generator, TextSpellsNamesInMixedCase) {
  const Generated g = generate(7);
  int upper = 0, lower = 0;
  for (char c : g.domain_text + g.problem_text) {
    // The cast matters because std::isupper and std::islower are undefined for negative values,
    // which a plain char may hold. Digits and punctuation add to neither count.
    upper += std::isupper(static_cast<unsigned char>(c)) ? 1 : 0;
    lower += std::islower(static_cast<unsigned char>(c)) ? 1 : 0;
  }
  EXPECT_GT(upper, 20);
  EXPECT_GT(lower, 20);
}

}  // namespace
