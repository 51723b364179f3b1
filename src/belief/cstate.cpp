// The clause database of a belief state: insertion with subsumption,
// removal, the literal index that large states keep, the lookups built on
// it, copying, freezing by interning, and the order and hash of the visited
// table.
#include "belief/cstate.hpp"

#include <algorithm>
#include <boost/container/small_vector.hpp>
#include <cassert>
#include <functional>
#include <iostream>

#include "run/planner.hpp"
#include "base/time_limit.hpp"

namespace {

// Clauses marked during one scan.  Nearly always a handful, so they stay on
// the stack instead of costing an allocation per insertion.
using ClauseScratch = boost::container::small_vector<CSClause*, 16>;

inline bool has_literal(const CSClause* c, Literal l) {
  return c->m_literals.find(l) != c->m_literals.end();
}

inline void drop(CSClause* c) {
  if (!c->m_allocated) delete c;
}

}  // namespace

// ---------------------------------------------------------------------------

void CState::clear() {
  m_L->clear();
  for (CSClause* c : m_clauses) drop(c);
  m_clauses.clear();
  m_inS.clear();
  m_hvalue = -1;
  m_size = -1;
  m_hash = -1;
}

// Only frozen states go into the visited table, and there equal parts are
// equal objects, so identity stands for content.
bool CState::operator<(const CState& cs) const {
  std::less<const void*> before;
  if (m_L != cs.m_L) return before(m_L, cs.m_L);
  return std::lexicographical_compare(m_clauses.begin(), m_clauses.end(),
                                      cs.m_clauses.begin(), cs.m_clauses.end(),
                                      before);
}

void CState::copy(const CState* cs) {
  m_planner = cs->m_planner;
  m_L = new State(m_planner);
  m_L->m_L = cs->m_L->m_L;
  m_EF = cs->m_EF;
  // The copies are created in the order of the originals, so the sequence
  // is sorted already and is adopted whole.
  ClauseRefs::sequence_type copies;
  copies.reserve(cs->m_clauses.size());
  for (const CSClause* c : cs->m_clauses) {
    auto* c2 = new CSClause;
    c2->m_literals = c->m_literals;
    copies.push_back(c2);
  }
  assert(std::is_sorted(copies.begin(), copies.end(), ClauseOrder()));
  m_clauses.adopt_sequence(boost::container::ordered_unique_range,
                           std::move(copies));
  inClauses();
}

// Every clause that s subsumes contains each literal of s, so the index entry
// of any one of them holds all candidates; the smallest entry is the cheapest
// to walk.  An empty entry means there is nothing to find.
const ClauseRefs& CState::candidates(const CSClause* s) const {
  if (m_inS.empty()) return m_clauses;
  const ClauseRefs* best = nullptr;
  for (Literal l : s->m_literals) {
    const ClauseRefs& entry = m_inS[l];
    if (best == nullptr || entry.size() < best->size()) best = &entry;
    if (entry.empty()) break;
  }
  return best != nullptr ? *best : m_clauses;
}

bool CState::removeSubsumed(const CSClause* s) {
  ClauseScratch found;
  for (CSClause* c : candidates(s))
    if (s->subsumes(c)) found.push_back(c);
  if (found.empty()) return false;
  for (CSClause* c : found) {
    removeClause(c);
    drop(c);
  }
  return true;
}

void CState::removeClause(CSClause* s) {
  auto it = m_clauses.find(s);
  if (it == m_clauses.end()) return;
  m_clauses.erase(it);
  outClause(s);
}

void CState::inClause(CSClause* s) {
  if (m_inS.empty()) return;
  for (Literal l : s->m_literals) m_inS[l].insert(s);
}

void CState::outClause(CSClause* s) {
  if (m_inS.empty()) return;
  for (Literal l : s->m_literals) m_inS[l].erase(s);
}

bool CState::addClause(CSClause* s, bool check) {
  ClauseScratch marked;
  for (CSClause* c : candidates(s)) {
    if (check && c->m_literals == s->m_literals) return false;
    if (s->subsumes(c)) marked.push_back(c);
  }
  if (marked.empty()) {
    // A two-literal clause can only be subsumed by a unit, and units are
    // known literals, never clauses.
    if (check && s->m_literals.size() > 2 && subsumes(s) != nullptr)
      return false;
    m_clauses.insert(s);
    if (m_inS.empty())
      inClauses();
    else
      inClause(s);
    return true;
  }
  for (CSClause* c : marked) {
    removeClause(c);
    drop(c);
  }
  m_clauses.insert(s);
  inClause(s);
  return true;
}

