// The strict-subset test and the CNF of the negation of a CNF.
#include "simplify/clause_set.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ClauseSet, Subsumes) {
  struct Case {
    Literals s, s1;
    bool expect;
  };
  const Case cases[] = {
      {{2}, {2, 5}, true},
      {{2, 5}, {2, 5}, false},  // equal clauses do not subsume
      {{3}, {2, 5}, false},
      {{}, {4}, true},
      {{}, {}, false},
      {{2, 5}, {2}, false},
      {{2, 7}, {2, 4, 7, 9}, true},
      {{2, 8}, {2, 4, 7, 9}, false},  // 8 falls between 7 and 9
      {{9}, {2, 4, 7}, false},        // past the end of s1
      {{1, 9}, {2, 4, 9}, false},     // before the start of s1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(subsumes(c.s, c.s1), c.expect)
        << "s has " << c.s.size() << " literals, s1 " << c.s1.size();
  }
}

TEST(ClauseSet, Negation) {
  struct Case {
    ClauseSet in, expect;
  };
  const Case cases[] = {
      {{{2, 4}}, {{3}, {5}}},
      {{{2}, {4, 6}}, {{3, 5}, {3, 7}}},
      // The product holding both 2 and 3 is a tautology and is left out.
      {{{2, 4}, {3, 6}}, {{2, 5}, {3, 7}, {5, 7}}},
      // Products are not filtered for subsumption: {3} alone would do.
      {{{2}, {2, 4}}, {{3}, {3, 5}}},
      // The negation of false is true, and that of true is false.
      {{{}}, {}},
      {{{}, {2}}, {}},
      {{}, {{}}},
      {{{2}, {3}}, {}},
      {{{2, 4}, {6, 8}}, {{3, 7}, {3, 9}, {5, 7}, {5, 9}}},
  };
  for (const Case& c : cases) {
    ClauseSet out;
    getNegationCNF(&c.in, &out);
    EXPECT_EQ(out, c.expect) << "input of " << c.in.size() << " clauses";
  }
}

// The product over clauses: a literal assignment falsifies the input CNF
// exactly when it satisfies the negation.
TEST(ClauseSet, NegationHasTheComplementaryModels) {
  const ClauseSet inputs[] = {
      {{0, 2}, {1, 4}, {3, 5}},
      {{0}, {2, 4, 6}, {1, 3}},
      {{0, 3, 4}, {1, 2}, {5, 6, 7}, {2, 6}},
  };
  auto holds = [](const ClauseSet& f, unsigned world) {
    for (const Literals& c : f) {
      bool any = false;
      for (Literal l : c)
        any |= ((world >> (l >> 1)) & 1u) == (l & 1u ? 0u : 1u);
      if (!any) return false;
    }
    return true;
  };
  for (const ClauseSet& in : inputs) {
    ClauseSet out;
    getNegationCNF(&in, &out);
    for (unsigned world = 0; world < 16; world++)
      EXPECT_NE(holds(in, world), holds(out, world)) << "world " << world;
  }
}

}  // namespace
