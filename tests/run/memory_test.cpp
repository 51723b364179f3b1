// What an exception that nothing caught ends a run with: every way of
// running out of memory (operator new, a container past its size, MiniSat's
// own exception, which derives from no standard one) is status 3 with
// "ERROR: Out of memory.", anything else an internal error.
#include "run/memory.hpp"

#include <gtest/gtest.h>
#include <minisat/mtl/XAlloc.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "run/planner.hpp"

namespace {

TEST(Memory, AnExceptionNothingCaughtEndsTheRunWithItsReason) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    std::string name;
    std::function<void()> fail;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"bad_alloc", [] { throw std::bad_alloc(); }, 3,
       "^ERROR: Out of memory\\.\n$"},
      {"length_error", [] { throw std::length_error("vector"); }, 3,
       "^ERROR: Out of memory\\.\n$"},
      {"MiniSat", [] { throw Minisat::OutOfMemoryException(); }, 3,
       "^ERROR: Out of memory\\.\n$"},
      {"logic_error", [] { throw std::logic_error("broken"); }, 1,
       "^ERROR: Internal error: broken\\.\n$"},
      {"no standard exception", [] { throw 7; }, 1,
       "^ERROR: Internal error\\.\n$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          Timer clock;
          Planner planner(nullptr, &clock);
          arm_memory_limit(planner);
          // Past a noexcept frame, as past main, the exception goes to
          // the terminate handler, not to the test's own catch.
          [&]() noexcept { c.fail(); }();
        },
        testing::ExitedWithCode(c.status), c.message);
  }
}

}  // namespace
