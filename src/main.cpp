// Entry point: scan the options into the planner, read the domain under
// timer 0 (the action language from standard input reopened on the file,
// or a PDDL domain and problem, grounded) and hand over to Planner::main.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "lang/emit.hpp"
#include "pddl/pddl.hpp"
#include "base/input_file.hpp"
#include "run/json_report.hpp"
#include "base/output.hpp"
#include "run/planner.hpp"
#include "cli/portfolio.hpp"
#include "base/progress.hpp"
#include "base/quiet.hpp"
#include "base/run_error.hpp"
#include "base/status.hpp"
#include "base/time_limit.hpp"
#include "validate/plan_input.hpp"

namespace {

// The actions that some law names: the actions of the planner.
std::size_t action_count(const Reader& r) {
  StringList names;
  for (const Proposition& p : r.m_propositions)
    if (!p.act_name.empty()) names.insert(p.act_name);
  return names.size();
}

// A directory opens for reading but cannot be read as a domain: it is
// refused like a file that does not open.
bool open_domain(const char* path) {
  if (std::freopen(path, "r", stdin) == nullptr) return false;
  struct stat info;
  return fstat(fileno(stdin), &info) == 0 && !S_ISDIR(info.st_mode);
}

// Whether the action-language domain argv[1] has an impossibility law;
// true when it does not open, for then no mode can say otherwise.
bool has_impossibility_laws(char** argv) {
  if (!open_domain(argv[1])) return true;
  reader.read();
  for (const Proposition& p : reader.m_propositions)
    if (p.n_type == IMPOSSIBILITY) return true;
  return false;
}

// Writes the parsed domain in the action language and ends the run before
// any search.
[[noreturn]] void emit_domain(const Planner& planner) {
  const std::string& path = planner.m_emit_al_file;
  std::string error;
  if (!write_file_atomically(path, action_language_text(reader), error)) {
    std::cerr << "ERROR: The file " << shown(path)
              << " cannot be written: " << error << "." << std::endl;
    end_run(Status::UsageOrInput);
  }
  std::cout << "Wrote the grounded domain to " << shown(path) << ": "
            << reader.m_fluents.size() << " fluents, " << action_count(reader)
            << " actions, read in " << timer.time(TIMER_READING) << " s."
            << std::endl;
  end_run(Status::Ok);
}

// An output file that cannot be written is refused before the work, with
// the message the write itself would give.
void check_output_files(const Planner& planner) {
  std::string error;
  if (!planner.m_plan_file.empty() &&
      !can_write_file(planner.m_plan_file, error)) {
    std::cerr << "ERROR: The plan file " << shown(planner.m_plan_file)
              << " cannot be written: " << error << "." << std::endl;
    end_run(Status::UsageOrInput);
  }
  if (!planner.m_emit_al_file.empty() &&
      !can_write_file(planner.m_emit_al_file, error)) {
    std::cerr << "ERROR: The file " << shown(planner.m_emit_al_file)
              << " cannot be written: " << error << "." << std::endl;
    end_run(Status::UsageOrInput);
  }
}

// A file that cannot be read ends the run before any work, with the reason.
void check_input_file(const char* program, const std::string& path) {
  if (const std::string fault = input_file_fault(path); !fault.empty()) {
    std::cerr << program << ": File " << shown(path) << " " << fault << "."
              << std::endl;
    end_run(Status::UsageOrInput);
  }
}

// The run, from the command line to its end.
[[noreturn]] void run(Planner& planner, int argc, char** argv) {
  scan_options(planner, argc, argv);
  start_json_report(planner, argc, argv);
  check_input_file(argv[0], argv[1]);
  // A PDDL domain needs its problem file; the action language takes none.
  const bool is_pddl = pddl::is_pddl_file(argv[1]);
  if (is_pddl && planner.m_problem_file.empty())
    print_usage(argv[0], "The PDDL domain " + shown(argv[1]) +
                             " needs its problem file as argument 2.");
  if (!is_pddl && !planner.m_problem_file.empty())
    print_usage(argv[0], "Unknown option \"" + shown(planner.m_problem_file) +
                             "\"; only a PDDL domain takes a problem file.");
  if (is_pddl) check_input_file(argv[0], planner.m_problem_file);
  // The portfolio's modes read the domain and keep the limits themselves;
  // it reads an action-language domain only to learn whether it has
  // impossibility laws (PDDL gives none).
  progress::start(planner.m_quiet);
  if (runs_portfolio(planner)) {
    check_output_files(planner);
    run_portfolio(planner, argc, argv,
                  is_pddl || !has_impossibility_laws(argv));
  }
  start_result_record(planner);
  if (planner.m_quiet) quiet_output();
  arm_limits(planner);
  if (!planner.m_replay_file.empty())
    planner.m_plan = replay_names(read_plan_file(planner.m_replay_file));
  check_output_files(planner);

  if (!is_pddl && !open_domain(argv[1])) {
    std::cerr << argv[0] << ": File " << shown(argv[1]) << " cannot be opened."
              << std::endl;
    end_run(Status::UsageOrInput);
  }

  timer.start(TIMER_READING);
  if (is_pddl) {
    pddl::read_into(reader, argv[1], planner.m_problem_file);
  } else {
    reader.read();
  }
  timer.end(TIMER_READING);
  if (!is_pddl && planner.m_search_mode->belief_states)
    for (const Proposition& p : reader.m_propositions)
      if (p.n_type == IMPOSSIBILITY) note_no_plan_proves(false);

  if (!planner.m_emit_al_file.empty()) emit_domain(planner);
  planner.main();
  std::cout << std::flush;
  end_run(end_status(Status::Ok));
}

}  // namespace

// A RunError ends the run here, within the planner's lifetime: the exit
// handlers of the JSON report and the result record read the planner.  The
// outer handler is for the planner's own construction (a build without its
// default mode).
int main(int argc, char** argv) try {
  Planner planner(&reader, &timer);
  try {
    run(planner, argc, argv);
  } catch (const RunError& error) {
    end_run(error);
  }
} catch (const RunError& error) {
  end_run(error);
}
