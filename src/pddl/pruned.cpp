// The names of the ground actions that grounding pruned, kept for reading
// plans that other planners wrote: a step the grounder dropped as inert
// changes nothing, one it dropped as never applicable makes a plan fail.
// Only the schemas, the objects, the names kept and the inert actions are
// stored: every other instance of a schema is never applicable.
#include <map>
#include <set>

#include "pddl/grounder.hpp"
#include "pddl/pddl.hpp"

namespace pddl {

namespace {

struct SchemaNames {
  std::vector<int> param_types;
  std::vector<bool> unused;  // bound once, to the first object of its type
};

// Filled once per task read; read by plan steps afterwards.
struct PrunedTable {
  std::map<std::string, SchemaNames> schemas;
  std::map<std::string, int> objects;
  std::vector<std::string> object_names;
  std::vector<int> object_type;
  std::vector<int> type_parent;
  std::vector<int> first_object;  // per type; -1 without objects
  std::set<std::string> kept;     // the ground actions the planner has
  std::map<std::string, std::vector<StringList>> inert;
};

PrunedTable& table() {
  static PrunedTable t;
  return t;
}

bool is_a(const PrunedTable& t, int object, int type) {
  for (int u = t.object_type[object]; u >= 0; u = t.type_parent[u])
    if (u == type) return true;
  return false;
}

}  // namespace

void Grounder::keep_pruned_names() {
  PrunedTable& t = table();
  t = PrunedTable();
  for (std::size_t s = 0; s < m_task.actions.size(); ++s)
    t.schemas[m_task.actions[s].name] = {m_task.actions[s].param_types,
                                         m_unused_of[s]};
  for (std::size_t o = 0; o < m_task.object_names.size(); ++o)
    t.objects[m_task.object_names[o]] = static_cast<int>(o);
  t.object_names = m_task.object_names;
  t.object_type = m_task.object_type;
  t.type_parent = m_task.type_parent;
  for (const std::vector<int>& objects : m_objects_of)
    t.first_object.push_back(objects.empty() ? -1 : objects.front());
  for (const GroundAction& a : m_actions) t.kept.insert(a.name);
  t.inert = std::move(m_inert);
}

PrunedAction pruned_action(const std::string& name) {
  const PrunedTable& t = table();
  PrunedAction out;
  const std::size_t open = name.find('(');
  const bool has_args = open != std::string::npos;
  if (has_args && name.back() != ')') return out;
  auto schema = t.schemas.find(name.substr(0, open));
  if (schema == t.schemas.end()) return out;
  std::vector<std::string> args;
  if (has_args) {
    const std::string inside = name.substr(open + 1, name.size() - open - 2);
    std::size_t from = 0;
    for (;;) {
      const std::size_t comma = inside.find(',', from);
      args.push_back(inside.substr(from, comma - from));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
  }
  const SchemaNames& s = schema->second;
  if (args.size() != s.param_types.size()) return out;
  // The name the grounder gives the action: unused parameters take the
  // first object of their type.
  std::string canonical = schema->first;
  for (std::size_t i = 0; i < args.size(); ++i) {
    auto o = t.objects.find(args[i]);
    if (o == t.objects.end() || !is_a(t, o->second, s.param_types[i]))
      return out;
    const std::string& arg =
        s.unused[i] ? t.object_names[t.first_object[s.param_types[i]]]
                    : args[i];
    canonical += (i == 0 ? "(" : ",") + arg;
  }
  if (!args.empty()) canonical += ")";
  if (t.kept.count(canonical) != 0) {
    out.kind = PrunedAction::SAME_AS;
    out.same_as = canonical;
  } else if (auto i = t.inert.find(canonical); i != t.inert.end()) {
    out.kind = PrunedAction::INERT;
    out.executable = i->second;
  } else {
    out.kind = PrunedAction::NEVER_APPLICABLE;
  }
  return out;
}

}  // namespace pddl
