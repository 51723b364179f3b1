// Candidates are judged first on a few known initial worlds, the
// counterexamples the exact check has given so far, and only those that
// work from all of them go to the check.  A candidate the check refutes
// adds its counterexample, from which it fails, so no candidate is asked
// twice and the loop ends.  The state of the known worlds before a step is
// the set they form, as in the sampled search: a segment between two equal
// states changes nothing for them.
#include "search/shorten.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

#include "base/time_limit.hpp"
#include "base/timer.hpp"
#include "search/length_bound.hpp"
#include "search/plan_neighbourhood.hpp"
#include "search/world_astar.hpp"
#include "task/ground_task.hpp"
#include "validate/subplan_check.hpp"
#include "world/worlds.hpp"

namespace {


// The breadth-first search for a shorter segment ends after this many
// worlds stepped, or past this depth.
constexpr std::size_t SEARCH_EFFORT = 20000;
constexpr std::size_t MAX_DEPTH = 4;
// The work of one pass of single-step removals, and of one pass of segment
// replacements (see Shortener::m_work): on a long plan with many known
// worlds, each trial steps them all through the rest of the plan.
constexpr std::uint64_t STEPS_EFFORT = 400000000;
constexpr std::uint64_t REPLACE_EFFORT = 200000000;
// The longest segment left out before the plan is finished anew, and the
// work of one round of those trials (see Shortener::m_work).
constexpr std::size_t MAX_SEGMENT = 24;
constexpr std::uint64_t FINISH_EFFORT = 200000000;
// Each such trial that passes on the known worlds costs an encoding of its
// own; a round ends after this many that the check refutes.
constexpr int MAX_FINISH_REFUTED = 16;
// Planning anew for the known worlds ends after this much work (actions
// and effects looked at, see WorldAStar::work).
constexpr std::uint64_t REPLAN_EFFORT = 20000000;
// The longest segment moved earlier in the plan, the work of one round of
// those trials since the last move, and the trials the check may refute in
// one round.
constexpr std::size_t MAX_MOVED = 4;
constexpr std::uint64_t MOVE_EFFORT = 100000000;
constexpr int MAX_MOVE_REFUTED = 16;
// The plan neighbourhood graphs of one round, of growing distance, are
// built with this much work in all; a round also ends after this many
// shorter plans for the known worlds that the check refutes.
constexpr std::uint64_t NEIGHBOURHOOD_EFFORT = 100000000;
constexpr int MAX_NEIGHBOURHOOD_REFUTED = 16;

// --shorten fast: the shortening may do as much work as the search has done
// so far, and at least this much, which a run that is all start-up still
// gets; each shorter plan renews the budget for as much again as the
// shortening has done, so that no more than half of its work goes on a plan
// that does not get shorter.  The work is counted (see Shortener::work), not
// timed, so that the same input gives the same plan on any load.
// The floor is about 0.02 s of the shortening's work on this machine.  A
// unit of the search's count took about four times as long as one of the
// shortening's (7e7 against 2.5e8 a second on cff and ipc5), so it counts
// four times.
constexpr std::uint64_t FAST_FLOOR = 5000000;
constexpr std::uint64_t SEARCH_WORK_WEIGHT = 4;
// The graphs of the plan's neighbourhood in that mode hold at most this
// many times the words of the known worlds' states along the plan, and at
// least FAST_MIN_WORDS.
constexpr std::size_t FAST_WORDS_PER_TRACE_WORD = 16;
constexpr std::size_t FAST_MIN_WORDS = std::size_t{1} << 16;
// A round of the neighbourhood that finds a shorter plan lets the graphs
// grow this many times, up to FAST_GROWN_WORDS: on logistics the larger
// graphs found plans as short as T0's (27 steps for p3-3-2, 19 for p4-2-2)
// where graphs of 8 MB from the start doubled the peak memory
// of comm, coins and uts, whose neighbourhoods find nothing.
constexpr std::size_t FAST_GROWTH = 8;
constexpr std::size_t FAST_GROWN_WORDS = std::size_t{1} << 22;
// The lower bound tries the plan's actions on a known world with at most
// this much work (laws looked at), and on all of them at most
// BOUND_TOTAL_EFFORT; past that it keeps h_max alone.
constexpr std::uint64_t BOUND_WORLD_EFFORT = 2000000;
constexpr std::uint64_t BOUND_TOTAL_EFFORT = 20000000;

// Thrown to end the shortening with the shortest plan so far: when the time
// limit or the budget passes, also from within a question of the check, or
// when the plan meets the lower bound.
struct Stop {};

class Shortener {
 public:
  // budget: the work (see work) after which the shortening ends with the
  // plan so far, if not before; max_words: the most the graphs of the plan's neighbourhood may
  // hold.
  Shortener(const GroundTask& task, const Goal& goal,
            const std::vector<const Action*>& plan, const Worlds& known,
            std::optional<std::uint64_t> budget, std::size_t max_words)
      : m_task(task),
        m_goal(goal),
        m_astar(task.actions(), goal, task.fluent_count()),
        m_neighbourhood(task.actions(), goal),
        m_bound(task.actions(), goal, task.fluent_count()),
        m_budget(budget),
        m_max_words(max_words),
        m_world_words(task.fluent_count() / 64 + 1),
        m_known(known) {
    restart(plan, std::make_unique<SubplanCheck>(
                      task, goal, plan, [this] { check_time(); }, true));
    for (const World& w : m_known) bound_by(w);
  }

