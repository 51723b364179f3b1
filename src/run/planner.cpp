// Construction of the planner with the defaults of a run.
#include "run/planner.hpp"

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

// The normal-form conversions never give up on their own: they always answer
// false here.  The run's time limit (--time-limit) is enforced by the alarm
// and check_time_limit (run/limits.cpp).
bool Planner::timeout() const { return false; }
