// Files written whole, and input made printable for messages.
#include "base/output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>

#include "base/status.hpp"

namespace {

constexpr std::size_t SHOWN_LENGTH = 200;

bool write_all(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// How a path is written, and the path actually written.
enum class Way { RENAME, DIRECT, CREATE_THROUGH_LINK, REFUSED };
struct Target {
  Way way;
  std::string path;
  int error = 0;  // errno when the way is REFUSED
};

// The process's own descriptors lead to whatever is open there, a regular
// file included: such a file is appended to, never replaced.
bool names_descriptor(const std::string& path) {
  return path.rfind("/proc/", 0) == 0 || path.rfind("/dev/fd/", 0) == 0 ||
         path == "/dev/stdout" || path == "/dev/stderr";
}

std::string link_text(const std::string& path) {
  std::string buffer(4096, '\0');
  const ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
  return n < 0 ? std::string() : buffer.substr(0, static_cast<std::size_t>(n));
}

Target target_of(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0)
    return errno == ENOENT ? Target{Way::RENAME, path}
                           : Target{Way::REFUSED, path, errno};
  std::string resolved = path;
  if (S_ISLNK(info.st_mode)) {
    if (names_descriptor(path) || names_descriptor(link_text(path)))
      return {Way::DIRECT, path};
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) {
      // A link to nothing yet: writing through it creates its target.
      return errno == ENOENT ? Target{Way::CREATE_THROUGH_LINK, path}
                             : Target{Way::REFUSED, path, errno};
    }
    resolved = real;
    std::free(real);
    if (stat(resolved.c_str(), &info) != 0) return {Way::REFUSED, path, errno};
  }
  if (S_ISDIR(info.st_mode)) return {Way::REFUSED, path, EISDIR};
  if (S_ISREG(info.st_mode) && !names_descriptor(path))
    return {Way::RENAME, resolved};
  return {Way::DIRECT, resolved};
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool write_directly(const Target& target, const std::string& text,
                    std::string& error) {
  if (is_standard_output(target.path)) {
    // A descriptor of its own would have an offset of its own in a regular
    // file, and the next line of standard output would overwrite the plan.
    std::cout << std::flush;
    std::fflush(stdout);
    if (write_all(STDOUT_FILENO, text)) return true;
    error = std::strerror(errno);
    return false;
  }
  int flags = O_WRONLY;
  if (target.way == Way::CREATE_THROUGH_LINK) flags |= O_CREAT | O_TRUNC;
  if (names_descriptor(target.path)) {
    // Standard output may be that very file: what it holds goes first.
    std::cout << std::flush;
    std::fflush(stdout);
    flags |= O_APPEND;
  }
  const int fd = open(target.path.c_str(), flags, 0666);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  const bool written = write_all(fd, text);
  const int saved = errno;
  const bool closed = close(fd) == 0;
  if (!written || !closed) {
    error = std::strerror(written ? errno : saved);
    return false;
  }
  return true;
}

bool rename_over(const std::string& path, const std::string& text,
                 std::string& error) {
  std::string tmp = path + ".tmp.XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // mkstemp creates the file for its owner only; a written file gets the
  // usual permissions of a new file.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  const bool written = write_all(fd, text) && fsync(fd) == 0;
  const int saved = errno;
  const bool closed = close(fd) == 0;
  if (!written || !closed || std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = std::strerror(written && closed ? errno : saved);
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool is_standard_output(const std::string& path) {
  struct stat out, info;
  return names_descriptor(path) && fstat(STDOUT_FILENO, &out) == 0 &&
         stat(path.c_str(), &info) == 0 && out.st_dev == info.st_dev &&
         out.st_ino == info.st_ino;
}

bool write_file_atomically(const std::string& path, const std::string& text,
                           std::string& error) {
  const Target target = target_of(path);
  switch (target.way) {
    case Way::REFUSED:
      error = std::strerror(target.error);
      return false;
    case Way::RENAME:
      return rename_over(target.path, text, error);
    default:
      return write_directly(target, text, error);
  }
}

bool replaced_by_each_write(const std::string& path) {
  const Way way = target_of(path).way;
  return way == Way::RENAME || way == Way::CREATE_THROUGH_LINK;
}

bool can_write_file(const std::string& path, std::string& error) {
  const Target target = target_of(path);
  int failure = target.error;
  if (target.way == Way::RENAME) {
    // The temporary file is made in the folder and renamed there.
    if (access(folder_of(target.path).c_str(), W_OK | X_OK) != 0)
      failure = errno;
  } else if (target.way == Way::CREATE_THROUGH_LINK) {
    const std::string link = link_text(path);
    const std::string created =
        link.empty() || link[0] == '/' ? link : folder_of(path) + "/" + link;
    if (access(folder_of(created).c_str(), W_OK | X_OK) != 0) failure = errno;
  } else if (target.way == Way::DIRECT) {
    if (access(target.path.c_str(), W_OK) != 0) failure = errno;
  }
  if (failure == 0) return true;
  error = std::strerror(failure);
  return false;
}

std::string shown(const std::string& text) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  const std::size_t n = std::min(text.size(), SHOWN_LENGTH);
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c >= 0x7f) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > SHOWN_LENGTH) out += "...";
  return out;
}

namespace {

// The reason of the first write to standard output that failed: errno is
// read where the write fails, for by the run's end other calls have set it.
int first_error = 0;

void note_error(int error) {
  if (first_error == 0) first_error = error;
}

// Passes std::cout's text on to the buffer it had, and notes why a write
// failed.
class WatchedBuffer : public std::streambuf {
 public:
  explicit WatchedBuffer(std::streambuf* out) : m_out(out) {}

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    errno = 0;
    const int r = m_out->sputc(traits_type::to_char_type(c));
    if (r == traits_type::eof()) note_error(errno);
    return r;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    errno = 0;
    const std::streamsize written = m_out->sputn(s, n);
    if (written < n) note_error(errno);
    return written;
  }
  int sync() override {
    errno = 0;
    const int r = m_out->pubsync();
    if (r != 0) note_error(errno);
    return r;
  }

 private:
  std::streambuf* m_out;
};

void check_standard_output() {
  std::cout.flush();
  errno = 0;
  if (std::fflush(stdout) != 0) note_error(errno);
  const bool failed =
      first_error != 0 || std::ferror(stdout) != 0 || std::cout.fail();
  if (!failed) return;
  const int error = first_error;
  std::cerr << "ERROR: Cannot write to standard output"
            << (error != 0 ? std::string(": ") + std::strerror(error) : "")
            << "." << std::endl;
  end_run_now(Status::UsageOrInput);
}

}  // namespace

void flush_standard_output() {
  errno = 0;
  if (std::fflush(stdout) != 0) note_error(errno);
}

void watch_standard_output() {
  static bool watched = false;
  if (watched) return;
  watched = true;
  // Never freed: std::cout is flushed after static objects are destroyed.
  std::cout.rdbuf(new WatchedBuffer(std::cout.rdbuf()));
  std::atexit(check_standard_output);
  std::at_quick_exit(check_standard_output);
}
