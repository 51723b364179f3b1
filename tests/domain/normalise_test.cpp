// Normalisation of the initial formula into bit-set clause lists: the cases
// of each construct, the clause order, the size estimates, agreement with the
// plain recursive definition and with the formula's models on random trees,
// and formulas far too deep or too long for naive recursion or merging.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "run/planner.hpp"

namespace {

// A planner whose literal names are the decimal codes themselves: the leaf
// "5" is literal code 5 (fluent 2, negated).
class Normalise : public ::testing::Test {
 protected:
  Planner p{&reader, &timer};
  std::deque<Node> pool;

  void declare(int fluents) {
    p.m_map.clear();
    p.m_literals.clear();
    for (int c = 0; c < 2 * fluents; ++c) {
      p.m_map[std::to_string(c)] = static_cast<Literal>(c);
      p.m_literals.insert(static_cast<Literal>(c));
    }
  }
  void SetUp() override { declare(8); }

  Node* node(const std::string& label, Node* l = nullptr, Node* r = nullptr) {
    pool.push_back(Node{label, l, r});
    return &pool.back();
  }
  Node* leaf(int code) { return node(std::to_string(code)); }

  // Prefix notation: "&(0,|(1,2))".
  Node* parse(const std::string& s) {
    std::size_t at = 0;
    return parse_at(s, at);
  }
  Node* parse_at(const std::string& s, std::size_t& at) {
    if (s[at] == '&' || s[at] == '|') {
      const std::string op(1, s[at]);
      at += 2;  // operator and "("
      Node* l = parse_at(s, at);
      ++at;  // ","
      Node* r = parse_at(s, at);
      ++at;  // ")"
      return node(op, l, r);
    }
    std::size_t end = at;
    while (end < s.size() && isdigit(static_cast<unsigned char>(s[end]))) ++end;
    Node* n = node(s.substr(at, end - at));
    at = end;
    return n;
  }

  Bitset clause(const std::vector<int>& codes) const {
    Bitset b(p.m_literals.size());
    for (int c : codes) b.set(c);
    return b;
  }

  // "{0} {1,2}" for a list, "false" for a contradiction, "" for true.
  static std::string show(bool ok, const ClauseList& f) {
    if (!ok) return "false";
    std::string out;
    for (const Bitset& c : f) {
      if (!out.empty()) out += ' ';
      out += '{';
      bool first = true;
      for (std::size_t j = c.find_first(); j != Bitset::npos;
           j = c.find_next(j)) {
        if (!first) out += ',';
        out += std::to_string(j);
        first = false;
      }
      out += '}';
    }
    return out;
  }

  std::string normalise(const Node* tree) {
    ClauseList f;
    const bool ok = p.CNF(tree, f);
    return show(ok, f);
  }

