// The belief-state questions unit propagation cannot settle: is the goal
// entailed, is an action surely executable, is an effect condition entailed
// or possible.  Each first tries the known literals and the literal index;
// only what those leave open goes to a fresh MiniSat solver, loaded with the
// state's clauses (never its known literals: no clause mentions one).
#include "belief/entailment.hpp"

#include <minisat/core/Solver.h>
#include <minisat/mtl/XAlloc.h>

#include "base/memory.hpp"
#include "run/planner.hpp"
#include "base/time_limit.hpp"

namespace {

std::uint64_t solver_calls = 0;

// MiniSat reports a failed allocation by its own exception; every query
// below turns it into the run's out-of-memory end.

// One solver per query.  Literal code c is variable c/2, negated when c is
// odd; variables are created up to the largest one a clause mentions.
class Query {
 public:
  Query() {
    // MiniSat 2.2 prints search statistics at verbosity 1; a query writes
    // nothing.
    m_solver.verbosity = 0;
    ++solver_calls;
  }

  Minisat::Lit lit(Literal c) {
    const int v = c >> 1;
    while (m_solver.nVars() <= v) m_solver.newVar();
    return Minisat::mkLit(v, (c & 1u) != 0);
  }

  void load(const Literals& clause) {
    m_buffer.clear();
    for (Literal c : clause) m_buffer.push(lit(c));
    m_solver.addClause(m_buffer);
  }

  // Drops the literals known false in L; an emptied clause still goes in
  // and makes the solver contradictory.
  void load_filtered(const Literals& clause, const Bitset& L) {
    m_buffer.clear();
    for (Literal c : clause)
      if (!L.test(complement(c))) m_buffer.push(lit(c));
    m_solver.addClause(m_buffer);
  }

  void load(const ClauseRefs& clauses) {
    for (const CSClause* c : clauses) load(c->m_literals);
  }

  bool simplify() { return m_solver.simplify(); }
  bool solve() { return solve(Minisat::vec<Minisat::Lit>()); }
  bool solve(const Literals& assumptions) {
    Minisat::vec<Minisat::Lit> a;
    for (Literal c : assumptions) a.push(lit(c));
    return solve(a);
  }

  // Solves under the assumptions; when there is no model, failed receives
  // the assumptions the final conflict used.
  bool solve_failed(const Literals& assumptions, Literals* failed) {
    Minisat::vec<Minisat::Lit> a;
    for (Literal c : assumptions) a.push(lit(c));
    if (solve(a)) return true;
    failed->clear();
    // The final conflict holds the negations of the assumptions it used.
    for (int i = 0; i < m_solver.conflict.size(); ++i) {
      const Minisat::Lit x = m_solver.conflict[i];
      const Literal code = static_cast<Literal>(2 * Minisat::var(x) +
                                                (Minisat::sign(x) ? 1 : 0));
      failed->insert(complement(code));
    }
    return false;
  }

 private:
  // An interrupted solver answers "no model"; the run ends at the check
  // that follows, before anyone reads the answer.
  bool solve(const Minisat::vec<Minisat::Lit>& assumptions) {
    interrupt_at_time_limit(&m_solver);
    const bool model = m_solver.solve(assumptions);
    interrupt_at_time_limit(nullptr);
    check_time_limit();
    return model;
  }

  Minisat::Solver m_solver;
  Minisat::vec<Minisat::Lit> m_buffer;
};

}  // namespace

std::uint64_t sat_solver_calls() { return solver_calls; }

bool satisfiable(const ClauseSet& cnf) try {
  Query q;
  for (const Literals& c : cnf) q.load(c);
  return q.simplify() && q.solve();
} catch (const Minisat::OutOfMemoryException&) {
  out_of_memory();
}

bool CState::satisfiable() const try {
  Query q;
  const Bitset& L = m_L->m_L;
  for (std::size_t x = L.find_first(); x != Bitset::npos; x = L.find_next(x))
    q.load(Literals{static_cast<Literal>(x)});
  q.load(m_clauses);
  return q.simplify() && q.solve();
} catch (const Minisat::OutOfMemoryException&) {
  out_of_memory();
}

// An impossibility condition blocks the action unless one of its literals is
// known false; falsity that only follows from the clauses does not count.
bool Action::is_executable(const CState* cs) const {
  for (const Literals& k : m_imposs) {
    if (k.empty()) return false;
    const Literals neg = m_planner->negate(k);
    if (!cs->m_L->intersect(&neg)) return false;
  }
  if (!m_execs.empty()) {
    bool holds = false;
    for (const Literals& e : m_execs)
      if (cs->includes(&e)) {
        holds = true;
        break;
      }
    if (!holds && !cs->implies(this)) return false;
  }
  return !may_clash(cs);
}

