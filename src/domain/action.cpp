// Ground actions and their effects; the executability test lives with the
// other belief-state queries.
#include <iostream>

#include "run/planner.hpp"

void Effect::set_head(Literals h) { m_head = std::move(h); }

void Effect::set_body(Literals b) {
  m_body = std::move(b);
  m_neg_body.clear();
  for (Literal l : m_body) m_neg_body.insert(complement(l));
}

Action::Action(const Planner* p, const std::string& name)
    : m_planner(p), m_name(name) {}

void Action::add_exec(Literals c) {
  m_neg_execs.insert(m_planner->negate(c));
  m_execs.push_back(std::move(c));
}

void Action::add_imposs(Literals c) { m_imposs.push_back(std::move(c)); }

void Action::add_effect(Literals head, Literals body) {
  Effect e;
  e.set_head(std::move(head));
  e.set_body(std::move(body));
  m_effects.push_back(std::move(e));
}

void Action::print() const {
  std::cout << m_name << '\n' << "    Executability:\n";
  for (const Literals& c : m_execs) {
    std::cout << '\t';
    m_planner->print(c);
    std::cout << '\n';
  }
  std::cout << "    Imposibility:\n";
  for (const Literals& c : m_imposs) {
    std::cout << '\t';
    m_planner->print(c);
    std::cout << '\n';
  }
  std::cout << "    Conditional Effects\n";
  for (const Effect& e : m_effects) {
    std::cout << '\t';
    m_planner->print(e.m_head);
    std::cout << " <- ";
    m_planner->print(e.m_body);
    std::cout << '\n';
  }
}

Action* Planner::add_action(std::string name) {
  auto it = m_action_map.find(name);
  if (it != m_action_map.end()) return &m_actions[it->second];
  m_action_map[name] = static_cast<int>(m_actions.size());
  m_actions.emplace_back(this, name);
  return &m_actions.back();
}
