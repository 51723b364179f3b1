// The portfolio of --search auto.  The modes are split over --jobs slots;
// each slot runs its modes one after another, every one as a child process
// of this binary (/proc/self/exe) with the user's options, --search MODE and
// a share of the time limit, its output captured through pipes, and what it
// decided written on a pipe of its own (run/json_report.hpp).  The first
// child that ends with a result (a plan, a proof that there is none, or any
// other normal end) wins: its output is printed as it is, the others are
// killed.
#include "cli/portfolio.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "run/json_report.hpp"
#include "cli/option_table.hpp"
#include "base/output.hpp"
#include "run/planner.hpp"
#include "base/progress.hpp"
#include "base/status.hpp"
#include "search/modes.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The modes in the order of their turns, as each declares its turn and
// weight (search/modes.hpp): a mode gets the time left to its slot times its
// weight over the weights of the modes still to run there.
std::vector<const SearchModeEntry*> modes;
int mode_count = 0;
// The most modes the tables that the signal handler reads have room for.
constexpr int MAX_MODES = 16;

// A child still running this long after its share is killed; the planner's
// own alarm ends a run within the same grace after its limit.
constexpr double GRACE_SECONDS = 5;
// Without --time-limit the shares of a slot's first round add up to this,
// and every later round doubles them; a slot's last mode runs unbounded.
constexpr double FIRST_ROUND_SECONDS = 60;
// The longest --time-limit a mode is given (the option takes up to 1e9),
// reached only after twenty-odd rounds.
constexpr double LONGEST_SHARE = 1e8;
// A share shorter than this is not worth starting a process for.
constexpr double SHORTEST_SHARE = 0.05;

enum class Outcome {
  Result,       // status 0: a plan, a proof that there is none, or the like
  TimeLimit,    // the share ran out
  OutOfMemory,  // status 3
  InputError,   // status 1: the input, or an option the mode refuses
  Failed,       // any other status, or a signal the portfolio did not send
};

struct Child {
  int mode = 0;
  pid_t pid = -1;
  int out = -1;  // read ends of the child's standard output and error
  int err = -1;
  int record = -1;  // read end of its result record (RESULT_FD_VARIABLE)
  std::string out_text;
  std::string err_text;
  // What the child says it decided ("plan", "no plan", ...); empty when it
  // ended without saying, as a process that was killed does.
  std::string result;
  Clock::time_point start;
  Clock::time_point kill_at;  // Clock::time_point::max() when unbounded
  bool killed = false;        // by the portfolio, at kill_at
  int wait_status = 0;
};

struct Slot {
  std::deque<int> queue;    // modes still to start in this round
  std::vector<int> again;   // modes of this round whose share ran out
  double round_weight = 0;  // the weights of this round's modes
  int round = 0;
  bool busy = false;
};

// One line of the statistics: what each mode did.
struct Record {
  int mode;
  double seconds;
  std::string what;
  std::string json;  // the mode's --json report, with --json
};

// The children alive, for the signal handler.  A child forked but not yet
// entered here dies with the portfolio through its parent-death signal.
volatile pid_t alive[MAX_MODES];
// The plan files the children write, removed when a signal ends the run.
char plan_dir[4096];
char plan_paths[MAX_MODES][4200];
// The JSON reports the children write, with --json, in the same folder.
char json_paths[MAX_MODES][4200];
// The files of the children's state for the progress line, when it is
// drawn; also there.
char state_paths[MAX_MODES][4200];

void remove_plan_files() {
  if (plan_dir[0] == '\0') return;
  for (const char* path : plan_paths)
    if (path[0] != '\0') unlink(path);
  for (const char* path : json_paths)
    if (path[0] != '\0') unlink(path);
  for (const char* path : state_paths)
    if (path[0] != '\0') unlink(path);
  rmdir(plan_dir);
}

std::string file_text(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  return text.str();
}
// SIGINT or SIGTERM once one has come: the modes are handed it and end as
// at their time limit, with a plan when they have one.
volatile std::sig_atomic_t stop_signal = 0;

