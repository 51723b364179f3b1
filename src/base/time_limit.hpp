// The time limit as every phase sees it, planner or not: the grammar, the
// grounder, the normal forms, the merge and the simplifier call one check
// in their long loops, and the run ends there with its statistics block.
#pragma once

#include "base/status.hpp"

namespace Minisat {
class Solver;
}

// Ends the run ("Time limit reached.", the statistics block, status 4) once
// the limit of --time-limit has passed.  One read of a flag that an alarm
// sets, so that any loop may call it on every step.
void check_time_limit();

// While a long SAT call runs, the alarm interrupts its solver, which then
// returns undecided at once: the caller's next check ends the run.  One
// solver at a time; null when none.
void interrupt_at_time_limit(Minisat::Solver* solver);

// Whether SIGINT or SIGTERM has stopped the run (the flag of
// check_time_limit is raised then too).
bool stopped_by_signal();

// The status a run that ends by itself ends with: normal, unless a signal
// stopped it, whose status (130 or 143) then tells a script so.
Status end_status(Status normal);
