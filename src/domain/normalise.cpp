// Formula normalisation: the initial-state formula tree becomes a sorted,
// duplicate-free list of bit-set clauses in conjunctive normal form, with the
// plainest contradiction (complementary unit clauses on the two sides of a
// conjunction) caught on the way.  Also the two size estimates of a tree.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "run/planner.hpp"

namespace {

bool is_and(const Node* n) { return n->label == "&"; }
bool is_or(const Node* n) { return n->label == "|"; }
bool is_inner(const Node* n) { return is_and(n) || is_or(n); }

// Clause lists are ordered as numbers in which literal code l weighs 2^l.
// Comparing two such numbers is comparing their set bits from the highest
// down, so each clause is sorted by the descending list of its literals:
// clauses are sparse, and this looks at a few codes where a comparison of
// whole bit sets walks every block above the first difference.
void sort_unique(ClauseList& f) {
  if (f.size() < 2) return;
  std::vector<Literal> codes;
  std::vector<std::size_t> start;
  start.reserve(f.size() + 1);
  for (const Bitset& c : f) {
    start.push_back(codes.size());
    for (std::size_t j = c.find_first(); j != Bitset::npos; j = c.find_next(j))
      codes.push_back(static_cast<Literal>(j));
    std::reverse(codes.begin() + static_cast<std::ptrdiff_t>(start.back()),
                 codes.end());
  }
  start.push_back(codes.size());

  auto first = [&](std::size_t i) {
    return codes.begin() + static_cast<std::ptrdiff_t>(start[i]);
  };
  auto last = [&](std::size_t i) {
    return codes.begin() + static_cast<std::ptrdiff_t>(start[i + 1]);
  };
  std::vector<std::size_t> order(f.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::lexicographical_compare(first(a), last(a), first(b), last(b));
  });

  ClauseList sorted;
  sorted.reserve(f.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::size_t i = order[k];
    if (k > 0 &&
        std::equal(first(i), last(i), first(order[k - 1]), last(order[k - 1])))
      continue;
    sorted.push_back(std::move(f[i]));
  }
  f = std::move(sorted);
}

// The literal of a one-literal clause, or npos.
std::size_t single_literal(const Bitset& c) {
  const std::size_t l = c.find_first();
  return l != Bitset::npos && c.find_next(l) == Bitset::npos ? l : Bitset::npos;
}

// The value of a subtree while the tree is converted.
//
// A conjunction of two sorted lists is their sorted union, so a chain of
// conjunctions is the sorted union of all its operands.  Merging each
// operand into an ever longer list would cost quadratic time on domains with
// hundreds of thousands of `initially` statements; instead a conjunction
// collects the clauses unsorted ("loose") and they are sorted once, when a
// disjunction or the caller needs the list.
//
// The contradiction test of a conjunction compares the unit clauses of its
// two sides.  No successful conversion holds two complementary unit clauses,
// so the units of a chain are the union of its operands' units, and the test
// of each conjunction is one lookup per unit of the smaller side.
struct Part {
  ClauseList clauses;
  std::unordered_set<Literal> units;
  bool units_known = false;
  bool loose = false;
  std::size_t compacted = 0;  // clause count after the last sort of a chain
};

void find_units(Part& p) {
  if (p.units_known) return;
  for (const Bitset& c : p.clauses) {
    const std::size_t l = single_literal(c);
    if (l != Bitset::npos) p.units.insert(static_cast<Literal>(l));
  }
  p.units_known = true;
}

void make_sorted(Part& p) {
  if (!p.loose) return;
  sort_unique(p.clauses);
  p.loose = false;
}

// The conjunction of a and b into a; false when a unit clause of one side
// is the complement of a unit clause of the other.
bool conjoin(Part& a, Part&& b) {
  find_units(a);
  find_units(b);
  const bool a_smaller = a.units.size() < b.units.size();
  const auto& few = a_smaller ? a.units : b.units;
  const auto& many = a_smaller ? b.units : a.units;
  for (Literal l : few)
    if (many.count(complement(l))) return false;

  if (a.units.size() < b.units.size()) std::swap(a.units, b.units);
  a.units.insert(b.units.begin(), b.units.end());

  if (b.clauses.empty()) return true;
  if (a.clauses.size() < b.clauses.size()) {
    std::swap(a.clauses, b.clauses);
    std::swap(a.loose, b.loose);
    std::swap(a.compacted, b.compacted);
  }
  a.clauses.insert(a.clauses.end(), std::make_move_iterator(b.clauses.begin()),
                   std::make_move_iterator(b.clauses.end()));
  a.loose = true;
  // A chain that repeats clauses would otherwise hold every repeat until the
  // end; sorting whenever the list has doubled keeps it short at a cost of
  // O(n log n) over the whole chain.
  if (a.clauses.size() >= 2 * a.compacted + 1024) {
    sort_unique(a.clauses);
    a.loose = false;
    a.compacted = a.clauses.size();
  }
  return true;
}

}  // namespace

