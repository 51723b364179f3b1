// Reading a PDDL domain and problem into the lifted task: the sections of
// the subset the planner supports, with names resolved to numbers.  Any
// construct outside that subset is refused with its name and line, so that
// the planner never plans for a silently different domain.
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "pddl/sexpr.hpp"
#include "pddl/task.hpp"
#include "base/output.hpp"
#include "base/run_error.hpp"
#include "base/status.hpp"

namespace pddl {

// A key is the predicate's number followed by the object numbers. emplace inserts only when the
// key is new, and the id it offers is the current size of atoms, so ids are dense and follow the
// order of first mention: the third distinct key gets 2. atoms and atom_ids must grow together, or
// ids stop indexing atoms.
int Task::atom_id(const std::vector<int>& key) {
  auto [it, fresh] = atom_ids.emplace(key, static_cast<int>(atoms.size()));
  if (fresh) atoms.push_back(key);
  return it->second;
}

// The inverse of atom_id for messages and names: a key of predicate "at" and objects "r1" and "c2"
// gives "at(r1,c2)", and one without arguments gives the bare predicate name with no parentheses.
std::string Task::atom_name(int atom) const {
  const std::vector<int>& key = atoms[atom];
  std::string name = predicates[key[0]].name;
  if (key.size() == 1) return name;
  for (std::size_t i = 1; i < key.size(); ++i)
    name += (i == 1 ? "(" : ",") + object_names[key[i]];
  return name + ")";
}

// A type counts as its own subtype. The walk ends at the root, whose parent is -1, so it relies on
// the parent links having no cycle; read_types checks this before it sets each link.
bool Task::is_subtype(int type, int ancestor) const {
  for (int t = type; t >= 0; t = type_parent[t])
    if (t == ancestor) return true;
  return false;
}

namespace {

// The reading of one file: its name for messages and the task it fills.
class TaskReader {
 public:
  explicit TaskReader(Task& task) : m_task(task) {}

  // Must run before read_problem: it sets up the root type and fills the type, constant and
  // predicate tables that the problem's names are looked up in.
  void read_domain(const std::string& file);
  void read_problem(const std::string& file);

 private:
  using Scope = std::map<std::string, int>;  // variable name to slot

  // Does not return, so callers go on as if their check held. The file it names is the one load
  // was last called for.
  [[noreturn]] void fail(int line, const std::string& message) const;
  Sexpr load(const std::string& file, const char* kind);

  void check_name(const Sexpr& s, bool variable) const;
  // A list "a b - t c - u d" as (name, type) pairs; untyped names are
  // objects.  Variables start with "?".
  std::vector<std::pair<const Sexpr*, int>> typed_list(const Sexpr& list,
                                                       bool variables);
  int type_of(const Sexpr& name);
  void read_types(const Sexpr& section);
  void read_objects(const Sexpr& section);
  void read_predicates(const Sexpr& section);
  void read_action(const Sexpr& section);

  void bind(const Sexpr& vars, Scope& scope, int& next, std::vector<int>& slots,
            std::vector<int>& types);
  Term term(const Sexpr& s, const Scope& scope) const;
  Atom atom(const Sexpr& s, const Scope& scope) const;
  // scope is passed by value, so the variables a quantifier binds are gone once its formula is
  // read. next is shared by reference, so a slot number is not handed out twice within one action
  // or goal.
  Formula formula(const Sexpr& s, Scope scope, int& next);
  Effect effect(const Sexpr& s, Scope scope, ActionSchema& schema);
  std::vector<int> init_conjunction(const Sexpr& s);
  int init_literal(const Sexpr& s);
  void read_init(const Sexpr& s);

