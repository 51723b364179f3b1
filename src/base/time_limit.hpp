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

// Whether the time limit has passed (or a signal stopped the run), for work
// that ends by itself then and finishes the run normally.
bool time_limit_passed();

// What check_time_limit calls once the flag is up: the run's driver ends
// the run there (its result, the statistics block).  Until one is set the
// check does nothing.
void on_time_limit(void (*handler)());

// Catches SIGALRM, SIGINT and SIGTERM (those not ignored at the start) and,
// for seconds > 0, starts the clock of the limit.
void arm_time_limit(double seconds);

// The status of a run the flag has stopped: that of the signal, else the
// time limit's.
Status stopped_status();

// Whether SIGINT or SIGTERM has stopped the run (the flag of
// check_time_limit is raised then too).
bool stopped_by_signal();

// The status a run that ends by itself ends with: normal, unless a signal
// stopped it, whose status (130 or 143) then tells a script so.
Status end_status(Status normal);
