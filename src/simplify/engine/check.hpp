// Always-on precondition checks of the propagation engine.  A failed check
// is a programming error in the engine or its caller, never a property of the
// input, so it stops the process in every build instead of going on with a
// corrupt clause store.
#pragma once

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void engine_check_failed(const char* cond, const char* file,
                                             int line) {
  std::fflush(stdout);
  std::fprintf(stderr, "conformist: engine check failed: %s (%s:%d)\n", cond,
               file, line);
  std::abort();
}

#define ENGINE_CHECK(cond) \
  ((cond) ? (void)0 : engine_check_failed(#cond, __FILE__, __LINE__))
