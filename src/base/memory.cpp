// The memory limit of a run and the one way a run ends without memory.  A
// reserve block allocated at start-up is released first, so that writing
// the statistics and the message does not itself fail for want of memory.
#include "base/memory.hpp"

#include <minisat/mtl/XAlloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <stdexcept>

#include "base/status.hpp"

namespace {

constexpr std::size_t RESERVE_BYTES = 4 * 1024 * 1024;

char* reserve = nullptr;
OutOfMemoryReport reporting;
bool ending = false;

void on_new_failure() { out_of_memory(); }

// An exception that escapes is a container asked for more than it can hold
// (or an allocation that bypassed the handler): the run is out of memory.
// Anything else is reported rather than aborting without a word.
void on_terminate() {
  try {
    if (std::current_exception())
      std::rethrow_exception(std::current_exception());
  } catch (const std::bad_alloc&) {
    out_of_memory();
  } catch (const std::length_error&) {
    out_of_memory();
  } catch (const Minisat::OutOfMemoryException&) {
    // MiniSat's own, which derives from no standard exception.
    out_of_memory();
  } catch (const std::exception& e) {
    std::cout << std::flush;
    std::cerr << "ERROR: Internal error: " << e.what() << "." << std::endl;
    end_run_now(Status::UsageOrInput);
  } catch (...) {
  }
  std::cout << std::flush;
  std::cerr << "ERROR: Internal error." << std::endl;
  end_run_now(Status::UsageOrInput);
}

}  // namespace

void arm_memory(std::uint64_t limit_mb, const OutOfMemoryReport& report) {
  reporting = report;
  // A limit past the 64-bit address space (2^44 MB) limits nothing, and
  // would wrap around in bytes.
  constexpr std::uint64_t MB = 1024 * 1024;
  if (limit_mb > 0 && limit_mb < RLIM_INFINITY / MB) {
    rlimit limit{};
    const rlim_t bytes = static_cast<rlim_t>(limit_mb) * MB;
    limit.rlim_cur = bytes;
    limit.rlim_max = bytes;
    setrlimit(RLIMIT_AS, &limit);
  }
  reserve = new (std::nothrow) char[RESERVE_BYTES];
  std::set_new_handler(on_new_failure);
  std::set_terminate(on_terminate);
}

void out_of_memory() {
  delete[] reserve;
  reserve = nullptr;
  // A failure while the report is written (the reserve is gone) ends the
  // run at once with what was written so far.
  const bool first = !ending;
  ending = true;
  if (first && reporting.before != nullptr) reporting.before();
  std::cout << std::flush;
  std::fflush(stdout);
  std::cerr << "ERROR: Out of memory." << std::endl;
  if (reporting.after != nullptr) reporting.after();
  end_run_now(Status::OutOfMemory);
}

void* checked_malloc(std::size_t bytes) {
  void* p = std::malloc(bytes);
  if (p == nullptr && bytes != 0) out_of_memory();
  return p;
}

void* checked_realloc(void* p, std::size_t bytes) {
  void* q = std::realloc(p, bytes);
  if (q == nullptr && bytes != 0) out_of_memory();
  return q;
}
