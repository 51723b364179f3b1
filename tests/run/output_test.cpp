// Files written whole under a temporary name, and input shown in messages.
#include "base/output.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

TEST(Output, ShownEscapesUnprintableBytesAndCutsLongText) {
  EXPECT_EQ(shown("armed(p1)"), "armed(p1)");
  // The explicit length keeps the embedded null byte; built from the bare literal, the string
  // would end after "a".
  EXPECT_EQ(shown(std::string("a\0b", 3)), "a\\x00b");
  EXPECT_EQ(shown("a\r\n\t\x7f\xc3\xa9"), "a\\r\\n\\t\\x7f\\xc3\\xa9");
  // Exactly 200 bytes pass uncut; at 201 the first 200 stay and the dots come on top.
  EXPECT_EQ(shown(std::string(200, 'x')), std::string(200, 'x'));
  EXPECT_EQ(shown(std::string(201, 'x')), std::string(200, 'x') + "...");
}

TEST(Output, FilesAreReplacedWholeAndFailuresLeaveNothingBehind) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() /
                       ("conformist-output-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "plan.txt").string();
  std::string error;
  ASSERT_TRUE(write_file_atomically(path, "old\n", error)) << error;
  ASSERT_TRUE(write_file_atomically(path, "(a)\n(b)\n", error)) << error;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "(a)\n(b)\n");
  // A single entry, plan.txt itself, shows that neither write left its temporary file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);

  // The parent directories don't exist, so the write must fail and say why in error.
  EXPECT_FALSE(
      write_file_atomically((dir / "no" / "such" / "x").string(), "x", error));
  EXPECT_FALSE(error.empty());
  fs::remove_all(dir);
}

}  // namespace
