// Building and asking the validation formula.  The initial formula's inner
// nodes only imply their parts; everything a step defines (effect bodies,
// the values after it, the ways it fails) is an exact equivalence, so that
// every literal past the initial formula is a function of the initial world
// and the outcomes, and the solver only ever chooses those.
#include "validate/encoding.hpp"

#include <algorithm>
#include <cassert>

#include "base/time_limit.hpp"

using Minisat::lbool;
using Minisat::Lit;
using Minisat::mkLit;

namespace {

// A solver round ends after this many conflicts so that the time limit is
// looked at now and then during a long proof.
constexpr int CONFLICTS_PER_ROUND = 20000;

// Looking for the terms of a fluent's next value that include others costs
// time quadratic in their number; past this many it is not tried.
constexpr std::size_t MAX_TERMS_COMPARED = 64;
// Likewise for looking for a pair of effects that can clash.
constexpr std::size_t MAX_PAIRS_COMPARED = 1024;
// Up to this many options of a choice exclude each other pair by pair.
constexpr std::size_t PAIRWISE_OPTIONS = 6;

// The operands of the largest subtree under n whose inner nodes are all of
// kind op ("&" or "|"), left to right.  Chains of one kind, such as many
// initially statements, are walked without recursion.
std::vector<const Node*> operands(const Node* n, const std::string& op) {
  std::vector<const Node*> out, stack{n};
  while (!stack.empty()) {
    const Node* m = stack.back();
    stack.pop_back();
    if (m->label == op) {
      stack.push_back(m->right);
      stack.push_back(m->left);
    } else {
      out.push_back(m);
    }
  }
  return out;
}

bool is_inner(const Node* n) { return n->label == "&" || n->label == "|"; }

template <class Lits>
bool holds_literal(const Lits& sorted, Lit p) {
  return std::binary_search(sorted.begin(), sorted.end(), p);
}

// Two normalised conjunctions can hold together unless one holds the
// complement of a literal of the other.
template <class Lits>
bool compatible(const Lits& a, const Lits& b) {
  for (Lit p : a)
    if (holds_literal(b, ~p)) return false;
  return true;
}

// Per term: whether it includes another, which then holds wherever it
// does (of equal terms, all but the first).  Inclusion is a strict order, so
// every term marked includes one that is not.
template <class Lits>
std::vector<bool> included_terms(const std::vector<Lits>& terms) {
  std::vector<bool> included(terms.size(), false);
  if (terms.size() > MAX_TERMS_COMPARED) return included;
  for (std::size_t i = 0; i < terms.size(); ++i)
    for (std::size_t j = 0; j < terms.size() && !included[i]; ++j)
      included[i] = j != i && (terms[j].size() < terms[i].size() || j < i) &&
                    std::includes(terms[i].begin(), terms[i].end(),
                                  terms[j].begin(), terms[j].end());
  return included;
}

}  // namespace

PlanEncoding::PlanEncoding(std::size_t fluents) : m_slot(fluents, -1) {
  // MiniSat 2.2 prints search statistics at verbosity 1; a run writes only
  // its verdict.
  m_solver.verbosity = 0;
  m_true = fresh();
  clause({m_true});
  m_initial.reserve(fluents);
  m_current.reserve(fluents);
  for (std::size_t f = 0; f < fluents; ++f) {
    m_initial.push_back(m_solver.newVar());
    m_current.push_back(mkLit(m_initial.back()));
  }
}

Lit PlanEncoding::fresh() { return mkLit(m_solver.newVar()); }

// A literal whose value the solver knows without search (an initial value
// the initial formula fixes, a failure proven impossible) is replaced by
// the constant, so that the conditions it takes part in fold.  Building
// happens at decision level 0, where the solver's values are exactly these.
Lit PlanEncoding::folded(Lit p) const {
  const lbool v = m_solver.value(p);
  if (v == l_True) return m_true;
  if (v == l_False) return ~m_true;
  return p;
}

// Literal code 2f is the current value of fluent f, 2f+1 its negation.
Lit PlanEncoding::lit(Literal l) const {
  const Lit p = m_current[l >> 1];
  return folded((l & 1u) ? ~p : p);
}

PlanEncoding::Conjunction PlanEncoding::values_of(const Literals& c) const {
  Conjunction out;
  out.reserve(c.size());
  for (Literal l : c) out.push_back(lit(l));
  return out;
}

