// The run order of Planner::main: build the domain, the goal and the initial
// belief state, then search for a plan or replay the given one, and end with
// the statistics block.  A validation builds only the domain: it reads the
// goal and the initial formula itself, apart from the belief states.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "run/planner.hpp"
#include "run/quiet.hpp"
#include "run/status.hpp"
#include "search/optimal.hpp"
#include "search/sampling.hpp"
#include "search/state_space.hpp"

bool Planner::main() {
  std::cout << "Building domain..." << std::flush;
  m_timer->start(TIMER_PREPROCESSING);
  m_states.assign(TABLE_BUCKETS, {});
  m_clauses.assign(TABLE_BUCKETS, {});
  m_cstates.assign(TABLE_BUCKETS, {});
  build_domain();
  if (m_task != VALIDATE) {
    build_goal();
    build_init();
  }
  m_timer->end(TIMER_PREPROCESSING);

  const std::size_t goals =
      m_task == VALIDATE ? m_reader->m_gd.size() : m_gd.size();
  std::cout << "done.\n\n"
            << "Number of literals: " << m_literals.size() << '\n'
            << "Number of goals: " << goals << '\n'
            << std::flush;

  bool valid = true;

  switch (m_task) {
    case SEARCH:
      m_timer->start(TIMER_SEARCH);
      if (m_search_mode == SEARCH_DEFAULT)
        search();
      else if (m_search_mode == SEARCH_SAMPLE)
        sampling_search(*this);
      else if (m_search_mode == SEARCH_OPTIMAL)
        optimal_search(*this);
      else
        heuristic_search(*this);
      m_timer->end(TIMER_SEARCH);
      break;
    case DOPLAN:
      execute();
      break;
    case VALIDATE:
      m_timer->start(TIMER_SEARCH);
      valid = validate();
      m_timer->end(TIMER_SEARCH);
      break;
    default:
      return false;
  }
  {
    // Ends the result's last line.
    const ResultScope result;
    std::cout << '\n' << std::flush;
  }
  print_statistics();
  if (!valid) {
    std::cout << std::flush;
    end_run(Status::PlanInvalid);
  }
  return true;
}
