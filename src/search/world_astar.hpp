// A* over sets of explicit worlds: a state is the set of worlds a few
// initial worlds have reached, stepped together, and its estimate is the
// largest over its worlds of h_max, so the first goal state taken from the
// queue ends a shortest plan from all of those worlds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "domain/action.hpp"
#include "validate/world.hpp"

// Sorts a set of worlds and drops repeats, so that equal sets compare equal.
void canonical(std::vector<World>& s);
// The worlds after a in s, canonical; false when a is not applicable in one
// of them.
bool step(const Action& a, const std::vector<World>& s,
          std::vector<World>& next);

class WorldAStar {
 public:
  WorldAStar(const ActionList& actions, const Goal& goal, std::size_t fluents);

  enum Outcome { FOUND, NONE, GAVE_UP };
  struct Result {
    Outcome outcome;
    std::vector<const Action*> plan;  // FOUND: a shortest plan
  };

  // A shortest plan from every world of from to the goal that is shorter
  // than bound: FOUND, NONE when there is no such plan, GAVE_UP once its
  // work passes budget.  tick runs at every expansion; it may end the run.
  Result run(const std::vector<World>& from, std::size_t bound,
             std::uint64_t budget, const std::function<void()>& tick);

  std::uint64_t expanded() const { return m_expanded; }
  std::uint64_t evaluated() const { return m_evaluated; }
  // The work done so far: actions and effects looked at, in estimates and
  // in steps of one world, a count that does not depend on the machine.
  std::uint64_t work() const { return m_work; }

 private:
  // h_max from one world; UNREACHABLE when the goal cannot be reached.
  int max_cost(const World& w);
  int estimate(const std::vector<World>& s);
  bool at_goal(const std::vector<World>& s) const;
  int cost(const Literals& c) const;

  const ActionList& m_actions;
  const Goal& m_goal;
  std::vector<int> m_cost;  // per literal code, in the world being estimated
  std::uint64_t m_expanded = 0;
  std::uint64_t m_evaluated = 0;
  std::uint64_t m_work = 0;
  std::uint64_t m_laws = 0;  // the actions and their effects
};
