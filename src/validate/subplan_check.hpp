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
  // tick runs before each step is encoded; it may throw to stop.
  SubplanCheck(const Planner& planner, const Goal& goal,
               const std::vector<const Action*>& plan,
               const std::function<void()>& tick);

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
  // The latest kept that was found to work, once there is one: a candidate
  // that keeps the same steps before some step cannot fail before it.
  std::optional<std::vector<bool>> m_works;
};
