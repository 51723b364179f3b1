// The default search mode: the planner's own greedy best-first search on
// goal counts (Planner::search), whose output is fixed.  Its open list and
// visited table are the planner's fields.
#pragma once

#include "search/search_algorithm.hpp"

class DefaultSearch : public SearchAlgorithm {
 public:
  explicit DefaultSearch(Planner& planner);
  SearchResult run(const GroundTask& task) override;
  void print_statistics() const override;

 private:
  Planner& m_planner;
};

// The actions of the path from the initial belief state to cs.
std::vector<const Action*> plan_to(const CState* cs);

// The statistics line of the default search: the states generated minus
// those still queued.  Also the line of a planner that has no mode yet.
void print_default_statistics(const Planner& planner);
