// Grounding.  Action schemas are instantiated parameter by parameter, and a
// binding is dropped as soon as a static test of its precondition (a
// predicate no effect changes, or "=") fails.  Formulas are folded with the
// values known before any action, turned into disjunctive form, and a
// relaxed reachability pass over literals removes what can never happen.
// Atoms that are known initially and never change are constants and leave
// the fluents.  A delete effect is narrowed so that an add of the same atom
// wins (delete-then-add), and the initial state keeps the closed world.
#include "pddl/ground.hpp"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>

#include "run/output.hpp"

namespace pddl {

namespace {

// A literal is 2 * atom + 1 when negated; a conjunction is sorted and free
// of complementary pairs.
using Conj = std::vector<int>;
using Terms = std::vector<Conj>;

int negated(int lit) { return lit ^ 1; }

// A ground formula with the known parts folded away.
struct GFormula {
  enum Kind { TRUE, FALSE, LIT, AND, OR };
  Kind kind = TRUE;
  int lit = 0;
  std::vector<GFormula> kids;
};

GFormula constant(bool value) {
  GFormula f;
  f.kind = value ? GFormula::TRUE : GFormula::FALSE;
  return f;
}

// The conjunction (or disjunction) of kids, folded: a neutral operand is
// dropped, an absorbing one decides, nested operands of the same kind are
// flattened.
GFormula combine(GFormula::Kind kind, std::vector<GFormula> kids) {
  const GFormula::Kind absorbing =
      kind == GFormula::AND ? GFormula::FALSE : GFormula::TRUE;
  GFormula f;
  f.kind = kind;
  for (GFormula& k : kids) {
    if (k.kind == absorbing) return constant(absorbing == GFormula::TRUE);
    if (k.kind == GFormula::TRUE || k.kind == GFormula::FALSE) continue;
    if (k.kind == kind) {
      for (GFormula& g : k.kids) f.kids.push_back(std::move(g));
    } else {
      f.kids.push_back(std::move(k));
    }
  }
  if (f.kids.empty()) return constant(kind == GFormula::AND);
  if (f.kids.size() == 1) return std::move(f.kids[0]);
  return f;
}

// The conjunction of two conjunctions; false when they clash.
bool conjoin(const Conj& a, const Conj& b, Conj& out) {
  out.clear();
  std::set_union(a.begin(), a.end(), b.begin(), b.end(),
                 std::back_inserter(out));
  for (std::size_t i = 1; i < out.size(); ++i)
    if ((out[i] ^ 1) == out[i - 1]) return false;
  return true;
}

void unique_terms(Terms& t) {
  std::sort(t.begin(), t.end());
  t.erase(std::unique(t.begin(), t.end()), t.end());
}

// Disjunctive form of f, each term a consistent conjunction.  False when it
// would pass limit terms.  The recursion follows the formula, whose depth
// the reader bounds.
bool dnf(const GFormula& f, Terms& out, std::size_t limit) {
  out.clear();
  switch (f.kind) {
    case GFormula::TRUE:
      out.push_back({});
      return true;
    case GFormula::FALSE:
      return true;
    case GFormula::LIT:
      out.push_back({f.lit});
      return true;
    case GFormula::OR:
      for (const GFormula& k : f.kids) {
        Terms t;
        if (!dnf(k, t, limit)) return false;
        out.insert(out.end(), t.begin(), t.end());
        if (out.size() > limit) return false;
      }
      unique_terms(out);
      return true;
    case GFormula::AND: {
      out.push_back({});
      Conj c;
      for (const GFormula& k : f.kids) {
        Terms t;
        if (!dnf(k, t, limit)) return false;
        if (out.size() * t.size() > limit) return false;
        Terms next;
        for (const Conj& a : out)
          for (const Conj& b : t)
            if (conjoin(a, b, c)) next.push_back(c);
        unique_terms(next);
        out.swap(next);
        if (out.empty()) return true;
      }
      return true;
    }
  }
  return true;
}

// The negation of f, pushed to its literals.
GFormula negation(const GFormula& f) {
  switch (f.kind) {
    case GFormula::TRUE:
      return constant(false);
    case GFormula::FALSE:
      return constant(true);
    case GFormula::LIT: {
      GFormula g = f;
      g.lit = negated(f.lit);
      return g;
    }
    default: {
      std::vector<GFormula> kids;
      for (const GFormula& k : f.kids) kids.push_back(negation(k));
      return combine(f.kind == GFormula::AND ? GFormula::OR : GFormula::AND,
                     std::move(kids));
    }
  }
}

// Where an atom's value comes from while a formula is grounded: a constant,
// or the literal of a fluent atom.
constexpr int KNOWN_FALSE = -1;
constexpr int KNOWN_TRUE = -2;

// Status of an atom in the initial state.
enum InitValue { INIT_FALSE = 0, INIT_TRUE = 1, INIT_OPEN = 2 };

struct GroundEffect {
  Conj cond;
  int lit;
};

struct GroundAction {
  std::string name;
  Terms pre;  // the executability terms; one empty term when always
  std::vector<GroundEffect> effects;
};

class Grounder {
 public:
  Grounder(Task& task, const std::string& file) : m_task(task), m_file(file) {}
  void run(Reader& reader);