void on_signal(int sig) {
  if ((sig == SIGINT || sig == SIGTERM) && stop_signal == 0) {
    stop_signal = sig;
    return;
  }
  // A second interrupt, or a hang-up or broken pipe: at once.
  for (volatile pid_t& pid : alive)
    if (pid > 0) kill(pid, SIGKILL);
  remove_plan_files();
  if (stop_signal != 0 && (sig == SIGINT || sig == SIGTERM))
    end_run_now(stop_signal == SIGINT ? Status::Interrupted
                                      : Status::Terminated);
  signal(sig, SIG_DFL);
  raise(sig);
}

double seconds_since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

Clock::time_point after(Clock::time_point t, double seconds) {
  return t + std::chrono::duration_cast<Clock::duration>(
                 std::chrono::duration<double>(seconds));
}

// The user's arguments without those the portfolio sets for each mode.
std::vector<std::string> kept_arguments(int argc, char** argv) {
  std::vector<std::string> kept = {argv[0], argv[1]};
  int first = 2;
  if (argc > 2 && argv[2][0] != '-') {
    kept.push_back(argv[2]);
    first = 3;
  }
  for (int i = first; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool is_long = arg.rfind("--", 0) == 0;
    const std::size_t eq = is_long ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, eq);
    const OptionRow* row = find_option(name);
    const bool separate_value = row != nullptr &&
                                row->kind != ValueKind::None &&
                                row->kind != ValueKind::Actions &&
                                eq == std::string::npos && i + 1 < argc;
    const bool dropped = name == "--search" || name == "--jobs" ||
                         name == "--time-limit" || name == "--plan-file" ||
                         name == "--json";
    if (!dropped) kept.push_back(arg);
    if (separate_value) {
      ++i;
      if (!dropped) kept.push_back(argv[i]);
    }
  }
  return kept;
}

std::string seconds_text(double seconds) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", std::max(seconds, 0.001));
  return text;
}

// Forks and executes the mode; the child's descriptors 1 and 2 are pipes to
// the portfolio, its standard input /dev/null.  share < 0: no time limit.
Child start_child(int mode, const std::vector<std::string>& kept,
                  double share) {
  Child c;
  c.mode = mode;
  c.start = Clock::now();
  c.kill_at = share < 0 ? Clock::time_point::max()
                        : after(c.start, share + GRACE_SECONDS);
  std::vector<std::string> args = kept;
  args.insert(args.end(), {"--search", modes[mode]->name});
  if (share >= 0)
    args.insert(args.end(), {"--time-limit", seconds_text(share)});
  if (plan_paths[mode][0] != '\0')
    args.insert(args.end(), {"--plan-file", plan_paths[mode]});
  if (json_paths[mode][0] != '\0') {
    unlink(json_paths[mode]);
    args.insert(args.end(), {"--json", json_paths[mode]});
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The environment is made before the fork: the child only executes.
  std::vector<std::string> variables;
  if (state_paths[mode][0] != '\0') {
    unlink(state_paths[mode]);
    variables.push_back(std::string(progress::STATE_FILE_VARIABLE) + "=" +
                        state_paths[mode]);
  }
  variables.push_back(std::string(RESULT_FD_VARIABLE) + "=" +
                      std::to_string(RESULT_FD));
  const std::string prefix = std::string(progress::STATE_FILE_VARIABLE) + "=";
  const std::string record_prefix = std::string(RESULT_FD_VARIABLE) + "=";
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string(*e).rfind(prefix, 0) != 0 &&
        std::string(*e).rfind(record_prefix, 0) != 0)
      variables.push_back(*e);
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);

  int out[2], err[2], record[2];
  if (pipe2(out, O_CLOEXEC) != 0) return c;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return c;
  }
  if (pipe2(record, O_CLOEXEC) != 0) {
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    return c;
  }
  const pid_t parent = getpid();
  // An interrupt handed on between the fork and the mode's own handlers
  // would meet the portfolio's handler, or the default action, and be lost:
  // the child starts with both signals blocked, and the mode unblocks them
  // once it catches them (arm_limits).
  sigset_t stops, before;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  sigprocmask(SIG_BLOCK, &stops, &before);
  const pid_t pid = fork();
  if (pid != 0) sigprocmask(SIG_SETMASK, &before, nullptr);
  if (pid == 0) {
    for (int sig : {SIGINT, SIGTERM}) {
      struct sigaction old {};
      if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
        signal(sig, SIG_DFL);
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A terminal's Ctrl-C reaches the portfolio alone, which hands it on
    // once: a mode that got it twice would end without its plan.
    setpgid(0, 0);
    if (getppid() != parent) _exit(static_cast<int>(Status::Internal));
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    // The record's descriptor is the one the variable names, open across
    // the exec (dup2 onto itself would keep its close-on-exec flag).
    if (record[1] == RESULT_FD)
      fcntl(RESULT_FD, F_SETFD, 0);
    else
      dup2(record[1], RESULT_FD);
    // Descriptors the planner was started with (a fuzzer's, a shell's) are
    // the portfolio's, not the mode's.
    close_range(RESULT_FD + 1, ~0U, 0);
    execve("/proc/self/exe", argv.data(), envp.data());
    static const char message[] =
        "ERROR: The planner cannot start its own binary again.\n";
    [[maybe_unused]] ssize_t n =
        write(STDERR_FILENO, message, sizeof message - 1);
    _exit(static_cast<int>(Status::Internal));
  }
  close(out[1]);
  close(err[1]);
  close(record[1]);
  if (pid < 0) {
    close(out[0]);
    close(err[0]);
    close(record[0]);
    return c;
  }
  c.pid = pid;
  c.out = out[0];
  c.err = err[0];
  c.record = record[0];
  alive[mode] = pid;
  return c;
}