// A clash condition with a literal known false holds in no world, and one
// wholly known holds in all of them; only the others need the solver.
bool Action::may_clash(const CState* cs) const {
  const Bitset& L = cs->m_L->m_L;
  for (const Literals& c : m_clash_conds) {
    bool blocked = false;
    for (Literal l : c)
      if (L.test(complement(l))) {
        blocked = true;
        break;
      }
    if (blocked) continue;
    if (cs->includes(&c)) return true;
    m_planner->m_timer->start(TIMER_SAT_EXECUTABILITY);
    const bool possible = cs->solvable_assume(&c);
    m_planner->m_timer->end(TIMER_SAT_EXECUTABILITY);
    if (possible) return true;
  }
  return false;
}

bool CState::implies(const Action* act) const {
  const ExecList* execs = act->get_execs();
  if (execs->size() == 1) {
    // A literal known false, or open and in no clause, can be false in
    // some world: the single condition is not entailed.
    const Bitset& L = m_L->m_L;
    for (Literal l : execs->front()) {
      if (L.test(complement(l))) return false;
      if (!L.test(l) && !is_inClause(l)) return false;
    }
  }
  m_planner->m_timer->start(TIMER_SAT_EXECUTABILITY);
  const bool r = unsatisfiable_with(act->get_neg_execs());
  m_planner->m_timer->end(TIMER_SAT_EXECUTABILITY);
  return r;
}

bool CState::goal_satisfied() {
  if (m_L->goal_satisfied()) return true;
  const Bitset& sat = m_L->m_gsatisfied;
  m_hvalue = static_cast<int>(sat.count());
  const Bitset& L = m_L->m_L;
  std::size_t i = 0;
  for (const Literals& d : m_planner->m_gd) {
    if (!sat.test(i)) {
      if (d.size() == 1 && L.test(complement(*d.begin()))) return false;
      // No literal of d known and none in a clause: making all of d false
      // falsifies nothing.
      if (!is_inClause(d)) return false;
    }
    ++i;
  }
  m_planner->m_timer->start(TIMER_SAT_GOAL);
  const bool r = unsatisfiable_with(&m_planner->m_ngd);
  m_planner->m_timer->end(TIMER_SAT_GOAL);
  return r;
}

bool CState::unsatisfiable_with(const ClauseSet* cnf) const try {
  Query q;
  q.load(m_clauses);
  const Bitset& L = m_L->m_L;
  for (const Literals& d : *cnf) {
    if (intersect(&d)) continue;
    q.load_filtered(d, L);
  }
  if (!q.simplify()) return true;
  return !q.solve();
} catch (const Minisat::OutOfMemoryException&) {
  out_of_memory();
}

bool CState::solvable_assume_negation(const Literals* x) const try {
  Query q;
  const Bitset& L = m_L->m_L;
  Literals n;
  for (Literal l : *x)
    if (!L.test(l)) n.insert(complement(l));
  q.load(n);
  q.load(m_clauses);
  return q.simplify() && q.solve();
} catch (const Minisat::OutOfMemoryException&) {
  out_of_memory();
}

bool CState::solvable_assume(const Literals* x) const try {
  const Bitset& L = m_L->m_L;
  Literals a;
  for (Literal l : *x)
    if (!L.test(l) && is_inClause(complement(l))) a.insert(l);
  if (a.empty()) return true;
  Query q;
  q.load(m_clauses);
  if (!q.simplify()) return false;
  return q.solve(a);
} catch (const Minisat::OutOfMemoryException&) {
  out_of_memory();
}

// ---------------------------------------------------------------------------
// The disjunction oracle.  A known literal of d settles the question at
// once; a literal known false adds nothing, and no clause mentions a known
// fluent, so the others are assumed false against the clauses alone.

struct DisjunctionOracle::Solver {
  Query query;
  bool consistent = true;
};

DisjunctionOracle::DisjunctionOracle(const CState* cs) : m_cs(cs) {}

DisjunctionOracle::~DisjunctionOracle() = default;

bool DisjunctionOracle::entails(const Literals& d, Literals* used) {
  const Bitset& L = m_cs->m_L->m_L;
  for (Literal l : d) {
    if (L.test(l)) {
      if (used) *used = Literals{l};
      return true;
    }
  }
  if (!m_solver) {
    m_solver = std::make_unique<Solver>();
    m_solver->query.load(m_cs->m_clauses);
    m_solver->consistent = m_solver->query.simplify();
  }
  if (!m_solver->consistent) {
    // No world at all: everything is entailed, by nothing in particular.
    if (used) used->clear();
    return true;
  }
  Literals assumptions;
  for (Literal l : d)
    if (!L.test(complement(l))) assumptions.insert(complement(l));
  Literals failed;
  if (m_solver->query.solve_failed(assumptions, &failed)) return false;
  if (used) {
    used->clear();
    for (Literal a : failed) used->insert(complement(a));
  }
  return true;
}
