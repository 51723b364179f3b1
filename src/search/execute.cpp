// Replays the plan given on the command line from the initial belief state
// and prints every belief state on the way, marking those where the goal
// holds.  It uses the search's successor computation, so it shows exactly
// what the planner believes after each step.
#include <iostream>

#include "base/output.hpp"
#include "run/planner.hpp"
#include "base/quiet.hpp"
#include "task/ground_task.hpp"
#include "validate/plan_input.hpp"

namespace {

void show(CState* cs) {
  std::cout << "CState: ";
  cs->print();
  if (cs->goal_satisfied()) std::cout << " (GOAL)";
  std::cout << std::endl;
}

}  // namespace

bool Planner::execute() {
  CState* cs = &m_init_cstate;
  show(cs);
  const ActionNames names(m_action_map);

  for (const std::string& name : m_plan) {
    check_time_limit();
    // A step that grounding pruned replays as what it is.
    const Action* found = named_action(*m_ground_task, names, name);
    if (found == nullptr) {
      const ResultScope error;
      std::cout << "\nERROR: Could not find action " << shown(name)
                << " in the source file." << std::endl;
      return false;
    }
    const Action& act = *found;
    std::cout << "-> Action: ";
    act.print();

    if (!act.is_executable(cs)) {
      const ResultScope error;
      std::cout << "\nSTOP: Action ";
      act.print();
      std::cout << " cannot be executed." << std::endl;
      return false;
    }
    cs = next_cstate(cs, &act);
    show(cs);
  }
  return true;
}
