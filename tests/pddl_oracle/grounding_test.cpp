// Random lifted PDDL problems against the direct interpretation: the ground
// domain the reader builds must act like the lifted problem on every world
// the lifted problem can reach, every plan the planner prints must succeed
// from every initial world, and "no plan" must be true.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "e2e/checker.hpp"
#include "lang/reader.hpp"
#include "pddl/pddl.hpp"
#include "pddl_oracle/generator.hpp"
#include "pddl_oracle/space.hpp"
#include "support/run_binary.hpp"

namespace {

using oracle::Instance;
using oracle::Interpreter;
using oracle::Space;
using oracle::World;
using testing_support::RunResult;
using testing_support::TempFile;

// Every run of the planner costs a tenth of a second under AddressSanitizer:
// that build tries fewer problems.
#if defined(__SANITIZE_ADDRESS__)
constexpr unsigned DEFAULT_SEEDS = 100;
#else
constexpr unsigned DEFAULT_SEEDS = 300;
#endif

// The sets of worlds the exact plan search may visit before it gives up.
constexpr std::size_t BELIEF_LIMIT = 20000;

struct Files {
  explicit Files(const oracle::Generated& g)
      : domain(g.domain_text, ".pddl"), problem(g.problem_text, ".pddl") {}
  TempFile domain, problem;
};

std::string texts(const oracle::Generated& g) {
  return "--- domain ---\n" + g.domain_text + "--- problem ---\n" +
         g.problem_text;
}

std::string conj_text(const check::Domain& gd, const check::Conj& c) {
  std::string s;
  for (const check::Lit& l : c)
    s += (s.empty() ? "" : ", ") + std::string(l.positive ? "" : "-") +
         gd.fluents[l.fluent];
  return s;
}

// The laws of a ground action, for failure messages.
std::string laws_text(const check::Domain& gd, const check::ActionLaws& a) {
  std::string name;
  for (const auto& [n, laws] : gd.actions)
    if (&laws == &a) name = n;
  std::string s;
  for (const check::Law& law : a.effects)
    s += "  " + name + " causes " + conj_text(gd, law.head) + " if " +
         conj_text(gd, law.body) + "\n";
  for (const check::ChoiceLaw& c : a.choices) {
    std::string options;
    for (const check::Conj& o : c.options)
      options += (options.empty() ? "" : " | ") + conj_text(gd, o);
    s += "  " + name + " causes [" + options + "] if " + conj_text(gd, c.body) +
         "\n";
  }
  for (const check::Conj& c : a.execs)
    s += "  executable " + name + " if " + conj_text(gd, c) + "\n";
  for (const check::Conj& c : a.imposs)
    s += "  impossible " + name + " if " + conj_text(gd, c) + "\n";
  return s;
}

bool names_fluent(const check::Domain& gd, int fluent) {
  auto in = [&](const std::vector<check::Lit>& c) {
    return std::any_of(c.begin(), c.end(),
                       [&](const check::Lit& l) { return l.fluent == fluent; });
  };
  for (const auto& [name, laws] : gd.actions) {
    for (const check::Law& law : laws.effects)
      if (in(law.head) || in(law.body)) return true;
    for (const check::ChoiceLaw& c : laws.choices) {
      if (in(c.body)) return true;
      for (const check::Conj& o : c.options)
        if (in(o)) return true;
    }
    for (const check::Conj& c : laws.execs)
      if (in(c)) return true;
    for (const check::Conj& c : laws.imposs)
      if (in(c)) return true;
  }
  return false;
}

// Whether a ground name stands for a lifted one: the same name in the
// domain the reader builds, its rewriting in an emitted one.
using NameMatch = bool (*)(const std::string& lifted,
                           const std::string& ground);
bool same_name(const std::string& lifted, const std::string& ground) {
  return lifted == ground;
}
bool emitted_as(const std::string& pddl_name, const std::string& emitted);

// Ground fluent i stands for lifted atom atom_of[i].  A ground fluent that
// is no atom (a placeholder, a selector of the initial state) may appear
// in no law, and the goal may not depend on it: atom_of is -1 there, and
// worlds are compared without it.  Every lifted atom the grounder dropped must
// hold one value in every reachable world.
testing::AssertionResult match_fluents(const Interpreter& in, const Space& s,
                                       const check::Domain& gd, NameMatch match,
                                       std::vector<int>& atom_of) {
  std::vector<bool> kept(in.atoms().size(), false);
  for (std::size_t i = 0; i < gd.fluents.size(); ++i) {
    int found = -1;
    for (std::size_t a = 0; a < in.atoms().size(); ++a)
      if (match(in.atom_name(a), gd.fluents[i])) found = static_cast<int>(a);
    if (found < 0 && names_fluent(gd, static_cast<int>(i)))
      return testing::AssertionFailure()
             << "ground fluent " << gd.fluents[i]
             << " is no atom of the problem, yet a law names it";
    atom_of.push_back(found);
    if (found >= 0) kept[found] = true;
  }
  for (std::size_t a = 0; a < kept.size(); ++a) {
    if (kept[a]) continue;
    const World bit = World{1} << a;
    for (World w : s.worlds)
      if ((w & bit) != (s.worlds[0] & bit))
        return testing::AssertionFailure()
               << "dropped atom " << in.atom_name(a)
               << " changes: it differs between reachable worlds "
               << in.world_text(s.worlds[0]) << " and " << in.world_text(w);
  }
  return testing::AssertionSuccess();
}

// The variables that e mentions and no quantifier inside it binds.
void free_variables(const oracle::Expr& e, std::set<std::string> bound,
                    std::set<std::string>& out) {
  for (const oracle::Variable& v : e.vars) bound.insert(v.name);
  for (const oracle::Term& t : e.args)
    if (t.is_var && bound.count(t.var) == 0) out.insert(t.var);
  for (const oracle::Expr& k : e.kids) free_variables(k, bound, out);
}

check::World project(World w, const std::vector<int>& atom_of) {
  check::World g = 0;
  for (std::size_t i = 0; i < atom_of.size(); ++i)
    if (atom_of[i] >= 0 && ((w >> atom_of[i]) & 1u)) g |= check::World{1} << i;
  return g;
}

// A ground world without the fluents that stand for no atom.
check::World matched(check::World g, const std::vector<int>& atom_of) {
  for (std::size_t i = 0; i < atom_of.size(); ++i)
    if (atom_of[i] < 0) g &= ~(check::World{1} << i);
  return g;
}

// The comparison on every reachable world: initial worlds, goal, and every
// instance's applicability and successor.
testing::AssertionResult same_behaviour(const Interpreter& in, const Space& s,
                                        const check::Domain& gd,
                                        NameMatch match,
                                        int& with_extra_fluents) {
  std::vector<int> atom_of;
  if (auto r = match_fluents(in, s, gd, match, atom_of); !r) return r;
  // Every value of the fluents that stand for no atom, for the goal test.
  std::vector<check::World> extra_values{0};
  for (std::size_t i = 0; i < atom_of.size(); ++i) {
    if (atom_of[i] >= 0) continue;
    for (std::size_t k = 0, n = extra_values.size(); k < n; ++k)
      extra_values.push_back(extra_values[k] | check::World{1} << i);
  }
  if (extra_values.size() > 1) ++with_extra_fluents;
  auto proj = [&](World w) { return project(w, atom_of); };

  std::set<check::World> lifted_initial, ground_initial;
  for (check::World g : gd.initial) ground_initial.insert(matched(g, atom_of));
  for (std::size_t k = 0; k < s.initial; ++k)
    lifted_initial.insert(proj(s.worlds[k]));
  if (lifted_initial != ground_initial)
    return testing::AssertionFailure()
           << "initial worlds differ: " << lifted_initial.size() << " lifted, "
           << ground_initial.size() << " ground";

  // The ground action of each instance, if the grounder kept one.
  std::vector<const check::ActionLaws*> ground_of(in.instances().size());
  for (const auto& [name, laws] : gd.actions) {
    bool found = false;
    for (std::size_t i = 0; i < in.instances().size(); ++i)
      if (match(in.instances()[i].name, name)) {
        ground_of[i] = &laws;
        found = true;
      }
    if (!found)
      return testing::AssertionFailure()
             << "ground action " << name << " is no instance";
  }

  // A parameter that no precondition or effect mentions is bound once:
  // the instances that differ only there are one action, with its laws.
  for (std::size_t i = 0; i < in.instances().size(); ++i) {
    const Instance& inst = in.instances()[i];
    if (ground_of[i] != nullptr) continue;
    const oracle::Action& act = in.problem().actions[inst.action];
    std::set<std::string> used;
    free_variables(act.precondition, {}, used);
    free_variables(act.effect, {}, used);
    for (std::size_t j = 0; j < in.instances().size(); ++j) {
      const Instance& other = in.instances()[j];
      if (ground_of[j] == nullptr || other.action != inst.action) continue;
      bool same = true;
      for (std::size_t k = 0; k < act.params.size(); ++k)
        if (used.count(act.params[k].name) != 0 &&
            other.args[k] != inst.args[k])
          same = false;
      if (same) ground_of[i] = ground_of[j];
    }
  }

  for (std::size_t k = 0; k < s.worlds.size(); ++k) {
    const World w = s.worlds[k];
    const check::World g = proj(w);
    for (check::World a : extra_values)
      if (check::goal_holds(gd, g | a) != s.goal[k])
        return testing::AssertionFailure()
               << "the goal differs in " << in.world_text(w);
    for (std::size_t i = 0; i < in.instances().size(); ++i) {
      const Instance& inst = in.instances()[i];
      const bool lifted_ok = !s.next[k][i].empty();
      std::set<check::World> after;
      std::string after_text;
      for (int a : s.next[k][i]) {
        after.insert(proj(s.worlds[a]));
        after_text += " " + in.world_text(s.worlds[a]);
      }
      const check::ActionLaws* laws = ground_of[i];
      if (laws == nullptr) {
        for (int a : s.next[k][i])
          if (s.worlds[a] != w)
            return testing::AssertionFailure()
                   << inst.name << " was dropped but changes "
                   << in.world_text(w) << " into "
                   << in.world_text(s.worlds[a]);
        continue;
      }
      if (check::executable(*laws, g) != lifted_ok)
        return testing::AssertionFailure()
               << inst.name << " is " << (lifted_ok ? "" : "not ")
               << "applicable in " << in.world_text(w)
               << " but the ground action says otherwise:\n"
               << laws_text(gd, *laws);
      if (!lifted_ok) continue;
      const std::vector<check::World> ground_after =
          check::successors(*laws, g);
      if (std::set<check::World>(ground_after.begin(), ground_after.end()) !=
          after)
        return testing::AssertionFailure()
               << inst.name << " leads from " << in.world_text(w) << " to"
               << after_text << " but the ground action leads elsewhere:\n"
               << laws_text(gd, *laws);
    }
  }
  return testing::AssertionSuccess();
}

// The planner's verdict against the lifted problem.  unsettled counts the
// runs without a plan where the exact search gave up.
testing::AssertionResult sound_verdict(const Interpreter& in, const Space& s,
                                       const RunResult& r, int& unsettled) {
  if (r.status != 0)
    return testing::AssertionFailure() << "exit status " << r.status << "\n"
                                       << r.err;
  if (auto plan = check::plan_in(r.out)) {
    if (auto why = oracle::plan_failure(in, s, *plan))
      return testing::AssertionFailure()
             << "the printed plan fails: " << *why << "\n"
             << r.out;
    return testing::AssertionSuccess();
  }
  if (r.out.find("No plan was found.") == std::string::npos)
    return testing::AssertionFailure() << "neither a plan nor a verdict\n"
                                       << r.out;
  const std::optional<bool> exists = oracle::plan_exists(s, BELIEF_LIMIT);
  if (!exists) ++unsettled;
  if (exists.value_or(false))
    return testing::AssertionFailure() << "no plan found, but one exists";
  return testing::AssertionSuccess();
}

// The head and the arguments of a name "head(a,b)".
std::vector<std::string> name_parts(const std::string& name) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t i = 0; i <= name.size(); ++i)
    if (i == name.size() || name[i] == '(' || name[i] == ',' ||
        name[i] == ')') {
      if (i > from) parts.push_back(name.substr(from, i - from));
      from = i + 1;
    }
  return parts;
}

