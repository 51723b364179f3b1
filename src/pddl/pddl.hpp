// PDDL input: a conformant PDDL domain and problem, read, grounded and
// pruned into the parsed domain model that the action-language reader
// fills, so that everything after reading is the planner's one code path.
#pragma once

#include <string>

#include "lang/reader.hpp"

namespace pddl {

// True when the first token of the file, after blanks and ";" comments, is
// "(".  A file that cannot be read is not PDDL (its opening fails later).
bool is_pddl_file(const std::string& path);

// Reads the domain and the problem, grounds them and fills reader: fluents
// "pred(obj1,obj2)" (a nullary predicate is "pred"), actions
// "name(obj1,obj2)", the laws, the initial formula and the goal.  On any
// error it prints the message on standard error and ends the process with
// status 1.
void read_into(Reader& reader, const std::string& domain_file,
               const std::string& problem_file);

}  // namespace pddl