void CState::allocate() {
  if (m_allocated) {
    std::cout << "allocated!";
    return;
  }
  m_L = m_planner->add_state(m_L);
  // Interning may merge equal clauses and hand back older records, so the
  // set is rebuilt from the interned pointers.
  ClauseRefs::sequence_type own = m_clauses.extract_sequence();
  for (CSClause*& c : own) {
    check_time_limit();
    c = m_planner->add_clause(c);
  }
  std::sort(own.begin(), own.end(), ClauseOrder());
  own.erase(std::unique(own.begin(), own.end()), own.end());
  m_clauses.adopt_sequence(boost::container::ordered_unique_range,
                           std::move(own));
  m_inS.clear();
  m_allocated = true;
}

void CState::inClauses() {
  if (!m_inS.empty() ||
      m_clauses.size() < static_cast<std::size_t>(m_planner->THRESHOLD))
    return;
  const std::size_t codes = m_planner->m_literals.size();
  // Sizing each entry first saves the regrowth of hundreds of small vectors
  // every time a large state is copied or expanded.
  std::vector<std::uint32_t> occurrences(codes, 0);
  for (const CSClause* c : m_clauses)
    for (Literal l : c->m_literals) ++occurrences[l];
  m_inS.resize(codes);
  for (std::size_t l = 0; l < codes; ++l) m_inS[l].reserve(occurrences[l]);
  // Clauses come in creation order, so every entry grows at its end.
  for (CSClause* c : m_clauses)
    for (Literal l : c->m_literals) m_inS[l].insert(m_inS[l].end(), c);
}

// ---------------------------------------------------------------------------
// Lookups.  With the index they read the entries; without it they scan the
// clause set in creation order.  Either way is_inClause and includeClause
// return the earliest created clause.

CSClause* CState::is_inClause(Literal l) const {
  if (!m_inS.empty()) {
    const ClauseRefs& entry = m_inS[l];
    return entry.empty() ? nullptr : *entry.begin();
  }
  for (CSClause* c : m_clauses)
    if (has_literal(c, l)) return c;
  return nullptr;
}

bool CState::is_inClause(const Literals& x) const {
  for (Literal l : x)
    if (is_inClause(l) != nullptr) return true;
  return false;
}

bool CState::intersect(const Literals* x) const { return m_L->intersect(x); }

bool CState::includes(const Literals* x) const {
  for (Literal l : *x)
    if (!m_L->m_L.test(l)) return false;
  return true;
}

// An equal clause holds every literal of s, so it sits in every entry of s's
// literals, earliest first; the smallest entry finds it soonest.
CSClause* CState::includeClause(const CSClause* s) const {
  if (s->m_literals.empty()) return nullptr;
  for (CSClause* c : candidates(s))
    if (c->m_literals == s->m_literals) return c;
  return nullptr;
}

CSClause* CState::subsumes(const CSClause* s) const {
  if (m_inS.empty()) {
    for (CSClause* c : m_clauses)
      if (c->subsumes(s)) return c;
    return nullptr;
  }
  const Literals& ls = s->m_literals;
  const std::size_t n = ls.size();
  for (Literal l : ls) {
    for (CSClause* c : m_inS[l]) {
      // A clause that subsumes s has all its literals in s, so the walk
      // meets it first in the entry of its smallest literal: a clause whose
      // smallest literal is not l either fails or was tried already.  The
      // size is tested first: it needs no read of the literals.
      if (c->m_literals.size() >= n || *c->m_literals.begin() != l) continue;
      if (c->subsumes(s)) return c;
    }
  }
  return nullptr;
}

int CState::size() {
  if (m_size != -1) return m_size;
  int total = 0;
  for (const CSClause* c : m_clauses)
    total += static_cast<int>(c->m_literals.size());
  m_size = total;
  return m_size;
}

int CState::hash() {
  if (m_hash != -1) return m_hash;
  std::uint32_t sum = static_cast<std::uint32_t>(m_L->hash());
  for (CSClause* c : m_clauses) sum += static_cast<std::uint32_t>(c->hash());
  m_hash = static_cast<int>(sum & 0x7fff);
  return m_hash;
}
