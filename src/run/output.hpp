// Writing what the planner hands to the user outside standard output: files
// written whole under a temporary name and renamed, so that an interrupted
// run never leaves a truncated file, and input echoed in messages in a form
// that a terminal shows as it is.
#pragma once

#include <string>

// Writes text to path through a temporary file beside it, then renames it
// over path.  False, with the reason in error, when any step fails; the
// temporary file is removed then.
bool write_file_atomically(const std::string& path, const std::string& text,
                           std::string& error);

// Makes the end of the run check that everything written to standard output
// reached it: on a write error (a full disk, a closed descriptor) the run
// ends with a message on standard error and status 1 instead of the status
// it would have had.  Holds for std::exit and std::quick_exit alike.
void watch_standard_output();

// The input text as a message shows it: control bytes and bytes outside
// ASCII as \xHH (\r, \n and \t by name), and text longer than 200
// characters cut to its first 200 followed by "...".
std::string shown(const std::string& text);
