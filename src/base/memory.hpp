// Running out of memory ends the run the same way wherever it happens: what
// the run adds to its end (the statistics block when the planner has got
// that far), "ERROR: Out of memory." on standard error, status 3.
#pragma once

#include <cstddef>
#include <cstdint>

// What the run writes when it runs out of memory, registered by the run
// (run/limits.cpp): before, ahead of the error line (the statistics); after,
// once it is written (the JSON report).  Either may be null.  They run once,
// with the reserve given back, so that they may allocate a little.
struct OutOfMemoryReport {
  void (*before)() = nullptr;
  void (*after)() = nullptr;
};

// Sets the process's memory limit (megabytes; 0 for none) and installs the
// handlers that operator new and an escaped exception call.
void arm_memory(std::uint64_t limit_mb, const OutOfMemoryReport& report);

// Ends the run for want of memory.  Callable from any depth: it first gives
// back a reserve block so that the report itself can allocate.
[[noreturn]] void out_of_memory();

// malloc and realloc that end the run through out_of_memory instead of
// returning null.
void* checked_malloc(std::size_t bytes);
void* checked_realloc(void* p, std::size_t bytes);
