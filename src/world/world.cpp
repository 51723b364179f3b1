// Steps taken in one world at a time, by the laws as written: conditions and
// effect bodies read the world before the step, and each choice of the
// action takes the option its outcome names.
#include "world/world.hpp"

#include <algorithm>
#include <cassert>
#include <tuple>

#include "base/time_limit.hpp"

bool holds(Literal l, const World& w) {
  return w.test(l >> 1) != ((l & 1u) != 0);
}

bool holds(const Literals& c, const World& w) {
  return std::all_of(c.begin(), c.end(),
                     [&](Literal l) { return holds(l, w); });
}

namespace {

// The first fluent that the effects firing in w make both true and false,
// with the first effect in file order that makes it true and the first that
// makes it false.
Failure clash(const Action& a, const World& w) {
  // (fluent, made false, effect order, effect) for every firing head.
  std::vector<std::tuple<std::size_t, bool, std::size_t, const Effect*>> heads;
  std::size_t order = 0;
  for (const Effect& e : a.m_effects) {
    if (holds(e.m_body, w))
      for (Literal l : e.m_head)
        heads.emplace_back(l >> 1, (l & 1u) != 0, order, &e);
    ++order;
  }
  std::sort(heads.begin(), heads.end());
  for (std::size_t i = 0; i + 1 < heads.size(); ++i) {
    const auto& [fluent, lowered, ord, effect] = heads[i];
    if (lowered) continue;
    // The entries of one fluent are sorted raising first, so the first
    // lowering entry of this fluent, if any, follows its raising ones.
    for (std::size_t j = i + 1;
         j < heads.size() && std::get<0>(heads[j]) == fluent; ++j) {
      if (!std::get<1>(heads[j])) continue;
      Failure f;
      f.fault = Fault::CLASH;
      f.fluent = fluent;
      f.raising = effect;
      f.lowering = std::get<3>(heads[j]);
      return f;
    }
  }
  return Failure();
}

Failure clash_of(std::size_t fluent, const Effect* raising,
                 const Effect* lowering) {
  Failure f;
  f.fault = Fault::CLASH;
  f.fluent = fluent;
  f.raising = raising;
  f.lowering = lowering;
  return f;
}

// Every option may happen, so an option of a firing choice clashes when it
// holds a complementary pair, meets the complement of a firing effect's
// head, or of an option of an earlier firing choice.
Failure choice_clash(const Action& a, const World& w) {
  // (literal, the effect or choice condition that makes it true) so far.
  std::vector<std::pair<Literal, const Effect*>> made;
  for (const Effect& e : a.m_effects)
    if (holds(e.m_body, w))
      for (Literal l : e.m_head) made.emplace_back(l, &e);
  for (const Choice& c : a.m_choices) {
    if (!holds(c.m_when.m_body, w)) continue;
    for (const Literals& o : c.m_options) {
      for (Literal l : o)
        if (!(l & 1u) && o.contains(complement(l)))
          return clash_of(l >> 1, &c.m_when, &c.m_when);
      for (const auto& [l, e] : made)
        if (o.contains(complement(l)))
          return (l & 1u) ? clash_of(l >> 1, &c.m_when, e)
                          : clash_of(l >> 1, e, &c.m_when);
    }
    for (const Literals& o : c.m_options)
      for (Literal l : o) made.emplace_back(l, &c.m_when);
  }
  return Failure();
}

}  // namespace

Failure not_applicable(const Action& a, const World& w) {
  Failure f;
  for (const Literals& k : a.m_imposs) {
    if (holds(k, w)) {
      f.fault = Fault::IMPOSSIBLE;
      f.condition = &k;
      return f;
    }
  }
  if (!a.m_execs.empty() &&
      std::none_of(a.m_execs.begin(), a.m_execs.end(),
                   [&](const Literals& k) { return holds(k, w); })) {
    f.fault = Fault::NOT_EXECUTABLE;
    return f;
  }
  f = clash(a, w);
  if (f.fault != Fault::NONE || a.m_choices.empty()) return f;
  return choice_clash(a, w);
}

World next_world(const Action& a, const World& w, const Outcome& chosen) {
  World next;
  next_world(a, w, next, chosen);
  return next;
}

// Every body reads w, and next may not be w, so next can be written head by
// head: a fluent set by one head is never read by another body.
void next_world(const Action& a, const World& w, World& next,
                const Outcome& chosen) {
  assert(&next != &w);
  next = w;
  const auto make = [&next](const auto& heads) {
    for (Literal l : heads) next.set(l >> 1, (l & 1u) == 0);
  };
  for (const Effect& e : a.m_effects)
    if (holds(e.m_body, w)) make(e.m_head);
  for (std::size_t i = 0; i < a.m_choices.size(); ++i) {
    const Choice& c = a.m_choices[i];
    if (!holds(c.m_when.m_body, w)) continue;
    make(c.m_options[chosen.empty() ? 0 : chosen[i]]);
  }
}

std::vector<Outcome> outcomes(const Action& a, const World& w,
                              const std::vector<bool>& fixed) {
  assert(fixed.empty() || fixed.size() == a.m_choices.size());
  std::vector<Outcome> out{Outcome(a.m_choices.size(), 0)};
  for (std::size_t i = 0; i < a.m_choices.size(); ++i) {
    const Choice& c = a.m_choices[i];
    if ((!fixed.empty() && fixed[i]) || !holds(c.m_when.m_body, w)) continue;
    const std::size_t n = out.size();
    for (std::size_t j = 1; j < c.m_options.size(); ++j)
      for (std::size_t k = 0; k < n; ++k) {
        // Outcomes multiply; the time limit is looked at as they do.
        if (out.size() % 4096 == 0) check_time_limit();
        out.push_back(out[k]);
        out.back()[i] = j;
      }
  }
  return out;
}

Failure goal_fails(const Goal& goal, const World& w) {
  Failure f;
  for (const Literals& d : goal) {
    if (std::none_of(d.begin(), d.end(),
                     [&](Literal l) { return holds(l, w); })) {
      f.fault = Fault::GOAL;
      f.condition = &d;
      return f;
    }
  }
  return f;
}

Replay replay(const std::vector<const Action*>& plan, const Goal& goal,
              const World& initial,
              const std::function<bool(std::size_t, const World&)>& observer,
              const std::function<Outcome(std::size_t)>& outcome) {
  Replay r;
  r.before = initial;
  for (r.step = 0; r.step <= plan.size(); ++r.step) {
    if (observer && !observer(r.step, r.before)) {
      r.stopped = true;
      return r;
    }
    if (r.step == plan.size()) break;
    r.failure = not_applicable(*plan[r.step], r.before);
    if (r.failure.fault != Fault::NONE) return r;
    r.before = next_world(*plan[r.step], r.before,
                          outcome ? outcome(r.step) : Outcome());
  }
  r.step = plan.size();
  r.failure = goal_fails(goal, r.before);
  return r;
}