// Puts c in normal form; false when c can never hold.  Sorted, a literal
// and its complement are neighbours.
bool PlanEncoding::normalise(Conjunction& c) const {
  std::size_t n = 0;
  for (Lit p : c) {
    p = folded(p);
    if (p == ~m_true) return false;
    if (p != m_true) c[n++] = p;
  }
  c.resize(n);
  if (n < 2) return true;
  std::sort(c.begin(), c.end());
  c.erase(std::unique(c.begin(), c.end()), c.end());
  for (std::size_t i = 1; i < c.size(); ++i)
    if (c[i] == ~c[i - 1]) return false;
  return true;
}

void PlanEncoding::clause(std::initializer_list<Lit> lits) {
  // A choice of many options is many clauses.
  check_time_limit();
  m_clause.clear();
  for (Lit l : lits) m_clause.push(l);
  s_work += static_cast<std::uint64_t>(m_clause.size());
  m_solver.addClause_(m_clause);
}

template <class Lits>
void PlanEncoding::clause(const Lits& lits) {
  m_clause.clear();
  for (Lit l : lits) m_clause.push(l);
  s_work += static_cast<std::uint64_t>(m_clause.size());
  m_solver.addClause_(m_clause);
}

// Before the first step: the initial values the initial formula fixes by
// unit propagation become known, so that lit folds them.  A conflict there
// leaves the solver unsatisfiable, which solve reports.
void PlanEncoding::start_steps() {
  if (!m_initial_part) return;
  m_initial_part = false;
  m_solver.simplify();
}

// ---------------------------------------------------------------------------
// The initial formula.  It is only asserted, never negated, so a node's
// variable implies its subformula (Plaisted and Greenbaum's half of the
// Tseitin definitions): every model still satisfies the formula on the
// fluents, and every world that satisfies it extends to a model.

Lit PlanEncoding::formula(
    const Node* n, const std::function<Literal(const std::string&)>& ground) {
  if (!is_inner(n)) {
    const Literal l = ground(n->label);
    return mkLit(m_initial[l >> 1], (l & 1u) != 0);
  }
  const Lit v = fresh();
  std::vector<Lit> parts;
  for (const Node* o : operands(n, n->label))
    parts.push_back(formula(o, ground));
  if (n->label == "&") {
    for (Lit p : parts) clause({~v, p});
  } else {
    parts.push_back(~v);
    clause(parts);
  }
  return v;
}

void PlanEncoding::add_initial(
    const Node* root,
    const std::function<Literal(const std::string&)>& ground) {
  assert(m_initial_part);
  for (const Node* conjunct : operands(root, "&")) {
    if (conjunct->label != "|") {
      clause({formula(conjunct, ground)});
      continue;
    }
    std::vector<Lit> parts;
    for (const Node* o : operands(conjunct, "|"))
      parts.push_back(formula(o, ground));
    clause(parts);
  }
}

// ---------------------------------------------------------------------------
// Gates.  A condition met again, in the same step or a later one whose
// values it reads are unchanged, gets the variable it got the first time.

// A literal equivalent to the conjunction c.  Its variable is left out of
// the solver's decisions: unit propagation sets it as soon as its parts are
// set, and left to branch on such variables the solver meets a conflict
// for many of its guesses on a long plan.
Lit PlanEncoding::conjunction(Conjunction&& c) {
  if (!normalise(c)) return ~m_true;
  if (c.empty()) return m_true;
  if (c.size() == 1) return c[0];
  Lit& gate = m_gates.gate_of(c.data(), c.size());
  if (gate != Minisat::lit_Undef) return gate;
  const Lit v = mkLit(m_solver.newVar(l_Undef, false));
  gate = v;
  Conjunction back{v};
  for (Lit p : c) {
    clause({~v, p});
    back.push_back(~p);
  }
  clause(back);
  return v;
}

// A literal equivalent to the disjunction of lits.
Lit PlanEncoding::disjunction(Conjunction&& lits) {
  for (Lit& p : lits) p = ~p;
  return ~conjunction(std::move(lits));
}

// ---------------------------------------------------------------------------
// The steps.

// A switched step fails only where it is taken.
void PlanEncoding::add_failure(Lit f) {
  if (m_switch != Minisat::lit_Undef) f = conjunction({m_switch, f});
  if (f != ~m_true) m_failures.push_back(f);
}

