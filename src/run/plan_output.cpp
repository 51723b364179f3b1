// The result of a search as the run prints it: the plan, shortened where the
// mode wants it, on standard output and, with --plan-file, in the
// competition's format in a file, or "No plan was found.".  Every search
// mode's result is printed here, and only here.
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "run/json_report.hpp"
#include "base/output.hpp"
#include "base/run_error.hpp"
#include "base/progress.hpp"
#include "run/planner.hpp"
#include "base/quiet.hpp"
#include "base/status.hpp"
#include "search/anytime.hpp"
#include "run/plan_output.hpp"
#include "search/shorten.hpp"
#include "task/ground_task.hpp"

namespace {

// The best plan of a report in progress: every plan here works from every
// initial world, so a run stopped before the report ends prints it.
std::vector<const Action*> pending;
bool has_pending = false;
// The text of a plan file that is standard output, held back until the
// plan's line has ended.
std::string deferred, deferred_path;

[[noreturn]] void throw_unwritten(const std::string& path,
                                  const std::string& error) {
  throw RunError(Status::UsageOrInput, "ERROR: The plan file " + shown(path) +
                                           " cannot be written: " + error +
                                           ".\n");
}

// Writes the plan to the plan file, one action a line.
void write_plan_file(const std::string& path,
                     const std::vector<const Action*>& plan) {
  std::string text;
  for (const Action* a : plan) text += competition_form(a->get_name()) + "\n";
  if (is_standard_output(path)) {
    deferred = text;
    deferred_path = path;
    return;
  }
  std::string error;
  if (!write_file_atomically(path, text, error)) throw_unwritten(path, error);
}

// The result's lines: the plan, on a line the run's end closes.
void print_plan(const Planner& planner,
                const std::vector<const Action*>& plan) {
  const ResultScope result;
  std::cout << "\nFound a plan of length " << plan.size() << ":\n";
  for (const Action* a : plan) std::cout << '"' << a->get_name() << '"' << ' ';
  std::vector<std::string> actions;
  for (const Action* a : plan) actions.push_back(competition_form(a->get_name()));
  note_plan(actions);
  if (!planner.m_plan_file.empty()) write_plan_file(planner.m_plan_file, plan);
}

}  // namespace

bool Planner::print_result(const SearchResult& result) const {
  if (result.outcome == SearchResult::STOPPED) stop_at_time_limit();
  if (!result.found()) {
    const ResultScope scope;
    std::cout << (result.verdict_own_line ? "\n" : "")
              << "No plan was found." << std::endl;
    return false;
  }
  // The search's progress line is still open.
  if (result.shortest) std::cout << "\nPlan is optimal.\n";
  std::vector<const Action*> plan = result.plan;
  if (!result.finished) {
    pending = result.plan;
    has_pending = true;
    bool shortest = false;
    plan = shortened_found_plan(*m_ground_task, shorten_kind(*this),
                                m_search_mode->shortens_plans, result.plan,
                                result.samples, shortest);
  }
  has_pending = false;
  print_plan(*this, plan);
  return true;
}

AnytimeSettings anytime_settings(const Planner& planner) {
  AnytimeSettings settings;
  settings.shorten = shorten_kind(planner);
  settings.shortens_plans = planner.m_search_mode->shortens_plans;
  settings.in_hand = [](const std::vector<const Action*>& plan) {
    pending = plan;
    has_pending = true;
  };
  // Only a file that each write replaces whole holds the best plan so far;
  // a FIFO or a device gets the last plan alone.  Asked when the first
  // plan is in hand.
  auto rewrite = std::make_shared<std::optional<bool>>();
  const std::string path = planner.m_plan_file;
  settings.better = [rewrite, path](const std::vector<const Action*>& best) {
    if (!*rewrite) *rewrite = !path.empty() && replaced_by_each_write(path);
    progress::best_plan(best.size());
    pending = best;
    if (**rewrite) write_plan_file(path, best);
  };
  return settings;
}

bool report_pending_plan(const Planner& planner) {
  if (!has_pending) return false;
  has_pending = false;
  // The run ends here, outside the driver's watch for errors.
  try {
    print_plan(planner, pending);
    const ResultScope result;
    std::cout << '\n' << std::flush;
    write_deferred_plan_file();
  } catch (const RunError& error) {
    end_run(error);
  }
  return true;
}

void write_deferred_plan_file() {
  if (deferred.empty()) return;
  std::string error;
  const std::string text = std::move(deferred);
  deferred.clear();
  if (!write_file_atomically(deferred_path, text, error))
    throw_unwritten(deferred_path, error);
}