  // Whether the plan met the lower bound, which ended the shortening.
  bool shortest() const { return m_shortest; }

  // Removes segments, then single steps, until neither goes; then tries
  // the changes that cost more, cheapest first, and after one that works
  // removes again.  Within a budget of time, the changes that most often
  // pay soon come first: the moves of segments (comm, ring) and the plan's
  // neighbourhood (grid, logistics) find their first shorter plans within a
  // few hundredths of a second, where the replacements, the detours and
  // the A* mostly spend their work to find nothing.
  void run() {
    check_bound();
    for (bool changed = true; changed;) {
      changed = remove_segments();
      changed = remove_steps() || changed;
      if (m_budget) {
        if (!changed) changed = move_segments();
        if (!changed) changed = search_neighbourhood();
        if (!changed) changed = replace_segment();
        if (!changed) changed = remove_and_finish();
        if (!changed) changed = replan();
        continue;
      }
      if (!changed) changed = replace_segment();
      if (!changed) changed = move_segments();
      if (!changed) changed = replan();
      if (!changed) changed = remove_and_finish();
      if (!changed) changed = search_neighbourhood();
    }
  }

  std::vector<const Action*> plan() const {
    std::vector<const Action*> out;
    for (std::size_t k : steps()) out.push_back(m_plan[k]);
    return out;
  }

 private:
  void check_time() const {
    if (time_limit_passed()) throw Stop{};
    if (m_budget && work() >= *m_budget) throw Stop{};
  }

  // The work of the shortening so far: the worlds stepped, the graphs and
  // searches built, the lower bound's trials and the checks' solving.
  std::uint64_t work() const {
    return m_work + m_neighbourhood.work() + m_astar.work() + m_bound.work() +
           (PlanEncoding::work_done() - m_checks_before);
  }

  // Takes a known world into the lower bound.
  void bound_by(const World& w) {
    if (m_bound.work() >= BOUND_TOTAL_EFFORT) return;
    check_time();
    m_bound.add(w, plan(), BOUND_WORLD_EFFORT);
  }

  // Ends the shortening when the plan is no longer than the lower bound.
  void check_bound() {
    if (steps().size() > m_bound.value()) return;
    m_shortest = true;
    throw Stop{};
  }

  // The plan got shorter: a budget that pays is renewed, for as long again
  // as the shortening has taken so far.
  void gained() {
    if (m_budget) {
      const std::uint64_t spent = std::max(work(), FAST_FLOOR);
      m_budget = std::max(*m_budget, 2 * spent);
    }
    check_bound();
  }

  // A world from which a candidate fails joins the known worlds.
  void learn(const World& failing) {
    m_known.push_back(failing);
    bound_by(failing);
    check_bound();
  }

  // The positions in the first plan of the steps kept.
  std::vector<std::size_t> steps() const {
    std::vector<std::size_t> out;
    for (std::size_t k = 0; k < m_kept.size(); ++k)
      if (m_kept[k]) out.push_back(k);
    return out;
  }

