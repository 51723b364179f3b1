// Joining belief states.  The disjunction of two states is put in CNF by
// distribution, after three shortcuts that move whole clauses instead:
// literals known in both, clauses of one state made true by a literal the
// other knows, and clauses equal to or subsumed by a clause of the other.
// The negation merge conjoins "not all of these literals" to one state.
#include <algorithm>
#include <cassert>

#include "belief/cstate.hpp"
#include "base/time_limit.hpp"

namespace {

using Sequence = Literals::sequence_type;

inline bool has_literal(const Literals& ls, Literal l) {
  return ls.find(l) != ls.end();
}

CSClause* clause_of(Sequence&& literals) {
  auto* c = new CSClause;
  c->m_literals.adopt_sequence(boost::container::ordered_unique_range,
                               std::move(literals));
  return c;
}

// The literals of ls plus l, kept ascending.
CSClause* clause_with(const Literals& ls, Literal l) {
  Sequence v;
  v.reserve(ls.size() + 1);
  auto pos = std::lower_bound(ls.begin(), ls.end(), l);
  v.insert(v.end(), ls.begin(), pos);
  if (pos == ls.end() || *pos != l) v.push_back(l);
  v.insert(v.end(), pos, ls.end());
  return clause_of(std::move(v));
}

CSClause* clause_union(const Literals& a, const Literals& b) {
  Sequence v;
  v.reserve(a.size() + b.size());
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(v));
  return clause_of(std::move(v));
}

// A fresh record that r refuses is nobody's: it goes at once.
void offer_new(CState* r, CSClause* c) {
  if (!r->addClause(c, true)) delete c;
}

// A record moved from another state: refused, it is deleted only when no
// table owns it.
void offer_moved(CState* r, CSClause* c) {
  if (!r->addClause(c, true) && !c->m_allocated) delete c;
}

// Moves to r every clause of from that contains a literal known in by: the
// state by entails such a clause and from contains it, so the disjunction
// entails it.
void move_satisfied(CState* from, const CState* by, CState* r) {
  const Bitset& known = by->m_L->m_L;
  for (auto l = known.find_first(); l != Bitset::npos; l = known.find_next(l)) {
    check_time_limit();
    while (CSClause* c = from->is_inClause(static_cast<Literal>(l))) {
      from->removeClause(c);
      offer_moved(r, c);
    }
  }
}

// Moves to r every clause c of from that other holds too (the copy in other
// is dropped) or that a clause of other strictly subsumes (that one stays):
// either way c follows from both states.
void move_shared(CState* from, CState* other, CState* r) {
  ClauseRefs::sequence_type clauses = from->m_clauses.extract_sequence();
  std::size_t kept = 0;
  for (CSClause* c : clauses) {
    check_time_limit();
    CSClause* d = other->includeClause(c);
    if (d == nullptr && other->subsumes(c) == nullptr) {
      clauses[kept++] = c;
      continue;
    }
    from->outClause(c);
    if (d != nullptr) {
      other->removeClause(d);
      // d == c is one interned record held by both states.
      if (d != c && !d->m_allocated) delete d;
    }
    offer_moved(r, c);
  }
  clauses.resize(kept);
  from->m_clauses.adopt_sequence(boost::container::ordered_unique_range,
                                 std::move(clauses));
}

}  // namespace

void CState::or_merge(CState* cs, CState* cs_new) {
  Bitset& a = m_L->m_L;
  Bitset& b = cs->m_L->m_L;
  Bitset& common = cs_new->m_L->m_L;
  common = a;
  common &= b;
  a -= common;
  b -= common;

  move_satisfied(this, cs, cs_new);
  move_satisfied(cs, this, cs_new);
  move_shared(cs, this, cs_new);
  move_shared(this, cs, cs_new);

  // What the shortcuts left is joined pairwise: A's remaining items with each
  // literal still known in B, then with each clause still in B.
  for (auto l = b.find_first(); l != Bitset::npos; l = b.find_next(l))
    or_merge(static_cast<Literal>(l), cs_new);
  for (CSClause* c : cs->m_clauses) or_merge(c, cs_new);
}

void CState::or_merge(Literal l, CState* cs_new) const {
  const Literal n = complement(l);
  const Bitset& known = m_L->m_L;
  for (auto li = known.find_first(); li != Bitset::npos;
       li = known.find_next(li)) {
    assert(li != l);        // callers pass a literal that is not known
    if (li == n) continue;  // li or l would be a tautology
    Sequence v;
    v.reserve(2);
    v.push_back(std::min<Literal>(static_cast<Literal>(li), l));
    v.push_back(std::max<Literal>(static_cast<Literal>(li), l));
    offer_new(cs_new, clause_of(std::move(v)));
  }
  for (const CSClause* c : m_clauses) {
    check_time_limit();
    if (has_literal(c->m_literals, l)) {
      auto* c2 = new CSClause;
      c2->m_literals = c->m_literals;
      offer_new(cs_new, c2);
    } else if (!has_literal(c->m_literals, n)) {
      offer_new(cs_new, clause_with(c->m_literals, l));
    }
  }
}

void CState::or_merge(CSClause* s1, CState* cs_new) const {
  const Literals& s = s1->m_literals;
  const Bitset& known = m_L->m_L;
  for (auto li = known.find_first(); li != Bitset::npos;
       li = known.find_next(li)) {
    const auto lit = static_cast<Literal>(li);
    if (!has_literal(s, complement(lit)))
      offer_new(cs_new, clause_with(s, lit));
  }
  for (const CSClause* c : m_clauses) {
    check_time_limit();
    CSClause* u = clause_union(s, c->m_literals);
    if (u->is_consistent())
      offer_new(cs_new, u);
    else
      delete u;
  }
}

void CState::and_merge_negation(const Literals* ls) {
  if (ls->empty()) return;
  if (ls->size() == 1) {
    UP(complement(*ls->begin()));
    return;
  }
  const Bitset& known = m_L->m_L;
  Sequence v;
  v.reserve(ls->size());
  for (Literal l : *ls)
    if (!known.test(l)) v.push_back(complement(l));
  // Complementing swaps the two codes of a fluent, so the order may break.
  std::sort(v.begin(), v.end());
  CSClause* c = clause_of(std::move(v));
  if (c->m_literals.size() == 1) {
    UP(*c->m_literals.begin());
    delete c;
  } else if (c->m_literals.empty()) {
    // Every literal of ls is known, so their negation is false here.  The
    // successor computation never asks for this; an empty clause has no
    // place in a belief state, so the state is left as it is.
    delete c;
  } else {
    addClause(c, false);
  }
}
