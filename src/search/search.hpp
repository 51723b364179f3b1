// The default search mode: the planner's own greedy best-first search on
// goal counts (Planner::search), whose output is fixed.  Its open list and
// visited table are the planner's fields.
#pragma once

#include "search/search_algorithm.hpp"

class DefaultSearch : public SearchAlgorithm {
 public:
  explicit DefaultSearch(Planner& planner);
  bool run() override;
  void print_statistics() const override;

 private:
  Planner& m_planner;
};

// The statistics line of the default search: the states generated minus
// those still queued.  Also the line of a planner that has no mode yet.
void print_default_statistics(const Planner& planner);