  // Filled in place while reading, so after an error it holds whatever was read up to then.
  Task& m_task;
  std::string m_file;
  // The maps for types, objects and predicates give the index of a name in the matching vectors of
  // the task. An entry is added just before its vector grows, with the old size as its number.
  std::map<std::string, int> m_types;
  std::map<std::string, int> m_objects;
  std::map<std::string, int> m_predicates;
  // Used as a set to find duplicates; the number stored is not an index.
  std::map<std::string, int> m_action_names;
  bool m_in_problem = false;  // problem objects may be named from now on
};

void TaskReader::fail(int line, const std::string& message) const {
  throw RunError(Status::UsageOrInput, "ERROR: " + shown(m_file) + ", line " +
                                           std::to_string(line) + ": " +
                                           message + "\n");
}

// Keeps messages short for large expressions: an atom is shown whole, a list only by its head, as
// in "(and ...)", and a list that is empty or starts with a list has no head to show.
std::string quoted(const Sexpr& s) {
  if (!s.is_list) return "\"" + shown(s.atom) + "\"";
  if (!s.items.empty() && !s.items[0].is_list)
    return "(" + shown(s.items[0].atom) + " ...)";
  return "a list";
}

// Checks the outer shape once for both kinds of file. In the result, items[0] is "define" and
// items[1] is the (kind NAME) pair, so callers take the name from items[1].items[1] and start with
// the sections at index 2.
Sexpr TaskReader::load(const std::string& file, const char* kind) {
  // Set before anything can fail, so that errors in the second file are not reported under the
  // first one's name.
  m_file = file;
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  // Inserting a stream buffer that yields no characters sets the fail bit, so an empty file ends
  // here and not at the "no definition" message below. That message is for text without any
  // expression in it.
  if (!in || !(text << in.rdbuf()))
    throw RunError(Status::UsageOrInput,
                   "ERROR: The PDDL " + std::string(kind) + " file " +
                       shown(file) + " cannot be read.\n");
  std::vector<Sexpr> top;
  std::string error;
  int line = 0;
  if (!read_sexprs(text.str(), top, error, line)) fail(line, error + ".");
  if (top.empty()) fail(1, std::string("no ") + kind + " definition.");
  if (top.size() > 1)
    fail(top[1].line, std::string("text after the ") + kind + " definition.");
  Sexpr& def = top[0];
  if (!def.is_form("define") || def.items.size() < 2 ||
      !def.items[1].is_form(kind) || def.items[1].items.size() != 2 ||
      def.items[1].items[1].is_list)
    fail(def.line, std::string("expected (define (") + kind + " NAME) ...).");
  // def is a reference into top, so without the move the return would copy the whole tree.
  return std::move(def);
}

// With variable set, the rules for names apply to what follows the "?": "?x1" passes, while "?1x"
// and a lone "?" are refused.
void TaskReader::check_name(const Sexpr& s, bool variable) const {
  if (s.is_list) fail(s.line, "expected a name, found a list.");
  const std::string& a = s.atom;
  std::size_t i = 0;
  if (variable) {
    if (a.empty() || a[0] != '?')
      fail(s.line, "expected a variable, found " + quoted(s) + ".");
    i = 1;
  }
  // The length test refuses an empty name before a[i] is read. The casts matter because the
  // character functions are undefined for negative char values.
  bool ok = i < a.size() && std::isalpha(static_cast<unsigned char>(a[i]));
  for (std::size_t j = i; ok && j < a.size(); ++j) {
    const unsigned char c = static_cast<unsigned char>(a[j]);
    // The bound of 0x80 keeps names to ASCII even where the locale counts higher bytes as letters.
    // The loop starts at i again, so the first letter passes this test too.
    ok = c < 0x80 && (std::isalnum(c) || c == '-' || c == '_');
  }
  if (!ok)
    fail(s.line, "bad name " + quoted(s) +
                     ": a name is a letter followed by letters, digits, "
                     "\"-\" and \"_\".");
}

int TaskReader::type_of(const Sexpr& name) {
  // Tested before check_name, which would refuse it merely as a list.
  if (name.is_form("either"))
    fail(name.line, "(either ...) types are not supported.");
  check_name(name, false);
  auto it = m_types.find(name.atom);
  if (it == m_types.end())
    fail(name.line, "undeclared type " + quoted(name) + ".");
  return it->second;
}

// Published files often glue the type marker to the type, "?i -pos": an
// atom of a typed list that starts with "-" is the marker, and the rest of
// it the type.  No name starts with "-", so nothing else is read so.
bool is_marker(const Sexpr& s) {
  return !s.is_list && !s.atom.empty() && s.atom[0] == '-';
}

Sexpr glued_type(const Sexpr& marker) {
  return Sexpr{false, marker.atom.substr(1), {}, marker.line};
}

// The pointers returned point into list, so list must outlive the result. For "a b - t c" the
// result is a and b with type t, and c with type 0, which is object.
std::vector<std::pair<const Sexpr*, int>> TaskReader::typed_list(
    const Sexpr& list, bool variables) {
  if (!list.is_list)
    fail(list.line, "expected a list, found " + quoted(list) + ".");
  std::vector<std::pair<const Sexpr*, int>> out;
  std::size_t pending = 0;  // names of out still waiting for their type
  const std::vector<Sexpr>& items = list.items;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Sexpr& item = items[i];
    if (is_marker(item)) {
      const bool glued = item.atom.size() > 1;
      // pending equals out.size() when no name has come since the last marker, so in "a - t - u"
      // the second "-" is refused. A glued marker carries its own type and may be the last item.
      if ((!glued && i + 1 == items.size()) || pending == out.size())
        fail(item.line, "\"-\" without a name before it or a type after.");
      // ++i steps over the type, which the loop would otherwise read as one more name.
      const int t = type_of(glued ? glued_type(item) : items[++i]);
      // One marker types all the names since the previous one, and leaves pending at the end of
      // out, so that later names start a new group.
      for (; pending < out.size(); ++pending) out[pending].second = t;
    } else {
      check_name(items[i], variables);
      out.emplace_back(&items[i], 0);
    }
  }
  return out;
}

void TaskReader::read_types(const Sexpr& section) {
  // Parents may be named before they are declared: declare every name
  // first, then link.
  const std::vector<Sexpr>& items = section.items;
  for (std::size_t i = 1; i < items.size(); ++i) {
    // Only the marker is skipped, not the type after it, so a type that is named just as a parent
    // is declared here as well. Without that, type_of would refuse it in the second pass.
    if (items[i].is_atom("-")) continue;
    const Sexpr s = is_marker(items[i]) ? glued_type(items[i]) : items[i];
    if (s.is_form("either"))
      fail(s.line, "(either ...) types are not supported.");
    check_name(s, false);
    // The same name may come up several times, for instance as the parent of several groups; it
    // keeps its first number.
    if (m_types.count(s.atom) == 0) {
      m_types[s.atom] = static_cast<int>(m_task.type_names.size());
      m_task.type_names.push_back(s.atom);
      // A placeholder until the second pass links the type. With every new type hanging directly
      // under object, the ancestor walks below end even before all links are set.
      m_task.type_parent.push_back(0);
    }
  }
  // A copy of the section without its keyword, in the form typed_list expects. It is a named
  // variable because the pointers in the loop below point into it.
  Sexpr rest;
  rest.is_list = true;
  rest.line = section.line;
  rest.items.assign(items.begin() + 1, items.end());
  for (const auto& [name, parent] : typed_list(rest, false)) {
    const int t = m_types[name->atom];
    if (t == 0) continue;  // object stays the root
    // Linking t under parent closes a cycle exactly when t is already on the path from parent to
    // the root. With "a - b b - a", a is linked under b first; then for b the walk from a reaches
    // b and the type is refused. "a - a" fails at once. A cycle let through would make is_subtype
    // loop forever.
    if (m_task.is_subtype(parent, t))
      fail(name->line, "type " + quoted(*name) + " is its own ancestor.");
    m_task.type_parent[t] = parent;
  }
}

// Serves both :constants and :objects. Numbering runs on, so the problem's objects come after the
// domain's constants in object_names.
void TaskReader::read_objects(const Sexpr& section) {
  Sexpr rest;
  rest.is_list = true;
  rest.line = section.line;
  rest.items.assign(section.items.begin() + 1, section.items.end());
  for (const auto& [name, type] : typed_list(rest, false)) {
    auto it = m_objects.find(name->atom);
    if (it != m_objects.end()) {
      // A repeated name with the same type is skipped, so a problem may list the domain's
      // constants again; a second entry would make two objects of one name.
      if (m_task.object_type[it->second] != type)
        fail(name->line,
             "object " + quoted(*name) + " declared again with another type.");
      continue;
    }
    m_objects[name->atom] = static_cast<int>(m_task.object_names.size());
    m_task.object_names.push_back(name->atom);
    m_task.object_type.push_back(type);
  }
}

void TaskReader::read_predicates(const Sexpr& section) {
  for (std::size_t i = 1; i < section.items.size(); ++i) {
    const Sexpr& p = section.items[i];
    if (!p.is_list || p.items.empty())
      fail(p.line,
           "expected a predicate (name ?x ...), found " + quoted(p) + ".");
    check_name(p.items[0], false);
    Sexpr params;
    params.is_list = true;
    params.line = p.line;
    params.items.assign(p.items.begin() + 1, p.items.end());
    // Parsing the parameters checks their names and that their types are declared, but only their
    // number is kept.
    const int arity = static_cast<int>(typed_list(params, true).size());
    const std::string& name = p.items[0].atom;
    if (m_predicates.count(name) != 0)
      fail(p.line, "predicate " + quoted(p.items[0]) + " declared twice.");
    m_predicates[name] = static_cast<int>(m_task.predicates.size());
    m_task.predicates.push_back({name, arity});
  }
}

// Declares the variables of vars as the slots from next on.
void TaskReader::bind(const Sexpr& vars, Scope& scope, int& next,
                      std::vector<int>& slots, std::vector<int>& types) {
  for (const auto& [name, type] : typed_list(vars, true)) {
    // Replaces an outer variable of the same name. In a quantifier the scope is that call's own
    // copy, so the outer meaning returns afterwards.
    scope[name->atom] = next;
    slots.push_back(next++);
    types.push_back(type);
  }
}

// The flag in the result tells how to read the number: true for a variable's slot, false for an
// object's number.
Term TaskReader::term(const Sexpr& s, const Scope& scope) const {
  if (s.is_list)
    fail(s.line, "expected a variable or an object, found " + quoted(s) + ".");
  if (!s.atom.empty() && s.atom[0] == '?') {
    auto it = scope.find(s.atom);
    if (it == scope.end())
      fail(s.line, "variable " + quoted(s) + " is not bound here.");
    return {true, it->second};
  }
  // While the domain is read this table holds just the constants declared so far, so a constant
  // must be declared above the actions that use it.
  auto it = m_objects.find(s.atom);
  if (it == m_objects.end())
    fail(s.line,
         std::string(m_in_problem ? "unknown object " : "unknown constant ") +
             quoted(s) + ".");
  return {false, it->second};
}

Atom TaskReader::atom(const Sexpr& s, const Scope& scope) const {
  if (!s.is_list || s.items.empty() || s.items[0].is_list)
    fail(s.line, "expected an atom (predicate ...), found " + quoted(s) + ".");
  auto it = m_predicates.find(s.items[0].atom);
  if (it == m_predicates.end())
    fail(s.line, "unknown predicate " + quoted(s.items[0]) + ".");
  Atom a;
  a.pred = it->second;
  for (std::size_t i = 1; i < s.items.size(); ++i)
    a.args.push_back(term(s.items[i], scope));
  // Keeps the number of arguments equal to the declared arity, so that the keys of one predicate
  // all have the same length.
  if (static_cast<int>(a.args.size()) != m_task.predicates[a.pred].arity)
    fail(s.line, "predicate " + quoted(s.items[0]) + " takes " +
                     std::to_string(m_task.predicates[a.pred].arity) +
                     " arguments, not " + std::to_string(a.args.size()) + ".");
  return a;
}

// Recursive descent by the head word. The words tested here take precedence over declared
// predicates, because only what is left at the end is looked up as an atom.
Formula TaskReader::formula(const Sexpr& s, Scope scope, int& next) {
  Formula f;
  if (!s.is_list) fail(s.line, "expected a formula, found " + quoted(s) + ".");
  if (s.items.empty()) return f;  // () is the empty conjunction
  const Sexpr& head = s.items[0];
  if (head.is_list) fail(s.line, "expected a formula, found a list of lists.");
  const std::string& h = head.atom;
  const std::size_t n = s.items.size();
  if (h == "and" || h == "or") {
    f.kind = h == "and" ? Formula::AND : Formula::OR;
    for (std::size_t i = 1; i < n; ++i)
      f.kids.push_back(formula(s.items[i], scope, next));
  } else if (h == "not" || h == "imply") {
    // Counts the head word too: (not f) has 2 items and (imply f g) has 3.
    const std::size_t want = h == "not" ? 2 : 3;
    if (n != want)
      fail(s.line, "(" + h + " ...) takes " + std::to_string(want - 1) +
                       (want == 2 ? " formula." : " formulas."));
    f.kind = h == "not" ? Formula::NOT : Formula::IMPLY;
    for (std::size_t i = 1; i < n; ++i)
      f.kids.push_back(formula(s.items[i], scope, next));
  } else if (h == "forall" || h == "exists") {
    if (n != 3) fail(s.line, "(" + h + " (variables) formula) expected.");
    f.kind = h == "forall" ? Formula::FORALL : Formula::EXISTS;
    // Binds in this call's copy of scope, so sibling formulas do not see these variables. If the
    // parameters hold slots 0 and 1, then in (and (exists (?x) ...) (exists (?x) ...)) the first
    // ?x gets slot 2 and the second slot 3.
    bind(s.items[1], scope, next, f.vars, f.var_types);
    f.kids.push_back(formula(s.items[2], scope, next));
  } else if (h == "=") {
    if (n != 3) fail(s.line, "(= ...) takes two arguments.");
    f.kind = Formula::EQUALS;
    // The two sides are stored as the arguments of the atom; no predicate is set, since kind alone
    // marks the equality.
    f.atom.args = {term(s.items[1], scope), term(s.items[2], scope)};
  } else if (h == "oneof" || h == "when" || h == "unknown") {
    // Named here so that the message says what is wrong; as atoms they would be reported as
    // unknown predicates.
    fail(s.line, "(" + h + " ...) is not supported in a formula.");
  } else {
    f.kind = Formula::ATOM;
    f.atom = atom(s, scope);
  }
  return f;
}

// The counterpart of formula for effects. It draws its slots from schema.slots, the same counter
// the precondition used, so variables of both parts stay distinct within the action.
Effect TaskReader::effect(const Sexpr& s, Scope scope, ActionSchema& schema) {
  Effect e;
  if (!s.is_list) fail(s.line, "expected an effect, found " + quoted(s) + ".");
  if (s.items.empty()) return e;
  const Sexpr& head = s.items[0];
  if (head.is_list) fail(s.line, "expected an effect, found a list of lists.");
  const std::string& h = head.atom;
  const std::size_t n = s.items.size();
  if (h == "and") {
    for (std::size_t i = 1; i < n; ++i)
      e.kids.push_back(effect(s.items[i], scope, schema));
  } else if (h == "when") {
    if (n != 3) fail(s.line, "(when condition effect) expected.");
    e.kind = Effect::WHEN;
    // The condition and the effect under it are read with the same scope, but a variable
    // quantified inside the condition is not visible in the effect.
    e.cond = formula(s.items[1], scope, schema.slots);
    e.kids.push_back(effect(s.items[2], scope, schema));
  } else if (h == "forall") {
    if (n != 3) fail(s.line, "(forall (variables) effect) expected.");
    e.kind = Effect::FORALL;
    bind(s.items[1], scope, schema.slots, e.vars, e.var_types);
    e.kids.push_back(effect(s.items[2], scope, schema));
  } else if (h == "not") {
    if (n != 2) fail(s.line, "(not ...) takes one atom.");
    e.kind = Effect::LITERAL;
    e.positive = false;
    e.atom = atom(s.items[1], scope);
  } else if (h == "oneof") {
    // The options are stored in the order written. An option () is read as an empty effect and
    // kept, so an outcome that changes nothing still counts as one.
    if (n < 2) fail(s.line, "(oneof effect ...) needs at least one effect.");
    e.kind = Effect::ONEOF;
    for (std::size_t i = 1; i < n; ++i)
      e.kids.push_back(effect(s.items[i], scope, schema));
  } else if (h == "or") {
    fail(s.line,
         "non-deterministic effect (or ...) is not supported: write "
         "(oneof ...) for an effect with exactly one of several outcomes.");
  } else if (h == "increase" || h == "decrease" || h == "assign" ||
             h == "scale-up" || h == "scale-down") {
    fail(s.line, "numeric effect (" + h + " ...) is not supported.");
  } else {
    e.kind = Effect::LITERAL;
    e.atom = atom(s, scope);
  }
  return e;
}

void TaskReader::read_action(const Sexpr& section) {
  const std::vector<Sexpr>& items = section.items;
  if (items.size() < 2 || items[1].is_list)
    fail(section.line, "(:action NAME ...) expected.");
  check_name(items[1], false);
  ActionSchema schema;
  schema.name = items[1].atom;
  if (m_action_names.count(schema.name) != 0)
    fail(items[1].line, "action " + quoted(items[1]) + " declared twice.");
  // Only the key matters, for the duplicate test above.
  m_action_names[schema.name] = 0;
  Scope scope;
  // The two formulas are only remembered in the loop and read after it, so that the parameters are
  // bound by then even if :parameters comes last in the action.
  const Sexpr* pre = nullptr;
  const Sexpr* eff = nullptr;
  // Keys and values alternate after the name, hence the step of 2; a key left without a value is
  // refused below.
  for (std::size_t i = 2; i < items.size(); i += 2) {
    const Sexpr& key = items[i];
    if (key.is_list || i + 1 == items.size())
      fail(key.line, "expected a key of the action and its value, found " +
                         quoted(key) + ".");
    const Sexpr& value = items[i + 1];
    if (key.atom == ":parameters") {
      std::vector<int> slots;
      // Parameters are bound before either formula is read, so they take the first slots in order,
      // and the list of slots itself need not be kept.
      bind(value, scope, schema.slots, slots, schema.param_types);
    } else if (key.atom == ":precondition") {
      pre = &value;
    } else if (key.atom == ":effect") {
      eff = &value;
    } else if (key.atom == ":observe") {
      fail(key.line, "sensing (:observe) is not supported.");
    } else {
      fail(key.line, "unknown action key " + quoted(key) + ".");
    }
  }
  // Parameters are bound one level of recursion each.
  if (schema.param_types.size() > MAX_PARAMETERS)
    fail(section.line, "action " + quoted(items[1]) + " has more than " +
                           std::to_string(MAX_PARAMETERS) + " parameters.");
  if (pre != nullptr) schema.precondition = formula(*pre, scope, schema.slots);
  if (eff != nullptr) schema.effect = effect(*eff, scope, schema);
  m_task.actions.push_back(std::move(schema));
}

// Sections are read in file order against what has been declared so far: types must come before
// the lists that use them, and constants and predicates before the actions that name them.
void TaskReader::read_domain(const std::string& file) {
  const Sexpr def = load(file, "domain");
  m_task.domain_name = def.items[1].items[1].atom;
  // Type 0 must exist before any section is read: typed_list gives it to untyped names, and its
  // parent of -1 is what ends every walk up the types.
  m_types["object"] = 0;
  m_task.type_names = {"object"};
  m_task.type_parent = {-1};
  for (std::size_t i = 2; i < def.items.size(); ++i) {
    const Sexpr& s = def.items[i];
    if (!s.is_list || s.items.empty() || s.items[0].is_list)
      fail(s.line, "expected a section (:name ...), found " + quoted(s) + ".");
    const std::string& h = s.items[0].atom;
    // The list is not consulted; an unsupported construct is refused where it is used.
    if (h == ":requirements") continue;
    if (h == ":types") {
      read_types(s);
    } else if (h == ":constants") {
      read_objects(s);
    } else if (h == ":predicates") {
      read_predicates(s);
    } else if (h == ":action") {
      read_action(s);
    } else if (h == ":functions") {
      fail(s.line, "numeric fluents (:functions) are not supported.");
    } else if (h == ":derived" || h == ":axiom") {
      fail(s.line, "derived predicates (" + h + ") are not supported.");
    } else if (h == ":durative-action") {
      fail(s.line, "durative actions (:durative-action) are not supported.");
    } else {
      fail(s.line, "unsupported domain section " + quoted(s.items[0]) + ".");
    }
  }
}

// Returns 2 * atom for a fact and 2 * atom + 1 for its negation: atom 3 gives 6, and (not ...) of
// it gives 7. Halving gives the atom back and the parity the sign. A negated fact also gets its
// atom an id.
int TaskReader::init_literal(const Sexpr& s) {
  bool negated = false;
  const Sexpr* a = &s;
  if (s.is_form("not")) {
    if (s.items.size() != 2) fail(s.line, "(not ...) takes one atom.");
    negated = true;
    a = &s.items[1];
  }
  // With an empty scope any variable is refused, so each term is an object and its id can go
  // straight into the key.
  const Atom at = atom(*a, Scope());
  std::vector<int> key{at.pred};
  for (const Term& t : at.args) key.push_back(t.id);
  return 2 * m_task.atom_id(key) + (negated ? 1 : 0);
}

// An option of oneof or or: a literal or a conjunction of literals.
std::vector<int> TaskReader::init_conjunction(const Sexpr& s) {
  // A lone literal becomes a conjunction of one, so that callers handle a single shape.
  if (!s.is_form("and")) return {init_literal(s)};
  std::vector<int> lits;
  for (std::size_t i = 1; i < s.items.size(); ++i) {
    const Sexpr& x = s.items[i];
    if (x.is_form("and") || x.is_form("or") || x.is_form("oneof") ||
        x.is_form("unknown"))
      fail(x.line,
           "an option of (oneof ...) or (or ...) in the initial "
           "state must be a literal or a conjunction of literals.");
    lits.push_back(init_literal(x));
  }
  return lits;
}

void TaskReader::read_init(const Sexpr& s) {
  // Nested conjunctions are walked with an explicit stack of positions.
  std::vector<std::pair<const Sexpr*, std::size_t>> todo{{&s, 1}};
  // Positions start at 1 to skip the keyword, either :init or "and". A nested "and" is finished
  // before its parent goes on, so the facts are stored in the order written.
  while (!todo.empty()) {
    auto& [list, next] = todo.back();
    if (next >= list->items.size()) {
      todo.pop_back();
      continue;
    }
    // The position must advance before anything is pushed: emplace_back may move the stack and
    // leave list and next dangling. x stays valid, since it refers to the expression tree.
    const Sexpr& x = list->items[next++];
    InitItem item;
    item.line = x.line;
    if (!x.is_list || x.items.empty() || x.items[0].is_list)
      fail(x.line, "expected an initial fact, found " + quoted(x) + ".");
    const std::string& h = x.items[0].atom;
    if (h == "and") {
      todo.emplace_back(&x, 1);
      continue;
    }
    if (h == "oneof" || h == "or") {
      item.kind = h == "oneof" ? InitItem::ONEOF : InitItem::OR;
      for (std::size_t i = 1; i < x.items.size(); ++i) {
        const Sexpr& o = x.items[i];
        // init_conjunction tests only what is inside an "and", so these forms are caught here when
        // they are the option itself.
        if (o.is_form("or") || o.is_form("oneof") || o.is_form("unknown"))
          fail(o.line, "an option of (" + h +
                           " ...) in the initial state "
                           "must be a literal or a conjunction of literals.");
        item.options.push_back(init_conjunction(o));
      }
    } else if (h == "unknown") {
      if (x.items.size() != 2) fail(x.line, "(unknown ...) takes one atom.");
      item.kind = InitItem::UNKNOWN;
      item.atom = init_literal(x.items[1]) / 2;
      // The halving above drops the sign, so without this test a negated atom would pass for the
      // plain one.
      if (x.items[1].is_form("not"))
        fail(x.line, "(unknown ...) takes an atom, not a negation.");
    } else if (h == "=") {
      fail(x.line,
           "numeric fluents ((= ...) in the initial state) are not "
           "supported.");
    } else {
      // Whatever is left must be a literal; its parity picks the kind of the item, and only the
      // atom is stored.
      const int lit = init_literal(x);
      item.kind = lit % 2 == 0 ? InitItem::TRUE : InitItem::FALSE;
      item.atom = lit / 2;
    }
    m_task.init.push_back(std::move(item));
  }
}

// Reuses the tables that read_domain filled. Sections again go in file order, so the objects must
// be declared before :init and :goal name them.
void TaskReader::read_problem(const std::string& file) {
  const Sexpr def = load(file, "problem");
  m_in_problem = true;
  bool has_goal = false;
  for (std::size_t i = 2; i < def.items.size(); ++i) {
    const Sexpr& s = def.items[i];
    if (!s.is_list || s.items.empty() || s.items[0].is_list)
      fail(s.line, "expected a section (:name ...), found " + quoted(s) + ".");
    const std::string& h = s.items[0].atom;
    if (h == ":domain" || h == ":requirements") {
      continue;  // the domain named is not checked: files often disagree
    } else if (h == ":objects") {
      read_objects(s);
    } else if (h == ":init") {
      read_init(s);
    } else if (h == ":goal") {
      if (s.items.size() != 2) fail(s.line, "(:goal formula) expected.");
      // The empty scope means that the goal may use only variables it quantifies itself; they are
      // numbered by the goal's own counter, apart from those of the actions.
      m_task.goal = formula(s.items[1], Scope(), m_task.goal_slots);
      has_goal = true;
    } else if (h == ":metric") {
      fail(s.line, "numeric fluents (:metric) are not supported.");
    } else {
      fail(s.line, "unsupported problem section " + quoted(s.items[0]) + ".");
    }
  }
  // Only the goal is required. Without :objects the constants are all there is, and without :init
  // no initial item is stored.
  if (!has_goal) fail(def.line, "the problem has no (:goal ...).");
}

}  // namespace

// One reader serves both files, because the names declared in the domain must still be known in
// the problem. Errors leave as a RunError, and the task is then only partly filled.
void read_task(const std::string& domain_file, const std::string& problem_file,
               Task& task) {
  TaskReader reader(task);
  reader.read_domain(domain_file);
  reader.read_problem(problem_file);
}

}  // namespace pddl
