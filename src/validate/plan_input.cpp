// Reading a plan file whole and matching plan steps to actions, for the
// validation and the replay alike.
#include "validate/plan_input.hpp"

#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "base/output.hpp"
#include "base/run_error.hpp"
#include "base/status.hpp"
#include "task/ground_task.hpp"

namespace {

[[noreturn]] void plan_file_error(const std::string& message) {
  throw RunError(Status::UsageOrInput, "ERROR: " + message + "\n");
}

// A directory opens on some systems but reads as nothing; it is refused
// like a file that does not open, not taken for the empty plan.
std::string read_whole_file(const std::string& path) {
  struct stat info;
  std::ifstream in(path, std::ios::binary);
  if (!in || stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
    plan_file_error("Plan file " + shown(path) + " cannot be opened.");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad())
    plan_file_error("Plan file " + shown(path) + " cannot be read.");
  return text.str();
}

// A name after -e in the competition form, "(dunk p1)", as a plan step.
std::optional<PlanStep> competition_step(const std::string& name) {
  std::vector<PlanStep> steps;
  PlanFileError error;
  if (name.empty() || name[0] != '(' || !read_plan_text(name, steps, error) ||
      steps.size() != 1)
    return std::nullopt;
  return steps[0];
}

std::string lower_case(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// "pick-up(b1,b2)" as "(pick-up b1 b2)", and "flush" as "(flush)".
std::string competition_text(const std::string& name) {
  std::string text = "(";
  for (char c : name)
    if (c == '(' || c == ',')
      text += ' ';
    else if (c != ')')
      text += c;
  return text + ")";
}

}  // namespace

std::vector<PlanStep> read_plan_file(const std::string& path) {
  std::vector<PlanStep> steps;
  PlanFileError error;
  if (!read_plan_text(read_whole_file(path), steps, error))
    plan_file_error("Plan file " + shown(path) + ", line " +
                    std::to_string(error.line) + ": " + error.message + ".");
  return steps;
}

RawPlan replay_names(const std::vector<PlanStep>& steps) {
  RawPlan names;
  for (const PlanStep& s : steps)
    names.push_back(s.competition ? competition_text(s.name) : s.name);
  return names;
}

int ActionNames::find(const PlanStep& step) const {
  if (auto it = m_actions.find(step.name); it != m_actions.end())
    return it->second;
  if (!step.competition) return -1;
  if (!m_has_folded) {
    for (const auto& [name, index] : m_actions) {
      auto [it, added] = m_folded.emplace(lower_case(name), index);
      if (!added) it->second = -1;
    }
    m_has_folded = true;
  }
  auto f = m_folded.find(lower_case(step.name));
  return f == m_folded.end() ? -1 : f->second;
}

int ActionNames::find(const std::string& name) const {
  if (auto it = m_actions.find(name); it != m_actions.end()) return it->second;
  const std::optional<PlanStep> step = competition_step(name);
  return step ? find(*step) : -1;
}

const Action* named_action(const GroundTask& task, const ActionNames& names,
                           const PlanStep& step) {
  const int index = names.find(step);
  if (index >= 0) return &task.actions()[index];
  return pruned_step(task,
                     step.competition ? lower_case(step.name) : step.name);
}

const Action* named_action(const GroundTask& task, const ActionNames& names,
                           const std::string& name) {
  if (const std::optional<PlanStep> step = competition_step(name))
    return named_action(task, names, *step);
  return named_action(task, names, PlanStep{name, 0, false});
}
