// An error that ends the run, raised where it is found (a file that cannot
// be read or written, a plan step that names no action, a check of the
// program's own work that failed) and carried up to the run driver, which
// alone prints it and ends the run.  The readers, the grounder, the searches
// and the validator then never end the process themselves.
#pragma once

#include <iostream>
#include <stdexcept>
#include <string>

#include "base/status.hpp"

class RunError : public std::runtime_error {
 public:
  // text: the lines for standard error as they are printed, each ending in
  // a newline ("ERROR: ...\n"); status: the run's exit status.
  RunError(Status status, const std::string& text)
      : std::runtime_error(text), m_status(status) {}
  Status status() const { return m_status; }

 private:
  Status m_status;
};

// Prints the error after whatever standard output holds, then ends the run
// with its status.
[[noreturn]] inline void end_run(const RunError& error) {
  std::cout << std::flush;
  std::cerr << error.what() << std::flush;
  end_run(error.status());
}
