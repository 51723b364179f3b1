// Process plumbing of the end-to-end tests: temporary domain files, the
// bundled examples, and runs of the real planner.
#include "e2e/run.hpp"

#include <unistd.h>

#include <cstdio>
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
  return testing_support::example(file);
}

Run run_planner(const std::vector<std::string>& args) {
  return testing_support::run_binary(args);
}

Run run_validator(const std::vector<std::string>& inputs,
                  const std::vector<std::string>& plan,
                  const std::vector<std::string>& options) {
  std::string text;
  for (const std::string& name : plan) text += '"' + name + "\" ";
  const std::string path = write_temp("plan.txt", text + "\n");
  std::vector<std::string> args = inputs;
  args.insert(args.end(), {"--validate", path});
  args.insert(args.end(), options.begin(), options.end());
  Run r = run_planner(args);
  std::remove(path.c_str());
  return r;
}

testing::AssertionResult validator_accepts(
    const std::vector<std::string>& inputs,
    const std::vector<std::string>& plan) {
  const Run r = run_validator(inputs, plan);
  if (r.status == 0 && r.out.find("\nPlan valid.\n") != std::string::npos)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the validator rejects the plan ("
                                     << "status " << r.status << "):\n"
                                     << r.out << r.err;
}

}  // namespace e2e
