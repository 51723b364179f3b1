// Ground actions and their effects; the executability test lives with the
// other belief-state queries.
#include <algorithm>
#include <iostream>
#include <optional>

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

namespace {

bool complementary(const Literals& a, const Literals& b) {
  for (Literal l : a)
    if (b.contains(complement(l))) return true;
  return false;
}

// The condition under which both effects fire; empty when they never can
// (their conditions hold a literal and its complement).
std::optional<Literals> joint_condition(const Effect& a, const Effect& b) {
  Literals both = a.m_body;
  both.insert(b.m_body.begin(), b.m_body.end());
  for (Literal l : both)
    if (both.contains(complement(l))) return std::nullopt;
  return both;
}

// Adds c to a set of conditions that stands for their disjunction: a
// condition that includes another one adds nothing, and the conditions that
// include c leave.
void add_weakest(ClauseSet& conds, const Literals& c) {
  for (const Literals& k : conds)
    if (std::includes(c.begin(), c.end(), k.begin(), k.end())) return;
  std::erase_if(conds, [&](const Literals& k) {
    return std::includes(k.begin(), k.end(), c.begin(), c.end());
  });
  conds.insert(c);
}

}  // namespace

// Only an effect whose head meets the complement of a head seen before (or
// of its own) is compared with the others, so that an action without
// complementary heads pays one lookup per head literal.
void Action::add_effect(Literals head, Literals body) {
  Effect e;
  e.set_head(std::move(head));
  e.set_body(std::move(body));
  m_effects.push_back(std::move(e));
  const Effect& added = m_effects.back();
  const bool may_clash = complementary(added.m_head, m_head_literals) ||
                         complementary(added.m_head, added.m_head);
  m_head_literals.insert(added.m_head.begin(), added.m_head.end());
  if (!may_clash) return;
  for (const Effect& other : m_effects) {
    if (!complementary(added.m_head, other.m_head)) continue;
    const std::optional<Literals> cond = joint_condition(added, other);
    if (cond) add_weakest(m_clash_conds, *cond);
  }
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