  // The known worlds after a in s; false when a is not applicable in one.
  bool step(const Action& a, const Worlds& s, Worlds& next) const {
    m_work += s.size() * (1 + a.m_effects.size() + m_world_words);
    return ::step(a, s, next);
  }

  bool at_goal(const Worlds& s) const {
    m_work += s.size() * m_goal.size();
    return std::all_of(s.begin(), s.end(), [this](const World& w) {
      return goal_fails(m_goal, w).fault == Fault::NONE;
    });
  }

  // The states of the known worlds before each kept step and after the
  // last.  The kept plan works from every initial world, so from these.
  std::vector<Worlds> trace(const std::vector<std::size_t>& kept) const {
    std::vector<Worlds> states(1, m_known);
    canonical(states[0]);
    states.reserve(kept.size() + 1);
    for (std::size_t k : kept) {
      Worlds next;
      step(*m_plan[k], states.back(), next);
      states.push_back(std::move(next));
    }
    return states;
  }

  // Asks the exact check about the plan of candidate; keeps it when it
  // works.  A refuting world becomes known; a world from which the
  // candidate does not fail after all would be a fault of the check, and
  // ends the shortening with the plan as it is.
  bool accept(const std::vector<bool>& candidate) {
    const std::optional<World> failing =
        m_check->counterexample(candidate, [this] { check_time(); });
    if (!failing) {
      m_kept = candidate;
      gained();
      return true;
    }
    std::vector<const Action*> steps;
    for (std::size_t k = 0; k < candidate.size(); ++k)
      if (candidate[k]) steps.push_back(m_plan[k]);
    if (replay(steps, m_goal, *failing).failure.fault == Fault::NONE)
      throw Stop{};
    learn(*failing);
    return false;
  }

  // Tries the segments between equal states, longest first; after every
  // answer of the check the states are traced again, as the plan or the
  // known worlds have changed.
  bool remove_segments() {
    bool changed = false;
    for (bool asked = true; asked;) {
      asked = false;
      check_time();
      const std::vector<std::size_t> kept = steps();
      const std::vector<Worlds> states = trace(kept);
      std::map<Worlds, std::size_t> first;
      std::vector<std::pair<std::size_t, std::size_t>> segments;
      for (std::size_t j = 0; j < states.size(); ++j) {
        const auto [it, added] = first.emplace(states[j], j);
        if (!added) segments.emplace_back(it->second, j);
      }
      std::stable_sort(segments.begin(), segments.end(),
                       [](const auto& a, const auto& b) {
                         return a.second - a.first > b.second - b.first;
                       });
      if (segments.empty()) break;
      const auto [i, j] = segments.front();
      std::vector<bool> candidate = m_kept;
      for (std::size_t q = i; q < j; ++q) candidate[kept[q]] = false;
      asked = true;
      changed = accept(candidate) || changed;
    }
    return changed;
  }

  // Tries leaving out each step in turn, with the later steps that can no
  // longer be taken from the known worlds.
  bool remove_steps() {
    bool changed = false;
    std::vector<std::size_t> kept = steps();
    std::vector<Worlds> states = trace(kept);
    const std::uint64_t start = m_work;
    for (std::size_t p = 0; p < kept.size() && m_work - start < STEPS_EFFORT;) {
      check_time();
      std::vector<bool> candidate = m_kept;
      candidate[kept[p]] = false;
      Worlds s = states[p], next;
      bool converged = false;
      for (std::size_t q = p + 1; q < kept.size() && !converged; ++q) {
        converged = s == states[q];
        if (converged) break;
        if (step(*m_plan[kept[q]], s, next))
          s.swap(next);
        else
          candidate[kept[q]] = false;
      }
      if (!converged && !at_goal(s)) {
        ++p;
        continue;
      }
      if (accept(candidate)) {
        changed = true;
      } else {
        ++p;
      }
      kept = steps();
      states = trace(kept);
    }
    return changed;
  }

  // The plan to leave steps out of is now plan, which works; check is
  // its checker.
  void restart(const std::vector<const Action*>& plan,
               std::unique_ptr<SubplanCheck> check) {
    m_plan = plan;
    m_kept.assign(plan.size(), true);
    m_check = std::move(check);
  }

