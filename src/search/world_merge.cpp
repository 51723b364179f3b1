// Worlds are grouped by the fluents outside m_free: sorted with those
// fluents cleared, a group is a run of equal keys.
#include "search/world_merge.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/time_limit.hpp"

namespace {

void read_by(const Literals& body, World& read) {
  for (Literal l : body) read.set(l >> 1);
}

// The fluents some law of the task reads.
World read_fluents(const GroundTask& task, std::size_t fluents) {
  World read(fluents);
  for (const Action& a : task.actions()) {
    for (const Literals& k : a.m_execs) read_by(k, read);
    for (const Literals& k : a.m_imposs) read_by(k, read);
    for (const Effect& e : a.m_effects) read_by(e.m_body, read);
    for (const Choice& c : a.m_choices) read_by(c.m_when.m_body, read);
  }
  for (const StaticLaw& law : task.statics()) {
    read_by(law.m_body, read);
    read_by(law.m_head, read);
  }
  return read;
}

}  // namespace

WorldMerge::WorldMerge(const GroundTask& task, const Goal& goal) {
  const std::size_t fluents = task.fluent_count();
  World positive(fluents), negative(fluents), shared(fluents);
  for (const Literals& d : goal)
    for (Literal l : d) {
      if (d.size() > 1) shared.set(l >> 1);
      ((l & 1u) == 0 ? positive : negative).set(l >> 1);
    }
  m_free = read_fluents(task, fluents);
  m_free.flip();
  m_free -= shared | (positive & negative);
  m_goal_true = m_free & positive;
  m_goal_false = m_free & negative;
  m_named = m_goal_true | m_goal_false;
}

namespace {

// The sorts from this many worlds on read the time limit.
constexpr std::size_t LARGE_SORT = 100000;

}  // namespace

void sort_worlds(Worlds& s) {
  if (s.size() < LARGE_SORT) {
    std::sort(s.begin(), s.end());
    return;
  }
  std::sort(s.begin(), s.end(), [](const World& a, const World& b) {
    check_time_limit();
    return a < b;
  });
}

void WorldMerge::merge(Worlds& s) const {
  if (!any() || s.empty()) return;
  // Per world: its key (the free fluents cleared) and the free fluents on
  // which it misses the goal, in storage kept from call to call; the worlds
  // are sorted by key through their indices.
  thread_local std::vector<World> keys, wrongs;
  thread_local std::vector<std::size_t> order;
  const std::size_t n = s.size();
  if (keys.size() < n) {
    keys.resize(n);
    wrongs.resize(n);
  }
  order.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    keys[i] = s[i];
    keys[i] -= m_free;
    wrongs[i] = s[i];
    wrongs[i] ^= m_goal_true;
    wrongs[i] &= m_named;
    order[i] = i;
  }
  if (n < LARGE_SORT)
    std::sort(order.begin(), order.end(),
              [](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  else
    std::sort(order.begin(), order.end(), [](std::size_t a, std::size_t b) {
      check_time_limit();
      return keys[a] < keys[b];
    });
  std::size_t out = 0;
  for (std::size_t i = 0; i < n;) {
    const std::size_t first = order[i];
    std::size_t j = i + 1;
    for (; j < n && keys[order[j]] == keys[first]; ++j)
      wrongs[first] |= wrongs[order[j]];
    // keys[first] becomes the group's world: the goal value where no world
    // of the group misses it, the other value where one does.
    keys[first] |= m_goal_true - wrongs[first];
    keys[first] |= m_goal_false & wrongs[first];
    s[out++] = keys[first];
    i = j;
  }
  s.resize(out);
  sort_worlds(s);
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
    const GroundTask& task) const {
  std::vector<std::pair<std::size_t, Literals>> found;
  for (const Action& a : task.actions())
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
