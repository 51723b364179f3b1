// The grounder's own vocabulary, shared by its source files: ground
// literals and conjunctions, folded ground formulas, the ground actions
// before they become laws, and the Grounder that runs the stages (ground.cpp
// instantiates, reach.cpp prunes, initial.cpp writes the initial formula).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "lang/reader.hpp"
#include "pddl/ground.hpp"
#include "pddl/task.hpp"

namespace pddl {

// A literal is 2 * atom + 1 when negated; a conjunction is sorted and free
// of complementary pairs.
using Conj = std::vector<int>;
using Terms = std::vector<Conj>;

inline int negated(int lit) { return lit ^ 1; }

// A ground formula with the known parts folded away.
struct GFormula {
  enum Kind { TRUE, FALSE, LIT, AND, OR };
  Kind kind = TRUE;
  int lit = 0;
  std::vector<GFormula> kids;
};

GFormula constant(bool value);
// The conjunction (or disjunction) of kids, folded: a neutral operand is
// dropped, an absorbing one decides, nested operands of the same kind are
// flattened.
GFormula combine(GFormula::Kind kind, std::vector<GFormula> kids);
// The conjunction of two conjunctions; false when they clash.
bool conjoin(const Conj& a, const Conj& b, Conj& out);
// Adds to inside the cell of base in which cond holds (none when the two
// clash), and to outside the cells of base in which it fails, all disjoint.
void split_by(const Conj& base, const Conj& cond, Terms& inside,
              Terms& outside);
// Sorts the terms and removes repeated ones.
void unique_terms(Terms& t);
// Disjunctive form of f, each term a consistent conjunction.  False when it
// would pass limit terms.
bool dnf(const GFormula& f, Terms& out, std::size_t limit);
// The negation of f, pushed to its literals.
GFormula negation(const GFormula& f);
// A leaf of the initial formula: a literal name.
Node* leaf(const std::string& label);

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

// Where cond holds, exactly one option's literals are made true.  Each
// option is sorted and free of complementary pairs (adds win).
struct GroundChoice {
  Conj cond;
  std::vector<Conj> options;
};

// The outcomes of an effect with options inside: each a list of
// conditional literals, conditions relative to the enclosing ones.
using Outcomes = std::vector<std::vector<GroundEffect>>;

struct GroundAction {
  std::string name;
  Terms pre;  // the executability terms; one empty term when always
  std::vector<GroundEffect> effects;
  std::vector<GroundChoice> choices;
};

class Grounder {
 public:
  // At most action_limit ground actions before pruning (--max-actions).
  Grounder(Task& task, const std::string& file, std::uint64_t action_limit)
      : m_task(task), m_file(file), m_action_limit(action_limit) {}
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
  void count_sure_fluents();
  bool sure(int lit) const;
  void make_sure(int lit);
  void ground_schema(const ActionSchema& schema);
  bool test_fails(const Formula& c, const std::vector<int>& binding);
  void enumerate(const ActionSchema& schema, std::size_t slot,
                 std::vector<int>& binding);
  void add_instance(const ActionSchema& schema, std::vector<int>& binding);
  void collect_effects(const ActionSchema& schema, const Effect& e,
                       std::vector<int>& binding, std::vector<GFormula>& path,
                       GroundAction& out);
  Outcomes outcomes(const Effect& e, std::vector<int>& binding,
                    const std::string& action);
  void add_choices(const Outcomes& options, const Conj& context,
                   GroundAction& out);
  void merge_effects_into_choices(GroundAction& a) const;
  bool merge_effect_into_choice(GroundAction& a, std::size_t effect,
                                std::size_t choice) const;
  void merge_meeting_choices(GroundAction& a);
  void index_groups();
  bool group_holds_initially(const std::vector<int>& group) const;
  bool action_keeps_group(const GroundAction& a,
                          const std::vector<bool>& member) const;
  void judge_groups();
  bool never_holds(const Conj& c);
  bool assumed_apart(const Conj& c) const;
  void count_parts(std::size_t n);
  void reach();
  bool reachable(const Conj& c) const;
  void prune();
  void narrow_deletes(GroundAction& a);
  Node* initial_formula();
  void add_option_constraints(const InitItem& item, std::vector<Node*>& parts);
  void at_least_one(const Terms& options, std::vector<Node*>& parts);
  void fill(Reader& reader);
  // Keeps what pruned_action() reads: the schemas, the objects, the names
  // of the ground actions kept, and the inert ones with their conditions.
  void keep_pruned_names();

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
  std::uint64_t m_action_limit;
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
  // Per parameter of the current schema: no precondition or effect names
  // it, so its instances are all the same action and it is bound once.
  std::vector<bool> m_unused;
  std::vector<std::vector<bool>> m_unused_of;  // per schema, m_unused

  // Literals reachable for sure, found while grounding without going back
  // to earlier actions: a subset of what reach() finds, so the atoms with
  // both literals sure are fluents of the final task, and the fluent limit
  // holds while grounding.  An atom beyond the vectors is false initially.
  std::vector<bool> m_sure_true, m_sure_false;
  std::size_t m_sure_fluents = 0;

  int m_atom_count = 0;  // atoms of the task; selectors are numbered after
  std::vector<bool> m_can_true, m_can_false;  // relaxed reachability
  std::vector<std::string> m_aux_names;       // selector fluents
  // Candidate groups of atoms that never hold together (exclusive.cpp):
  // their members, the groups of each atom, and per group 1 when shown
  // (or, while they are judged, assumed) exclusive, -1 when not.
  bool m_groups_built = false;
  std::vector<std::vector<int>> m_groups;
  std::vector<std::vector<std::size_t>> m_groups_of;
  std::vector<int> m_group_state;
  // The ground actions prune() drops as changing nothing, by name: their
  // executability conditions, as literal names.
  std::map<std::string, std::vector<StringList>> m_inert;
};

}  // namespace pddl