// The ways the step of a can fail in the world before it: an impossibility
// condition holds, or no executability condition holds.  (A clash of
// effects is added with the fluent it is on.)  "executable a;" holds
// everywhere, and its disjunction folds to true.
void PlanEncoding::add_failure_reasons(const Action& a) {
  for (const Literals& k : a.m_imposs) add_failure(conjunction(values_of(k)));
  if (a.m_execs.empty()) return;
  Conjunction holds;
  for (const Literals& k : a.m_execs)
    holds.push_back(conjunction(values_of(k)));
  add_failure(~disjunction(std::move(holds)));
}

// The step fails where an effect making c.fluent true and one making it
// false both fire.  That cannot happen when every such pair has
// complementary bodies, as in a PDDL domain, whose add effects are read to
// override its delete effects.
void PlanEncoding::add_clash(const Change& c,
                             const std::vector<Conjunction>& bodies,
                             const Conjunction& fires) {
  if (c.raising.empty() || c.lowering.empty()) return;
  bool possible = c.raising.size() * c.lowering.size() > MAX_PAIRS_COMPARED;
  for (std::size_t i = 0; i < c.raising.size() && !possible; ++i)
    for (std::size_t j = 0; j < c.lowering.size() && !possible; ++j)
      possible = compatible(bodies[c.raising[i]], bodies[c.lowering[j]]);
  if (!possible) return;
  Conjunction raised, lowered;
  for (std::size_t b : c.raising) raised.push_back(fires[b]);
  for (std::size_t b : c.lowering) lowered.push_back(fires[b]);
  add_failure(conjunction(
      {disjunction(std::move(raised)), disjunction(std::move(lowered))}));
}

// The value of c.fluent after the step: x' = R or (x and not L), where R
// and L are the disjunctions of the bodies raising and lowering it and x
// is its value before.  Written as a disjunction of terms: each body of R,
// and x with the negation of every body of L.  Under x, a body of L that
// holds -x never fires and x can be left out of the others; a term that
// includes another is dropped.  On most actions of grid-like domains this
// leaves a single literal, the value moving from one fluent to another
// without a new variable.
Lit PlanEncoding::next_value(const Change& c,
                             const std::vector<Conjunction>& bodies) {
  const Lit x = folded(m_current[c.fluent]);
  std::vector<Conjunction> terms;
  terms.reserve(c.raising.size() + 1);
  for (std::size_t b : c.raising) terms.push_back(bodies[b]);
  Conjunction kept{x};
  for (std::size_t b : c.lowering) {
    if (holds_literal(bodies[b], ~x)) continue;
    Conjunction rest;
    for (Lit p : bodies[b])
      if (p != x) rest.push_back(p);
    kept.push_back(~conjunction(std::move(rest)));
  }
  if (normalise(kept)) terms.push_back(std::move(kept));
  const std::vector<bool> included = included_terms(terms);
  Conjunction lits;
  for (std::size_t i = 0; i < terms.size(); ++i)
    if (!included[i]) lits.push_back(conjunction(std::move(terms[i])));
  return disjunction(std::move(lits));
}

// Variables for the options of one choice, exactly one of them true.  A
// choice with a single option needs none.  A few options exclude each
// other pairwise; more go through a ladder of prefix variables (s_i: some
// option up to i is chosen), so that thousands of outcomes cost clauses in
// proportion to their number.
std::vector<Lit> PlanEncoding::choose(std::size_t options) {
  if (options == 1) return {m_true};
  std::vector<Lit> x;
  x.reserve(options);
  for (std::size_t i = 0; i < options; ++i) x.push_back(fresh());
  clause(x);
  if (options <= PAIRWISE_OPTIONS) {
    for (std::size_t i = 0; i < options; ++i)
      for (std::size_t j = i + 1; j < options; ++j) clause({~x[i], ~x[j]});
    return x;
  }
  Lit prefix = x[0];
  for (std::size_t i = 1; i < options; ++i) {
    if (i % 1024 == 0) check_time_limit();
    clause({~prefix, ~x[i]});
    if (i + 1 == options) break;
    const Lit next = fresh();
    clause({~prefix, next});
    clause({~x[i], next});
    prefix = next;
  }
  return x;
}

