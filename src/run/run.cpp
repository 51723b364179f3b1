// The run order of Planner::main: build the domain, the goal and the initial
// belief state, then search for a plan or replay the given one, and end with
// the statistics block.  A validation builds only the domain: it reads the
// goal and the initial formula itself, apart from the belief states.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

#include "run/planner.hpp"
#include "base/progress.hpp"
#include "base/quiet.hpp"
#include "base/status.hpp"
#include "search/plan_output.hpp"

bool Planner::main() {
  // The mode is made first, before the domain: its lines end the statistics
  // block of every run, a replay's and a validation's too.
  m_search = m_search_mode->make(*this);
  progress::phase("building the domain");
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
      progress::phase(m_search_mode->name);
      m_timer->start(TIMER_SEARCH);
      m_search->run();
      m_timer->end(TIMER_SEARCH);
      break;
    case DOPLAN:
      progress::phase("replay");
      execute();
      break;
    case VALIDATE:
      progress::phase("validation");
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
    write_deferred_plan_file();
  }
  print_statistics();
  if (!valid) {
    std::cout << std::flush;
    end_run(Status::PlanInvalid);
  }
  return true;
}
