// Each counterexample is a world the samples lacked, as the last plan works
// from every sample, so the loop ends.
#include "search/optimal.hpp"

#include <cstdint>
#include <iostream>
#include <optional>
#include <vector>

#include "run/planner.hpp"
#include "search/world_astar.hpp"
#include "validate/encoding.hpp"
#include "validate/world.hpp"

namespace {

// An initial world from which plan fails, or nothing when it works from
// every initial world.
std::optional<World> counterexample(const Planner& p, const Goal& goal,
                                    const std::vector<const Action*>& plan) {
  PlanEncoding encoding(p.m_fluent_names.size());
  encoding.add_initial(&p.m_reader->m_init, [&p](const std::string& name) {
    return p.ground(name);
  });
  for (const Action* a : plan) {
    p.check_time_limit();
    encoding.add_step(*a);
  }
  encoding.add_goal(goal);
  if (encoding.solve([&p] { p.check_time_limit(); }) != PlanEncoding::FAILS)
    return std::nullopt;
  return encoding.initial_world();
}

}  // namespace

bool optimal_search(Planner& planner) {
  Goal goal;
  for (const StringList& d : planner.m_reader->m_gd)
    goal.push_back(planner.ground(&d));
  WorldAStar search(planner.m_actions, goal, planner.m_fluent_names.size());
  std::vector<World> samples;
  std::vector<const Action*> plan;
  std::cout << "Sampled worlds: " << std::flush;
  while (std::optional<World> failing = counterexample(planner, goal, plan)) {
    samples.push_back(*failing);
    planner.m_samples = samples.size();
    std::cout << samples.size() << ' ' << std::flush;
    WorldAStar::Result found = search.run(samples, SIZE_MAX, UINT64_MAX, [&] {
      planner.m_expanded = search.expanded();
      planner.m_evaluated = search.evaluated();
      planner.check_time_limit();
    });
    planner.m_expanded = search.expanded();
    planner.m_evaluated = search.evaluated();
    if (found.outcome != WorldAStar::FOUND) {
      std::cout << "\nNo plan was found." << std::endl;
      return false;
    }
    plan = std::move(found.plan);
  }
  std::cout << "\nPlan is optimal.\n";
  planner.report_plan(plan);
  return true;
}
