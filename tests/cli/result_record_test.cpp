// The result record that a mode run by --search auto writes for the
// portfolio: one line on the descriptor the variable names, saying what the
// run decided, whatever it printed; and nothing else about the run changes
// with it, nor when the variable names no pipe.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "run/json_report.hpp"
#include "support/parity_domain.hpp"
#include "support/run_binary.hpp"

using testing_support::example;
using testing_support::run_binary;
using testing_support::RunResult;
using testing_support::slurp;
using testing_support::TempFile;

namespace {

struct Recorded {
  RunResult run;
  std::string record;
};

// Runs the binary as the portfolio runs a mode: the variable set, and the
// write end of a pipe as the descriptor it names (or, with pipe_fd false,
// that descriptor left closed).
Recorded run_recorded(const std::vector<std::string>& args,
                      bool pipe_fd = true) {
  TempFile out(""), err("");
  int record[2];
  if (pipe(record) != 0) std::abort();
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out.path().c_str(),
                                   O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&files, 2, err.path().c_str(),
                                   O_WRONLY | O_TRUNC, 0);
  // The pipe's own descriptors may be the one the variable names.
  if (record[0] != RESULT_FD)
    posix_spawn_file_actions_addclose(&files, record[0]);
  if (pipe_fd)
    posix_spawn_file_actions_adddup2(&files, record[1], RESULT_FD);
  else
    posix_spawn_file_actions_addclose(&files, RESULT_FD);
  if (record[1] != RESULT_FD)
    posix_spawn_file_actions_addclose(&files, record[1]);
  std::vector<std::string> variables = {std::string(RESULT_FD_VARIABLE) +
                                        "=" + std::to_string(RESULT_FD)};
  for (char** e = environ; *e != nullptr; ++e) variables.push_back(*e);
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  const std::string program = CONFORMIST_BIN;
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  Recorded r;
  const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr,
                                  argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  close(record[1]);
  if (spawned != 0) std::abort();
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0) {
  }
  char buf[256];
  for (ssize_t n; (n = read(record[0], buf, sizeof buf)) > 0;)
    r.record.append(buf, static_cast<std::size_t>(n));
  close(record[0]);
  r.run.out = slurp(out.path());
  r.run.err = slurp(err.path());
  r.run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return r;
}

// The statistics block's times differ from run to run: every number is #.
std::string without_times(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool digit = c >= '0' && c <= '9';
    if (!digit)
      out += c;
    else if (out.empty() || out.back() != '#')
      out += '#';
  }
  return out;
}

TEST(ResultRecord, SaysWhatTheRunDecidedAndChangesNothingElse) {
  TempFile parity(testing_support::parity_domain());
  TempFile bad_pddl("(define (domain d) (:predicates (q))", ".pddl");
  TempFile problem("(define (problem p) (:domain d) (:goal (q)))", ".pddl");
  TempFile at_goal(
      "fluent g;\naction a;\na causes g;\ninitially g;\ngoal g;\n");
  struct Case {
    std::vector<std::string> args;
    std::string record;
    int status;
  };
  const std::vector<Case> cases = {
      {{example("bomb.al"), "--search", "sample"}, "plan\n", 0},
      {{example("bomb.al"), "--search", "ehc", "--quiet"}, "plan\n", 0},
      {{at_goal.path(), "--search", "alt"}, "plan\n", 0},
      {{example("coin.al")}, "no plan\n", 0},
      {{example("coin.al"), "--search", "sample", "--quiet"}, "no plan\n", 0},
      {{example("grid-walk.pddl"), example("grid-walk-problem.pddl"),
        "--search", "gbfs"},
       "plan\n",
       0},
      {{parity.path(), "--search", "ehc", "--time-limit", "0.3"},
       "time limit\n",
       4},
      {{bad_pddl.path(), problem.path(), "--search", "sample"}, "error\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const Recorded r = run_recorded(c.args);
    EXPECT_EQ(r.record, c.record) << r.run.out << r.run.err;
    EXPECT_EQ(r.run.status, c.status);
    const RunResult plain = run_binary(c.args);
    EXPECT_EQ(plain.status, r.run.status);
    EXPECT_EQ(without_times(plain.out), without_times(r.run.out));
    EXPECT_EQ(plain.err, r.run.err);
    // A variable that names no open pipe is left alone.
    const Recorded closed = run_recorded(c.args, false);
    EXPECT_EQ(closed.record, "");
    EXPECT_EQ(closed.run.status, plain.status);
    EXPECT_EQ(without_times(closed.run.out), without_times(plain.out));
  }
}

}  // namespace
