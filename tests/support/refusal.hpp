// Checks an error of the input thrown up to the run driver: its status is
// that of bad input, and its text, printed as it stands, holds the message
// as one whole "ERROR: ..." line.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/run_error.hpp"
#include "base/status.hpp"

namespace testing_support {

inline void expect_refusal(const std::function<void()>& work,
                           const std::string& message) {
  try {
    work();
    ADD_FAILURE() << "nothing refused; expected: " << message;
  } catch (const RunError& e) {
    const std::string text = e.what();
    EXPECT_EQ(e.status(), Status::UsageOrInput) << text;
    EXPECT_NE(text.find(message), std::string::npos) << text;
    EXPECT_EQ(text.rfind("ERROR: ", 0), 0u) << text;
    EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
  }
}

}  // namespace testing_support