// Whether the emitted name stands for the PDDL name: "-" becomes "_", a
// word of the action language takes a "_" after it, and the head may end
// in "_2", "_3" (a clash with another rewritten name).
// The head of an emitted name, without the number a fluent gets in front
// when the renaming would change the fluents' order ("f07_").
std::string without_number(const std::string& head) {
  std::size_t end = 1;
  while (end < head.size() &&
         std::isdigit(static_cast<unsigned char>(head[end])))
    ++end;
  if (head.size() < 3 || head[0] != 'f' || end == 1 || end == head.size() ||
      head[end] != '_')
    return head;
  return head.substr(end + 1);
}

bool emitted_as(const std::string& pddl_name, const std::string& emitted,
                bool numbered) {
  const std::vector<std::string> want = name_parts(pddl_name);
  const std::vector<std::string> got = name_parts(emitted);
  if (want.size() != got.size()) return false;
  for (std::size_t i = 0; i < want.size(); ++i) {
    std::string w = want[i];
    std::replace(w.begin(), w.end(), '-', '_');
    std::string g = got[i];
    if (i == 0) {
      if (numbered) g = without_number(g);
      const std::size_t cut = g.find_last_not_of("0123456789");
      const std::string head = g.substr(0, cut);
      if (cut != std::string::npos && cut + 1 < g.size() && g[cut] == '_' &&
          (head == w || head == w + "_"))
        g = head;
    }
    if (g != w && g != w + "_") return false;
  }
  return true;
}

