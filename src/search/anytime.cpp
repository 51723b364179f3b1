// The searches come in rounds, each with twice the budget of the one before:
// weighted A* on the relaxed plan at falling weights, quick to find some
// plan under the bound, then A* on h_max, whose plan is a shortest one for
// the samples.  A search goes on under the new bound after each plan that
// works.  Budgets count expansions, not time, so a run prints the same plans
// every time.  Every search keeps the plans of the bound's length out: when
// one over the samples runs out of states, no plan from all the initial
// worlds is shorter either, and when A*'s plan works from all of them, none
// is shorter than it.
#include "search/anytime.hpp"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>

#include "base/time_limit.hpp"
#include "base/timer.hpp"
#include "search/bounded_search.hpp"
#include "task/ground_task.hpp"
#include "search/shorten.hpp"
#include "validate/check.hpp"
#include "validate/subplan_check.hpp"

namespace {

// The searches of a round: the weight (0 for A* on h_max, which ends the
// round) and the share of the round's budget.  A*'s larger share is for
// the proof, which needs every state under the bound.
struct Search {
  int weight;
  std::uint64_t share;
};
constexpr Search ROUND[] = {{5, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 4}};
constexpr std::uint64_t FIRST_BUDGET = 1000;

// Thrown by the ticks once the time limit has passed.
struct Stop {};

enum class End { OPTIMAL, TIME_LIMIT, CHECK_FAULT };

class Improver {
 public:
  Improver(const GroundTask& task, ShortenKind shorten,
           const std::vector<const Action*>& plan,
           const std::vector<World>& samples, bool line_open,
           const std::function<void(const std::vector<const Action*>&)>& better,
           AnytimeStatistics& statistics)
      : m_task(task),
        m_shorten(shorten),
        m_goal(task.goal()),
        m_search(task.actions(), m_goal, task.fluent_count()),
        m_best(plan),
        m_samples(samples),
        m_line_open(line_open),
        m_better(better),
        m_statistics(statistics) {
    count();
  }

  End run() {
    if (m_best.empty()) return End::OPTIMAL;
    for (std::uint64_t budget = FIRST_BUDGET;; budget = 2 * budget)
      for (const auto [weight, share] : ROUND)
        for (;;) {
          const BoundedWorldSearch::Result r =
              m_search.run(m_samples, m_best.size(), weight, share * budget,
                           [this] { tick(); });
          count();
          if (r.outcome == BoundedWorldSearch::GAVE_UP) break;
          if (r.outcome == BoundedWorldSearch::NONE) return End::OPTIMAL;
          if (const std::optional<World> failing = counterexample(r.plan)) {
            // The plan works from every sample by every outcome, so the
            // world is new unless the check and the search disagree.
            if (std::find(m_samples.begin(), m_samples.end(), *failing) !=
                m_samples.end())
              return End::CHECK_FAULT;
            m_samples.push_back(*failing);
            count();
            continue;
          }
          say("Shorter plan found: " + std::to_string(r.plan.size()) +
              " steps.");
          bool shortest = false;
          m_best = shortened_plan(m_task, m_shorten, r.plan, m_samples,
                                  &shortest);
          // The shortening ends the line it prints.
          m_line_open = m_best.size() == r.plan.size();
          ++m_statistics.plans;
          m_better(m_best);
          if (weight == 0 || shortest) return End::OPTIMAL;
        }
  }

  // Ends the line, with what ended the improvement.
  void finish(End end) {
    switch (end) {
      case End::OPTIMAL:
        say("Plan is optimal.");
        break;
      case End::TIME_LIMIT:
        say(stopped_by_signal()
                ? "An interrupt ended the search for shorter plans."
                : "The time limit ended the search for shorter plans.");
        break;
      case End::CHECK_FAULT:
        say("No shorter plan was found.");
        break;
    }
    std::cout << '\n' << std::flush;
  }

  const std::vector<const Action*>& best() const { return m_best; }

 private:
  void tick() const {
    if (time_limit_passed()) throw Stop{};
  }

  void count() {
    m_statistics.samples = m_samples.size();
    m_statistics.expanded = m_search.expanded();
  }

  // Starts a line of its own and leaves it open, as the progress lines do.
  void say(const std::string& text) {
    if (m_line_open) std::cout << '\n';
    std::cout << text << std::flush;
    m_line_open = true;
  }

  std::optional<World> counterexample(const std::vector<const Action*>& plan) {
    SubplanCheck check(m_task, m_goal, plan, [this] { tick(); });
    return check.counterexample(std::vector<bool>(plan.size(), true),
                                [this] { tick(); });
  }

  const GroundTask& m_task;
  const ShortenKind m_shorten;
  const Goal& m_goal;
  BoundedWorldSearch m_search;
  std::vector<const Action*> m_best;  // works from every initial world
  std::vector<World> m_samples;
  bool m_line_open;
  const std::function<void(const std::vector<const Action*>&)>& m_better;
  AnytimeStatistics& m_statistics;
};

}  // namespace

std::vector<const Action*> improved_plan(
    const GroundTask& task, ShortenKind shorten,
    const std::vector<const Action*>& plan,
    const std::vector<Bitset>& samples, bool line_open,
    const std::function<void(const std::vector<const Action*>&)>& better,
    AnytimeStatistics& statistics) {
  timer.start(TIMER_ANYTIME);
  Improver improver(task, shorten, plan, samples, line_open, better,
                    statistics);
  End end = End::TIME_LIMIT;
  try {
    end = improver.run();
  } catch (const Stop&) {
  }
  improver.finish(end);
  timer.end(TIMER_ANYTIME);
  return improver.best();
}

SearchResult AnytimeSearch::run(const GroundTask& task) {
  SearchResult result = m_inner->run(task);
  if (!result.found()) return result;
  const std::vector<const Action*> found = result.plan;
  m_settings.in_hand(found);
  bool shortest = false;
  std::vector<const Action*> plan = shortened_found_plan(
      task, m_settings.shorten, m_settings.shortens_plans, found,
      result.samples, shortest);
  m_settings.in_hand(plan);
  if (!shortest) {
    m_settings.better(plan);
    // The shortening ends the progress line when it prints.
    plan = improved_plan(task, m_settings.shorten, plan, result.samples,
                         plan.size() == found.size(), m_settings.better,
                         m_statistics);
  }
  result.plan = std::move(plan);
  result.finished = true;
  return result;
}

void AnytimeSearch::print_statistics() const {
  m_inner->print_statistics();
  m_statistics.print();
}

void AnytimeStatistics::print() const {
  std::printf("Anytime shorter plans: %llu\n",
              static_cast<unsigned long long>(plans));
  std::printf("Anytime worlds sampled: %llu\n",
              static_cast<unsigned long long>(samples));
  std::printf("Anytime states expanded: %llu\n",
              static_cast<unsigned long long>(expanded));
}
