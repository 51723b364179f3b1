// The graph is built layer by layer with counters: a condition, an effect
// or an action's executability in every world enters the layer at which its
// last missing input does.  The relaxed plan is then read backwards from the
// first layer that holds every goal disjunction in every world.
#include "search/world_relaxed_plan.hpp"

#include <algorithm>
#include <iterator>

// Estimates how far a set of worlds is from the goal when literals once made true are never
// undone. The constructor turns actions, choices and goal into indexed tables and lists, per
// literal, what waits for it; evaluate leaves these alone and refills the per-world counters
// through reset. Facts then flow from propagate through the counters to fire and reach, which
// queues them in m_next for the next layer. Once no goal is missing, extract follows m_support
// back to layer 0. This working state lives in members, so one object serves one evaluation at a
// time.
WorldRelaxedPlan::WorldRelaxedPlan(const ActionList& actions, const Goal& goal,
                                   std::size_t fluents)
    : m_literals(2 * fluents),
      m_goal(goal),
      m_action_effects(actions.size()),
      m_unconditional(actions.size()),
      m_condition_uses(m_literals),
      m_effect_uses(m_literals),
      m_goal_uses(m_literals) {
  for (std::size_t a = 0; a < actions.size(); ++a) {
    const int action = static_cast<int>(a);
    m_unconditional[a] = actions[a].m_execs.empty();
    for (const Literals& k : actions[a].m_execs) {
      for (Literal l : k)
        m_condition_uses[l].push_back(static_cast<int>(m_conditions.size()));
      m_conditions.push_back({action, {k.begin(), k.end()}});
    }
    for (const Effect& e : actions[a].m_effects) {
      const int index = static_cast<int>(m_effects.size());
      for (Literal l : e.m_body) m_effect_uses[l].push_back(index);
      m_action_effects[a].push_back(index);
      m_effects.push_back({action,
                           {e.m_body.begin(), e.m_body.end()},
                           {e.m_head.begin(), e.m_head.end()},
                           true});
    }
    // Every outcome may happen: in a world, each option is an effect.  What
    // every option makes true is certain; the rest of an option is not.
    for (const Choice& c : actions[a].m_choices) {
      // Options {2, 5} and {2, 7} give one certain effect {2} and two uncertain ones, {5} and {7}.
      // A choice with a single option becomes wholly certain, as its rest is empty and add drops
      // it.
      Literals common = c.m_options.front();
      for (const Literals& o : c.m_options) {
        Literals both;
        std::set_intersection(common.begin(), common.end(), o.begin(), o.end(),
                              std::inserter(both, both.end()));
        common.swap(both);
      }
      auto add = [&](const std::vector<Literal>& head, bool certain) {
        if (head.empty()) return;
        const int index = static_cast<int>(m_effects.size());
        for (Literal l : c.m_when.m_body) m_effect_uses[l].push_back(index);
        m_action_effects[a].push_back(index);
        m_effects.push_back({action,
                             {c.m_when.m_body.begin(), c.m_when.m_body.end()},
                             head,
                             certain});
      };
      add({common.begin(), common.end()}, true);
      for (const Literals& o : c.m_options) {
        std::vector<Literal> rest;
        std::set_difference(o.begin(), o.end(), common.begin(), common.end(),
                            std::back_inserter(rest));
        add(rest, false);
      }
    }
  }
  for (std::size_t d = 0; d < m_goal.size(); ++d)
    for (Literal l : m_goal[d]) m_goal_uses[l].push_back(static_cast<int>(d));
}

void WorldRelaxedPlan::reset(std::size_t worlds) {
  m_worlds = worlds;
  const std::size_t actions = m_action_effects.size();
  m_level.assign(worlds * m_literals, -1);
  m_support.assign(worlds * m_literals, -1);
  m_condition_missing.resize(worlds * m_conditions.size());
  m_effect_missing.resize(worlds * m_effects.size());
  for (std::size_t w = 0; w < worlds; ++w) {
    for (std::size_t c = 0; c < m_conditions.size(); ++c)
      m_condition_missing[w * m_conditions.size() + c] =
          static_cast<int>(m_conditions[c].literals.size());
    // The extra 1 stands for the action being enabled: an effect with two body literals waits for
    // three events, and one without a body fires from enable alone.
    for (std::size_t e = 0; e < m_effects.size(); ++e)
      m_effect_missing[w * m_effects.size() + e] =
          static_cast<int>(m_effects[e].body.size()) + 1;
  }
  m_first_condition.assign(worlds * actions, -1);
  m_worlds_missing.assign(actions, static_cast<int>(worlds));
  m_goal_reached.assign(worlds * m_goal.size(), false);
  m_goals_missing = worlds * m_goal.size();
  m_next.clear();
  m_uncertain = false;
  m_deferred.clear();
}

