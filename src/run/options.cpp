// The command line: argument 1 names the domain file, the options from
// argument 2 on set the planner's run fields; "-e" switches to replaying
// the action names that follow it.  Long options ("--search ehc", also
// "--search=ehc") come after the action language's own; a PDDL problem
// file may stand as argument 2, before any option.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "run/output.hpp"
#include "run/planner.hpp"

namespace {

bool is_option(const char* arg) { return arg[0] == '-'; }

[[noreturn]] void bad_value(const std::string& option, const std::string& value,
                            const char* wanted) {
  std::cerr << "ERROR: Option " << option << " takes " << wanted << ", not \""
            << shown(value) << "\"." << std::endl;
  std::exit(1);
}

// A whole positive number of at most 2^53, so that it converts exactly.
std::uint64_t positive_count(const std::string& option,
                             const std::string& value) {
  const char* text = value.c_str();
  char* end = nullptr;
  errno = 0;
  const unsigned long long n = std::strtoull(text, &end, 10);
  if (value.empty() || !std::isdigit(static_cast<unsigned char>(text[0])) ||
      *end != '\0' || errno == ERANGE || n == 0 || n > (1ULL << 53))
    bad_value(option, value, "a whole number above 0");
  return n;
}

double positive_seconds(const std::string& option, const std::string& value) {
  const char* text = value.c_str();
  char* end = nullptr;
  errno = 0;
  const double s = std::strtod(text, &end);
  if (value.empty() ||
      !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.') ||
      *end != '\0' || errno == ERANGE || !std::isfinite(s) || s <= 0 || s > 1e9)
    bad_value(option, value, "a number of seconds above 0");
  return s;
}

// Records one long option and its value in the planner's fields.
void set_long_option(Planner& planner, const std::string& name,
                     const std::string& value) {
  if (name == "--search") {
    const SearchModeEntry* mode = find_search_mode(value);
    if (mode == nullptr) bad_value(name, value, search_mode_names().c_str());
    planner.m_search_mode = mode;
  } else if (name == "--heuristic") {
    if (value == "goals")
      planner.m_heuristic = HEURISTIC_GOALS;
    else if (value == "rp")
      planner.m_heuristic = HEURISTIC_RP;
    else
      bad_value(name, value, "goals or rp");
  } else if (name == "--simplify") {
    if (value == "vivify")
      planner.m_simplify = SIMPLIFY_VIVIFY;
    else if (value == "units")
      planner.m_simplify = SIMPLIFY_UNITS;
    else
      bad_value(name, value, "vivify or units");
  } else if (name == "--time-limit") {
    planner.m_time_limit = positive_seconds(name, value);
  } else if (name == "--memory-limit") {
    planner.m_memory_limit = positive_count(name, value);
  } else if (name == "--max-clauses") {
    planner.m_clause_limit = positive_count(name, value);
  } else if (name == "--max-literals") {
    planner.m_literal_limit = positive_count(name, value);
  } else if (name == "--plan-file") {
    planner.m_plan_file = value;
  } else if (name == "--emit-al") {
    planner.m_emit_al_file = value;
  } else if (name == "--validate") {
    planner.m_task = VALIDATE;
    planner.m_validate_file = value;
  }
}

bool takes_value(const std::string& name) {
  static const char* const names[] = {
      "--search",       "--heuristic",   "--simplify",     "--time-limit",
      "--memory-limit", "--max-clauses", "--max-literals", "--plan-file",
      "--emit-al",      "--validate",
  };
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

// Reads the long option at argv[i]; returns false when it is none.  Its
// value is the text after "=" or else the next argument, taken whole.
bool scan_long_option(Planner& planner, int argc, char** argv, int& i) {
  const std::string arg = argv[i];
  if (arg.rfind("--", 0) != 0) return false;
  const std::size_t eq = arg.find('=');
  const std::string name = arg.substr(0, eq);
  if (name == "--names" && eq == std::string::npos) {
    planner.m_names = true;
    return true;
  }
  if (!takes_value(name)) return false;
  if (eq != std::string::npos) {
    set_long_option(planner, name, arg.substr(eq + 1));
  } else {
    if (i == argc - 1) print_usage(argv[0]);
    set_long_option(planner, name, argv[++i]);
  }
  return true;
}

}  // namespace

void scan_options(Planner& planner, int argc, char** argv) {
  if (argc < 2) print_usage(argv[0]);
  int first = 2;
  if (argc > 2 && !is_option(argv[2])) {
    planner.m_problem_file = argv[2];
    first = 3;
  }
  bool replay = false;
  for (int i = first; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "-pc") == 0) {
      planner.m_semantics = PC;
    } else if (std::strcmp(arg, "-ph") == 0) {
      planner.m_semantics = PH;
    } else if (std::strcmp(arg, "-e") == 0) {
      if (i == argc - 1) print_usage(argv[0]);
      planner.m_task = DOPLAN;
      replay = true;
      // Each argument is one whole action name, parentheses and commas
      // included; the first argument that looks like an option ends the list.
      while (i + 1 < argc && !is_option(argv[i + 1]))
        planner.m_plan.push_back(argv[++i]);
    } else if (std::strcmp(arg, "-p") == 0) {
      planner.m_detect_essential = false;
    } else if (std::strcmp(arg, "-o") == 0) {
      planner.m_output_decisive = true;
    } else if (!scan_long_option(planner, argc, argv, i)) {
      print_usage(argv[0]);
    }
  }
  // A replay and a validation are two different runs.
  if (replay && !planner.m_validate_file.empty()) print_usage(argv[0]);
  // The default search is defined by its goal counts.
  if (planner.m_search_mode->belief_states &&
      !planner.m_search_mode->ranks_by_heuristic &&
      planner.m_heuristic == HEURISTIC_RP) {
    std::cerr << "ERROR: Option --heuristic rp needs --search ehc or gbfs."
              << std::endl;
    std::exit(1);
  }
  // The sampled search ranks explicit worlds with its own relaxed plan.
  if (!planner.m_search_mode->belief_states &&
      (planner.m_heuristic != HEURISTIC_AUTO ||
       planner.m_simplify != SIMPLIFY_AUTO)) {
    std::cerr << "ERROR: Options --heuristic and --simplify do not apply to "
                 "--search sample."
              << std::endl;
    std::exit(1);
  }
}
