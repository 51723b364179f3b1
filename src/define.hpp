// Shared vocabulary of the planner: literal codes, literal sets, clause sets
// and the name containers of the parsed domain.
#pragma once

#include <boost/container/flat_set.hpp>
#include <boost/dynamic_bitset.hpp>
#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <vector>

// A literal code: fluent i has the codes 2i (positive) and 2i+1 (negative);
// the complement flips bit 0.  16 bits, so at most 32768 fluents.
using Literal = std::uint16_t;
constexpr std::size_t MAX_FLUENTS = 32768;

// An ordered set of literal codes, ascending.  A sorted vector: literal sets
// are small and are copied, compared and walked far more often than they are
// edited, so contiguous storage beats a node-based set.  Its operator< is the
// lexicographic order of the ascending sequences (a proper prefix first).
using Literals = boost::container::flat_set<Literal>;

// A clause set: the conjunction of its members, ordered lexicographically.
using ClauseSet = std::set<Literals>;

// Bit sets over 64-bit blocks, indexed by literal code or goal disjunction.
using Bitset = boost::dynamic_bitset<std::uint64_t>;

// Names of the parsed domain, in byte-wise order.
using StringList = std::set<std::string>;
using StringList2 = std::set<StringList>;

// The action names given after "-e", in command-line order.
using RawPlan = std::list<std::string>;

inline Literal complement(Literal l) { return static_cast<Literal>(l ^ 1u); }

// A literal as the planner writes it: its fluent's number, or with by_name
// the fluent's name from names (where it has one); "-" before a negative
// literal.
inline std::string literal_text(Literal l,
                                const std::vector<std::string>& names,
                                bool by_name) {
  const std::string sign = (l & 1u) ? "-" : "";
  if (by_name && (l >> 1) < names.size()) return sign + names[l >> 1];
  return sign + std::to_string(l >> 1);
}

// Counts that saturate at the largest value instead of wrapping around.
inline std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}
inline std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  return a != 0 && b > UINT64_MAX / a ? UINT64_MAX : a * b;
}

// The default bound on the clauses of a formula's clause form or of its
// negation (--max-clauses).
constexpr std::uint64_t DEFAULT_CLAUSE_LIMIT = 1000000;
// The default bound on the literal occurrences of the clause form of the
// initial formula (--max-literals).  Vivifying a belief state that large,
// and the search's edits of it, take time that grows with the square of
// its size: at this bound a short formula still runs in well under a
// minute.
constexpr std::uint64_t DEFAULT_LITERAL_LIMIT = 2000000;
// The default bound on the ground actions a PDDL task may make before
// pruning (--max-actions).
constexpr std::uint64_t DEFAULT_ACTION_LIMIT = 200000;
