// The initial formula of a ground task: the closed world as units, then
// the oneof and or constraints with the known values put in, built as
// balanced trees of "&" and "|" whose clause form stays small.
#include <algorithm>

#include "pddl/grounder.hpp"

namespace pddl {

Node* leaf(const std::string& label) {
  return new Node{label, nullptr, nullptr};
}

namespace {

// A balanced tree of label over parts, so that its depth stays logarithmic.
Node* balanced(const std::string& label, const std::vector<Node*>& parts,
               std::size_t from, std::size_t to) {
  if (to - from == 1) return parts[from];
  const std::size_t mid = from + (to - from) / 2;
  return new Node{label, balanced(label, parts, from, mid),
                  balanced(label, parts, mid, to)};
}

Node* balanced(const std::string& label, const std::vector<Node*>& parts) {
  return balanced(label, parts, 0, parts.size());
}

}  // namespace

// "At least one of the conjunctions": distributed when that stays small,
// otherwise through one new selector fluent per option (the selectors
// occur nowhere else, so the worlds over the task's own fluents are the
// same).
void Grounder::at_least_one(const Terms& options, std::vector<Node*>& parts) {
  if (options.size() == 1) {
    for (int lit : options[0]) parts.push_back(leaf(literal_name(lit)));
    return;
  }
  std::size_t product = 1;
  for (const Conj& o : options) {
    product *= o.size();
    if (product > MAX_DISTRIBUTED) break;
  }
  if (product <= MAX_DISTRIBUTED) {
    std::vector<Node*> ors;
    for (const Conj& o : options) {
      std::vector<Node*> ands;
      for (int lit : o) ands.push_back(leaf(literal_name(lit)));
      ors.push_back(balanced("&", ands));
    }
    parts.push_back(balanced("|", ors));
    return;
  }
  const std::string group = std::to_string(m_aux_names.size());
  std::vector<Node*> selectors;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const std::string s = "_choice" + group + "_" + std::to_string(i);
    m_aux_names.push_back(s);
    selectors.push_back(leaf(s));
    for (int lit : options[i])
      parts.push_back(new Node{
          "|",
          leaf("-" + s),
          leaf(literal_name(lit)),
      });
  }
  parts.push_back(balanced("|", selectors));
}

// The constraints of a oneof or an or, with the known values put in: a
// oneof says at least one option holds and no two do.
void Grounder::add_option_constraints(const InitItem& item,
                                      std::vector<Node*>& parts) {
  auto known = [this](int lit) {
    const int a = lit / 2;
    if (is_constant(a)) return m_can_true[a] == (lit % 2 == 0) ? 1 : 0;
    const InitValue v = init_value(a);
    if (v == INIT_OPEN) return -1;
    return (v == INIT_TRUE) == (lit % 2 == 0) ? 1 : 0;
  };
  Terms open;
  int true_options = 0;
  for (const Conj& o : item.options) {
    Conj rest;
    bool holds = true, fails = false;
    for (int lit : o) {
      const int k = known(lit);
      if (k == 0) fails = true;
      if (k < 0) {
        rest.push_back(lit);
        holds = false;
      }
    }
    std::sort(rest.begin(), rest.end());
    rest.erase(std::unique(rest.begin(), rest.end()), rest.end());
    bool clash = false;
    for (std::size_t i = 1; i < rest.size(); ++i)
      if (rest[i] == negated(rest[i - 1])) clash = true;
    if (fails || clash) continue;
    if (holds)
      ++true_options;
    else
      open.push_back(std::move(rest));
  }
  const std::string where = " (line " + std::to_string(item.line) + ")";
  if (item.kind == InitItem::OR) {
    if (true_options > 0) return;
    if (open.empty())
      fail("the initial state is contradictory: no option of its (or ...)" +
           where + " can hold.");
    at_least_one(open, parts);
    return;
  }
  if (true_options > 1)
    fail(
        "the initial state is contradictory: two options of its "
        "(oneof ...)" +
        where + " hold.");
  if (true_options == 0 && open.empty())
    fail("the initial state is contradictory: no option of its (oneof ...)" +
         where + " can hold.");
  if (true_options == 0) at_least_one(open, parts);
  // At most one: no two options together, and with a true option none of
  // the others.  Each is one clause of negated literals.
  auto clause = [&](const Conj& a, const Conj* b) {
    Conj c = a;
    if (b != nullptr) c.insert(c.end(), b->begin(), b->end());
    std::sort(c.begin(), c.end());
    c.erase(std::unique(c.begin(), c.end()), c.end());
    for (std::size_t i = 1; i < c.size(); ++i)
      if (c[i] == negated(c[i - 1])) return;  // the two cannot both hold
    std::vector<Node*> lits;
    for (int lit : c) lits.push_back(leaf(literal_name(negated(lit))));
    parts.push_back(balanced("|", lits));
  };
  for (std::size_t i = 0; i < open.size(); ++i) {
    if (true_options == 1) {
      clause(open[i], nullptr);
      continue;
    }
    for (std::size_t j = i + 1; j < open.size(); ++j) clause(open[i], &open[j]);
  }
}

// The initial formula: the fluents known initially as units (the closed
// world makes every atom not stated false), then the constraints.
Node* Grounder::initial_formula() {
  std::vector<Node*> parts;
  for (int a = 0; a < m_atom_count; ++a) {
    if (is_constant(a)) continue;
    const InitValue v = init_value(a);
    if (v != INIT_OPEN)
      parts.push_back(leaf(literal_name(2 * a + (v == INIT_TRUE ? 0 : 1))));
  }
  for (const InitItem& item : m_task.init)
    if (item.kind == InitItem::ONEOF || item.kind == InitItem::OR)
      add_option_constraints(item, parts);
  return parts.empty() ? nullptr : balanced("&", parts);
}

}  // namespace pddl
