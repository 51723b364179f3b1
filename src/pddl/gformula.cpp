// Folded ground formulas: building them with the constants folded away,
// negating them, and their disjunctive form with a bound on its size.
#include <algorithm>
#include <iterator>

#include "pddl/grounder.hpp"

namespace pddl {

GFormula constant(bool value) {
  GFormula f;
  f.kind = value ? GFormula::TRUE : GFormula::FALSE;
  return f;
}

// The conjunction (or disjunction) of kids, folded: a neutral operand is
// dropped, an absorbing one decides, nested operands of the same kind are
// flattened.
GFormula combine(GFormula::Kind kind, std::vector<GFormula> kids) {
  const GFormula::Kind absorbing =
      kind == GFormula::AND ? GFormula::FALSE : GFormula::TRUE;
  GFormula f;
  f.kind = kind;
  for (GFormula& k : kids) {
    if (k.kind == absorbing) return constant(absorbing == GFormula::TRUE);
    if (k.kind == GFormula::TRUE || k.kind == GFormula::FALSE) continue;
    if (k.kind == kind) {
      for (GFormula& g : k.kids) f.kids.push_back(std::move(g));
    } else {
      f.kids.push_back(std::move(k));
    }
  }
  if (f.kids.empty()) return constant(kind == GFormula::AND);
  if (f.kids.size() == 1) return std::move(f.kids[0]);
  return f;
}

// The conjunction of two conjunctions; false when they clash.
bool conjoin(const Conj& a, const Conj& b, Conj& out) {
  out.clear();
  std::set_union(a.begin(), a.end(), b.begin(), b.end(),
                 std::back_inserter(out));
  for (std::size_t i = 1; i < out.size(); ++i)
    if ((out[i] ^ 1) == out[i - 1]) return false;
  return true;
}

// The parts where cond fails: the first literal of cond that base lacks is
// false, or it holds and a later one is false.
void split_by(const Conj& base, const Conj& cond, Terms& inside,
              Terms& outside) {
  Conj both;
  if (!conjoin(base, cond, both)) {
    outside.push_back(base);
    return;
  }
  inside.push_back(both);
  Conj prefix = base;
  for (int lit : cond) {
    if (std::binary_search(prefix.begin(), prefix.end(), lit)) continue;
    Conj part;
    if (conjoin(prefix, {negated(lit)}, part)) outside.push_back(part);
    Conj longer;
    conjoin(prefix, {lit}, longer);
    prefix = std::move(longer);
  }
}

void unique_terms(Terms& t) {
  std::sort(t.begin(), t.end());
  t.erase(std::unique(t.begin(), t.end()), t.end());
}

// Disjunctive form of f, each term a consistent conjunction.  False when it
// would pass limit terms.  The recursion follows the formula, whose depth
// the reader bounds.
bool dnf(const GFormula& f, Terms& out, std::size_t limit) {
  out.clear();
  switch (f.kind) {
    case GFormula::TRUE:
      out.push_back({});
      return true;
    case GFormula::FALSE:
      return true;
    case GFormula::LIT:
      out.push_back({f.lit});
      return true;
    case GFormula::OR:
      for (const GFormula& k : f.kids) {
        Terms t;
        if (!dnf(k, t, limit)) return false;
        out.insert(out.end(), t.begin(), t.end());
        if (out.size() > limit) return false;
      }
      unique_terms(out);
      return true;
    case GFormula::AND: {
      out.push_back({});
      Conj c;
      for (const GFormula& k : f.kids) {
        Terms t;
        if (!dnf(k, t, limit)) return false;
        if (out.size() * t.size() > limit) return false;
        Terms next;
        for (const Conj& a : out)
          for (const Conj& b : t)
            if (conjoin(a, b, c)) next.push_back(c);
        unique_terms(next);
        out.swap(next);
        if (out.empty()) return true;
      }
      return true;
    }
  }
  return true;
}

// The negation of f, pushed to its literals.
GFormula negation(const GFormula& f) {
  switch (f.kind) {
    case GFormula::TRUE:
      return constant(false);
    case GFormula::FALSE:
      return constant(true);
    case GFormula::LIT: {
      GFormula g = f;
      g.lit = negated(f.lit);
      return g;
    }
    default: {
      std::vector<GFormula> kids;
      for (const GFormula& k : f.kids) kids.push_back(negation(k));
      return combine(f.kind == GFormula::AND ? GFormula::OR : GFormula::AND,
                     std::move(kids));
    }
  }
}

}  // namespace pddl
