// Named wall-clock accumulators of one run.  Ids are fixed: 0 reading,
// 1 preprocessing, 2 search, 15 executability SAT, 16 effect SAT,
// 17 goal SAT, 18 CNF simplification, 19 merging, 20 plan shortening,
// 21 plan improvement (--anytime).
#pragma once

#include <sys/time.h>

#include <map>

struct TimeValue {
  timeval m_start{};
  timeval m_end{};
  double m_value = 0;      // seconds over all completed start-end intervals
  bool m_running = false;  // started and not ended since
};

class Timer {
 public:
  Timer() = default;
  // Creates the entry of id on first use; restarts a running id.
  void start(int id);
  // Adds the time since the latest start of id; no effect for an unknown id.
  void end(int id);
  // Accumulated seconds of id; 0 when it never started.
  double time(int id) const;
  double time(timeval a, timeval b) const;
  // Whether id was started and has not ended since.
  bool running(int id) const;

 private:
  std::map<int, TimeValue> m_timer;
};

enum TimerId {
  TIMER_READING = 0,
  TIMER_PREPROCESSING = 1,
  TIMER_SEARCH = 2,
  TIMER_SAT_EXECUTABILITY = 15,
  TIMER_SAT_EFFECTS = 16,
  TIMER_SAT_GOAL = 17,
  TIMER_SIMPLIFICATION = 18,
  TIMER_MERGING = 19,
  TIMER_SHORTENING = 20,
  TIMER_ANYTIME = 21,
};

extern Timer timer;
