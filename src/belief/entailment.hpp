// Bookkeeping of the SAT-backed belief-state queries: how many solvers the
// queries have built so far in this process.  Lets a run (or a test) see how
// many questions the cheap tests left to the solver.  Also the disjunction
// oracle, for callers that ask one frozen state many such questions.
#pragma once

#include <cstdint>
#include <memory>

#include "define.hpp"

class CState;

std::uint64_t sat_solver_calls();

// Answers "does every world of the state satisfy one of these literals?"
// for one belief state, many times over.  The state's clauses are loaded
// into one solver on the first question and each question is a solve under
// assumptions, so a question costs a propagation rather than a fresh load.
// The state must outlive the oracle and stay unchanged while it is used.
class DisjunctionOracle {
 public:
  explicit DisjunctionOracle(const CState* cs);
  ~DisjunctionOracle();
  DisjunctionOracle(const DisjunctionOracle&) = delete;
  DisjunctionOracle& operator=(const DisjunctionOracle&) = delete;

  // True when the state entails the disjunction of d.  Then, when used is
  // given, it receives a subset of d whose disjunction is entailed already
  // (what the solver's final conflict needed).
  bool entails(const Literals& d, Literals* used);

 private:
  struct Solver;
  const CState* m_cs;
  std::unique_ptr<Solver> m_solver;  // null until the first question
};

// Whether the conjunction of the clauses has a model (an empty clause has
// none).
bool satisfiable(const ClauseSet& cnf);
