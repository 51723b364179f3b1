// The memory limit of a run and the one way a run ends without memory.  A
// reserve block allocated at start-up is released first, so that writing
// the statistics and the message does not itself fail for want of memory.
#include "run/memory.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>

#include "run/planner.hpp"

namespace {

constexpr std::size_t RESERVE_BYTES = 4 * 1024 * 1024;

char* reserve = nullptr;
const Planner* reporting = nullptr;
bool ending = false;

void on_new_failure() { out_of_memory(); }

}  // namespace

void arm_memory_limit(const Planner& planner) {
  reporting = &planner;
  if (planner.m_memory_limit > 0) {
    rlimit limit{};
    const rlim_t bytes =
        static_cast<rlim_t>(planner.m_memory_limit) * 1024 * 1024;
    limit.rlim_cur = bytes;
    limit.rlim_max = bytes;
    setrlimit(RLIMIT_AS, &limit);
  }
  reserve = new (std::nothrow) char[RESERVE_BYTES];
  std::set_new_handler(on_new_failure);
}

void out_of_memory() {
  delete[] reserve;
  reserve = nullptr;
  // A failure while the report is written (the reserve is gone) ends the
  // run at once with what was written so far.
  if (!ending && reporting != nullptr && !reporting->m_states.empty()) {
    ending = true;
    reporting->stop_timers();
    std::cout << "\n\n" << std::flush;
    reporting->print_statistics();
  }
  std::cout << std::flush;
  std::fflush(stdout);
  std::cerr << "ERROR: Out of memory." << std::endl;
  std::_Exit(3);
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
