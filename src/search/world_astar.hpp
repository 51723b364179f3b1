// A* over sets of explicit worlds: a state is the set of worlds a few
// initial worlds have reached, stepped together, and its estimate is the
// largest over its worlds of h_max, so the first goal state taken from the
// queue ends a shortest plan from all of those worlds.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "domain/action.hpp"
#include "world/worlds.hpp"

// Sorts a set of worlds and drops repeats, so that equal sets compare equal.
void canonical(std::vector<World>& s);
// The worlds after a in s, canonical; false when a is not applicable in one
// of them.  Each world takes the first option of every choice.
bool step(const Action& a, const std::vector<World>& s,
          std::vector<World>& next);
// As step, but each world leads to its worlds by every outcome of a, so that
// a plan from next works whatever happens.
bool step_every_outcome(const Action& a, const std::vector<World>& s,
                        std::vector<World>& next);

// The largest h_max over a set of worlds, admissible and consistent for the
// steps of step (or, with outcomes, for those of step_every_outcome).
class WorldHMax {
 public:
  // No estimate reaches this: the goal cannot be reached from a world.
  static constexpr int UNREACHABLE = INT_MAX / 2;

  // With outcomes, the options of every choice count as effects, all of
  // them at once, which only lowers the estimate.
  WorldHMax(const ActionList& actions, const Goal& goal, std::size_t fluents,
            bool outcomes);

  // The largest over the worlds of s; UNREACHABLE when one cannot reach the
  // goal.
  int estimate(const std::vector<World>& s);
  // The estimate of one world, with the action left out never taken (none:
  // every action may be).
  int max_cost(const World& w, const Action* left_out = nullptr);
  // The actions and laws looked at in one pass over the relaxation.
  std::uint64_t laws() const { return m_laws; }
  // The laws looked at in every estimate so far.
  std::uint64_t work() const { return m_work; }

 private:
  int cost(const Literals& c) const;

  const ActionList& m_actions;
  const Goal& m_goal;
  const bool m_outcomes;
  std::vector<int> m_cost;  // per literal code, in the world being estimated
  std::uint64_t m_laws = 0;
  std::uint64_t m_work = 0;
};

class WorldAStar {
 public:
  // With outcomes, each world steps by every outcome of an action, so that
  // a plan found works whatever happens (step_every_outcome).
  WorldAStar(const ActionList& actions, const Goal& goal, std::size_t fluents,
             bool outcomes = false);

  enum Outcome { FOUND, NONE, GAVE_UP };
  struct Result {
    Outcome outcome;
    std::vector<const Action*> plan;  // FOUND: a shortest plan
  };

  // A shortest plan from every world of from to the goal that is shorter
  // than bound: FOUND, NONE when there is no such plan, GAVE_UP once its
  // work passes budget.  tick runs at every expansion and successor; it may
  // end the run.
  Result run(const std::vector<World>& from, std::size_t bound,
             std::uint64_t budget, const std::function<void()>& tick);

  std::uint64_t expanded() const { return m_expanded; }
  std::uint64_t evaluated() const { return m_evaluated; }
  // The work done so far: actions and effects looked at, in estimates and
  // in steps of one world, a count that does not depend on the machine.
  std::uint64_t work() const { return m_work + m_h.work(); }

 private:
  int estimate(const std::vector<World>& s);
  bool at_goal(const std::vector<World>& s) const;

  const ActionList& m_actions;
  const Goal& m_goal;
  const bool m_outcomes;
  WorldHMax m_h;
  std::uint64_t m_expanded = 0;
  std::uint64_t m_evaluated = 0;
  std::uint64_t m_work = 0;
};
