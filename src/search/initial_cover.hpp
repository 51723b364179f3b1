// The first samples of the sampled search: a few initial worlds that
// between them give every fluent each value it can take initially.  When
// each goal fluent depends on one unknown fluent at a time, a plan from such
// a cover already works from every initial world; elsewhere it spares many
// rounds of counterexamples.
#pragma once

#include "search/world_relaxed_plan.hpp"

class Planner;

// Worlds of the initial belief state, found by a SAT solver steered towards
// the values no world found so far has.
Worlds initial_cover(const Planner& planner);
