// The goal count as a heuristic: how many goal disjunctions no known literal
// satisfies yet.  The default search's ranking, offered to the heuristic
// searches; it knows no dead ends and prefers no action.
#pragma once

#include "search/heuristic.hpp"

class GoalCount : public Heuristic {
 public:
  explicit GoalCount(const Planner& planner) : m_planner(planner) {}
  Evaluation evaluate(CState* cs) override;

 private:
  const Planner& m_planner;
};
