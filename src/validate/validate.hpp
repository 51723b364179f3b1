// The validation of a plan file (--validate): the plan checked from every
// initial world and by every outcome, and a failure confirmed by replaying
// its world, with the verdict as a value for the run to print.
#pragma once

#include <string>

#include "task/ground_task.hpp"

struct Verdict {
  bool valid = false;
  // The verdict's lines as printed: "Plan valid." or "Plan invalid." and
  // the counterexample, each line ending in a newline.
  std::string text;
};

// Reads the plan file at path, prints "Plan length: N", checks the plan and
// returns the verdict.  A plan file that cannot be read, a step that names
// no action and a counterexample that does not replay throw a RunError.
Verdict validate_plan(const GroundTask& task, const std::string& path);
