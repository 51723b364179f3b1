// Groups of fluents that hold at most one at a time (a robot's row, the cell
// a cat is in), proved by the validator's own encoding, and the plan check
// that adds them as facts at every step.  Without them a clash of two cells'
// effects at step k is refuted only by the solver rediscovering, step by
// step, that the robot is in one row at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "domain/action.hpp"
#include "task/ground_task.hpp"
#include "validate/encoding.hpp"
#include "world/world.hpp"

using FluentGroup = std::vector<std::size_t>;

// The groups of fluents named alike but for one argument (aty(y0),
// aty(y1), ...) of which at most one holds in every initial world and
// after every step of each action of plan from a world where at most one
// of every group holds.  The groups are judged together, each assuming the
// others, and the proof reads each step as the encoding defines it, so
// the groups hold in every model of a plan's encoding, failing or not.
// None where their proofs would cost too much (see the bounds).
std::vector<FluentGroup> exclusive_groups(
    const GroundTask& task, const std::vector<const Action*>& plan);

// Whether plan reaches the goal from every initial world by the encoding
// with those groups as facts; false where there are none, or too many for
// the plan's length, or where the plan may fail or no initial world
// exists, which the caller then asks of the plain encoding.
bool holds_by_groups(const GroundTask& task,
                     const std::vector<const Action*>& plan, const Goal& goal);

// The work of the plain questions after which the groups are tried: no
// check of the rings, bmtuc or btuc comes to it, the plain check of a
// valid plan of 19 steps on the 10 by 10 slippery grid passes it after
// its first round of the solver, 6 s before its end.
inline constexpr std::uint64_t PLAIN_WORK = 2000000;

// check_plan, except that once its questions have cost plain_work units
// of work (see PlanEncoding::work_done), the plan is asked of the encoding
// with the groups, once: if it holds there, the answer is HOLDS at once.
// Otherwise the plain questions go on, so that the answer, and after FAILS
// the failing world in encoding, are check_plan's; a plan checked quickly
// costs nothing more.
PlanEncoding::Answer check_plan_with_groups(
    const GroundTask& task, PlanEncoding& encoding,
    const std::vector<const Action*>& plan, const Goal& goal,
    std::uint64_t plain_work = PLAIN_WORK);
