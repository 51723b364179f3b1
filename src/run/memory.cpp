// The planner's part of the end of a run out of memory.
#include "run/memory.hpp"

#include <iostream>

#include "base/memory.hpp"
#include "base/status.hpp"
#include "run/json_report.hpp"
#include "run/planner.hpp"

namespace {

const Planner* reporting = nullptr;

// The statistics, once the tables they count exist.
void write_statistics() {
  if (reporting == nullptr || reporting->m_states.empty()) return;
  reporting->stop_timers();
  std::cout << "\n\n" << std::flush;
  reporting->print_statistics();
}

void write_report() { write_json_report_now(Status::OutOfMemory); }

}  // namespace

void arm_memory_limit(const Planner& planner) {
  reporting = &planner;
  arm_memory(planner.m_memory_limit, {write_statistics, write_report});
}
