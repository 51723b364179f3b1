// The README against the program: its copy of the usage text is what
// --help prints, and its option table names every option of the option
// table, with the same values and defaults, and nothing else.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/option_table.hpp"
#include "support/run_binary.hpp"

using testing_support::run_binary;
using testing_support::slurp;

namespace {

// Reads the README from the source tree and holds two parts of it against the program. The usage
// test cuts out the indented block and compares it with what --help prints. The table test builds
// one map from option_table and one from the README's rows, split by cells, and then checks them
// in both directions, so an option missing on either side fails.
std::vector<std::string> readme_lines() {
  std::vector<std::string> lines;
  std::istringstream in(
      slurp(std::string(CONFORMIST_SOURCE_DIR) + "/README.md"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The README block may end in blank lines before the next paragraph, which say nothing about the
// usage text.
std::string without_trailing_newlines(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

TEST(Readme, HoldsTheUsageTextThatHelpPrints) {
  const std::vector<std::string> lines = readme_lines();
  std::string copy;
  bool in_block = false;
  for (const std::string& l : lines) {
    if (l == "    USAGE:") in_block = true;
    if (!in_block) continue;
    // Blank lines belong to the block; the first line with text and less than four spaces of
    // indent ends it.
    if (!l.empty() && l.rfind("    ", 0) != 0) break;
    copy += (l.empty() ? l : l.substr(4)) + "\n";
  }
  ASSERT_FALSE(copy.empty()) << "no indented block starting with USAGE:";
  std::string help = run_binary({"--help"}).out;
  const std::string bin = CONFORMIST_BIN;
  // The help text names the binary by its path, the README by its bare name. Each search starts
  // again at the front, so the loop ends only if the inserted name does not contain the path.
  for (std::size_t at; (at = help.find(bin)) != std::string::npos;)
    help.replace(at, bin.size(), "conformist");
  EXPECT_EQ(without_trailing_newlines(copy), without_trailing_newlines(help));
}

// The cells of a table row, "\|" read as "|" and code marks dropped.
std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> out;
  std::string cell;
  for (std::size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
      cell += row[++i];
    } else if (row[i] == '|') {
      const std::size_t first = cell.find_first_not_of(' ');
      const std::size_t last = cell.find_last_not_of(' ');
      out.push_back(first == std::string::npos
                        ? ""
                        : cell.substr(first, last - first + 1));
      cell.clear();
    } else if (row[i] != '`') {
      cell += row[i];
    }
  }
  return out;
}

struct Shown {
  std::string value;
  std::string default_value;
  bool operator==(const Shown&) const = default;
};

TEST(Readme, OptionTableListsEveryOptionWithItsValueAndDefault) {
  std::map<std::string, Shown> program;
  for (const OptionRow& row : option_table()) {
    // Where a name has several rows, the first one counts.
    if (program.count(row.name)) continue;
    std::string value = row.value;
    // A choice shows its words joined by bars, such as "a|b", in the order option_choices gives
    // them; that order has to match the README's.
    if (row.kind == ValueKind::Choice) {
      value.clear();
      for (const OptionChoice& c : option_choices(row.name))
        value += (value.empty() ? "" : "|") + std::string(c.word);
    }
    program[row.name] = {value, row.default_value};
  }

  std::map<std::string, Shown> readme;
  const std::vector<std::string> lines = readme_lines();
  std::size_t i = 0;
  while (i < lines.size() &&
         lines[i].rfind("| Option | Value | Default |", 0) != 0)
    ++i;
  ASSERT_LT(i, lines.size()) << "no option table in the README";
  // Skips the heading and the rule under it, then reads rows until a line does not begin with a
  // bar.
  for (i += 2; i < lines.size() && lines[i].rfind("|", 0) == 0; ++i) {
    const std::vector<std::string> c = cells(lines[i]);
    ASSERT_EQ(c.size(), 4u) << lines[i];
    // One row may name several options: "-a, --all" enters both with the same value and default.
    // The fourth cell is not compared.
    std::istringstream names(c[0]);
    for (std::string name; std::getline(names, name, ',');) {
      name.erase(0, name.find_first_not_of(' '));
      EXPECT_EQ(readme.count(name), 0u) << name << " listed twice";
      readme[name] = {c[1], c[2]};
    }
  }
  for (const auto& [name, shown] : program) {
    auto it = readme.find(name);
    if (it == readme.end()) {
      ADD_FAILURE() << name << " is missing from the README's table";
      continue;
    }
    EXPECT_EQ(it->second.value, shown.value) << name;
    EXPECT_EQ(it->second.default_value, shown.default_value) << name;
  }
  for (const auto& [name, shown] : readme)
    EXPECT_EQ(program.count(name), 1u) << name << " is no option";
}

}  // namespace
