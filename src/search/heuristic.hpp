// The interface between the heuristic searches and what ranks their belief
// states: a heuristic looks at one frozen belief state and says how far the
// goal seems (lower is nearer), whether the goal looks unreachable, and
// which actions look worth trying first.
#pragma once

#include <vector>

class CState;
class Planner;

struct Evaluation {
  int value = 0;             // lower is nearer; 0 when the goal looks reached
  bool dead_end = false;     // no goal even in the heuristic's relaxation
  std::vector<int> helpful;  // indices into Planner::m_actions, ascending
};

class Heuristic {
 public:
  virtual ~Heuristic() = default;
  // cs is frozen; the heuristic may build its literal index while it runs
  // but leaves its content as it is.
  virtual Evaluation evaluate(CState* cs) = 0;
  // Whether evaluate names helpful actions at all; a search that prefers
  // them takes every action when the heuristic has none to offer.
  virtual bool has_helpful_actions() const { return false; }
};
