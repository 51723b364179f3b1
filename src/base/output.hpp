// Writing what the planner hands to the user outside standard output: files
// written whole under a temporary name and renamed, so that an interrupted
// run never leaves a truncated file (devices, FIFOs and the process's own
// descriptors are written directly), and input echoed in messages in a form
// that a terminal shows as it is.
#pragma once

#include <string>

// Writes text to path.  A regular file or a new path gets a temporary file
// beside it that is renamed over it; a symbolic link is followed to its
// target first.  Anything else (a FIFO, a device, /dev/stdout) is opened and
// written directly.  False, with the reason in error, when any step fails;
// the temporary file is removed then.
bool write_file_atomically(const std::string& path, const std::string& text,
                           std::string& error);

// Whether each write_file_atomically of path replaces what it holds, so
// that it holds the last text written: a regular file, a new path, or a
// link to either; not a FIFO, a device or the process's own descriptors.
bool replaced_by_each_write(const std::string& path);

// Whether write_file_atomically could write path, judged before any work:
// false, with the reason in error, when path is a directory, names a folder
// that does not exist, or lacks the permissions the write needs.
bool can_write_file(const std::string& path, std::string& error);

// Makes the end of the run check that everything written to standard output
// reached it: on a write error (a full disk, a closed descriptor) the run
// ends with a message on standard error and status 1 instead of the status
// it would have had.  Holds for std::exit and std::quick_exit alike.  The
// message names the reason of the first write that failed.
void watch_standard_output();

// Flushes the C stream of standard output (where printf writes), noting
// the reason when the write fails.
void flush_standard_output();

// Whether path (/dev/stdout, /proc/self/fd/1, ...) leads to the very file
// that standard output is open on.
bool is_standard_output(const std::string& path);

// The input text as a message shows it: control bytes and bytes outside
// ASCII as \xHH (\r, \n and \t by name), and text longer than 200
// characters cut to its first 200 followed by "...".
std::string shown(const std::string& text);
