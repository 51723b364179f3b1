// The version line, from the build's generated revision header.
#include "base/version.hpp"

#include "revision.hpp"

std::string version_line() {
  std::string line = "conformist " CONFORMIST_VERSION;
  if (*CONFORMIST_REVISION != '\0') line += " (git " CONFORMIST_REVISION ")";
  return line;
}
