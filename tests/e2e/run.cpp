// Process plumbing of the end-to-end tests: the bundled examples, runs of
// the real planner and of its validator.
#include "e2e/run.hpp"

namespace e2e {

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
  // Plan {"a", "b"} becomes `"a" "b" ` on a single line; an empty plan leaves just the newline.
  for (const std::string& name : plan) text += '"' + name + "\" ";
  // A named local, so the object outlives the run below, which gets only its path.
  const TempFile file(text + "\n", ".txt");
  std::vector<std::string> args = inputs;
  args.insert(args.end(), {"--validate", file.path()});
  args.insert(args.end(), options.begin(), options.end());
  return run_planner(args);
}

testing::AssertionResult validator_accepts(
    const std::vector<std::string>& inputs,
    const std::vector<std::string>& plan) {
  const Run r = run_validator(inputs, plan);
  // Both signs must agree. The newlines around the text make it match a whole line, not part of a
  // longer one, and need some output line before it.
  if (r.status == 0 && r.out.find("\nPlan valid.\n") != std::string::npos)
    return testing::AssertionSuccess();
  // Carries both output streams, so a failed test shows what the validator wrote.
  return testing::AssertionFailure() << "the validator rejects the plan ("
                                     << "status " << r.status << "):\n"
                                     << r.out << r.err;
}

}  // namespace e2e
