// The plan check: whether a plan reaches the goal from every initial world
// of the domain, asked of the SAT encoding.  The validation prints its
// answer with a confirmed counterexample; the sampled search takes the
// failing world as its next sample.
#pragma once

#include <vector>

#include "domain/action.hpp"
#include "validate/encoding.hpp"
#include "validate/world.hpp"

class Planner;

// The goal of the parsed domain, grounded: a conjunction of disjunctions.
Goal parsed_goal(const Planner& p);
// Encodes the parsed initial formula; call first on a fresh encoding.
void encode_initial(const Planner& p, PlanEncoding& encoding);
// Adds the plan's steps and the goal to encoding (whose initial formula is
// in) and asks the solver; the time limit is checked between the steps and
// the solver's rounds.  After FAILS the encoding holds the failing world.
PlanEncoding::Answer check_plan(const Planner& p, PlanEncoding& encoding,
                                const std::vector<const Action*>& plan,
                                const Goal& goal);
