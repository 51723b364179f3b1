// Search for a plan that works from a few sampled initial worlds: a state
// is the set of worlds the samples have reached, stepped together (every
// outcome of a step kept, the worlds no plan can tell apart merged: see
// world_merge.hpp), so the task is classical.  Greedy best-first search
// with lazy evaluation (a successor is made and evaluated when its queue entry
// comes up, ranked by its parent) over several orders that take turns (see
// world_search.cpp). Dead ends of the relaxation are dropped, which is sound:
// the relaxed graph reaches everything a real run can.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "search/search_algorithm.hpp"
#include "search/world_merge.hpp"
#include "search/world_relaxed_plan.hpp"

#include "task/ground_task.hpp"

class WorldSearch {
 public:
  // Adds its expansions and evaluations to statistics.
  WorldSearch(const GroundTask& task, const Goal& goal, WorldRelaxedPlan& heuristic,
              SearchStatistics& statistics);

  // Action indices of a plan from every world of samples to the goal, or
  // nothing when no plan exists from them.  A fresh search on every call.
  // With a budget, it also gives up (nothing) once it has made that many
  // worlds (see made).
  std::optional<std::vector<int>> run(
      const Worlds& samples,
      std::uint64_t budget = std::numeric_limits<std::uint64_t>::max());
  // The worlds made by steps so far, over every call.
  std::uint64_t made() const { return m_made; }
  // The worlds plan leads from to, by every outcome, as a state of this
  // search holds them; nothing when a step is not applicable in one.
  std::optional<Worlds> follow(const std::vector<int>& plan,
                               const Worlds& from);
  // The most worlds a state holds along plan from the worlds of from, by
  // every outcome (the state before the first step and after each one).
  std::size_t widest(const std::vector<int>& plan, const Worlds& from);

 private:
  bool is_goal(const Worlds& s) const;
  // Sorts s and keeps each world once; on a task with outcomes, also merges
  // the worlds no plan can tell apart (see world_merge.hpp).
  void canonical(Worlds& s) const;
  // The worlds after action in s, by every outcome; false when it is not
  // applicable in one.
  bool step(const Worlds& s, int action, Worlds& next);
  // Appends the worlds action leads w to, by every outcome (those of its
  // free choices settled at once); action must be applicable in w.
  void add_successors(int action, const World& w, Worlds& next) const;
  // The worlds after action is taken again and again from s for as long as
  // it is applicable and changes them (a bounded number of times); returns
  // how many times it was taken.
  int repeat(const Worlds& s, int action, Worlds& next);

  const GroundTask& m_task;
  const Goal& m_goal;
  WorldRelaxedPlan& m_heuristic;
  SearchStatistics& m_statistics;
  std::uint64_t m_made = 0;  // worlds made by steps, before merging
  // Per action: the fluents no law of it reads, and per choice of it, the
  // fluents every option sets.  Where such a fluent is set by a law that
  // fires, its value before the step does not matter: worlds that differ in
  // such fluents alone have the same successors (see step).
  std::vector<World> m_unread;
  std::vector<std::vector<std::vector<std::size_t>>> m_always_set;
  // Whether some action has a law with outcome options.  Only then are
  // worlds merged: without outcomes a state holds no more worlds than
  // there are samples, and the search stays as it was.
  bool m_outcomes = false;
  WorldMerge m_merge;
  // Per action, per choice: whether it is free (see WorldMerge::is_free),
  // its outcomes then settled at once instead of one by one; none is free
  // unless worlds are merged.
  std::vector<std::vector<bool>> m_free;
  // The threats of the task (see WorldMerge::threats), and per literal the
  // actions with an effect that makes it true, with that effect.
  std::vector<WorldMerge::Threat> m_threats;
  std::vector<std::vector<std::pair<int, const Effect*>>> m_makers;
  // Adds to helpful the actions that, in some world of s, make false a
  // literal of a threat that holds there but for at most one literal,
  // on a fluent that has its goal value there: locking the window just
  // shut before the robot walks away, which no relaxed plan asks for.
  void add_protective(const Worlds& s, std::vector<int>& helpful) const;
  // The relaxed plan's value of s and its helpful actions, as
  // m_heuristic.evaluate gives them, but read where the threats whose
  // conditions hold in full have undone their goal values (see
  // exposed); false when s is a dead end.
  bool evaluate(const Worlds& s, RelaxedValue& value,
                std::vector<int>& helpful);
  // The worlds of s with every goal value that a threat holding in full
  // there may undo at the next step made wrong; false, and exposed left
  // as it was, when there is no such value.
  bool exposed(const Worlds& s, Worlds& exposed) const;
};
