// Helpers for end-to-end tests: a domain text in a temporary file, and a
// run of the real planner binary with its standard output, standard error
// and exit status captured.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

// A file holding the given bytes, removed again when the object goes.
class TempFile {
 public:
  explicit TempFile(const std::string& content, const char* suffix = ".al") {
    std::string pattern = "/tmp/conformist_XXXXXX";
    pattern += suffix;
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    int fd = mkstemps(buf.data(), static_cast<int>(std::string(suffix).size()));
    if (fd < 0) std::abort();
    path_ = buf.data();
    std::size_t done = 0;
    while (done < content.size()) {
      ssize_t n = ::write(fd, content.data() + done, content.size() - done);
      if (n <= 0) std::abort();
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  }
  ~TempFile() { std::remove(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status; -1 when the process did not exit normally
};

// The path of a bundled example domain.
inline std::string example(const std::string& file) {
  return std::string(CONFORMIST_SOURCE_DIR) + "/examples/" + file;
}

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the planner binary with the given arguments (argument 0 is the
// binary's path).  The child's output goes to temporary files so that large
// outputs cannot block it.  posix_spawn rather than fork: copying the page
// tables of a large test process (under AddressSanitizer above all) would
// cost more than the run itself.
inline RunResult run_binary(const std::vector<std::string>& args,
                            const std::string& program = CONFORMIST_BIN) {
  TempFile out(""), err("");
  posix_spawn_file_actions_t files;
  if (posix_spawn_file_actions_init(&files) != 0 ||
      posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0) !=
          0 ||
      posix_spawn_file_actions_addopen(&files, 1, out.path().c_str(),
                                       O_WRONLY | O_TRUNC, 0) != 0 ||
      posix_spawn_file_actions_addopen(&files, 2, err.path().c_str(),
                                       O_WRONLY | O_TRUNC, 0) != 0)
    std::abort();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  RunResult r;
  if (spawned != 0) {
    r.status = 127;  // as a shell reports a program it cannot start
    return r;
  }
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0) {
  }
  r.out = slurp(out.path());
  r.err = slurp(err.path());
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return r;
}

}  // namespace testing_support
