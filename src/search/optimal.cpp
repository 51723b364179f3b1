// Each counterexample is a world the samples lacked, as the last plan works
// from every sample, so the loop ends.
#include "search/optimal.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <vector>

#include "base/time_limit.hpp"
#include "search/world_astar.hpp"
#include "task/ground_task.hpp"
#include "validate/check.hpp"
#include "validate/encoding.hpp"
#include "world/world.hpp"

namespace {

// An initial world from which plan fails, or nothing when it works from
// every initial world.
std::optional<World> counterexample(const GroundTask& task, const Goal& goal,
                                    const std::vector<const Action*>& plan) {
  PlanEncoding encoding(task.fluent_count());
  encode_initial(task, encoding);
  if (check_plan(encoding, plan, goal) != PlanEncoding::FAILS)
    return std::nullopt;
  return encoding.initial_world();
}

}  // namespace

SearchResult OptimalSearch::run(const GroundTask& task) {
  // With outcomes the A* steps each world by every outcome, so a plan for
  // the samples is one whatever happens, and the check covers every
  // outcome from every initial world.
  const Goal& goal = task.goal();
  WorldAStar search(task.actions(), goal, task.fluent_count(),
                    task.has_outcomes());
  std::vector<World> samples;
  std::vector<const Action*> plan;
  std::cout << "Sampled worlds: " << std::flush;
  while (std::optional<World> failing = counterexample(task, goal, plan)) {
    samples.push_back(*failing);
    m_samples = samples.size();
    std::cout << samples.size() << ' ' << std::flush;
    const auto count = [&] {
      m_statistics.expanded = search.expanded();
      m_statistics.evaluated = search.evaluated();
    };
    WorldAStar::Result found = search.run(samples, SIZE_MAX, UINT64_MAX, [&] {
      count();
      check_time_limit();
    });
    count();
    if (found.outcome != WorldAStar::FOUND) {
      SearchResult none;
      none.verdict_own_line = true;
      return none;
    }
    plan = std::move(found.plan);
  }
  SearchResult result;
  result.outcome = SearchResult::PLAN;
  result.plan = std::move(plan);
  result.shortest = true;
  return result;
}

void OptimalSearch::print_statistics() const {
  m_statistics.print();
  std::printf("Initial worlds sampled: %llu\n",
              static_cast<unsigned long long>(m_samples));
}

namespace {

// Its plan is proved shortest, so it is not shortened; it takes no part in
// the portfolio, which looks for the first plan.
const SearchModeDeclaration DECLARATION({
    .name = "optimal",
    .rank = 6,
    .option = "--optimal",
    .help = {"Find a shortest plan: optimal for sampled worlds, checked",
             "against all of them, refined by counterexamples."},
    .help_after = "--version",
    .make = make_search_mode<OptimalSearch>,
});

}  // namespace
