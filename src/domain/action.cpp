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
  for (const Choice& c : m_choices)
    for (const Literals& o : c.m_options)
      if (complementary(added.m_head, o)) note_clash(added, c.m_when);
}

void Action::note_clash(const Effect& a, const Effect& b) {
  const std::optional<Literals> cond = joint_condition(a, b);
  if (cond) add_weakest(m_clash_conds, *cond);
}

// Every outcome may happen, so an option that clashes with itself, with a
// deterministic effect or with an option of another choice makes the
// action fail wherever both laws fire.
void Action::add_choice(std::vector<Literals> options, Literals body) {
  Choice c;
  Literals all;
  for (const Literals& o : options) all.insert(o.begin(), o.end());
  c.m_when.set_head(std::move(all));
  c.m_when.set_body(std::move(body));
  c.m_options = std::move(options);
  for (const Literals& o : c.m_options) {
    if (complementary(o, o)) note_clash(c.m_when, c.m_when);
    for (const Effect& e : m_effects)
      if (complementary(o, e.m_head)) note_clash(c.m_when, e);
    for (const Choice& d : m_choices)
      for (const Literals& p : d.m_options)
        if (complementary(o, p)) note_clash(c.m_when, d.m_when);
  }
  m_head_literals.insert(c.m_when.m_head.begin(), c.m_when.m_head.end());
  m_choices.push_back(std::move(c));
}

namespace {

bool shares_fluent(const Literals& a, const Literals& b) {
  for (Literal l : a)
    if (b.contains(l) || b.contains(complement(l))) return true;
  return false;
}

// Whether no world satisfies both conditions.
bool exclusive(const Literals& a, const Literals& b) {
  return complementary(a, b);
}

// Up to this many choices of an action that are not apart split the cases
// of its successor together.
constexpr std::ptrdiff_t MAX_SPLIT_CHOICES = 8;

}  // namespace

// A choice may be applied after the rest of the action when its outcome
// fluents are read by no condition (its own included), its condition's
// fluents are written by no other law, and any other law writing one of its
// fluents never fires together with it.  The other laws then see the
// world before the step, and it sees its condition unchanged, so the two
// steps give the worlds of one.  An apart choice is applied to the merged
// belief of the other laws, so that the cases of many independent choices
// are not multiplied.
void Action::find_apart_choices() {
  for (Choice& c : m_choices) {
    const Literals& head = c.m_when.m_head;
    const Literals& body = c.m_when.m_body;
    bool apart = !shares_fluent(head, body);
    for (const Effect& e : m_effects) {
      if (!apart) break;
      apart = !shares_fluent(head, e.m_body) &&
              !shares_fluent(body, e.m_head) &&
              (!shares_fluent(head, e.m_head) || exclusive(body, e.m_body));
    }
    for (const Choice& d : m_choices) {
      if (!apart) break;
      if (&d == &c) continue;
      apart = !shares_fluent(head, d.m_when.m_body) &&
              !shares_fluent(body, d.m_when.m_head) &&
              (!shares_fluent(head, d.m_when.m_head) ||
               exclusive(body, d.m_when.m_body));
    }
    c.m_apart = apart;
  }
  // Many choices left to split multiply their cases.  Those whose condition
  // reads no fluent any other law writes, and whose fluents no other
  // choice's condition reads, may go apart too although other laws write
  // the same fluents: where two laws that make a fluent true and false fire
  // together the action is not executable, and where they agree the order
  // does not matter, so applying them one after the other still gives the
  // worlds of one step.  Only past a few, so that the beliefs of actions
  // with few choices keep the clauses they always had.
  const auto split = std::count_if(m_choices.begin(), m_choices.end(),
                                   [](const Choice& c) { return !c.m_apart; });
  if (split > MAX_SPLIT_CHOICES)
    for (Choice& c : m_choices) {
      if (c.m_apart) continue;
      const Literals& head = c.m_when.m_head;
      const Literals& body = c.m_when.m_body;
      bool apart = !shares_fluent(head, body);
      for (const Effect& e : m_effects) {
        if (!apart) break;
        apart = !shares_fluent(body, e.m_head);
      }
      for (const Choice& d : m_choices) {
        if (!apart) break;
        if (&d == &c) continue;
        apart = !shares_fluent(body, d.m_when.m_head) &&
                !shares_fluent(head, d.m_when.m_body);
      }
      c.m_apart = apart;
    }
  for (Choice& c : m_choices) {
    const Literals& made = c.m_when.m_head;
    c.m_forgets = c.m_apart && made.size() == 2 &&
                  *made.begin() == complement(*made.rbegin()) &&
                  std::all_of(c.m_options.begin(), c.m_options.end(),
                              [](const Literals& o) { return o.size() <= 1; });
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
  for (const Choice& c : m_choices) {
    std::cout << "\t[";
    const char* bar = "";
    for (const Literals& o : c.m_options) {
      std::cout << bar;
      m_planner->print(o);
      bar = " | ";
    }
    std::cout << "] <- ";
    m_planner->print(c.m_when.m_body);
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
