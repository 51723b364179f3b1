// A small planner for belief-state tests: n fluents (codes 0..2n-1), the
// interning tables sized as a run sizes them, and helpers that build
// private states and clauses from literal lists.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <vector>

#include "run/planner.hpp"

using LiteralList = std::vector<Literal>;
using ClauseShape = std::set<LiteralList>;

struct BeliefPlanner {
  Reader reader_;
  Timer timer_;
  Planner p{&reader_, &timer_};

  explicit BeliefPlanner(int fluents, int threshold = 1000) {
    for (int i = 0; i < 2 * fluents; ++i)
      p.m_literals.insert(static_cast<Literal>(i));
    p.THRESHOLD = threshold;
    p.m_states.resize(TABLE_BUCKETS);
    p.m_clauses.resize(TABLE_BUCKETS);
    p.m_cstates.resize(TABLE_BUCKETS);
  }

  CSClause* clause(const LiteralList& ls) const {
    auto* c = new CSClause;
    c->m_literals.insert(ls.begin(), ls.end());
    return c;
  }

  CSClause* interned(const LiteralList& ls) { return p.add_clause(clause(ls)); }

  State* state(const LiteralList& known) const {
    auto* s = new State(&p);
    for (Literal l : known) s->m_L.set(l);
    return s;
  }

  // A private belief state; its clauses go in unchecked, in list order.
  CState* cstate(const LiteralList& known,
                 const std::vector<LiteralList>& clauses = {}) {
    auto* cs = new CState;
    cs->m_planner = &p;
    cs->m_L = state(known);
    for (const LiteralList& c : clauses) cs->addClause(clause(c), false);
    return cs;
  }

  // Frees a private state with everything it owns.
  static void release(CState* cs) {
    cs->clear();
    if (!cs->m_L->m_allocated) delete cs->m_L;
    delete cs;
  }

  std::size_t interned_states() const {
    std::size_t n = 0;
    for (const auto& bucket : p.m_states) n += bucket.size();
    return n;
  }

  std::size_t interned_clauses() const {
    std::size_t n = 0;
    for (const auto& bucket : p.m_clauses) n += bucket.size();
    return n;
  }
};

inline LiteralList known_of(const CState* cs) {
  LiteralList out;
  const Bitset& b = cs->m_L->m_L;
  for (auto l = b.find_first(); l != Bitset::npos; l = b.find_next(l))
    out.push_back(static_cast<Literal>(l));
  return out;
}

// The clauses as literal lists.  Equal clauses collapse here; tests that
// keep them check m_clauses.size() as well.
inline ClauseShape shape_of(const CState* cs) {
  ClauseShape out;
  for (const CSClause* c : cs->m_clauses)
    out.insert(LiteralList(c->m_literals.begin(), c->m_literals.end()));
  return out;
}

// Invariant of the literal index: entry l holds exactly the clauses of the
// state that contain l.
inline void expect_index_consistent(const CState* cs) {
  if (cs->m_inS.empty()) return;
  ASSERT_EQ(cs->m_inS.size(), cs->m_planner->m_literals.size());
  for (std::size_t l = 0; l < cs->m_inS.size(); ++l) {
    ClauseRefs expected;
    for (CSClause* c : cs->m_clauses)
      if (c->m_literals.count(static_cast<Literal>(l))) expected.insert(c);
    EXPECT_EQ(cs->m_inS[l], expected) << "index entry " << l;
  }
}
