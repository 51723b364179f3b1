// Plan neighbourhood graph search over sets of explicit worlds: the states
// a plan leads a few initial worlds through, with every state within a few
// steps of one of them, form a graph in which a breadth-first search finds
// the shortest plan to the goal that keeps close to the plan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "domain/action.hpp"
#include "world/worlds.hpp"

class PlanNeighbourhood {
 public:
  PlanNeighbourhood(const ActionList& actions, const Goal& goal);

  // The most words of memory a graph may hold (keys and worlds, an
  // allowance per world and per state for the containers, edges): on a
  // domain of many actions the states reached outgrow the work long before
  // the work budget runs out.
  static constexpr std::size_t MAX_WORDS = std::size_t{16} << 20;

  enum Outcome { FOUND, NONE, GAVE_UP };
  struct Result {
    Outcome outcome;
    std::vector<const Action*> plan;  // FOUND: shorter than the plan given
    std::size_t distance;             // the last one the graph was built to
  };

  // A plan from the worlds of from to the goal, shorter than plan (which
  // works from them), through states within some distance of the states
  // plan passes through: the distance grows from one until such a plan
  // shows, and the plan is a shortest one in that graph.  FOUND; NONE when
  // a larger distance brings no new state; GAVE_UP once the work of
  // building the graph passes budget, or the graph max_words, and the part
  // of it built by then holds no shorter plan either (one it holds is
  // FOUND).  tick runs at every state stepped; it may end the search.
  Result run(const std::vector<World>& from,
             const std::vector<const Action*>& plan, std::uint64_t budget,
             const std::function<void()>& tick,
             std::size_t max_words = MAX_WORDS);

  // The work done so far: the laws looked at in steps of one world, as
  // WorldAStar::work counts them, and the words of the states looked up
  // and the goal statements tested in the new ones.
  std::uint64_t work() const { return m_work; }

 private:
  const ActionList& m_actions;
  const Goal& m_goal;
  std::uint64_t m_work = 0;
};
