// Recognises, before the first cycle, a loaded CNF that vivification cannot
// change, so that the cycle (one propagation per assumed literal of every
// clause, quadratic in the clause count) can be skipped with the same
// result.  Large clause forms of small disjunctions of conjunctions, such
// as (a0, b0) | ... | (a17, b17), are of this kind.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "simplify/vivify_engine.hpp"

namespace {

// The clauses of the engine's slots as sorted literal runs in one buffer.
// Invariant: clause i is lits[begin[i]] .. lits[begin[i + 1] - 1], ascending.
struct FlatClauses {
  std::vector<lit> lits;
  std::vector<std::size_t> begin{0};

  std::size_t count() const { return begin.size() - 1; }
  std::size_t size(std::size_t i) const { return begin[i + 1] - begin[i]; }
  const lit* first(std::size_t i) const { return lits.data() + begin[i]; }
  const lit* last(std::size_t i) const { return lits.data() + begin[i + 1]; }
};

// Copies the live clauses out, or returns false when some literal is
// assigned at the root (the refresh step would shorten or drop its clause)
// or occurs in both signs (a literal implied during one clause's
// vivification could then falsify a literal of another clause).
bool read_pure_clauses(solver* s, FlatClauses* out) {
  std::vector<char> occurs(2 * static_cast<std::size_t>(s->size), 0);
  clause** slots = reinterpret_cast<clause**>(vecp_begin(&s->clauses));
  for (int i = 0; i < vecp_size(&s->clauses); i++) {
    clause* c = slots[i];
    if (c == nullptr) continue;
    for (int j = 0; j < clause_size(c); j++) {
      lit l = clause_begin(c)[j];
      if (s->assigns[lit_var(l)] != lB_Undef || occurs[lit_neg(l)]) {
        return false;
      }
      occurs[l] = 1;
      out->lits.push_back(l);
    }
    std::sort(out->lits.begin() + out->begin.back(), out->lits.end());
    out->begin.push_back(out->lits.size());
  }
  return true;
}

// True when no clause lies strictly within another.  The search visits,
// for each clause, the longer clauses holding its rarest literal; it gives
// up (false) once it has compared more literals than the CNF holds, so the
// test never costs more than a few passes over the clauses.  Clauses of
// one size (every clause form of a disjunction of conjunctions of distinct
// fluents) need no search at all.
bool no_clause_within_another(const FlatClauses& f) {
  const std::size_t n = f.count();
  std::size_t shortest = SIZE_MAX, longest = 0;
  for (std::size_t i = 0; i < n; i++) {
    shortest = std::min(shortest, f.size(i));
    longest = std::max(longest, f.size(i));
  }
  if (n == 0 || shortest == longest) return true;

  lit max_lit = *std::max_element(f.lits.begin(), f.lits.end());
  std::vector<std::vector<std::uint32_t>> occ(max_lit + 1);
  for (std::size_t i = 0; i < n; i++)
    for (const lit* l = f.first(i); l != f.last(i); ++l)
      occ[*l].push_back(static_cast<std::uint32_t>(i));

  std::size_t budget = f.lits.size();
  for (std::size_t d = 0; d < n; d++) {
    const lit* rarest = std::min_element(
        f.first(d), f.last(d),
        [&occ](lit a, lit b) { return occ[a].size() < occ[b].size(); });
    for (std::uint32_t c : occ[*rarest]) {
      if (f.size(c) <= f.size(d)) continue;
      if (budget < f.size(d)) return false;
      budget -= f.size(d);
      if (std::includes(f.first(c), f.last(c), f.first(d), f.last(d)))
        return false;
    }
  }
  return true;
}

}  // namespace

// Why nothing can change when the test holds: while clause C is detached
// and its literals are assumed false, the only false literals are those
// assumptions, since every implied literal x has a complement that occurs
// nowhere.  A clause D thus propagates only when all its literals but one
// are in C.  If D is not within C, the one left over lies outside C and
// its variables (its complement occurs nowhere) and changes nothing.  A D
// equal to C forces the last literal of C once all the others are
// assumed, which cannot shorten C, and meets no conflict.  A D strictly
// within C is ruled out.  So no later literal of C is assigned, no
// conflict is met and nothing is learnt: every clause comes back as it
// was, no unit appears, and the cycle ends with the measure it began with.
bool vivification_is_idle(solver* s) {
  if (s->qhead != s->qtail || vecp_size(&s->learnts) != 0) return false;
  FlatClauses f;
  return read_pure_clauses(s, &f) && no_clause_within_another(f);
}
