// Every plan the planner prints must reach the goal from every initial
// world, judged by the world-by-world checker and by the validator; and when
// the planner finds none, the exact search over sets of worlds must agree
// that none exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <sstream>

#include "e2e/checker.hpp"
#include "e2e/run.hpp"
#include "pddl/pddl.hpp"
#include "support/seed_chunks.hpp"

namespace {

using check::Conj;
using check::Domain;
using check::Lit;

// How the planner's verdict compares with the checker's, and a printed
// plan also with the validator's; failures say why.
testing::AssertionResult judge(const Domain& d,
                               const std::vector<std::string>& inputs,
                               const e2e::Run& r, bool completeness_holds) {
  if (r.status != 0)
    return testing::AssertionFailure() << "exit status " << r.status << "\n"
                                       << r.err;
  auto plan = check::plan_in(r.out);
  if (plan) {
    if (auto why = check::failure(d, *plan))
      return testing::AssertionFailure() << "printed plan fails: " << *why;
    return e2e::validator_accepts(inputs, *plan);
  }
  if (r.out.find("No plan was found.") == std::string::npos)
    return testing::AssertionFailure() << "neither a plan nor a verdict";
  if (completeness_holds && check::plan_exists(d))
    return testing::AssertionFailure() << "a conformant plan exists";
  return testing::AssertionSuccess();
}

struct ExampleCase {
  const char* file;
  int length;  // -1: no plan
};

TEST(Plans, ExampleDomainsGetTheirDocumentedVerdict) {
  const ExampleCase cases[] = {
      {"bomb.al", 5}, {"blw.al", 2},   {"ring.al", 7},
      {"grid.al", 4}, {"coin.al", -1},
  };
  for (const ExampleCase& c : cases) {
    SCOPED_TRACE(c.file);
    const Domain d = check::load(e2e::example(c.file));
    const e2e::Run r = e2e::run_planner({e2e::example(c.file)});
    // None of the examples has impossibility laws, where the planner is
    // knowingly weaker than the world semantics.
    EXPECT_TRUE(judge(d, {e2e::example(c.file)}, r, true)) << r.out;
    auto plan = check::plan_in(r.out);
    if (c.length < 0) {
      EXPECT_FALSE(plan.has_value()) << r.out;
      EXPECT_FALSE(check::plan_exists(d));
    } else {
      ASSERT_TRUE(plan.has_value()) << r.out;
      EXPECT_EQ(static_cast<int>(plan->size()), c.length) << r.out;
    }
  }
}

TEST(Plans, PddlExamplesGetTheirDocumentedPlans) {
  struct PddlCase {
    const char* domain;
    const char* problem;
    int length;
  };
  const PddlCase cases[] = {
      {"bomb-clog.pddl", "bomb-clog-problem.pddl", 3},
      {"grid-walk.pddl", "grid-walk-problem.pddl", 4},
  };
  for (const PddlCase& c : cases) {
    SCOPED_TRACE(c.domain);
    Reader grounded;
    pddl::read_into(grounded, e2e::example(c.domain), e2e::example(c.problem));
    const Domain d = check::from_reader(grounded);
    const std::vector<std::string> inputs = {e2e::example(c.domain),
                                             e2e::example(c.problem)};
    const e2e::Run r = e2e::run_planner(inputs);
    EXPECT_TRUE(judge(d, inputs, r, true)) << r.out;
    auto plan = check::plan_in(r.out);
    ASSERT_TRUE(plan.has_value()) << r.out;
    EXPECT_EQ(static_cast<int>(plan->size()), c.length) << r.out;
  }
}

// Small random domains: a few fluents, conditional effects, executability
// and impossibility laws, a clause-form initial state and goal.
class RandomDomain {
 public:
  explicit RandomDomain(unsigned seed) : m_rng(seed) {}

  // Returns the domain and its text; the initial state is satisfiable.
  std::pair<Domain, std::string> make() {
    for (;;) {
      Domain d;
      std::ostringstream text;
      build(d, text);
      if (!d.initial.empty()) return {d, text.str()};
    }
  }

