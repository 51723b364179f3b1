// --anytime: a search that wraps the run's mode and, after its plan, searches
// for shorter ones until the time limit passes or the best one is proved
// shortest.  Each search plans for
// the sampled initial worlds under the best length so far; its plan is
// checked exactly against every initial world, a world where it fails joins
// the samples, and a plan that passes is shortened and becomes the best.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "define.hpp"
#include "domain/action.hpp"
#include "search/search_algorithm.hpp"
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

// What the improvement needs of the run.
struct AnytimeSettings {
  ShortenKind shorten = SHORTEN_FULL;  // resolved, never SHORTEN_AUTO
  // Whether the wrapped mode's plan is shortened before the improvement
  // starts from it.
  bool shortens_plans = false;
  // Sees every plan in hand that works from every initial world, from the
  // one found on, for a run that the time limit stops to print.
  std::function<void(const std::vector<const Action*>&)> in_hand;
  // Sees the plan the improvement starts from and each shorter one.
  std::function<void(const std::vector<const Action*>&)> better;
};

class AnytimeSearch : public SearchAlgorithm {
 public:
  AnytimeSearch(std::unique_ptr<SearchAlgorithm> inner,
                AnytimeSettings settings)
      : m_inner(std::move(inner)), m_settings(std::move(settings)) {}
  // The wrapped mode's result; a plan comes shortened and improved.
  SearchResult run(const GroundTask& task) override;
  // The wrapped mode's lines, then the improvement's counts.
  void print_statistics() const override;

 private:
  std::unique_ptr<SearchAlgorithm> m_inner;
  AnytimeSettings m_settings;
  AnytimeStatistics m_statistics;
};
