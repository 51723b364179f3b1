// The propagation engine driven by a plain decision loop over random small
// CNFs, checked against MiniSat: every learnt clause is implied by the
// input, propagation never stops with a falsified or unpropagated unit
// clause, and backtracking restores exactly the assignment of its level.
#include <gtest/gtest.h>
#include <minisat/core/Solver.h>

#include <algorithm>
#include <random>
#include <vector>

#include "simplify/engine/solver.hpp"

namespace {

using Clause = std::vector<lit>;

struct Cnf {
  int nvars = 0;
  std::vector<Clause> clauses;
};

Cnf random_cnf(std::mt19937& rng) {
  Cnf f;
  f.nvars = std::uniform_int_distribution<int>(3, 20)(rng);
  int n = std::uniform_int_distribution<int>(2 * f.nvars, 5 * f.nvars)(rng);
  std::uniform_int_distribution<int> lit_of(0, 2 * f.nvars - 1);
  // Mostly three literals, near the density where conflicts are common;
  // rare empty and unit clauses reach the root failures.
  std::discrete_distribution<int> size_of({0.05, 0.3, 6, 24, 6});
  for (int i = 0; i < n; i++) {
    Clause c;
    int size = size_of(rng);
    for (int k = 0; k < size; k++) c.push_back(lit_of(rng));
    f.clauses.push_back(c);
  }
  return f;
}

Minisat::Lit oracle_lit(lit l) { return Minisat::mkLit(lit_var(l), l & 1); }

// Does the input imply the clause c?  Refute the conjunction of its
// negated literals.
bool implied(const Cnf& f, const Clause& c) {
  Minisat::Solver m;
  m.verbosity = 0;
  for (int v = 0; v < f.nvars; v++) m.newVar();
  for (const Clause& k : f.clauses) {
    Minisat::vec<Minisat::Lit> ps;
    for (lit l : k) ps.push(oracle_lit(l));
    if (!m.addClause(ps)) return true;
  }
  Minisat::vec<Minisat::Lit> assumps;
  for (lit l : c) assumps.push(~oracle_lit(l));
  return !m.solve(assumps);
}

std::vector<lbool> assignment(solver* s) {
  return std::vector<lbool>(s->assigns, s->assigns + s->size);
}

// After a propagation without conflict no clause of the input or of the
// engine may be falsified or unit with its last literal unassigned.
void expect_propagated(solver* s, const std::vector<Clause>& clauses,
                       const char* what) {
  for (const Clause& c : clauses) {
    int unassigned = 0;
    bool satisfied = false;
    for (lit l : c) {
      lbool v = solver_lit_value(s, l);
      satisfied |= v == lB_True;
      unassigned += v == lB_Undef;
    }
    if (c.empty() || satisfied) continue;
    ASSERT_GE(unassigned, 2) << what << " clause left falsified or unit";
  }
}

std::vector<Clause> engine_clauses(solver* s) {
  std::vector<Clause> out;
  for (vecp* cs : {&s->clauses, &s->learnts}) {
    for (int i = 0; i < vecp_size(cs); i++) {
      clause* c = static_cast<clause*>(vecp_begin(cs)[i]);
      out.emplace_back(clause_begin(c), clause_begin(c) + clause_size(c));
    }
  }
  return out;
}

// Every attached clause sits exactly in the lists of the complements of its
// first two literals (a two-literal clause as the other literal, tagged),
// and nothing else is in any list.
void expect_watched(solver* s) {
  std::vector<std::vector<void*>> expect(2 * s->size);
  for (vecp* cs : {&s->clauses, &s->learnts}) {
    for (int i = 0; i < vecp_size(cs); i++) {
      clause* c = static_cast<clause*>(vecp_begin(cs)[i]);
      lit* l = clause_begin(c);
      bool two = clause_size(c) == 2;
      expect[lit_neg(l[0])].push_back(two ? clause_from_lit(l[1]) : c);
      expect[lit_neg(l[1])].push_back(two ? clause_from_lit(l[0]) : c);
    }
  }
  for (int p = 0; p < 2 * s->size; p++) {
    vecp* ws = solver_read_wlist(s, p);
    std::vector<void*> got(vecp_begin(ws), vecp_begin(ws) + vecp_size(ws));
    std::sort(got.begin(), got.end());
    std::sort(expect[p].begin(), expect[p].end());
    ASSERT_EQ(got, expect[p]) << "watch list " << p;
  }
}

struct Totals {
  int instances = 0;
  int unsat = 0;
  int learnts = 0;
  int unit_learnts = 0;
  int backjumps = 0;
};

void run_one(const Cnf& f, std::mt19937& rng, Totals* totals) {
  solver* s = solver_new();
  solver_setnvars(s, f.nvars);
  bool root_ok = true;
  for (Clause c : f.clauses)
    root_ok = root_ok && solver_addclause(s, c.data(), c.data() + c.size());
  root_ok = root_ok && solver_simplify(s);
  totals->instances++;

  std::vector<std::vector<lbool>> at_level;
  bool sat = false;
  while (root_ok) {
    clause* confl = solver_propagate(s);
    expect_watched(s);
    if (testing::Test::HasFatalFailure()) break;
    if (confl == nullptr) {
      expect_propagated(s, f.clauses, "input");
      expect_propagated(s, engine_clauses(s), "engine");
      if (testing::Test::HasFatalFailure()) break;
      std::vector<int> open;
      for (int v = 0; v < s->size; v++)
        if (s->assigns[v] == lB_Undef) open.push_back(v);
      if (open.empty()) {
        sat = true;
        break;
      }
      at_level.resize(solver_dlevel(s) + 1);
      at_level[solver_dlevel(s)] = assignment(s);
      int v = open[std::uniform_int_distribution<std::size_t>(
          0, open.size() - 1)(rng)];
      assume(s, tolit(v) + static_cast<int>(rng() & 1));
      continue;
    }

    Clause conflict(clause_begin(confl),
                    clause_begin(confl) + clause_size(confl));
    for (lit l : conflict) ASSERT_EQ(solver_lit_value(s, l), lB_False);
    if (solver_dlevel(s) == 0) break;

    int level = solver_dlevel(s);
    veci lv;
    veci_new(&lv);
    solver_analyze(s, confl, &lv);
    Clause learnt(veci_begin(&lv), veci_begin(&lv) + veci_size(&lv));
    veci_delete(&lv);
    ASSERT_EQ(veci_size(&s->tagged), 0);
    for (int v = 0; v < s->size; v++) ASSERT_EQ(s->tags[v], lB_Undef);

    ASSERT_FALSE(learnt.empty());
    int back = 0;
    for (std::size_t i = 0; i < learnt.size(); i++) {
      ASSERT_EQ(solver_lit_value(s, learnt[i]), lB_False);
      int lvl = s->levels[lit_var(learnt[i])];
      if (i == 0) {
        ASSERT_EQ(lvl, level);
      } else {
        ASSERT_LT(lvl, level);
        ASSERT_GT(lvl, 0);
        ASSERT_LE(lvl, i == 1 ? level : s->levels[lit_var(learnt[1])]);
        back = std::max(back, lvl);
      }
    }
    ASSERT_TRUE(implied(f, learnt)) << "learnt clause not implied";
    totals->learnts++;
    if (learnt.size() == 1) totals->unit_learnts++;
    if (back + 1 < level) totals->backjumps++;

    solver_canceluntil(s, back);
    ASSERT_EQ(solver_dlevel(s), back);
    ASSERT_EQ(s->qhead, s->qtail);
    ASSERT_EQ(assignment(s), at_level[back]) << "backtrack to level " << back;
    at_level.resize(back + 1);

    if (learnt.size() == 1) {
      ASSERT_TRUE(enqueue(s, learnt[0], nullptr));
    } else {
      clause* c =
          clause_new(s, learnt.data(), learnt.data() + learnt.size(), 1);
      vecp_push(&s->learnts, c);
      s->stats.learnts++;
      s->stats.learnts_literals += learnt.size();
      ASSERT_TRUE(enqueue(s, learnt[0], c));
    }
  }

  if (!testing::Test::HasFatalFailure()) {
    if (sat) {
      for (const Clause& c : f.clauses) {
        bool holds = false;
        for (lit l : c) holds |= solver_lit_value(s, l) == lB_True;
        EXPECT_TRUE(holds) << "the final assignment is not a model";
      }
    } else {
      EXPECT_TRUE(implied(f, {})) << "reported unsatisfiable";
      totals->unsat++;
    }
  }
  solver_delete(s);
}

TEST(EngineProperty, DecisionLoopAgreesWithMiniSat) {
  std::mt19937 rng(20261220);
  Totals totals;
  for (int i = 0; i < 4000 && !HasFailure(); i++)
    run_one(random_cnf(rng), rng, &totals);
  // The generator must reach the interesting paths, or the test proves
  // nothing.
  EXPECT_GT(totals.unsat, 0);
  EXPECT_GT(totals.unit_learnts, 0);
  EXPECT_GT(totals.backjumps, 0);
  EXPECT_GT(totals.learnts - totals.unit_learnts, 0);
  std::printf(
      "instances %d, unsatisfiable %d, learnt %d (units %d), "
      "backjumps %d\n",
      totals.instances, totals.unsat, totals.learnts, totals.unit_learnts,
      totals.backjumps);
}

}  // namespace