  // The conversion as the plain recursive definition states it, step by
  // step: conjunctions merge two sorted lists, disjunctions call merge.
  bool reference(const Node* n, ClauseList& f) {
    if (n->label == "&") {
      if (!reference(n->left, f)) return false;
      ClauseList rf;
      if (!reference(n->right, rf)) return false;
      if (p.annul(f, rf)) {
        f.clear();
        return false;
      }
      ClauseList both;
      std::merge(f.begin(), f.end(), rf.begin(), rf.end(),
                 std::back_inserter(both));
      both.erase(std::unique(both.begin(), both.end()), both.end());
      f = both;
      return true;
    }
    if (n->label == "|") {
      ClauseList lf;
      if (!reference(n->left, lf)) return reference(n->right, f);
      ClauseList rf;
      if (!reference(n->right, rf)) {
        f = lf;
        return true;
      }
      if (!lf.empty() && !rf.empty()) p.merge(lf, rf, f);
      return true;
    }
    f.push_back(clause({p.ground(n->label)}));
    return true;
  }
};

struct Case {
  const char* tree;
  const char* clauses;
};

TEST_F(Normalise, ConvertsEachConstruct) {
  const std::vector<Case> cases = {
      {"0", "{0}"},
      {"&(0,1)", "false"},
      {"&(&(0,2),3)", "false"},
      // Complementary literals that are not both unit clauses of the two
      // sides of one conjunction pass.
      {"&(&(0,|(1,2)),3)", "{0} {1,2} {3}"},
      {"&(0,|(1,1))", "false"},
      {"|(0,1)", ""},
      {"|(|(0,2),0)", "{0,2}"},
      {"|(0,|(0,2))", "{0,2}"},
      {"|(&(0,2),&(0,4))", "{0} {2,4}"},
      {"|(&(0,2),4)", "{0,4} {2,4}"},
      {"|(&(0,2),&(1,4))", "{1,2} {0,4} {2,4}"},
      {"&(&(0,|(2,4)),&(|(2,4),6))", "{0} {2,4} {6}"},
      {"|(&(0,1),2)", "{2}"},
      {"|(2,&(0,1))", "{2}"},
      {"|(&(0,1),&(2,3))", "false"},
      {"&(|(&(0,1),2),4)", "{2} {4}"},
      // An operand that is true makes the disjunction true.
      {"|(|(0,1),2)", ""},
      {"|(2,|(0,1))", ""},
      {"&(|(0,1),2)", "{2}"},
      // Step one of merge stops at the first contained clause {0}, so the
      // equal {0,2} stays in the right list and is multiplied out.
      {"|(&(|(0,2),4),&(0,|(0,2)))", "{0,2} {0,4} {0,2,4}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    EXPECT_EQ(normalise(parse(c.tree)), c.clauses);
  }
}

TEST_F(Normalise, OrdersClausesAsNumbersAcrossBlocks) {
  declare(40);
  const std::vector<Case> cases = {
      {"&(&(4,2),&(|(0,4),|(2,4)))", "{2} {4} {0,4} {2,4}"},
      {"&(64,&(63,0))", "{0} {63} {64}"},
      // {2,63} is the smaller number although it starts with the larger code.
      {"&(|(0,64),|(2,63))", "{2,63} {0,64}"},
      {"&(|(1,79),|(3,78))", "{3,78} {1,79}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    EXPECT_EQ(normalise(parse(c.tree)), c.clauses);
  }
}

TEST_F(Normalise, ClauseHelpers) {
  EXPECT_FALSE(p.is_consistent(clause({6, 7})));
  EXPECT_TRUE(p.is_consistent(clause({5, 6})));
  EXPECT_TRUE(p.is_consistent(clause({0, 3, 5, 14})));
  EXPECT_FALSE(p.is_consistent(clause({0, 3, 5, 14, 15})));
  EXPECT_TRUE(p.is_consistent(clause({})));

  Literals lits;
  p.insert(lits, clause({2, 5, 15}));
  EXPECT_EQ(lits, (Literals{2, 5, 15}));

  const ClauseList units02 = {clause({0}), clause({2})};
  const ClauseList unit3 = {clause({3})};
  const ClauseList pair13 = {clause({1, 3})};
  EXPECT_TRUE(p.annul(units02, unit3));
  EXPECT_TRUE(p.annul(unit3, units02));
  EXPECT_FALSE(p.annul(units02, pair13));
  EXPECT_FALSE(p.annul(pair13, {clause({0})}));
  EXPECT_FALSE(p.annul(units02, {}));
}

TEST_F(Normalise, MergeConsumesMatchedClauses) {
  ClauseList lf = {clause({0}), clause({2})};
  ClauseList rf = {clause({0}), clause({4})};
  ClauseList f;
  p.merge(lf, rf, f);
  EXPECT_EQ(show(true, f), "{0} {2,4}");
  EXPECT_EQ(show(true, lf), "{2}");
  EXPECT_EQ(show(true, rf), "{4}");
}

TEST_F(Normalise, EstimatesNormalFormSizes) {
  struct CostCase {
    std::string tree;
    std::uint64_t cnf, dnf, literals;
  };
  // 63 and 64 disjuncts of two-literal conjunctions: 2^63 clauses still
  // fit, 2^64 saturate at the largest 64-bit count instead of wrapping to 0.
  std::string wide = "&(0,2)";
  for (int i = 1; i < 63; ++i) wide = "|(" + wide + ",&(0,2))";
  const std::string wider = "|(" + wide + ",&(0,2))";
  const std::vector<CostCase> cases = {
      {"0", 1, 1, 1},
      {"|(&(0,2),&(4,6))", 4, 2, 8},
      {"&(|(0,2),|(4,6))", 2, 4, 4},
      {"&(|(0,&(2,4)),|(6,|(8,10)))", 3, 6, 7},
      // Counted before equal literals merge: an upper bound.
      {"|(0,0)", 1, 2, 2},
      {wide, std::uint64_t{1} << 63, 63, UINT64_MAX},
      {wider, UINT64_MAX, 64, UINT64_MAX},
  };
  for (const CostCase& c : cases) {
    SCOPED_TRACE(c.tree);
    const Node* t = parse(c.tree);
    EXPECT_EQ(p.CNF_cost(t), c.cnf);
    EXPECT_EQ(p.DNF_cost(t), c.dnf);
    EXPECT_EQ(p.CNF_literal_cost(t), c.literals);
  }
}

TEST_F(Normalise, MeetsContradictionAndUndeclaredNameInTreeOrder) {
  p.m_map.erase("9");
  // The failed left side of a conjunction ends it before its right side.
  EXPECT_EQ(normalise(parse("&(&(0,1),9)")), "false");
  EXPECT_EQ(normalise(parse("&(&(&(0,4),&(2,1)),9)")), "false");
  // A clash between the two sides of the root is only tested once its
  // right side, undeclared name included, has been converted.
  EXPECT_EXIT(normalise(parse("&(0,&(1,9))")), ::testing::ExitedWithCode(1),
              "");
  EXPECT_EXIT(normalise(parse("&(&(2,&(0,4)),&(1,9))")),
              ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(normalise(parse("|(&(0,1),9)")), ::testing::ExitedWithCode(1),
              "");
}

// Random trees over eight fluents: the list has exactly the models of the
// tree (no list at all when the tree is unsatisfiable) and equals the list of
// the recursive definition.
TEST_F(Normalise, AgreesWithModelsAndRecursiveDefinition) {
  std::mt19937 rng(20261220);
  auto literal_true = [](int code, unsigned world) {
    return (((world >> (code / 2)) & 1u) != 0) == (code % 2 == 0);
  };
  std::function<bool(const Node*, unsigned)> holds = [&](const Node* n,
                                                         unsigned w) {
    if (n->label == "&") return holds(n->left, w) && holds(n->right, w);
    if (n->label == "|") return holds(n->left, w) || holds(n->right, w);
    return literal_true(std::stoi(n->label), w);
  };
  std::function<Node*(int)> grow = [&](int leaves) -> Node* {
    if (leaves == 1) return leaf(static_cast<int>(rng() % 16));
    const int left = 1 + static_cast<int>(rng() % (leaves - 1));
    return node(rng() % 2 ? "&" : "|", grow(left), grow(leaves - left));
  };

  int contradictions = 0;
  for (int round = 0; round < 3000; ++round) {
    const Node* tree = grow(1 + static_cast<int>(rng() % 12));
    ClauseList f;
    const bool ok = p.CNF(tree, f);
    ClauseList expected;
    const bool expected_ok = reference(tree, expected);
    ASSERT_EQ(ok, expected_ok) << round;
    if (!ok) ++contradictions;
    ASSERT_EQ(show(ok, f), show(expected_ok, expected)) << round;
    ASSERT_TRUE(std::is_sorted(f.begin(), f.end()));
    std::uint64_t literals = 0;
    for (const Bitset& c : f) literals += c.count();
    ASSERT_LE(literals, p.CNF_literal_cost(tree)) << round;
    for (unsigned w = 0; w < 256; ++w) {
      bool list_holds = ok;
      for (const Bitset& c : f) {
        bool some = false;
        for (std::size_t j = c.find_first(); j != Bitset::npos;
             j = c.find_next(j))
          some = some || literal_true(static_cast<int>(j), w);
        list_holds = list_holds && some;
      }
      if (ok)
        ASSERT_EQ(list_holds, holds(tree, w)) << round << " world " << w;
      else
        ASSERT_FALSE(holds(tree, w)) << round << " world " << w;
    }
  }
  EXPECT_GT(contradictions, 0);
}

// A chain of 100,000 operators, leaning left as the parser builds it or
// right as a hand-written tree may.
TEST_F(Normalise, HandlesHundredThousandLevels) {
  declare(50);
  const int depth = 100000;
  auto chain = [&](const std::string& op, bool lean_left, auto code_at) {
    Node* t = leaf(code_at(0));
    for (int i = 1; i <= depth; ++i)
      t = lean_left ? node(op, t, leaf(code_at(i)))
                    : node(op, leaf(code_at(i)), t);
    return t;
  };
  auto cycle = [](int i) { return 2 * (i % 50); };
  std::string all_positive;
  for (int c = 0; c < 100; c += 2)
    all_positive += (c ? " {" : "{") + std::to_string(c) + "}";
  std::string one_clause = "{0";
  for (int c = 2; c < 100; c += 2) one_clause += "," + std::to_string(c);
  one_clause += "}";

  for (bool lean_left : {true, false}) {
    SCOPED_TRACE(lean_left ? "left" : "right");
    const Node* ors = chain("|", lean_left, cycle);
    EXPECT_EQ(normalise(ors), one_clause);
    EXPECT_EQ(p.CNF_cost(ors), 1u);
    EXPECT_EQ(p.DNF_cost(ors), depth + 1u);

    const Node* ands = chain("&", lean_left, cycle);
    EXPECT_EQ(normalise(ands), all_positive);
    EXPECT_EQ(p.CNF_cost(ands), depth + 1u);
    EXPECT_EQ(p.DNF_cost(ands), 1u);

    // The complement of the first literal, met at the far end.
    const Node* clash =
        chain("&", lean_left, [&](int i) { return i == depth ? 1 : cycle(i); });
    EXPECT_EQ(normalise(clash), "false");
    const Node* taut =
        chain("|", lean_left, [&](int i) { return i == depth ? 1 : cycle(i); });
    EXPECT_EQ(normalise(taut), "");
  }
}

// Tens of thousands of statements of one or two literals each, joined as the
// parser joins them; the list must be the sorted set of their clauses.
TEST_F(Normalise, ManyStatementsGiveTheirSortedClauseSet) {
  const int fluents = 300;
  declare(fluents);
  std::mt19937 rng(7);
  Node* root = nullptr;
  std::set<std::vector<int>> expected;
  std::set<int> units;
  auto add = [&](Node* stmt) { root = root ? node("&", root, stmt) : stmt; };
  for (int i = 0; i < 40000; ++i) {
    const int a = static_cast<int>(rng() % fluents);
    const int b = static_cast<int>(rng() % fluents);
    switch (rng() % 8) {
      case 0:  // a unit; units are positive, so no contradiction
        add(leaf(2 * a));
        expected.insert({2 * a});
        units.insert(2 * a);
        break;
      case 1:  // a tautology adds nothing
        add(node("|", leaf(2 * a), leaf(2 * a + 1)));
        break;
      case 2:  // a repeated literal gives a unit
        add(node("|", leaf(2 * a), leaf(2 * a)));
        expected.insert({2 * a});
        units.insert(2 * a);
        break;
      default: {  // a pairwise exclusion
        const int c = a == b ? (a + 1) % fluents : b;
        add(node("|", leaf(2 * a + 1), leaf(2 * c + 1)));
        expected.insert({2 * std::min(a, c) + 1, 2 * std::max(a, c) + 1});
      }
    }
  }
  ClauseList reference_list;
  for (const std::vector<int>& c : expected)
    reference_list.push_back(clause(c));
  std::sort(reference_list.begin(), reference_list.end());

  ClauseList f;
  ASSERT_TRUE(p.CNF(root, f));
  EXPECT_TRUE(f == reference_list);

  // One more statement contradicting the first unit fails the whole chain.
  const int first_unit = *units.begin();
  add(leaf(first_unit ^ 1));
  EXPECT_FALSE(p.CNF(root, f));
}

}  // namespace