  // Checks plan, with steps of its own, exactly; on success it becomes the
  // plan that steps are left out of, else its counterexample joins the
  // known worlds.
  bool accept_new(const std::vector<const Action*>& plan) {
    auto check = std::make_unique<SubplanCheck>(m_task, m_goal, plan,
                                                [this] { check_time(); });
    const std::optional<World> failing = check->counterexample(
        std::vector<bool>(plan.size(), true), [this] { check_time(); });
    if (!failing) {
      restart(plan, std::move(check));
      gained();
      return true;
    }
    if (replay(plan, m_goal, *failing).failure.fault == Fault::NONE)
      throw Stop{};
    learn(*failing);
    return false;
  }

  // Tries leaving out a segment of a few steps, with the later steps that
  // can no longer be taken from the known worlds, and finishing the plan by
  // a short breadth-first search from where the rest leaves them: a detour
  // that serves the goal early costs more than the few steps that serve it
  // at the end.
  bool remove_and_finish() {
    std::vector<std::size_t> kept = steps();
    std::vector<Worlds> states = trace(kept);
    const std::map<Worlds, std::size_t> none;
    const std::uint64_t start = m_work;
    int refuted = 0;
    for (std::size_t i = 0; i < kept.size() && m_work - start < FINISH_EFFORT &&
                            refuted < MAX_FINISH_REFUTED;
         ++i) {
      const std::size_t last = std::min(kept.size(), i + MAX_SEGMENT);
      for (std::size_t j = i + 2; j <= last; ++j) {
        check_time();
        std::vector<bool> candidate = m_kept;
        for (std::size_t q = i; q < j; ++q) candidate[kept[q]] = false;
        std::size_t removed = j - i;
        Worlds s = states[i], next;
        bool converged = false;
        for (std::size_t q = j; q < kept.size() && !converged; ++q) {
          converged = s == states[q];
          if (converged) break;
          if (step(*m_plan[kept[q]], s, next)) {
            s.swap(next);
          } else {
            candidate[kept[q]] = false;
            ++removed;
          }
        }
        std::vector<const Action*> finish;
        if (!converged && !at_goal(s)) {
          const std::optional<Replacement> r = shortcut(s, 0, none, removed);
          if (!r) continue;
          finish = r->steps;
        }
        std::vector<const Action*> plan;
        for (std::size_t k = 0; k < m_plan.size(); ++k)
          if (candidate[k]) plan.push_back(m_plan[k]);
        plan.insert(plan.end(), finish.begin(), finish.end());
        if (accept_new(plan)) return true;
        if (++refuted == MAX_FINISH_REFUTED) break;
        states = trace(kept);
      }
    }
    return false;
  }

  // Looks for a segment of the plan that a shorter sequence of steps can
  // stand for on the known worlds: from the state before each step, a
  // breadth-first search of bounded effort finds the states a few steps
  // away, and a state the plan reaches later, or one where the goal holds,
  // is reached sooner that way.  The plan with the segment replaced is
  // checked with an encoding of its own, and on success becomes the plan
  // that steps are left out of.
  bool replace_segment() {
    const std::vector<std::size_t> kept = steps();
    std::vector<Worlds> states = trace(kept);
    std::map<Worlds, std::size_t> last = latest_positions(states);
    const std::uint64_t start = m_work;
    for (std::size_t i = 0; i < kept.size() && m_work - start < REPLACE_EFFORT;
         ++i) {
      check_time();
      const std::optional<Replacement> r =
          shortcut(states[i], i, last, kept.size());
      if (!r) continue;
      std::vector<const Action*> plan;
      for (std::size_t q = 0; q < i; ++q) plan.push_back(m_plan[kept[q]]);
      plan.insert(plan.end(), r->steps.begin(), r->steps.end());
      for (std::size_t q = r->end; q < kept.size(); ++q)
        plan.push_back(m_plan[kept[q]]);
      if (accept_new(plan)) return true;
      states = trace(kept);
      last = latest_positions(states);
    }
    return false;
  }

