// Construction of the planner with the defaults of a run, and the views of
// it that the world-based code takes instead of the planner.
#include "run/planner.hpp"

#include "task/ground_task.hpp"

Planner::Planner(const Reader* reader, Timer* timer)
    : m_semantics(PC),
      m_task(SEARCH),
      m_detect_essential(true),
      m_output_decisive(false),
      THRESHOLD(0),
      m_reader(reader),
      m_timer(timer),
      m_size(0),
      m_isize(0),
      m_max_h(-1),
      m_search_mode(&default_search_mode()),
      m_heuristic(HEURISTIC_AUTO),
      m_simplify(SIMPLIFY_AUTO),
      m_time_limit(0),
      m_memory_limit(0),
      m_clause_limit(DEFAULT_CLAUSE_LIMIT),
      m_literal_limit(DEFAULT_LITERAL_LIMIT),
      m_action_limit(DEFAULT_ACTION_LIMIT),
      m_names(false) {}

// Nothing is torn down: every record lives until the process exits.
Planner::~Planner() = default;

GroundTask ground_task(const Planner& planner) {
  return GroundTask({planner.m_actions, planner.m_action_map,
                     planner.m_statics, planner.m_fluent_names, planner.m_map,
                     planner.m_reader->m_init, planner.m_reader->m_gd,
                     planner.m_names, &planner});
}

ShortenKind shorten_kind(const Planner& planner) {
  if (planner.m_shorten != SHORTEN_AUTO) return planner.m_shorten;
  return planner.m_anytime ? SHORTEN_FULL : SHORTEN_FAST;
}

// The normal-form conversions never give up on their own: they always answer
// false here.  The run's time limit (--time-limit) is enforced by the alarm
// and check_time_limit (base/time_limit.cpp, ended by run/limits.cpp).
bool Planner::timeout() const { return false; }
