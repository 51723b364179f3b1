// The validator against the world-by-world checker: on random small domains
// (complementary heads, laws with outcome options, impossibility and
// executability laws, static laws, nested disjunctive initial formulas, now
// and then one with no model) and random plans (the planner's own, and with a
// step dropped, swapped or replaced), the verdict must be the enumeration's,
// and every counterexample printed must name an initial world from which the
// plan fails exactly as printed, at the earliest step at which it fails from
// any world.  So must the further failing worlds the sampled search asks of
// the same encoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "e2e/checker.hpp"
#include "e2e/run.hpp"
#include "run/planner.hpp"
#include "task/ground_task.hpp"
#include "support/parse_text.hpp"
#include "support/seed_chunks.hpp"
#include "validate/check.hpp"
#include "validate/subplan_check.hpp"

namespace {

using check::Domain;
using check::World;

class RandomDomain {
 public:
  explicit RandomDomain(unsigned seed) : m_rng(seed) {}

  std::string text() {
    m_actions.clear();
    std::ostringstream t;
    const int n = pick(1, 5);
    t << "fluent ";
    for (int i = 0; i < n; ++i) t << (i ? ", " : "") << "f" << i;
    t << ";\n";
    // Names with arguments, so that the competition form has some to map.
    const char* const names[] = {"a", "b(1)", "c(1,x)", "d", "e(2)"};
    const int acts = pick(1, 4);
    for (int a = 0; a < acts; ++a) m_actions.push_back(names[a]);
    t << "action ";
    for (int a = 0; a < acts; ++a) t << (a ? ", " : "") << m_actions[a];
    t << ";\n";
    for (const std::string& a : m_actions) {
      for (int e = pick(1, 3); e > 0; --e)
        t << a << " causes " << literals(n, pick(1, 2)) << if_part(n) << ";\n";
      // A law with outcome options, an empty option now and then.
      if (chance(30)) {
        t << a << " causes [";
        const int options = pick(1, 3);
        for (int k = 0; k < options; ++k)
          t << (k ? " | " : "") << (chance(15) ? "" : literals(n, pick(1, 2)));
        t << "]" << if_part(n) << ";\n";
      }
      if (chance(35))
        for (int k = pick(1, 2); k > 0; --k)
          t << "executable " << a << if_part(n, 15) << ";\n";
      if (chance(25))
        for (int k = pick(1, 2); k > 0; --k)
          t << "impossible " << a << if_part(n, 5) << ";\n";
    }
    // Static laws take no part in a step, for the validator as for the
    // planner and the checker.
    if (chance(20)) t << literals(n, 1) << if_part(n) << ";\n";
    for (int k = pick(1, 3); k > 0; --k)
      t << "initially " << formula(n, pick(0, 3)) << ";\n";
    for (int k = pick(0, 3); k > 0; --k)
      t << "goal " << formula(n, pick(0, 2)) << ";\n";
    return t.str();
  }

  const std::vector<std::string>& actions() const { return m_actions; }
  std::mt19937& rng() { return m_rng; }

  int pick(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(m_rng);
  }
  bool chance(int percent) { return pick(1, 100) <= percent; }

 private:
  std::mt19937 m_rng;
  std::vector<std::string> m_actions;

