// Entry point: scan the options into the planner, make the domain file the
// standard input, parse it under timer 0 and hand over to Planner::main.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "pddl/pddl.hpp"
#include "run/planner.hpp"

namespace {

// A directory opens for reading but cannot be read as a domain: it is
// refused like a file that does not open.
bool open_domain(const char* path) {
  if (std::freopen(path, "r", stdin) == nullptr) return false;
  struct stat info;
  return fstat(fileno(stdin), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
  Planner planner(&reader, &timer);
  scan_options(planner, argc, argv);
  // A PDDL domain needs its problem file; the action language takes none.
  const bool is_pddl = pddl::is_pddl_file(argv[1]);
  if (is_pddl == planner.m_problem_file.empty()) print_usage(argv[0]);
  arm_limits(planner);

  if (is_pddl) {
    timer.start(TIMER_READING);
    pddl::read_into(reader, argv[1], planner.m_problem_file);
    timer.end(TIMER_READING);
    planner.main();
    std::cout << std::flush;
    std::exit(0);
  }

  if (!open_domain(argv[1])) {
    std::cerr << argv[0] << ": File " << argv[1] << " cannot be opened."
              << std::endl;
    std::exit(1);
  }

  timer.start(TIMER_READING);
  reader.read();
  timer.end(TIMER_READING);

  planner.main();
  std::cout << std::flush;
  std::exit(0);
}