bool emitted_as(const std::string& pddl_name, const std::string& emitted) {
  return emitted_as(pddl_name, emitted, false) ||
         emitted_as(pddl_name, emitted, true);
}

bool same_plan(const std::optional<std::vector<std::string>>& pddl_plan,
               const std::optional<std::vector<std::string>>& emitted_plan) {
  if (!pddl_plan || !emitted_plan) return !pddl_plan && !emitted_plan;
  if (pddl_plan->size() != emitted_plan->size()) return false;
  for (std::size_t i = 0; i < pddl_plan->size(); ++i)
    if (!emitted_as((*pddl_plan)[i], (*emitted_plan)[i])) return false;
  return true;
}

// Whether every name of the emitted domain matches one lifted name at most,
// and the other way round.  Where two rewritten names clash, a suffix tells
// them apart that only the emitter knows: the domain is then judged by its
// plan alone.
bool one_to_one(const Interpreter& in, const check::Domain& ed) {
  std::vector<std::string> lifted, ground(ed.fluents);
  for (std::size_t a = 0; a < in.atoms().size(); ++a)
    lifted.push_back(in.atom_name(a));
  for (const Instance& i : in.instances()) lifted.push_back(i.name);
  for (const auto& [name, laws] : ed.actions) ground.push_back(name);
  for (const std::string& l : lifted)
    if (std::count_if(ground.begin(), ground.end(), [&](const std::string& g) {
          return emitted_as(l, g);
        }) > 1)
      return false;
  for (const std::string& g : ground)
    if (std::count_if(lifted.begin(), lifted.end(), [&](const std::string& l) {
          return emitted_as(l, g);
        }) > 1)
      return false;
  return true;
}

