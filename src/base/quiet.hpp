// --quiet: standard output keeps only the results of a run (the plan, "No
// plan was found.", a verdict, "Time limit reached.") and the errors that
// go there.  The code that prints a result marks it with a ResultScope;
// everything else written to std::cout is dropped.  Without --quiet a
// scope does nothing, so the output stays exactly as it is.
#pragma once

// Makes standard output quiet for the rest of the run.
void quiet_output();

// True once quiet_output has been called.  Safe in a signal handler.
bool output_is_quiet();

// While one lives, what is written to std::cout reaches standard output.
// Quiet output leaves out empty lines, so that the line breaks that end
// the progress lines around a result do not show.
class ResultScope {
 public:
  ResultScope();
  ~ResultScope();
  ResultScope(const ResultScope&) = delete;
  ResultScope& operator=(const ResultScope&) = delete;
};
