// A CNF belief state: the known literals (a State) and a set of clauses of
// two or more literals, with the plan bookkeeping the search needs.
// Private while being built; frozen (interned parts, shared) by allocate().
#pragma once

#include <vector>

#include "belief/state.hpp"
#include "define.hpp"

class Action;
class Planner;

// Clause pointers ordered by the creation of their records.  A sorted
// vector: clause sets of a belief state are walked, copied and compared far
// more often than edited.
using ClauseRefs = boost::container::flat_set<CSClause*, ClauseOrder>;

class CState {
 public:
  // Invariants:
  // 1. every clause of m_clauses has at least two literals;
  // 2. when m_inS is not empty it has one entry per literal code, and a
  //    clause is in entry l exactly when it is in m_clauses and contains l;
  // 3. after unit propagation no clause holds a known literal or the
  //    complement of one (the SAT queries rely on it);
  // 4. addClause and removeSubsumed drop the clauses the new one strictly
  //    subsumes; equal clauses may coexist until allocate() merges them;
  // 5. frozen states are equal exactly when they share their State and
  //    their set of clause objects.
  // Ownership: private records (m_allocated false) belong to this state;
  // interned ones to the planner's tables.  The destructor frees neither.
  State* m_L = nullptr;
  Literals m_EF;  // effect literals collected during a successor step
  ClauseRefs m_clauses;
  std::vector<ClauseRefs> m_inS;  // literal index, or empty
  int m_hvalue = -1;
  int m_size = -1;
  int m_hash = -1;
  bool m_allocated = false;
  int m_plan_length = 0;
  const Action* m_action = nullptr;
  const CState* m_previous_cstate = nullptr;
  Planner* m_planner = nullptr;

  CState() = default;
  ~CState() = default;

  // --- clause database ---------------------------------------------------
  void clear();
  bool operator<(const CState& cs) const;
  void copy(const CState* cs);
  bool removeSubsumed(const CSClause* s);
  void removeClause(CSClause* s);
  void inClause(CSClause* s);
  void outClause(CSClause* s);
  bool addClause(CSClause* s, bool check);
  void allocate();
  void inClauses();
  CSClause* is_inClause(Literal l) const;
  bool is_inClause(const Literals& x) const;
  bool intersect(const Literals* x) const;
  bool includes(const Literals* x) const;
  CSClause* includeClause(const CSClause* s) const;
  CSClause* subsumes(const CSClause* s) const;
  int size();
  int hash();
  // The clauses that may equal s or be subsumed by it: the whole set, or
  // the smallest index entry among s's literals.
  const ClauseRefs& candidates(const CSClause* s) const;

  void set_plan_length(const int& n) { m_plan_length = n; }
  int get_plan_length() const { return m_plan_length; }
  void set_action(const Action* a) { m_action = a; }
  const Action* get_action() const { return m_action; }
  void set_previous_cstate(const CState* cs) { m_previous_cstate = cs; }
  const CState* get_previous_cstate() const { return m_previous_cstate; }

  // --- unit propagation --------------------------------------------------
  void UP();
  void UP(Literal l);
  void UP(const Literals& st);

  // --- merging -----------------------------------------------------------
  void or_merge(CState* cs, CState* cs_new);
  void or_merge(Literal l, CState* cs_new) const;
  void or_merge(CSClause* s1, CState* cs_new) const;
  void and_merge_negation(const Literals* ls);

  // --- entailment, executability and goal tests (SAT backed) -------------
  bool goal_satisfied();
  bool implies(const Action* act) const;
  bool unsatisfiable_with(const ClauseSet* cnf) const;
  // Whether some world satisfies the known literals and the clauses; unlike
  // the queries above it does not rely on clauses free of known literals.
  bool satisfiable() const;
  bool solvable_assume_negation(const Literals* x) const;
  bool solvable_assume(const Literals* x) const;

  // --- heuristic and printing --------------------------------------------
  int hvalue();
  void print() const;
  void print_summary() const;
  void print_plan() const;
};

struct CStateComp {
  bool operator()(const CState* a, const CState* b) const { return *a < *b; }
};
