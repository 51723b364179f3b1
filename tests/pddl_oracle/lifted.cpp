// The world-by-world reading of a lifted problem, written from what PDDL
// says: closed world over unmentioned atoms, quantifiers over the typed
// objects, every condition read before the action, adds applied after
// deletes.
#include "pddl_oracle/lifted.hpp"

#include <algorithm>
#include <stdexcept>

namespace oracle {

namespace {

// Gives names such as "dunk(p1,t1)", without spaces, or the bare name when there are no arguments.
// Plans name their steps in this form, so a change here would break the lookups by name in the
// tests.
std::string with_args(const std::string& name, const std::vector<int>& args,
                      const std::vector<Object>& objects) {
  if (args.empty()) return name;
  std::string s = name + "(";
  for (std::size_t i = 0; i < args.size(); ++i)
    s += (i ? "," : "") + objects[args[i]].name;
  return s + ")";
}

// Calls visit(tuple) for every tuple with tuple[i] drawn from choices[i].
template <class Visit>
void each_tuple(const std::vector<std::vector<int>>& choices,
                std::vector<int>& tuple, Visit&& visit) {
  // The last position varies fastest. Choices {0, 1} and {2} give (0,2) and (1,2). No choices at
  // all give one empty tuple, which is how a proposition gets its single atom, while one empty
  // choice list gives no tuples.
  if (tuple.size() == choices.size()) {
    visit(tuple);
    return;
  }
  for (int o : choices[tuple.size()]) {
    tuple.push_back(o);
    each_tuple(choices, tuple, visit);
    tuple.pop_back();
  }
}

}  // namespace

// Grounds the predicates and then the actions. An atom's position in m_atoms is also its bit in a
// World, so this order fixes the meaning of every world value.
Interpreter::Interpreter(const Problem& p) : m_problem(p) {
  for (std::size_t pi = 0; pi < p.predicates.size(); ++pi) {
    // Recorded even when the predicate turns out to have no atoms, so that the list can be indexed
    // by predicate number.
    m_first_atom.push_back(static_cast<int>(m_atoms.size()));
    std::vector<std::vector<int>> choices;
    for (int t : p.predicates[pi].arg_types) choices.push_back(objects_of(t));
    std::vector<int> tuple;
    each_tuple(choices, tuple, [&](const std::vector<int>& args) {
      m_atoms.push_back(Atom{static_cast<int>(pi), args});
    });
  }
  for (std::size_t ai = 0; ai < p.actions.size(); ++ai) {
    std::vector<std::vector<int>> choices;
    for (const Variable& v : p.actions[ai].params)
      choices.push_back(objects_of(v.type));
    std::vector<int> tuple;
    each_tuple(choices, tuple, [&](const std::vector<int>& args) {
      m_instances.push_back(
          Instance{static_cast<int>(ai), args,
                   with_args(p.actions[ai].name, args, p.objects)});
    });
  }
}

// Climbs from the object's own type through its parents until it meets t or passes a root, whose
// parent is negative. The parent links must therefore contain no cycle.
bool Interpreter::is_a(int o, int t) const {
  for (int u = m_problem.objects[o].type; u >= 0; u = m_problem.types[u].parent)
    if (u == t) return true;
  return false;
}

// Returns object indices in increasing order, including objects of subtypes. Atom numbering and
// instance order both rest on this order.
std::vector<int> Interpreter::objects_of(int t) const {
  std::vector<int> v;
  for (std::size_t o = 0; o < m_problem.objects.size(); ++o)
    if (is_a(static_cast<int>(o), t)) v.push_back(static_cast<int>(o));
  return v;
}

std::string Interpreter::atom_name(int atom) const {
  const Atom& a = m_atoms[atom];
  return with_args(m_problem.predicates[a.pred].name, a.args,
                   m_problem.objects);
}

// Lists the true atoms in bit order, separated by spaces; the size exceeds 1 once a name follows
// the brace. World 5 of the bomb problem reads "{armed(p1) clogged(t1)}".
std::string Interpreter::world_text(World w) const {
  std::string s = "{";
  for (std::size_t i = 0; i < m_atoms.size(); ++i)
    if ((w >> i) & 1u) s += (s.size() > 1 ? " " : "") + atom_name(i);
  return s + "}";
}

// The atoms of a predicate lie next to each other, so the scan starts at its first one and stops
// at the next predicate. Arguments outside the declared types have no atom, and the lookup throws
// instead of treating the atom as false.
int Interpreter::atom_index(int pred, const std::vector<int>& args) const {
  for (std::size_t i = m_first_atom[pred]; i < m_atoms.size(); ++i) {
    if (m_atoms[i].pred != pred) break;
    if (m_atoms[i].args == args) return static_cast<int>(i);
  }
  throw std::runtime_error("atom of " + m_problem.predicates[pred].name +
                           " outside its argument types");
}

int Interpreter::object_of(const Term& t, const Binding& b) const {
  if (!t.is_var) return t.object;
  // Searching from the back finds the innermost binding first, so a quantified variable hides an
  // outer variable or parameter of the same name.
  for (auto it = b.rbegin(); it != b.rend(); ++it)
    if (it->first == t.var) return it->second;
  throw std::runtime_error("unbound variable " + t.var);
}

int Interpreter::atom_of(const Expr& atom, const Binding& b) const {
  std::vector<int> args;
  for (const Term& t : atom.args) args.push_back(object_of(t, b));
  return atom_index(atom.pred, args);
}

// Binds the variables from i onwards in every possible way and calls visit for each complete
// binding. A false from visit ends the walk and is passed up; true means that the walk reached its
// end, also when a type has no objects.
template <class Visit>
bool Interpreter::each_binding(const std::vector<Variable>& vars, std::size_t i,
                               Binding& b, Visit&& visit) const {
  if (i == vars.size()) return visit(b);
  for (int o : objects_of(vars[i].type)) {
    b.emplace_back(vars[i].name, o);
    const bool go_on = each_binding(vars, i + 1, b, visit);
    // Popped before the early return, so the caller gets its binding back unchanged even when the
    // walk stops.
    b.pop_back();
    if (!go_on) return false;
  }
  return true;
}

// Evaluates a formula in one world. AND and OR stop at the first kid that decides them, so an
// empty AND is true and an empty OR false. WHEN, ONEOF and UNKNOWN are not formulas and throw.
bool Interpreter::eval(const Expr& f, World w, Binding& b) const {
  switch (f.op) {
    case Op::ATOM:
      return (w >> atom_of(f, b)) & 1u;
    case Op::EQ:
      return object_of(f.args[0], b) == object_of(f.args[1], b);
    case Op::NOT:
      return !eval(f.kids[0], w, b);
    case Op::AND:
      for (const Expr& k : f.kids)
        if (!eval(k, w, b)) return false;
      return true;
    case Op::OR:
      for (const Expr& k : f.kids)
        if (eval(k, w, b)) return true;
      return false;
    case Op::IMPLY:
      return !eval(f.kids[0], w, b) || eval(f.kids[1], w, b);
    case Op::FORALL:
      // The walk stops at the first binding that falsifies the body.
      return each_binding(f.vars, 0, b, [&](Binding& inner) {
        return eval(f.kids[0], w, inner);
      });
    case Op::EXISTS:
      // The visitor returns false at the first witness, which stops the walk, and the outer
      // negation turns that into true. Over an empty type the walk completes and the result is
      // false.
      return !each_binding(f.vars, 0, b, [&](Binding& inner) {
        return !eval(f.kids[0], w, inner);
      });
    default:
      throw std::runtime_error("not a formula");
  }
}

namespace {

using Changes = std::vector<Interpreter::Change>;

// Sorting first is required, because unique removes only neighbouring duplicates.
Changes without_repeats(Changes c) {
  std::sort(c.begin(), c.end());
  c.erase(std::unique(c.begin(), c.end()), c.end());
  return c;
}

// Both effects happen: every outcome of one with every outcome of the other.
Changes together(const Changes& x, const Changes& y) {
  Changes both;
  for (const Interpreter::Change& a : x)
    for (const Interpreter::Change& b : y)
      both.push_back({a.adds | b.adds, a.dels | b.dels});
  return without_repeats(std::move(both));
}

}  // namespace

// Returns one Change for each possible outcome, holding masks of atoms to add and to delete.
// Conditions at any depth are read in the same w, and nothing is applied here, so the order of an
// AND's kids does not affect the result.
Changes Interpreter::effects(const Expr& e, World w, Binding& b) const {
  switch (e.op) {
    case Op::ATOM:
      return {{World{1} << atom_of(e, b), 0}};
    case Op::NOT:
      // A delete must negate an atom directly, since the kid is read as an atom without checking
      // its op.
      return {{0, World{1} << atom_of(e.kids[0], b)}};
    case Op::AND: {
      // Starts from one outcome that changes nothing, the neutral element for together. An empty
      // list would wipe out every combination, and the empty effect would have no successor.
      Changes all{{}};
      for (const Expr& k : e.kids) all = together(all, effects(k, w, b));
      return all;
    }
    case Op::WHEN:
      if (eval(e.kids[0], w, b)) return effects(e.kids[1], w, b);
      return {{}};
    case Op::FORALL: {
      // Every binding is an occurrence of its own.
      Changes all{{}};
      each_binding(e.vars, 0, b, [&](Binding& inner) {
        all = together(all, effects(e.kids[0], w, inner));
        return true;
      });
      return all;
    }
    // The outcomes of the options are collected side by side, not combined, so an option that
    // itself has two outcomes contributes both.
    case Op::ONEOF: {
      Changes any;
      for (const Expr& k : e.kids) {
        const Changes option = effects(k, w, b);
        any.insert(any.end(), option.begin(), option.end());
      }
      return without_repeats(std::move(any));
    }
    default:
      throw std::runtime_error("not an effect");
  }
}

// Pairs each parameter name with the argument at the same position, so a.args must follow the
// order of the action's params.
Interpreter::Binding Interpreter::params_of(const Instance& a) const {
  const Action& act = m_problem.actions[a.action];
  Binding b;
  for (std::size_t i = 0; i < act.params.size(); ++i)
    b.emplace_back(act.params[i].name, a.args[i]);
  return b;
}

bool Interpreter::applicable(const Instance& a, World w) const {
  const Action& act = m_problem.actions[a.action];
  if (!act.has_precondition) return true;
  Binding b = params_of(a);
  return eval(act.precondition, w, b);
}

// Gives the sorted, distinct worlds the action can lead to. The precondition is not tested here;
// that is the job of applicable.
std::vector<World> Interpreter::successors(const Instance& a, World w) const {
  Binding b = params_of(a);
  std::vector<World> after;
  for (const Change& c : effects(m_problem.actions[a.action].effect, w, b))
    after.push_back((w & ~c.dels) | c.adds);
  std::sort(after.begin(), after.end());
  after.erase(std::unique(after.begin(), after.end()), after.end());
  return after;
}

// The goal is evaluated with no bindings, so a variable that no quantifier binds throws.
bool Interpreter::goal_holds(World w) const {
  Binding b;
  return eval(m_problem.goal, w, b);
}

// Tests one initial-state item against a complete world. AND recurses here and not through eval,
// because its parts may be UNKNOWN or ONEOF, which eval rejects.
bool Interpreter::init_item_holds(const Expr& item, World w) const {
  Binding none;
  switch (item.op) {
    case Op::UNKNOWN:
      return true;
    case Op::ONEOF: {
      int count = 0;
      for (const Expr& k : item.kids) count += eval(k, w, none) ? 1 : 0;
      // Exactly one option may hold; worlds where two are true are rejected just like those where
      // none is.
      return count == 1;
    }
    case Op::AND:
      for (const Expr& k : item.kids)
        if (!init_item_holds(k, w)) return false;
      return true;
    default:  // an atom, a negated atom, or an OR of literals and conjunctions
      return eval(item, w, none);
  }
}

// Adds the bits of all atoms in the item to the mask, including those under NOT and UNKNOWN. Terms
// must be objects, since the binding is empty.
void Interpreter::mentioned(const Expr& item, World& atoms) const {
  if (item.op == Op::ATOM) {
    atoms |= World{1} << atom_of(item, {});
    return;
  }
  for (const Expr& k : item.kids) mentioned(k, atoms);
}

std::vector<World> Interpreter::initial_worlds() const {
  World free = 0;
  // Atoms the initial state never mentions are false; every item then
  // constrains the atoms it mentions, and UNKNOWN constrains nothing.
  for (const Expr& item : m_problem.init) mentioned(item, free);
  // Enumeration tries every combination of atoms, so this limit keeps it to at most 2^20 worlds,
  // about a million.
  if (m_atoms.size() > 20)
    throw std::runtime_error("too many ground atoms to enumerate worlds");
  std::vector<World> worlds;
  const World count = World{1} << m_atoms.size();
  for (World w = 0; w < count; ++w) {
    // Skips worlds in which an unmentioned atom is true. With r unknown and s given, the mask is
    // 12, and of the worlds within it only 8 and 12 satisfy s.
    if ((w & ~free) != 0) continue;
    bool ok = true;
    for (const Expr& item : m_problem.init) ok = ok && init_item_holds(item, w);
    if (ok) worlds.push_back(w);
  }
  return worlds;
}

}  // namespace oracle
