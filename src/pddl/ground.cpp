// Grounding.  Action schemas are instantiated parameter by parameter, and a
// binding is dropped as soon as a static test of its precondition (a
// predicate no effect changes, or "=") fails.  Formulas are folded with the
// values known before any action and turned into disjunctive form; after
// the pruning of reach.cpp, the ground task is written into the parsed
// domain model: fluents, laws, the initial formula and the goal clauses.
#include "pddl/ground.hpp"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>

#include "pddl/grounder.hpp"
#include "base/output.hpp"
#include "base/run_error.hpp"
#include "base/status.hpp"
#include "base/time_limit.hpp"

namespace pddl {

// Adds n to one running total for the whole task, not for a single action or formula, so many
// small pieces reach the limit just as one huge quantifier does. The callers inside quantifier
// loops count each combination before building it, which stops the expansion early.
void Grounder::count_parts(std::size_t n) {
  m_parts += static_cast<long long>(n);
  if (m_parts > MAX_GROUND_PARTS)
    fail("grounding builds more than " + std::to_string(MAX_GROUND_PARTS) +
         " quantifier instances, effects and precondition terms; the task "
         "is too large.");
}

// Whether the literal is already marked as attainable. An atom beyond the arrays was first met
// during grounding and has no mark yet; it starts false, so its negative literal (odd code) is
// sure and its positive one is not.
bool Grounder::sure(int lit) const {
  const std::size_t a = static_cast<std::size_t>(lit / 2);
  if (a >= m_sure_true.size()) return lit % 2 == 1;
  return lit % 2 == 0 ? m_sure_true[a] : m_sure_false[a];
}

// Marks one value of an atom as attainable. Marks are only added, and an atom with both marks must
// become a fluent, so the fluent limit can already fail here, before the rest of the task is
// grounded.
void Grounder::make_sure(int lit) {
  const std::size_t a = static_cast<std::size_t>(lit / 2);
  if (a >= m_sure_true.size()) {
    // The defaults must agree with what sure() answers for an atom beyond the arrays: not true,
    // but false.
    m_sure_true.resize(a + 1, false);
    m_sure_false.resize(a + 1, true);
  }
  std::vector<bool>& side = lit % 2 == 0 ? m_sure_true : m_sure_false;
  // Returning on a mark already set is what keeps an atom from being counted twice: the count
  // below rises only when the second of its two marks is new.
  if (side[a]) return;
  side[a] = true;
  if (m_sure_true[a] && m_sure_false[a] && ++m_sure_fluents > MAX_FLUENTS)
    fail("the task grounds to more than " + std::to_string(MAX_FLUENTS) +
         " fluents; at most " + std::to_string(MAX_FLUENTS) +
         " are supported.");
}

// The atoms open initially are fluents whatever the actions do.
void Grounder::count_sure_fluents() {
  m_sure_true.assign(m_task.atoms.size(), false);
  m_sure_false.assign(m_task.atoms.size(), true);
  for (std::size_t a = 0; a < m_task.atoms.size(); ++a) {
    const InitValue v = init_value(static_cast<int>(a));
    // This mark must be right before make_sure runs, since make_sure counts the atom once both
    // marks stand. An atom known true ends as (true, not false) and adds nothing; an open one gets
    // both marks and adds one fluent; one known false keeps only its false mark.
    m_sure_false[a] = v != INIT_TRUE;
    if (v != INIT_FALSE) make_sure(2 * static_cast<int>(a));
  }
}

// Throws instead of returning, and main() turns the RunError into the end of the run. The callers
// rely on this: they have no path of their own for going on after a failed limit.
void Grounder::fail(const std::string& message) const {
  throw RunError(Status::UsageOrInput,
                 "ERROR: " + shown(m_file) + ": " + message + "\n");
}

// Known values of the atoms before any action: plain atoms true, negated
// ones false, atoms under unknown, oneof or or open, everything else false.
void Grounder::read_init() {
  std::vector<int> unit(m_task.atoms.size(), -1);  // line of a unit fact
  m_init.assign(m_task.atoms.size(), INIT_FALSE);
  std::vector<bool> open(m_task.atoms.size(), false);
  for (const InitItem& item : m_task.init) {
    if (item.kind == InitItem::TRUE || item.kind == InitItem::FALSE) {
      const InitValue v = item.kind == InitItem::TRUE ? INIT_TRUE : INIT_FALSE;
      // Stating the same fact twice is accepted; only opposite values clash. The test reads the
      // stored value only when a unit fact set it, because INIT_FALSE is also the default of an
      // atom nobody stated.
      if (unit[item.atom] >= 0 && m_init[item.atom] != v)
        fail("the initial state is contradictory: " +
             shown(m_task.atom_name(item.atom)) +
             " is stated both true and false (line " +
             std::to_string(item.line) + ").");
      unit[item.atom] = item.line;
      m_init[item.atom] = v;
    } else if (item.kind == InitItem::UNKNOWN) {
      open[item.atom] = true;
    } else {
      for (const Conj& o : item.options)
        for (int lit : o) open[lit / 2] = true;
    }
  }
  // Open atoms are settled after the whole list is read, so that the order of the items does not
  // matter: an atom stated true and also listed in a oneof stays true, wherever the two stand.
  for (std::size_t a = 0; a < open.size(); ++a)
    if (open[a] && unit[a] < 0) m_init[a] = INIT_OPEN;
}

// Lists for each type its objects, those of its subtypes included, in rising object number.
// Quantifiers and parameters step through these lists, so this order also fixes the order of the
// ground actions and the object an unused parameter takes.
void Grounder::index_objects() {
  m_objects_of.assign(m_task.type_names.size(), {});
  for (std::size_t t = 0; t < m_task.type_names.size(); ++t)
    for (std::size_t o = 0; o < m_task.object_names.size(); ++o)
      if (m_task.is_subtype(m_task.object_type[o], static_cast<int>(t)))
        m_objects_of[t].push_back(static_cast<int>(o));
}

// Before reachability: atoms of predicates no effect changes have their
// initial value when it is known; every other atom is a fluent literal.
int Grounder::classify_initial(const std::vector<int>& key) {
  if (m_changed_pred[key[0]]) return m_task.atom_id(key);
  auto it = m_task.atom_ids.find(key);
  // The lookup uses find because a static atom missing from the index needs no number: no effect
  // can make it true and the initial state does not mention it, so it is false for good.
  if (it == m_task.atom_ids.end()) return KNOWN_FALSE;
  const InitValue v = init_value(it->second);
  if (v == INIT_OPEN) return it->second;
  return v == INIT_TRUE ? KNOWN_TRUE : KNOWN_FALSE;
}

// After reachability: constants have their value, other atoms are fluents.
int Grounder::classify_final(const std::vector<int>& key) const {
  // Looks up without adding atoms, as the atom count is fixed by now. A goal atom that neither the
  // initial state nor a ground action brought into the index can never become true.
  auto it = m_task.atom_ids.find(key);
  if (it == m_task.atom_ids.end()) return KNOWN_FALSE;
  const int a = it->second;
  if (!is_constant(a)) return a;
  return m_can_true[a] ? KNOWN_TRUE : KNOWN_FALSE;
}

// Builds the folded ground formula of f under the binding, bottom up. The classify argument
// decides which atoms are constants, so the same code serves action schemas before reachability
// and the goal after it. Quantifiers write their variables into slots of the binding, which is why
// it is not const.
template <class Classify>
GFormula Grounder::instantiate(const Formula& f, std::vector<int>& binding,
                               Classify& classify) {
  auto object = [&](const Term& t) { return t.is_var ? binding[t.id] : t.id; };
  switch (f.kind) {
    case Formula::ATOM: {
      std::vector<int> key{f.atom.pred};
      for (const Term& t : f.atom.args) key.push_back(object(t));
      const int c = classify(key);
      if (c == KNOWN_TRUE || c == KNOWN_FALSE) return constant(c == KNOWN_TRUE);
      GFormula g;
      g.kind = GFormula::LIT;
      // Literal codes are twice the atom, plus one when negated: atom 5 gives 10, and its negation
      // 11.
      g.lit = 2 * c;
      return g;
    }
    case Formula::EQUALS:
      return constant(object(f.atom.args[0]) == object(f.atom.args[1]));
    case Formula::NOT:
      return negation(instantiate(f.kids[0], binding, classify));
    case Formula::IMPLY:
      return combine(GFormula::OR,
                     {negation(instantiate(f.kids[0], binding, classify)),
                      instantiate(f.kids[1], binding, classify)});
    case Formula::AND:
    case Formula::OR: {
      std::vector<GFormula> kids;
      for (const Formula& k : f.kids) {
        kids.push_back(instantiate(k, binding, classify));
        const GFormula::Kind decided =
            f.kind == Formula::AND ? GFormula::FALSE : GFormula::TRUE;
        // Stops at the first operand that decides the result. combine() would fold to the same
        // constant, but only after the remaining operands, perhaps large quantifiers, had been
        // built.
        if (kids.back().kind == decided) return kids.back();
      }
      return combine(f.kind == Formula::AND ? GFormula::AND : GFormula::OR,
                     std::move(kids));
    }
    case Formula::FORALL:
    case Formula::EXISTS: {
      // Every combination of objects for the bound variables, as an odometer.
      const bool all = f.kind == Formula::FORALL;
      std::vector<GFormula> kids;
      const std::size_t n = f.vars.size();
      std::vector<std::size_t> at(n, 0);
      // Over an empty type a forall is true and an exists is false. The loop below also depends on
      // this return, because it reads the first object of each list before testing any length.
      for (std::size_t i = 0; i < n; ++i)
        if (m_objects_of[f.var_types[i]].empty()) return constant(all);
      for (;;) {
        for (std::size_t i = 0; i < n; ++i)
          binding[f.vars[i]] = m_objects_of[f.var_types[i]][at[i]];
        count_parts(1);
        kids.push_back(instantiate(f.kids[0], binding, classify));
        if (kids.back().kind == (all ? GFormula::FALSE : GFormula::TRUE))
          return kids.back();
        std::size_t i = 0;
        // The first variable turns fastest, and a wheel that wraps carries to the next. With lists
        // of 2 and 3 objects the positions run 00, 10, 01, 11, 02, 12; then both wrap, i reaches 2
        // and the loop ends after 6 instances.
        while (i < n && ++at[i] == m_objects_of[f.var_types[i]].size())
          at[i++] = 0;
        if (i == n) break;
      }
      return combine(all ? GFormula::AND : GFormula::OR, std::move(kids));
    }
  }
  return constant(true);
}

namespace {

void mark_used(const std::vector<Term>& args, std::vector<bool>& used) {
  // Slots from used.size() upwards belong to quantified variables rather than parameters, so they
  // are skipped.
  for (const Term& t : args)
    if (t.is_var && static_cast<std::size_t>(t.id) < used.size())
      used[t.id] = true;
}

void mark_used(const Formula& f, std::vector<bool>& used) {
  mark_used(f.atom.args, used);
  for (const Formula& k : f.kids) mark_used(k, used);
}

void mark_used(const Effect& e, std::vector<bool>& used) {
  mark_used(e.atom.args, used);
  mark_used(e.cond, used);
  for (const Effect& k : e.kids) mark_used(k, used);
}

// The number of parameters a conjunct of a precondition needs bound when
// it is a static test (an "=", or an atom of a predicate no effect changes,
// either possibly negated, over parameters and constants); -1 otherwise.
int test_needs(const Formula& c, const std::vector<bool>& changed,
               std::size_t params) {
  // One negation is looked through; a test buried deeper, such as one inside an "or", is not used
  // for early pruning and is decided when the full precondition is instantiated.
  const Formula& f = c.kind == Formula::NOT ? c.kids[0] : c;
  if (f.kind != Formula::EQUALS &&
      (f.kind != Formula::ATOM || changed[f.atom.pred]))
    return -1;
  int needs = 0;
  for (const Term& t : f.atom.args) {
    if (!t.is_var) continue;
    if (static_cast<std::size_t>(t.id) >= params) return -1;
    // Parameters are bound from the left, so the highest one named decides when the test can run.
    // For a test over parameters 0 and 2 the result is 3: it is asked once three are bound. A test
    // over constants alone gives 0 and is asked before any binding.
    needs = std::max(needs, t.id + 1);
  }
  return needs;
}

}  // namespace

// Prepares one schema for enumerate(): the static conjuncts are sorted by the number of bound
// parameters they need, and the parameters that neither precondition nor effect names are flagged.
// The tests only prune, for add_instance() still instantiates the whole precondition.
void Grounder::ground_schema(const ActionSchema& schema) {
  const std::size_t params = schema.param_types.size();
  m_tests.assign(params + 1, {});
  const Formula& pre = schema.precondition;
  std::vector<const Formula*> conjuncts;
  if (pre.kind == Formula::AND)
    for (const Formula& k : pre.kids) conjuncts.push_back(&k);
  else
    conjuncts.push_back(&pre);
  for (const Formula* c : conjuncts) {
    const int needs = test_needs(*c, m_changed_pred, params);
    if (needs >= 0) m_tests[needs].push_back(c);
  }
  std::vector<bool> used(params, false);
  mark_used(schema.precondition, used);
  mark_used(schema.effect, used);
  m_unused.assign(params, false);
  for (std::size_t i = 0; i < params; ++i) m_unused[i] = !used[i];
  // One entry per schema, in the order in which run() grounds them.
  m_unused_of.push_back(m_unused);
  // The binding has slots for the quantified variables too, beyond the parameters, so
  // instantiate() can write them in place.
  std::vector<int> binding(schema.slots, 0);
  enumerate(schema, 0, binding);
}

// Whether a static test (see test_needs) fails under the binding.  It is
// asked for every partial binding, so it builds no formula.
bool Grounder::test_fails(const Formula& c, const std::vector<int>& binding) {
  const bool negative = c.kind == Formula::NOT;
  const Formula& f = negative ? c.kids[0] : c;
  auto object = [&](const Term& t) { return t.is_var ? binding[t.id] : t.id; };
  // Comparing with negative covers both signs: a plain "=" fails when the objects differ, a
  // negated one when they are equal.
  if (f.kind == Formula::EQUALS)
    return (object(f.atom.args[0]) == object(f.atom.args[1])) == negative;
  m_key.assign(1, f.atom.pred);
  for (const Term& t : f.atom.args) m_key.push_back(object(t));
  const int c_value = classify_initial(m_key);
  // A static atom that is open initially has no known value, so the binding is kept and the atom
  // stays in the precondition as a literal.
  if (c_value != KNOWN_TRUE && c_value != KNOWN_FALSE) return false;
  return (c_value == KNOWN_TRUE) == negative;
}

// Depth-first over the parameters. On entry the first slot ones are bound, and exactly the tests
// that became decidable with the last of them are asked; a failing test cuts off the whole subtree
// below.
void Grounder::enumerate(const ActionSchema& schema, std::size_t slot,
                         std::vector<int>& binding) {
  for (const Formula* test : m_tests[slot])
    if (test_fails(*test, binding)) return;
  if (slot == schema.param_types.size()) {
    add_instance(schema, binding);
    return;
  }
  const std::vector<int>& objects = m_objects_of[schema.param_types[slot]];
  // An unused parameter takes the first object of its type only.
  const std::size_t n = m_unused[slot]
                            ? std::min<std::size_t>(objects.size(), 1)
                            : objects.size();
  for (std::size_t k = 0; k < n; ++k) {
    const int o = objects[k];
    check_time_limit();
    // Partial bindings count as well, over all schemas together, so the limit also bounds a search
    // that ends up producing few actions.
    if (++m_bindings > MAX_BINDINGS)
      fail("grounding needs more than " + std::to_string(MAX_BINDINGS) +
           " parameter bindings; the task is too large.");
    binding[slot] = o;
    enumerate(schema, slot + 1, binding);
  }
}

// Turns one complete binding into a ground action, or into nothing when its precondition folds to
// false. Parameters go into the name, as in move(a,b); a schema without parameters keeps its bare
// name.
void Grounder::add_instance(const ActionSchema& schema,
                            std::vector<int>& binding) {
  auto classify = [this](const std::vector<int>& key) {
    return classify_initial(key);
  };
  GroundAction a;
  a.name = schema.name;
  for (std::size_t i = 0; i < schema.param_types.size(); ++i)
    a.name += (i == 0 ? "(" : ",") + m_task.object_names[binding[i]];
  if (!schema.param_types.empty()) a.name += ")";
  if (!dnf(instantiate(schema.precondition, binding, classify), a.pre,
           MAX_TERMS))
    fail("the precondition of " + shown(a.name) + " has more than " +
         std::to_string(MAX_TERMS) + " disjuncts in disjunctive form.");
  // No term means the precondition is unsatisfiable; a true one has a single empty term instead.
  // Leaving before the effects are collected keeps them from adding atoms and parts for an action
  // that can never run.
  if (a.pre.empty()) return;
  count_parts(a.pre.size());
  std::vector<GFormula> path;
  collect_effects(schema, schema.effect, binding, path, a);
  // Tested only for actions that survived their precondition, and before the push, so exactly
  // m_action_limit actions are still accepted.
  if (m_actions.size() >= m_action_limit)
    fail("grounding makes more than " + std::to_string(m_action_limit) +
         " actions; the task is too large (option --max-actions).");
  auto all_sure = [this](const Conj& c) {
    return std::all_of(c.begin(), c.end(), [this](int l) { return sure(l); });
  };
  // When one precondition term consists of marked literals, the effects whose conditions are
  // marked too get their marks. This is a single pass in grounding order that leaves the choices
  // out, so it may miss attainable values; it serves to reach the fluent limit early.
  if (std::any_of(a.pre.begin(), a.pre.end(), all_sure))
    for (const GroundEffect& e : a.effects)
      if (all_sure(e.cond)) make_sure(e.lit);
  m_actions.push_back(std::move(a));
}

// Flattens an effect into conditional literals; path holds the conditions
// of the enclosing "when"s.
void Grounder::collect_effects(const ActionSchema& schema, const Effect& e,
                               std::vector<int>& binding,
                               std::vector<GFormula>& path, GroundAction& out) {
  auto classify = [this](const std::vector<int>& key) {
    return classify_initial(key);
  };
  switch (e.kind) {
    case Effect::AND:
      for (const Effect& k : e.kids)
        collect_effects(schema, k, binding, path, out);
      return;
    case Effect::WHEN: {
      GFormula c = instantiate(e.cond, binding, classify);
      // A condition that folded to true needs no case of its own: it is pushed and combine() drops
      // it later.
      if (c.kind == GFormula::FALSE) return;
      path.push_back(std::move(c));
      collect_effects(schema, e.kids[0], binding, path, out);
      path.pop_back();
      return;
    }
    case Effect::FORALL: {
      const std::size_t n = e.vars.size();
      for (std::size_t i = 0; i < n; ++i)
        if (m_objects_of[e.var_types[i]].empty()) return;
      std::vector<std::size_t> at(n, 0);
      for (;;) {
        for (std::size_t i = 0; i < n; ++i)
          binding[e.vars[i]] = m_objects_of[e.var_types[i]][at[i]];
        count_parts(1);
        collect_effects(schema, e.kids[0], binding, path, out);
        std::size_t i = 0;
        while (i < n && ++at[i] == m_objects_of[e.var_types[i]].size())
          at[i++] = 0;
        if (i == n) return;
      }
    }
    case Effect::LITERAL: {
      std::vector<int> key{e.atom.pred};
      for (const Term& t : e.atom.args)
        key.push_back(t.is_var ? binding[t.id] : t.id);
      const int lit = 2 * m_task.atom_id(key) + (e.positive ? 0 : 1);
      Terms terms;
      // An empty path folds to true and gives one empty term, hence an unconditional effect.
      // Otherwise each disjunct becomes its own effect: r under "p or q" yields r if p and r if q.
      // Conditions that contradict each other give no term and so no effect.
      if (!dnf(combine(GFormula::AND, path), terms, MAX_TERMS))
        fail("an effect condition of " + shown(out.name) + " has more than " +
             std::to_string(MAX_TERMS) + " disjuncts in disjunctive form.");
      count_parts(terms.size());
      for (Conj& c : terms) out.effects.push_back({std::move(c), lit});
      return;
    }
    case Effect::ONEOF: {
      const Outcomes options = outcomes(e, binding, out.name);
      Terms terms;
      if (!dnf(combine(GFormula::AND, path), terms, MAX_TERMS))
        fail("an effect condition of " + shown(out.name) + " has more than " +
             std::to_string(MAX_TERMS) + " disjuncts in disjunctive form.");
      count_parts(terms.size());
      for (const Conj& c : terms) add_choices(options, c, out);
      return;
    }
  }
}

// The possible outcomes of an effect inside an option.  A oneof inside an
// option, or two beside each other, give the products of their options:
// the same successor worlds as choosing each one apart.
Outcomes Grounder::outcomes(const Effect& e, std::vector<int>& binding,
                            const std::string& action) {
  auto classify = [this](const std::vector<int>& key) {
    return classify_initial(key);
  };
  // Joins each outcome of a with each of b. The outcome list {{}}, one outcome without effects, is
  // the neutral element; an empty list would wipe out the product. Sizes multiply, hence the test
  // before anything is built.
  auto product = [&](const Outcomes& a, const Outcomes& b) {
    if (a.size() * b.size() > MAX_TERMS)
      fail("an effect of " + shown(action) + " has more than " +
           std::to_string(MAX_TERMS) + " outcomes.");
    Outcomes out;
    for (const auto& x : a)
      for (const auto& y : b) {
        out.push_back(x);
        out.back().insert(out.back().end(), y.begin(), y.end());
      }
    count_parts(out.size());
    return out;
  };
  switch (e.kind) {
    case Effect::AND: {
      Outcomes out{{}};
      // Two oneofs side by side with 2 and 3 options leave 6 outcomes here, while a plain literal
      // has one outcome and keeps the number as it is.
      for (const Effect& k : e.kids)
        out = product(out, outcomes(k, binding, action));
      return out;
    }
    case Effect::ONEOF: {
      Outcomes out;
      for (const Effect& k : e.kids) {
        Outcomes o = outcomes(k, binding, action);
        // The outcomes are appended in order, so a oneof nested directly in another is flattened:
        // a, or one of b and c, gives the three options a, b, c.
        out.insert(out.end(), o.begin(), o.end());
        if (out.size() > MAX_TERMS)
          fail("an effect of " + shown(action) + " has more than " +
               std::to_string(MAX_TERMS) + " outcomes.");
      }
      return out;
    }
    case Effect::WHEN: {
      GFormula c = instantiate(e.cond, binding, classify);
      // A condition that is never met still leaves one outcome, the one where nothing happens;
      // returning no outcome would remove the option from the enclosing oneof.
      if (c.kind == GFormula::FALSE) return {{}};
      Terms terms;
      if (!dnf(c, terms, MAX_TERMS))
        fail("an effect condition of " + shown(action) + " has more than " +
             std::to_string(MAX_TERMS) + " disjuncts in disjunctive form.");
      Outcomes out = outcomes(e.kids[0], binding, action);
      // The condition goes onto the effects and not onto the outcome, so the number of outcomes
      // stays the same; an outcome whose effects do not fire just changes nothing. An effect is
      // copied once per disjunct, and a copy whose condition would contradict itself is dropped.
      for (auto& o : out) {
        std::vector<GroundEffect> conditioned;
        for (const GroundEffect& g : o)
          for (const Conj& t : terms) {
            Conj both;
            if (conjoin(g.cond, t, both)) conditioned.push_back({both, g.lit});
          }
        o = std::move(conditioned);
      }
      count_parts(out.size());
      return out;
    }
    case Effect::FORALL: {
      const std::size_t n = e.vars.size();
      for (std::size_t i = 0; i < n; ++i)
        if (m_objects_of[e.var_types[i]].empty()) return {{}};
      Outcomes out{{}};
      std::vector<std::size_t> at(n, 0);
      for (;;) {
        for (std::size_t i = 0; i < n; ++i)
          binding[e.vars[i]] = m_objects_of[e.var_types[i]][at[i]];
        count_parts(1);
        // The instances are independent, so their outcomes multiply: a two-way oneof over 3
        // objects gives 8.
        out = product(out, outcomes(e.kids[0], binding, action));
        std::size_t i = 0;
        while (i < n && ++at[i] == m_objects_of[e.var_types[i]].size())
          at[i++] = 0;
        if (i == n) return out;
      }
    }
    case Effect::LITERAL: {
      std::vector<int> key{e.atom.pred};
      for (const Term& t : e.atom.args)
        key.push_back(t.is_var ? binding[t.id] : t.id);
      return {{{Conj(), 2 * m_task.atom_id(key) + (e.positive ? 0 : 1)}}};
    }
  }
  return {{}};
}

// A oneof under the condition context becomes laws whose options are plain
// literal sets: the conditions inside the options split the context into
// disjoint cells (a cell either implies or contradicts each of them), and in
// each cell an option makes true the literals whose conditions hold there.
// The option order is kept, so option i of every cell is the oneof's i-th.
void Grounder::add_choices(const Outcomes& options, const Conj& context,
                           GroundAction& out) {
  // The cells stay disjoint and together cover the context. Each split only adds literals, so what
  // an earlier condition decided for a cell still holds later. From an empty context, the
  // condition "p and q" gives the cells {p, q}, {not p} and {p, not q}.
  Terms cells{context};
  for (const auto& o : options)
    for (const GroundEffect& g : o) {
      Terms next;
      for (const Conj& k : cells) {
        Terms inside, outside;
        split_by(k, g.cond, inside, outside);
        next.insert(next.end(), inside.begin(), inside.end());
        next.insert(next.end(), outside.begin(), outside.end());
      }
      if (next.size() > MAX_TERMS)
        fail("a oneof effect of " + shown(out.name) + " needs more than " +
             std::to_string(MAX_TERMS) + " laws for its conditions.");
      cells.swap(next);
    }
  count_parts(cells.size());
  for (Conj& k : cells) {
    GroundChoice c;
    c.cond = k;
    bool changes = false;
    for (const auto& o : options) {
      Conj lits;
      // After the splitting a cell either contains a condition whole or contradicts it, so
      // inclusion is enough to tell whether the effect fires there. Both sequences must be sorted
      // for std::includes.
      for (const GroundEffect& g : o)
        if (std::includes(k.begin(), k.end(), g.cond.begin(), g.cond.end()))
          lits.push_back(g.lit);
      std::sort(lits.begin(), lits.end());
      lits.erase(std::unique(lits.begin(), lits.end()), lits.end());
      // Delete-then-add within the outcome: the add wins.
      std::erase_if(lits, [&](int lit) {
        return lit % 2 == 1 &&
               std::binary_search(lits.begin(), lits.end(), negated(lit));
      });
      changes = changes || !lits.empty();
      // An option that changes nothing in this cell is kept, because "nothing happens" is then one
      // of the possible outcomes and the later options must keep their positions.
      c.options.push_back(std::move(lits));
    }
    // A cell where each option came out empty needs no law. If the only effect in the oneof is q
    // under p, the cell {p} gives a law and the cell {not p} gives none.
    if (changes) out.choices.push_back(std::move(c));
  }
}

void Grounder::fill(Reader& reader) {
  Node* init = initial_formula();

  // Atoms that reachability found constant get no fluent; their value is already folded into what
  // is written below.
  for (int a = 0; a < m_atom_count; ++a)
    if (!is_constant(a)) reader.m_fluents.insert(fluent_name(a));
  for (const std::string& s : m_aux_names) reader.m_fluents.insert(s);
  // The formula true needs a fluent to be written as f | -f; a task left
  // without any gets a placeholder that nothing else names.
  if (reader.m_fluents.empty()) reader.m_fluents.insert("_placeholder");
  if (init == nullptr) {
    const std::string& f = *reader.m_fluents.begin();
    init = new Node{"|", leaf(f), leaf("-" + f)};
  }
  reader.m_init = *init;

  for (const GroundAction& a : m_actions) {
    check_time_limit();
    reader.m_actions.insert(a.name);
    // dnf() leaves its terms sorted, and the empty term, which stands for true, sorts first.
    // Looking at the front is therefore enough to see that the action needs no executability law;
    // otherwise each disjunct becomes one.
    if (!a.pre.front().empty())
      for (const Conj& c : a.pre) {
        Proposition p;
        p.n_type = EXECUTABILITY;
        p.act_name = a.name;
        for (int lit : c) p.precond.insert(literal_name(lit));
        reader.m_propositions.push_back(std::move(p));
      }
    // Effects under the same condition form one law.
    std::map<Conj, std::size_t> law_of;
    // The map only finds the law of a condition, while the vector keeps the laws in the order in
    // which their conditions first appear. Effects p if c, q, and r if c become two laws: p and r
    // if c, then q.
    std::vector<Proposition> laws;
    for (const GroundEffect& e : a.effects) {
      auto [it, fresh] = law_of.emplace(e.cond, laws.size());
      if (fresh) {
        Proposition p;
        p.n_type = DYNAMIC;
        p.act_name = a.name;
        for (int lit : e.cond) p.precond.insert(literal_name(lit));
        laws.push_back(std::move(p));
      }
      laws[it->second].effect.insert(literal_name(e.lit));
    }
    for (Proposition& p : laws) reader.m_propositions.push_back(std::move(p));
    for (const GroundChoice& c : a.choices) {
      Proposition p;
      p.n_type = DYNAMIC;
      p.act_name = a.name;
      for (int lit : c.cond) p.precond.insert(literal_name(lit));
      for (const Conj& o : c.options) {
        // The option is added before its literals, so an empty one still arrives as an empty set.
        p.options.emplace_back();
        for (int lit : o) p.options.back().insert(literal_name(lit));
      }
      reader.m_propositions.push_back(std::move(p));
    }
  }

  auto classify = [this](const std::vector<int>& key) {
    return classify_final(key);
  };
  std::vector<int> binding(m_task.goal_slots, 0);
  const GFormula goal = instantiate(m_task.goal, binding, classify);
  Terms clauses;  // the goal's clause form: the negation's terms, negated
  // Each term of the negation, negated again, is one clause. For the goal "p and (q or r)" the
  // negation has the terms {not p} and {not q, not r}, which give the clauses {p} and {q, r}. A
  // goal that folds to true leaves no clause; one that folds to false leaves a single empty
  // clause, which nothing satisfies.
  if (!dnf(negation(goal), clauses, MAX_GOAL_CLAUSES))
    fail("the goal has more than " + std::to_string(MAX_GOAL_CLAUSES) +
         " clauses in conjunctive form.");
  for (const Conj& c : clauses) {
    StringList names;
    for (int lit : c) names.insert(literal_name(negated(lit)));
    reader.m_gd.insert(std::move(names));
  }
}

// Runs the phases in the order their data needs: the changed predicates and initial values must be
// known before a schema is grounded, because static tests read both, and the object lists before
// the first parameter is bound. Reachability and pruning then work on the complete set of actions,
// and fill() writes only what they left.
void Grounder::run(Reader& reader) {
  m_changed_pred.assign(m_task.predicates.size(), false);
  std::vector<const Effect*> todo;
  for (const ActionSchema& s : m_task.actions) todo.push_back(&s.effect);
  // Walks the effect trees with an explicit stack. A predicate counts as changed when a literal of
  // it occurs anywhere in an effect, whether or not its condition can ever hold.
  while (!todo.empty()) {
    const Effect* e = todo.back();
    todo.pop_back();
    if (e->kind == Effect::LITERAL) m_changed_pred[e->atom.pred] = true;
    for (const Effect& k : e->kids) todo.push_back(&k);
  }
  read_init();
  count_sure_fluents();
  index_objects();
  for (const ActionSchema& s : m_task.actions) ground_schema(s);
  // Taken only after the last schema, because grounding adds atoms; from here on, numbers at or
  // above it are not atoms of the task.
  m_atom_count = static_cast<int>(m_task.atoms.size());
  reach();
  prune();
  fill(reader);
  keep_pruned_names();
}

// The grounder exists only for this call; what outlasts it is what it wrote into the reader and
// the atoms it added to the task. The action limit is read from the reader, so it must be set
// there beforehand.
void ground_into(Task& task, Reader& reader, const std::string& file) {
  Grounder(task, file, reader.m_action_limit).run(reader);
}

}  // namespace pddl
