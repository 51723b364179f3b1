// Worlds are grouped by the fluents outside m_free: sorted with those
// fluents cleared, a group is a run of equal keys.
#include "search/world_merge.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

void read_by(const Literals& body, World& read) {
  for (Literal l : body) read.set(l >> 1);
}

// The fluents some law of the task reads.
World read_fluents(const Planner& planner, std::size_t fluents) {
  World read(fluents);
  for (const Action& a : planner.m_actions) {
    for (const Literals& k : a.m_execs) read_by(k, read);
    for (const Literals& k : a.m_imposs) read_by(k, read);
    for (const Effect& e : a.m_effects) read_by(e.m_body, read);
    for (const Choice& c : a.m_choices) read_by(c.m_when.m_body, read);
  }
  for (const StaticLaw& law : planner.m_statics) {
    read_by(law.m_body, read);
    read_by(law.m_head, read);
  }
  return read;
}

}  // namespace

WorldMerge::WorldMerge(const Planner& planner, const Goal& goal) {
  const std::size_t fluents = planner.m_fluent_names.size();
  World positive(fluents), negative(fluents), shared(fluents);
  for (const Literals& d : goal)
    for (Literal l : d) {
      if (d.size() > 1) shared.set(l >> 1);
      ((l & 1u) == 0 ? positive : negative).set(l >> 1);
    }
  m_free = read_fluents(planner, fluents);
  m_free.flip();
  m_free -= shared | (positive & negative);
  m_goal_true = m_free & positive;
  m_goal_false = m_free & negative;
}

void WorldMerge::merge(Worlds& s) const {
  if (!any() || s.empty()) return;
  // Per world: its key (the free fluents cleared) and the free fluents on
  // which it misses the goal.
  std::vector<std::pair<World, World>> keyed;
  keyed.reserve(s.size());
  const World named = m_goal_true | m_goal_false;
  for (const World& w : s)
    keyed.emplace_back(w - m_free, (w ^ m_goal_true) & named);
  std::sort(keyed.begin(), keyed.end());
  s.clear();
  for (std::size_t i = 0; i < keyed.size();) {
    World wrong = keyed[i].second;
    std::size_t j = i + 1;
    for (; j < keyed.size() && keyed[j].first == keyed[i].first; ++j)
      wrong |= keyed[j].second;
    s.push_back(keyed[i].first | (m_goal_true - wrong) | (m_goal_false & wrong));
    i = j;
  }
  std::sort(s.begin(), s.end());
}

bool WorldMerge::is_free(const Choice& c) const {
  for (const Literals& o : c.m_options)
    for (Literal l : o)
      if (!m_free.test(l >> 1)) return false;
  return true;
}

// Where no effect and no chosen option of the other choices sets a fluent
// that a firing free choice touches, the fluent may end wrong when an
// option of such a choice sets it wrong, or when each of them has an option
// that leaves it alone and it is wrong already.
World WorldMerge::settle(const Action& a, const std::vector<bool>& free,
                         const World& w, const Outcome& chosen) const {
  World next = next_world(a, w, chosen);
  // keeps: the fluents no firing free choice sets in every option.
  World fixed(w.size()), touched(w.size()), set_wrong(w.size()),
      keeps(w.size());
  keeps.set();
  for (const Effect& e : a.m_effects)
    if (holds(e.m_body, w))
      for (Literal l : e.m_head) fixed.set(l >> 1);
  for (std::size_t i = 0; i < a.m_choices.size(); ++i) {
    const Choice& c = a.m_choices[i];
    if (!holds(c.m_when.m_body, w)) continue;
    if (!free[i]) {
      for (Literal l : c.m_options[chosen[i]]) fixed.set(l >> 1);
      continue;
    }
    World in_all(w.size()), in_some(w.size());
    in_all.set();
    for (const Literals& o : c.m_options) {
      World in(w.size());
      for (Literal l : o) {
        in.set(l >> 1);
        if (wrong(l >> 1, (l & 1u) == 0)) set_wrong.set(l >> 1);
      }
      in_some |= in;
      in_all &= in;
    }
    touched |= in_some;
    keeps -= in_all;
  }
  for (std::size_t f = touched.find_first(); f != World::npos;
       f = touched.find_next(f)) {
    if (fixed.test(f)) continue;
    const bool may_keep = keeps.test(f) && wrong(f, w.test(f));
    const bool bad = set_wrong.test(f) || may_keep;
    next.set(f, bad ? m_goal_false.test(f) : m_goal_true.test(f));
  }
  return next;
}

std::vector<WorldMerge::Threat> WorldMerge::threats(
    const Planner& planner) const {
  std::vector<std::pair<std::size_t, Literals>> found;
  for (const Action& a : planner.m_actions)
    for (const Choice& c : a.m_choices) {
      if (!is_free(c)) continue;
      for (const Literals& o : c.m_options)
        for (Literal l : o)
          if (wrong(l >> 1, (l & 1u) == 0))
            found.emplace_back(l >> 1, c.m_when.m_body);
    }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  std::vector<Threat> all;
  for (auto& [f, condition] : found) all.push_back({f, std::move(condition)});
  return all;
}
