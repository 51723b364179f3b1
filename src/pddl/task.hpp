// The lifted PDDL task after reading: types, objects, predicates, action
// schemas with their formulas and effects, and the problem's initial state
// and goal.  Names are resolved to numbers here, so the grounder never
// looks a name up.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace pddl {

// An argument: a variable slot of the action (its parameters first, then
// the variables of quantifiers), or an object.
struct Term {
  bool is_var = false;
  int id = 0;
};

struct Atom {
  int pred = 0;
  std::vector<Term> args;
};

// A formula of preconditions, effect conditions and the goal.  IMPLY has two
// children; NOT one; EQUALS compares atom.args[0] and atom.args[1]; FORALL
// and EXISTS bind the slots vars (of the types var_types) in their one child.
struct Formula {
  enum Kind { AND, OR, NOT, IMPLY, ATOM, EQUALS, FORALL, EXISTS };
  Kind kind = AND;
  Atom atom;
  std::vector<Formula> kids;
  std::vector<int> vars;
  std::vector<int> var_types;
};

// An effect: LITERAL adds (positive) or deletes atom; WHEN applies its one
// child under cond; FORALL binds vars in its one child; ONEOF applies
// exactly one of its children, which one is not known; AND holds the rest.
struct Effect {
  enum Kind { AND, LITERAL, WHEN, FORALL, ONEOF };
  Kind kind = AND;
  bool positive = true;
  Atom atom;
  Formula cond;
  std::vector<Effect> kids;
  std::vector<int> vars;
  std::vector<int> var_types;
};

// The most parameters an action may have.
constexpr std::size_t MAX_PARAMETERS = 256;

struct ActionSchema {
  std::string name;
  std::vector<int> param_types;  // the parameters are slots 0..n-1
  int slots = 0;                 // parameters plus quantified variables
  Formula precondition;          // the empty conjunction when absent
  Effect effect;
};

struct Predicate {
  std::string name;
  int arity = 0;
};

// One statement of the initial state, over ground atoms (ids of
// Task::atoms).  A literal is 2 * atom + (1 when negated).
struct InitItem {
  enum Kind { TRUE, FALSE, UNKNOWN, ONEOF, OR };
  Kind kind = TRUE;
  int atom = 0;                           // TRUE, FALSE, UNKNOWN
  std::vector<std::vector<int>> options;  // ONEOF, OR: conjunctions
  int line = 0;
};

// Hash of a ground atom's key (predicate, object ids).
struct KeyHash {
  std::size_t operator()(const std::vector<int>& key) const {
    std::size_t h = key.size();
    for (int k : key) h = h * 0x9e3779b97f4a7c15ULL + static_cast<unsigned>(k);
    return h ^ (h >> 29);
  }
};

struct Task {
  std::string domain_name;
  std::vector<std::string> type_names;  // type 0 is "object"
  std::vector<int> type_parent;         // -1 for object
  std::vector<std::string> object_names;
  std::vector<int> object_type;
  std::vector<Predicate> predicates;
  std::vector<ActionSchema> actions;
  std::vector<InitItem> init;
  Formula goal;
  int goal_slots = 0;  // the quantified variables of the goal

  // Ground atoms named so far, and their (predicate, object ids) keys.
  std::vector<std::vector<int>> atoms;  // [pred, obj1, obj2, ...]
  std::unordered_map<std::vector<int>, int, KeyHash> atom_ids;

  int atom_id(const std::vector<int>& key);
  std::string atom_name(int atom) const;
  bool is_subtype(int type, int ancestor) const;
};

// Reads the two files into task; every error ends the process (status 1).
void read_task(const std::string& domain_file, const std::string& problem_file,
               Task& task);

}  // namespace pddl