Outcome outcome_of(const Child& c) {
  if (c.pid < 0) return Outcome::Failed;
  if (WIFEXITED(c.wait_status)) {
    switch (static_cast<Status>(WEXITSTATUS(c.wait_status))) {
      case Status::Ok:
        return Outcome::Result;
      case Status::TimeLimit:
        return Outcome::TimeLimit;
      case Status::OutOfMemory:
        return Outcome::OutOfMemory;
      case Status::UsageOrInput:
        // An exception nothing caught is no verdict on the input.
        return c.err_text.find("ERROR: Internal error") != std::string::npos
                   ? Outcome::Failed
                   : Outcome::InputError;
      case Status::Interrupted:
      case Status::Terminated:
        // The interrupt the portfolio handed on: a plan the mode had by
        // then is a result, like one found within its share.
        return c.result == "plan" ? Outcome::Result : Outcome::TimeLimit;
      default:
        return Outcome::Failed;
    }
  }
  // A mode that the interrupt met before it could catch it.
  if (stop_signal != 0 && WIFSIGNALED(c.wait_status) &&
      WTERMSIG(c.wait_status) == stop_signal)
    return Outcome::TimeLimit;
  return c.killed ? Outcome::TimeLimit : Outcome::Failed;
}

// Whether a line of text ends in the words: a result follows the progress
// line it ends ("Heuristic values: 1 No plan was found.").
bool has_line(const std::string& text, const std::string& words) {
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (l.size() >= words.size() &&
        l.compare(l.size() - words.size(), words.size(), words) == 0)
      return true;
  return false;
}

std::string describe(const Child& c, Outcome o) {
  switch (o) {
    case Outcome::Result:
      return c.result == "no plan" || c.result == "plan" ? c.result
                                                         : "result";
    case Outcome::TimeLimit:
      return stop_signal != 0 && !c.killed ? "interrupted" : "time limit";
    case Outcome::OutOfMemory:
      return "out of memory";
    case Outcome::InputError:
      return "refused the input";
    case Outcome::Failed:
      break;
  }
  if (c.pid < 0) return "could not start";
  if (WIFSIGNALED(c.wait_status))
    return "ended by signal " + std::to_string(WTERMSIG(c.wait_status));
  return "ended with status " + std::to_string(WEXITSTATUS(c.wait_status));
}

// Reads what is there on one of the child's pipes; closes it at its end.
void drain(int& fd, std::string& text) {
  char buf[65536];
  const ssize_t n = read(fd, buf, sizeof buf);
  if (n > 0) {
    text.append(buf, static_cast<std::size_t>(n));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    close(fd);
    fd = -1;
  }
}

