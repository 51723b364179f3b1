// Process plumbing of the end-to-end tests: temporary domain files, the
// bundled examples, and runs of the real planner.
#include "e2e/run.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace e2e {

namespace {

std::string temp_dir() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr ? dir : "/tmp";
}

}  // namespace

std::string write_temp(const std::string& name, const std::string& text) {
  const std::string path =
      temp_dir() + "/conformist-e2e-" + std::to_string(getpid()) + "-" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string example(const std::string& file) {
  return std::string(CONFORMIST_SOURCE_DIR) + "/examples/" + file;
}

Run run_planner(const std::vector<std::string>& args) {
  return testing_support::run_binary(args);
}

}  // namespace e2e
