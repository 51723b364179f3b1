// The part of clause vivification shared by the belief-state and the
// clause-set forms of simplifyCNF: the vivification cycles over a loaded
// engine.
#pragma once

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
};

// Vivifies every clause of the loaded engine (at the root) until a cycle
// changes neither the units nor the literal count; *last is the final
// measure.  Does not delete the engine.  Skips the cycles when
// vivification_is_idle proves they would change nothing.
VivifyOutcome vivify_cycles(solver* s, CnfMeasure* last);
// The same, always running the cycles.
VivifyOutcome run_vivify_cycles(solver* s, CnfMeasure* last);

// True only when a cycle over the freshly loaded engine would leave every
// clause, the root assignment and the measure as they are: no literal of a
// clause is assigned, no literal occurs in both signs, no clause lies
// strictly within another, and nothing has been learnt.  False proves
// nothing.
bool vivification_is_idle(solver* s);
