// The exact check of the plans made by leaving steps out of one plan: the
// plan is encoded once, each step behind a switch, and a candidate is asked
// about under assumptions on the switches, in the same solver, so that the
// clauses it learns serve every later candidate.
#pragma once

#include <minisat/core/SolverTypes.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "domain/action.hpp"
#include "validate/encoding.hpp"
#include "world/world.hpp"

#include "task/ground_task.hpp"

class SubplanCheck {
 public:
  // The conflicts the first question about a candidate may take.
  static constexpr int CONFLICTS_AT_ONCE = 2000;

  // tick runs before each step is encoded; it may throw to stop.  When
  // works is true, the caller knows the whole plan to work from every
  // initial world, and candidates are asked only about the steps from their
  // first change on.  conflicts_at_once bounds the question about all of a
  // candidate's ways of failing at once (see m_failure_from).
  SubplanCheck(const GroundTask& task, const Goal& goal,
               const std::vector<const Action*>& plan,
               const std::function<void()>& tick, bool works = false,
               int conflicts_at_once = CONFLICTS_AT_ONCE);

  // An initial world from which the steps marked in kept, taken in plan
  // order, fail, or nothing when they work from every initial world.  tick
  // runs between rounds of the solver; it may throw to end a long question.
  std::optional<World> counterexample(const std::vector<bool>& kept,
                                      const std::function<void()>& tick);

 private:
  PlanEncoding m_encoding;
  std::vector<Minisat::Lit> m_switches;  // per step of the plan
  // Per step: the index of its first way of failing; one entry more, the
  // goal's first, ends the last step's ways.
  std::vector<std::size_t> m_first_failure;
  // Per step and the goal: a literal that stands for its ways of failing
  // (encoding's some_failure), or lit_Undef where it has none.  One
  // question per step, not per way: each question makes the solver take
  // every switch assumed anew, so that asking about thousands of ways one
  // by one would cost thousands of passes over the encoding.
  std::vector<Minisat::Lit> m_any_failure;
  // Per step and the goal: a literal that implies some way of failing of
  // this step or a later one, or the goal's.  A candidate is first asked
  // about all of them at once, within a budget of conflicts: one pass over
  // the switches settles most candidates, a plan that works as well as one
  // that fails; the questions per step are for the others.
  std::vector<Minisat::Lit> m_failure_from;
  int m_conflicts_at_once;
  // The latest kept that was found to work, once there is one: a candidate
  // that keeps the same steps before some step cannot fail before it.
  std::optional<std::vector<bool>> m_works;
};