// Reads the record of a child that has ended, which wrote it, if at all,
// as its last act: the pipe holds the whole line, and no one else writes.
void read_result(Child& c) {
  if (c.record < 0) return;
  std::string text;
  char buf[256];
  for (ssize_t n; (n = read(c.record, buf, sizeof buf)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buf, static_cast<std::size_t>(n));
  }
  close(c.record);
  c.record = -1;
  // One line, or nothing said.
  if (!text.empty() && text.back() == '\n' &&
      text.find('\n') == text.size() - 1)
    c.result = text.substr(0, text.size() - 1);
}

void stop(Child& c) {
  if (c.pid < 0) return;
  kill(c.pid, SIGKILL);
  for (int* fd : {&c.out, &c.err, &c.record})
    if (*fd >= 0) {
      close(*fd);
      *fd = -1;
    }
  while (waitpid(c.pid, &c.wait_status, 0) < 0 && errno == EINTR) {
  }
  alive[c.mode] = 0;
}

class Portfolio {
 public:
  Portfolio(const Planner& planner, int argc, char** argv, bool belief_proofs)
      : m_planner(planner),
        m_belief_proofs(belief_proofs),
        m_kept(kept_arguments(argc, argv)),
        m_start(Clock::now()),
        m_limited(planner.m_time_limit > 0),
        m_deadline(after(m_start, planner.m_time_limit)) {
    const int slots = static_cast<int>(std::min<std::uint64_t>(
        std::max<std::uint64_t>(planner.m_jobs, 1), mode_count));
    m_slots.resize(static_cast<std::size_t>(slots));
    m_children.resize(m_slots.size());
    // The sampled search has a slot of its own as soon as there are two.
    for (int mode = 0; mode < mode_count; ++mode) {
      const int slot =
          slots == 1 || mode == 0 ? 0 : 1 + (mode - 1) % (slots - 1);
      m_slots[static_cast<std::size_t>(slot)].queue.push_back(mode);
    }
    for (Slot& s : m_slots)
      for (int mode : s.queue) s.round_weight += modes[mode]->portfolio_weight;
  }

  [[noreturn]] void run();

 private:
  // The share of the slot's next mode, and the mode; false when the slot
  // has nothing left to run.  A share < 0 is unbounded.
  bool next_mode(Slot& s, int& mode, double& share);
  void start_slots();
  void wait_for_children();
  void finish(std::size_t slot);
  [[noreturn]] void end(Child* shown, Status status);

  const Planner& m_planner;
  const bool m_belief_proofs;  // see run_portfolio
  const std::vector<std::string> m_kept;
  const Clock::time_point m_start;
  const bool m_limited;
  const Clock::time_point m_deadline;  // under --time-limit
  std::vector<Slot> m_slots;
  std::vector<Child> m_children;  // per slot; pid < 0 when idle
  std::vector<Record> m_records;
  bool m_decided = false;
  bool m_out_of_time = false;  // a mode was left out for want of time
  // The last children that ended by each outcome that decides nothing.
  Child m_time_limited, m_refused, m_out_of_memory, m_failed;
  // A belief-state search's "No plan was found." where it proves nothing.
  Child m_unproved;
  bool m_any_unproved = false;
  bool m_any[5] = {};  // by Outcome
  Child m_winner;
};

bool Portfolio::next_mode(Slot& s, int& mode, double& share) {
  if (s.queue.empty() && !m_limited && !s.again.empty()) {
    s.queue.assign(s.again.begin(), s.again.end());
    s.again.clear();
    s.round_weight = 0;
    for (int m : s.queue) s.round_weight += modes[m]->portfolio_weight;
    ++s.round;
  }
  if (s.queue.empty()) return false;
  mode = s.queue.front();
  const double weight = modes[mode]->portfolio_weight;
  if (m_limited) {
    double left = 0;
    for (int m : s.queue) left += modes[m]->portfolio_weight;
    const double remaining =
        std::chrono::duration<double>(m_deadline - Clock::now()).count();
    share = remaining * weight / left;
    if (remaining < SHORTEST_SHARE) {
      s.queue.clear();
      m_out_of_time = true;
      return false;
    }
    share = std::max(share, std::min(remaining, SHORTEST_SHARE));
  } else if (s.queue.size() == 1 && s.again.empty()) {
    share = -1;
  } else {
    share =
        std::min(LONGEST_SHARE, FIRST_ROUND_SECONDS * std::ldexp(1.0, s.round) *
                                    weight / s.round_weight);
  }
  s.queue.pop_front();
  return true;
}

