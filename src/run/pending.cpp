// Stages of the run that are still being built.  Weak definitions: the real
// one, once linked in, replaces each.  Reaching one of these stops the run.
#include <cstdlib>
#include <iostream>

#include "run/planner.hpp"

namespace {
[[noreturn]] void not_built(const char* what) {
  std::cout << std::flush;
  std::cerr << "conformist: " << what << " is not built yet" << std::endl;
  std::exit(3);
}
}  // namespace

__attribute__((weak)) int Reader::read() { not_built("the domain reader"); }
__attribute__((weak)) bool Planner::build_goal() { not_built("build_goal"); }
__attribute__((weak)) bool Planner::build_init() { not_built("build_init"); }
__attribute__((weak)) bool Planner::search() { not_built("search"); }
__attribute__((weak)) bool Planner::execute() { not_built("execute"); }
__attribute__((weak)) void Planner::print_statistics() const {
  not_built("print_statistics");
}
__attribute__((weak)) void CState::print() const { not_built("CState::print"); }
