// Entry point: scan the options into the planner, make the domain file the
// standard input, parse it under timer 0 and hand over to Planner::main.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "run/planner.hpp"

namespace {

bool is_option(const char* arg) { return arg[0] == '-'; }

// Reads the options from argument 2 on; argument 1 is the domain file.
void scan_options(Planner& planner, int argc, char** argv) {
  for (int i = 2; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "-pc") == 0) {
      planner.m_semantics = PC;
    } else if (std::strcmp(arg, "-ph") == 0) {
      planner.m_semantics = PH;
    } else if (std::strcmp(arg, "-e") == 0) {
      planner.m_task = DOPLAN;
      if (i == argc - 1) print_usage(argv[0]);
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

}  // namespace

int main(int argc, char** argv) {
  Planner planner(&reader, &timer);
  if (argc < 2) print_usage(argv[0]);
  scan_options(planner, argc, argv);

  if (std::freopen(argv[1], "r", stdin) == nullptr) {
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
