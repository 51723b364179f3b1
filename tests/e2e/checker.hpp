// An independent judge of conformant plans for small domains.  It knows
// nothing of belief states: it lists every initial world explicitly and
// runs a plan in each, one world and one outcome at a time.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class Reader;

namespace check {

using World = std::uint32_t;  // bit i: fluent i is true

struct Lit {
  int fluent;
  bool positive;
};
using Conj = std::vector<Lit>;  // a condition: all literals hold
using Disj = std::vector<Lit>;  // a goal disjunction: some literal holds

struct Law {
  Conj head;
  Conj body;
};

// Where body holds, exactly one of options happens.
struct ChoiceLaw {
  Conj body;
  std::vector<Conj> options;
};

struct ActionLaws {
  std::vector<Conj> execs;   // executable if one of these holds (when any)
  std::vector<Conj> imposs;  // impossible if one of these holds
  std::vector<Law> effects;
  std::vector<ChoiceLaw> choices;
};

struct Domain {
  std::vector<std::string> fluents;
  std::map<std::string, ActionLaws> actions;
  std::vector<World> initial;  // every world the initial formula allows
  std::vector<Disj> goal;
};

bool holds(const Lit& l, World w);
bool holds(const Conj& c, World w);
// No impossibility condition holds, one executability condition holds (when
// there are any), and no outcome of the firing laws makes a fluent both true
// and false.
bool executable(const ActionLaws& a, World w);
// The world after an action without choices.
World apply(const ActionLaws& a, World w);
// The worlds after the action by each of its outcomes (one option of every
// firing choice), without repeats.
std::vector<World> successors(const ActionLaws& a, World w);
bool goal_holds(const Domain& d, World w);

// Empty when the plan reaches the goal from every initial world by every
// outcome, else why it fails.
std::optional<std::string> failure(const Domain& d,
                                   const std::vector<std::string>& plan);

// Whether some conformant plan exists: a search over sets of worlds, exact
// for domains with at most a few fluents.
bool plan_exists(const Domain& d);

// The domain of a parsed file, with its initial worlds enumerated.  Static
// laws are left out: the planner gives them no part in a step either.
Domain from_reader(const Reader& r);
// Parses the file with the project's parser into a fresh model.
Domain load(const std::string& path);

// The quoted action names after "Found a plan of length n:"; empty when the
// output holds no plan.
std::optional<std::vector<std::string>> plan_in(const std::string& output);

}  // namespace check
