// Unit propagation: satisfied clauses leave, complements are cut out,
// units chain on, interned clauses are changed only through private copies,
// and contradictions are carried on rather than detected.
#include <gtest/gtest.h>

#include "support/hand_planner.hpp"

namespace {

enum class Form { Literal, Set, Known };

class Propagation : public ::testing::TestWithParam<bool> {
 protected:
  HandPlanner bp{6, GetParam() ? 0 : 1000};
};

INSTANTIATE_TEST_SUITE_P(Index, Propagation, ::testing::Bool(),
                         [](const auto& info) {
                           return info.param ? "indexed" : "scanned";
                         });

}  // namespace

TEST_P(Propagation, Cases) {
  const struct {
    const char* name;
    LiteralList known;
    std::vector<LiteralList> clauses;
    Form form;
    LiteralList given;
    LiteralList known_after;
    ClauseShape after;
  } cases[] = {
      {"cut to a unit", {}, {{2, 5}}, Form::Literal, {3}, {3, 5}, {}},
      {"shortened clause subsumes another",
       {},
       {{2, 5, 8}, {5, 8, 10}},
       Form::Literal,
       {3},
       {3},
       {{5, 8}}},
      {"satisfied clause leaves", {}, {{2, 5}}, Form::Literal, {2}, {2}, {}},
      {"chain", {}, {{1, 4}, {5, 6}}, Form::Literal, {0}, {0, 4, 6}, {}},
      {"contradiction carried on",
       {},
       {{1, 3}, {1, 2}},
       Form::Literal,
       {0},
       {0, 2, 3},
       {}},
      {"set form",
       {},
       {{1, 4}, {3, 8, 10}, {0, 9}},
       Form::Set,
       {0, 2},
       {0, 2, 4},
       {{8, 10}}},
      {"known form",
       {0, 7},
       {{1, 4, 8}, {6, 9}, {2, 10}, {8, 11}},
       Form::Known,
       {},
       {0, 2, 4, 7, 9, 11},
       {}},
      {"known form, partial",
       {0, 7},
       {{1, 4, 8}, {2, 10}},
       Form::Known,
       {},
       {0, 7},
       {{4, 8}, {2, 10}}},
      {"reduced state unchanged",
       {0},
       {{2, 4}, {5, 7, 9}},
       Form::Known,
       {},
       {0},
       {{2, 4}, {5, 7, 9}}},
      {"known again", {4}, {{2, 6}}, Form::Literal, {4}, {4}, {{2, 6}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CState* cs = bp.cstate(c.known, c.clauses);
    testing::internal::CaptureStdout();
    switch (c.form) {
      case Form::Literal:
        cs->UP(c.given.front());
        break;
      case Form::Set:
        cs->UP(Literals(c.given.begin(), c.given.end()));
        break;
      case Form::Known:
        cs->UP();
        break;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(known_of(cs), c.known_after);
    EXPECT_EQ(shape_of(cs), c.after);
    EXPECT_EQ(cs->m_inS.empty(), !GetParam());
    expect_index_consistent(cs);
    HandPlanner::release(cs);
  }
}

// A private state may still hold interned clauses: one that loses a literal
// is replaced by a private copy, and one that is satisfied or cut to a unit
// only leaves; the table's records keep their literals.
TEST_P(Propagation, InternedClausesAreCopiedNotChanged) {
  CSClause* shortened = bp.interned({2, 5, 8});
  CSClause* satisfied = bp.interned({0, 6});
  CSClause* unit = bp.interned({1, 10});
  CState* cs = bp.cstate({}, {{4, 9}});
  for (CSClause* c : {shortened, satisfied, unit}) cs->addClause(c, true);
  const std::size_t table = bp.interned_clauses();

  cs->UP(Literals{0, 3});
  EXPECT_EQ(known_of(cs), (LiteralList{0, 3, 10}));
  EXPECT_EQ(shape_of(cs), (ClauseShape{{4, 9}, {5, 8}}));
  for (CSClause* c : cs->m_clauses) EXPECT_FALSE(c->m_allocated);
  EXPECT_EQ(cs->m_clauses.count(shortened), 0u);
  expect_index_consistent(cs);

  EXPECT_EQ(shortened->m_literals, (Literals{2, 5, 8}));
  EXPECT_EQ(satisfied->m_literals, (Literals{0, 6}));
  EXPECT_EQ(unit->m_literals, (Literals{1, 10}));
  EXPECT_EQ(bp.interned_clauses(), table);
  EXPECT_EQ(bp.p.m_clauses[shortened->hash()].count(shortened), 1u);
  HandPlanner::release(cs);
}

// The literal-set form reports a unit clause that the index knows but the
// clause set does not, and goes on; the other forms say nothing.  Either
// way the stray clause leaves the index, so propagation ends.
TEST(PropagationReport, SetFormNamesAClauseMissingFromTheSet) {
  HandPlanner bp(4, 0);
  for (bool set_form : {true, false}) {
    CState* cs = bp.cstate({}, {{6, 7}});
    CSClause* stray = bp.clause({2, 5});
    cs->inClause(stray);
    testing::internal::CaptureStdout();
    if (set_form)
      cs->UP(Literals{3});
    else
      cs->UP(Literal{3});
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              set_form ? " NOT in the cstate " : "");
    EXPECT_EQ(known_of(cs), (LiteralList{3, 5}));
    HandPlanner::release(cs);
  }
}
