// SIGINT and SIGTERM end a run as its time limit does: the best checked
// plan so far printed and in --plan-file, then the statistics block, and
// the shell's status of the signal; a second SIGINT ends the run at once.
// The signal is sent once the run shows it has reached the phase a case is
// about (a line of its output, its first plan file), never after a delay.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/parity_domain.hpp"
#include "support/run_binary.hpp"
#include "support/small_domains.hpp"

using testing_support::run_binary;
using testing_support::RunResult;
using testing_support::slurp;
using testing_support::TempFile;

namespace {

// The quoted names of a printed plan as the plan file has them, a line
// each: "dunk(p1,t2)" is "(dunk p1 t2)".
std::string competition_lines(const std::string& names) {
  std::string lines;
  const std::regex quoted("\"([^\"]*)\"");
  for (std::sregex_iterator i(names.begin(), names.end(), quoted), end;
       i != end; ++i) {
    std::string line = "(";
    for (char c : (*i)[1].str())
      if (c == '(' || c == ',')
        line += ' ';
      else if (c != ')')
        line += c;
    lines += line + ")\n";
  }
  return lines;
}

bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// A run of the planner in the background, its output in files.
class Running {
 public:
  explicit Running(const std::vector<std::string>& args) {
    std::vector<std::string> all{CONFORMIST_BIN};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, m_out.path().c_str(),
                                     O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&files, 2, m_err.path().c_str(),
                                     O_WRONLY | O_TRUNC, 0);
    // A test run from a background job has SIGINT ignored, which the
    // planner would keep: the run gets the default dispositions.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    if (posix_spawn(&m_pid, CONFORMIST_BIN, &files, &attributes, argv.data(),
                    environ) != 0)
      m_pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
  }

  // A run a failed expectation left behind does not outlive the test.
  ~Running() {
    if (m_pid > 0 && !m_finished) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &m_status, 0);
    }
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

  // Waits until ready() holds, or the run has ended (then false).  The
  // guard of two minutes is only there so that a broken run fails the test
  // instead of hanging it.
  bool wait_until(const std::function<bool()>& ready) {
    for (int i = 0; i < 2400; ++i) {
      if (ready()) return true;
      if (m_pid < 0) return false;
      if (waitpid(m_pid, &m_status, WNOHANG) != 0) {
        m_finished = true;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  bool printed(const std::string& text) const {
    return slurp(m_out.path()).find(text) != std::string::npos;
  }

  // Whether the run has its handler of sig in place (from
  // /proc/PID/status), before which a signal would end it by default.
  bool catches(int sig) const {
    const std::string status =
        slurp("/proc/" + std::to_string(m_pid) + "/status");
    const std::size_t at = status.find("SigCgt:\t");
    if (at == std::string::npos) return false;
    const unsigned long long mask =
        std::stoull(status.substr(at + 8, 16), nullptr, 16);
    return (mask >> (sig - 1) & 1) != 0;
  }

  void send(int sig) const { kill(m_pid, sig); }

  // Waits for the end; the status is -1 when a signal ended the process.
  RunResult finish() {
    RunResult r;
    while (!m_finished && waitpid(m_pid, &m_status, 0) < 0) {
    }
    m_finished = true;
    r.status = WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
    r.out = slurp(m_out.path());
    r.err = slurp(m_err.path());
    return r;
  }

 private:
  TempFile m_out{""}, m_err{""};
  pid_t m_pid = -1;
  bool m_finished = false;  // reaped, with m_status
  int m_status = 0;
};

// A plan of 300000 flips, long to encode and check.
std::string long_plan() {
  std::string plan;
  for (int i = 0; i < 300000; ++i)
    plan += "(t" + std::to_string(i % 30) + ")\n";
  return plan;
}

TEST(Interrupt, EndsARunWithoutAPlanAsTheTimeLimitDoes) {
  TempFile parity(testing_support::parity_domain());
  TempFile plan(long_plan(), ".plan");
  struct Case {
    std::string name;
    std::vector<std::string> options;
    std::string phase;  // a line the run has printed before the signal
    int sig;
  };
  const std::vector<Case> cases = {
      {"default search", {}, "Goals satisfied: ", SIGINT},
      {"ehc", {"--search", "ehc"}, "Heuristic values: ", SIGTERM},
      {"alt", {"--search", "alt"}, "done.", SIGINT},
      {"sampled search", {"--search", "sample"}, "Sampled worlds: ", SIGTERM},
      {"validation", {"--validate", plan.path()}, "Number of goals:", SIGINT},
      {"quiet", {"--quiet"}, "", SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{parity.path()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    Running run(args);
    ASSERT_TRUE(run.wait_until(
        [&] { return run.catches(c.sig) && run.printed(c.phase); }));
    run.send(c.sig);
    const RunResult r = run.finish();
    EXPECT_EQ(r.status, 128 + c.sig) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    if (c.name == "quiet") {
      EXPECT_EQ(r.out, "Interrupted.\n");
      continue;
    }
    const std::size_t stop = r.out.find("\nInterrupted.\n\nSTATISTICS\n");
    ASSERT_NE(stop, std::string::npos) << r.out.substr(0, 3000);
    EXPECT_NE(r.out.find("Total CNF-states explored: ", stop),
              std::string::npos);
    EXPECT_EQ(r.out.find("Time limit"), std::string::npos);
  }
}

TEST(Interrupt, KeepsTheBestPlanOfTheSearchForShorterOnes) {
  // Its first plan is shortest, but nothing proves it so, and the search
  // for shorter plans goes on until the signal.
  TempFile domain(testing_support::switches());
  const std::pair<std::string, int> cases[] = {{"sample", SIGINT},
                                               {"ehc", SIGTERM}};
  for (const auto& [mode, sig] : cases) {
    SCOPED_TRACE(mode);
    TempFile plan_file("", ".plan");
    std::remove(plan_file.path().c_str());
    TempFile report("", ".json");
    Running run({domain.path(), "--search", mode, "--anytime", "--plan-file",
                 plan_file.path(), "--json", report.path()});
    // The first plan is written before the search for a shorter one.
    ASSERT_TRUE(run.wait_until([&] { return exists(plan_file.path()); }));
    const std::string first = slurp(plan_file.path());
    run.send(sig);
    const RunResult r = run.finish();
    EXPECT_EQ(r.status, 128 + sig) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("An interrupt ended the search for shorter plans."),
              std::string::npos)
        << r.out;
    std::smatch m;
    const std::regex found("\nFound a plan of length ([0-9]+):\n(.*) \n");
    ASSERT_TRUE(std::regex_search(r.out, m, found)) << r.out;
    const std::size_t length = std::stoul(m[1]);
    EXPECT_GT(length, 0u);
    const std::string filed = competition_lines(m[2]);
    EXPECT_EQ(slurp(plan_file.path()), filed);
    EXPECT_LE(filed.size(), first.size());
    EXPECT_NE(r.out.find("\nSTATISTICS\n", m.position(0)), std::string::npos);
    const RunResult check =
        run_binary({domain.path(), "--validate", plan_file.path()});
    EXPECT_EQ(check.status, 0) << check.out;
    // The record of the run says why it ended, and holds the plan kept.
    const std::string json = slurp(report.path());
    EXPECT_NE(json.find("\"result\": \"interrupted\""), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"plan_length\": " + std::to_string(length)),
              std::string::npos)
        << json;
  }
}

TEST(Interrupt, ASecondSigintEndsTheRunAtOnce) {
  TempFile parity(testing_support::parity_domain());
  for (const std::string mode : {"default", "sample"}) {
    SCOPED_TRACE(mode);
    Running run({parity.path(), "--search", mode});
    ASSERT_TRUE(run.wait_until(
        [&] { return run.catches(SIGINT) && run.printed("done."); }));
    run.send(SIGINT);
    run.send(SIGINT);
    const RunResult r = run.finish();
    EXPECT_EQ(r.status, 130) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    // The first may have ended the run with its statistics before the
    // second came; either way the run says why it ended.
    EXPECT_NE(r.out.find("\nInterrupted.\n"), std::string::npos) << r.out;
  }
}

}  // namespace
