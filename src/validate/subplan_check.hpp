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
#include "validate/world.hpp"

class Planner;

class SubplanCheck {
 public:
  // tick runs before each step is encoded; it may throw to stop.  When
  // works is true, the caller knows the whole plan to work from every
  // initial world, and candidates are asked only about the steps from their
  // first change on.
  SubplanCheck(const Planner& planner, const Goal& goal,
               const std::vector<const Action*>& plan,
               const std::function<void()>& tick, bool works = false);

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
  // The latest kept that was found to work, once there is one: a candidate
  // that keeps the same steps before some step cannot fail before it.
  std::optional<std::vector<bool>> m_works;
};
