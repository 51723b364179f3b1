// Bookkeeping of the SAT-backed belief-state queries: how many solvers the
// queries have built so far in this process.  Lets a run (or a test) see how
// many questions the cheap tests left to the solver.
#pragma once

#include <cstdint>

std::uint64_t sat_solver_calls();
