// Building the validation formula.  Conditions that are only ever required
// to hold (the initial formula's inner nodes, the failure reasons) imply
// their parts and nothing more; conditions that decide a fluent's next value
// (effect bodies, the disjunction of the effects on one fluent) are exact
// equivalences, so that every copy of a fluent is a function of the initial
// world.
#include "validate/encoding.hpp"

#include <cassert>

using Minisat::lbool;
using Minisat::Lit;
using Minisat::mkLit;

namespace {

// A solver round ends after this many conflicts so that the time limit is
// looked at now and then during a long proof.
constexpr int CONFLICTS_PER_ROUND = 20000;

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

}  // namespace

PlanEncoding::PlanEncoding(std::size_t fluents) : m_slot(fluents, -1) {
  // MiniSat 2.2 prints search statistics at verbosity 1; a run writes only
  // its verdict.
  m_solver.verbosity = 0;
  m_true = fresh();
  clause({m_true});
  m_initial.reserve(fluents);
  for (std::size_t f = 0; f < fluents; ++f)
    m_initial.push_back(m_solver.newVar());
  m_current = m_initial;
  m_initial_variables = m_solver.nVars();
}

Lit PlanEncoding::fresh() { return mkLit(m_solver.newVar()); }

// Effect bodies, their disjunctions and the copies of the fluents are
// functions of the copies before the step, and unit propagation sets them
// as soon as those are set.  The solver never branches on them: it
// chooses an initial world and a way to fail, and the rest follows.  Left
// to branch on them, it would meet a conflict for many of its guesses on a
// long plan.
Lit PlanEncoding::defined() { return mkLit(m_solver.newVar(l_Undef, false)); }

// Literal code 2f is the current copy of fluent f, 2f+1 its negation.
Lit PlanEncoding::lit(Literal l) const {
  return mkLit(m_current[l >> 1], (l & 1u) != 0);
}

void PlanEncoding::clause(std::initializer_list<Lit> lits) {
  clause(std::vector<Lit>(lits));
}