void PlanEncoding::add_step(const Action& a) {
  start_steps();
  add_failure_reasons(a);

  // The bodies of the effects that can fire, over the values before the
  // step, and the fluents they change.  An option of a choice is an effect
  // whose body also holds the option's variable.
  std::vector<Conjunction> bodies;
  bodies.reserve(a.m_effects.size());
  Conjunction fires;
  std::vector<Change> changes;
  auto add_effect = [&](Conjunction& body, const Literals& head) {
    if (!normalise(body)) return;
    fires.push_back(conjunction(Conjunction(body)));
    bodies.push_back(std::move(body));
    for (Literal l : head) {
      const std::size_t f = l >> 1;
      if (m_slot[f] < 0) {
        m_slot[f] = static_cast<int>(changes.size());
        changes.push_back({f, {}, {}});
      }
      Change& c = changes[m_slot[f]];
      ((l & 1u) ? c.lowering : c.raising).push_back(bodies.size() - 1);
    }
  };
  for (const Effect& e : a.m_effects) {
    Conjunction body = values_of(e.m_body);
    add_effect(body, e.m_head);
  }
  std::vector<std::vector<Lit>> chosen;
  for (const Choice& c : a.m_choices) {
    chosen.push_back(choose(c.m_options.size()));
    for (std::size_t i = 0; i < c.m_options.size(); ++i) {
      Conjunction body{chosen.back()[i]};
      for (Literal l : c.m_when.m_body) body.push_back(lit(l));
      add_effect(body, c.m_options[i]);
    }
  }
  m_choices.push_back(std::move(chosen));

  std::vector<std::pair<std::size_t, Lit>> copies;
  for (const Change& c : changes) {
    add_clash(c, bodies, fires);
    Lit next = next_value(c, bodies);
    if (m_switch != Minisat::lit_Undef)
      next =
          disjunction({conjunction({m_switch, next}),
                       conjunction({~m_switch, folded(m_current[c.fluent])})});
    if (next != m_current[c.fluent]) copies.emplace_back(c.fluent, next);
    m_slot[c.fluent] = -1;
  }
  // Only now: every condition of this step read the values before it.
  for (const auto& [f, p] : copies) m_current[f] = p;
  m_copies.push_back(std::move(copies));
}

Lit PlanEncoding::add_switched_step(const Action& a) {
  start_steps();
  m_switch = fresh();
  add_step(a);
  const Lit on = m_switch;
  m_switch = Minisat::lit_Undef;
  return on;
}

// A disjunction of the goal fails where all its literals are false; the
// empty one everywhere.
void PlanEncoding::add_goal(const Goal& goal) {
  start_steps();
  for (const Literals& d : goal) add_failure(~disjunction(values_of(d)));
}

// ---------------------------------------------------------------------------
// Solving.

bool PlanEncoding::satisfiable(Minisat::Solver& solver,
                               const Minisat::vec<Lit>& assumptions,
                               const std::function<void()>& tick) {
  for (;;) {
    solver.setConfBudget(CONFLICTS_PER_ROUND);
    interrupt_at_time_limit(&solver);
    const std::uint64_t before = solver.propagations;
    const lbool r = solver.solveLimited(assumptions);
    s_work += solver.propagations - before;
    interrupt_at_time_limit(nullptr);
    if (r == l_True) return true;
    if (r == l_False) return false;
    tick();
  }
}

// One question per way of failing, under the assumption that it happens,
// rather than one on their disjunction: asked at once, the solver would
// have to rule out thousands of them together, by guessing initial worlds.
// Asked one at a time in plan order, most are refuted by propagation alone,
// and each refuted one is added as a fact (its condition is false in every
// initial world) that the questions after it start from.
PlanEncoding::Answer PlanEncoding::solve(const std::function<void()>& tick) {
  start_steps();
  tick();
  if (!satisfiable(m_solver, Minisat::vec<Lit>(), tick))
    return NO_INITIAL_WORLD;
  Minisat::vec<Lit> assumption(1);
  for (Lit f : m_failures) {
    if (m_solver.value(f) == l_False) continue;
    tick();
    assumption[0] = f;
    if (satisfiable(m_solver, assumption, tick)) return FAILS;
    clause({~f});
  }
  return HOLDS;
}

