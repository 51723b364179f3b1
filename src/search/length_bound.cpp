// The relaxation reads every option of a choice as an effect of its own,
// and leaves out impossibility conditions, clashes and what effects undo:
// it reaches every literal the real steps reach, and no sooner, so both
// parts of the bound stay admissible with outcomes too.
#include "search/length_bound.hpp"

#include <algorithm>
#include <climits>

namespace {

constexpr int UNREACHED = INT_MAX / 2;

}  // namespace

LengthBound::LengthBound(const ActionList& actions, const Goal& goal,
                         std::size_t fluents)
    : m_actions(actions), m_goal(goal), m_cost(2 * fluents) {
  for (const Action& a : actions)
    m_laws += 1 + a.m_effects.size() + a.m_choices.size();
}

bool LengthBound::reachable(const World& w, const Action* left_out,
                            int* hmax) {
  for (std::size_t l = 0; l < m_cost.size(); ++l)
    m_cost[l] = holds(static_cast<Literal>(l), w) ? 0 : UNREACHED;
  const auto cost = [this](const Literals& c) {
    int most = 0;
    for (Literal l : c) most = std::max(most, m_cost[l]);
    return most;
  };
  const auto fire = [&](int enabled, const Effect& e) {
    const int c = std::max(enabled, cost(e.m_body));
    if (c >= UNREACHED) return false;
    bool lowered = false;
    for (Literal l : e.m_head)
      if (c + 1 < m_cost[l]) {
        m_cost[l] = c + 1;
        lowered = true;
      }
    return lowered;
  };
  for (bool changed = true; changed;) {
    changed = false;
    m_work += m_laws;
    for (const Action& a : m_actions) {
      if (&a == left_out) continue;
      int enabled = a.m_execs.empty() ? 0 : UNREACHED;
      for (const Literals& k : a.m_execs) enabled = std::min(enabled, cost(k));
      if (enabled >= UNREACHED) continue;
      for (const Effect& e : a.m_effects) changed = fire(enabled, e) || changed;
      for (const Choice& c : a.m_choices)
        changed = fire(enabled, c.m_when) || changed;
    }
  }
  int h = 0;
  for (const Literals& d : m_goal) {
    int cheapest = UNREACHED;
    for (Literal l : d) cheapest = std::min(cheapest, m_cost[l]);
    h = std::max(h, cheapest);
  }
  if (hmax != nullptr) *hmax = h;
  return h < UNREACHED;
}

void LengthBound::add(const World& w, const std::vector<const Action*>& plan,
                      std::uint64_t budget) {
  const std::uint64_t start = m_work;
  int h = 0;
  if (!reachable(w, nullptr, &h)) return;
  m_hmax = std::max(m_hmax, static_cast<std::size_t>(h));
  std::vector<const Action*> tried;
  for (const Action* a : plan) {
    if (m_work - start >= budget) return;
    if (m_needed.count(a) ||
        std::find(tried.begin(), tried.end(), a) != tried.end())
      continue;
    tried.push_back(a);
    if (!reachable(w, a, nullptr)) m_needed.insert(a);
  }
}
