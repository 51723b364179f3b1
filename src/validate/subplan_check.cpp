// A way of failing of step k reads only the switches of steps up to k, so
// a candidate that agrees with a plan known to work up to a step is asked
// only about the ways from there on, each under the switches it reads.
#include "validate/subplan_check.hpp"

#include <algorithm>


SubplanCheck::SubplanCheck(const GroundTask& task, const Goal& goal,
                           const std::vector<const Action*>& plan,
                           const std::function<void()>& tick, bool works,
                           int conflicts_at_once)
    : m_encoding(task.fluent_count()),
      m_conflicts_at_once(conflicts_at_once) {
  m_encoding.add_initial(
      &task.initial(),
      [&task](const std::string& name) { return task.ground(name); });
  for (const Action* a : plan) {
    tick();
    m_first_failure.push_back(m_encoding.failures());
    m_switches.push_back(m_encoding.add_switched_step(*a));
  }
  m_first_failure.push_back(m_encoding.failures());
  m_encoding.add_goal(goal);
  for (std::size_t k = 0; k < m_first_failure.size(); ++k) {
    const std::size_t end = k + 1 < m_first_failure.size()
                                ? m_first_failure[k + 1]
                                : m_encoding.failures();
    m_any_failure.push_back(end > m_first_failure[k]
                                ? m_encoding.some_failure(m_first_failure[k], end)
                                : Minisat::lit_Undef);
  }
  m_failure_from.assign(m_any_failure.size(), Minisat::lit_Undef);
  for (std::size_t k = m_any_failure.size(); k-- > 0;) {
    std::vector<Minisat::Lit> later;
    if (m_any_failure[k] != Minisat::lit_Undef)
      later.push_back(m_any_failure[k]);
    if (k + 1 < m_failure_from.size()) later.push_back(m_failure_from[k + 1]);
    m_failure_from[k] = m_encoding.any_of(later);
  }
  if (works) m_works = std::vector<bool>(plan.size(), true);
}

std::optional<World> SubplanCheck::counterexample(
    const std::vector<bool>& kept, const std::function<void()>& tick) {
  const std::size_t steps = m_switches.size();
  std::size_t same = 0;  // kept agrees with m_works on the steps before it
  if (m_works) {
    while (same < steps && kept[same] == (*m_works)[same]) ++same;
    if (same == steps) return std::nullopt;
  }

  std::vector<Minisat::Lit> assumed;
  for (std::size_t k = 0; k < steps; ++k)
    assumed.push_back(kept[k] ? m_switches[k] : ~m_switches[k]);
  if (const std::optional<bool> fails = m_encoding.can_happen_within(
          m_failure_from[same], assumed, m_conflicts_at_once, tick)) {
    if (*fails) return m_encoding.initial_world();
    m_works = kept;
    return std::nullopt;
  }
  assumed.resize(same);
  for (std::size_t k = same; k <= steps; ++k) {
    if (k < steps) {
      assumed.push_back(kept[k] ? m_switches[k] : ~m_switches[k]);
      if (!kept[k]) continue;
    }
    if (m_any_failure[k] != Minisat::lit_Undef &&
        m_encoding.can_happen(m_any_failure[k], assumed, tick))
      return m_encoding.initial_world();
  }
  m_works = kept;
  return std::nullopt;
}
