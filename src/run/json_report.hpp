// --json FILE: one JSON object on the run, written when it ends (by the
// normal exit, the quick exit past a time limit, or the end for want of
// memory): the inputs, the mode, the result, the plan in the competition's
// form, the statistics block's figures, the wall time and the peak memory.
// The rest of the planner only reports what it found; nothing is printed.
// The same notes make the one-line result record that a mode of the
// portfolio writes for it.
#pragma once

#include <string>
#include <vector>

#include "base/status.hpp"

class Planner;

// Starts the report of the run if --json was given: refuses a file that
// cannot be written (status 1) and registers the writing at the run's end.
void start_json_report(const Planner& planner, int argc, char** argv);

// The portfolio's channel to a mode it runs: the variable names a pipe's
// descriptor, on which the run writes its result as one line when it ends
// ("plan" when it printed one, else the report's "result": "no plan",
// "time limit", ...).  Only the portfolio sets it, for its own children.
constexpr const char* RESULT_FD_VARIABLE = "CONFORMIST_RESULT_FD";
// The descriptor the portfolio passes it as.
constexpr int RESULT_FD = 3;

// Starts the record of the run's result if the variable names a pipe.
void start_result_record(const Planner& planner);

// The plan the run prints, one action in the competition's form each
// ("(dunk p1)"); a later plan replaces an earlier one.
void note_plan(const std::vector<std::string>& actions);

// A run whose initial state has no world ends with this result rather than
// with a plan or none.
void note_inconsistent_initial_state();

// Whether a search's "No plan was found." proves that there is none: the
// belief-state searches read impossibility laws more strictly than the
// worlds do, so on a domain with such laws theirs proves nothing.
void note_no_plan_proves(bool proves);

// What the portfolio of --search auto decided, in place of what its own
// process did: each mode's run in the order they ended.
struct ModeOutcome {
  std::string mode;
  double seconds = 0;
  std::string outcome;  // as the "Portfolio modes run:" line says it
  std::string run;      // the mode's own JSON object; empty when none
};
struct PortfolioOutcome {
  std::string winner;  // the mode whose output was shown; empty when none
  bool proof = true;   // its "No plan was found." proves there is none
  std::vector<ModeOutcome> modes;
  std::string shown_output;  // the standard output shown, for the plan
};
void note_portfolio(const PortfolioOutcome& outcome);

// Writes the report at once, for the end that runs no exit handler.
void write_json_report_now(Status status);

// JSON text for a string: quoted, escaped, and valid UTF-8 (a byte that is
// not is written as U+FFFD).
std::string json_string(const std::string& text);

// The figures of a statistics block as the members of a JSON object:
// "  Reading: 0.000 (sec) [1.80 %]" gives "reading_s": 0.000, "Total states
// allocated: 12" gives "total_states_allocated": 12.
std::string statistics_members(const std::string& block);

// The plan of a printed run: the quoted names on the line after its last
// "Found a plan of length n:", in the competition's form; false when it
// prints none.
bool printed_plan(const std::string& output, std::vector<std::string>& plan);

// An action name in the competition's plan format: "pick-up(b1)" is
// "(pick-up b1)", a name without parameters "(name)".
std::string competition_form(const std::string& name);
