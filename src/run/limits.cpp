// The time limit of a run.  An interval timer raises a flag when the limit
// passes; every long loop reads the flag (check_time_limit) and ends the run
// cleanly with the statistics.  Should some step still miss a check, the
// same alarm ends the run a few seconds later, without the statistics, so
// that a limit always holds.
#include <minisat/core/Solver.h>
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
#include "run/time_limit.hpp"

namespace {

volatile std::sig_atomic_t time_up = 0;
// The planner whose statistics end a run stopped outside its own code.
const Planner* limited = nullptr;
// The solver of the SAT call in progress that the alarm interrupts.
Minisat::Solver* volatile interrupted = nullptr;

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
    if (Minisat::Solver* s = interrupted) s->interrupt();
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
  reader.m_literal_limit = planner.m_literal_limit;
  reader.m_action_limit = planner.m_action_limit;
  arm_memory_limit(planner);
  watch_standard_output();
  if (planner.m_time_limit <= 0) return;
  limited = &planner;
  struct sigaction action {};
  action.sa_handler = on_alarm;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGALRM, &action, nullptr);
  set_alarm(planner.m_time_limit);
}

void interrupt_at_time_limit(Minisat::Solver* solver) {
  interrupted = solver;
  if (solver != nullptr && time_up) solver->interrupt();
}

void check_time_limit() {
  if (time_up && limited != nullptr) limited->stop_at_time_limit();
}

void Planner::check_time_limit() const {
  if (time_up) stop_at_time_limit();
}

bool Planner::time_limit_passed() const { return time_up != 0; }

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
  if (open_line) std::cout << '\n';
  {
    const ResultScope result;
    std::cout << "Time limit reached." << std::endl;
  }
  std::cout << '\n' << std::flush;
  print_statistics();
  // The limit has passed: the tables are left to the process's end rather
  // than destroyed one record at a time.
  end_run_quickly(Status::TimeLimit);
}