// The emitted action-language domain acts like the lifted problem too, and
// plans the same plan, up to the names.
testing::AssertionResult emitted_plans_alike(const Interpreter& in,
                                             const Space& s, const Files& f,
                                             const RunResult& pddl_run) {
  TempFile al("", ".al");
  const RunResult emit = testing_support::run_binary(
      {f.domain.path(), f.problem.path(), "--emit-al", al.path()});
  if (emit.status != 0)
    return testing::AssertionFailure()
           << "--emit-al exit status " << emit.status << "\n"
           << emit.err;
  const std::string emitted = testing_support::slurp(al.path());
  if (emitted.empty())
    return testing::AssertionFailure() << "--emit-al wrote nothing\n"
                                       << emit.out;
  const RunResult again = testing_support::run_binary({al.path()});
  if (again.status != 0)
    return testing::AssertionFailure()
           << "the emitted domain does not plan: status " << again.status
           << "\n"
           << again.err << "\n--- emitted ---\n"
           << emitted;
  int extra = 0;
  const check::Domain ed = check::load(al.path());
  if (auto r = one_to_one(in, ed) ? same_behaviour(in, s, ed, emitted_as, extra)
                                  : testing::AssertionSuccess();
      !r)
    return testing::AssertionFailure()
           << "the emitted domain: " << r.message() << "\n--- emitted ---\n"
           << emitted;
  if (again.status != 0 ||
      !same_plan(check::plan_in(pddl_run.out), check::plan_in(again.out)))
    return testing::AssertionFailure()
           << "the emitted domain plans differently:\n"
           << again.out << again.err << "\n--- emitted ---\n"
           << testing_support::slurp(al.path());
  return testing::AssertionSuccess();
}

