// Files written whole, and input made printable for messages.
#include "run/output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "run/status.hpp"

namespace {

constexpr std::size_t SHOWN_LENGTH = 200;

// A single write may take only part of the text, so the loop moves on by the count it returns
// until nothing is left; on failure errno still holds the reason for the caller.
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

}  // namespace

bool write_file_atomically(const std::string& path, const std::string& text,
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
  // The mask can be read only by setting it, so it is put back at once; a mask of 022 gives the
  // file mode 0644.
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  // The data is synced before the rename, so that path does not come to name a file whose contents
  // are not yet on disk.
  const bool written = write_all(fd, text) && fsync(fd) == 0;
  // Kept because close may overwrite errno.
  const int saved = errno;
  const bool closed = close(fd) == 0;
  // The rename is tried only after the earlier steps succeeded, so a failure leaves an existing
  // file at path untouched.
  if (!written || !closed || std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = std::strerror(written && closed ? errno : saved);
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

std::string shown(const std::string& text) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  // The limit counts input bytes; escapes can make the result up to four times as long.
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
      // Byte 0x1b becomes \x1b: the high half picks '1', the low half 'b'.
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

void check_standard_output() {
  std::cout.flush();
  // The error flags of both streams persist, so a write that failed earlier is noticed even when
  // this last flush succeeds.
  const bool failed =
      std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || std::cout.fail();
  if (!failed) return;
  const int error = errno;
  std::cerr << "ERROR: Cannot write to standard output"
            << (error != 0 ? std::string(": ") + std::strerror(error) : "")
            << "." << std::endl;
  // This handler already runs inside std::exit, which must not be called again from here.
  end_run_now(Status::UsageOrInput);
}

}  // namespace

// Exit handlers run in reverse order of registration, so the check also covers output from
// handlers registered after this call.
void watch_standard_output() { std::atexit(check_standard_output); }
