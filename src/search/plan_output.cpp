// The plan a search found, shortened where the mode wants it, on standard
// output and, with --plan-file, in the competition's format in a file:
// every search mode ends a successful run here.
#include <iostream>
#include <vector>

#include "run/json_report.hpp"
#include "base/output.hpp"
#include "base/progress.hpp"
#include "run/planner.hpp"
#include "base/quiet.hpp"
#include "base/status.hpp"
#include "search/anytime.hpp"
#include "search/plan_output.hpp"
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
  if (!write_file_atomically(path, text, error)) {
    std::cout << std::flush;
    std::cerr << "ERROR: The plan file " << shown(path)
              << " cannot be written: " << error << "." << std::endl;
    end_run(Status::UsageOrInput);
  }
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

void Planner::report_plan(const CState* cs) const {
  std::vector<const Action*> plan;
  for (; cs != nullptr; cs = cs->get_previous_cstate())
    if (cs->get_action() != nullptr) plan.push_back(cs->get_action());
  report_plan(std::vector<const Action*>(plan.rbegin(), plan.rend()));
}

void Planner::report_plan(const std::vector<const Action*>& found,
                          const std::vector<Bitset>& samples) const {
  bool shortest = false;
  pending = found;
  has_pending = true;
  std::vector<const Action*> plan =
      m_search_mode->shortens_plans
          ? shortened_plan(*m_ground_task, shorten_kind(*this), found, samples,
                           &shortest)
          : found;
  pending = plan;
  if (shortest) {
    // The shortening ends its line when it prints; the search's progress
    // line may still be open.
    if (plan.size() == found.size()) std::cout << '\n';
    std::cout << "Plan is optimal.\n";
  }
  if (m_anytime && !shortest) {
    // Only a file that each write replaces whole holds the best plan so
    // far; a FIFO or a device gets the last plan alone.
    const bool rewrite =
        !m_plan_file.empty() && replaced_by_each_write(m_plan_file);
    const auto write = [&](const std::vector<const Action*>& best) {
      progress::best_plan(best.size());
      pending = best;
      if (rewrite) write_plan_file(m_plan_file, best);
    };
    write(plan);
    // The shortening ends the progress line when it prints.
    plan = improved_plan(*m_ground_task, shorten_kind(*this), plan, samples,
                         plan.size() == found.size(),
                         write, m_anytime_statistics);
  }
  has_pending = false;
  print_plan(*this, plan);
}

bool report_pending_plan(const Planner& planner) {
  if (!has_pending) return false;
  has_pending = false;
  print_plan(planner, pending);
  const ResultScope result;
  std::cout << '\n' << std::flush;
  write_deferred_plan_file();
  return true;
}

void write_deferred_plan_file() {
  if (deferred.empty()) return;
  std::string error;
  const std::string text = std::move(deferred);
  deferred.clear();
  if (!write_file_atomically(deferred_path, text, error)) {
    std::cout << std::flush;
    std::cerr << "ERROR: The plan file " << shown(deferred_path)
              << " cannot be written: " << error << "." << std::endl;
    end_run(Status::UsageOrInput);
  }
}