// A found plan is written to --plan-file in the competition format, one
// "(name obj1 obj2)" a line, and its printed names replay to the goal.
testing::AssertionResult plan_file_and_replay(const oracle::Problem& p,
                                              const Interpreter& in,
                                              const Files& f,
                                              const RunResult& run) {
  const auto plan = check::plan_in(run.out);
  if (!plan) return testing::AssertionSuccess();
  std::string want;
  for (const std::string& name : *plan)
    for (const Instance& i : in.instances())
      if (i.name == name) {
        want += "(" + p.actions[i.action].name;
        for (int o : i.args) want += " " + p.objects[o].name;
        want += ")\n";
      }
  TempFile file("", ".plan");
  const RunResult with_file = testing_support::run_binary(
      {f.domain.path(), f.problem.path(), "--plan-file", file.path()});
  const std::string got = testing_support::slurp(file.path());
  if (with_file.status != 0 || check::plan_in(with_file.out) != plan ||
      got != want)
    return testing::AssertionFailure() << "--plan-file wrote\n"
                                       << got << "instead of\n"
                                       << want << with_file.err;
  // "-e" as the last argument is a usage error, so an empty plan is not
  // replayed.
  if (plan->empty()) return testing::AssertionSuccess();
  std::vector<std::string> args{f.domain.path(), f.problem.path(), "-e"};
  args.insert(args.end(), plan->begin(), plan->end());
  const RunResult replay = testing_support::run_binary(args);
  if (replay.status != 0 || replay.out.find("(GOAL)") == std::string::npos)
    return testing::AssertionFailure() << "the replay of the printed plan "
                                          "does not reach the goal:\n"
                                       << replay.out << replay.err;
  return testing::AssertionSuccess();
}

// The other search strategies must print only plans that succeed; they
// need not find one.
testing::AssertionResult other_search_sound(
    const Interpreter& in, const Space& s, const Files& f,
    const std::vector<std::string>& how) {
  std::vector<std::string> args{f.domain.path(), f.problem.path()};
  args.insert(args.end(), how.begin(), how.end());
  const RunResult r = testing_support::run_binary(args);
  if (r.status != 0)
    return testing::AssertionFailure()
           << how[1] << ": exit status " << r.status << "\n"
           << r.err;
  if (auto plan = check::plan_in(r.out)) {
    if (auto why = oracle::plan_failure(in, s, *plan))
      return testing::AssertionFailure() << how[1] << ": the printed plan "
                                         << "fails: " << *why << "\n"
                                         << r.out;
    return testing::AssertionSuccess();
  }
  if (r.out.find("No plan was found.") == std::string::npos)
    return testing::AssertionFailure() << how[1] << ": no verdict\n" << r.out;
  return testing::AssertionSuccess();
}

