// --anytime: after the first plan, search for shorter ones until the time
// limit passes or the best one is proved shortest.  Each search plans for
// the sampled initial worlds under the best length so far; its plan is
// checked exactly against every initial world, a world where it fails joins
// the samples, and a plan that passes is shortened and becomes the best.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "define.hpp"
#include "domain/action.hpp"
#include "search/shorten.hpp"

class GroundTask;

// The counts of the improvement, for the statistics block.
struct AnytimeStatistics {
  std::uint64_t plans = 0;     // shorter plans found that work
  std::uint64_t samples = 0;   // initial worlds sampled at the end
  std::uint64_t expanded = 0;  // states expanded by the bounded searches
  void print() const;
};

// The shortest plan found, starting from plan, which works from every
// initial world, and from samples: initial worlds (World of
// validate/world.hpp) known to matter, none for the belief-state searches.
// Prints a line for each shorter plan and one for how the improvement
// ended, "Plan is optimal." when no shorter plan exists; better sees each
// shorter plan as soon as it is found.  line_open says whether the current
// line of the output still waits for its end; shorten is how each shorter
// plan is shortened.  Its time is the run's TIMER_ANYTIME; when the time
// limit passes it returns the best plan so far.
std::vector<const Action*> improved_plan(
    const GroundTask& task, ShortenKind shorten,
    const std::vector<const Action*>& plan,
    const std::vector<Bitset>& samples, bool line_open,
    const std::function<void(const std::vector<const Action*>&)>& better,
    AnytimeStatistics& statistics);
