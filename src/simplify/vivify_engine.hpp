// The part of clause vivification shared by the belief-state and the
// clause-set forms of simplifyCNF: the vivification cycles over a loaded
// engine.
#pragma once

#include <cstdint>

#include "simplify/engine/solver.hpp"

// The size of the engine's CNF: assigned variables, problem-clause slots
// (the counter, which vivification never changes), literals in live slots.
struct CnfMeasure {
  int units = 0;
  int clauses = 0;
  int lits = 0;
  bool operator==(const CnfMeasure&) const = default;
};

CnfMeasure engine_measure(solver* s);

enum VivifyOutcome {
  VIVIFY_DONE,          // fixpoint reached; the engine holds the result
  VIVIFY_CONFLICT,      // a root conflict: unsatisfiable
  VIVIFY_EMPTY_CLAUSE,  // a clause lost every literal: unsatisfiable
  VIVIFY_OVER_BUDGET,   // the work budget ran out; the engine is to be dropped
};

// Work of the vivification counted in watch-list inspections of the
// engine's propagation (stats.inspects); no budget by default.
constexpr std::uint64_t NO_BUDGET = UINT64_MAX;

// Vivifies every clause of the loaded engine (at the root) until a cycle
// changes neither the units nor the literal count; *last is the final
// measure.  Does not delete the engine.  Skips the cycles when
// vivification_is_idle proves they would change nothing.
// With a budget, the cycles stop between two clauses once the engine has
// done more inspections than that.
VivifyOutcome vivify_cycles(solver* s, CnfMeasure* last,
                            std::uint64_t budget = NO_BUDGET);
// The same, always running the cycles.
VivifyOutcome run_vivify_cycles(solver* s, CnfMeasure* last,
                                std::uint64_t budget = NO_BUDGET);

// True only when a cycle over the freshly loaded engine would leave every
// clause, the root assignment and the measure as they are: no literal of a
// clause is assigned, no literal occurs in both signs, no clause lies
// strictly within another, and nothing has been learnt.  False proves
// nothing.
bool vivification_is_idle(solver* s);