// The tree is walked with an explicit stack: formulas from generated domains
// nest a hundred thousand levels deep, far beyond the call stack.  The walk
// keeps the order of the plain recursive conversion (left before right, the
// right side of a failed conjunction never visited), so that an undeclared
// name and a contradiction are met in the same order.
bool Planner::CNF(const Node* node, ClauseList& f) {
  enum Stage { ENTER, AFTER_LEFT, AFTER_RIGHT };
  struct Frame {
    explicit Frame(const Node* n) : node(n) {}
    const Node* node;
    Stage stage = ENTER;
    bool left_ok = false;
    Part left;
  };

  std::vector<Frame> stack;
  stack.emplace_back(node);
  Part value;  // the result of the subtree finished last
  bool ok = false;

  while (!stack.empty()) {
    check_time_limit();
    Frame& fr = stack.back();
    const Node* n = fr.node;

    if (fr.stage == ENTER) {
      if (timeout()) {
        ok = false;
        stack.pop_back();
      } else if (is_inner(n)) {
        fr.stage = AFTER_LEFT;
        stack.emplace_back(n->left);
      } else {
        Bitset clause(m_literals.size());
        const Literal l = ground(n->label);
        clause.set(l);
        value = Part{};
        value.clauses.push_back(std::move(clause));
        value.units.insert(l);
        value.units_known = true;
        ok = true;
        stack.pop_back();
      }
      continue;
    }

    if (fr.stage == AFTER_LEFT) {
      if (timeout() || (is_and(n) && !ok)) {
        // A failed left side of a conjunction fails it without looking right.
        ok = false;
        stack.pop_back();
        continue;
      }
      fr.left_ok = ok;
      fr.left = std::move(value);
      fr.stage = AFTER_RIGHT;
      stack.emplace_back(n->right);
      continue;
    }

    // Both sides are converted; the right one is in value.
    if (is_and(n)) {
      if (!ok || timeout() || !conjoin(fr.left, std::move(value))) {
        ok = false;
      } else {
        value = std::move(fr.left);
      }
    } else if (!fr.left_ok) {
      // A contradictory left disjunct drops out: the right side's result
      // stands as it is.
    } else if (timeout()) {
      ok = false;
    } else if (!ok) {
      value = std::move(fr.left);
      ok = true;
    } else if (fr.left.clauses.empty() || value.clauses.empty()) {
      // One side normalised to true, and so does the disjunction.
      value = Part{};
    } else {
      make_sorted(fr.left);
      make_sorted(value);
      Part result;
      merge(fr.left.clauses, value.clauses, result.clauses);
      value = std::move(result);
    }
    stack.pop_back();
  }

  f.clear();
  if (!ok) return false;
  make_sorted(value);
  f = std::move(value.clauses);
  return true;
}

void Planner::merge(ClauseList& lf, ClauseList& rf, ClauseList& f) {
  std::vector<char> l_gone(lf.size(), 0);
  std::vector<char> r_gone(rf.size(), 0);

  // A clause of one side that contains a clause of the other is itself a
  // clause of the disjunction, and every other union with it is weaker.
  for (std::size_t i = 0; i < lf.size(); ++i) {
    check_time_limit();
    for (std::size_t j = 0; j < rf.size(); ++j) {
      if (r_gone[j] || !rf[j].is_subset_of(lf[i])) continue;
      f.push_back(lf[i]);
      if (rf[j] == lf[i]) r_gone[j] = 1;
      l_gone[i] = 1;
      break;
    }
  }
  for (std::size_t j = 0; j < rf.size(); ++j) {
    if (r_gone[j]) continue;
    check_time_limit();
    for (std::size_t i = 0; i < lf.size(); ++i) {
      if (l_gone[i] || !lf[i].is_proper_subset_of(rf[j])) continue;
      f.push_back(rf[j]);
      r_gone[j] = 1;
      break;
    }
  }
  for (std::size_t j = 0; j < rf.size(); ++j) {
    if (r_gone[j]) continue;
    check_time_limit();
    for (std::size_t i = 0; i < lf.size(); ++i) {
      if (l_gone[i]) continue;
      Bitset u = lf[i] | rf[j];
      if (is_consistent(u)) f.push_back(std::move(u));
    }
  }
  sort_unique(f);

  auto drop_gone = [](ClauseList& list, const std::vector<char>& gone) {
    std::size_t k = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
      if (!gone[i]) list[k++] = std::move(list[i]);
    list.resize(k);
  };
  drop_gone(lf, l_gone);
  drop_gone(rf, r_gone);
}

bool Planner::annul(const ClauseList& lf, const ClauseList& rf) const {
  std::unordered_set<Literal> right_units;
  for (const Bitset& c : rf) {
    const std::size_t l = single_literal(c);
    if (l != Bitset::npos) right_units.insert(static_cast<Literal>(l));
  }
  if (right_units.empty()) return false;
  for (const Bitset& c : lf) {
    const std::size_t l = single_literal(c);
    if (l != Bitset::npos &&
        right_units.count(complement(static_cast<Literal>(l))))
      return true;
  }
  return false;
}

