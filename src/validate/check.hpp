// The plan check: whether a plan reaches the goal from every initial world
// of the domain, asked of the SAT encoding.  The validation prints its
// answer with a confirmed counterexample; the sampled search takes the
// failing world, and more failing worlds asked of the same encoding, as its
// next samples.
#pragma once

#include <cstddef>
#include <vector>

#include "domain/action.hpp"
#include "task/ground_task.hpp"
#include "validate/encoding.hpp"
#include "world/world.hpp"

// Encodes the parsed initial formula; call first on a fresh encoding.
void encode_initial(const GroundTask& task, PlanEncoding& encoding);
// Adds the plan's steps and the goal to encoding (whose initial formula is
// in) and asks the solver; the time limit is checked between the steps and
// the solver's rounds.  After FAILS the encoding holds the failing world.
PlanEncoding::Answer check_plan(PlanEncoding& encoding,
                                const std::vector<const Action*>& plan,
                                const Goal& goal);
// After check_plan answered FAILS on encoding: the model's failing world,
// then further initial worlds from which the plan fails, at most `most` in
// all.  Each further world fails in a way (a step's condition or clash, a
// goal disjunction) that none of the worlds before it fails in, the earliest
// such way in plan order, so that the worlds differ where the plan goes
// wrong, and leans to the values that neither known (the worlds the plan
// was made for) nor the worlds before it hold; a world twice (by other
// outcomes) is taken once.  With beyond_ways, when the ways run out before
// `most` worlds, more worlds of the ways taken follow, with the same lean,
// until one comes again.
std::vector<World> failing_worlds(PlanEncoding& encoding,
                                  std::size_t most,
                                  const std::vector<World>& known,
                                  bool beyond_ways = false);
