// The test that lets vivification skip a cycle that would change nothing:
// whenever it says idle, the full cycles leave the engine's clauses, root
// assignment and measure exactly as loaded, and it does say idle for the
// large clause forms it exists for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "simplify/engine/solver.hpp"
#include "simplify/vivify_engine.hpp"

namespace {

using ClauseList = std::vector<std::vector<lit>>;

// Loads the clauses into a fresh engine the way the simplifier does; null
// when the engine finds them contradictory while loading.
solver* loaded(ClauseList clauses) {
  solver* s = solver_new();
  for (std::vector<lit>& c : clauses) {
    if (!solver_addclause(s, c.data(), c.data() + c.size())) {
      solver_delete(s);
      return nullptr;
    }
  }
  if (!solver_simplify(s)) {
    solver_delete(s);
    return nullptr;
  }
  return s;
}

// What a cycle could change: each slot's literals (as a set; the draws
// reorder them), and the value of every variable.
struct Snapshot {
  std::vector<std::vector<lit>> slots;
  std::vector<lbool> assigns;
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(solver* s) {
  Snapshot shot;
  clause** slots = reinterpret_cast<clause**>(vecp_begin(&s->clauses));
  for (int i = 0; i < vecp_size(&s->clauses); i++) {
    std::vector<lit> lits;
    if (slots[i] != nullptr)
      lits.assign(clause_begin(slots[i]),
                  clause_begin(slots[i]) + clause_size(slots[i]));
    std::sort(lits.begin(), lits.end());
    shot.slots.push_back(lits);
  }
  shot.assigns.assign(s->assigns, s->assigns + s->size);
  return shot;
}

bool idle(const ClauseList& clauses) {
  solver* s = loaded(clauses);
  const bool answer = s != nullptr && vivification_is_idle(s);
  if (s != nullptr) solver_delete(s);
  return answer;
}

// The clause form of (a0, b0) | ... | (a(n-1), b(n-1)): one of ai, bi from
// every term, with ai = variable 2i and bi = variable 2i+1.
ClauseList product_form(int n) {
  ClauseList out;
  for (unsigned pick = 0; pick < (1u << n); pick++) {
    std::vector<lit> c;
    for (int i = 0; i < n; i++) c.push_back(tolit(2 * i + ((pick >> i) & 1)));
    out.push_back(c);
  }
  return out;
}

TEST(VivifyIdle, FixedCases) {
  struct Case {
    const char* what;
    ClauseList clauses;
    bool idle;
  };
  ClauseList negated_product = product_form(4);
  for (std::vector<lit>& c : negated_product)
    for (lit& l : c) l = lit_neg(l);
  ClauseList mixed = product_form(3);
  mixed.push_back({tolit(8), tolit(9)});
  ClauseList impure = product_form(3);
  impure.push_back({lit_neg(tolit(0)), tolit(8)});
  const Case cases[] = {
      {"the clause form of eight terms", product_form(8), true},
      {"its negative mirror", negated_product, true},
      {"pairwise exclusions", {{1, 3}, {1, 5}, {3, 5}, {7, 9}}, true},
      {"clauses of several sizes, none within another", mixed, true},
      {"a clause within a longer one", {{0, 2}, {0, 2, 4}, {6, 8}}, false},
      {"two equal clauses", {{0, 2, 4}, {0, 2, 4}, {6, 8}}, true},
      {"a literal in both signs", impure, false},
      {"a root unit that shortens a clause", {{1, 2, 4}, {0}}, false},
      {"a root unit read before the clause", {{0}, {1, 2, 4}}, true},
      {"no clause at all", {}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(idle(c.clauses), c.idle) << c.what;
}

// Random clause lists over a few variables, many of them pure (each
// variable keeps one sign) so that the test says idle often.  Idle must
// mean that the full cycles change nothing.
TEST(VivifyIdleProperty, IdleCyclesChangeNothing) {
  std::mt19937 rng(1313);
  int said_idle = 0, said_busy = 0;
  for (int round = 0; round < 4000 && !HasFailure(); round++) {
    const int nvars = std::uniform_int_distribution<int>(1, 10)(rng);
    const bool pure = std::bernoulli_distribution(0.7)(rng);
    std::vector<int> sign(nvars);
    for (int& x : sign) x = std::uniform_int_distribution<int>(0, 1)(rng);
    const int count = std::uniform_int_distribution<int>(0, 3 * nvars)(rng);
    std::uniform_int_distribution<int> size_of(1, std::min(nvars, 5));
    ClauseList clauses;
    for (int k = 0; k < count; k++) {
      std::vector<lit> c;
      const int size = size_of(rng);
      for (int j = 0; j < size; j++) {
        const int v = std::uniform_int_distribution<int>(0, nvars - 1)(rng);
        const int neg =
            pure ? sign[v] : std::uniform_int_distribution<int>(0, 1)(rng);
        c.push_back(tolit(v) + neg);
      }
      clauses.push_back(c);
    }

    solver* s = loaded(clauses);
    if (s == nullptr) continue;
    const bool answer = vivification_is_idle(s);
    const Snapshot before = snapshot(s);
    const CnfMeasure start = engine_measure(s);
    srand(1);
    CnfMeasure end;
    const VivifyOutcome out = run_vivify_cycles(s, &end);
    if (answer) {
      said_idle++;
      EXPECT_EQ(out, VIVIFY_DONE) << "round " << round;
      EXPECT_TRUE(end == start) << "round " << round;
      EXPECT_TRUE(snapshot(s) == before) << "round " << round;
    } else {
      said_busy++;
    }
    solver_delete(s);
  }
  EXPECT_GT(said_idle, 500);
  EXPECT_GT(said_busy, 500);
}

}  // namespace
