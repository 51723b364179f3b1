// Input files judged by what the system says of them: stat for what the path
// names, an open for the permission to read, the size for an empty file.
#include "base/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string input_file_fault(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0)
    return std::string("cannot be opened: ") + std::strerror(errno);
  if (S_ISDIR(info.st_mode)) return "is a directory";
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return std::string("cannot be read: ") + std::strerror(errno);
  close(fd);
  // A FIFO or a device has no size to judge by.
  if (S_ISREG(info.st_mode) && info.st_size == 0) return "is empty";
  return "";
}
