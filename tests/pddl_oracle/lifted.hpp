// A lifted conformant PDDL problem held as a tree, and its direct
// interpretation world by world: quantifiers range over the typed objects,
// effects read the world before the action and apply delete-then-add, and
// each oneof occurrence of an effect picks one of its options on its own.  It
// shares nothing with the planner's PDDL reader or grounder.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace oracle {

using World = std::uint32_t;  // bit i: ground atom i is true

// Every name below is held in lower case, as PDDL compares names.
struct Type {
  std::string name;
  int parent;  // index of the parent type; -1 for object, the root (index 0)
};

struct Object {
  std::string name;
  int type;
  bool constant;  // declared in the domain rather than the problem
};

// The reader does not hold atoms to the argument types a predicate is
// declared with: an atom over other objects is an atom like any other.  So
// arg_types, the types whose objects the atoms range over, may be wider
// than the declared ones that the text shows (when written_types is set).
struct Predicate {
  std::string name;
  std::vector<int> arg_types;
  std::vector<int> written_types;  // empty: the text shows arg_types
};

struct Variable {
  std::string name;  // with its leading '?'
  int type;
};

// A variable by name, or an object by index.
struct Term {
  bool is_var = false;
  std::string var;
  int object = -1;
};

enum class Op {
  ATOM,     // pred(args)
  EQ,       // args[0] = args[1]
  NOT,      // kids[0]
  AND,      // kids; the empty AND is true
  OR,       // kids; the empty OR is false
  IMPLY,    // kids[0] implies kids[1]
  FORALL,   // vars, kids[0]; in formulas and in effects
  EXISTS,   // vars, kids[0]
  WHEN,     // effects only: condition kids[0], effect kids[1]
  ONEOF,    // initial state: exactly one of kids holds; effect: one happens
  UNKNOWN,  // initial state only: the atom kids[0] is free
};

struct Expr {
  Op op = Op::AND;
  int pred = -1;               // ATOM
  std::vector<Term> args;      // ATOM, EQ
  std::vector<Variable> vars;  // FORALL, EXISTS
  std::vector<Expr> kids;
};

struct Action {
  std::string name;
  std::vector<Variable> params;
  bool has_precondition = true;  // false: no :precondition at all (true)
  Expr precondition;
  Expr effect;  // built from AND, NOT, ATOM, WHEN, FORALL, ONEOF
};

struct Problem {
  std::vector<Type> types;  // types[0] is object
  std::vector<Object> objects;
  std::vector<Predicate> predicates;
  std::vector<Action> actions;
  std::vector<Expr> init;  // the items of :init
  Expr goal;
};

// A ground atom: a predicate and the objects of its arguments.
struct Atom {
  int pred;
  std::vector<int> args;
};

// An instance of a lifted action on objects, named as the planner prints
// it: name(o1,o2), or name alone without parameters.
struct Instance {
  int action;
  std::vector<int> args;
  std::string name;
};

// The interpretation of one problem; built once, read-only afterwards.
class Interpreter {
 public:
  explicit Interpreter(const Problem& p);

  // What one outcome of an effect does.
  struct Change {
    World adds = 0;
    World dels = 0;
    bool operator<(const Change& o) const {
      return adds != o.adds ? adds < o.adds : dels < o.dels;
    }
    bool operator==(const Change& o) const {
      return adds == o.adds && dels == o.dels;
    }
  };

  // Every atom over objects of the declared argument types, each predicate's
  // atoms together; the index is the world bit.
  const std::vector<Atom>& atoms() const { return m_atoms; }
  std::string atom_name(int atom) const;
  std::string world_text(World w) const;  // the true atoms, in braces
  int atom_index(int pred, const std::vector<int>& args) const;

  // Every instance over objects of the parameter types, equal or not.
  const std::vector<Instance>& instances() const { return m_instances; }
  const Problem& problem() const { return m_problem; }

  // The worlds the initial state allows: atoms it never mentions are false.
  std::vector<World> initial_worlds() const;
  bool applicable(const Instance& a, World w) const;
  // The worlds after the instance by each of its outcomes, sorted, without
  // repeats; one world when its effect has no oneof.
  std::vector<World> successors(const Instance& a, World w) const;
  bool goal_holds(World w) const;

  // Whether object o may stand for a variable of type t.
  bool is_a(int o, int t) const;
  std::vector<int> objects_of(int t) const;

 private:
  using Binding = std::vector<std::pair<std::string, int>>;
  bool eval(const Expr& f, World w, Binding& b) const;
  // The changes of e's outcomes in w, without repeats.
  std::vector<Change> effects(const Expr& e, World w, Binding& b) const;
  int object_of(const Term& t, const Binding& b) const;
  int atom_of(const Expr& atom, const Binding& b) const;
  // Calls visit(b) once for every assignment of objects to vars.
  template <class Visit>
  bool each_binding(const std::vector<Variable>& vars, std::size_t i,
                    Binding& b, Visit&& visit) const;
  bool init_item_holds(const Expr& item, World w) const;
  void mentioned(const Expr& item, World& atoms) const;
  Binding params_of(const Instance& a) const;

  const Problem& m_problem;
  std::vector<Atom> m_atoms;
  std::vector<int> m_first_atom;  // per predicate, its first atom index
  std::vector<Instance> m_instances;
};

}  // namespace oracle
