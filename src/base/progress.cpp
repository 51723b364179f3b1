// The progress line.  A thread wakes four times a second and, two seconds
// into the run, draws the line on standard error.  What the run writes to
// std::cout and std::cerr on the same terminal passes through a buffer that
// first takes the line away, so the run's own text stays exactly as it is
// and where it would be: the line stands at the start of an empty line, or
// after the run's unfinished line when it fits there.
#include "base/progress.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <streambuf>
#include <thread>

namespace progress {

Counters counters;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double FIRST_DRAW_SECONDS = 2.0;
constexpr auto INTERVAL = std::chrono::milliseconds(250);
// The state a mode writes for the portfolio, padded so that each write
// replaces the last without a truncation in between.
constexpr std::size_t STATE_BYTES = 120;

struct Terminal {
  std::mutex mutex;
  Clock::time_point start = Clock::now();
  std::size_t column = 0;  // of the run's own text on the terminal
  std::size_t shown = 0;   // characters of the line on the terminal now
  bool at_line_start = false;  // the line shown begins its own line
  bool stopped = false;
  std::function<std::string()> source;
};

// Never freed: the thread may still look at it while the process ends.
Terminal* terminal = nullptr;

void put(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Takes the line off the terminal; the caller holds the mutex.
void erase() {
  if (terminal->shown == 0) return;
  put(terminal->at_line_start
          ? std::string("\r\033[K")
          : "\033[" + std::to_string(terminal->shown) + "D\033[K");
  terminal->shown = 0;
}

std::size_t width() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
    return size.ws_col;
  return 80;
}

std::string line_text() {
  const double seconds =
      std::chrono::duration<double>(Clock::now() - terminal->start).count();
  char head[64];
  std::snprintf(head, sizeof head, "[%.1f s] ", seconds);
  const std::string state =
      terminal->source ? terminal->source()
                       : std::string(counters.phase.load()) + ": " +
                             state_text();
  return head + state;
}

void draw() {
  // std::cout belongs to the run's thread; what it wrote is in stdio's
  // buffer by now, since the buffer in front of it flushes each write.
  std::fflush(stdout);
  const std::lock_guard<std::mutex> lock(terminal->mutex);
  if (terminal->stopped) return;
  erase();
  std::string text = line_text();
  const std::size_t columns = width();
  if (terminal->column == 0) {
    if (text.size() >= columns) text.resize(columns - 1);
    terminal->at_line_start = true;
  } else {
    // After the run's unfinished line, where it fits; else not at all.
    if (terminal->column + 1 + text.size() >= columns) return;
    text = " " + text;
    terminal->at_line_start = false;
  }
  put(text);
  terminal->shown = text.size();
}

// A stream buffer in front of std::cout's or std::cerr's that takes the
// line away before the run's text and follows the text's column.
class Watched : public std::streambuf {
 public:
  explicit Watched(std::streambuf* out) : m_out(out) {}

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const std::lock_guard<std::mutex> lock(terminal->mutex);
    erase();
    const std::streamsize written = m_out->sputn(s, n);
    m_out->pubsync();
    std::fflush(stdout);
    for (std::streamsize i = 0; i < written; ++i)
      terminal->column = s[i] == '\n' || s[i] == '\r' ? 0 : terminal->column + 1;
    return written;
  }
  int sync() override {
    const std::lock_guard<std::mutex> lock(terminal->mutex);
    erase();
    return m_out->pubsync();
  }

 private:
  std::streambuf* m_out;
};

bool same_terminal(int a, int b) {
  struct stat sa, sb;
  return isatty(a) && isatty(b) && fstat(a, &sa) == 0 && fstat(b, &sb) == 0 &&
         sa.st_rdev == sb.st_rdev;
}

void run_line() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  std::this_thread::sleep_for(std::chrono::duration<double>(FIRST_DRAW_SECONDS));
  for (;;) {
    {
      const std::lock_guard<std::mutex> lock(terminal->mutex);
      if (terminal->stopped) return;
    }
    draw();
    std::this_thread::sleep_for(INTERVAL);
  }
}

// A mode of the portfolio: its state, written to the portfolio's file.
void run_state_file(int fd) {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  for (;;) {
    std::string text = state_text();
    text.resize(STATE_BYTES, ' ');
    [[maybe_unused]] ssize_t n = pwrite(fd, text.data(), text.size(), 0);
    std::this_thread::sleep_for(INTERVAL);
  }
}

void stop_at_exit() { stop(); }

}  // namespace

std::string state_text() {
  std::string text;
  if (const std::uint64_t w = counters.worlds.load(std::memory_order_relaxed))
    text = std::to_string(w) + (w == 1 ? " world" : " worlds") + " sampled";
  const std::uint64_t e = counters.expanded.load(std::memory_order_relaxed);
  if (e > 0 || text.empty())
    text += (text.empty() ? "" : ", ") + std::to_string(e) + " states expanded";
  if (const std::uint64_t b = counters.best_plan.load(std::memory_order_relaxed))
    text += ", best plan " + std::to_string(b);
  return text;
}

void start(bool quiet) {
  if (const char* path = std::getenv(STATE_FILE_VARIABLE);
      path != nullptr && *path != '\0') {
    const int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) std::thread(run_state_file, fd).detach();
    return;
  }
  if (quiet || terminal != nullptr || !isatty(STDERR_FILENO)) return;
  terminal = new Terminal;
  std::cerr.rdbuf(new Watched(std::cerr.rdbuf()));
  if (same_terminal(STDOUT_FILENO, STDERR_FILENO))
    std::cout.rdbuf(new Watched(std::cout.rdbuf()));
  std::atexit(stop_at_exit);
  std::at_quick_exit(stop_at_exit);
  std::thread(run_line).detach();
}

void set_source(std::function<std::string()> source) {
  if (terminal == nullptr) return;
  const std::lock_guard<std::mutex> lock(terminal->mutex);
  terminal->source = std::move(source);
}

void stop() {
  if (terminal == nullptr) return;
  std::cout << std::flush;
  const std::lock_guard<std::mutex> lock(terminal->mutex);
  erase();
  terminal->stopped = true;
}

bool active() { return terminal != nullptr; }

}  // namespace progress
