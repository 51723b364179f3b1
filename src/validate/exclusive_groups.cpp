// The groups are guessed from the names and then proved, so a wrong guess
// costs a question and nothing else: a group that some initial world or
// some step breaks is dropped, and the others are judged again without it.
#include "validate/exclusive_groups.hpp"

#include <algorithm>
#include <map>
#include <string>

#include "base/time_limit.hpp"
#include "validate/check.hpp"
#include "validate/encoding.hpp"

namespace {

// Groups larger than this are left out: their pairs would cost more
// clauses at every step than the questions they save.
constexpr std::size_t LARGEST_GROUP = 64;
// The pairs of every group times the plan's steps, or times the plan's
// actions for their proofs, past which no group is used.
constexpr std::size_t MOST_PAIR_CLAUSES = 2000000;
// Passes over the actions that drop groups, past which none is kept: each
// pass is one encoding of a step per action.
constexpr int MOST_PASSES = 4;

const auto tick = [] { check_time_limit(); };

// Per fluent named pred(a1,...,an) and argument k: the key of the fluents
// that differ from it in argument k alone.
std::vector<FluentGroup> named_alike(const std::vector<std::string>& names) {
  std::map<std::string, FluentGroup> by_key;
  for (std::size_t f = 0; f < names.size(); ++f) {
    const std::string& name = names[f];
    const std::size_t open = name.find('(');
    if (open == std::string::npos || name.back() != ')') continue;
    std::vector<std::string> args;
    std::size_t from = open + 1;
    for (std::size_t i = from; i < name.size(); ++i)
      if (name[i] == ',' || i + 1 == name.size()) {
        args.push_back(name.substr(from, i - from));
        from = i + 1;
      }
    for (std::size_t k = 0; k < args.size(); ++k) {
      std::string key = name.substr(0, open) + '/' + std::to_string(k);
      for (std::size_t i = 0; i < args.size(); ++i)
        key += '/' + (i == k ? std::string() : args[i]);
      by_key[key].push_back(f);
    }
  }
  std::vector<FluentGroup> groups;
  for (auto& [key, fluents] : by_key)
    if (fluents.size() >= 2 && fluents.size() <= LARGEST_GROUP)
      groups.push_back(std::move(fluents));
  return groups;
}

std::size_t pairs_of(const std::vector<FluentGroup>& groups) {
  std::size_t pairs = 0;
  for (const FluentGroup& g : groups) pairs += g.size() * (g.size() - 1) / 2;
  return pairs;
}

}  // namespace

std::vector<FluentGroup> exclusive_groups(
    const GroundTask& task, const std::vector<const Action*>& plan) {
  const std::size_t fluents = task.fluent_count();
  std::vector<FluentGroup> groups = named_alike(task.fluent_names());
  if (groups.empty()) return groups;
  {
    PlanEncoding initial(fluents);
    encode_initial(task, initial);
    std::erase_if(groups, [&](const FluentGroup& g) {
      return initial.can_happen(initial.two_of(g), {}, tick);
    });
  }
  std::vector<const Action*> actions = plan;
  std::sort(actions.begin(), actions.end());
  actions.erase(std::unique(actions.begin(), actions.end()), actions.end());
  if (pairs_of(groups) * (actions.size() + 1) > MOST_PAIR_CLAUSES) return {};
  // The greatest set that every step keeps: a group dropped may have been
  // what kept another, so the pass is repeated until it drops none.
  int passes = 0;
  for (bool dropped = true; dropped && !groups.empty();) {
    if (++passes > MOST_PASSES) return {};
    dropped = false;
    for (const Action* a : actions) {
      PlanEncoding step(fluents);
      for (const FluentGroup& g : groups) step.at_most_one(g);
      step.add_step(*a);
      const std::size_t before = groups.size();
      std::erase_if(groups, [&](const FluentGroup& g) {
        return step.can_happen(step.two_of(g), {}, tick);
      });
      dropped = dropped || groups.size() < before;
      if (groups.empty()) break;
    }
  }
  return groups;
}

bool holds_by_groups(const GroundTask& task,
                     const std::vector<const Action*>& plan, const Goal& goal) {
  const std::vector<FluentGroup> groups = exclusive_groups(task, plan);
  if (groups.empty() ||
      pairs_of(groups) * (plan.size() + 1) > MOST_PAIR_CLAUSES)
    return false;
  PlanEncoding encoding(task.fluent_count());
  encode_initial(task, encoding);
  for (const FluentGroup& g : groups) encoding.at_most_one(g);
  for (const Action* a : plan) {
    check_time_limit();
    encoding.add_step(*a);
    for (const FluentGroup& g : groups) encoding.at_most_one(g);
  }
  encoding.add_goal(goal);
  return encoding.solve(tick) == PlanEncoding::HOLDS;
}

namespace {

// Thrown out of the plain questions, between two of the solver's rounds,
// when the groups show that the plan holds.
struct HoldsByGroups {};

}  // namespace

PlanEncoding::Answer check_plan_with_groups(
    const GroundTask& task, PlanEncoding& encoding,
    const std::vector<const Action*>& plan, const Goal& goal,
    std::uint64_t plain_work) {
  for (const Action* a : plan) {
    check_time_limit();
    encoding.add_step(*a);
  }
  encoding.add_goal(goal);
  const std::uint64_t start = PlanEncoding::work_done();
  bool tried = false;
  try {
    return encoding.solve([&] {
      check_time_limit();
      if (tried || PlanEncoding::work_done() - start < plain_work) return;
      tried = true;
      if (holds_by_groups(task, plan, goal)) throw HoldsByGroups{};
    });
  } catch (const HoldsByGroups&) {
    return PlanEncoding::HOLDS;
  }
}
