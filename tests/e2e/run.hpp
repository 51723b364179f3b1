// Runs the built planner as a user would and collects what it wrote.
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct Run {
  std::string out;
  std::string err;
  int status = -1;  // exit status; -1 when the process did not exit
};

// Runs the planner binary with the given arguments (no shell involved).
Run run_planner(const std::vector<std::string>& args);

// Writes text to a fresh file under the test's temporary directory and
// returns its path.
std::string write_temp(const std::string& name, const std::string& text);

std::string example(const std::string& file);

}  // namespace e2e
