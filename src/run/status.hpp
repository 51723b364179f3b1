// The exit statuses of a run, and the two ways to end one with them: through
// the normal exit, which flushes the streams and runs the exit handlers, or
// at once, where those handlers cannot run safely (a signal handler, an
// exit handler itself, a run out of memory).
#pragma once

#include <unistd.h>

#include <cstdlib>

enum class Status : int {
  Ok = 0,  // a run that ended normally, with a plan or without one
  // A bad command line or bad input; also output that cannot be written
  // and an exception that nothing caught.
  UsageOrInput = 1,
  PlanInvalid = 2,  // --validate: the plan fails from some initial world
  OutOfMemory = 3,
  TimeLimit = 4,
  Internal = 5,  // a check of the program's own work failed; no verdict
};

[[noreturn]] inline void end_run(Status status) {
  std::exit(static_cast<int>(status));
}

// Async-signal-safe: nothing buffered is flushed and no handler runs.
[[noreturn]] inline void end_run_now(Status status) {
  _exit(static_cast<int>(status));
}
