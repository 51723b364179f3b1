// Plan shortening for the heuristic and sampled modes: the steps a plan
// does not need are left out, each removal kept only when the exact check
// (the validator's encoding) still passes.
#pragma once

#include <cstdint>
#include <vector>

#include "define.hpp"
#include "domain/action.hpp"

class GroundTask;

// How much the modes that shorten their plans spend on it (--shorten): not
// at all, within a budget of what the search took, or until nothing
// shortens the plan further.  SHORTEN_AUTO is fast, and full with --anytime,
// whose search for shorter plans has the rest of the time anyway; the run
// resolves it before the shortening sees it.
enum ShortenKind {
  SHORTEN_AUTO = 0,
  SHORTEN_NONE = 1,
  SHORTEN_FAST = 2,
  SHORTEN_FULL = 3
};

// The searches' work, counted as the shortening counts its own (worlds'
// words stepped and looked at), for --shorten fast's budget; the checks'
// work is PlanEncoding::work_done.  Every search adds its own.
void add_search_work(std::uint64_t work);
std::uint64_t search_work();

// The plan, shortened as far as removals of single steps and of segments
// that return the known worlds to a state already seen, segments replaced
// or moved, and plans found anew near the plan or from scratch go; prints
// "Plan shortened from N to M steps." when it is shorter.  Its time is the
// run's TIMER_SHORTENING; when the time limit passes it returns the
// shortest plan found so far, which works from every initial world.
// plan must work from every initial world: the steps a candidate shares
// with it before its first change are not asked about again.  known are
// initial worlds to judge candidates on before the exact check, such as
// the samples the plan was found for (World of world/world.hpp).  kind says how long it goes on
// (see ShortenKind; AUTO counts as FAST); it ends at once when the plan is no longer than a
// lower bound on the length of every plan (see LengthBound), and then sets
// shortest when that is given.
// The plan a search found as a run prints it: shortened when shortens is
// true, and "Plan is optimal." on a line of its own after the search's
// progress line when the shortening proved it shortest, which shortest
// then says.
std::vector<const Action*> shortened_found_plan(
    const GroundTask& task, ShortenKind kind, bool shortens,
    const std::vector<const Action*>& found, const std::vector<Bitset>& samples,
    bool& shortest);

std::vector<const Action*> shortened_plan(
    const GroundTask& task, ShortenKind kind,
    const std::vector<const Action*>& plan,
    const std::vector<Bitset>& known = {}, bool* shortest = nullptr);
