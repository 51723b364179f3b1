// The command line: argument 1 names the domain file, the options from
// argument 2 on set the planner's run fields; "-e" switches to replaying
// the action names that follow it.
#include <cstring>

#include "run/planner.hpp"

namespace {

bool is_option(const char* arg) { return arg[0] == '-'; }

}  // namespace

void scan_options(Planner& planner, int argc, char** argv) {
  if (argc < 2) print_usage(argv[0]);
  for (int i = 2; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "-pc") == 0) {
      planner.m_semantics = PC;
    } else if (std::strcmp(arg, "-ph") == 0) {
      planner.m_semantics = PH;
    } else if (std::strcmp(arg, "-e") == 0) {
      if (i == argc - 1) print_usage(argv[0]);
      planner.m_task = DOPLAN;
      // Each argument is one whole action name, parentheses and commas
      // included; the first argument that looks like an option ends the list.
      while (i + 1 < argc && !is_option(argv[i + 1]))
        planner.m_plan.push_back(argv[++i]);
    } else if (std::strcmp(arg, "-p") == 0) {
      planner.m_detect_essential = false;
    } else if (std::strcmp(arg, "-o") == 0) {
      planner.m_output_decisive = true;
    } else {
      print_usage(argv[0]);
    }
  }
}