// The first arrival wins, so a fact keeps one level and one support and is queued once; this also
// ends the loop in evaluate. Support -1 marks what holds at the start.
void WorldRelaxedPlan::reach(std::size_t world, Literal l, int level,
                             int support) {
  const std::size_t f = fact(world, l);
  if (m_level[f] >= 0) return;
  m_level[f] = level;
  m_support[f] = support;
  m_next.push_back(f);
}

// One condition per world is enough, so later ones return early and m_worlds_missing falls once
// per world. The action is taken in all worlds together and is enabled only when the last of them
// is served.
void WorldRelaxedPlan::reach_condition(std::size_t world, int condition,
                                       int level) {
  const int a = m_conditions[condition].action;
  int& first = m_first_condition[world * m_action_effects.size() + a];
  if (first >= 0) return;
  first = condition;
  if (--m_worlds_missing[a] == 0) enable(a, level);
}

void WorldRelaxedPlan::enable(int action, int level) {
  for (std::size_t w = 0; w < m_worlds; ++w)
    for (int e : m_action_effects[action])
      if (--m_effect_missing[w * m_effects.size() + e] == 0) fire(w, e, level);
}

void WorldRelaxedPlan::fire(std::size_t world, int effect, int level) {
  // Held back until certain effects alone are exhausted, so a goal they can reach gets a relaxed
  // plan that relies on no lucky outcome.
  if (!m_effects[effect].certain && !m_uncertain) {
    m_deferred.push_back({world, effect, level});
    return;
  }
  for (Literal h : m_effects[effect].head) reach(world, h, level + 1, effect);
}

void WorldRelaxedPlan::propagate(std::size_t f, int level) {
  const std::size_t w = f / m_literals;
  const Literal l = static_cast<Literal>(f % m_literals);
  for (int c : m_condition_uses[l])
    if (--m_condition_missing[w * m_conditions.size() + c] == 0)
      reach_condition(w, c, level);
  for (int e : m_effect_uses[l])
    if (--m_effect_missing[w * m_effects.size() + e] == 0) fire(w, e, level);
  for (int d : m_goal_uses[l]) {
    const std::size_t g = w * m_goal.size() + d;
    // A second literal of the same disjunction must not lower the count again.
    if (m_goal_reached[g]) continue;
    m_goal_reached[g] = true;
    --m_goals_missing;
  }
}

bool WorldRelaxedPlan::evaluate(const Worlds& s, RelaxedValue& value,
                                std::vector<int>& helpful) {
  helpful.clear();
  reset(s.size());
  for (std::size_t w = 0; w < s.size(); ++w)
    for (std::size_t f = 0; f < s[w].size(); ++f)
      reach(w, static_cast<Literal>(2 * f + (s[w].test(f) ? 0 : 1)), 0, -1);
  std::vector<std::size_t> layer;
  for (int level = 0;; ++level) {
    // The swap comes before any enabling, so that facts made at this layer collect in m_next and
    // wait for the next one.
    layer.swap(m_next);
    m_next.clear();
    if (level == 0) {
      for (std::size_t a = 0; a < m_unconditional.size(); ++a)
        if (m_unconditional[a]) enable(static_cast<int>(a), 0);
      // An empty condition has no literal whose arrival could bring its counter to zero, so it is
      // entered by hand.
      for (std::size_t c = 0; c < m_conditions.size(); ++c)
        if (m_conditions[c].literals.empty())
          for (std::size_t w = 0; w < m_worlds; ++w)
            reach_condition(w, static_cast<int>(c), 0);
    }
    for (std::size_t f : layer) propagate(f, level);
    if (m_goals_missing == 0) {
      value = extract(helpful);
      return true;
    }
    if (m_next.empty() && !m_uncertain && !m_deferred.empty()) {
      // Set before the loop, or fire would append to m_deferred again while it is being walked. An
      // effect ready at layer 0 gives its head level 1 even if the loop already stands at layer 3;
      // what follows from that head is still propagated at layer 4.
      m_uncertain = true;
      // Each at the layer it was ready at, so that the relaxed plan takes
      // it there (and it is helpful where that is the first layer).
      for (const Deferred& d : m_deferred) fire(d.world, d.effect, d.level);
    }
    if (m_next.empty()) return false;
  }
}

