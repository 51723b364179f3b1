// What the heuristic searches share: successors made by the planner and
// interned through its visited table (so one belief state is one object),
// the exact goal test, the heuristic's verdicts cached per state, and the
// progress line of the best value seen.
#pragma once

#include <unordered_map>
#include <utility>

#include "search/heuristic.hpp"
#include "search/search_algorithm.hpp"

class Planner;
class CState;

// The order of the heuristic searches: the heuristic value first, then the
// number of known literals.  The relaxation cannot see what a step teaches
// (pushing against a wall of a grid whose position is unknown leaves the
// relaxed plan as long as before), so among equal values the state that
// knows more is taken for the nearer.
struct Rank {
  int value;
  int known;
  bool operator<(const Rank& o) const {
    return value != o.value ? value < o.value : known > o.known;
  }
};

class StateSpace {
 public:
  // Counts expansions and evaluations in statistics.
  StateSpace(Planner& planner, Heuristic& heuristic,
             SearchStatistics& statistics);

  // The successor of cs by action a (an index into m_actions) and whether it
  // was never generated before; null when a is not executable in cs or
  // changes nothing.  A new state has had its goal test: a goal ends here.
  struct Step {
    CState* state = nullptr;
    bool goal = false;
  };
  Step successor(CState* cs, int action);
  // The initial state, entered in the visited table; true when it is a goal.
  bool start();

  const Evaluation& evaluate(CState* cs);
  Rank rank(CState* cs);
  // The default search's order in the same terms: goal disjunctions no
  // known literal satisfies, then knowledge.
  Rank goal_rank(CState* cs);
  bool has_helpful_actions() const { return m_heuristic.has_helpful_actions(); }
  std::size_t actions() const;
  void count_expansion();
  // Writes the value when it is the best so far ("Heuristic values: " first).
  void report_value(int value);
  // Starts a new progress line (a new search from the initial state).
  void restart_progress(const char* heading);

  Planner& planner() { return m_planner; }

 private:
  Planner& m_planner;
  Heuristic& m_heuristic;
  SearchStatistics& m_statistics;
  std::unordered_map<const CState*, Evaluation> m_evaluations;
  int m_best = -1;
};
