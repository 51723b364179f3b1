// Breadth-first walks over worlds and over sets of worlds of a lifted
// problem, on top of its direct interpretation.
#include "pddl_oracle/space.hpp"

#include <algorithm>
#include <set>

namespace oracle {

// Turns the interpreter's world-by-world answers into a finite transition table that the two
// checks then read by index. explore numbers worlds in order of discovery, so the initial ones
// fill indices 0 to initial - 1, and the loop runs until no new world is added. plan_failure
// replays one given plan from each initial world separately, whereas plan_exists moves all of them
// together as one set. plan_failure needs the same Interpreter that built the Space, since both
// use instance positions as column numbers.
Space explore(const Interpreter& in) {
  Space s;
  auto add = [&](World w) {
    if (s.index.emplace(w, static_cast<int>(s.worlds.size())).second)
      s.worlds.push_back(w);
  };
  for (World w : in.initial_worlds()) add(w);
  s.initial = s.worlds.size();
  const auto& instances = in.instances();
  for (std::size_t k = 0; k < s.worlds.size(); ++k) {
    // Held by value because add may grow worlds and move its storage while w is still in use.
    const World w = s.worlds[k];
    std::vector<std::vector<int>> row(instances.size());
    for (std::size_t i = 0; i < instances.size(); ++i) {
      if (!in.applicable(instances[i], w)) continue;
      for (World next : in.successors(instances[i], w)) {
        add(next);
        row[i].push_back(s.index.at(next));
      }
      std::sort(row[i].begin(), row[i].end());
    }
    s.next.push_back(std::move(row));
    s.goal.push_back(in.goal_holds(w));
  }
  return s;
}

std::optional<std::string> plan_failure(const Interpreter& in, const Space& s,
                                        const std::vector<std::string>& plan) {
  std::vector<int> steps;
  for (const std::string& name : plan) {
    const auto& inst = in.instances();
    auto it = std::find_if(inst.begin(), inst.end(),
                           [&](const Instance& i) { return i.name == name; });
    if (it == inst.end()) return "no instance is named " + name;
    steps.push_back(static_cast<int>(it - inst.begin()));
  }
  for (std::size_t w0 = 0; w0 < s.initial; ++w0) {
    // The worlds the outcomes so far can lead w0 to.
    std::set<int> reached{static_cast<int>(w0)};
    for (std::size_t k = 0; k < steps.size(); ++k) {
      std::set<int> next;
      for (int w : reached) {
        const std::vector<int>& after = s.next[w][steps[k]];
        // An empty entry means not applicable, so one stuck world among those reached fails the
        // plan even if the others could go on.
        if (after.empty())
          return "step " + std::to_string(k + 1) + " (" + plan[k] +
                 ") is not applicable from initial world " +
                 in.world_text(s.worlds[w0]) + " in " +
                 in.world_text(s.worlds[w]);
        next.insert(after.begin(), after.end());
      }
      reached.swap(next);
    }
    for (int w : reached)
      if (!s.goal[w])
        return "the goal fails from initial world " +
               in.world_text(s.worlds[w0]) + ", ending in " +
               in.world_text(s.worlds[w]);
  }
  return std::nullopt;
}

std::optional<bool> plan_exists(const Space& s, std::size_t limit) {
  using Belief = std::vector<int>;  // sorted world indices
  Belief start;
  for (std::size_t w = 0; w < s.initial; ++w)
    start.push_back(static_cast<int>(w));
  std::set<Belief> seen{start};
  std::vector<Belief> frontier{start};
  // Without initial worlds next is empty too; the empty start set then passes the goal test below,
  // so the answer is true.
  const std::size_t instances = s.next.empty() ? 0 : s.next[0].size();
  while (!frontier.empty()) {
    Belief b = std::move(frontier.back());
    frontier.pop_back();
    if (std::all_of(b.begin(), b.end(), [&](int w) { return s.goal[w]; }))
      return true;
    for (std::size_t i = 0; i < instances; ++i) {
      Belief next;
      bool ok = true;
      for (int w : b) {
        const std::vector<int>& after = s.next[w][i];
        if (after.empty()) {
          ok = false;
          break;
        }
        next.insert(next.end(), after.begin(), after.end());
      }
      if (!ok) continue;
      std::sort(next.begin(), next.end());
      // Worlds can share successors: {0,1} leading to {2,3} and {2} collects 2,3,2, which becomes
      // {2,3}. Without this single form, seen would take equal sets for new ones.
      next.erase(std::unique(next.begin(), next.end()), next.end());
      if (seen.insert(next).second) {
        // Counts sets discovered, the start included, not sets expanded: with limit 1 the first
        // new set ends the search undecided, even if it meets the goal.
        if (seen.size() > limit) return std::nullopt;
        frontier.push_back(std::move(next));
      }
    }
  }
  return false;
}

}  // namespace oracle
