// The plan of a run once the search has one: what a run stopped early (the
// time limit, an interrupt) prints instead of its reason, and the plan file
// that goes to standard output after the plan's line.  Printing a search's
// result is Planner::print_result.
#pragma once

#include "search/anytime.hpp"

class Planner;

// What --anytime's search needs of the run: the shortening, and the hooks
// that keep the best plan for a run the time limit stops and rewrite the
// plan file with each shorter plan.
AnytimeSettings anytime_settings(const Planner& planner);

// Prints the best checked plan of a run stopped while it made that plan
// shorter, as the run's result (its line left open, as print_result leaves
// it), and writes the plan file; false when there is none.
bool report_pending_plan(const Planner& planner);

// Writes the plan file held back because it is standard output itself, so
// that it follows the line of the plan; nothing when none is held back.  A
// write that fails throws a RunError.
void write_deferred_plan_file();
