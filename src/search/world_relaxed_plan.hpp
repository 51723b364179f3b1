// The relaxed-plan heuristic of the sampled search: a relaxed planning graph
// over a few explicit worlds at once, with one copy of every literal per
// world.  An action enters a layer when an executability condition holds in
// every world there; each of its effects then fires in each world where its
// body holds.  Deletes, impossibility conditions and clashes are ignored, so
// a goal the graph cannot reach is unreachable in earnest.
#pragma once

#include <cstddef>
#include <vector>

#include "define.hpp"
#include "domain/action.hpp"
#include "world/worlds.hpp"

// The size of a relaxed plan, counted three ways: its (action, layer)
// pairs, as an action taken once serves every world; its (effect, layer)
// pairs, which see the work each world still needs where few actions with
// many conditional effects do everything (moving on a ring, closing the
// window of the current room); and its work, the (world, effect) pairs
// whatever the layer.  The layer counts reward a state that puts off the
// work of some world: the other worlds' effects then wait for it and fall
// into fewer layers (when every world needs a key before any window is
// unlocked, a world late to get it lets every unlock share one layer).
// The work does not fall that way.
struct RelaxedValue {
  int actions;
  int effects;
  int work = 0;
};

class WorldRelaxedPlan {
 public:
  WorldRelaxedPlan(const ActionList& actions, const Goal& goal,
                   std::size_t fluents);

  // False when s is a dead end.  Otherwise value gets the size of a relaxed
  // plan from s (0 exactly when the goal holds in every world of s), and
  // helpful the actions it takes in its first layer.
  bool evaluate(const Worlds& s, RelaxedValue& value,
                std::vector<int>& helpful);

 private:
  // An executability condition of an action, or one of its effects.
  struct Conjunction {
    int action;
    std::vector<Literal> literals;
  };
  // An effect, or the part of an outcome option that not every option of
  // its law shares (not certain).
  struct Firing {
    int action;
    std::vector<Literal> body;
    std::vector<Literal> head;
    bool certain;
  };

  std::size_t fact(std::size_t world, Literal l) const {
    return world * m_literals + l;
  }
  void reset(std::size_t worlds);
  void reach(std::size_t world, Literal l, int level, int support);
  void reach_condition(std::size_t world, int condition, int level);
  void enable(int action, int level);
  void fire(std::size_t world, int effect, int level);
  void propagate(std::size_t f, int level);
  RelaxedValue extract(std::vector<int>& helpful);
  void add_subgoal(std::size_t world, Literal l);

  // The task, fixed at construction.
  std::size_t m_literals;
  Goal m_goal;
  std::vector<Conjunction> m_conditions;  // executability conditions
  std::vector<Firing> m_effects;
  std::vector<std::vector<int>> m_action_effects;  // per action
  std::vector<bool> m_unconditional;  // per action: no executability laws
  // Per literal: the conditions, effect bodies and goal disjunctions that
  // hold it.
  std::vector<std::vector<int>> m_condition_uses;
  std::vector<std::vector<int>> m_effect_uses;
  std::vector<std::vector<int>> m_goal_uses;

  // One evaluation's graph.  Facts, conditions, effects and goals are
  // indexed world-major: world * count + index.
  std::size_t m_worlds = 0;
  std::vector<int> m_level;              // per fact: its layer, -1 unreached
  std::vector<int> m_support;            // per fact: the effect reaching it
  std::vector<int> m_condition_missing;  // per condition: literals unreached
  std::vector<int> m_effect_missing;     // per effect: unreached + enabler
  std::vector<int> m_first_condition;    // per world and action, or -1
  std::vector<int> m_worlds_missing;     // per action: worlds not executable
  std::vector<bool> m_goal_reached;      // per world and goal disjunction
  std::size_t m_goals_missing = 0;
  std::vector<std::size_t> m_next;  // the facts of the layer being built
  // The graph first grows by certain effects alone, the uncertain parts of
  // outcomes kept aside; only when that graph is complete
  // without every goal do they enter, so that the relaxed plan never
  // counts on an outcome where a sure way exists.
  struct Deferred {
    std::size_t world;
    int effect;
    int level;  // the layer at which it was ready to fire
  };
  bool m_uncertain = false;
  std::vector<Deferred> m_deferred;
  // The relaxed plan's subgoals, by layer, and the facts already chosen.
  std::vector<std::vector<std::size_t>> m_subgoals;
  std::vector<bool> m_chosen;
  std::vector<int> m_selected_at;  // per action: the layer it was taken at
  std::vector<int> m_effect_selected_at;  // per effect: the same
  // The (world, effect) pairs the relaxed plan uses, as world * effects +
  // effect, each once per subgoal it serves.
  std::vector<std::size_t> m_effect_used;
};
