// A progress line on standard error while a run goes on: the time so far,
// what the run is doing (the mode, or each running mode of the portfolio),
// the states expanded or worlds sampled and the best plan's length so far.
// The searches feed it through the cheap calls below (a relaxed atomic each);
// a thread of its own draws the line, only when standard error is a
// terminal, after the first two seconds, and never without being asked.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace progress {

struct Counters {
  std::atomic<const char*> phase{"reading"};
  std::atomic<std::uint64_t> expanded{0};
  std::atomic<std::uint64_t> worlds{0};
  std::atomic<std::uint64_t> best_plan{0};  // 0: no plan yet
};
extern Counters counters;

inline void phase(const char* name) {
  counters.phase.store(name, std::memory_order_relaxed);
}
inline void expanded() {
  counters.expanded.fetch_add(1, std::memory_order_relaxed);
}
inline void worlds(std::uint64_t n) {
  counters.worlds.store(n, std::memory_order_relaxed);
}
inline void best_plan(std::uint64_t length) {
  counters.best_plan.store(length, std::memory_order_relaxed);
}

// Starts the line for this process when standard error is a terminal and
// quiet is false.  A run of the portfolio's writes its state instead to the
// file that the portfolio names in its environment, for the portfolio's own
// line.
void start(bool quiet);

// The portfolio draws what this gives in place of the process's own
// counters: each running mode's state.
void set_source(std::function<std::string()> source);

// The state of this process as one short text: "1200 states expanded, best
// plan 41".
std::string state_text();

// Takes the line off the terminal for good; the run's last output follows.
void stop();

// Whether this process draws the line.
bool active();

// The environment variable through which the portfolio names the file of a
// mode's state.
constexpr const char* STATE_FILE_VARIABLE = "CONFORMIST_PROGRESS_FILE";

}  // namespace progress