 private:
  std::mt19937 m_rng;
  int pick(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(m_rng);
  }
  bool chance(int percent) { return pick(1, 100) <= percent; }

  // Literals over distinct fluents, so never complementary.
  Conj literals(int n, int count) {
    std::vector<int> f(n);
    for (int i = 0; i < n; ++i) f[i] = i;
    std::shuffle(f.begin(), f.end(), m_rng);
    Conj c;
    for (int i = 0; i < count && i < n; ++i) c.push_back(Lit{f[i], chance(50)});
    return c;
  }

  static std::string name(const Lit& l) {
    return (l.positive ? "f" : "-f") + std::to_string(l.fluent);
  }
  static std::string join(const Conj& c, const char* sep) {
    std::string s;
    for (std::size_t i = 0; i < c.size(); ++i) s += (i ? sep : "") + name(c[i]);
    return s;
  }
  static std::string if_part(const Conj& c) {
    return c.empty() ? "" : " if " + join(c, ", ");
  }

  void build(Domain& d, std::ostringstream& text) {
    const int n = pick(2, 5);
    // The values the actions can give each fluent, to aim goals at them.
    std::vector<Conj> reachable(n);
    const int acts = pick(2, 4);
    text << "fluent ";
    for (int i = 0; i < n; ++i) {
      d.fluents.push_back("f" + std::to_string(i));
      text << (i ? ", " : "") << d.fluents.back();
    }
    text << ";\naction ";
    for (int a = 0; a < acts; ++a) text << (a ? ", " : "") << "a" << a;
    text << ";\n";

    for (int a = 0; a < acts; ++a) {
      const std::string an = "a" + std::to_string(a);
      check::ActionLaws& laws = d.actions[an];
      // Heads may set a fluent both ways, in two laws or in one; the
      // action then has no outcome in a world where both fire.
      const int effects = pick(1, 4);
      for (int e = 0; e < effects; ++e) {
        Conj head = literals(n, pick(1, 2));
        if (chance(5)) head.push_back(Lit{head[0].fluent, !head[0].positive});
        for (const Lit& l : head) reachable[l.fluent].push_back(l);
        Conj body = literals(n, chance(20) ? 0 : chance(60) ? 1 : 2);
        laws.effects.push_back({head, body});
        text << an << " causes " << join(head, ", ") << if_part(body) << ";\n";
      }
      // Laws with outcome options: a fluent forgotten, or up to three
      // options of up to two literals, an empty one among them at times.
      if (chance(30)) {
        check::ChoiceLaw c;
        c.body = literals(n, chance(30) ? 0 : 1);
        if (chance(40)) {
          const Lit l = literals(n, 1)[0];
          c.options = {{l}, {Lit{l.fluent, !l.positive}}};
        } else {
          for (int k = pick(1, 3); k > 0; --k)
            c.options.push_back(literals(n, pick(0, 2)));
        }
        text << an << " causes [";
        for (std::size_t k = 0; k < c.options.size(); ++k) {
          text << (k ? " | " : "") << join(c.options[k], ", ");
          for (const Lit& l : c.options[k]) reachable[l.fluent].push_back(l);
        }
        text << "]" << if_part(c.body) << ";\n";
        laws.choices.push_back(std::move(c));
      }
      if (chance(25)) {
        for (int k = pick(1, 2); k > 0; --k) {
          Conj c = literals(n, pick(0, 2));
          laws.execs.push_back(c);
          text << "executable " << an << if_part(c) << ";\n";
        }
      }
      if (chance(10)) {
        Conj c = literals(n, pick(1, 2));
        laws.imposs.push_back(c);
        text << "impossible " << an << if_part(c) << ";\n";
      }
    }

    std::vector<Conj> init;
    for (int k = pick(1, 3); k > 0; --k) {
      init.push_back(literals(n, pick(1, 3)));
      text << "initially " << join(init.back(), " | ") << ";\n";
    }
    for (check::World w = 0; w < (check::World{1} << n); ++w) {
      bool ok = true;
      for (const Conj& c : init) {
        bool some = false;
        for (const Lit& l : c) some = some || check::holds(l, w);
        ok = ok && some;
      }
      if (ok) d.initial.push_back(w);
    }
    for (int k = pick(1, n); k > 0; --k) {
      Conj goal = literals(n, pick(1, 2));
      for (Lit& l : goal) {
        const Conj& r = reachable[l.fluent];
        if (!r.empty() && chance(80))
          l.positive = r[pick(0, static_cast<int>(r.size()) - 1)].positive;
      }
      d.goal.push_back(goal);
      text << "goal " << join(d.goal.back(), " | ") << ";\n";
    }
  }
};

using testing_support::SeedChunk;

class RandomDomains : public testing::TestWithParam<SeedChunk> {};

TEST_P(RandomDomains, GetSoundPlansAndHonestFailures) {
  int failures = 0;
  for (unsigned seed = GetParam().first;
       seed <= GetParam().last && failures < 5; ++seed) {
    auto [d, text] = RandomDomain(seed).make();
    const e2e::TempFile file(text);
    const std::string& path = file.path();
    const e2e::Run r = e2e::run_planner({path});
    bool has_imposs = false;
    for (const auto& [name, laws] : d.actions)
      has_imposs = has_imposs || !laws.imposs.empty();
    testing::AssertionResult verdict = judge(d, {path}, r, !has_imposs);
    if (!verdict) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << ": " << verdict.message() << "\n"
                    << text << "\n"
                    << r.out;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Plans, RandomDomains,
                         testing::ValuesIn(testing_support::seed_chunks(400,
                                                                        50)),
                         testing_support::chunk_name);

// The heuristic searches are complete too: on the same domains they print
// only plans that work and give up exactly where the default search does.
// The sampled search reads actions world by world, as the checker does, so
// its "No plan was found." must be right even with impossibility laws
// (where the default search knowingly misses plans); it is held to the
// default's verdict only on domains without them.  Returns the number of
// modes that fail on the domain, each reported.
int heuristic_search_failures(const Domain& d, const std::string& path,
                              const std::string& what) {
  struct Mode {
    std::vector<std::string> options;
    bool by_worlds;  // complete under the world-by-world reading
  };
  const std::vector<Mode> modes = {
      {{"--search", "ehc"}, false},
      {{"--search=gbfs"}, false},
      {{"--search", "ehc", "--heuristic", "goals"}, false},
      {{"--search", "gbfs", "--heuristic=goals"}, false},
      {{"--search=alt"}, false},
      {{"--search", "ehc", "--simplify", "vivify"}, false},
      {{"--search", "sample"}, true},
  };
  const e2e::Run base = e2e::run_planner({path});
  const bool base_found = check::plan_in(base.out).has_value();
  bool has_imposs = false;
  for (const auto& [name, laws] : d.actions)
    has_imposs = has_imposs || !laws.imposs.empty();
  int failures = 0;
  for (const Mode& mode : modes) {
    std::vector<std::string> args{path};
    args.insert(args.end(), mode.options.begin(), mode.options.end());
    const e2e::Run r = e2e::run_planner(args);
    testing::AssertionResult verdict = judge(d, {path}, r, mode.by_worlds);
    const bool found = check::plan_in(r.out).has_value();
    if (verdict && (found == base_found || (mode.by_worlds && has_imposs)))
      continue;
    ++failures;
    ADD_FAILURE() << what << " " << args[1] << " " << args.back() << ": "
                  << (verdict ? "the default search found " +
                                    std::string(base_found ? "a plan" : "none")
                              : verdict.message())
                  << "\n"
                  << r.out;
  }
  return failures;
}

TEST(Plans, HeuristicSearchesAgreeWithTheDefaultOnTheExamples) {
  for (const char* file :
       {"bomb.al", "blw.al", "ring.al", "grid.al", "coin.al"})
    heuristic_search_failures(check::load(e2e::example(file)),
                              e2e::example(file), file);
}

// Seeds 1 to 300 of the random domains, in chunks that ctest runs side by
// side; the parameter is a chunk's first seed.
constexpr unsigned LAST_SEED = 300;
constexpr unsigned SEEDS_PER_CHUNK = 15;

class HeuristicSearchesOnRandomDomains
    : public testing::TestWithParam<unsigned> {};

TEST_P(HeuristicSearchesOnRandomDomains,
       AgreeWithTheDefaultOnWhetherAPlanExists) {
  int failures = 0;
  for (unsigned seed = GetParam();
       seed < GetParam() + SEEDS_PER_CHUNK && failures < 5; ++seed) {
    auto [d, text] = RandomDomain(seed).make();
    const e2e::TempFile file(text);
    failures += heuristic_search_failures(
        d, file.path(), "seed " + std::to_string(seed) + "\n" + text);
  }
}

INSTANTIATE_TEST_SUITE_P(Plans, HeuristicSearchesOnRandomDomains,
                         testing::Range(1u, LAST_SEED + 1, SEEDS_PER_CHUNK),
                         [](const testing::TestParamInfo<unsigned>& info) {
                           return "Seeds" + std::to_string(info.param) + "To" +
                                  std::to_string(info.param + SEEDS_PER_CHUNK -
                                                 1);
                         });

// One belief state of a replay, read back from its printout.
struct Printed {
  std::vector<Lit> known;
  std::vector<std::vector<Lit>> clauses;
  bool goal = false;

  bool allows(check::World w) const {
    for (const Lit& l : known)
      if (!check::holds(l, w)) return false;
    for (const auto& c : clauses) {
      bool some = false;
      for (const Lit& l : c) some = some || check::holds(l, w);
      if (!some) return false;
    }
    return true;
  }
};

std::vector<Lit> printed_literals(const std::string& text) {
  std::vector<Lit> out;
  std::istringstream in(text);
  std::string item;
  while (std::getline(in, item, ','))
    if (!item.empty())
      out.push_back(item[0] == '-' ? Lit{std::stoi(item.substr(1)), false}
                                   : Lit{std::stoi(item), true});
  return out;
}

// The states of an "-e" trace in order: "CState: L = {..}", the clause
// line "<{{..},{..}}>", then " (GOAL)" or an empty line.
std::vector<Printed> printed_states(const std::string& out) {
  std::vector<Printed> states;
  const std::string head = "CState: L = {";
  for (std::size_t at = out.find(head); at != std::string::npos;
       at = out.find(head, at + 1)) {
    Printed p;
    const std::size_t open = at + head.size();
    const std::size_t close = out.find("}\n<{", open);
    p.known = printed_literals(out.substr(open, close - open));
    const std::size_t end = out.find("}>\n", close);
    const std::string body = out.substr(close + 4, end - close - 4);
    for (std::size_t c = body.find('{'); c != std::string::npos;
         c = body.find('{', c + 1))
      p.clauses.push_back(
          printed_literals(body.substr(c + 1, body.find('}', c) - c - 1)));
    p.goal = out.compare(end + 3, 8, " (GOAL)\n") == 0;
    states.push_back(p);
  }
  return states;
}

// A replay with -e agrees with the worlds: every printed belief state holds
// exactly the worlds the plan leads to, the goal mark is right, and the
// replay stops exactly at the first action that some world cannot execute
// (or whose impossibility condition no known literal lifts).
class RandomReplays : public testing::TestWithParam<SeedChunk> {};

TEST_P(RandomReplays, AgreeWithWorldEnumeration) {
  int failures = 0;
  for (unsigned seed = GetParam().first;
       seed <= GetParam().last && failures < 5; ++seed) {
    auto [d, text] = RandomDomain(seed).make();
    std::mt19937 rng(seed);
    std::vector<std::string> names;
    for (const auto& [name, laws] : d.actions) names.push_back(name);
    std::vector<std::string> plan;
    for (int k = static_cast<int>(rng() % 5); k > 0; --k)
      plan.push_back(names[rng() % names.size()]);

    const e2e::TempFile file(text);
    std::vector<std::string> args{file.path(), "-e"};
    args.insert(args.end(), plan.begin(), plan.end());
    args.push_back("-p");  // ends the plan, which may be empty
    const e2e::Run r = e2e::run_planner(args);
    const std::vector<Printed> states = printed_states(r.out);

    std::ostringstream why;
    std::vector<check::World> worlds = d.initial;
    std::size_t step = 0;
    for (;; ++step) {
      if (step >= states.size()) {
        why << "no state printed after step " << step;
        break;
      }
      const Printed& p = states[step];
      std::set<check::World> expected(worlds.begin(), worlds.end());
      bool goal = true;
      for (check::World w = 0; w < (check::World{1} << d.fluents.size()); ++w) {
        if (p.allows(w) != (expected.count(w) != 0)) {
          why << "state " << step << " differs in world " << w;
          break;
        }
        if (p.allows(w)) goal = goal && check::goal_holds(d, w);
      }
      if (!why.str().empty()) break;
      if (p.goal != goal) why << "goal mark of state " << step;
      if (step == plan.size() || !why.str().empty()) break;

      const check::ActionLaws& a = d.actions.at(plan[step]);
      bool executable = true;
      for (check::World w : worlds)
        executable = executable && check::executable(a, w);
      for (const Conj& k : a.imposs) {
        bool lifted = false;
        for (const Lit& l : k)
          for (const Lit& known : p.known)
            lifted = lifted ||
                     (known.fluent == l.fluent && known.positive != l.positive);
        executable = executable && lifted;
      }
      const bool stopped = states.size() == step + 1;
      if (stopped == executable) {
        why << "step " << step + 1 << " (" << plan[step] << ") "
            << (executable ? "stopped though executable" : "went on");
        break;
      }
      if (!executable) break;
      std::set<check::World> next;
      for (check::World w : worlds)
        for (check::World v : check::successors(a, w)) next.insert(v);
      worlds.assign(next.begin(), next.end());
    }
    if (r.status != 0) why << " exit status " << r.status;
    if (!why.str().empty()) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << ": " << why.str() << "\n"
                    << text << "\n"
                    << r.out;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Plans, RandomReplays,
                         testing::ValuesIn(testing_support::seed_chunks(300,
                                                                        100)),
                         testing_support::chunk_name);

int shortest_plan_length(const Domain& d);

// The heuristic and sampled modes shorten their plans until no single step
// can go: the printed plan works, leaving out any one of its steps does
// not, and the line on the shortening gives the lengths before and after.
// On domains this small the neighbourhood of a plan soon holds every state
// the known worlds can reach, so a plan of actions with one outcome each
// is a shortest one.
class ShortenedPlans : public testing::TestWithParam<SeedChunk> {};

TEST_P(ShortenedPlans, HaveNoStepToSpare) {
  const std::vector<std::vector<std::string>> modes = {
      {"--search", "ehc"},
      {"--search", "gbfs"},
      {"--search", "alt"},
      {"--search", "sample"},
  };
  int failures = 0, shortened = 0;
  for (unsigned seed = GetParam().first;
       seed <= GetParam().last && failures < 5; ++seed) {
    auto [d, text] = RandomDomain(seed).make();
    const e2e::TempFile path_file(text);
    const std::string path = path_file.path();
    for (const std::vector<std::string>& mode : modes) {
      std::vector<std::string> args{path};
      args.insert(args.end(), mode.begin(), mode.end());
      const e2e::Run r = e2e::run_planner(args);
      const auto plan = check::plan_in(r.out);
      if (!plan) continue;
      std::string why;
      if (auto fails = check::failure(d, *plan))
        why = "the plan fails: " + *fails;
      if (why.empty() && text.find(" causes [") == std::string::npos &&
          static_cast<int>(plan->size()) != shortest_plan_length(d))
        why = "a plan of length " + std::to_string(shortest_plan_length(d)) +
              " exists";
      for (std::size_t k = 0; k < plan->size() && why.empty(); ++k) {
        std::vector<std::string> dropped = *plan;
        dropped.erase(dropped.begin() + k);
        if (!check::failure(d, dropped))
          why = "step " + std::to_string(k + 1) + " can go";
      }
      const std::size_t at = r.out.find("\nPlan shortened from ");
      if (at != std::string::npos) {
        ++shortened;
        unsigned before = 0, after = 0;
        std::sscanf(r.out.c_str() + at, "\nPlan shortened from %u to %u",
                    &before, &after);
        if (after != plan->size() || before <= after)
          why = "the shortening line does not match the plan";
      }
      if (why.empty()) continue;
      ++failures;
      ADD_FAILURE() << "seed " << seed << " " << mode.back() << ": " << why
                    << "\n"
                    << text << "\n"
                    << r.out;
    }
  }
  // The line on the shortening is checked only where plans were shortened:
  // the first chunk has such plans, the others need not.
  if (GetParam().first == 1) {
    EXPECT_GT(shortened, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Plans, ShortenedPlans,
                         testing::ValuesIn(testing_support::seed_chunks(150,
                                                                        75)),
                         testing_support::chunk_name);

// The length of a shortest conformant plan: breadth-first search over the
// sets of worlds the plan can lead the initial worlds to, by every outcome;
// -1 when none.
int shortest_plan_length(const Domain& d) {
  using Belief = std::set<check::World>;
  const Belief start(d.initial.begin(), d.initial.end());
  std::set<Belief> seen{start};
  std::vector<Belief> layer{start};
  for (int depth = 0; !layer.empty(); ++depth) {
    std::vector<Belief> next_layer;
    for (const Belief& b : layer) {
      bool goal = true;
      for (check::World w : b) goal = goal && check::goal_holds(d, w);
      if (goal) return depth;
      for (const auto& [name, act] : d.actions) {
        bool ok = true;
        Belief next;
        for (check::World w : b) {
          ok = ok && check::executable(act, w);
          if (!ok) break;
          for (check::World s : check::successors(act, w)) next.insert(s);
        }
        if (ok && seen.insert(next).second) next_layer.push_back(next);
      }
    }
    layer = std::move(next_layer);
  }
  return -1;
}

// --optimal prints a plan exactly when one exists, that plan works for
// every initial world and outcome, and no conformant plan is shorter: on
// the examples, whose plans are longer, and on random domains, about half
// of which have laws with outcome options.  Adds to plans when it printed one; false on a
// failure, which it reports.
bool judge_optimal(const Domain& d, const std::string& path,
                   const std::string& what, int& plans) {
  const e2e::Run r = e2e::run_planner({path, "--optimal"});
  const int shortest = shortest_plan_length(d);
  const auto plan = check::plan_in(r.out);
  std::string why;
  if (r.status != 0) {
    why = "exit status " + std::to_string(r.status);
  } else if (!plan) {
    if (shortest >= 0 ||
        r.out.find("\nNo plan was found.\n") == std::string::npos)
      why = "no plan printed";
  } else if (auto fails = check::failure(d, *plan)) {
    why = "the plan fails: " + *fails;
  } else if (static_cast<int>(plan->size()) != shortest) {
    why = "a plan of length " + std::to_string(shortest) + " exists";
  } else if (r.out.find("\nPlan is optimal.\n") == std::string::npos) {
    why = "no optimality line";
  }
  plans += plan.has_value();
  if (why.empty()) return true;
  ADD_FAILURE() << what << ": " << why << "\n" << r.out;
  return false;
}

TEST(Plans, OptimalPlansAreTheShortestOnTheExamples) {
  int plans = 0;
  for (const char* file :
       {"bomb.al", "blw.al", "ring.al", "ring-lock.al", "grid.al", "coin.al",
        "clog.al"})
    judge_optimal(check::load(e2e::example(file)), e2e::example(file), file,
                  plans);
}

class OptimalPlans : public testing::TestWithParam<SeedChunk> {};

TEST_P(OptimalPlans, AreTheShortestOnRandomDomains) {
  int failures = 0, plans = 0;
  for (unsigned seed = GetParam().first;
       seed <= GetParam().last && failures < 5; ++seed) {
    auto [d, text] = RandomDomain(seed).make();
    const e2e::TempFile path_file(text);
    const std::string path = path_file.path();
    failures += !judge_optimal(
        d, path, "seed " + std::to_string(seed) + "\n" + text, plans);
  }
  EXPECT_GT(plans, 5);
}

INSTANTIATE_TEST_SUITE_P(Plans, OptimalPlans,
                         testing::ValuesIn(testing_support::seed_chunks(400,
                                                                        100)),
                         testing_support::chunk_name);

// A plan as --plan-file writes it: one action a line, "move(1,2)" as
// "(move 1 2)".
std::string competition_text(const std::vector<std::string>& plan) {
  std::string text;
  for (const std::string& name : plan) {
    text += '(';
    for (char c : name)
      if (c == '(' || c == ',')
        text += ' ';
      else if (c != ')')
        text += c;
    text += ")\n";
  }
  return text;
}

// The lengths of the "Shorter plan found: n steps." lines, in order.
std::vector<int> announced_lengths(const std::string& out) {
  std::vector<int> lengths;
  const std::string line = "\nShorter plan found: ";
  for (std::size_t at = out.find(line); at != std::string::npos;
       at = out.find(line, at + 1))
    lengths.push_back(std::atoi(out.c_str() + at + line.size()));
  return lengths;
}

// Without a time limit, --anytime runs until its plan is proved shortest:
// the plan works, is no longer than the plan the same mode prints without
// it, has the oracle's length, and is what --plan-file holds; the shorter
// plans announced on the way are ever shorter.  Returns 1 on a failure.
int anytime_failures(const Domain& d, const std::string& path,
                     const std::string& mode, const std::string& what) {
  const e2e::Run first = e2e::run_planner({path, "--search", mode});
  const e2e::TempFile plan_file("", ".plan");
  const e2e::Run r = e2e::run_planner(
      {path, "--search", mode, "--anytime", "--plan-file", plan_file.path()});
  const auto first_plan = check::plan_in(first.out);
  const auto plan = check::plan_in(r.out);
  const std::vector<int> lengths = announced_lengths(r.out);
  std::string why;
  if (r.status != 0) {
    why = "exit status " + std::to_string(r.status);
  } else if (plan.has_value() != first_plan.has_value()) {
    why = "a plan with --anytime and none without it, or the other way";
  } else if (!plan) {
    if (r.out.find("No plan was found.") == std::string::npos)
      why = "neither a plan nor a verdict";
  } else if (auto fails = check::failure(d, *plan)) {
    why = "the plan fails: " + *fails;
  } else if (plan->size() > first_plan->size()) {
    why = "longer than the first plan";
  } else if (static_cast<int>(plan->size()) != shortest_plan_length(d)) {
    why = "a plan of length " + std::to_string(shortest_plan_length(d)) +
          " exists";
  } else if (r.out.find("\nPlan is optimal.\n") == std::string::npos) {
    why = "no optimality line";
  } else if (testing_support::slurp(plan_file.path()) !=
             competition_text(*plan)) {
    why = "the plan file holds another plan";
  } else if (!lengths.empty() &&
             (lengths.front() >= static_cast<int>(first_plan->size()) ||
              std::adjacent_find(lengths.begin(), lengths.end(),
                                 std::less_equal<int>()) != lengths.end() ||
              lengths.back() < static_cast<int>(plan->size()))) {
    why = "the shorter plans announced do not lead to the plan";
  } else if (!e2e::validator_accepts({path}, *plan)) {
    why = "the validator refutes the plan";
  }
  if (why.empty()) return 0;
  ADD_FAILURE() << what << " --search " << mode << " --anytime: " << why << "\n"
                << r.out;
  return 1;
}

TEST(Plans, AnytimeEndsWithAShortestPlanOnTheExamples) {
  for (const char* file : {"bomb.al", "blw.al", "ring.al", "ring-lock.al",
                           "grid.al", "coin.al", "clog.al"})
    anytime_failures(check::load(e2e::example(file)), e2e::example(file),
                     "sample", file);
}

class AnytimeOnRandomDomains : public testing::TestWithParam<unsigned> {};

// Laws with outcome options are in; the belief-state modes take turns on
// every other seed.
TEST_P(AnytimeOnRandomDomains, EndsWithAShortestPlan) {
  const char* const belief_modes[] = {"ehc", "gbfs", "alt"};
  int failures = 0;
  for (unsigned seed = GetParam();
       seed < GetParam() + SEEDS_PER_CHUNK && failures < 5; ++seed) {
    auto [d, text] = RandomDomain(seed).make();
    const e2e::TempFile file(text);
    const std::string what = "seed " + std::to_string(seed) + "\n" + text;
    failures += anytime_failures(d, file.path(), "sample", what);
    if (seed % 2 == 0)
      failures +=
          anytime_failures(d, file.path(), belief_modes[seed / 2 % 3], what);
  }
}

INSTANTIATE_TEST_SUITE_P(Plans, AnytimeOnRandomDomains,
                         testing::Range(1u, LAST_SEED + 1, SEEDS_PER_CHUNK),
                         [](const testing::TestParamInfo<unsigned>& info) {
                           return "Seeds" + std::to_string(info.param) + "To" +
                                  std::to_string(info.param + SEEDS_PER_CHUNK -
                                                 1);
                         });

}  // namespace

namespace {

// The checker itself must be able to say no, or the tests above prove
// nothing.
TEST(Plans, CheckerRejectsPlansThatFailInSomeWorld) {
  const Domain bomb = check::load(e2e::example("bomb.al"));
  EXPECT_EQ(bomb.initial.size(), 3u);
  EXPECT_FALSE(check::failure(
      bomb, {"dunk(p1)", "flush", "dunk(p2)", "flush", "dunk(p3)"}));
  const std::vector<std::vector<std::string>> bad = {
      {"dunk(p1)", "flush", "dunk(p2)"},     // p3 may hold the bomb
      {"dunk(p1)", "dunk(p2)", "dunk(p3)"},  // the toilet is clogged
      {"dunk(p1)", "flush", "dunk(p2)", "flush", "dunk(p4)"},
  };
  for (const auto& plan : bad) EXPECT_TRUE(check::failure(bomb, plan));
  EXPECT_TRUE(check::plan_exists(bomb));

  const Domain blw = check::load(e2e::example("blw.al"));
  EXPECT_EQ(blw.initial.size(), 2u);
  EXPECT_TRUE(check::failure(blw, {"move(1,2)"}));
  EXPECT_FALSE(check::failure(blw, {"move(2,table)", "move(1,2)"}));

  EXPECT_FALSE(check::plan_exists(check::load(e2e::example("coin.al"))));
}

TEST(Plans, PlanIsReadFromThePlannerOutput) {
  EXPECT_FALSE(check::plan_in("Goals satisfied: 0 No plan was found.\n"));
  EXPECT_EQ(check::plan_in("\nFound a plan of length 0:\n\n"),
            std::vector<std::string>{});
  EXPECT_EQ(check::plan_in("Goals satisfied: 0 1 \nFound a plan of length 2:"
                           "\n\"move(2,table)\" \"move(1,2)\" \n\nSTATISTICS"),
            (std::vector<std::string>{"move(2,table)", "move(1,2)"}));
}

}  // namespace
