// The validation run: read the plan file, ask the SAT encoding for an
// initial world and outcomes in which the plan fails, replay them step by
// step with the plain world simulator, and print the verdict with its
// counterexample.
// Nothing here touches the belief states: only the built actions, the
// parsed goal and the parsed initial formula.
#include "validate/validate.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "base/output.hpp"
#include "base/run_error.hpp"
#include "base/status.hpp"
#include "base/time_limit.hpp"
#include "validate/check.hpp"
#include "validate/exclusive_groups.hpp"
#include "validate/encoding.hpp"
#include "validate/plan_input.hpp"
#include "world/world.hpp"

namespace {

// The actions of the steps.  Every unknown name is reported.
std::vector<const Action*> resolve(const GroundTask& p,
                                   const std::string& path,
                                   const std::vector<PlanStep>& steps) {
  const ActionNames names(p.action_map());
  std::vector<const Action*> plan;
  std::string unknown;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const PlanStep& s = steps[i];
    const Action* a = named_action(p, names, s);
    if (a == nullptr) {
      unknown += "ERROR: Plan file " + shown(path) + ", line " +
                 std::to_string(s.line) + ", step " + std::to_string(i + 1) +
                 ": unknown action \"" + shown(s.name) + "\".\n";
      continue;
    }
    plan.push_back(a);
  }
  if (!unknown.empty()) throw RunError(Status::UsageOrInput, unknown);
  return plan;
}

// ---------------------------------------------------------------------------
// Printing a counterexample.

std::string braced(const GroundTask& p, const Literals& c) {
  std::string s = "{";
  for (Literal l : c) s += (s.size() > 1 ? "," : "") + p.literal_text(l);
  return s + "}";
}

// The fluents true in w, by name.
std::string true_fluents(const GroundTask& p, const World& w) {
  std::string s = "{";
  for (auto f = w.find_first(); f != World::npos; f = w.find_next(f))
    s += (s.size() > 1 ? "," : "") + p.fluent_names()[f];
  return s + "}";
}

// The value in w of every fluent in mentioned, as a literal.
std::string values(const GroundTask& p, const std::set<std::size_t>& mentioned,
                   const World& w) {
  Literals lits;
  for (std::size_t f : mentioned)
    lits.insert(static_cast<Literal>(2 * f + (w.test(f) ? 0 : 1)));
  return braced(p, lits);
}

void mention(std::set<std::size_t>& fluents, const Literals& c) {
  for (Literal l : c) fluents.insert(l >> 1);
}

std::string effect_text(const GroundTask& p, const Effect& e) {
  return braced(p, e.m_head) + " <- " + braced(p, e.m_body);
}

// The failing condition in words, and the fluents it mentions; a is the
// failing step's action (null for the goal).
std::string reason(const GroundTask& p, const Action* a, const Failure& f,
                   std::set<std::size_t>& mentioned) {
  switch (f.fault) {
    case Fault::IMPOSSIBLE:
      mention(mentioned, *f.condition);
      return "the impossibility condition " + braced(p, *f.condition) +
             " holds";
    case Fault::NOT_EXECUTABLE: {
      std::string s = "no executability condition holds:";
      for (const Literals& k : a->m_execs) {
        mention(mentioned, k);
        s += " " + braced(p, k);
      }
      return s;
    }
    case Fault::CLASH:
      mention(mentioned, f.raising->m_body);
      mention(mentioned, f.lowering->m_body);
      mentioned.insert(f.fluent);
      return (f.raising == f.lowering
                  ? "its effect " + effect_text(p, *f.raising) + " makes "
                  : "its effects " + effect_text(p, *f.raising) + " and " +
                        effect_text(p, *f.lowering) + " make ") +
             p.literal_text(static_cast<Literal>(2 * f.fluent)) +
             " both true and false";
    case Fault::GOAL:
      mention(mentioned, *f.condition);
      return "the disjunction " + braced(p, *f.condition) + " is false";
    case Fault::NONE:
      break;
  }
  return "";
}

