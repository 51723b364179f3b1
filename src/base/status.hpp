// The exit statuses of a run, and the ways to end one with them: through
// the normal exit, which flushes the streams and runs the exit handlers;
// quickly, past a time limit, flushing but destroying nothing; or at once,
// where no handler can run safely (a signal handler, an exit handler
// itself, a run out of memory).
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
  // SIGINT or SIGTERM ended the run as the time limit would (the best plan
  // so far, the statistics block); the shell's 128 + signal number.
  Interrupted = 130,
  Terminated = 143,
};

// The status the run is ending with, for the handlers that run at its end.
inline Status ending_status = Status::Ok;

[[noreturn]] inline void end_run(Status status) {
  ending_status = status;
  std::exit(static_cast<int>(status));
}

// Flushes standard output through the handlers registered with
// std::at_quick_exit, but destroys nothing: for a run whose tables are too
// large to tear down within a limit that has passed.
[[noreturn]] inline void end_run_quickly(Status status) {
  ending_status = status;
  std::quick_exit(static_cast<int>(status));
}

// Async-signal-safe: nothing buffered is flushed and no handler runs.
[[noreturn]] inline void end_run_now(Status status) {
  _exit(static_cast<int>(status));
}