void Portfolio::start_slots() {
  for (std::size_t i = 0; i < m_slots.size(); ++i) {
    Slot& s = m_slots[i];
    while (!s.busy && !m_decided && stop_signal == 0) {
      int mode = 0;
      double share = 0;
      if (!next_mode(s, mode, share)) break;
      m_children[i] = start_child(mode, m_kept, share);
      if (m_children[i].pid > 0) {
        s.busy = true;
      } else {
        finish(i);
      }
    }
  }
}

// Waits until some child has ended or passed its share, and deals with it.
void Portfolio::wait_for_children() {
  std::vector<pollfd> fds;
  std::vector<std::size_t> owner;
  Clock::time_point first_kill = Clock::time_point::max();
  for (std::size_t i = 0; i < m_children.size(); ++i) {
    Child& c = m_children[i];
    if (!m_slots[i].busy) continue;
    for (int fd : {c.out, c.err})
      if (fd >= 0) {
        fds.push_back({fd, POLLIN, 0});
        owner.push_back(i);
      }
    if (!c.killed) first_kill = std::min(first_kill, c.kill_at);
  }
  int timeout = -1;
  if (first_kill != Clock::time_point::max()) {
    const double wait =
        std::chrono::duration<double>(first_kill - Clock::now()).count();
    timeout = static_cast<int>(std::ceil(std::max(wait, 0.0) * 1000));
  }
  // An interrupt that comes just before the wait is seen within this much.
  constexpr int SIGNAL_WAIT_MS = 200;
  if (timeout < 0 || timeout > SIGNAL_WAIT_MS) timeout = SIGNAL_WAIT_MS;
  if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
  for (std::size_t k = 0; k < fds.size(); ++k) {
    if (fds[k].revents == 0) continue;
    Child& c = m_children[owner[k]];
    if (fds[k].fd == c.out)
      drain(c.out, c.out_text);
    else
      drain(c.err, c.err_text);
  }
  const Clock::time_point now = Clock::now();
  for (std::size_t i = 0; i < m_children.size(); ++i) {
    Child& c = m_children[i];
    if (!m_slots[i].busy) continue;
    if (!c.killed && now >= c.kill_at) {
      c.killed = true;
      kill(c.pid, SIGKILL);
    }
    if (c.out >= 0 || c.err >= 0) continue;
    while (waitpid(c.pid, &c.wait_status, 0) < 0 && errno == EINTR) {
    }
    read_result(c);
    alive[c.mode] = 0;
    m_slots[i].busy = false;
    finish(i);
    if (m_decided) return;
  }
}

void Portfolio::finish(std::size_t slot) {
  Child& c = m_children[slot];
  const Outcome o = outcome_of(c);
  m_records.push_back({c.mode, seconds_since(c.start), describe(c, o),
                       json_paths[c.mode][0] != '\0'
                           ? file_text(json_paths[c.mode])
                           : std::string()});
  if (o == Outcome::Failed && (c.pid < 0 || WIFSIGNALED(c.wait_status)))
    std::cerr << "ERROR: The search mode " << modes[c.mode]->name << " "
              << m_records.back().what << "." << std::endl;
  const bool first = !m_any[static_cast<int>(o)];
  m_any[static_cast<int>(o)] = true;
  switch (o) {
    case Outcome::Result:
      if (!m_belief_proofs && modes[c.mode]->belief_states &&
          c.result == "no plan") {
        m_records.back().what = "no plan, which proves nothing here";
        m_any_unproved = true;
        m_unproved = std::move(c);
        return;
      }
      m_decided = true;
      m_winner = std::move(c);
      return;
    case Outcome::TimeLimit:
      // Without a time limit its slot takes it up again next round.
      if (!m_limited) m_slots[slot].again.push_back(c.mode);
      m_time_limited = std::move(c);
      return;
    case Outcome::OutOfMemory:
      m_out_of_memory = std::move(c);
      return;
    case Outcome::InputError:
      // The first refusal is the one shown: a later one of the same input
      // says the same.
      if (first) m_refused = std::move(c);
      return;
    case Outcome::Failed:
      m_failed = std::move(c);
      return;
  }
}

