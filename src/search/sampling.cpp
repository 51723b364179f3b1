// The check is the validator's SAT encoding of the plan, so a plan printed
// here is conformant.  Each counterexample is a world the samples lacked
// (the last plan works from every sample), so the loop ends.  A plan from
// every initial world is a plan from the samples, so when a search from the
// samples finds none, no plan exists; a search that only goes on from where
// the last plan left them proves nothing, and falls back to that one.
#include "search/sampling.hpp"

#include <cstdio>
#include <iostream>
#include <optional>
#include <vector>

#include "run/planner.hpp"
#include "run/quiet.hpp"
#include "search/world_search.hpp"
#include "validate/check.hpp"

namespace {

std::vector<const Action*> actions_of(const Planner& p,
                                      const std::vector<int>& plan) {
  std::vector<const Action*> steps;
  for (int a : plan) steps.push_back(&p.m_actions[a]);
  return steps;
}

// An initial world from which plan fails, or nothing when it works from
// every initial world.
std::optional<World> counterexample(const Planner& p, const Goal& goal,
                                    const std::vector<int>& plan) {
  PlanEncoding encoding(p.m_fluent_names.size());
  encode_initial(p, encoding);
  if (check_plan(p, encoding, actions_of(p, plan), goal) != PlanEncoding::FAILS)
    return std::nullopt;
  return encoding.initial_world();
}

// The worlds the plan leads the samples to, when it is applicable from
// every one of them; nothing otherwise.
std::optional<Worlds> ends(const Planner& p, const Goal& goal,
                           const std::vector<int>& plan, const Worlds& from) {
  const std::vector<const Action*> steps = actions_of(p, plan);
  Worlds reached;
  for (const World& w : from) {
    const Replay r = replay(steps, goal, w);
    if (r.failure.fault != Fault::NONE && r.failure.fault != Fault::GOAL)
      return std::nullopt;
    reached.push_back(r.before);
  }
  return reached;
}

}  // namespace

bool SampledSearch::run() {
  Planner& planner = m_planner;
  const Goal goal = parsed_goal(planner);
  WorldRelaxedPlan heuristic(planner.m_actions, goal,
                             planner.m_fluent_names.size());
  WorldSearch search(planner, goal, heuristic, m_statistics);
  Worlds samples;
  std::vector<int> plan;
  std::cout << "Sampled worlds: " << std::flush;
  for (;;) {
    std::optional<World> failing = counterexample(planner, goal, plan);
    if (!failing) break;
    samples.push_back(*failing);
    std::cout << samples.size() << ' ' << std::flush;
    m_samples = samples.size();
    // First try to go on from where the plan leaves the samples: when only
    // the goal fails in the new world, more steps may mend it.
    if (std::optional<Worlds> reached = ends(planner, goal, plan, samples)) {
      if (std::optional<std::vector<int>> more = search.run(*reached)) {
        plan.insert(plan.end(), more->begin(), more->end());
        continue;
      }
    }
    std::optional<std::vector<int>> found = search.run(samples);
    if (!found) {
      const ResultScope result;
      std::cout << "\nNo plan was found." << std::endl;
      return false;
    }
    plan = *found;
  }
  planner.report_plan(actions_of(planner, plan));
  return true;
}

void SampledSearch::print_statistics() const {
  m_statistics.print();
  std::printf("Initial worlds sampled: %llu\n",
              static_cast<unsigned long long>(m_samples));
}
