// The memory limit of a run (--memory-limit), and what a run that runs out
// of memory writes at its end: the planner's statistics once the planner
// has got that far, and the JSON report (base/memory.hpp ends the run).
#pragma once

class Planner;

// Sets the memory limit of planner's options and registers the planner as
// the one whose statistics the end prints.
void arm_memory_limit(const Planner& planner);