  std::string literal(int n) {
    return (chance(50) ? "-f" : "f") + std::to_string(pick(0, n - 1));
  }
  // Fluents may repeat, so heads and conditions can hold a literal and its
  // complement.
  std::string literals(int n, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += (i ? ", " : "") + literal(n);
    return s;
  }
  // An if part of 0 to 2 literals; none at all with the given chance.
  std::string if_part(int n, int empty_percent = 25) {
    if (chance(empty_percent)) return "";
    return " if " + literals(n, pick(1, 2));
  }
  std::string formula(int n, int depth) {
    if (depth == 0 || chance(25)) return literal(n);
    const char* op = chance(50) ? ", " : " | ";
    return "(" + formula(n, depth - 1) + op + formula(n, depth - 1) + ")";
  }
};

// The first fault of plan from w by the checker's reading, over every
// outcome: the failing step (plan size for the goal), and each world that
// some outcome leads to and that fails there with its kind; step -1 when
// the plan works.
struct Fault {
  int step = -1;
  // (kind, world before the step): kind is "impossibility",
  // "executability", "clash" or "goal".
  std::vector<std::pair<std::string, World>> failing;
};

Fault first_fault(const Domain& d, const std::vector<std::string>& plan,
                  World w0) {
  std::set<World> ws{w0};
  Fault f;
  for (std::size_t k = 0; k < plan.size(); ++k) {
    const check::ActionLaws& a = d.actions.at(plan[k]);
    std::set<World> next;
    for (World w : ws) {
      if (!check::executable(a, w)) {
        std::string kind = "clash";
        bool exec = a.execs.empty();
        for (const check::Conj& e : a.execs) exec = exec || check::holds(e, w);
        if (!exec) kind = "executability";
        for (const check::Conj& i : a.imposs)
          if (check::holds(i, w)) kind = "impossibility";
        f.failing.emplace_back(kind, w);
        continue;
      }
      for (World v : check::successors(a, w)) next.insert(v);
    }
    if (!f.failing.empty()) {
      f.step = static_cast<int>(k);
      return f;
    }
    ws.swap(next);
  }
  for (World w : ws)
    if (!check::goal_holds(d, w)) f.failing.emplace_back("goal", w);
  if (!f.failing.empty()) f.step = static_cast<int>(plan.size());
  return f;
}

std::string line_after(const std::string& out, const std::string& start) {
  const std::size_t at = out.find("\n" + start);
  if (at == std::string::npos) return "";
  const std::size_t from = at + 1 + start.size();
  return out.substr(from, out.find('\n', from) - from);
}

// The members of "{x,-y(1,2),...}": names may hold commas inside
// parentheses.
std::vector<std::string> members(const std::string& braced) {
  std::vector<std::string> items;
  if (braced.size() < 2) return items;
  std::string item;
  int depth = 0;
  for (char c : braced.substr(1, braced.size() - 2)) {
    if (c == ',' && depth == 0) {
      items.push_back(item);
      item.clear();
      continue;
    }
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    item += c;
  }
  if (!item.empty()) items.push_back(item);
  return items;
}

int fluent_index(const Domain& d, const std::string& name) {
  for (std::size_t i = 0; i < d.fluents.size(); ++i)
    if (d.fluents[i] == name) return static_cast<int>(i);
  return -1;
}

// The literal text of fluent i's value in w, by name or by number.
std::string value(const Domain& d, int i, World w, bool names) {
  return (((w >> i) & 1u) ? "" : "-") +
         (names ? d.fluents[i] : std::to_string(i));
}

// Writes the plan in one of the accepted forms; the competition form needs
// the names split back into name and arguments.
std::string plan_text(const std::vector<std::string>& plan, int form) {
  std::string text = form == 2 ? "; competition form\n" : "";
  for (const std::string& a : plan) {
    if (form == 0) {
      text += "\"" + a + "\" ";
    } else if (form == 1) {
      text += "\"" + a + "\"\n";
    } else {
      std::string s = "(" + a;
      std::replace(s.begin(), s.end(), '(', ' ');
      std::replace(s.begin(), s.end(), ',', ' ');
      s.erase(std::remove(s.begin(), s.end(), ')'), s.end());
      text += "(" + s.substr(1) + ")\n";
    }
  }
  return text + "\n";
}

// The verdict of one validator run against the checker's.
testing::AssertionResult agrees(const Domain& d, const std::string& domain,
                                const std::vector<std::string>& plan, int form,
                                bool names) {
  const e2e::TempFile file(plan_text(plan, form), ".txt");
  std::vector<std::string> args{domain, "--validate", file.path()};
  if (names) args.push_back("--names");
  const e2e::Run r = e2e::run_planner(args);
  auto fail = [&]() {
    return testing::AssertionFailure() << "\n" << r.out << r.err;
  };

  if (d.initial.empty()) {
    if (r.status != 0 ||
        r.out.find("\nThe initial formula has no model: every plan is "
                   "valid.\nPlan valid.\n") == std::string::npos)
      return fail() << "the initial formula has no model";
    return testing::AssertionSuccess();
  }
  const bool valid = !check::failure(d, plan);
  if (valid) {
    if (r.status != 0 || r.out.find("\nPlan valid.\n") == std::string::npos)
      return fail() << "the checker finds the plan valid";
    return testing::AssertionSuccess();
  }
  if (r.status != 2 || r.out.find("\nPlan invalid.\n") == std::string::npos)
    return fail() << "the checker finds the plan invalid";

  // The counterexample: an initial world the formula allows, from which the
  // plan fails at the printed step, for the printed reason, with the
  // printed values.
  World w = 0;
  for (const std::string& f : members(line_after(r.out, "Initial world: "))) {
    const int i = fluent_index(d, f);
    if (i < 0) return fail() << "no fluent " << f;
    w |= World{1} << i;
  }
  if (std::find(d.initial.begin(), d.initial.end(), w) == d.initial.end())
    return fail() << "the initial world is not one the formula allows";
  const Fault fault = first_fault(d, plan, w);
  if (fault.step < 0) return fail() << "the plan works from that world";
  // The validator asks about the steps in plan order: no initial world
  // fails before the one printed.
  for (World other : d.initial) {
    const int step = first_fault(d, plan, other).step;
    if (step >= 0 && step < fault.step)
      return fail() << "the plan fails earlier, at step " << step + 1
                    << ", from another world";
  }
  // Some world an outcome leads to fails there for the printed reason and
  // has the printed values.
  const std::string step = std::to_string(fault.step + 1);
  const bool at_goal = fault.step == static_cast<int>(plan.size());
  const std::string reason =
      at_goal ? line_after(r.out, "Goal: the disjunction ")
              : line_after(r.out, "Step " + step + ", " + plan[fault.step] +
                                      ", is not applicable: ");
  const std::string values_line =
      at_goal ? line_after(r.out, "Values at the end: ")
              : line_after(r.out, "Values before step " + step + ": ");
  const std::vector<std::string> shown = members(values_line);
  if (shown.empty() && values_line != "{}") return fail() << "no values line";
  for (const auto& [kind, before] : fault.failing) {
    const bool right =
        kind == "goal"            ? !reason.empty()
        : kind == "impossibility" ? reason.rfind("the impossibility", 0) == 0
        : kind == "executability"
            ? reason.rfind("no executability condition holds:", 0) == 0
            : reason.rfind("its effect", 0) == 0;
    bool same = right;
    for (const std::string& lit : shown) {
      const bool neg = lit[0] == '-';
      const std::string f = neg ? lit.substr(1) : lit;
      const int i = names ? fluent_index(d, f) : std::stoi(f);
      same = same && i >= 0 && value(d, i, before, names) == lit;
    }
    if (same) return testing::AssertionSuccess();
  }
  return fail() << "no world that fails at step " << step
                << " has the printed reason and values";
}

// The plans tried on one domain: the planner's own when it prints one,
// that plan with a step dropped, two swapped and one replaced, and two random
// plans.
std::vector<std::vector<std::string>> plans_for(RandomDomain& g,
                                                const e2e::Run& search) {
  const std::vector<std::string>& acts = g.actions();
  auto any = [&]() {
    return acts[g.pick(0, static_cast<int>(acts.size()) - 1)];
  };
  std::vector<std::vector<std::string>> plans;
  std::vector<std::string> own;
  if (auto p = check::plan_in(search.out)) own = *p;
  plans.push_back(own);
  if (!own.empty()) {
    std::vector<std::string> dropped = own;
    dropped.erase(dropped.begin() +
                  g.pick(0, static_cast<int>(own.size()) - 1));
    plans.push_back(dropped);
    std::vector<std::string> replaced = own;
    replaced[g.pick(0, static_cast<int>(own.size()) - 1)] = any();
    plans.push_back(replaced);
  }
  if (own.size() > 1) {
    std::vector<std::string> swapped = own;
    const int i = g.pick(0, static_cast<int>(own.size()) - 2);
    std::swap(swapped[i],
              swapped[i + 1 + g.pick(0, static_cast<int>(own.size()) - i - 2)]);
    plans.push_back(swapped);
  }
  for (int r = 0; r < 2; ++r) {
    std::vector<std::string> random;
    for (int k = g.pick(0, 10); k > 0; --k) random.push_back(any());
    plans.push_back(random);
  }
  return plans;
}

class RandomVerdicts
    : public testing::TestWithParam<testing_support::SeedChunk> {};

TEST_P(RandomVerdicts, EqualTheEnumeration) {
  int failures = 0, cases = 0, invalid = 0, no_model = 0;
  for (unsigned seed = GetParam().first;
       seed <= GetParam().last && failures < 5; ++seed) {
    RandomDomain g(seed);
    // Initial formulas with no model are kept now and then only: they have
    // one verdict whatever the plan.
    std::string text, domain;
    std::optional<e2e::TempFile> file;
    Domain d;
    do {
      text = g.text();
      file.emplace(text);
      domain = file->path();
      d = check::load(domain);
    } while (d.initial.empty() && !g.chance(10));
    const e2e::Run search = e2e::run_planner({domain, "--time-limit", "20"});
    no_model += d.initial.empty();
    // Since the planner reads a clash of effects as the checker does, its
    // own plans hold on these domains too.
    if (auto own = check::plan_in(search.out)) {
      EXPECT_FALSE(check::failure(d, *own)) << "seed " << seed << "\n" << text;
    }
    for (const auto& plan : plans_for(g, search)) {
      ++cases;
      invalid += check::failure(d, plan).has_value();
      const testing::AssertionResult ok =
          agrees(d, domain, plan, g.pick(0, 2), g.chance(50));
      if (!ok) {
        ++failures;
        std::string shown;
        for (const std::string& a : plan) shown += a + " ";
        ADD_FAILURE() << "seed " << seed << ", plan " << shown << ok.message()
                      << "\n"
                      << text;
      }
    }
    std::remove(domain.c_str());
  }
  // The generator must give both verdicts and the empty initial formula.
  EXPECT_GT(invalid, cases / 4);
  EXPECT_LT(invalid, cases);
  EXPECT_GT(no_model, 0);
}

INSTANTIATE_TEST_SUITE_P(Verdict, RandomVerdicts,
                         testing::ValuesIn(testing_support::seed_chunks(300,
                                                                        50)),
                         testing_support::chunk_name);

// The checker of subplans against the enumeration: one checker per random
// plan, asked in turn about random choices of its steps to keep (so that
// later questions start from what earlier ones left in the solver), must
// give the enumeration's verdict on each, and an initial world from which
// the steps kept fail.  So must a checker that asks step by step at once
// (no conflicts for the question about every step together), and where
// the whole plan works, one told so, which skips the steps before a
// candidate's first change.
TEST(Verdict, SubplansOfOnePlanGetTheEnumerationsVerdict) {
  int failures = 0, cases = 0, invalid = 0;
  for (unsigned seed = 1; seed <= 200 && failures < 5; ++seed) {
    RandomDomain g(seed);
    const std::string text = g.text();
    const e2e::TempFile domain_file(text);
    const std::string domain = domain_file.path();
    const Domain d = check::load(domain);
    // check::load leaves the domain in the global reader.
    Planner pl(&reader, &timer);
    pl.build_domain();
    const GroundTask task = ground_task(pl);
    const Goal& goal = task.goal();
    std::vector<std::string> names;
    std::vector<const Action*> plan;
    for (int k = g.pick(0, 8); k > 0; --k) {
      names.push_back(g.actions()[g.pick(0, g.actions().size() - 1)]);
      plan.push_back(&pl.m_actions[pl.m_action_map.at(names.back())]);
    }
    SubplanCheck asked(task, goal, plan, [] {});
    SubplanCheck stepwise(
        task, goal, plan, [] {}, false, 0);
    const bool plan_works = !check::failure(d, names).has_value();
    std::optional<SubplanCheck> trusted;
    if (plan_works)
      trusted.emplace(
          task, goal, plan, [] {}, true);
    for (int question = 0; question < 36; ++question) {
      SubplanCheck& checker = question % 3 == 1              ? stepwise
                              : question % 3 == 2 && trusted ? *trusted
                                                             : asked;
      std::vector<bool> kept(plan.size());
      std::vector<std::string> steps;
      for (std::size_t k = 0; k < plan.size(); ++k) {
        kept[k] = question == 0 || g.chance(70);
        if (kept[k]) steps.push_back(names[k]);
      }
      ++cases;
      const bool fails = check::failure(d, steps).has_value();
      invalid += fails;
      const std::optional<::World> found = checker.counterexample(kept, [] {});
      std::string why;
      if (found.has_value() != fails) {
        why = fails ? "the steps fail from some world" : "the steps work";
      } else if (found) {
        World w = 0;
        for (std::size_t f = 0; f < pl.m_fluent_names.size(); ++f)
          if (found->test(f))
            w |= World{1} << fluent_index(d, pl.m_fluent_names[f]);
        if (std::find(d.initial.begin(), d.initial.end(), w) == d.initial.end())
          why = "the counterexample is no initial world";
        else if (first_fault(d, steps, w).step < 0)
          why = "the steps work from the counterexample";
      }
      if (why.empty()) continue;
      ++failures;
      std::string shown;
      for (const std::string& a : steps) shown += a + " ";
      ADD_FAILURE() << "seed " << seed << ", steps " << shown << ": " << why
                    << "\n"
                    << text;
    }
  }
  EXPECT_GT(invalid, cases / 4);
  EXPECT_LT(invalid, cases * 3 / 4);
}

// The failing worlds asked of one encoding after its check, against the
// enumeration: on random domains and plans, leaning to random known worlds,
// with and without worlds beyond the ways of failing,
// each is an initial world from which the plan fails, none twice, the first
// is the check's own counterexample, and there are no more than asked for.
TEST(Verdict, FailingWorldsAreInitialWorldsThePlanFailsFrom) {
  int failures = 0, cases = 0, batches = 0;
  for (unsigned seed = 1; seed <= 300 && failures < 5; ++seed) {
    RandomDomain g(seed);
    const std::string text = g.text();
    const e2e::TempFile domain_file(text);
    const Domain d = check::load(domain_file.path());
    if (d.initial.empty()) continue;
    // check::load leaves the domain in the global reader.
    Planner pl(&reader, &timer);
    pl.build_domain();
    const GroundTask task = ground_task(pl);
    const Goal& goal = task.goal();
    const auto as_world = [&](const ::World& found) {
      World w = 0;
      for (std::size_t f = 0; f < pl.m_fluent_names.size(); ++f)
        if (found.test(f))
          w |= World{1} << fluent_index(d, pl.m_fluent_names[f]);
      return w;
    };
    for (int question = 0; question < 4; ++question) {
      std::vector<std::string> names;
      std::vector<const Action*> plan;
      for (int k = g.pick(0, 6); k > 0; --k) {
        names.push_back(g.actions()[g.pick(0, g.actions().size() - 1)]);
        plan.push_back(&pl.m_actions[pl.m_action_map.at(names.back())]);
      }
      std::vector<::World> known;
      for (int k = g.pick(0, 3); k > 0; --k) {
        ::World w(pl.m_fluent_names.size());
        for (std::size_t f = 0; f < w.size(); ++f) w.set(f, g.chance(50));
        known.push_back(w);
      }
      const std::size_t most = g.pick(1, 6);
      const bool beyond_ways = g.chance(50);
      PlanEncoding encoding(pl.m_fluent_names.size());
      encode_initial(task, encoding);
      const bool fails =
          check_plan(encoding, plan, goal) == PlanEncoding::FAILS;
      ++cases;
      std::string why;
      if (fails != check::failure(d, names).has_value()) {
        why = fails ? "the check fails a plan that works" : "the check passes";
      } else if (fails) {
        const ::World first = encoding.initial_world();
        const std::vector<::World> worlds =
            failing_worlds(encoding, most, known, beyond_ways);
        batches += worlds.size() > 1;
        std::set<World> seen;
        if (worlds.empty() || worlds.size() > most)
          why = std::to_string(worlds.size()) + " worlds for at most " +
                std::to_string(most);
        else if (worlds[0] != first)
          why = "the first world is not the check's";
        for (const ::World& found : worlds) {
          if (!why.empty()) break;
          const World w = as_world(found);
          if (!seen.insert(w).second)
            why = "a world twice";
          else if (std::find(d.initial.begin(), d.initial.end(), w) ==
                   d.initial.end())
            why = "a failing world is no initial world";
          else if (first_fault(d, names, w).step < 0)
            why = "the plan works from a failing world";
        }
      }
      if (why.empty()) continue;
      ++failures;
      std::string shown;
      for (const std::string& a : names) shown += a + " ";
      ADD_FAILURE() << "seed " << seed << ", plan " << shown << ": " << why
                    << "\n"
                    << text;
    }
  }
  // Some rounds must gather several worlds, or the further questions go
  // untested.
  EXPECT_GT(batches, cases / 10);
}

// One object in one of twenty cells, and plans that fail only by the goal:
// asked to go beyond the ways of failing, the worlds still come as many as
// asked, each a cell no world before it had, and no more than there are;
// else the one world of the one way of failing.
TEST(Verdict, OneWayOfFailingStillGivesTheWorldsAskedFor) {
  constexpr int CELLS = 20;
  const auto cell = [](int i) { return "(c" + std::to_string(i) + ")"; };
  std::string fluents = "fluent got", actions = "action ", laws,
              initially = "initially -got;\ninitially ";
  for (int i = 1; i <= CELLS; ++i) {
    fluents += ", at" + cell(i);
    actions += (i > 1 ? ", pick" : "pick") + cell(i);
    laws += "pick" + cell(i) + " causes got if at" + cell(i) + ";\n";
    initially += (i > 1 ? " | at" : "at") + cell(i);
  }
  initially += ";\n";
  for (int i = 1; i <= CELLS; ++i)
    for (int j = i + 1; j <= CELLS; ++j)
      initially += "initially -at" + cell(i) + " | -at" + cell(j) + ";\n";
  const std::string text =
      fluents + ";\n" + actions + ";\n" + laws + initially + "goal got;\n";
  testing_support::parse_text(text);
  Planner pl(&reader, &timer);
  pl.build_domain();
  const GroundTask task = ground_task(pl);
  const Goal& goal = task.goal();
  struct Case {
    std::vector<std::string> plan;
    std::size_t most;
    bool beyond_ways;
    std::size_t expected;  // the cells the plan misses, at most most
  };
  const Case cases[] = {
      {{}, 16, true, 16},
      {{}, 32, true, 20},
      {{"pick(c2)", "pick(c4)"}, 32, true, 18},
      {{"pick(c2)", "pick(c4)"}, 32, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.plan.size()) + " steps, at most " +
                 std::to_string(c.most) + (c.beyond_ways ? ", beyond" : ""));
    std::vector<const Action*> plan;
    for (const std::string& a : c.plan)
      plan.push_back(&pl.m_actions[pl.m_action_map.at(a)]);
    PlanEncoding encoding(pl.m_fluent_names.size());
    encode_initial(task, encoding);
    ASSERT_EQ(check_plan(encoding, plan, goal), PlanEncoding::FAILS);
    const std::vector<::World> worlds =
        failing_worlds(encoding, c.most, {}, c.beyond_ways);
    EXPECT_EQ(worlds.size(), c.expected);
    std::set<std::size_t> cells;
    for (const ::World& w : worlds) {
      ASSERT_EQ(w.count(), 1u);
      const std::size_t at = w.find_first();
      EXPECT_TRUE(cells.insert(at).second) << "a cell twice";
      const std::string name = pl.m_fluent_names[at];
      for (const std::string& a : c.plan)
        EXPECT_NE(a.substr(4), name.substr(2)) << name << " is picked";
    }
  }
}

}  // namespace