// --validate against the lifted reading: the printed plan, and the plan
// without its last step, are valid exactly when they succeed from every
// initial world by every outcome.
testing::AssertionResult validator_agrees(const Interpreter& in,
                                          const Space& s, const Files& f,
                                          const RunResult& run) {
  const auto plan = check::plan_in(run.out);
  if (!plan) return testing::AssertionSuccess();
  std::vector<std::vector<std::string>> plans{*plan};
  if (!plan->empty()) plans.emplace_back(plan->begin(), plan->end() - 1);
  for (const std::vector<std::string>& p : plans) {
    std::string text;
    for (const std::string& a : p) text += "\"" + a + "\"\n";
    TempFile file(text, ".plan");
    const RunResult r = testing_support::run_binary(
        {f.domain.path(), f.problem.path(), "--validate", file.path()});
    const bool works = !oracle::plan_failure(in, s, p);
    const bool valid = r.out.find("\nPlan valid.\n") != std::string::npos;
    if (r.status != (works ? 0 : 2) || valid != works)
      return testing::AssertionFailure()
             << "--validate of a plan of " << p.size() << " steps that "
             << (works ? "works" : "fails") << ": status " << r.status
             << "\n" << r.out << r.err;
  }
  return testing::AssertionSuccess();
}

bool has_oneof(const oracle::Expr& e) {
  if (e.op == oracle::Op::ONEOF) return true;
  return std::any_of(e.kids.begin(), e.kids.end(), has_oneof);
}

bool has_outcomes(const oracle::Problem& p) {
  return std::any_of(
      p.actions.begin(), p.actions.end(),
      [](const oracle::Action& a) { return has_oneof(a.effect); });
}

// The tasks with effects of several outcomes that are refused by a bound,
// with its message: a oneof that needs too many laws for its conditions.
bool refused_outcomes(const oracle::Problem& p, const RunResult& r) {
  return has_outcomes(p) && r.status == 1 &&
         r.err.find("laws for its conditions") != std::string::npos;
}

// Reports at most a few failures of one kind, each with the problem text.
class Failures {
 public:
  explicit Failures(const char* kind) : m_kind(kind) {}
  void check(const testing::AssertionResult& r, unsigned seed,
             const oracle::Generated& g) {
    if (r || ++m_count > 3) return;
    ADD_FAILURE() << m_kind << ", seed " << seed << ": " << r.message() << "\n"
                  << texts(g);
  }

 private:
  const char* m_kind;
  int m_count = 0;
};

TEST(Grounding, RandomProblemsActLikeTheirLiftedReading) {
  Failures grounding("grounding"), planning("planning"), emitting("emit-al"),
      writing("plan file and replay"), searching("other search"),
      validating("validate");
  int unsettled = 0, plans = 0, steps = 0, no_plans = 0, extra = 0;
  int with_outcomes = 0, refused = 0;
  // PDDL_ORACLE_SEEDS asks for a longer hunt than the default run.
  const char* asked = std::getenv("PDDL_ORACLE_SEEDS");
  const unsigned seeds = asked != nullptr ? std::atoi(asked) : DEFAULT_SEEDS;
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    const oracle::Generated g = oracle::generate(seed);
    const Files f(g);
    const Interpreter in(g.problem);
    const Space s = oracle::explore(in);

    // The binary first: a reading error ends the process that reads, and
    // must not end this one.
    const RunResult run =
        testing_support::run_binary({f.domain.path(), f.problem.path()});
    with_outcomes += has_outcomes(g.problem);
    if (refused_outcomes(g.problem, run)) {
      ++refused;
      continue;
    }
    if (run.status == 0) {
      Reader rd;
      pddl::read_into(rd, f.domain.path(), f.problem.path());
      grounding.check(
          same_behaviour(in, s, check::from_reader(rd), same_name, extra), seed,
          g);
    }
    planning.check(sound_verdict(in, s, run, unsettled), seed, g);
    if (seed % 5 == 0)
      emitting.check(emitted_plans_alike(in, s, f, run), seed, g);
    if (seed % 5 == 1)
      writing.check(plan_file_and_replay(g.problem, in, f, run), seed, g);
    if (seed % 5 == 2)
      searching.check(other_search_sound(in, s, f, {"--search", "ehc"}), seed,
                      g);
    if (seed % 5 == 3)
      searching.check(other_search_sound(
                          in, s, f, {"--search", "gbfs", "--heuristic", "rp"}),
                      seed, g);
    if (seed % 5 == 4)
      searching.check(other_search_sound(in, s, f, {"--search", "sample"}),
                      seed, g);
    if (seed % 5 == 0)
      searching.check(other_search_sound(in, s, f, {"--search", "alt"}), seed,
                      g);
    if (seed % 2 == 0)
      validating.check(validator_agrees(in, s, f, run), seed, g);
    const auto plan = check::plan_in(run.out);
    (plan ? plans : no_plans) += 1;
    if (plan && !plan->empty()) ++steps;
  }
  std::printf(
      "%u problems: %d with a plan (%d of one step or more), %d without "
      "(%d unsettled); %d ground domains with fluents that are no atom; %d "
      "with effects of several outcomes, %d of them refused\n",
      seeds, plans, steps, no_plans, unsettled, extra, with_outcomes, refused);
  // A generator that never lets the planner find a plan, or never leaves
  // it without one, tests half of the verdicts.
  EXPECT_GT(steps, static_cast<int>(seeds) / 5);
  EXPECT_GT(no_plans, static_cast<int>(seeds) / 20);
  EXPECT_LT(unsettled, static_cast<int>(seeds) / 20);
  // Effects with outcomes must be planned for, not mostly refused.
  EXPECT_GT(with_outcomes, static_cast<int>(seeds) / 10);
  EXPECT_LT(refused, with_outcomes / 2);
}

}  // namespace

