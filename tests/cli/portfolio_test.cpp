// --search auto against the real binary: the plan it prints passes the
// exact check and is the one --plan-file holds, a task without a plan gets
// "No plan was found.", input the modes refuse is refused once, and the
// time limit and a signal end the run with no mode's process left behind.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/parity_domain.hpp"
#include "support/run_binary.hpp"

using testing_support::example;
using testing_support::run_binary;
using testing_support::RunResult;
using testing_support::slurp;
using testing_support::TempFile;

namespace {

// The processes other than this one whose command line mentions text.
int processes_naming(const std::string& text) {
  int found = 0;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return -1;
  while (dirent* e = readdir(proc)) {
    const std::string pid = e->d_name;
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    if (pid == std::to_string(getpid())) continue;
    std::string cmdline = slurp("/proc/" + pid + "/cmdline");
    for (char& c : cmdline)
      if (c == '\0') c = ' ';
    if (cmdline.find(text) != std::string::npos) ++found;
  }
  closedir(proc);
  return found;
}

// Waits a little for processes that were killed to be gone.
int processes_left(const std::string& text) {
  int left = processes_naming(text);
  for (int i = 0; i < 50 && left > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    left = processes_naming(text);
  }
  return left;
}

std::string mode_of_result(const std::string& out) {
  std::smatch m;
  return std::regex_search(out, m, std::regex("\nPortfolio result: (\\S+)\n"))
             ? m[1].str()
             : "";
}

struct Instance {
  std::vector<std::string> files;
};

TEST(Portfolio, PlansPassTheExactCheckAndAreThePlanFile) {
  const std::vector<Instance> instances = {
      {{example("bomb.al")}},
      {{example("ring.al")}},
      {{example("grid-walk.pddl"), example("grid-walk-problem.pddl")}},
      {{example("bomb-clog.pddl"), example("bomb-clog-problem.pddl")}},
  };
  for (const Instance& inst : instances)
    for (const char* jobs : {"1", "2", "4"}) {
      SCOPED_TRACE(inst.files[0] + " --jobs " + jobs);
      TempFile plan("", ".plan");
      std::vector<std::string> args = inst.files;
      args.insert(args.end(), {"--search", "auto", "--jobs", jobs,
                               "--plan-file", plan.path()});
      const RunResult r = run_binary(args);
      ASSERT_EQ(r.status, 0) << r.out << r.err;
      EXPECT_EQ(r.err, "");
      EXPECT_NE(r.out.find("Found a plan of length"), std::string::npos);
      EXPECT_NE(r.out.find("\nSTATISTICS\n"), std::string::npos);
      EXPECT_NE(r.out.find("\nPortfolio total time: "), std::string::npos);
      const std::string mode = mode_of_result(r.out);
      EXPECT_TRUE(mode == "sample" || mode == "ehc" || mode == "alt" ||
                  mode == "default")
          << r.out;

      std::vector<std::string> check = inst.files;
      check.insert(check.end(), {"--validate", plan.path()});
      const RunResult v = run_binary(check);
      EXPECT_EQ(v.status, 0) << slurp(plan.path()) << v.out;
      EXPECT_NE(v.out.find("Plan valid."), std::string::npos);

      // The plan file holds the plan printed: as many actions, one a line.
      std::smatch m;
      ASSERT_TRUE(std::regex_search(
          r.out, m, std::regex("Found a plan of length (\\d+)")));
      const std::string text = slurp(plan.path());
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::stoi(m[1]));
    }
}

