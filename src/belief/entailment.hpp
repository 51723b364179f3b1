// Bookkeeping of the SAT-backed belief-state queries: how many solvers the
// queries have built so far in this process.  Lets a run (or a test) see how
// many questions the cheap tests left to the solver.
#pragma once

#include <cstdint>

#include "define.hpp"

std::uint64_t sat_solver_calls();

// Whether the conjunction of the clauses has a model (an empty clause has
// none).
bool satisfiable(const ClauseSet& cnf);