bool Planner::is_consistent(const Bitset& s) const {
  for (std::size_t j = s.find_first(); j != Bitset::npos; j = s.find_next(j))
    if ((j & 1) == 0 && j + 1 < s.size() && s.test(j + 1)) return false;
  return true;
}

void Planner::insert(Literals& L, const Bitset& S) const {
  for (std::size_t j = S.find_first(); j != Bitset::npos; j = S.find_next(j))
    L.insert(L.end(), static_cast<Literal>(j));
}

namespace {

// A value computed bottom-up over a formula tree, walked with an explicit
// stack for the same reason as the conversion: leaf is the value of a leaf,
// combine(node, left, right) that of an inner node.
template <typename Value, typename Combine>
Value fold(const Node* root, const Value& leaf, const Combine& combine) {
  std::vector<std::pair<const Node*, bool>> todo{{root, false}};
  std::vector<Value> values;
  while (!todo.empty()) {
    const auto [n, expanded] = todo.back();
    todo.pop_back();
    if (!is_inner(n)) {
      values.push_back(leaf);
    } else if (!expanded) {
      todo.push_back({n, true});
      todo.push_back({n->right, false});
      todo.push_back({n->left, false});
    } else {
      const Value r = values.back();
      values.pop_back();
      const Value l = values.back();
      values.pop_back();
      values.push_back(combine(n, l, r));
    }
  }
  return values.back();
}

// Clause or term count of plain distribution.  "sum_at_and" is true for
// the conjunctive form (a conjunction adds, a disjunction multiplies) and
// false for the disjunctive form.  The count saturates at the largest
// 64-bit value, so that it stays an upper bound of every count it can hold.
std::uint64_t distribution_cost(const Node* root, bool sum_at_and) {
  return fold(root, std::uint64_t{1},
              [sum_at_and](const Node* n, std::uint64_t l, std::uint64_t r) {
                return is_and(n) == sum_at_and ? saturating_add(l, r)
                                               : saturating_mul(l, r);
              });
}

// Literal occurrences of the clause form of plain distribution, the sum of
// its clause sizes: a conjunction adds the sides' clauses and literals; a
// disjunction pairs every clause of one side with every clause of the
// other, so each literal of a side recurs once per clause of the other.
// Saturates like distribution_cost.
std::uint64_t literal_cost(const Node* root) {
  struct Size {
    std::uint64_t clauses, literals;
  };
  return fold(root, Size{1, 1},
              [](const Node* n, const Size& l, const Size& r) {
                if (is_and(n))
                  return Size{saturating_add(l.clauses, r.clauses),
                              saturating_add(l.literals, r.literals)};
                return Size{
                    saturating_mul(l.clauses, r.clauses),
                    saturating_add(saturating_mul(l.literals, r.clauses),
                                   saturating_mul(r.literals, l.clauses))};
              })
      .literals;
}

// A count of distribution as it is printed: exact while it fits in 64 bits,
// otherwise an upper bound carried as a base-2 logarithm.  Every step of the
// logarithm is rounded up a little, so the bound stays above the count.
struct PrintedCount {
  std::uint64_t exact;  // saturated at UINT64_MAX
  long double log2;
};

constexpr long double ROUND_UP = 1e-12L;

PrintedCount add(const PrintedCount& a, const PrintedCount& b) {
  const long double hi = std::max(a.log2, b.log2);
  const long double lo = std::min(a.log2, b.log2);
  return {saturating_add(a.exact, b.exact),
          hi + std::log2(1.0L + std::exp2(lo - hi)) + ROUND_UP};
}

PrintedCount multiply(const PrintedCount& a, const PrintedCount& b) {
  return {saturating_mul(a.exact, b.exact), a.log2 + b.log2 + ROUND_UP};
}

std::string distribution_cost_text(const Node* root, bool sum_at_and) {
  const PrintedCount c =
      fold(root, PrintedCount{1, 0.0L},
           [sum_at_and](const Node* n, const PrintedCount& l,
                        const PrintedCount& r) {
             return is_and(n) == sum_at_and ? add(l, r) : multiply(l, r);
           });
  if (c.exact != UINT64_MAX) return std::to_string(c.exact);
  // Six significant digits, the last one rounded up.
  const long double log10 = c.log2 * std::log10(2.0L);
  long double exponent = std::floor(log10);
  long double mantissa =
      std::ceil(std::pow(10.0L, log10 - exponent) * 1e5L * (1 + ROUND_UP)) /
      1e5L;
  if (mantissa >= 10) {
    mantissa /= 10;
    exponent += 1;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.5Lfe+%.0Lf", mantissa, exponent);
  return text;
}

}  // namespace

std::string Planner::CNF_cost_text(const Node* node) const {
  return distribution_cost_text(node, true);
}

std::string Planner::DNF_cost_text(const Node* node) const {
  return distribution_cost_text(node, false);
}

std::uint64_t Planner::CNF_literal_cost(const Node* node) const {
  return literal_cost(node);
}

std::uint64_t Planner::CNF_cost(const Node* node) const {
  return distribution_cost(node, true);
}

std::uint64_t Planner::DNF_cost(const Node* node) const {
  return distribution_cost(node, false);
}