TEST(Portfolio, QuietOutputIsTheResultAlone) {
  for (const char* jobs : {"1", "3"}) {
    SCOPED_TRACE(jobs);
    const RunResult plain =
        run_binary({example("bomb.al"), "--search", "sample", "--quiet"});
    const RunResult r = run_binary(
        {example("bomb.al"), "--search=auto", "--jobs", jobs, "--quiet"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Found a plan of length ", 0), 0u) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
    EXPECT_EQ(r.err, plain.err);
  }
}

TEST(Portfolio, NoPlanIsSaidWhenAModeProvesIt) {
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(jobs);
    const RunResult r = run_binary({example("coin.al"), "--search", "auto",
                                    "--jobs", jobs, "--time-limit", "30"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("No plan was found.\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nPortfolio modes run: "), std::string::npos);
    EXPECT_NE(r.out.find(" no plan"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Found a plan"), std::string::npos);
    EXPECT_EQ(r.out.find("Time limit reached."), std::string::npos);
    const RunResult q =
        run_binary({example("coin.al"), "--search", "auto", "--quiet"});
    EXPECT_EQ(q.status, 0);
    EXPECT_EQ(q.out, "No plan was found.\n");
  }
}

// Where every world lifts an impossibility law but no literal of it is
// known, the belief-state searches find no plan and the sampled search
// finds one: their "No plan was found." proves nothing there, so however
// the modes' processes race, the plan is the result.
TEST(Portfolio, ABeliefStateNoPlanDoesNotEndTheRunOverImpossibilityLaws) {
  TempFile domain(
      "fluent p;\nfluent q;\nfluent g;\naction a;\na causes g;\n"
      "impossible a if p, q;\ninitially -p | -q;\ninitially -g;\ngoal g;\n");
  const RunResult belief = run_binary({domain.path(), "--search", "ehc"});
  ASSERT_NE(belief.out.find("No plan was found."), std::string::npos);
  for (int run = 0; run < 8; ++run) {
    const RunResult r = run_binary(
        {domain.path(), "--search", "auto", "--jobs", "4", "--quiet"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Found a plan of length 1:\n\"a\" \n") << "run " << run;
  }
}

// Input that every mode refuses is reported once, as a run without the
// portfolio reports it.
TEST(Portfolio, RefusedInputIsReportedOnce) {
  TempFile broken("fluent p;\naction a;\na causes q;\ngoal p;\n");
  const std::vector<std::vector<std::string>> cases = {
      {"/nonexistent/domain.al"},
      {broken.path()},
  };
  for (const std::vector<std::string>& files : cases) {
    SCOPED_TRACE(files[0]);
    std::vector<std::string> plain_args = files;
    plain_args.insert(plain_args.end(), {"--search", "sample"});
    const RunResult plain = run_binary(plain_args);
    for (const char* jobs : {"1", "4"}) {
      std::vector<std::string> args = files;
      args.insert(args.end(), {"--search", "auto", "--jobs", jobs});
      const RunResult r = run_binary(args);
      EXPECT_EQ(r.status, plain.status);
      EXPECT_NE(plain.status, 0);
      EXPECT_EQ(r.err, plain.err);
      EXPECT_EQ(r.out.rfind(plain.out, 0), 0u) << r.out;
    }
  }
}

TEST(Portfolio, TimeLimitEndsEveryMode) {
  TempFile domain(testing_support::parity_domain());
  for (const char* jobs : {"1", "2", "4"}) {
    SCOPED_TRACE(jobs);
    const auto start = std::chrono::steady_clock::now();
    const RunResult r = run_binary({domain.path(), "--search", "auto", "--jobs",
                                    jobs, "--time-limit", "2"});
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
            .count();
    EXPECT_EQ(r.status, 4) << r.out << r.err;
    EXPECT_NE(r.out.find("\nTime limit reached.\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nPortfolio result: none\n"), std::string::npos);
    // The limit, and at most one grace period of a mode that overran it.
    EXPECT_LT(seconds, 2 + 5 + 2);
    EXPECT_EQ(processes_left(domain.path()), 0);
  }
}

TEST(Portfolio, ASignalEndsEveryMode) {
  TempFile domain(testing_support::parity_domain());
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    const std::string bin = CONFORMIST_BIN;
    std::vector<std::string> args = {bin,    domain.path(), "--search",
                                     "auto", "--jobs",      "3"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(
        posix_spawn(&pid, bin.c_str(), &files, nullptr, argv.data(), environ),
        0);
    posix_spawn_file_actions_destroy(&files);
    // Until the modes run: three processes besides the portfolio.
    for (int i = 0; i < 100 && processes_naming(domain.path()) < 4; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(processes_naming(domain.path()), 4);
    kill(pid, sig);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The modes end as at their limit, and the portfolio with the shell's
    // status of the signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
    EXPECT_EQ(processes_left(domain.path()), 0);
  }
}

}  // namespace
