// Grounding of the lifted task: every action schema instantiated over the
// objects of its parameter types, formulas folded where their value is
// known, pruned by a relaxed reachability pass, and written into the
// parsed domain model as laws, an initial formula and a goal.
#pragma once

#include "lang/reader.hpp"
#include "pddl/task.hpp"

namespace pddl {

// The bounds that keep grounding from running away on a task too large for
// the planner; passing one is an error of the input (status 1).
constexpr long long MAX_BINDINGS = 50000000;  // parameter bindings tried
// Quantifier instances, ground effects and precondition terms built; each
// takes memory, so their bound is lower.
constexpr long long MAX_GROUND_PARTS = 5000000;
constexpr std::size_t MAX_TERMS = 10000;  // disjuncts of a condition
constexpr std::size_t MAX_GOAL_CLAUSES = 100000;
// An "at least one" of conjunctions is distributed into clauses only when
// that gives at most this many; beyond it, selector fluents stand for the
// options.
constexpr std::size_t MAX_DISTRIBUTED = 256;

// Fills reader from task; file names the problem in messages.
void ground_into(Task& task, Reader& reader, const std::string& file);

}  // namespace pddl
