// The usage text.  "-pc" and "-ph" are accepted but not listed; the long
// options follow the action language's own lines, from the option table.
#include <iostream>

#include "cli/option_table.hpp"
#include "run/planner.hpp"
#include "base/status.hpp"

// Prints the help text to standard output and, for a faulty command line, ends the run after it.
// write_usage only writes and returns, leaving the caller to decide what follows. print_usage
// calls it first, then reports the fault and stops with the usage-or-input status. The program
// name is repeated in the synopsis and the examples, so it must be a valid string, not null.
void write_usage(const char* prog_name) {
  const std::string p = prog_name;
  std::cout << "USAGE:\n"
            << "  " << p << " input_domain [options]\n"
            << "\n"
            << "OPTIONS:\n"
            << "  -e action1 action2 action3 ...\n"
            << "     Perform a sequence of actions and print out\n"
            << "     results step by step. The planner does not\n"
            << "     search for a plan.\n"
            << "\n"
            << "  -p\n"
            << "     Force the planner to use the possible world semantics "
               "(ZELK*).\n"
            << "     This option should be used for testing purpose only.\n"
            << "  -o\n"
            << "     Print out decisive sets. Effective only when option -p\n"
            << "     is not specified.\n"
            << "EXAMPLES:\n"
            << "  " << p << " blw.al\n"
            << "     Find a conformant plan for blw.al. The system will\n"
            << "     automatically detect necessary fluents to be considered.\n"
            << "  " << p << " blw.al -e \"move(2,table)\" \"move(1,2)\" -p\n"
            << "     Execute the plan [move(2,table);move(1,2)].\n"
            << "     The possible world semantics is used.\n"
            << "\n"
            << "PDDL INPUT:\n"
            << "  " << p << " domain.pddl problem.pddl [options]\n"
            << "     A domain file whose first token is \"(\" is PDDL; its\n"
            << "     problem file comes next.\n"
            << "\n"
            << "LONG OPTIONS (also written --option=value):\n"
            << appended_usage() << "\n";
}

// Does not return, so a caller needs no recovery path. Standard output is flushed before the fault
// goes to standard error; otherwise the buffered usage text could appear after the error where
// both share a terminal.
void print_usage(const char* prog_name, const std::string& fault) {
  write_usage(prog_name);
  std::cout << std::flush;
  std::cerr << "ERROR: " << fault << std::endl;
  end_run(Status::UsageOrInput);
}
