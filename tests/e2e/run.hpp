// Runs the built planner as a user would and collects what it wrote.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_binary.hpp"

namespace e2e {

using Run = testing_support::RunResult;
using testing_support::TempFile;

// Runs the planner binary with the given arguments (no shell involved).
Run run_planner(const std::vector<std::string>& args);

std::string example(const std::string& file);

// Writes plan as the planner prints it (quoted names) to a temporary file
// and runs the validator on it for the input files (a domain, or a PDDL
// domain and problem).
Run run_validator(const std::vector<std::string>& inputs,
                  const std::vector<std::string>& plan,
                  const std::vector<std::string>& options = {});

// Success when the validator calls the plan valid: "Plan valid." and
// status 0.
testing::AssertionResult validator_accepts(
    const std::vector<std::string>& inputs,
    const std::vector<std::string>& plan);

}  // namespace e2e
