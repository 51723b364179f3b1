// The progress line, seen through a pseudo-terminal as a user sees it: drawn
// on standard error while a run goes on, taken away before the run ends, and
// never on standard output, whose bytes stay those of a run without it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/parity_domain.hpp"
#include "support/run_binary.hpp"

using testing_support::run_binary;
using testing_support::slurp;
using testing_support::TempFile;

namespace {

struct TerminalRun {
  std::string terminal;  // what reached the pseudo-terminal
  std::string out;       // standard output, when it went to a file
  int status = -1;
};

// Runs the planner with standard error on a pseudo-terminal, and standard
// output there too or in a file.
TerminalRun run_on_terminal(const std::vector<std::string>& args,
                            bool stdout_too) {
  TerminalRun r;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return r;
  const std::string slave = ptsname(master);
  TempFile out("");
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(
      &files, 1, stdout_too ? slave.c_str() : out.path().c_str(),
      stdout_too ? O_RDWR : O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&files, 2, slave.c_str(), O_RDWR, 0);
  std::vector<char*> argv{const_cast<char*>(CONFORMIST_BIN)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, CONFORMIST_BIN, &files, nullptr, argv.data(),
                  environ) != 0) {
    close(master);
    return r;
  }
  posix_spawn_file_actions_destroy(&files);
  // Read until the child has ended and the terminal has nothing more.
  bool ended = false;
  int wstatus = 0;
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 200) > 0 && (fd.revents & POLLIN)) {
      char buf[4096];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) {
        r.terminal.append(buf, static_cast<std::size_t>(n));
        continue;
      }
    }
    if (ended) break;
    ended = waitpid(pid, &wstatus, WNOHANG) == pid;
  }
  close(master);
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  r.out = slurp(out.path());
  return r;
}

// The terminal turns "\n" into "\r\n"; the run's own text, as written.
std::string as_written(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
      out += text[i];
  return out;
}

// What the terminal shows of the line: every "[s.s s] ..." drawn.
bool has_line(const std::string& terminal, const std::string& what) {
  return terminal.find("[2.") != std::string::npos &&
         terminal.find(what) != std::string::npos;
}

std::string without_times(const std::string& out) {
  return out.substr(0, out.find("STATISTICS"));
}

TEST(Progress, DrawsTheLineOnStandardErrorAlone) {
  TempFile domain(testing_support::parity_domain());
  struct Case {
    std::vector<std::string> options;
    std::string shown;  // a piece of the line
    // Whether two runs print the same; the portfolio shows the output of
    // whichever mode ran out of time last.
    bool same_output = true;
  };
  const std::vector<Case> cases = {
      {{"--time-limit", "3"}, "default: "},
      {{"--search", "sample", "--time-limit", "3"}, "sample: 1 world sampled, "},
      {{"--search", "ehc", "--time-limit", "3"}, "ehc: "},
      {{"--search", "auto", "--jobs", "2", "--time-limit", "3"},
       "auto: sample ",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    std::vector<std::string> args{domain.path()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const TerminalRun t = run_on_terminal(args, false);
    EXPECT_EQ(t.status, 4);
    EXPECT_TRUE(has_line(t.terminal, c.shown)) << t.terminal;
    EXPECT_NE(t.terminal.find("states expanded"), std::string::npos);
    // Taken away at the end: the terminal's last bytes erase it.
    EXPECT_EQ(t.terminal.substr(t.terminal.size() - 4), "\r\033[K");
    // Standard output is that of the same run with standard error a file.
    if (c.same_output) {
      const auto plain = run_binary(args);
      EXPECT_EQ(without_times(t.out), without_times(plain.out));
    }
    EXPECT_EQ(t.out.find('\033'), std::string::npos);
    EXPECT_EQ(t.out.find(" s] "), std::string::npos);
  }
}

// On the terminal that standard output shares, the run's own text reads as
// it would without the line: the line stands after the unfinished line and
// is taken away before the text goes on.
TEST(Progress, LeavesTheRunsTextOnASharedTerminalAsItIs) {
  TempFile domain(testing_support::parity_domain());
  const std::vector<std::string> args{domain.path(), "--search", "sample",
                                      "--time-limit", "3"};
  const TerminalRun t = run_on_terminal(args, true);
  EXPECT_EQ(t.status, 4);
  ASSERT_TRUE(has_line(t.terminal, "sample: ")) << t.terminal;
  // Cut out every drawing and its erasure: what is left is the run's text.
  std::string text = as_written(t.terminal);
  for (std::size_t at; (at = text.find(" [")) != std::string::npos &&
                       text.find(" s] ", at) != std::string::npos;) {
    const std::size_t end = text.find("\033[K", at);
    if (end == std::string::npos) break;
    text.erase(at, end + 3 - at);
  }
  const auto plain = run_binary(args);
  EXPECT_EQ(without_times(text), without_times(plain.out));
}

TEST(Progress, QuietRunsDrawNoLine) {
  TempFile domain(testing_support::parity_domain());
  for (const std::vector<std::string>& options :
       std::vector<std::vector<std::string>>{
           {"--quiet", "--time-limit", "3"},
           {"--search", "auto", "--quiet", "--time-limit", "3"}}) {
    SCOPED_TRACE(::testing::PrintToString(options));
    std::vector<std::string> args{domain.path()};
    args.insert(args.end(), options.begin(), options.end());
    const TerminalRun t = run_on_terminal(args, false);
    EXPECT_EQ(t.status, 4);
    EXPECT_EQ(t.terminal, "");
    EXPECT_EQ(t.out, "Time limit reached.\n");
  }
}

}  // namespace