 private:
  [[noreturn]] void fail(const std::string& message) const;

  void read_init();
  void index_objects();
  int classify_initial(const std::vector<int>& key);
  int classify_final(const std::vector<int>& key) const;
  template <class Classify>
  GFormula instantiate(const Formula& f, std::vector<int>& binding,
                       Classify& classify);
  void ground_schema(const ActionSchema& schema);
  bool test_fails(const Formula& c, const std::vector<int>& binding);
  void enumerate(const ActionSchema& schema, std::size_t slot,
                 std::vector<int>& binding);
  void add_instance(const ActionSchema& schema, std::vector<int>& binding);
  void collect_effects(const ActionSchema& schema, const Effect& e,
                       std::vector<int>& binding, std::vector<GFormula>& path,
                       GroundAction& out);
  void count_parts(std::size_t n);
  void reach();
  bool reachable(const Conj& c) const;
  void prune();
  void narrow_deletes(GroundAction& a);
  Node* initial_formula();
  void add_option_constraints(const InitItem& item, std::vector<Node*>& parts);
  void at_least_one(const Terms& options, std::vector<Node*>& parts);
  void fill(Reader& reader);

  std::string literal_name(int lit) const {
    return (lit % 2 == 1 ? "-" : "") + fluent_name(lit / 2);
  }
  std::string fluent_name(int atom) const {
    return atom < m_atom_count ? m_task.atom_name(atom)
                               : m_aux_names[atom - m_atom_count];
  }
  InitValue init_value(int atom) const {
    return atom < static_cast<int>(m_init.size()) ? m_init[atom] : INIT_FALSE;
  }
  bool is_constant(int atom) const {
    return atom < m_atom_count && (!m_can_true[atom] || !m_can_false[atom]);
  }

  Task& m_task;
  std::string m_file;
  std::vector<bool> m_changed_pred;  // some effect names the predicate
  std::vector<InitValue> m_init;     // per atom named by the initial state
  std::vector<std::vector<int>> m_objects_of;  // per type, its objects
  std::vector<GroundAction> m_actions;
  long long m_bindings = 0;  // against MAX_BINDINGS
  long long m_parts = 0;     // against MAX_GROUND_PARTS
  // Static tests of the current schema's precondition, by the number of
  // parameters they need bound.
  std::vector<std::vector<const Formula*>> m_tests;
  std::vector<int> m_key;  // the key of the atom a test looks up

