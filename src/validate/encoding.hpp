// The SAT question of a validation: is there an initial world, and an
// outcome of every choice at every step, from which some step of the plan
// is not applicable, or after which the goal fails?  Each choice of each
// step gets one variable per option, exactly one of them true.
// The fluents get one variable each for the initial world; every later
// value of a fluent is a literal defined from the values before its step,
// shared or constant where the action's effects allow, so the encoding
// grows with the plan length times the size of its actions, never with the
// domain.
#pragma once

#include <minisat/core/Solver.h>

#include <boost/container/small_vector.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "define.hpp"
#include "domain/action.hpp"
#include "lang/reader.hpp"
#include "validate/gate_table.hpp"
#include "world/world.hpp"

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
  // The next step, taken only where the literal returned is true: where it
  // is false the step changes nothing and cannot fail.  Plans that leave
  // steps out are then asked about with can_fail under assumptions on these
  // literals, in one solver.
  Minisat::Lit add_switched_step(const Action& a);
  // The goal after the last step; call once, after the steps.
  void add_goal(const Goal& goal);

  // Asks the solver whether the initial formula has a model, then about
  // each way of failing in plan order, stopping at the first that some
  // initial world allows: the model then fails at the earliest step that
  // can fail at all.  tick runs before each question and between bounded
  // rounds of the solver, so that a time limit can end the run.
  Answer solve(const std::function<void()>& tick);

  // The ways of failing added so far.  The ways of one step are those
  // added by its add_step or add_switched_step, in the order solve asks.
  std::size_t failures() const { return m_failures.size(); }
  // Whether some initial world allowed by the assumptions makes way k
  // happen; then initial_world and advance read that model.  Unlike solve
  // it adds no facts, so that later questions may assume otherwise.
  bool can_fail(std::size_t k, const std::vector<Minisat::Lit>& assumptions,
                const std::function<void()>& tick);
  // A literal that implies some way of failing from first to end (not
  // included) happens: asked about with can_happen, it stands for those
  // ways in one question.  Call after add_goal.
  Minisat::Lit some_failure(std::size_t first, std::size_t end);
  // A literal that implies one of lits (none: it is never true).
  Minisat::Lit any_of(const std::vector<Minisat::Lit>& lits);
  // Whether some initial world allowed by the assumptions makes l true;
  // then initial_world, advance and fails_in_model read that model.  A
  // refuted l is kept refuted under the same assumptions.
  bool can_happen(Minisat::Lit l, const std::vector<Minisat::Lit>& assumptions,
                  const std::function<void()>& tick);
  // The same question, given up after about conflicts conflicts of the
  // solver: nothing then.
  std::optional<bool> can_happen_within(
      Minisat::Lit l, const std::vector<Minisat::Lit>& assumptions,
      int conflicts, const std::function<void()>& tick);

  // At most one of fluents holds now: a fact over their current values,
  // for a caller that has proved it of every model.
  void at_most_one(const std::vector<std::size_t>& fluents);
  // A literal that implies two of fluents hold now, to ask can_happen.
  Minisat::Lit two_of(const std::vector<std::size_t>& fluents);

  // Makes the solver decide each initial value as in w when it has the
  // choice, so that the models it finds next lean to w; the answers stay
  // the same.
  void prefer_initial(const World& w);

  // After FAILS or a can_fail that answered true: whether way k happens in
  // the model.
  bool fails_in_model(std::size_t k) const;
  // Whether way k was proven never to happen (solve and can_fail keep what
  // they refute), so that asking about it again is wasted.
  bool never_fails(std::size_t k) const;

  // After FAILS: the model's initial world, and the model's world after
  // step k taken from its world before it.
  World initial_world() const;
  void advance(std::size_t step, World& w) const;
  // After FAILS: the model's outcome of step k.
  Outcome outcome(std::size_t step) const;

  // The solving work of every encoding of the process so far: literals of
  // clauses added and the solver's propagations.  It is counted, not timed,
  // so that a budget set in it ends at the same place on any load.
  static std::uint64_t work_done() { return s_work; }

  int variables() const { return m_solver.nVars(); }
  int clauses() const { return m_solver.nClauses(); }

 private:
  // A conjunction of literals over the values before a step, normalised:
  // ascending, without repeats, constants or complementary pairs.  Most
  // are an effect's body or a few literals more and stay off the heap.
  using Conjunction = boost::container::small_vector<Minisat::Lit, 6>;

  // A fluent a step may change, and the effects (indexes into the step's
  // bodies) that make it true and false.
  struct Change {
    std::size_t fluent;
    boost::container::small_vector<std::size_t, 2> raising;
    boost::container::small_vector<std::size_t, 2> lowering;
  };

  Minisat::Lit fresh();
  Minisat::Lit folded(Minisat::Lit p) const;
  Minisat::Lit lit(Literal l) const;
  Conjunction values_of(const Literals& c) const;
  bool normalise(Conjunction& c) const;
  void clause(std::initializer_list<Minisat::Lit> lits);
  template <class Lits>
  void clause(const Lits& lits);
  void start_steps();
  Minisat::Lit formula(
      const Node* n, const std::function<Literal(const std::string&)>& ground);
  Minisat::Lit conjunction(Conjunction&& c);
  Minisat::Lit disjunction(Conjunction&& lits);
  void add_failure(Minisat::Lit f);
  void add_failure_reasons(const Action& a);
  std::vector<Minisat::Lit> choose(std::size_t options);
  void add_clash(const Change& c, const std::vector<Conjunction>& bodies,
                 const Conjunction& fires);
  Minisat::Lit next_value(const Change& c,
                          const std::vector<Conjunction>& bodies);
  static inline std::uint64_t s_work = 0;  // see work_done

  static bool satisfiable(Minisat::Solver& solver,
                          const Minisat::vec<Minisat::Lit>& assumptions,
                          const std::function<void()>& tick);

  Minisat::Solver m_solver;
  Minisat::Lit m_true;  // a variable fixed true, for constant conditions
  std::vector<Minisat::Var> m_initial;  // per fluent: its initial variable
  // Per fluent: its latest value, a literal that is a function of the
  // initial world (an initial variable, a gate, or m_true or its negation).
  std::vector<Minisat::Lit> m_current;
  // Per step: the fluents whose value it changes and their values after it.
  std::vector<std::vector<std::pair<std::size_t, Minisat::Lit>>> m_copies;
  // Per step, per choice of its action: the variables of its options.
  std::vector<std::vector<std::vector<Minisat::Lit>>> m_choices;
  // One literal per way the plan can fail, in plan order (a step's
  // impossibility and executability conditions, then its clashes; the goal
  // last).  Each is equivalent to its condition: a model makes it true
  // exactly where that failure happens.
  std::vector<Minisat::Lit> m_failures;
  // Per normalised conjunction of two or more literals: the gate variable
  // equivalent to it, so that a condition met twice costs one variable.
  GateTable m_gates;
  bool m_initial_part = true;  // no step or goal was added yet
  // The switch of the step being added, or lit_Undef for a step always
  // taken and for the goal.
  Minisat::Lit m_switch = Minisat::lit_Undef;
  // Scratch of add_step: per fluent its index in the step's changes, or -1.
  std::vector<int> m_slot;
  Minisat::vec<Minisat::Lit> m_clause;  // scratch of clause
};
