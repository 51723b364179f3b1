// The visited table of the belief-state searches: every frozen state ever
// generated, one object per belief state.  Looking a successor up either
// enters it or hands back the equal state generated before.
#pragma once

#include <set>
#include <vector>

#include "belief/cstate.hpp"

// Buckets by CState::hash(); a bucket orders its states by CStateComp, so
// equal belief states (same interned records) meet in one entry.
using VisitedTable = std::vector<std::set<CState*, CStateComp>>;

struct Visit {
  CState* state;  // the state of the table equal to the one looked up
  bool added;     // the looked-up state was new and is now in the table
};

// Enters cs unless an equal state is there already; then cs is deleted (its
// State record and clauses are interned and stay in the planner's tables)
// and the earlier state is returned.
Visit visit(VisitedTable& table, CState* cs);