  // Per state of a trace: the latest position where it occurs.
  std::map<Worlds, std::size_t> latest_positions(
      const std::vector<Worlds>& states) const {
    std::map<Worlds, std::size_t> last;
    for (std::size_t j = 0; j < states.size(); ++j) {
      m_work += states[j].size() * m_world_words;
      last[states[j]] = j;
    }
    return last;
  }

  // Tries moving a segment of a few steps to an earlier place where the
  // known worlds can take it, the steps in between and after taken after
  // it: the move pays when some of them can then be left out, because they
  // can no longer be taken, or change nothing, or come after the goal is
  // reached.  Work that a plan does in a second pass over its places is
  // moved to the first pass that way, one piece at a time.
  bool move_segments() {
    bool changed = false;
    std::vector<std::size_t> kept = steps();
    std::vector<Worlds> states = trace(kept);
    std::uint64_t start = m_work;
    int refuted = 0;
    // From the end of the plan back, so that after a move the scan goes on
    // where it was: the steps before the segment moved keep their places.
    for (std::size_t i = kept.size(); i-- > 1;) {
      bool moved = false;
      for (std::size_t j = i + 1;
           j <= std::min(kept.size(), i + MAX_MOVED) && !moved; ++j) {
        for (std::size_t p = i; p-- > 0 && !moved;) {
          check_time();
          if (m_work - start >= MOVE_EFFORT) return changed;
          const std::optional<std::vector<const Action*>> plan =
              with_segment_moved(kept, states, i, j, p);
          if (!plan) continue;
          moved = accept_new(*plan);
          if (!moved && ++refuted == MAX_MOVE_REFUTED) return changed;
          kept = steps();
          states = trace(kept);
        }
      }
      if (moved) {
        changed = true;
        start = m_work;
        i = std::min(i + 1, kept.size());
      }
    }
    return changed;
  }

  // The plan with the kept steps i to j (not included) moved to before
  // step p, and the steps after them that the known worlds can then do
  // without left out; nothing when the move leaves none out or the known
  // worlds cannot take it.  states are the trace of kept.
  std::optional<std::vector<const Action*>> with_segment_moved(
      const std::vector<std::size_t>& kept, const std::vector<Worlds>& states,
      std::size_t i, std::size_t j, std::size_t p) const {
    Worlds s = states[p], next;
    for (std::size_t q = i; q < j; ++q) {
      if (!step(*m_plan[kept[q]], s, next)) return std::nullopt;
      s.swap(next);
    }
    // The steps after the moved ones, in their new order; a step stays
    // when it changes the state of the known worlds before the goal holds.
    std::vector<std::size_t> order;
    for (std::size_t q = p; q < i; ++q) order.push_back(q);
    for (std::size_t q = j; q < kept.size(); ++q) order.push_back(q);
    std::vector<bool> stays(order.size(), false);
    bool left_out = false;
    bool reached = false;
    for (std::size_t o = 0; o < order.size(); ++o) {
      if (at_goal(s)) {
        left_out = true;
        reached = true;
        break;
      }
      // Past the moved segment, the same state as before the move leads on
      // as the plan did.
      if (order[o] >= j && s == states[order[o]]) {
        std::fill(stays.begin() + o, stays.end(), true);
        reached = true;
        break;
      }
      stays[o] = step(*m_plan[kept[order[o]]], s, next) && next != s;
      if (stays[o])
        s.swap(next);
      else
        left_out = true;
    }
    if (!left_out || !(reached || at_goal(s))) return std::nullopt;
    std::vector<const Action*> plan;
    for (std::size_t q = 0; q < p; ++q) plan.push_back(m_plan[kept[q]]);
    for (std::size_t q = i; q < j; ++q) plan.push_back(m_plan[kept[q]]);
    for (std::size_t o = 0; o < order.size(); ++o)
      if (stays[o]) plan.push_back(m_plan[kept[order[o]]]);
    return plan;
  }

