// The checks of an input file before it is read, so that a path that names
// nothing, a directory, a file that cannot be read or an empty file each get
// a message that says which.
#pragma once

#include <string>

// Why path cannot serve as an input file, as a message ends: "cannot be
// opened: No such file or directory", "is a directory", "is empty"; empty
// when it can be read.
std::string input_file_fault(const std::string& path);
