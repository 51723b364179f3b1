// The PDDL front end's entry points: recognising a PDDL file by its first
// token, and reading a domain and problem into the parsed domain model.
#include "pddl/pddl.hpp"

#include <fstream>

#include "pddl/ground.hpp"
#include "pddl/task.hpp"

namespace pddl {

bool is_pddl_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char c;
  while (in.get(c)) {
    if (c == ';') {
      while (in.get(c) && c != '\n') {
      }
    } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' &&
               c != '\v') {
      return c == '(';
    }
  }
  return false;
}

void read_into(Reader& reader, const std::string& domain_file,
               const std::string& problem_file) {
  Task task;
  read_task(domain_file, problem_file, task);
  ground_into(task, reader, problem_file);
}

}  // namespace pddl
