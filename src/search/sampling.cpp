// The check is the validator's SAT encoding of the plan, over every outcome
// of every step, so a plan printed here is conformant.  Each counterexample is
// a world the samples lacked (the last plan works from every sample), so the
// loop ends.  A plan from every initial world is a plan from the samples (with
// every outcome), so when a search from the samples finds none, no plan exists;
// a search that only goes on from where the last plan left them proves nothing,
// and falls back to that one.
#include "search/sampling.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <vector>

#include "base/progress.hpp"
#include "base/run_error.hpp"
#include "base/status.hpp"
#include "search/world_search.hpp"
#include "task/ground_task.hpp"
#include "validate/check.hpp"
#include "validate/exclusive_groups.hpp"

namespace {

// The most worlds a round adds.  On bomb with 1000 packages, rounds of at
// most 16 worlds took 45 s, of 64 10 s and of 1024 8 s: the fewer the
// rounds, the fewer checks and replays of a long plan.
constexpr std::size_t MAX_BATCH = 1024;
// See the search from the samples after an extension, in run.
constexpr std::uint64_t FRESH_EFFORT = 16;

// The batch from which a round asks for failing worlds beyond the ways of
// failing (the fifth round), where the actions have no outcomes: one goal
// that fails alike wherever the one object lies (dispose-10-01) otherwise
// takes a round per world, each appending steps for its world alone (1440
// steps over 100 rounds, against 401 over 7).  A task planned in a few
// rounds keeps its rounds: on forest-09, seven samples in the third round
// instead of four made the search ten times longer.  With outcomes, every
// world of a state carries its outcomes, and a search from many worlds at
// once costs more than the rounds save (bmtuc-100-10: 34 s against 0.8 s,
// its states holding twice as many worlds as samples).  Where the outcomes
// leave each sample one world (merged: a window that may blow open), a
// state is no larger than without them, and the rounds are worth saving
// as there (ring-1key-30: 4.3 s in 11 rounds, against 8.6 s taking one
// world a round).
constexpr std::size_t MANY_WORLDS = 16;

std::vector<const Action*> actions_of(const GroundTask& task,
                                      const std::vector<int>& plan) {
  std::vector<const Action*> steps;
  for (int a : plan) steps.push_back(&task.actions()[a]);
  return steps;
}

// Initial worlds from which plan fails, at most `most` and differing in
// where they fail (the first is the check's own counterexample), or none
// when it works from every initial world.  With by_groups, a check whose
// questions take long also tries the groups of fluents that hold one at a
// time (see exclusive_groups.hpp): on the slippery grid the plain check of
// the last plan took 6 s of a search of 6.6 s.  The answer and the worlds
// are those of the plain check.
std::vector<World> counterexamples(const GroundTask& task, const Goal& goal,
                                   const std::vector<int>& plan,
                                   std::size_t most, const Worlds& known,
                                   bool beyond_ways, bool by_groups) {
  PlanEncoding encoding(task.fluent_count());
  encode_initial(task, encoding);
  const std::vector<const Action*> steps = actions_of(task, plan);
  if ((by_groups ? check_plan_with_groups(task, encoding, steps, goal)
                 : check_plan(encoding, steps, goal)) != PlanEncoding::FAILS)
    return {};
  return failing_worlds(encoding, most, known, beyond_ways);
}

// Whether plan is longer than a relaxed plan from the samples.  Several
// worlds mended one after the other by steps appended to a plan can make
// it wander where a plan made for them all at once would not (on coins,
// 221 steps against 85); where the relaxed plan is as long as the plan (a
// bomb's dunks), a search from the samples could not do better and is not
// worth its time.
bool longer_than_relaxed(WorldRelaxedPlan& heuristic, const Worlds& samples,
                         const std::vector<int>& plan) {
  RelaxedValue value{0, 0};
  std::vector<int> helpful;
  return heuristic.evaluate(samples, value, helpful) &&
         plan.size() > static_cast<std::size_t>(value.actions);
}

}  // namespace

SearchResult SampledSearch::run(const GroundTask& task) {
  const Goal& goal = task.goal();
  WorldRelaxedPlan heuristic(task.actions(), goal, task.fluent_count());
  WorldSearch search(task, goal, heuristic, m_statistics);
  Worlds samples;
  std::vector<int> plan;
  // Worlds asked for per round: one in the first, so that a task one world
  // solves is planned as before, twice as many after each round that still
  // fails, so that a task whose worlds each need their own steps (a bomb's
  // packages) takes them in batches.
  std::size_t batch = 1;
  const bool outcomes = task.has_outcomes();
  std::cout << "Sampled worlds: " << std::flush;
  for (;;) {
    const bool beyond_ways =
        batch >= MANY_WORLDS &&
        (!outcomes || search.widest(plan, samples) <= samples.size());
    const std::vector<World> failing = counterexamples(
        task, goal, plan, batch, samples, beyond_ways, outcomes);
    if (failing.empty()) break;
    // The plan works from every sample, so a failing world is new unless
    // the search and the check disagree; going on would then never end.
    for (const World& w : failing)
      if (std::find(samples.begin(), samples.end(), w) != samples.end())
        throw RunError(Status::Internal,
                       "\nINTERNAL ERROR: the plan for the sampled worlds "
                       "fails from one of them; no verdict.\n");
    samples.insert(samples.end(), failing.begin(), failing.end());
    std::cout << samples.size() << ' ' << std::flush;
    m_samples = samples.size();
    progress::worlds(m_samples);
    batch = std::min(2 * batch, MAX_BATCH);
    // First try to go on from where the plan leaves the samples: when only
    // the goal fails in the new worlds, more steps may mend it.
    if (std::optional<Worlds> reached = search.follow(plan, samples)) {
      const std::uint64_t before = search.made();
      if (std::optional<std::vector<int>> more = search.run(*reached)) {
        plan.insert(plan.end(), more->begin(), more->end());
        // The search from the samples may take as many worlds as this
        // round's extension took, times FRESH_EFFORT: unbounded, on
        // blocks-right-5 it ran past 60 s and 700 MB in one round, where
        // the extensions alone plan it in half a second; bounded, it plans
        // it in 1.3 s, and coins 15 and 20 keep their plans of 66 and 81.
        const std::uint64_t budget =
            FRESH_EFFORT * std::max<std::uint64_t>(search.made() - before, 1);
        if (failing.size() > 1 && longer_than_relaxed(heuristic, samples, plan))
          if (std::optional<std::vector<int>> fresh =
                  search.run(samples, budget))
            if (fresh->size() < plan.size()) plan = *fresh;
        continue;
      }
    }
    std::optional<std::vector<int>> found = search.run(samples);
    if (!found) {
      SearchResult none;
      none.verdict_own_line = true;
      return none;
    }
    plan = *found;
  }
  SearchResult result;
  result.outcome = SearchResult::PLAN;
  result.plan = actions_of(task, plan);
  result.samples = std::move(samples);
  return result;
}

void SampledSearch::print_statistics() const {
  m_statistics.print();
  std::printf("Initial worlds sampled: %llu\n",
              static_cast<unsigned long long>(m_samples));
}

namespace {

// The portfolio's first mode, and by far its largest share: it solves the
// most.
const SearchModeDeclaration DECLARATION({
    .name = "sample",
    .rank = 4,
    .help = {"Plan for a few sampled initial worlds, check the plan",
             "against all of them, add worlds where it fails, repeat."},
    .help_after = "--simplify",
    .shortens_plans = true,
    .portfolio_turn = 1,
    .portfolio_weight = 8,
    .make = make_search_mode<SampledSearch>,
});

}  // namespace
