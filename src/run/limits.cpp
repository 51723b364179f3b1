// The time limit of a run.  An interval timer raises a flag when the limit
// passes; the search loops read the flag (check_time_limit) and end the run
// cleanly with the statistics.  A phase that never reaches a check (a huge
// parse or normalisation) is ended by the same alarm a few seconds later,
// without the statistics, so that a limit always holds.
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>

#include "run/memory.hpp"
#include "run/output.hpp"
#include "run/planner.hpp"
#include "run/quiet.hpp"
#include "run/status.hpp"

namespace {

volatile std::sig_atomic_t time_up = 0;

// Seconds the run may go on after the limit before the alarm ends it.
constexpr int GRACE_SECONDS = 5;

void set_alarm(double seconds) {
  itimerval value{};
  value.it_value.tv_sec = static_cast<time_t>(seconds);
  value.it_value.tv_usec = static_cast<suseconds_t>(
      (seconds - static_cast<double>(value.it_value.tv_sec)) * 1e6);
  if (value.it_value.tv_sec == 0 && value.it_value.tv_usec == 0)
    value.it_value.tv_usec = 1;
  setitimer(ITIMER_REAL, &value, nullptr);
}

void on_alarm(int) {
  if (!time_up) {
    time_up = 1;
    set_alarm(GRACE_SECONDS);
    return;
  }
  // Quiet output has no progress line to end first.
  static const char message[] = "\nTime limit reached.\n";
  const std::size_t skip = output_is_quiet() ? 1 : 0;
  [[maybe_unused]] ssize_t n =
      write(STDOUT_FILENO, message + skip, sizeof message - 1 - skip);
  end_run_now(Status::TimeLimit);
}

}  // namespace

void arm_limits(const Planner& planner) {
  reader.m_clause_limit = planner.m_clause_limit;
  arm_memory_limit(planner);
  watch_standard_output();
  if (planner.m_time_limit <= 0) return;
  struct sigaction action {};
  action.sa_handler = on_alarm;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGALRM, &action, nullptr);
  set_alarm(planner.m_time_limit);
}

void Planner::check_time_limit() const {
  if (time_up) stop_at_time_limit();
}

void Planner::stop_timers() const {
  for (int id : {TIMER_READING, TIMER_PREPROCESSING, TIMER_SEARCH})
    if (m_timer->running(id)) m_timer->end(id);
}

void Planner::stop_at_time_limit() const {
  stop_timers();
  {
    const ResultScope result;
    std::cout << "Time limit reached." << std::endl;
  }
  std::cout << '\n' << std::flush;
  print_statistics();
  end_run(Status::TimeLimit);
}
