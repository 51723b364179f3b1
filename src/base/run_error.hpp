// An error that ends the run, raised where it is found (a file that cannot
// be read or written, a plan step that names no action, a check of the
// program's own work that failed) and carried up to the run driver, which
// alone prints it and ends the run.  The readers, the grounder, the searches
// and the validator then never end the process themselves.
#pragma once

#include <iostream>
#include <stdexcept>
#include <string>

#include "base/quiet.hpp"
#include "base/status.hpp"

class RunError : public std::runtime_error {
 public:
  // Where the error is written: standard error, or standard output as a
  // result (--quiet keeps it), as the input errors of the action language
  // are.
  enum Stream { ERRORS, RESULT };
  // text: the lines as they are printed, each ending in a newline
  // ("ERROR: ...\n"); status: the run's exit status.
  RunError(Status status, const std::string& text, Stream stream = ERRORS)
      : std::runtime_error(text), m_status(status), m_stream(stream) {}
  Status status() const { return m_status; }
  Stream stream() const { return m_stream; }

 private:
  Status m_status;
  Stream m_stream;
};

// Prints the error after whatever standard output holds, then ends the run
// with its status.
[[noreturn]] inline void end_run(const RunError& error) {
  if (error.stream() == RunError::RESULT) {
    const ResultScope result;
    std::cout << error.what() << std::flush;
  } else {
    std::cout << std::flush;
    std::cerr << error.what() << std::flush;
  }
  end_run(error.status());
}
