// Plain worlds: one truth value per fluent, and a step taken in one world at
// a time, with the outcome of each choice of its action given.  The validator
// replays every counterexample the SAT model gives with these before it prints
// it, so that a fault in the encoding cannot show a world in which the plan
// does not fail.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "define.hpp"
#include "domain/action.hpp"

// A world: bit i is the value of fluent i (literal codes 2i and 2i+1).
using World = Bitset;

// A goal as the validator reads it: a conjunction of disjunctions.
using Goal = std::vector<Literals>;

bool holds(Literal l, const World& w);
// Whether every literal of c holds in w.
bool holds(const Literals& c, const World& w);

enum class Fault { NONE, IMPOSSIBLE, NOT_EXECUTABLE, CLASH, GOAL };

// Why a step cannot be taken in a world, or why the goal fails there.
struct Failure {
  Fault fault = Fault::NONE;
  // IMPOSSIBLE: the impossibility condition that holds; GOAL: the goal
  // disjunction that is false.  Null otherwise.
  const Literals* condition = nullptr;
  // CLASH: two firing effects, one making fluent true and one false.  For
  // an option of a choice, the effect is the choice's m_when.
  const Effect* raising = nullptr;
  const Effect* lowering = nullptr;
  std::size_t fluent = 0;
};

// A step is applicable in w when no impossibility condition holds, one
// executability condition holds (when there are any), and the effects that
// fire in w do not make a fluent both true and false.  The first fault in
// that order is the one reported.
Failure not_applicable(const Action& a, const World& w);
// The outcome of a step: per choice of its action, in order, the index of
// the option that happens (read only where the choice's condition holds).
using Outcome = std::vector<std::size_t>;

// The world after a in w: the heads of the effects whose conditions hold in
// w, and the chosen options of the choices whose conditions hold, become
// true together; every other fluent keeps its value.  chosen holds one
// index per choice of a (none for an action without choices).
World next_world(const Action& a, const World& w, const Outcome& chosen = {});
// The same world written into next, whose storage is reused: stepping many
// worlds at once then allocates nothing once next has held a world.
void next_world(const Action& a, const World& w, World& next,
                const Outcome& chosen = {});
// Every outcome of a in w that can make a difference: the product of the
// options of the choices whose conditions hold (indexes of the others 0).
// The choices that fixed marks (one flag per choice, or none) take their
// first option only.
std::vector<Outcome> outcomes(const Action& a, const World& w,
                              const std::vector<bool>& fixed = {});
// The first goal disjunction false in w, or NONE.
Failure goal_fails(const Goal& goal, const World& w);

// How a plan runs from one initial world.
struct Replay {
  std::size_t step = 0;  // the step that fails; the plan's size for the goal
  Failure failure;       // NONE when the plan works from this world
  World before;          // the world the failing step or the goal reads
  bool stopped = false;  // the observer refused a world
};

// Runs the plan from initial up to its first fault.  observer, when given,
// sees the world before every step k (and at the end, k = plan size) and may
// stop the replay by returning false.  outcome, when given, picks the
// outcome of step k; without it every choice takes its first option.
Replay replay(
    const std::vector<const Action*>& plan, const Goal& goal,
    const World& initial,
    const std::function<bool(std::size_t, const World&)>& observer = nullptr,
    const std::function<Outcome(std::size_t)>& outcome = nullptr);
