// The version of this build, as --version, the manual page and the JSON
// report give it.
#pragma once

#include <string>

// "conformist", the version and, in a git checkout, the revision.
std::string version_line();