bool PlanEncoding::can_fail(std::size_t k, const std::vector<Lit>& assumptions,
                            const std::function<void()>& tick) {
  assert(k < m_failures.size());
  return can_happen(m_failures[k], assumptions, tick);
}

Lit PlanEncoding::some_failure(std::size_t first, std::size_t end) {
  assert(first < end && end <= m_failures.size());
  return any_of(std::vector<Lit>(m_failures.begin() + first,
                                 m_failures.begin() + end));
}

Lit PlanEncoding::any_of(const std::vector<Lit>& lits) {
  const Lit any = fresh();
  std::vector<Lit> c{~any};
  c.insert(c.end(), lits.begin(), lits.end());
  clause(c);
  return any;
}

std::optional<bool> PlanEncoding::can_happen_within(
    Lit l, const std::vector<Lit>& assumptions, int conflicts,
    const std::function<void()>& tick) {
  start_steps();
  tick();
  Minisat::vec<Lit> assumed;
  for (Lit p : assumptions) assumed.push(p);
  assumed.push(l);
  m_solver.setConfBudget(conflicts);
  interrupt_at_time_limit(&m_solver);
  const std::uint64_t before = m_solver.propagations;
  const lbool r = m_solver.solveLimited(assumed);
  s_work += m_solver.propagations - before;
  interrupt_at_time_limit(nullptr);
  if (r == l_True) return true;
  if (r == l_False) {
    // The final conflict names the assumptions that rule l out; kept as a
    // clause, it settles the same question by propagation next time.
    m_solver.addClause(m_solver.conflict);
    return false;
  }
  tick();
  return std::nullopt;
}

// Bounded rounds, so that tick can end a long question between them.
bool PlanEncoding::can_happen(Lit l, const std::vector<Lit>& assumptions,
                              const std::function<void()>& tick) {
  for (;;)
    if (const std::optional<bool> answer = can_happen_within(
            l, assumptions, CONFLICTS_PER_ROUND, tick))
      return *answer;
}

void PlanEncoding::at_most_one(const std::vector<std::size_t>& fluents) {
  for (std::size_t i = 0; i < fluents.size(); ++i)
    for (std::size_t j = i + 1; j < fluents.size(); ++j)
      clause({~lit(static_cast<Literal>(2 * fluents[i])),
              ~lit(static_cast<Literal>(2 * fluents[j]))});
}

Lit PlanEncoding::two_of(const std::vector<std::size_t>& fluents) {
  std::vector<Lit> pairs;
  for (std::size_t i = 0; i < fluents.size(); ++i)
    for (std::size_t j = i + 1; j < fluents.size(); ++j)
      pairs.push_back(conjunction({lit(static_cast<Literal>(2 * fluents[i])),
                                   lit(static_cast<Literal>(2 * fluents[j]))}));
  return any_of(pairs);
}

// MiniSat's user polarity is the sign of the literal decided: l_True
// decides the variable false.
void PlanEncoding::prefer_initial(const World& w) {
  assert(w.size() == m_initial.size());
  for (std::size_t f = 0; f < m_initial.size(); ++f)
    m_solver.setPolarity(m_initial[f], w.test(f) ? l_False : l_True);
}

bool PlanEncoding::fails_in_model(std::size_t k) const {
  assert(k < m_failures.size());
  return m_solver.modelValue(m_failures[k]) == l_True;
}

bool PlanEncoding::never_fails(std::size_t k) const {
  assert(k < m_failures.size());
  return m_solver.value(m_failures[k]) == l_False;
}

World PlanEncoding::initial_world() const {
  World w(m_initial.size());
  for (std::size_t f = 0; f < m_initial.size(); ++f)
    w.set(f, m_solver.modelValue(m_initial[f]) == l_True);
  return w;
}

void PlanEncoding::advance(std::size_t step, World& w) const {
  assert(step < m_copies.size());
  for (const auto& [f, p] : m_copies[step])
    w.set(f, m_solver.modelValue(p) == l_True);
}

Outcome PlanEncoding::outcome(std::size_t step) const {
  assert(step < m_choices.size());
  Outcome out;
  for (const std::vector<Lit>& x : m_choices[step]) {
    std::size_t i = 0;
    while (i + 1 < x.size() && m_solver.modelValue(x[i]) != l_True) ++i;
    out.push_back(i);
  }
  return out;
}
