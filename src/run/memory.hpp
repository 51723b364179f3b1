// Running out of memory ends the run the same way wherever it happens: the
// statistics block when the planner has got that far, "ERROR: Out of
// memory." on standard error, status 3.
#pragma once

#include <cstddef>

class Planner;

// Sets the process's memory limit (--memory-limit, megabytes; 0 for none)
// and installs the handler that operator new calls when it fails.  The
// planner is the one whose statistics the end prints.
void arm_memory_limit(const Planner& planner);

// Ends the run for want of memory.  Callable from any depth: it first gives
// back a reserve block so that the report itself can allocate.
[[noreturn]] void out_of_memory();

// malloc and realloc that end the run through out_of_memory instead of
// returning null.
void* checked_malloc(std::size_t bytes);
void* checked_realloc(void* p, std::size_t bytes);