void Portfolio::run() {
  bool handed_on = false;
  for (;;) {
    start_slots();
    bool busy = false;
    for (const Slot& s : m_slots) busy = busy || s.busy;
    if (m_decided || !busy) break;
    if (stop_signal != 0 && !handed_on) {
      handed_on = true;
      for (std::size_t i = 0; i < m_children.size(); ++i)
        if (m_slots[i].busy) kill(m_children[i].pid, stop_signal);
    }
    wait_for_children();
  }
  const Status stopped = stop_signal == SIGINT    ? Status::Interrupted
                         : stop_signal == SIGTERM ? Status::Terminated
                                                  : Status::Ok;
  for (std::size_t i = 0; i < m_children.size(); ++i)
    if (m_slots[i].busy) {
      stop(m_children[i]);
      m_records.push_back({m_children[i].mode,
                           seconds_since(m_children[i].start), "stopped", ""});
    }
  if (m_decided) end(&m_winner, stop_signal != 0 ? stopped : Status::Ok);
  if (stop_signal != 0) end(&m_time_limited, stopped);
  if (m_any[static_cast<int>(Outcome::TimeLimit)] || m_out_of_time)
    end(&m_time_limited, Status::TimeLimit);
  if (m_any[static_cast<int>(Outcome::InputError)])
    end(&m_refused, Status::UsageOrInput);
  if (m_any[static_cast<int>(Outcome::OutOfMemory)])
    end(&m_out_of_memory, Status::OutOfMemory);
  if (m_any[static_cast<int>(Outcome::Failed)])
    end(&m_failed, Status::Internal);
  // Every mode ran to its end and only belief-state searches answered: their
  // verdict is the one there is.
  if (m_any_unproved) end(&m_unproved, Status::Ok);
  end(&m_failed, Status::Internal);
}

void Portfolio::end(Child* shown, Status status) {
  const bool quiet = m_planner.m_quiet;
  progress::stop();
  if (!m_planner.m_json_file.empty()) {
    PortfolioOutcome outcome;
    if (status == Status::Ok) outcome.winner = modes[shown->mode]->name;
    outcome.proof = !(m_any_unproved && shown == &m_unproved);
    outcome.shown_output = shown->out_text;
    for (const Record& r : m_records) {
      std::string run = r.json;
      while (!run.empty() && (run.back() == '\n' || run.back() == ' '))
        run.pop_back();
      outcome.modes.push_back({modes[r.mode]->name, r.seconds, r.what, run});
    }
    note_portfolio(outcome);
  }
  std::cout << shown->out_text;
  // A child killed past its share could not say so itself, and a mode
  // left out for want of time has no output.
  const bool stopped =
      status == Status::Interrupted || status == Status::Terminated;
  const bool plan = status == Status::Ok || (stopped && m_decided);
  if (status == Status::TimeLimit &&
      !has_line(shown->out_text, "Time limit reached."))
    std::cout << (quiet || shown->out_text.empty() ? "" : "\n")
              << "Time limit reached.\n";
  if (stopped && !plan && !has_line(shown->out_text, "Interrupted."))
    std::cout << (quiet || shown->out_text.empty() ? "" : "\n")
              << "Interrupted.\n";
  // Refused input reads as a run without the portfolio would have it.
  if (!quiet && status != Status::UsageOrInput) {
    std::cout << "Portfolio result: "
              << (plan ? modes[shown->mode]->name : "none")
              << "\nPortfolio modes run:";
    for (std::size_t i = 0; i < m_records.size(); ++i)
      std::cout << (i == 0 ? " " : "; ") << modes[m_records[i].mode]->name
                << ' ' << seconds_text(m_records[i].seconds) << " s "
                << m_records[i].what;
    char total[64];
    std::snprintf(total, sizeof total, "%.3f", seconds_since(m_start));
    std::cout << "\nPortfolio total time: " << total << " (sec)\n";
  }
  std::cout << std::flush;
  std::cerr << shown->err_text << std::flush;
  if (plan && !m_planner.m_plan_file.empty()) {
    std::ifstream in(plan_paths[shown->mode], std::ios::binary);
    if (in) {
      std::ostringstream text;
      text << in.rdbuf();
      std::string error;
      if (!write_file_atomically(m_planner.m_plan_file, text.str(), error)) {
        std::cerr << "ERROR: The plan file " << ::shown(m_planner.m_plan_file)
                  << " cannot be written: " << error << "." << std::endl;
        status = Status::UsageOrInput;
      }
    }
  }
  remove_plan_files();
  end_run(status);
}

}  // namespace