void PlanEncoding::clause(const std::vector<Lit>& lits) {
  if (m_initial_part) {
    m_initial_clauses.push_back(lits);
    m_initial_variables = m_solver.nVars();
  }
  Minisat::vec<Lit> c;
  for (Lit l : lits) c.push(l);
  m_solver.addClause_(c);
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
// The steps.

// A literal equivalent to the conjunction c over the current copies.
Lit PlanEncoding::conjunction(const Literals& c) {
  if (c.empty()) return m_true;
  if (c.size() == 1) return lit(*c.begin());
  const Lit v = defined();
  std::vector<Lit> back{v};
  for (Literal l : c) {
    clause({~v, lit(l)});
    back.push_back(~lit(l));
  }
  clause(back);
  return v;
}

// A literal equivalent to the disjunction of lits.
Lit PlanEncoding::disjunction(const std::vector<Lit>& lits) {
  if (lits.empty()) return ~m_true;
  for (Lit l : lits)
    if (l == m_true) return m_true;
  if (lits.size() == 1) return lits[0];
  const Lit v = defined();
  std::vector<Lit> forth{~v};
  for (Lit l : lits) {
    clause({~l, v});
    forth.push_back(l);
  }
  clause(forth);
  return v;
}

// The ways the step of a can fail in the world before it: an impossibility
// condition holds, or no executability condition holds.  (A clash of
// effects is added with the fluent it is on.)
void PlanEncoding::add_failure_reasons(const Action& a) {
  for (const Literals& k : a.m_imposs) {
    if (k.size() <= 1) {
      m_failures.push_back(k.empty() ? m_true : lit(*k.begin()));
      continue;
    }
    const Lit r = fresh();
    for (Literal l : k) clause({~r, lit(l)});
    m_failures.push_back(r);
  }
  if (a.m_execs.empty()) return;
  for (const Literals& k : a.m_execs)
    if (k.empty()) return;  // "executable a;" holds everywhere
  const Lit r = fresh();
  for (const Literals& k : a.m_execs) {
    std::vector<Lit> none{~r};
    for (Literal l : k) none.push_back(~lit(l));
    clause(none);
  }
  m_failures.push_back(r);
}

// A fluent f the step changes gets the copy x' = raised or (x and not
// lowered), where raised and lowered are the disjunctions of the firing
// effects with heads f and -f.  When both can fire, the step fails there.
void PlanEncoding::add_step(const Action& a) {
  m_initial_part = false;
  add_failure_reasons(a);

  std::vector<Change> changes;
  for (const Effect& e : a.m_effects) {
    const Lit fire = conjunction(e.m_body);
    for (Literal l : e.m_head) {
      const std::size_t f = l >> 1;
      if (m_slot[f] < 0) {
        m_slot[f] = static_cast<int>(changes.size());
        changes.push_back({f, {}, {}});
      }
      Change& c = changes[m_slot[f]];
      ((l & 1u) ? c.lowering : c.raising).push_back(fire);
    }
  }

  std::vector<std::pair<std::size_t, Minisat::Var>> copies;
  for (const Change& c : changes) {
    const Lit raised = disjunction(c.raising);
    const Lit lowered = disjunction(c.lowering);
    const Lit x = mkLit(m_current[c.fluent]);
    const Lit next = defined();
    clause({~raised, next});
    clause({~x, lowered, next});
    clause({~next, raised, x});
    clause({~next, raised, ~lowered});
    if (!c.raising.empty() && !c.lowering.empty()) {
      const Lit clash = fresh();
      clause({~clash, raised});
      clause({~clash, lowered});
      m_failures.push_back(clash);
    }
    copies.emplace_back(c.fluent, Minisat::var(next));
  }
  // Only now: every condition of this step read the copies before it.
  for (const auto& [f, v] : copies) {
    m_current[f] = v;
    m_slot[f] = -1;
  }
  m_copies.push_back(std::move(copies));
}

void PlanEncoding::add_goal(const Goal& goal) {
  m_initial_part = false;
  for (const Literals& d : goal) {
    if (d.size() == 1) {
      m_failures.push_back(~lit(*d.begin()));
      continue;
    }
    // An empty disjunction is false: its reason is unconstrained.
    const Lit r = fresh();
    for (Literal l : d) clause({~r, ~lit(l)});
    m_failures.push_back(r);
  }
}

// ---------------------------------------------------------------------------
// Solving.

bool PlanEncoding::satisfiable(Minisat::Solver& solver,
                               const Minisat::vec<Lit>& assumptions,
                               const std::function<void()>& tick) {
  for (;;) {
    solver.setConfBudget(CONFLICTS_PER_ROUND);
    const lbool r = solver.solveLimited(assumptions);
    if (r == l_True) return true;
    if (r == l_False) return false;
    tick();
  }
}

bool PlanEncoding::initial_formula_satisfiable(
    const std::function<void()>& tick) const {
  Minisat::Solver solver;
  solver.verbosity = 0;
  while (solver.nVars() < m_initial_variables) solver.newVar();
  Minisat::vec<Lit> c;
  for (const std::vector<Lit>& lits : m_initial_clauses) {
    c.clear();
    for (Lit l : lits) c.push(l);
    solver.addClause_(c);
  }
  return satisfiable(solver, Minisat::vec<Lit>(), tick);
}

PlanEncoding::Answer PlanEncoding::solve(const std::function<void()>& tick) {
  // Some way of failing happens.  An empty clause when nothing can fail:
  // then every plan is valid.
  m_initial_part = false;
  clause(m_failures);
  if (satisfiable(m_solver, Minisat::vec<Lit>(), tick)) return FAILS;
  return initial_formula_satisfiable(tick) ? HOLDS : NO_INITIAL_WORLD;
}

World PlanEncoding::initial_world() const {
  World w(m_initial.size());
  for (std::size_t f = 0; f < m_initial.size(); ++f)
    w.set(f, m_solver.modelValue(m_initial[f]) == l_True);
  return w;
}

void PlanEncoding::advance(std::size_t step, World& w) const {
  assert(step < m_copies.size());
  for (const auto& [f, v] : m_copies[step])
    w.set(f, m_solver.modelValue(v) == l_True);
}