  int m_atom_count = 0;  // atoms of the task; selectors are numbered after
  std::vector<bool> m_can_true, m_can_false;  // relaxed reachability
  std::vector<std::string> m_aux_names;       // selector fluents
};

void Grounder::count_parts(std::size_t n) {
  m_parts += static_cast<long long>(n);
  if (m_parts > MAX_GROUND_PARTS)
    fail("grounding builds more than " + std::to_string(MAX_GROUND_PARTS) +
         " quantifier instances, effects and precondition terms; the task "
         "is too large.");
}

void Grounder::fail(const std::string& message) const {
  std::cout << std::flush;
  std::cerr << "ERROR: " << shown(m_file) << ": " << message << std::endl;
  std::exit(1);
}

// Known values of the atoms before any action: plain atoms true, negated
// ones false, atoms under unknown, oneof or or open, everything else false.
void Grounder::read_init() {
  std::vector<int> unit(m_task.atoms.size(), -1);  // line of a unit fact
  m_init.assign(m_task.atoms.size(), INIT_FALSE);
  std::vector<bool> open(m_task.atoms.size(), false);
  for (const InitItem& item : m_task.init) {
    if (item.kind == InitItem::TRUE || item.kind == InitItem::FALSE) {
      const InitValue v = item.kind == InitItem::TRUE ? INIT_TRUE : INIT_FALSE;
      if (unit[item.atom] >= 0 && m_init[item.atom] != v)
        fail("the initial state is contradictory: " +
             shown(m_task.atom_name(item.atom)) +
             " is stated both true and false (line " +
             std::to_string(item.line) + ").");
      unit[item.atom] = item.line;
      m_init[item.atom] = v;
    } else if (item.kind == InitItem::UNKNOWN) {
      open[item.atom] = true;
    } else {
      for (const Conj& o : item.options)
        for (int lit : o) open[lit / 2] = true;
    }
  }
  for (std::size_t a = 0; a < open.size(); ++a)
    if (open[a] && unit[a] < 0) m_init[a] = INIT_OPEN;
}

void Grounder::index_objects() {
  m_objects_of.assign(m_task.type_names.size(), {});
  for (std::size_t t = 0; t < m_task.type_names.size(); ++t)
    for (std::size_t o = 0; o < m_task.object_names.size(); ++o)
      if (m_task.is_subtype(m_task.object_type[o], static_cast<int>(t)))
        m_objects_of[t].push_back(static_cast<int>(o));
}

// Before reachability: atoms of predicates no effect changes have their
// initial value when it is known; every other atom is a fluent literal.
int Grounder::classify_initial(const std::vector<int>& key) {
  if (m_changed_pred[key[0]]) return m_task.atom_id(key);
  auto it = m_task.atom_ids.find(key);
  if (it == m_task.atom_ids.end()) return KNOWN_FALSE;
  const InitValue v = init_value(it->second);
  if (v == INIT_OPEN) return it->second;
  return v == INIT_TRUE ? KNOWN_TRUE : KNOWN_FALSE;
}

// After reachability: constants have their value, other atoms are fluents.
int Grounder::classify_final(const std::vector<int>& key) const {
  auto it = m_task.atom_ids.find(key);
  if (it == m_task.atom_ids.end()) return KNOWN_FALSE;
  const int a = it->second;
  if (!is_constant(a)) return a;
  return m_can_true[a] ? KNOWN_TRUE : KNOWN_FALSE;
}

template <class Classify>
GFormula Grounder::instantiate(const Formula& f, std::vector<int>& binding,
                               Classify& classify) {
  auto object = [&](const Term& t) { return t.is_var ? binding[t.id] : t.id; };
  switch (f.kind) {
    case Formula::ATOM: {
      std::vector<int> key{f.atom.pred};
      for (const Term& t : f.atom.args) key.push_back(object(t));
      const int c = classify(key);
      if (c == KNOWN_TRUE || c == KNOWN_FALSE) return constant(c == KNOWN_TRUE);
      GFormula g;
      g.kind = GFormula::LIT;
      g.lit = 2 * c;
      return g;
    }
    case Formula::EQUALS:
      return constant(object(f.atom.args[0]) == object(f.atom.args[1]));
    case Formula::NOT:
      return negation(instantiate(f.kids[0], binding, classify));
    case Formula::IMPLY:
      return combine(GFormula::OR,
                     {negation(instantiate(f.kids[0], binding, classify)),
                      instantiate(f.kids[1], binding, classify)});
    case Formula::AND:
    case Formula::OR: {
      std::vector<GFormula> kids;
      for (const Formula& k : f.kids) {
        kids.push_back(instantiate(k, binding, classify));
        const GFormula::Kind decided =
            f.kind == Formula::AND ? GFormula::FALSE : GFormula::TRUE;
        if (kids.back().kind == decided) return kids.back();
      }
      return combine(f.kind == Formula::AND ? GFormula::AND : GFormula::OR,
                     std::move(kids));
    }
    case Formula::FORALL:
    case Formula::EXISTS: {
      // Every combination of objects for the bound variables, as an odometer.
      const bool all = f.kind == Formula::FORALL;
      std::vector<GFormula> kids;
      const std::size_t n = f.vars.size();
      std::vector<std::size_t> at(n, 0);
      for (std::size_t i = 0; i < n; ++i)
        if (m_objects_of[f.var_types[i]].empty()) return constant(all);
      for (;;) {
        for (std::size_t i = 0; i < n; ++i)
          binding[f.vars[i]] = m_objects_of[f.var_types[i]][at[i]];
        count_parts(1);
        kids.push_back(instantiate(f.kids[0], binding, classify));
        if (kids.back().kind == (all ? GFormula::FALSE : GFormula::TRUE))
          return kids.back();
        std::size_t i = 0;
        while (i < n && ++at[i] == m_objects_of[f.var_types[i]].size())
          at[i++] = 0;
        if (i == n) break;
      }
      return combine(all ? GFormula::AND : GFormula::OR, std::move(kids));
    }
  }
  return constant(true);
}

// The number of parameters a conjunct of a precondition needs bound when
// it is a static test (an "=", or an atom of a predicate no effect changes,
// either possibly negated, over parameters and constants); -1 otherwise.
int test_needs(const Formula& c, const std::vector<bool>& changed,
               std::size_t params) {
  const Formula& f = c.kind == Formula::NOT ? c.kids[0] : c;
  if (f.kind != Formula::EQUALS &&
      (f.kind != Formula::ATOM || changed[f.atom.pred]))
    return -1;
  int needs = 0;
  for (const Term& t : f.atom.args) {
    if (!t.is_var) continue;
    if (static_cast<std::size_t>(t.id) >= params) return -1;
    needs = std::max(needs, t.id + 1);
  }
  return needs;
}

void Grounder::ground_schema(const ActionSchema& schema) {
  const std::size_t params = schema.param_types.size();
  m_tests.assign(params + 1, {});
  const Formula& pre = schema.precondition;
  std::vector<const Formula*> conjuncts;
  if (pre.kind == Formula::AND)
    for (const Formula& k : pre.kids) conjuncts.push_back(&k);
  else
    conjuncts.push_back(&pre);
  for (const Formula* c : conjuncts) {
    const int needs = test_needs(*c, m_changed_pred, params);
    if (needs >= 0) m_tests[needs].push_back(c);
  }
  std::vector<int> binding(schema.slots, 0);
  enumerate(schema, 0, binding);
}

// Whether a static test (see test_needs) fails under the binding.  It is
// asked for every partial binding, so it builds no formula.
bool Grounder::test_fails(const Formula& c, const std::vector<int>& binding) {
  const bool negative = c.kind == Formula::NOT;
  const Formula& f = negative ? c.kids[0] : c;
  auto object = [&](const Term& t) { return t.is_var ? binding[t.id] : t.id; };
  if (f.kind == Formula::EQUALS)
    return (object(f.atom.args[0]) == object(f.atom.args[1])) == negative;
  m_key.assign(1, f.atom.pred);
  for (const Term& t : f.atom.args) m_key.push_back(object(t));
  const int c_value = classify_initial(m_key);
  if (c_value != KNOWN_TRUE && c_value != KNOWN_FALSE) return false;
  return (c_value == KNOWN_TRUE) == negative;
}

void Grounder::enumerate(const ActionSchema& schema, std::size_t slot,
                         std::vector<int>& binding) {
  for (const Formula* test : m_tests[slot])
    if (test_fails(*test, binding)) return;
  if (slot == schema.param_types.size()) {
    add_instance(schema, binding);
    return;
  }
  for (int o : m_objects_of[schema.param_types[slot]]) {
    if (++m_bindings > MAX_BINDINGS)
      fail("grounding needs more than " + std::to_string(MAX_BINDINGS) +
           " parameter bindings; the task is too large.");
    binding[slot] = o;
    enumerate(schema, slot + 1, binding);
  }
}

void Grounder::add_instance(const ActionSchema& schema,
                            std::vector<int>& binding) {
  auto classify = [this](const std::vector<int>& key) {
    return classify_initial(key);
  };
  GroundAction a;
  a.name = schema.name;
  for (std::size_t i = 0; i < schema.param_types.size(); ++i)
    a.name += (i == 0 ? "(" : ",") + m_task.object_names[binding[i]];
  if (!schema.param_types.empty()) a.name += ")";
  if (!dnf(instantiate(schema.precondition, binding, classify), a.pre,
           MAX_TERMS))
    fail("the precondition of " + shown(a.name) + " has more than " +
         std::to_string(MAX_TERMS) + " disjuncts in disjunctive form.");
  if (a.pre.empty()) return;
  count_parts(a.pre.size());
  std::vector<GFormula> path;
  collect_effects(schema, schema.effect, binding, path, a);
  m_actions.push_back(std::move(a));
}

// Flattens an effect into conditional literals; path holds the conditions
// of the enclosing "when"s.
void Grounder::collect_effects(const ActionSchema& schema, const Effect& e,
                               std::vector<int>& binding,
                               std::vector<GFormula>& path, GroundAction& out) {
  auto classify = [this](const std::vector<int>& key) {
    return classify_initial(key);
  };
  switch (e.kind) {
    case Effect::AND:
      for (const Effect& k : e.kids)
        collect_effects(schema, k, binding, path, out);
      return;
    case Effect::WHEN: {
      GFormula c = instantiate(e.cond, binding, classify);
      if (c.kind == GFormula::FALSE) return;
      path.push_back(std::move(c));
      collect_effects(schema, e.kids[0], binding, path, out);
      path.pop_back();
      return;
    }
    case Effect::FORALL: {
      const std::size_t n = e.vars.size();
      for (std::size_t i = 0; i < n; ++i)
        if (m_objects_of[e.var_types[i]].empty()) return;
      std::vector<std::size_t> at(n, 0);
      for (;;) {
        for (std::size_t i = 0; i < n; ++i)
          binding[e.vars[i]] = m_objects_of[e.var_types[i]][at[i]];
        count_parts(1);
        collect_effects(schema, e.kids[0], binding, path, out);
        std::size_t i = 0;
        while (i < n && ++at[i] == m_objects_of[e.var_types[i]].size())
          at[i++] = 0;
        if (i == n) return;
      }
    }
    case Effect::LITERAL: {
      std::vector<int> key{e.atom.pred};
      for (const Term& t : e.atom.args)
        key.push_back(t.is_var ? binding[t.id] : t.id);
      const int lit = 2 * m_task.atom_id(key) + (e.positive ? 0 : 1);
      Terms terms;
      if (!dnf(combine(GFormula::AND, path), terms, MAX_TERMS))
        fail("an effect condition of " + shown(out.name) + " has more than " +
             std::to_string(MAX_TERMS) + " disjuncts in disjunctive form.");
      count_parts(terms.size());
      for (Conj& c : terms) out.effects.push_back({std::move(c), lit});
      return;
    }
  }
}

bool Grounder::reachable(const Conj& c) const {
  for (int lit : c)
    if (lit % 2 == 0 ? !m_can_true[lit / 2] : !m_can_false[lit / 2])
      return false;
  return true;
}

// Relaxed reachability: a literal is reachable when it may hold initially
// or some effect of an applicable action makes it hold under a reachable
// condition; iterated to a fixpoint.
void Grounder::reach() {
  const std::size_t atoms = m_task.atoms.size();
  m_can_true.assign(atoms, false);
  m_can_false.assign(atoms, true);
  for (std::size_t a = 0; a < atoms; ++a) {
    const InitValue v = init_value(static_cast<int>(a));
    m_can_true[a] = v != INIT_FALSE;
    m_can_false[a] = v != INIT_TRUE;
  }
  std::vector<bool> applicable(m_actions.size(), false);
  std::vector<std::vector<bool>> fired(m_actions.size());
  for (std::size_t i = 0; i < m_actions.size(); ++i)
    fired[i].assign(m_actions[i].effects.size(), false);
  bool changed = true;
  while (changed) {
    changed = false;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
      const GroundAction& a = m_actions[i];
      if (!applicable[i]) {
        for (const Conj& c : a.pre)
          if (reachable(c)) applicable[i] = true;
        if (!applicable[i]) continue;
      }
      for (std::size_t j = 0; j < a.effects.size(); ++j) {
        if (fired[i][j] || !reachable(a.effects[j].cond)) continue;
        fired[i][j] = true;
        const int lit = a.effects[j].lit;
        std::vector<bool>& side = lit % 2 == 0 ? m_can_true : m_can_false;
        if (!side[lit / 2]) {
          side[lit / 2] = true;
          changed = true;
        }
      }
    }
  }
  std::vector<GroundAction> kept;
  for (std::size_t i = 0; i < m_actions.size(); ++i)
    if (applicable[i]) kept.push_back(std::move(m_actions[i]));
  m_actions.swap(kept);
}

// Removes what reachability showed impossible or constant: terms that can
// never hold, constant literals (true wherever their term is reachable),
// effects on constants, and actions left without effects.
void Grounder::prune() {
  auto simplify = [this](Conj& c) {
    c.erase(std::remove_if(c.begin(), c.end(),
                           [this](int lit) { return is_constant(lit / 2); }),
            c.end());
  };
  std::vector<GroundAction> kept;
  for (GroundAction& a : m_actions) {
    Terms pre;
    for (Conj& c : a.pre)
      if (reachable(c)) {
        simplify(c);
        pre.push_back(std::move(c));
      }
    unique_terms(pre);
    if (!pre.empty() && pre.front().empty()) pre = {Conj()};
    a.pre = std::move(pre);
    std::vector<GroundEffect> effects;
    for (GroundEffect& e : a.effects) {
      if (is_constant(e.lit / 2) || !reachable(e.cond)) continue;
      simplify(e.cond);
      effects.push_back(std::move(e));
    }
    a.effects = std::move(effects);
    narrow_deletes(a);
    // An effect under a condition that holds its own literal changes
    // nothing; it is dropped only now, for it still wins over a delete.
    std::erase_if(a.effects, [](const GroundEffect& e) {
      return std::binary_search(e.cond.begin(), e.cond.end(), e.lit);
    });
    if (!a.effects.empty()) kept.push_back(std::move(a));
  }
  m_actions.swap(kept);
}

// Delete-then-add: where a delete and an add of the same atom fire together
// the add wins, so each delete condition is conjoined with the negation of
// every add condition of that atom.  A term that implies an add condition
// drops out; one that clashes with it stays; otherwise it splits on the
// add condition's missing literals.
void Grounder::narrow_deletes(GroundAction& a) {
  std::map<int, std::vector<const Conj*>> adds;
  for (const GroundEffect& e : a.effects)
    if (e.lit % 2 == 0) adds[e.lit / 2].push_back(&e.cond);
  std::vector<GroundEffect> out;
  for (GroundEffect& e : a.effects) {
    auto it = adds.find(e.lit / 2);
    if (e.lit % 2 == 0 || it == adds.end()) {
      out.push_back(e);
      continue;
    }
    Terms terms{e.cond};
    for (const Conj* add : it->second) {
      Terms next;
      for (const Conj& k : terms) {
        bool clash = false;
        Conj missing;
        for (int lit : *add) {
          if (std::binary_search(k.begin(), k.end(), negated(lit)))
            clash = true;
          if (!std::binary_search(k.begin(), k.end(), lit))
            missing.push_back(lit);
        }
        if (clash) {
          next.push_back(k);
          continue;
        }
        for (int lit : missing) {
          Conj c = k;
          c.insert(std::upper_bound(c.begin(), c.end(), negated(lit)),
                   negated(lit));
          next.push_back(std::move(c));
        }
      }
      unique_terms(next);
      if (next.size() > MAX_TERMS)
        fail("a delete effect of " + shown(a.name) + " needs more than " +
             std::to_string(MAX_TERMS) + " laws to let its adds win.");
      terms.swap(next);
    }
    for (Conj& k : terms) out.push_back({std::move(k), e.lit});
  }
  a.effects = std::move(out);
}

Node* leaf(const std::string& label) {
  return new Node{label, nullptr, nullptr};
}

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

void Grounder::fill(Reader& reader) {
  Node* init = initial_formula();

  for (int a = 0; a < m_atom_count; ++a)
    if (!is_constant(a)) reader.m_fluents.insert(fluent_name(a));
  for (const std::string& s : m_aux_names) reader.m_fluents.insert(s);
  // The formula true needs a fluent to be written as f | -f; a task left
  // without any gets a placeholder that nothing else names.
  if (reader.m_fluents.empty()) reader.m_fluents.insert("_placeholder");
  if (init == nullptr) {
    const std::string& f = *reader.m_fluents.begin();
    init = new Node{"|", leaf(f), leaf("-" + f)};
  }
  reader.m_init = *init;

  for (const GroundAction& a : m_actions) {
    reader.m_actions.insert(a.name);
    if (!a.pre.front().empty())
      for (const Conj& c : a.pre) {
        Proposition p;
        p.n_type = EXECUTABILITY;
        p.act_name = a.name;
        for (int lit : c) p.precond.insert(literal_name(lit));
        reader.m_propositions.push_back(std::move(p));
      }
    // Effects under the same condition form one law.
    std::map<Conj, std::size_t> law_of;
    std::vector<Proposition> laws;
    for (const GroundEffect& e : a.effects) {
      auto [it, fresh] = law_of.emplace(e.cond, laws.size());
      if (fresh) {
        Proposition p;
        p.n_type = DYNAMIC;
        p.act_name = a.name;
        for (int lit : e.cond) p.precond.insert(literal_name(lit));
        laws.push_back(std::move(p));
      }
      laws[it->second].effect.insert(literal_name(e.lit));
    }
    for (Proposition& p : laws) reader.m_propositions.push_back(std::move(p));
  }

  auto classify = [this](const std::vector<int>& key) {
    return classify_final(key);
  };
  std::vector<int> binding(m_task.goal_slots, 0);
  const GFormula goal = instantiate(m_task.goal, binding, classify);
  Terms clauses;  // the goal's clause form: the negation's terms, negated
  if (!dnf(negation(goal), clauses, MAX_GOAL_CLAUSES))
    fail("the goal has more than " + std::to_string(MAX_GOAL_CLAUSES) +
         " clauses in conjunctive form.");
  for (const Conj& c : clauses) {
    StringList names;
    for (int lit : c) names.insert(literal_name(negated(lit)));
    reader.m_gd.insert(std::move(names));
  }
}

void Grounder::run(Reader& reader) {
  m_changed_pred.assign(m_task.predicates.size(), false);
  std::vector<const Effect*> todo;
  for (const ActionSchema& s : m_task.actions) todo.push_back(&s.effect);
  while (!todo.empty()) {
    const Effect* e = todo.back();
    todo.pop_back();
    if (e->kind == Effect::LITERAL) m_changed_pred[e->atom.pred] = true;
    for (const Effect& k : e->kids) todo.push_back(&k);
  }
  read_init();
  index_objects();
  for (const ActionSchema& s : m_task.actions) ground_schema(s);
  m_atom_count = static_cast<int>(m_task.atoms.size());
  reach();
  prune();
  fill(reader);
}

}  // namespace

void ground_into(Task& task, Reader& reader, const std::string& file) {
  Grounder(task, file).run(reader);
}

}  // namespace pddl
