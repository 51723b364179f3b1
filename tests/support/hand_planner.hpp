// A planner set up by hand for belief-state tests: n fluents (codes 0 to
// 2n-1), the tables sized as a run sizes them, a goal in clause form with its
// negation, records and belief states built from literal lists (private, or
// the way the initial-state builder builds them), and a brute-force view of
// a belief state as the set of worlds it allows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "belief/cstate.hpp"
#include "lang/reader.hpp"
#include "run/planner.hpp"
#include "base/timer.hpp"
#include "simplify/vivify.hpp"

// A world over at most 16 fluents: bit i is the value of fluent i.
using World = std::uint32_t;
using Worlds = std::set<World>;

inline bool holds(World w, Literal l) {
  return (((w >> (l >> 1)) & 1u) != 0) == ((l & 1u) == 0);
}

inline bool holds_all(World w, const Literals& c) {
  for (Literal l : c)
    if (!holds(w, l)) return false;
  return true;
}

inline bool holds_some(World w, const Literals& c) {
  for (Literal l : c)
    if (holds(w, l)) return true;
  return false;
}

using LiteralList = std::vector<Literal>;
using ClauseShape = std::set<LiteralList>;

struct HandPlanner {
  // A clause-count threshold no test state reaches: its states never build
  // a literal index, and clause lookups scan the clause set.
  static constexpr int UNINDEXED = 1000;

  Planner p{&reader, &timer};
  int fluents;

  // The threshold is the run's (the number of literal codes) unless given.
  explicit HandPlanner(int n, int threshold = -1) : fluents(n) {
    for (int l = 0; l < 2 * n; ++l)
      p.m_literals.insert(static_cast<Literal>(l));
    p.THRESHOLD =
        threshold < 0 ? static_cast<int>(p.m_literals.size()) : threshold;
    p.m_states.resize(TABLE_BUCKETS);
    p.m_clauses.resize(TABLE_BUCKETS);
    p.m_cstates.resize(TABLE_BUCKETS);
    set_goal({});
  }

  // The negation of the goal by distribution: one clause per choice of a
  // falsified literal from every disjunction.  An empty goal is true, and
  // its negation is the empty clause.
  void set_goal(const ClauseSet& gd) {
    p.m_gd = gd;
    p.m_ngd.clear();
    std::vector<Literals> partial{Literals{}};
    for (const Literals& d : gd) {
      std::vector<Literals> next;
      for (const Literals& c : partial)
        for (Literal l : d) {
          Literals e = c;
          e.insert(complement(l));
          next.push_back(e);
        }
      partial = next;
    }
    for (const Literals& c : partial) p.m_ngd.insert(c);
  }

  // A private state holding exactly these known literals and clauses.
  CState* make(const Literals& known, const std::vector<Literals>& clauses) {
    CState* cs = new CState;
    cs->m_planner = &p;
    cs->m_L = new State(&p);
    for (Literal l : known) cs->m_L->m_L.set(l);
    for (const Literals& c : clauses) {
      CSClause* r = new CSClause;
      r->m_literals = c;
      cs->m_clauses.insert(r);
    }
    cs->inClauses();
    return cs;
  }

  // A frozen state as the initial-state builder makes it: units known,
  // consistent longer clauses interned, simplified (unless asked not to,
  // to keep a state whose clauses entail more than its known literals),
  // indexed and frozen.
  CState* frozen(const Literals& known, const std::vector<Literals>& clauses,
                 bool simplify = true) {
    CState* cs = new CState;
    cs->m_planner = &p;
    cs->m_L = new State(&p);
    for (Literal l : known) cs->m_L->m_L.set(l);
    for (const Literals& c : clauses) {
      if (c.size() == 1) {
        cs->m_L->m_L.set(*c.begin());
        continue;
      }
      CSClause* r = new CSClause;
      r->m_literals = c;
      if (r->is_consistent())
        cs->m_clauses.insert(p.add_clause(r));
      else
        delete r;
    }
    if (simplify) simplifyCNF(cs);
    cs->inClauses();
    cs->allocate();
    return cs;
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

  // Every world that satisfies the known literals and every clause.
  Worlds worlds(const CState* cs) const {
    Worlds out;
    for (World w = 0; w < (World{1} << fluents); ++w) {
      bool ok = true;
      for (Literal l : p.m_literals)
        if (cs->m_L->m_L.test(l) && !holds(w, l)) ok = false;
      for (const CSClause* c : cs->m_clauses)
        if (ok && !holds_some(w, c->m_literals)) ok = false;
      if (ok) out.insert(w);
    }
    return out;
  }

  // Known literals, as a literal set.
  static Literals known(const CState* cs) {
    Literals out;
    for (std::size_t l = 0; l < cs->m_L->m_L.size(); ++l)
      if (cs->m_L->m_L.test(l)) out.insert(static_cast<Literal>(l));
    return out;
  }

  static std::set<Literals> clauses(const CState* cs) {
    std::set<Literals> out;
    for (const CSClause* c : cs->m_clauses) out.insert(c->m_literals);
    return out;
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