  // Looks for a shorter plan for the known worlds among those that keep
  // within a distance of the states of the plan, growing the distance by
  // one while the work of the round allows; a plan found is checked, and
  // its counterexample joins the known worlds for the next try at the same
  // distance.
  bool search_neighbourhood() {
    const std::uint64_t start = m_neighbourhood.work();
    for (int refuted = 0; refuted < MAX_NEIGHBOURHOOD_REFUTED; ++refuted) {
      const std::uint64_t spent = m_neighbourhood.work() - start;
      if (spent >= NEIGHBOURHOOD_EFFORT) return false;
      const PlanNeighbourhood::Result r =
          m_neighbourhood.run(m_known, plan(), NEIGHBOURHOOD_EFFORT - spent,
                              [this] { check_time(); }, m_max_words);
      if (r.outcome != PlanNeighbourhood::FOUND) return false;
      if (accept_new(r.plan)) {
        // A neighbourhood that pays may grow, so the memory goes where
        // the known worlds already showed a shorter plan.
        m_max_words = std::max(
            m_max_words, std::min(FAST_GROWN_WORDS, FAST_GROWTH * m_max_words));
        return true;
      }
    }
    return false;
  }

  // Plans anew for the known worlds, by A* for a plan shorter than the
  // current one, with a bounded effort; a plan found is checked, and its
  // counterexample joins the known worlds for the next try.
  bool replan() {
    const std::uint64_t start = m_astar.work();
    while (m_astar.work() - start < REPLAN_EFFORT) {
      const WorldAStar::Result r = m_astar.run(
          m_known, steps().size(), REPLAN_EFFORT - (m_astar.work() - start),
          [this] { check_time(); });
      // No plan shorter than this one works from the known worlds, so
      // none works from every initial world.  The A*'s estimate leaves the
      // options of choices out, so with them its NONE proves nothing.
      if (r.outcome == WorldAStar::NONE && !m_outcomes) {
        m_shortest = true;
        throw Stop{};
      }
      if (r.outcome != WorldAStar::FOUND) return false;
      auto check = std::make_unique<SubplanCheck>(m_task, m_goal, r.plan,
                                                  [this] { check_time(); });
      const std::optional<World> failing = check->counterexample(
          std::vector<bool>(r.plan.size(), true), [this] { check_time(); });
      if (!failing) {
        restart(r.plan, std::move(check));
        gained();
        return true;
      }
      if (replay(r.plan, m_goal, *failing).failure.fault == Fault::NONE)
        throw Stop{};
      learn(*failing);
    }
    return false;
  }

  struct Replacement {
    std::vector<const Action*> steps;
    std::size_t end;  // the position in the plan after the segment replaced
  };

  // The best replacement of a segment from position i, whose state is
  // from, found by breadth-first search: a state at depth d that the plan
  // reaches at position j > i + d (last gives the latest), or a goal state
  // at depth d < end - i.
  std::optional<Replacement> shortcut(const Worlds& from, std::size_t i,
                                      const std::map<Worlds, std::size_t>& last,
                                      std::size_t plan_end) const {
    // Each state is held once, as a key of seen, whose nodes stay put.
    struct Node {
      const Worlds* worlds;
      int parent;
      const Action* action;
      std::size_t depth;
    };
    std::map<Worlds, int> seen{{from, 0}};
    std::vector<Node> nodes{{&seen.begin()->first, -1, nullptr, 0}};
    std::optional<std::pair<std::size_t, int>> best;  // (saving, node)
    std::size_t best_end = 0;
    std::size_t effort = 0;
    Worlds next;
    for (std::size_t n = 0; n < nodes.size() && effort < SEARCH_EFFORT; ++n) {
      if (nodes[n].depth >= MAX_DEPTH) break;
      check_time();
      for (const Action& a : m_task.actions()) {
        if (effort >= SEARCH_EFFORT) break;
        effort += from.size() + 1;
        if (!step(a, *nodes[n].worlds, next)) continue;
        // A lookup compares states world by world down the tree.
        m_work += next.size() * m_world_words * std::bit_width(seen.size());
        // next is moved into seen only when it is new.
        const auto [at, added] =
            seen.try_emplace(std::move(next), static_cast<int>(nodes.size()));
        if (!added) continue;
        const Worlds& reached = at->first;
        const std::size_t depth = nodes[n].depth + 1;
        nodes.push_back({&reached, static_cast<int>(n), &a, depth});
        std::size_t j = 0;
        if (auto it = last.find(reached); it != last.end()) j = it->second;
        if (at_goal(reached)) j = plan_end;
        if (j > i + depth && (!best || j - i - depth > best->first)) {
          best = {j - i - depth, static_cast<int>(nodes.size()) - 1};
          best_end = j;
        }
      }
    }
    if (!best) return std::nullopt;
    Replacement r;
    r.end = best_end;
    for (int n = best->second; nodes[n].parent >= 0; n = nodes[n].parent)
      r.steps.insert(r.steps.begin(), nodes[n].action);
    return r;
  }

