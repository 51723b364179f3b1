// The time limit as every phase sees it, planner or not: the grammar, the
// grounder, the normal forms, the merge and the simplifier call one check
// in their long loops, and the run ends there with its statistics block.
#pragma once

// Ends the run ("Time limit reached.", the statistics block, status 4) once
// the limit of --time-limit has passed.  One read of a flag that an alarm
// sets, so that any loop may call it on every step.
void check_time_limit();