void WorldRelaxedPlan::add_subgoal(std::size_t world, Literal l) {
  const std::size_t f = fact(world, l);
  if (m_chosen[f]) return;
  m_chosen[f] = true;
  // Facts of level 0 hold already and have no support to follow.
  if (m_level[f] > 0) m_subgoals[m_level[f]].push_back(f);
}

RelaxedValue WorldRelaxedPlan::extract(std::vector<int>& helpful) {
  const std::size_t actions = m_action_effects.size();
  m_chosen.assign(m_level.size(), false);
  m_selected_at.assign(actions, -1);
  m_effect_selected_at.assign(m_effects.size(), -1);
  m_effect_used.clear();
  // Bounds every subgoal's layer, since bodies and executability conditions lie in earlier layers
  // than the facts they support.
  int top = 0;
  for (std::size_t w = 0; w < m_worlds; ++w)
    for (const Literals& d : m_goal)
      for (Literal l : d) top = std::max(top, m_level[fact(w, l)]);
  m_subgoals.assign(top + 1, {});
  // Each goal disjunction through its literal of the earliest layer.
  for (std::size_t w = 0; w < m_worlds; ++w) {
    for (const Literals& d : m_goal) {
      // Every disjunction has been reached in every world by now, so d is not empty and best ends
      // on a reached literal.
      Literal best = *d.begin();
      for (Literal l : d) {
        const int level = m_level[fact(w, l)];
        const int best_level = m_level[fact(w, best)];
        if (level >= 0 && (best_level < 0 || level < best_level)) best = l;
      }
      add_subgoal(w, best);
    }
  }
  RelaxedValue size{0, 0};
  for (int t = top; t >= 1; --t) {
    // Subgoals added here belong to earlier layers, so the list is fixed.
    for (std::size_t f : m_subgoals[t]) {
      const std::size_t w = f / m_literals;
      const Firing& e = m_effects[m_support[f]];
      const int layer = t - 1;
      m_effect_used.push_back(w * m_effects.size() + m_support[f]);
      // Layers are visited in falling order, so remembering the last one suffices to count an
      // effect once per layer, however many worlds need it there.
      if (m_effect_selected_at[m_support[f]] != layer) {
        m_effect_selected_at[m_support[f]] = layer;
        ++size.effects;
      }
      if (m_selected_at[e.action] != layer) {
        m_selected_at[e.action] = layer;
        ++size.actions;
        if (layer == 0) helpful.push_back(e.action);
        // The action runs in every world, so its condition becomes a subgoal in each, even if only
        // world w needs the effect.
        if (!m_unconditional[e.action])
          for (std::size_t v = 0; v < m_worlds; ++v) {
            const int c = m_first_condition[v * actions + e.action];
            for (Literal l : m_conditions[c].literals) add_subgoal(v, l);
          }
      }
      for (Literal l : e.body) add_subgoal(w, l);
      // What the effect also makes true in this world needs no support of its own if asked for
      // later.
      for (Literal l : e.head) m_chosen[fact(w, l)] = true;
    }
  }
  // Work counts distinct pairs of world and effect: one effect needed at one layer in three worlds
  // adds 1 to effects but 3 to work. Sorting brings together repeats from an effect that supports
  // several subgoals.
  std::sort(m_effect_used.begin(), m_effect_used.end());
  size.work =
      static_cast<int>(std::unique(m_effect_used.begin(), m_effect_used.end()) -
                       m_effect_used.begin());
  return size;
}