namespace {

// An initial state that no world satisfies: the run refuses it as
// contradictory, or the ground initial state has no world either and the
// run says so ("Inconsistent Initial Information!", which the solver
// decides).
testing::AssertionResult no_world_kept(const Files& f, const RunResult& r) {
  if (r.status == 1 &&
      (r.err.find("the initial state is contradictory") != std::string::npos ||
       r.out.find("Initial information is inconsistent!") != std::string::npos))
    return testing::AssertionSuccess();
  if (r.status != 0)
    return testing::AssertionFailure() << "status " << r.status << "\n"
                                       << r.err;
  Reader rd;
  pddl::read_into(rd, f.domain.path(), f.problem.path());
  const check::Domain gd = check::from_reader(rd);
  if (!gd.initial.empty())
    return testing::AssertionFailure() << "the ground initial state admits "
                                       << gd.initial.size() << " worlds";
  if (r.out.find("Inconsistent Initial Information!") == std::string::npos ||
      check::plan_in(r.out))
    return testing::AssertionFailure()
           << "the run does not report the inconsistency\n"
           << r.out;
  return testing::AssertionSuccess();
}

TEST(Grounding, InitialStatesWithoutWorldsStayWithoutWorlds) {
  Failures reporting("no initial world");
  for (unsigned seed = 1; seed <= 60; ++seed) {
    const oracle::Generated g = oracle::generate(seed, false);
    const Files f(g);
    const RunResult r =
        testing_support::run_binary({f.domain.path(), f.problem.path()});
    reporting.check(no_world_kept(f, r), seed, g);
  }
}

}  // namespace

namespace {

TEST(Grounding, EmittedNamesMatchOnlyTheirRewriting) {
  struct Case {
    const char* pddl;
    const char* emitted;
    bool same;
  };
  const Case cases[] = {
      {"pick-up(b-1,c_2)", "pick_up(b_1,c_2)", true},
      {"goal(if)", "goal_(if_)", true},
      {"a-b", "a_b_2", true},
      {"goal", "goal__3", true},
      {"go", "go12", false},
      {"a-b", "a_c", false},
      {"mv(x,y)", "mv(y,x)", false},
      {"mv(x)", "mv_2(x_2)", false},
      {"mv(x)", "mv(x,x)", false},
      {"at(c1-2)", "f00_at(c1_2)", true},
      {"f1_x", "f1_x", true},
      {"at(c1-2)", "f0at(c1_2)", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(emitted_as(c.pddl, c.emitted), c.same)
        << c.pddl << " as " << c.emitted;
}

}  // namespace
