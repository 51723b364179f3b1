// The two leaf records of a belief state: the known literals (State) and one
// clause of two or more literals (CSClause).  Equal records are interned in
// the planner's tables so that belief states compare by identity.
#pragma once

#include "define.hpp"

class Planner;

class State {
 public:
  Bitset m_L;           // bit l set: literal l is known; one bit per code
  Bitset m_gsatisfied;  // bit i: goal disjunction i holds by a known literal
  bool m_gchecked;      // m_gsatisfied is up to date with m_L
  int m_hvalue;         // -1; nothing reads it
  int m_hash;           // -1 until computed
  bool m_allocated;     // interned in m_states: shared, owned by the table
  const Planner* m_planner;

  explicit State(const Planner* p);

  void clear();
  // Order of m_L read as a number, highest 64-bit block first.
  bool operator<(const State& s) const;
  bool satisfies(const Literals* x) const;  // some literal of x known
  bool intersect(const Literals* x) const;  // the same test
  bool goal_satisfied();
  int hash();
  void print() const;
};

class CSClause {
 public:
  Literals m_literals;  // ascending; at least two inside a belief state
  int m_hash;           // -1 until computed (only once interned)
  bool m_allocated;     // interned in m_clauses: shared and never changed
  // Creation order, unique per record (a copy gets its own): clause sets
  // are ordered by it, so that every walk over a state's clauses, and with
  // it vivification and merging, does not depend on where the allocator
  // happened to put a record.
  std::uint64_t m_serial;

  CSClause();
  CSClause(const CSClause& c);
  CSClause& operator=(const CSClause& c);

  bool operator<(const CSClause& c) const;
  bool is_consistent() const;
  // Strictly fewer literals than s, all of them in s.
  bool subsumes(const CSClause* s) const;
  int hash();
};

struct StateComp {
  bool operator()(const State* a, const State* b) const { return *a < *b; }
};

// Clause records by creation.
struct ClauseOrder {
  bool operator()(const CSClause* a, const CSClause* b) const {
    return a->m_serial < b->m_serial;
  }
};

struct ClauseComp {
  bool operator()(const CSClause* a, const CSClause* b) const {
    return *a < *b;
  }
};
