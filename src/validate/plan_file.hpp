// Reading the plan a validation run checks.  A plan file holds quoted action
// names as the planner prints them (on one or more lines, or a whole saved
// run with its "Found a plan of length n:" heading), or the competition form
// with one parenthesised action a line and ";" comments.
#pragma once

#include <string>
#include <vector>

struct PlanStep {
  std::string name;  // as the planner writes action names: pick-up(b1)
  int line;          // the line of the file it stands on, from 1
  bool competition;  // written "(pick-up b1)": its case need not match
};

struct PlanFileError {
  int line = 0;
  std::string message;  // what is wrong, without the position
};

// Reads the steps of text in order.  False, with the first fault in error,
// when some line is neither of the forms above.
bool read_plan_text(const std::string& text, std::vector<PlanStep>& steps,
                    PlanFileError& error);

class Action;
class GroundTask;

// The action a plan step names when the planner has no action of that
// name but the PDDL task has one (see pddl::pruned_action): the planner's
// own action for another name of it, or a stand-in that changes nothing,
// applicable where the pruned action is (never, for one that can never
// apply).  Null for the name of no action.  Stand-ins live until the
// process ends.
const Action* pruned_step(const GroundTask& task, const std::string& name);
