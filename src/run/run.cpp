// The run order of Planner::main: build the domain, the goal and the initial
// belief state, then search for a plan or replay the given one, and end with
// the statistics block.
#include <cstdio>
#include <iostream>

#include "run/planner.hpp"
#include "search/state_space.hpp"

bool Planner::main() {
  std::cout << "Building domain..." << std::flush;
  m_timer->start(TIMER_PREPROCESSING);
  m_states.assign(TABLE_BUCKETS, {});
  m_clauses.assign(TABLE_BUCKETS, {});
  m_cstates.assign(TABLE_BUCKETS, {});
  build_domain();
  build_goal();
  build_init();
  m_timer->end(TIMER_PREPROCESSING);

  std::cout << "done.\n\n"
            << "Number of literals: " << m_literals.size() << '\n'
            << "Number of goals: " << m_gd.size() << '\n'
            << std::flush;

  switch (m_task) {
    case SEARCH:
      m_timer->start(TIMER_SEARCH);
      if (m_search_mode == SEARCH_DEFAULT)
        search();
      else
        heuristic_search(*this);
      m_timer->end(TIMER_SEARCH);
      break;
    case DOPLAN:
      execute();
      break;
    default:
      return false;
  }
  std::cout << '\n' << std::flush;
  print_statistics();
  return true;
}
