// The run order of Planner::main: build the domain, the goal and the initial
// belief state, then search for a plan or replay the given one, and end with
// the statistics block.  A validation builds only the domain: it reads the
// goal and the initial formula itself, apart from the belief states.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "run/planner.hpp"
#include "search/sampling.hpp"
#include "search/search.hpp"
#include "search/state_space.hpp"

namespace {

template <class Mode>
std::unique_ptr<SearchAlgorithm> make(Planner& planner) {
  return std::make_unique<Mode>(planner);
}

// The search modes of --search.
const SearchModeEntry MODES[] = {
    {"default", true, false, make<DefaultSearch>},
    {"sample", false, false, make<SampledSearch>},
};

}  // namespace

bool Planner::main() {
  // The mode is made first, before the domain: its lines end the statistics
  // block of every run, a replay's and a validation's too.
  if (m_search_mode == SEARCH_DEFAULT) m_search = MODES[0].make(*this);
  if (m_search_mode == SEARCH_SAMPLE) m_search = MODES[1].make(*this);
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
      if (m_search != nullptr)
        m_search->run();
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
  std::cout << '\n' << std::flush;
  print_statistics();
  if (!valid) {
    std::cout << std::flush;
    std::exit(2);
  }
  return true;
}
