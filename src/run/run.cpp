// The run order of Planner::main: build the domain, the goal and the initial
// belief state, then search for a plan and print it (run/plan_output.cpp),
// replay the given one or validate one, and end with the statistics block.
// Errors that end the run on the way (RunError) are printed here.  A
// validation builds only the domain: it reads the goal and the initial
// formula itself, apart from the belief states.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <type_traits>

#include "run/planner.hpp"
#include "base/progress.hpp"
#include "base/quiet.hpp"
#include "base/run_error.hpp"
#include "base/status.hpp"
#include "run/plan_output.hpp"
#include "search/anytime.hpp"
#include "task/ground_task.hpp"
#include "validate/validate.hpp"

bool Planner::validate() {
  const Verdict verdict = validate_plan(*m_ground_task, m_validate_file);
  const ResultScope result;
  std::cout << verdict.text;
  return verdict.valid;
}

bool Planner::main() {
  // The mode is made first, before the domain: its lines end the statistics
  // block of every run, a replay's and a validation's too.
  m_search = m_search_mode->make(*this);
  if (m_anytime && m_task == SEARCH)
    m_search = std::make_unique<AnytimeSearch>(std::move(m_search),
                                               anytime_settings(*this));
  // The heuristic searches simplify successors by unit propagation unless
  // --simplify says otherwise; a replay keeps the default's vivification.
  if (m_task == SEARCH && m_simplify == SIMPLIFY_AUTO &&
      m_search_mode->ranks_by_heuristic)
    m_simplify = SIMPLIFY_UNITS;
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

  try {
    // A validation grounds the goal only here: a name no fluent has is
    // reported after the counts, as the goal of the validation always was.
    m_ground_task = std::make_unique<GroundTask>(ground_task(*this));
    switch (m_task) {
      case SEARCH:
        progress::phase(m_search_mode->name);
        m_timer->start(TIMER_SEARCH);
        print_result(m_search->run(*m_ground_task));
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
  } catch (const RunError& error) {
    end_run(error);
  }
  print_statistics();
  if (!valid) {
    std::cout << std::flush;
    end_run(Status::PlanInvalid);
  }
  return true;
}
