// Plans named on the command line, matched to the domain's actions: the
// plan file of a validation or of a replay (--replay), and the names after
// -e, in the planner's form "dunk(pkg1,toilet)" or in the competition form
// "(dunk pkg1 toilet)" that --plan-file writes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "define.hpp"
#include "validate/plan_file.hpp"

// The steps of the plan file at path.  A file that cannot be read or holds
// a malformed line throws a RunError (status 1) with the message.
std::vector<PlanStep> read_plan_file(const std::string& path);

// The names a replay of the steps looks up: a competition step keeps its
// competition form, so that it is matched as a validation matches it.
RawPlan replay_names(const std::vector<PlanStep>& steps);

// Finds actions by name.  A name in the competition form that matches no
// action as written is matched ignoring case (PDDL names are
// case-insensitive) when that picks exactly one action.
class ActionNames {
 public:
  explicit ActionNames(const std::map<std::string, int>& actions)
      : m_actions(actions) {}

  // The index of the step's action; -1 when there is none.
  int find(const PlanStep& step) const;
  // The same for a name after -e, in either form.
  int find(const std::string& name) const;

 private:
  const std::map<std::string, int>& m_actions;  // name to action index
  // Lower-case name to action index, -1 where two actions fold to one
  // name; built at the first name that needs it.
  mutable std::map<std::string, int> m_folded;
  mutable bool m_has_folded = false;
};

class Action;
class GroundTask;

// The action a plan step names: one of the domain's, or the stand-in of a
// PDDL action that grounding pruned (it changes nothing, or can never be
// applied); null for the name of no action.
const Action* named_action(const GroundTask& task, const ActionNames& names,
                           const PlanStep& step);
// The same for a name after -e, in either form.
const Action* named_action(const GroundTask& task, const ActionNames& names,
                           const std::string& name);
