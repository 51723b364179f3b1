// The time limit stops every kind of run in the phase it is in, with the
// statistics block; the output files (--plan-file, --emit-al) go to what
// their paths name (a file, a link's target, a FIFO, a device) and paths
// that cannot be written are refused before the work.  Outcomes only: a
// run that does not stop is cut by timeout(1), a guard, not a measure.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/parity_domain.hpp"
#include "support/run_binary.hpp"

using testing_support::run_binary;
using testing_support::RunResult;
using testing_support::slurp;
using testing_support::TempFile;

namespace {

const std::string STATS_END = "Total CNF-states explored: ";

// A plan of 300000 flips, long to encode and check.
std::string long_plan() {
  std::string plan;
  for (int i = 0; i < 300000; ++i)
    plan += "(t" + std::to_string(i % 30) + ")\n";
  return plan;
}

// (a0, b0) | ... | (a11, b11) | (a12, b11): a clause form of 6144 clauses
// over which vivification propagates for long (the last two terms share
// b11).
std::string shared_literal_domain() {
  std::string fluents, terms;
  for (int i = 0; i <= 12; ++i) {
    const std::string k = std::to_string(i);
    fluents += (i ? ", a" : "a") + k + ", b" + k;
    terms += (i ? " | (a" : "(a") + k + ", b" + (i == 12 ? "11" : k) + ")";
  }
  return "fluent " + fluents + ";\naction x;\nx causes a0;\ninitially " +
         terms + ";\ngoal a0;\n";
}

RunResult run_guarded(const std::vector<std::string>& args) {
  std::vector<std::string> guarded{"120", CONFORMIST_BIN};
  guarded.insert(guarded.end(), args.begin(), args.end());
  return run_binary(guarded, "/usr/bin/timeout");
}

TEST(TimeLimit, EveryModeStopsWithTheStatistics) {
  TempFile domain(testing_support::parity_domain());
  TempFile plan(long_plan(), ".plan");
  TempFile shared(shared_literal_domain());
  struct Case {
    std::string name;
    std::string domain;
    std::vector<std::string> options;
  };
  const std::vector<Case> cases = {
      {"default search", domain.path(), {"--time-limit", "1"}},
      {"ehc", domain.path(), {"--search", "ehc", "--time-limit", "1"}},
      {"gbfs", domain.path(), {"--search=gbfs", "--time-limit", "1"}},
      {"alt", domain.path(), {"--search", "alt", "--time-limit", "1"}},
      {"sampled search", domain.path(), {"--search=sample", "--time-limit=1"}},
      {"validation",
       domain.path(),
       {"--validate", plan.path(), "--time-limit", "0.1"}},
      // The initial state is still being vivified at the limit.
      {"initial state", shared.path(), {"--time-limit", "0.3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{c.domain};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult r = run_guarded(args);
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_EQ(r.err, "");
    const std::size_t stop =
        r.out.find("\nTime limit reached.\n\nSTATISTICS\n");
    ASSERT_NE(stop, std::string::npos) << r.out.substr(0, 2000);
    const std::size_t last = r.out.find(STATS_END, stop);
    ASSERT_NE(last, std::string::npos);
    // Nothing follows the block but the lines of the mode's own counts.
    EXPECT_EQ(r.out.back(), '\n');
    EXPECT_EQ(r.out.find("Time limit", stop + 2), std::string::npos);
  }
}

// ---------------------------------------------------------------------------
// Output paths

const std::string DOMAIN =
    "fluent p;\naction a;\na causes p;\ninitially -p;\ngoal p;\n";
const std::string PLAN = "(a)\n";

class Folder {
 public:
  Folder() {
    char pattern[] = "/tmp/conformist_out_XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  std::string operator/(const std::string& name) const {
    return path_ + "/" + name;
  }

 private:
  std::string path_;
};

bool is_link(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool is_fifo(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

TEST(OutputPaths, EachKindOfPathIsWrittenAsItShouldBe) {
  enum Kind { REGULAR, NEW_PATH, LINK, DANGLING_LINK, FIFO, DEV_NULL };
  struct Case {
    const char* name;
    Kind kind;
  };
  const Case cases[] = {
      {"regular file", REGULAR},
      {"new path", NEW_PATH},
      {"symbolic link", LINK},
      {"link to a new file", DANGLING_LINK},
      {"FIFO", FIFO},
      {"/dev/null", DEV_NULL},
  };
  TempFile domain(DOMAIN);
  const std::string al_text = [&] {
    Folder f;
    run_binary({domain.path(), "--emit-al", f / "ref"});
    return slurp(f / "ref");
  }();
  ASSERT_NE(al_text, "");
  for (const char* option : {"--plan-file", "--emit-al"}) {
    const std::string expected =
        std::string(option) == "--plan-file" ? PLAN : al_text;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(option) + ", " + c.name);
      Folder f;
      std::string path = f / "out";
      const std::string target = f / "target";
      switch (c.kind) {
        case REGULAR:
          std::ofstream(path) << "old contents\n";
          break;
        case NEW_PATH:
          break;
        case LINK:
          std::ofstream(target) << "old contents\n";
          ASSERT_EQ(symlink("target", path.c_str()), 0);
          break;
        case DANGLING_LINK:
          ASSERT_EQ(symlink("target", path.c_str()), 0);
          break;
        case FIFO:
          ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
          break;
        case DEV_NULL:
          path = "/dev/null";
          break;
      }
      // A FIFO's writer waits for its reader.
      std::string received;
      std::thread reader;
      if (c.kind == FIFO)
        reader = std::thread([&] {
          std::ifstream in(path, std::ios::binary);
          received.assign(std::istreambuf_iterator<char>(in), {});
        });
      const RunResult r = run_binary({domain.path(), option, path});
      if (reader.joinable()) reader.join();
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
      switch (c.kind) {
        case REGULAR:
        case NEW_PATH:
          EXPECT_EQ(slurp(path), expected);
          break;
        case LINK:
        case DANGLING_LINK:
          EXPECT_TRUE(is_link(path)) << "the link was replaced";
          EXPECT_EQ(slurp(target), expected);
          break;
        case FIFO:
          EXPECT_TRUE(is_fifo(path)) << "the FIFO was replaced";
          EXPECT_EQ(received, expected);
          break;
        case DEV_NULL:
          EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
          break;
      }
      // No temporary file is left beside the target.
      if (c.kind != DEV_NULL) {
        for (const auto& entry : std::filesystem::directory_iterator(f / ""))
          EXPECT_EQ(entry.path().filename().string().find(".tmp."),
                    std::string::npos)
              << entry.path();
      }
    }
  }
}

// A plan file that is standard output itself (piped or redirected to a
// file) gets the plan's lines after the line of the plan, whole, as in the
// run without it; nothing of the output is overwritten.
TEST(OutputPaths, APlanFileOnStandardOutputFollowsThePlansLine) {
  TempFile domain(
      "fluent p, q;\naction a, b;\na causes p;\nb causes q if p;\n"
      "initially -p, -q;\ngoal q;\n");
  Folder f;
  for (const std::string mode : {"default", "ehc", "sample", "auto"}) {
    for (const std::string path : {"/dev/stdout", "/proc/self/fd/1"}) {
      const RunResult alone = run_binary({domain.path(), "--search", mode});
      for (const std::string sink : {" | cat > ", " > "}) {
        SCOPED_TRACE(mode + " " + path + sink);
        const std::string out = f / "out";
        const std::string command = std::string(CONFORMIST_BIN) + " " +
                                    domain.path() + " --search " + mode +
                                    " --plan-file " + path + sink + out;
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::string expected = alone.out;
        const std::string line = "\"a\" \"b\" \n";
        if (mode == "auto") {
          // The portfolio writes the file once its modes' output is shown.
          expected += "(a)\n(b)\n";
        } else {
          const std::size_t at = expected.find(line);
          ASSERT_NE(at, std::string::npos) << expected;
          expected.insert(at + line.size(), "(a)\n(b)\n");
        }
        // The times differ from run to run.
        const std::regex times("[0-9]+\\.[0-9]+");
        EXPECT_EQ(std::regex_replace(slurp(out), times, "T"),
                  std::regex_replace(expected, times, "T"));
      }
    }
  }
}

TEST(OutputPaths, UnwritablePathsAreRefusedBeforeTheWork) {
  TempFile domain(DOMAIN);
  Folder f;
  std::filesystem::create_directory(f / "folder");
  struct Case {
    std::string path;
    std::string reason;
  };
  std::vector<Case> cases = {
      {f / "missing/plan", "No such file or directory"},
      {f / "folder", "Is a directory"},
  };
  // Permissions bind everyone but root.
  if (geteuid() != 0) {
    std::filesystem::create_directory(f / "locked");
    std::filesystem::permissions(f / "locked",
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::owner_exec);
    cases.push_back({f / "locked/plan", "Permission denied"});
  }
  for (const Case& c : cases) {
    for (const std::string option : {"--plan-file", "--emit-al"}) {
      SCOPED_TRACE(option + " " + c.path);
      const RunResult r = run_binary({domain.path(), option, c.path});
      EXPECT_EQ(r.status, 1);
      // Refused at once: not even the domain is built.
      EXPECT_EQ(r.out, "");
      const std::string what =
          option == "--plan-file" ? "The plan file " : "The file ";
      EXPECT_EQ(r.err, "ERROR: " + what + c.path +
                           " cannot be written: " + c.reason + ".\n");
    }
  }
}

}  // namespace
