// Each counterexample is a world the samples lacked, as the last plan works
// from every sample, so the loop ends.
#include "search/optimal.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <vector>

#include "run/planner.hpp"
#include "base/quiet.hpp"
#include "base/status.hpp"
#include "search/world_astar.hpp"
#include "validate/check.hpp"
#include "validate/encoding.hpp"
#include "world/world.hpp"

namespace {

// An initial world from which plan fails, or nothing when it works from
// every initial world.
std::optional<World> counterexample(const Planner& p, const Goal& goal,
                                    const std::vector<const Action*>& plan) {
  PlanEncoding encoding(p.m_fluent_names.size());
  encode_initial(p, encoding);
  if (check_plan(p, encoding, plan, goal) != PlanEncoding::FAILS)
    return std::nullopt;
  return encoding.initial_world();
}

}  // namespace

bool OptimalSearch::run() {
  Planner& planner = m_planner;
  // With outcomes the A* steps each world by every outcome, so a plan for
  // the samples is one whatever happens, and the check covers every
  // outcome from every initial world.
  const bool outcomes =
      std::any_of(planner.m_actions.begin(), planner.m_actions.end(),
                  [](const Action& a) { return !a.m_choices.empty(); });
  const Goal goal = parsed_goal(planner);
  WorldAStar search(planner.m_actions, goal, planner.m_fluent_names.size(),
                    outcomes);
  std::vector<World> samples;
  std::vector<const Action*> plan;
  std::cout << "Sampled worlds: " << std::flush;
  while (std::optional<World> failing = counterexample(planner, goal, plan)) {
    samples.push_back(*failing);
    m_samples = samples.size();
    std::cout << samples.size() << ' ' << std::flush;
    const auto count = [&] {
      m_statistics.expanded = search.expanded();
      m_statistics.evaluated = search.evaluated();
    };
    WorldAStar::Result found = search.run(samples, SIZE_MAX, UINT64_MAX, [&] {
      count();
      planner.check_time_limit();
    });
    count();
    if (found.outcome != WorldAStar::FOUND) {
      const ResultScope result;
      std::cout << "\nNo plan was found." << std::endl;
      return false;
    }
    plan = std::move(found.plan);
  }
  std::cout << "\nPlan is optimal.\n";
  planner.report_plan(plan);
  return true;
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
