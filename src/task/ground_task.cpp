// The view's few computations: the goal grounded once, and literal names
// and texts as the planner's own literal table gives them.
#include "task/ground_task.hpp"

#include <algorithm>

#include "base/output.hpp"
#include "base/run_error.hpp"

GroundTask::GroundTask(const Parts& parts)
    : m_actions(parts.actions),
      m_action_map(parts.action_map),
      m_statics(parts.statics),
      m_fluent_names(parts.fluent_names),
      m_literals(parts.literals),
      m_initial(parts.initial),
      m_names(parts.names),
      m_owner(parts.owner) {
  for (const StringList& d : parts.goal) m_goal.push_back(ground(d));
  m_has_outcomes =
      std::any_of(m_actions.begin(), m_actions.end(),
                  [](const Action& a) { return !a.m_choices.empty(); });
}

Literal GroundTask::ground(const std::string& name) const {
  auto it = m_literals.find(name);
  if (it == m_literals.end()) {
    // The same words, on the same stream, as a goal or initial formula
    // that names no fluent when the belief states are built.
    throw RunError(Status::UsageOrInput,
                   "ERROR: Literal " + shown(name) +
                       " is undeclared.\nCheck the fluent declaration.\n\n",
                   RunError::RESULT);
  }
  return it->second;
}

Literals GroundTask::ground(const StringList& names) const {
  Literals result;
  for (const std::string& name : names) result.insert(ground(name));
  return result;
}

std::string GroundTask::literal_text(Literal l) const {
  return ::literal_text(l, m_fluent_names, m_names);
}
