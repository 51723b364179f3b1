// Plan shortening for the heuristic and sampled modes: the steps a plan
// does not need are left out, each removal kept only when the exact check
// (the validator's encoding) still passes.
#pragma once

#include <vector>

#include "domain/action.hpp"
#include "world/world.hpp"

class Planner;

// The plan, shortened as far as removals of single steps and of segments
// that return the known worlds to a state already seen, segments replaced
// or moved, and plans found anew near the plan or from scratch go; prints
// "Plan shortened from N to M steps." when it is shorter.  Its time is the
// planner's TIMER_SHORTENING; when the time limit passes it returns the
// shortest plan found so far, which works from every initial world.
// plan must work from every initial world: the steps a candidate shares
// with it before its first change are not asked about again.  known are
// initial worlds to judge candidates on before the exact check, such as
// the samples the plan was found for.  --shorten says how long it goes on
// (see ShortenKind); it ends at once when the plan is no longer than a
// lower bound on the length of every plan (see LengthBound), and then sets
// shortest when that is given.
std::vector<const Action*> shortened_plan(
    const Planner& planner, const std::vector<const Action*>& plan,
    const std::vector<World>& known = {}, bool* shortest = nullptr);
