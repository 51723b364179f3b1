// Clause-set utilities: the strict-subset test that keeps a written-back
// clause set free of subsumed clauses, and the CNF of the negation of a CNF
// that the goal builder needs for its goal test.
#include "simplify/clause_set.hpp"

bool subsumes(const Literals& s, const Literals& s1) {
  if (s.size() >= s1.size()) return false;
  auto cursor = s1.begin();
  for (Literal a : s) {
    while (cursor != s1.end() && *cursor < a) ++cursor;
    if (cursor == s1.end() || *cursor != a) return false;
  }
  return true;
}

// The negation is the disjunction, over the clauses, of the conjunction of
// their complemented literals; multiplying it out picks one literal from
// every clause.  A pick that would hold a literal next to its complement is
// a tautology and is left out.
void getNegationCNF(const ClauseSet* cnf_in, ClauseSet* cnf_out) {
  // The negation of the empty conjunction (true) is false: one empty clause.
  if (cnf_in->empty()) {
    cnf_out->insert(Literals());
    return;
  }

  auto k = cnf_in->begin();
  for (Literal l : *k) cnf_out->insert(Literals{complement(l)});

  for (++k; k != cnf_in->end(); ++k) {
    ClauseSet products;
    products.swap(*cnf_out);
    for (const Literals& d : products) {
      for (Literal l : *k) {
        if (d.count(l) != 0) continue;
        Literals grown = d;
        grown.insert(complement(l));
        cnf_out->insert(grown);
      }
    }
  }
}
