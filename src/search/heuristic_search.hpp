// What the heuristic search modes (ehc, gbfs, alt) share: the heuristic of
// the run, the state space over the planner's belief states, the counts of
// expansions and evaluations, and the report of the plan or of its absence.
#pragma once

#include "search/search_algorithm.hpp"

class CState;
class StateSpace;

class HeuristicSearch : public SearchAlgorithm {
 public:
  explicit HeuristicSearch(Planner& planner) : m_planner(planner) {}
  SearchResult run(const GroundTask& task) final;
  void print_statistics() const final;

 protected:
  // The goal state reached from init, which is no goal itself, or null
  // when the mode finds none.
  virtual CState* find(StateSpace& space, CState* init) = 0;

  Planner& m_planner;

 private:
  SearchStatistics m_statistics;
};
