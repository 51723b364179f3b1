// The statistics block that ends every run: phase times with their shares
// of the total, the inner SAT, simplification and merging times, and the
// numbers of records held by the interning and visited tables.
#include <cstdio>
#include <iostream>

#include "base/output.hpp"
#include "run/planner.hpp"
#include "base/progress.hpp"
#include "base/quiet.hpp"
#include "search/search.hpp"

namespace {

// Share of part in total, in percent.  A run faster than the clock's
// resolution has a total of 0; its shares read 0 rather than nan or inf.
double share(double part, double total) {
  return total > 0 ? 100.0 * part / total : 0.0;
}

template <typename Table>
int records(const Table& table) {
  std::size_t n = 0;
  for (const auto& bucket : table) n += bucket.size();
  return static_cast<int>(n);
}

}  // namespace

void Planner::print_statistics() const {
  // The block is written with printf, past the progress line's watch.
  progress::stop();
  if (output_is_quiet()) return;
  write_statistics();
}

void Planner::write_statistics() const {
  const double t0 = m_timer->time(TIMER_READING);
  const double t1 = m_timer->time(TIMER_PREPROCESSING);
  const double t2 = m_timer->time(TIMER_SEARCH);
  const double total = t0 + t1 + t2;

  // printf and iostreams share standard output; flush what came before.
  std::cout << std::flush;
  std::printf("STATISTICS\n");
  std::printf("---------------------\n");
  std::printf("Total time: %.3f (sec) \n", total);

  struct Line {
    const char* format;
    double seconds;
  };
  const Line lines[] = {
      {"  Reading: %.3f (sec) [%.2f %%]\n", t0},
      {"  Preprocessing: %.3f (sec) [%.2f %%]\n", t1},
      {"  Search: %.3f (sec) [%.2f %%]\n", t2},
      {"  CNF simplification: %.3f (sec) [%.2f %%]\n",
       m_timer->time(TIMER_SIMPLIFICATION)},
      {"  Merging: %.3f (sec) [%.2f %%]\n", m_timer->time(TIMER_MERGING)},
      {"  SAT Solver for Executability: %.3f (sec) [%.2f %%]\n",
       m_timer->time(TIMER_SAT_EXECUTABILITY)},
      {"  SAT Solver for Effects: %.3f (sec) [%.2f %%]\n",
       m_timer->time(TIMER_SAT_EFFECTS)},
      {"  SAT Solver for GOAL: %.3f (sec) [%.2f %%]\n",
       m_timer->time(TIMER_SAT_GOAL)},
  };
  for (const Line& line : lines)
    std::printf(line.format, line.seconds, share(line.seconds, total));
  // Part of the search time of the modes that shorten their plans.
  if (m_search_mode->shortens_plans) {
    const double shortening = m_timer->time(TIMER_SHORTENING);
    std::printf("  Plan shortening: %.3f (sec) [%.2f %%]\n", shortening,
                share(shortening, total));
  }
  // Part of the search time too; the shortening of the shorter plans is
  // part of it.
  const bool anytime = m_anytime && m_task == SEARCH;
  if (anytime) {
    const double improving = m_timer->time(TIMER_ANYTIME);
    std::printf("  Plan improvement: %.3f (sec) [%.2f %%]\n", improving,
                share(improving, total));
  }

  const int generated = records(m_cstates);
  std::printf("Total states allocated: %d\n", records(m_states));
  std::printf("Total clauses allocated: %d\n", records(m_clauses));
  std::printf("Total CNF-states generated: %d\n", generated);
  // A planner that has not started a run counts as the default search's.
  if (m_search != nullptr)
    m_search->print_statistics();
  else
    print_default_statistics(*this);
  flush_standard_output();
}
