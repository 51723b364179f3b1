// The leaf records of a belief state: the known literals of a State and one
// clause of a CSClause, with the orders and hashes the interning tables use
// and the goal test on known literals alone.
#include "belief/state.hpp"

#include <algorithm>

#include "run/planner.hpp"

namespace {

// Sum of (l + 1)^2 over the codes, reduced to the 15 bits that index the
// planner's tables.  Unsigned, so the wrap-around above 2^32 is harmless.
constexpr std::uint32_t HASH_MASK = 0x7fff;

inline std::uint32_t square_term(std::size_t l) {
  const auto v = static_cast<std::uint32_t>(l + 1);
  return v * v;
}

}  // namespace

State::State(const Planner* p)
    : m_L(p->m_literals.size()),
      m_gchecked(false),
      m_hvalue(-1),
      m_hash(-1),
      m_allocated(false),
      m_planner(p) {}

void State::clear() {
  m_L.reset();
  m_gchecked = false;
  m_hvalue = -1;
  m_hash = -1;
}

// Boost compares equally sized bit sets block by block from the highest
// block down, which is exactly the order of m_L read as a number.
bool State::operator<(const State& s) const { return m_L < s.m_L; }

bool State::satisfies(const Literals* x) const {
  for (Literal l : *x)
    if (m_L.test(l)) return true;
  return false;
}

bool State::intersect(const Literals* x) const { return satisfies(x); }

// Once checked, the record does not settle the goal by itself: the caller
// falls back on the per-disjunction bits kept in m_gsatisfied.
bool State::goal_satisfied() {
  if (m_gchecked) return false;
  const ClauseSet& gd = m_planner->m_gd;
  m_gsatisfied.resize(gd.size());
  m_gsatisfied.set();
  bool all = true;
  std::size_t i = 0;
  for (const Literals& d : gd) {
    if (!satisfies(&d)) {
      m_gsatisfied.reset(i);
      all = false;
    }
    ++i;
  }
  m_gchecked = true;
  return all;
}

int State::hash() {
  if (m_hash != -1) return m_hash;
  std::uint32_t sum = 0;
  for (auto l = m_L.find_first(); l != Bitset::npos; l = m_L.find_next(l))
    sum += square_term(l);
  m_hash = static_cast<int>(sum & HASH_MASK);
  return m_hash;
}

namespace {
std::uint64_t next_serial = 0;
}  // namespace

CSClause::CSClause()
    : m_hash(-1), m_allocated(false), m_serial(next_serial++) {}

CSClause::CSClause(const CSClause& c)
    : m_literals(c.m_literals),
      m_hash(c.m_hash),
      m_allocated(false),
      m_serial(next_serial++) {}

// The record keeps its own place in the order.
CSClause& CSClause::operator=(const CSClause& c) {
  m_literals = c.m_literals;
  m_hash = c.m_hash;
  return *this;
}

bool CSClause::operator<(const CSClause& c) const {
  return m_literals < c.m_literals;
}

// The two codes of a fluent are adjacent (2i, 2i+1), so in an ascending set
// a complementary pair always sits side by side.
bool CSClause::is_consistent() const {
  return std::adjacent_find(m_literals.begin(), m_literals.end(),
                            [](Literal a, Literal b) {
                              return b == complement(a);
                            }) == m_literals.end();
}

// A subset lies between the smallest and the largest literal of its
// superset: comparing the two ends first rejects most pairs without a walk.
bool CSClause::subsumes(const CSClause* s) const {
  const Literals& mine = m_literals;
  const Literals& theirs = s->m_literals;
  if (mine.size() >= theirs.size()) return false;
  if (mine.empty()) return true;
  if (*mine.begin() < *theirs.begin() || *mine.rbegin() > *theirs.rbegin())
    return false;
  return std::includes(theirs.begin(), theirs.end(), mine.begin(), mine.end());
}

int CSClause::hash() {
  if (m_hash != -1) return m_hash;
  std::uint32_t sum = 0;
  for (Literal l : m_literals) sum += square_term(l);
  m_hash = static_cast<int>(sum & HASH_MASK);
  return m_hash;
}