  const GroundTask& m_task;
  const Goal& m_goal;
  std::vector<const Action*> m_plan;      // a plan that works
  std::unique_ptr<SubplanCheck> m_check;  // of m_plan
  WorldAStar m_astar;
  PlanNeighbourhood m_neighbourhood;
  LengthBound m_bound;  // of the known worlds
  // Whether some action has outcome options.
  const bool m_outcomes = m_task.has_outcomes();
  bool m_shortest = false;
  std::optional<std::uint64_t> m_budget;  // in work, see work
  const std::uint64_t m_checks_before = PlanEncoding::work_done();
  std::size_t m_max_words;
  // The work of steps of the known worlds, per world: the laws looked at
  // (effects and the action itself) and the words of the world copied and
  // compared; and of goal tests, the goal statements per world; for the
  // budgets of the passes.
  mutable std::uint64_t m_work = 0;
  const std::uint64_t m_world_words;
  // Per step of m_plan: whether the shortest plan that works keeps it.
  std::vector<bool> m_kept;
  // Initial worlds from which some candidate failed, in the order found.
  Worlds m_known;
};

// See search_work.
std::uint64_t searches_work = 0;

}  // namespace

void add_search_work(std::uint64_t work) { searches_work += work; }

std::uint64_t search_work() { return searches_work; }

std::vector<const Action*> shortened_plan(
    const GroundTask& task, ShortenKind kind,
    const std::vector<const Action*>& plan, const std::vector<Bitset>& known,
    bool* shortest) {
  if (shortest != nullptr) *shortest = false;
  if (kind == SHORTEN_AUTO) kind = SHORTEN_FAST;
  if (plan.empty() || kind == SHORTEN_NONE) return plan;
  // The checks' work so far is the search's: the shortening has made none.
  const std::uint64_t searched =
      SEARCH_WORK_WEIGHT * (searches_work + PlanEncoding::work_done());
  timer.start(TIMER_SHORTENING);
  const Goal& goal = task.goal();
  std::optional<std::uint64_t> budget;
  std::size_t max_words = PlanNeighbourhood::MAX_WORDS;
  if (kind == SHORTEN_FAST) {
    budget = std::max(FAST_FLOOR, searched);
    const std::size_t trace_words =
        (plan.size() + 1) * std::max<std::size_t>(known.size(), 1) *
        (task.fluent_count() / 64 + 1);
    max_words = std::min(
        max_words,
        std::max(FAST_MIN_WORDS, FAST_WORDS_PER_TRACE_WORD * trace_words));
  }
  std::vector<const Action*> out = plan;
  std::unique_ptr<Shortener> shortener;
  try {
    shortener = std::make_unique<Shortener>(task, goal, plan, known,
                                            budget, max_words);
    shortener->run();
  } catch (const Stop&) {
  }
  if (shortener) {
    out = shortener->plan();
    if (shortest != nullptr) *shortest = shortener->shortest();
  }
  timer.end(TIMER_SHORTENING);
  if (out.size() < plan.size())
    std::cout << "\nPlan shortened from " << plan.size() << " to " << out.size()
              << " steps.\n";
  return out;
}

std::vector<const Action*> shortened_found_plan(
    const GroundTask& task, ShortenKind kind, bool shortens,
    const std::vector<const Action*>& found, const std::vector<Bitset>& samples,
    bool& shortest) {
  shortest = false;
  if (!shortens) return found;
  std::vector<const Action*> plan =
      shortened_plan(task, kind, found, samples, &shortest);
  if (shortest) {
    // The shortening ends its line when it prints; the search's progress
    // line may still be open.
    if (plan.size() == found.size()) std::cout << '\n';
    std::cout << "Plan is optimal.\n";
  }
  return plan;
}
