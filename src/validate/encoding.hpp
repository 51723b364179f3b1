// The SAT question of a validation: is there an initial world from which
// some step of the plan is not applicable, or after which the goal fails?
// The fluents get one variable each for the initial world and a fresh copy
// at every step whose action can change them, so the encoding grows with
// the plan length times the size of its actions, never with the domain.
#pragma once

#include <minisat/core/Solver.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "define.hpp"
#include "domain/action.hpp"
#include "lang/reader.hpp"
#include "validate/world.hpp"

class PlanEncoding {
 public:
  enum Answer { FAILS, HOLDS, NO_INITIAL_WORLD };

  explicit PlanEncoding(std::size_t fluents);

  // The initial formula, in linear size (a variable per inner node that is
  // not an operand of its own kind); leaf names become literal codes
  // through ground.  Call it first, before the steps.
  void add_initial(const Node* root,
                   const std::function<Literal(const std::string&)>& ground);
  // The next step of the plan.
  void add_step(const Action& a);
  // The goal after the last step; call once, after the steps.
  void add_goal(const Goal& goal);

  // One solver call decides.  When no failure is found, a second call on
  // the initial formula alone tells a valid plan from an initial formula
  // with no model.  tick runs between bounded rounds of the solver, so
  // that a time limit can end the run.
  Answer solve(const std::function<void()>& tick);

  // After FAILS: the model's initial world, and the model's world after
  // step k taken from its world before it.
  World initial_world() const;
  void advance(std::size_t step, World& w) const;

  int variables() const { return m_solver.nVars(); }
  int clauses() const { return m_solver.nClauses(); }

 private:
  // A fluent a step may change, and the fire literals of the step's effects
  // that make it true and false.
  struct Change {
    std::size_t fluent;
    std::vector<Minisat::Lit> raising;   // fire literals of heads f
    std::vector<Minisat::Lit> lowering;  // fire literals of heads -f
  };

  Minisat::Lit fresh();
  Minisat::Lit defined();
  Minisat::Lit lit(Literal l) const;
  void clause(std::initializer_list<Minisat::Lit> lits);
  void clause(const std::vector<Minisat::Lit>& lits);
  Minisat::Lit formula(
      const Node* n, const std::function<Literal(const std::string&)>& ground);
  Minisat::Lit conjunction(const Literals& c);
  Minisat::Lit disjunction(const std::vector<Minisat::Lit>& lits);
  void add_failure_reasons(const Action& a);
  static bool satisfiable(Minisat::Solver& solver,
                          const Minisat::vec<Minisat::Lit>& assumptions,
                          const std::function<void()>& tick);
  bool initial_formula_satisfiable(const std::function<void()>& tick) const;

  Minisat::Solver m_solver;
  Minisat::Lit m_true;  // a variable fixed true, for constant conditions
  std::vector<Minisat::Var> m_initial;  // per fluent: its initial variable
  std::vector<Minisat::Var> m_current;  // per fluent: its latest copy
  // Per step: the fluents it may change and their copies after it.
  std::vector<std::vector<std::pair<std::size_t, Minisat::Var>>> m_copies;
  // One literal per way the plan can fail; a model makes one of them true
  // only where that failure really happens (each implies its condition).
  std::vector<Minisat::Lit> m_failures;
  // The clauses of the initial formula (all clauses added before the first
  // step or the goal), kept for the second call: asked of the whole
  // formula, that question would make the solver find values for every
  // step as well.  They mention only the first m_initial_variables.
  bool m_initial_part = true;
  std::vector<std::vector<Minisat::Lit>> m_initial_clauses;
  int m_initial_variables = 0;
  // Scratch of add_step: per fluent its index in the step's changes, or -1.
  std::vector<int> m_slot;
};
