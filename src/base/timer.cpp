// The run's timers: gettimeofday intervals summed per id.
#include "base/timer.hpp"

// A start stamps the entry of its id and the matching end adds the elapsed seconds to its total,
// so a total read in between lacks the open interval.
Timer timer;

void Timer::start(int id) {
  TimeValue& tv = m_timer[id];
  gettimeofday(&tv.m_start, nullptr);
  tv.m_running = true;
}

void Timer::end(int id) {
  auto it = m_timer.find(id);
  if (it == m_timer.end()) return;
  gettimeofday(&it->second.m_end, nullptr);
  it->second.m_running = false;
  it->second.m_value += time(it->second.m_start, it->second.m_end);
}

double Timer::time(int id) const {
  auto it = m_timer.find(id);
  return it == m_timer.end() ? 0.0 : it->second.m_value;
}

double Timer::time(timeval a, timeval b) const {
  // The microsecond difference may be negative and the seconds make up for it: from 1 s 900000 us
  // to 3 s 100000 us gives -0.8 + 2 = 1.2.
  return static_cast<double>(b.tv_usec - a.tv_usec) / 1000000.0 +
         static_cast<double>(b.tv_sec - a.tv_sec);
}

bool Timer::running(int id) const {
  auto it = m_timer.find(id);
  return it != m_timer.end() && it->second.m_running;
}
