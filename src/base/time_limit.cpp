// The flag of the time limit and the signals that raise it.  An interval
// timer raises it when the limit passes, and so do SIGINT and SIGTERM; every
// long loop reads it (check_time_limit), and the handler the driver set ends
// the run cleanly.  Should some step still miss a check, an alarm ends the
// run a few seconds later, without the statistics, so that a limit always
// holds.
#include "base/time_limit.hpp"

#include <minisat/core/Solver.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>

#include "base/quiet.hpp"

namespace {

volatile std::sig_atomic_t time_up = 0;
// The signal (SIGINT or SIGTERM) that stopped the run; 0 while none has.
volatile std::sig_atomic_t stop_signal = 0;
// What ends a run once the flag is up; null until the driver sets it.
void (*limit_handler)() = nullptr;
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

// Ends the run from a signal handler: the line that says why, alone.
[[noreturn]] void end_now() {
  // Quiet output has no progress line to end first.
  static const char limit[] = "\nTime limit reached.\n";
  static const char signalled[] = "\nInterrupted.\n";
  const char* message = stop_signal != 0 ? signalled : limit;
  const std::size_t size =
      stop_signal != 0 ? sizeof signalled - 1 : sizeof limit - 1;
  const std::size_t skip = output_is_quiet() ? 1 : 0;
  [[maybe_unused]] ssize_t n =
      write(STDOUT_FILENO, message + skip, size - skip);
  end_run_now(stopped_status());
}

void raise_flag() {
  time_up = 1;
  if (Minisat::Solver* s = interrupted) s->interrupt();
  set_alarm(GRACE_SECONDS);
}

void on_alarm(int) {
  if (!time_up) {
    raise_flag();
    return;
  }
  end_now();
}

// The first SIGINT or SIGTERM stops the run as the time limit does; a
// second one, for a user who will not wait, ends it at once.
void on_stop_signal(int sig) {
  if (stop_signal != 0) end_now();
  stop_signal = sig;
  raise_flag();
}

void catch_signal(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  // One handler at a time: each reads and sets the flags of the others.
  sigemptyset(&action.sa_mask);
  for (int other : {SIGALRM, SIGINT, SIGTERM})
    sigaddset(&action.sa_mask, other);
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, nullptr);
}

}  // namespace

void arm_time_limit(double seconds) {
  // The alarm is also the backstop of an interrupt.
  catch_signal(SIGALRM, on_alarm);
  // A signal the planner was started ignoring (nohup, a background job of
  // a shell without job control) stays ignored.
  for (int sig : {SIGINT, SIGTERM}) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
      continue;
    catch_signal(sig, on_stop_signal);
  }
  // The portfolio starts its modes with both blocked, so that none that it
  // hands on before this point is lost.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  sigprocmask(SIG_UNBLOCK, &stops, nullptr);
  if (seconds > 0) set_alarm(seconds);
}

void on_time_limit(void (*handler)()) { limit_handler = handler; }

Status stopped_status() {
  if (stop_signal == SIGINT) return Status::Interrupted;
  if (stop_signal == SIGTERM) return Status::Terminated;
  return Status::TimeLimit;
}

bool stopped_by_signal() { return stop_signal != 0; }

Status end_status(Status normal) {
  return stop_signal != 0 ? stopped_status() : normal;
}

void interrupt_at_time_limit(Minisat::Solver* solver) {
  interrupted = solver;
  if (solver != nullptr && time_up) solver->interrupt();
}

bool time_limit_passed() { return time_up != 0; }

void check_time_limit() {
  if (time_up && limit_handler != nullptr) limit_handler();
}
