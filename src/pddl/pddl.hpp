// PDDL input: a conformant PDDL domain and problem, read, grounded and
// pruned into the parsed domain model that the action-language reader
// fills, so that everything after reading is the planner's one code path.
#pragma once

#include <string>
#include <vector>

#include "lang/reader.hpp"

namespace pddl {

// True when the first token of the file, after blanks and ";" comments, is
// "(".  A file that cannot be read is not PDDL (its opening fails later).
bool is_pddl_file(const std::string& path);

// Reads the domain and the problem, grounds them and fills reader: fluents
// "pred(obj1,obj2)" (a nullary predicate is "pred"), actions
// "name(obj1,obj2)", the laws, the initial formula and the goal.  Any
// error is thrown as a RunError (status 1, the message for standard error)
// for the run driver to print.
void read_into(Reader& reader, const std::string& domain_file,
               const std::string& problem_file);

// What a plan step's name stands for when the planner has no action of that
// name, for the PDDL task read last: a ground action that grounding pruned,
// or another name of an action the planner has (a parameter that nothing
// mentions may take any object of its type).
struct PrunedAction {
  enum Kind {
    NONE,              // no ground action of the task has the name
    SAME_AS,           // the planner's action same_as
    INERT,             // it changes nothing where it applies
    NEVER_APPLICABLE,  // no reachable state allows it
  };
  Kind kind = NONE;
  std::string same_as;
  // INERT: one conjunction of literal names per disjunct of the
  // precondition; a single empty one when it always applies.
  std::vector<StringList> executable;
};

PrunedAction pruned_action(const std::string& name);

}  // namespace pddl
