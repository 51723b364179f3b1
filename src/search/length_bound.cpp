// The bound reads the relaxation of the A* over the known worlds, h_max
// with every option of a choice as an effect; an action a world needs is
// one without which that relaxation no longer reaches the goal.
#include "search/length_bound.hpp"

#include <algorithm>

LengthBound::LengthBound(const ActionList& actions, const Goal& goal,
                         std::size_t fluents)
    : m_h(actions, goal, fluents, true) {}

void LengthBound::add(const World& w, const std::vector<const Action*>& plan,
                      std::uint64_t budget) {
  const std::uint64_t start = m_h.work();
  const int h = m_h.max_cost(w);
  if (h >= WorldHMax::UNREACHABLE) return;
  m_hmax = std::max(m_hmax, static_cast<std::size_t>(h));
  std::vector<const Action*> tried;
  for (const Action* a : plan) {
    if (m_h.work() - start >= budget) return;
    if (m_needed.count(a) ||
        std::find(tried.begin(), tried.end(), a) != tried.end())
      continue;
    tried.push_back(a);
    if (m_h.max_cost(w, a) >= WorldHMax::UNREACHABLE) m_needed.insert(a);
  }
}
