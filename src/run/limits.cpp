// The limits of a run as the command line sets them, and the end of a run
// that the time limit or an interrupt stops: the driver's handler of the
// flag of base/time_limit.hpp prints the best plan so far or why there is
// none, and the statistics.
#include <iostream>

#include "run/memory.hpp"
#include "base/output.hpp"
#include "run/planner.hpp"
#include "base/quiet.hpp"
#include "base/status.hpp"
#include "base/time_limit.hpp"
#include "run/plan_output.hpp"

namespace {

// The planner whose statistics end a run stopped outside its own code.
const Planner* limited = nullptr;

[[noreturn]] void stop_limited() { limited->stop_at_time_limit(); }

}  // namespace

void arm_limits(const Planner& planner) {
  reader.m_clause_limit = planner.m_clause_limit;
  reader.m_literal_limit = planner.m_literal_limit;
  reader.m_action_limit = planner.m_action_limit;
  arm_memory_limit(planner);
  watch_standard_output();
  limited = &planner;
  on_time_limit(stop_limited);
  arm_time_limit(planner.m_time_limit);
}

void Planner::check_time_limit() const {
  if (time_limit_passed()) stop_at_time_limit();
}

void Planner::stop_timers() const {
  for (int id : {TIMER_READING, TIMER_PREPROCESSING, TIMER_SEARCH,
                 TIMER_SAT_EXECUTABILITY, TIMER_SAT_EFFECTS, TIMER_SAT_GOAL,
                 TIMER_SIMPLIFICATION, TIMER_MERGING})
    if (m_timer->running(id)) m_timer->end(id);
}

void Planner::stop_at_time_limit() const {
  // Building the domain leaves its line open ("Building domain..."), and so
  // does every search's progress line.
  const bool open_line = m_timer->running(TIMER_PREPROCESSING) ||
                         (m_task == SEARCH && m_timer->running(TIMER_SEARCH));
  stop_timers();
  // A checked plan in hand ends the run as the search for a shorter one
  // does when it stops: with that plan.
  const bool plan = report_pending_plan(*this);
  if (!plan) {
    if (open_line) std::cout << '\n';
    {
      const ResultScope result;
      std::cout << (stopped_by_signal() ? "Interrupted." : "Time limit reached.")
                << std::endl;
    }
    std::cout << '\n' << std::flush;
  }
  print_statistics();
  // The limit has passed: the tables are left to the process's end rather
  // than destroyed one record at a time.
  end_run_quickly(plan ? end_status(Status::Ok) : stopped_status());
}