bool runs_portfolio(const Planner& planner) {
  return planner.m_portfolio && planner.m_task == SEARCH &&
         planner.m_emit_al_file.empty();
}

void run_portfolio(const Planner& planner, int argc, char** argv,
                   bool belief_proofs) {
  for (const SearchModeEntry* mode : search_modes())
    if (mode->portfolio_turn > 0) modes.push_back(mode);
  std::stable_sort(modes.begin(), modes.end(),
                   [](const SearchModeEntry* a, const SearchModeEntry* b) {
                     return a->portfolio_turn < b->portfolio_turn;
                   });
  mode_count = static_cast<int>(modes.size());
  if (mode_count == 0 || mode_count > MAX_MODES) {
    std::cerr << "ERROR: Internal error: the portfolio has " << mode_count
              << " modes, not 1 to " << MAX_MODES << "." << std::endl;
    end_run(Status::Internal);
  }
  if (!planner.m_plan_file.empty() || !planner.m_json_file.empty() ||
      progress::active()) {
    const char* tmp = std::getenv("TMPDIR");
    std::snprintf(plan_dir, sizeof plan_dir, "%s/conformist-auto-XXXXXX",
                  tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
    if (mkdtemp(plan_dir) == nullptr) {
      std::cerr << "ERROR: No folder for the modes' plan files: "
                << std::strerror(errno) << "." << std::endl;
      end_run(Status::UsageOrInput);
    }
    for (int mode = 0; mode < mode_count; ++mode) {
      if (!planner.m_plan_file.empty())
        std::snprintf(plan_paths[mode], sizeof plan_paths[mode], "%s/%s.plan",
                      plan_dir, modes[mode]->name);
      if (!planner.m_json_file.empty())
        std::snprintf(json_paths[mode], sizeof json_paths[mode], "%s/%s.json",
                      plan_dir, modes[mode]->name);
      if (progress::active())
        std::snprintf(state_paths[mode], sizeof state_paths[mode],
                      "%s/%s.state", plan_dir, modes[mode]->name);
    }
    // The line names each running mode with the state it last wrote.
    progress::set_source([] {
      const std::string head =
          std::string(portfolio_search_mode().name) + ":";
      std::string text = head;
      for (int mode = 0; mode < mode_count; ++mode) {
        if (alive[mode] <= 0) continue;
        std::string state = file_text(state_paths[mode]);
        while (!state.empty() && state.back() == ' ') state.pop_back();
        text += std::string(text == head ? " " : "; ") + modes[mode]->name +
                (state.empty() ? "" : " " + state);
      }
      return text;
    });
  }
  // A signal the planner was started ignoring (nohup's SIGHUP) stays
  // ignored, by the modes too; the others are caught here and, through the
  // exec, back at their defaults in the modes.
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
      continue;
    sigaction(sig, &action, nullptr);
  }
  watch_standard_output();
  Portfolio(planner, argc, argv, belief_proofs).run();
}

namespace {

// Not a search of its own: the run hands the search to the portfolio
// (runs_portfolio), which starts the modes in their turns.
const SearchModeDeclaration DECLARATION({
    .name = "auto",
    .rank = 5,
    .help = {"Run the other modes in turn, each for a share of the",
             "time limit, the sampled search first; the first plan",
             "or proof that there is none ends the run."},
    .help_after = "--anytime",
});

}  // namespace
