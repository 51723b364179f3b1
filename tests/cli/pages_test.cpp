// The manual page and the bash completion that the build writes beside the
// binary: every option of the table is in both, the page reads as a manual
// page, and the completion completes what the table says.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "cli/option_table.hpp"
#include "support/run_binary.hpp"

using testing_support::run_binary;
using testing_support::slurp;

namespace {

std::string built(const std::string& file) {
  const std::string bin = CONFORMIST_BIN;
  return bin.substr(0, bin.rfind('/') + 1) + file;
}

// The option name as roff writes it: every hyphen escaped.
std::string roff_name(const std::string& name) {
  std::string out;
  for (char c : name) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

TEST(Pages, TheManualPageHasAnEntryForEveryOption) {
  const std::string page = slurp(built("conformist.1"));
  ASSERT_FALSE(page.empty());
  std::set<std::string> names;
  for (const OptionRow& row : option_table()) names.insert(row.name);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_NE(page.find(".TP\n\\fB" + roff_name(name) + "\\fR"),
              std::string::npos);
  }
  for (const OptionRow& row : option_table())
    for (const OptionChoice& c : row.choices)
      EXPECT_NE(page.find(c.word), std::string::npos) << c.word;
}

// man formats the page without a complaint, and the text a reader sees
// names the options as they are typed.
TEST(Pages, TheManualPageFormats) {
  if (access("/usr/bin/man", X_OK) != 0) GTEST_SKIP() << "no man program";
  const auto r = run_binary({"-c", "MANWIDTH=80 man -l " + built("conformist.1") +
                                       " 2>&1 | col -b"},
                            "/bin/sh");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("CONFORMIST(1)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("--search default|ehc|gbfs|alt|sample|auto"),
            std::string::npos);
  EXPECT_NE(r.out.find("--json FILE"), std::string::npos);
  EXPECT_EQ(r.out.find("warning"), std::string::npos) << r.out;
}

TEST(Pages, TheCompletionCompletesFromTheTable) {
  if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "no bash";
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--sea"}, "--search"},
      {{"x.al", "--j"}, "--jobs --json"},
      {{"x.al", "--search", "s"}, "sample"},
      {{"--search", ""}, "default ehc gbfs alt sample auto"},
      {{"x.al", "--heuristic", ""}, "goals rp"},
      {{"x.al", "--simplify", "u"}, "units"},
      {{"x.al", "--time-limit", ""}, ""},
      {{"x.al", "-p"}, "-p -pc -ph"},
  };
  for (const auto& [words, expected] : cases) {
    SCOPED_TRACE(::testing::PrintToString(words));
    std::string script = "source '" + built("conformist.bash-completion") +
                         "'; COMP_WORDS=(conformist";
    for (const std::string& w : words) script += " '" + w + "'";
    script += "); COMP_CWORD=" + std::to_string(words.size()) +
              "; _conformist; echo \"${COMPREPLY[*]}\"";
    const auto r = run_binary({"-c", script}, "/bin/bash");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected + "\n");
  }
}

}  // namespace