// The options taken by the choices that fire in the steps before the
// failure (and at a failing step whose options clash), one line each.
void print_outcomes(std::ostream& out, const GroundTask& p,
                    const std::vector<const Action*>& plan,
                    const std::vector<World>& before,
                    const std::vector<Outcome>& chosen, const Replay& r) {
  const std::size_t last =
      r.failure.fault == Fault::CLASH ? r.step + 1 : r.step;
  for (std::size_t k = 0; k < last && k < plan.size(); ++k) {
    const Action& a = *plan[k];
    for (std::size_t i = 0; i < a.m_choices.size(); ++i) {
      const Choice& c = a.m_choices[i];
      if (!holds(c.m_when.m_body, before[k])) continue;
      const std::size_t j = chosen[k][i];
      out << "Step " << k + 1 << ", " << a.get_name() << ": option " << j + 1
          << " of " << c.m_options.size() << ", " << braced(p, c.m_options[j])
          << ", of the choice under " << braced(p, c.m_when.m_body) << '\n';
    }
  }
}

void print_counterexample(std::ostream& out, const GroundTask& p,
                          const std::vector<const Action*>& plan,
                          const World& initial,
                          const std::vector<World>& before,
                          const std::vector<Outcome>& chosen, const Replay& r) {
  std::set<std::size_t> mentioned;
  out << "Plan invalid.\n"
      << "Initial world: " << true_fluents(p, initial) << '\n';
  print_outcomes(out, p, plan, before, chosen, r);
  if (r.failure.fault == Fault::GOAL) {
    out << "Goal: " << reason(p, nullptr, r.failure, mentioned) << '\n'
        << "Values at the end: " << values(p, mentioned, r.before) << '\n';
    return;
  }
  const Action& a = *plan[r.step];
  out << "Step " << r.step + 1 << ", " << a.get_name()
      << ", is not applicable: " << reason(p, &a, r.failure, mentioned) << '\n'
      << "Values before step " << r.step + 1 << ": "
      << values(p, mentioned, r.before) << '\n';
}

// The model's initial world replayed by the simulator: its worlds must be
// the model's, step by step, up to a step or goal that really fails.  A
// disagreement is a fault of the validator and ends the run without a
// verdict (a RunError).
Replay confirmed_failure(const PlanEncoding& encoding,
                         const std::vector<const Action*>& plan,
                         const Goal& goal, const World& initial,
                         std::vector<World>& before,
                         std::vector<Outcome>& chosen) {
  World modelled = initial;
  for (std::size_t k = 0; k < plan.size(); ++k)
    chosen.push_back(encoding.outcome(k));
  const Replay r = replay(
      plan, goal, initial,
      [&](std::size_t step, const World& w) {
        check_time_limit();
        if (w != modelled) return false;
        before.push_back(w);
        if (step < plan.size()) encoding.advance(step, modelled);
        return true;
      },
      [&](std::size_t step) { return chosen[step]; });
  if (!r.stopped && r.failure.fault != Fault::NONE) return r;
  throw RunError(Status::Internal,
                 "INTERNAL ERROR: the validator's counterexample does not "
                 "replay as a failing run (" +
                     (r.stopped ? "the model's world differs from the "
                                  "replay's before step " +
                                      std::to_string(r.step + 1)
                                : std::string("the plan works from its world")) +
                     "); no verdict.\n");
}

}  // namespace

Verdict validate_plan(const GroundTask& task, const std::string& path) {
  const Goal& goal = task.goal();
  PlanEncoding encoding(task.fluent_count());
  encode_initial(task, encoding);

  const std::vector<const Action*> plan =
      resolve(task, path, read_plan_file(path));
  std::cout << "Plan length: " << plan.size() << '\n' << std::flush;

  // Only a plan that holds is answered by the encoding with the groups: a
  // failing one is asked of the plain encoding, whose questions and models
  // make the counterexample.
  switch (check_plan_with_groups(task, encoding, plan, goal)) {
    case PlanEncoding::NO_INITIAL_WORLD:
      return {true,
              "The initial formula has no model: every plan is valid.\n"
              "Plan valid.\n"};
    case PlanEncoding::HOLDS:
      return {true, "Plan valid.\n"};
    case PlanEncoding::FAILS:
      break;
  }

  const World initial = encoding.initial_world();
  std::vector<World> before;
  std::vector<Outcome> chosen;
  const Replay r =
      confirmed_failure(encoding, plan, goal, initial, before, chosen);
  std::ostringstream text;
  print_counterexample(text, task, plan, initial, before, chosen, r);
  return {false, text.str()};
}
