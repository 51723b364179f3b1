// The clause database of a belief state: insertion with subsumption and its
// refusals, removal, the literal index and the lookups with and without it,
// copying, freezing, and the visited-table order and hash.
#include <gtest/gtest.h>

#include <sstream>

#include "support/hand_planner.hpp"

namespace {

// Runs every case once with a literal index (threshold 0: built at the first
// insertion) and once without (threshold far above the clause count).
class ClauseDb : public ::testing::TestWithParam<bool> {
 protected:
  // Six fluents give literal codes 0 to 11, enough for the literals in the cases below. gtest
  // builds a fresh fixture for each test and parameter, so one case's interned clauses do not leak
  // into another test.
  HandPlanner bp{6, GetParam() ? 0 : 1000};

  // Call it only once the state has received a clause: with threshold 0 the index appears at the
  // first insertion, so an indexed state without one would fail the first check.
  void expect_index_state(const CState* cs) {
    EXPECT_EQ(cs->m_inS.empty(), !GetParam());
    expect_index_consistent(cs);
  }
};

// The suffix puts the mode into the test name, as in
// Index/ClauseDb.AddClauseSubsumesAndRefuses/indexed.
INSTANTIATE_TEST_SUITE_P(Index, ClauseDb, ::testing::Bool(),
                         [](const auto& info) {
                           return info.param ? "indexed" : "scanned";
                         });

}  // namespace

TEST_P(ClauseDb, AddClauseSubsumesAndRefuses) {
  const struct {
    const char* name;
    std::vector<LiteralList> present;  // inserted unchecked, in order
    LiteralList added;
    // check asks for the test that can refuse the new clause. Dropping the clauses that the new
    // one subsumes happens with either value: {1,2} replaces {1,2,4} even when check is false.
    bool check, accepted;
    ClauseShape after;
    // Kept apart from the shape, which collapses equal clauses: two records of {1,2} give one list
    // in after but a count of 2.
    std::size_t count;
  } cases[] = {
      {"equal refused",
       {{1, 2}, {3, 5}},
       {1, 2},
       true,
       false,
       {{1, 2}, {3, 5}},
       2},
      {"equal kept unchecked", {{1, 2}}, {1, 2}, false, true, {{1, 2}}, 2},
      {"subsumed refused", {{1, 2}}, {1, 2, 4}, true, false, {{1, 2}}, 1},
      {"subsumed kept unchecked",
       {{1, 2}},
       {1, 2, 4},
       false,
       true,
       {{1, 2}, {1, 2, 4}},
       2},
      {"unrelated kept", {{1, 2}}, {1, 3}, true, true, {{1, 2}, {1, 3}}, 2},
      {"both subsumed removed",
       {{1, 2, 4}, {1, 2, 6}, {3, 4}},
       {1, 2},
       true,
       true,
       {{1, 2}, {3, 4}},
       2},
      {"subsumed removed unchecked",
       {{1, 2, 4}},
       {1, 2},
       false,
       true,
       {{1, 2}},
       1},
      // Only units could subsume a two-literal clause; one planted as a
      // clause shows that no such test is made.
      {"binary never tested", {{1}}, {1, 2}, true, true, {{1}, {1, 2}}, 2},
      {"longer clause tested", {{1}}, {1, 2, 3}, true, false, {{1}}, 1},
      // Once s subsumes something it goes in, even under a subsuming clause.
      {"marking skips the test",
       {{2, 3}, {2, 3, 5, 7}},
       {2, 3, 5},
       true,
       true,
       {{2, 3}, {2, 3, 5}},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CState* cs = bp.cstate({}, c.present);
    CSClause* s = bp.clause(c.added);
    EXPECT_EQ(cs->addClause(s, c.check), c.accepted);
    EXPECT_EQ(shape_of(cs), c.after);
    EXPECT_EQ(cs->m_clauses.size(), c.count);
    // The set holds pointers, so this asks for s itself. In the first case {1,2} is in the state,
    // yet s must not be, because its equal was there before.
    EXPECT_EQ(cs->m_clauses.count(s), c.accepted ? 1u : 0u);
    expect_index_state(cs);
    // A refused clause stays with the caller. An accepted one belongs to the state and is freed by
    // release, so deleting it here would free it twice.
    if (!c.accepted) delete s;
    HandPlanner::release(cs);
  }
}

// Interned clauses leave the state without being deleted; the sanitizer
// build reports a wrong deletion through the later reads.
TEST_P(ClauseDb, RemovingSubsumedClausesSparesInternedOnes) {
  CState* cs = bp.cstate({}, {{1, 2, 6}, {3, 4}});
  CSClause* shared = bp.interned({1, 2, 4});
  // {1,2,4} and {1,2,6} do not subsume each other, so both stay, one interned and one private, and
  // the next removal has to treat them differently.
  ASSERT_TRUE(cs->addClause(shared, true));
  CSClause* s = bp.clause({1, 2});
  // Both three-literal clauses go, but s itself is not inserted; {3,4} is all that remains. The
  // second call finds nothing left to remove and returns false.
  EXPECT_TRUE(cs->removeSubsumed(s));
  EXPECT_EQ(shape_of(cs), (ClauseShape{{3, 4}}));
  EXPECT_FALSE(cs->removeSubsumed(s));
  expect_index_state(cs);
  EXPECT_EQ(shared->m_literals, (Literals{1, 2, 4}));

  // The same again through addClause, which removes subsumed clauses on its own. Afterwards the
  // state owns s, so the test does not delete it.
  ASSERT_TRUE(cs->addClause(shared, true));
  EXPECT_TRUE(cs->addClause(s, true));
  EXPECT_EQ(shape_of(cs), (ClauseShape{{1, 2}, {3, 4}}));
  EXPECT_EQ(shared->m_literals, (Literals{1, 2, 4}));
  HandPlanner::release(cs);
}

TEST_P(ClauseDb, RemoveClauseOfAbsentClauseChangesNothing) {
  CState* cs = bp.cstate({}, {{0, 2}, {2, 4}});
  // Equal in literals to a clause of the state but a different record. Removal goes by pointer, so
  // the equal clause must stay, in the set as well as in the index.
  CSClause* stranger = bp.clause({0, 2});
  cs->removeClause(stranger);
  EXPECT_EQ(cs->m_clauses.size(), 2u);
  expect_index_state(cs);
  // Literal 4 occurs in {2,4} alone, so the lookup has one possible answer.
  CSClause* present = cs->is_inClause(4);
  ASSERT_NE(present, nullptr);
  cs->removeClause(present);
  EXPECT_EQ(shape_of(cs), (ClauseShape{{0, 2}}));
  expect_index_state(cs);
  // removeClause takes the clause out of the state without deleting it, so ownership passes back
  // to the test.
  delete present;
  delete stranger;
  HandPlanner::release(cs);
}

TEST(ClauseDbIndex, BuiltWhenTheCountReachesThreshold) {
  HandPlanner bp(6, 3);
  CState* cs = bp.cstate({}, {{0, 2}, {0, 4, 6}});
  EXPECT_TRUE(cs->m_inS.empty());
  // Replacing a clause by one that subsumes it does not grow the count.
  ASSERT_TRUE(cs->addClause(bp.clause({0, 4}), true));
  EXPECT_EQ(cs->m_clauses.size(), 2u);
  EXPECT_TRUE(cs->m_inS.empty());
  // The third clause brings the count to the threshold of 3. The index then gets one entry per
  // literal code, 2 * 6 = 12, and must also cover the two clauses inserted before it existed.
  ASSERT_TRUE(cs->addClause(bp.clause({2, 4}), true));
  EXPECT_EQ(cs->m_inS.size(), 12u);
  expect_index_consistent(cs);
  // From here on an insertion has to update the existing index, not just create one.
  ASSERT_TRUE(cs->addClause(bp.clause({5, 7}), true));
  expect_index_consistent(cs);

  CState* big = new CState;
  big->copy(cs);
  EXPECT_EQ(big->m_inS.size(), 12u) << "a copy indexes itself";
  expect_index_consistent(big);
  // With the limit above the four clauses, the next copy gets no index although its source has
  // one: the copy goes by the current threshold, not by the source's index.
  bp.p.THRESHOLD = 100;
  CState* small = new CState;
  small->copy(cs);
  EXPECT_TRUE(small->m_inS.empty());
  HandPlanner::release(small);
  HandPlanner::release(big);
  HandPlanner::release(cs);
}

TEST(ClauseDbIndex, LookupsAgreeWithAndWithoutIndex) {
  HandPlanner bp(5, HandPlanner::UNINDEXED);
  CState* cs = bp.cstate({}, {{0, 2},
                              {1, 2, 4},
                              {3, 5, 7},
                              {2, 6, 8},
                              {0, 3, 8},
                              {4, 6},
                              {0, 2},
                              {5, 8}});
  const std::vector<LiteralList> probes = {
      {0, 2},       {0, 2, 5}, {1, 2, 4}, {1, 2, 4, 6}, {2, 4, 6, 8},   {3, 5},
      {3, 5, 7, 9}, {4, 6, 9}, {5, 8},    {9},          {0, 3, 5, 8, 9}};
  // Collects ten answers for the single literals, then three per probe: includeClause, subsumes
  // and is_inClause of a set. Answer j of probe k is thus at 10 + 3 * k + j; whether {1,2,4,6},
  // probe 3, is subsumed stands at 10 + 9 + 1 = 20.
  auto answers = [&] {
    std::vector<const void*> out;
    for (Literal l = 0; l < 10; ++l) out.push_back(cs->is_inClause(l));
    for (const LiteralList& pl : probes) {
      CSClause* probe = bp.clause(pl);
      Literals set(pl.begin(), pl.end());
      out.push_back(cs->includeClause(probe));
      // Several clauses may subsume a probe; the walks differ in order.
      out.push_back(cs->subsumes(probe) ? probe : nullptr);
      out.push_back(cs->is_inClause(set) ? probe : nullptr);
      delete probe;
    }
    return out;
  };
  ASSERT_TRUE(cs->m_inS.empty());
  const auto scanned = answers();
  // Lowering the threshold does not index a state that already has its clauses; the call to
  // inClauses does. Both rounds therefore question the same clause objects, and pointers can be
  // compared.
  bp.p.THRESHOLD = 0;
  cs->inClauses();
  ASSERT_FALSE(cs->m_inS.empty());
  // Probes are fresh records, so for them only found or not is compared.
  const auto indexed = answers();
  ASSERT_EQ(scanned.size(), indexed.size());
  // Compared by pointer: literal 0 is in three clauses, and both ways must pick the same one.
  for (std::size_t i = 0; i < 10; ++i)
    EXPECT_EQ(scanned[i], indexed[i]) << "is_inClause " << i;
  for (std::size_t i = 10; i < scanned.size(); ++i)
    EXPECT_EQ(scanned[i] != nullptr, indexed[i] != nullptr) << "probe " << i;
  // The clause found equal to a probe is the same object either way.
  for (std::size_t k = 0; k < probes.size(); ++k)
    EXPECT_EQ(scanned[10 + 3 * k], indexed[10 + 3 * k]) << "includeClause";
  // Spot checks of the answers themselves.
  EXPECT_EQ(cs->is_inClause(1)->m_literals, (Literals{1, 2, 4}));
  EXPECT_EQ(cs->is_inClause(7)->m_literals, (Literals{3, 5, 7}));
  EXPECT_EQ(scanned[10 + 3 * 9], nullptr) << "9 is in no clause";
  EXPECT_EQ(scanned[10 + 3 * 9 + 2], nullptr);
  EXPECT_NE(scanned[10 + 3 * 0], nullptr) << "{0,2} is present twice";
  EXPECT_NE(scanned[10 + 3 * 3 + 1], nullptr) << "{1,2,4} subsumes it";
  EXPECT_NE(scanned[10 + 3 * 1 + 1], nullptr) << "{0,2} subsumes {0,2,5}";
  // {3,5,7} contains the probe, which is the wrong direction for subsumption.
  EXPECT_EQ(scanned[10 + 3 * 5 + 1], nullptr) << "nothing subsumes {3,5}";
  HandPlanner::release(cs);
}

TEST(ClauseDbState, CopyIsPrivateAndDeep) {
  HandPlanner bp(5, HandPlanner::UNINDEXED);
  CState* src = bp.cstate({0, 3}, {{4, 6}, {5, 7, 9}});
  // An interned clause among private ones, to show that the copy takes a private record of it too.
  src->addClause(bp.interned({4, 8}), true);
  src->m_EF = {2, 8};
  // These fields get values unlike those of a fresh state, so that the checks below can tell a
  // reset from a copy.
  src->set_plan_length(4);
  src->m_hash = 11;
  src->m_L->m_gchecked = true;
  CState* cp = new CState;
  cp->copy(src);
  EXPECT_EQ(cp->m_planner, &bp.p);
  EXPECT_NE(cp->m_L, src->m_L);
  EXPECT_EQ(cp->m_L->m_L, src->m_L->m_L);
  EXPECT_FALSE(cp->m_L->m_gchecked);
  EXPECT_FALSE(cp->m_L->m_allocated);
  EXPECT_EQ(cp->m_EF, src->m_EF);
  EXPECT_EQ(shape_of(cp), shape_of(src));
  // No record is shared with the source, so each state can be released without touching the
  // other's clauses.
  for (CSClause* c : cp->m_clauses) {
    EXPECT_FALSE(c->m_allocated);
    EXPECT_EQ(src->m_clauses.count(c), 0u);
  }
  EXPECT_EQ(cp->get_plan_length(), 0);
  EXPECT_EQ(cp->m_hash, -1);
  EXPECT_FALSE(cp->m_allocated);
  HandPlanner::release(cp);
  HandPlanner::release(src);
}

TEST(ClauseDbState, ClearDeletesOnlyPrivateClauses) {
  HandPlanner bp(5, HandPlanner::UNINDEXED);
  CSClause* shared = bp.interned({1, 3});
  CState* cs = bp.cstate({0}, {{4, 6}});
  cs->addClause(shared, true);
  cs->m_EF = {8};
  cs->set_plan_length(2);
  // Called for their side effect: they fill the caches that clear must reset to -1.
  cs->size();
  cs->hash();
  cs->m_hvalue = 1;
  State* own = cs->m_L;
  cs->clear();
  // The State object is kept and emptied, so the pointer stays valid. The effect literals and the
  // plan length survive as well; the clauses, the index and the cached values do not.
  EXPECT_EQ(cs->m_L, own);
  EXPECT_TRUE(own->m_L.none());
  EXPECT_TRUE(cs->m_clauses.empty());
  EXPECT_TRUE(cs->m_inS.empty());
  EXPECT_EQ(cs->m_size, -1);
  EXPECT_EQ(cs->m_hash, -1);
  EXPECT_EQ(cs->m_hvalue, -1);
  EXPECT_EQ(cs->m_EF, (Literals{8}));
  EXPECT_EQ(cs->get_plan_length(), 2);
  EXPECT_EQ(shared->m_literals, (Literals{1, 3}));
  HandPlanner::release(cs);
}

TEST(ClauseDbState, SizeAndHash) {
  HandPlanner bp(5, HandPlanner::UNINDEXED);
  CState* empty = bp.cstate({0, 3});
  EXPECT_EQ(empty->size(), 0);
  EXPECT_EQ(empty->hash(), empty->m_L->hash());
  CState* cs = bp.cstate({0, 3}, {{2, 5}, {4, 7, 9}});
  // Two literals plus three. Known literals do not count, as the size 0 of the state above shows.
  EXPECT_EQ(cs->size(), 5);
  EXPECT_EQ(cs->hash(), 17 + 45 + 189);
  // Cached: later changes do not show until the cache is reset.
  cs->addClause(bp.clause({0, 8}), true);
  // Computed anew, the size would be 7, with the two literals of {0,8}.
  EXPECT_EQ(cs->size(), 5);
  EXPECT_EQ(cs->hash(), 17 + 45 + 189);
  HandPlanner::release(cs);
  HandPlanner::release(empty);
}

TEST(ClauseDbState, AllocateInternsAndMergesEqualClauses) {
  // Threshold 0 gives the state an index before it is frozen, so that its removal can be seen.
  HandPlanner bp(5, 0);
  CState* a = bp.cstate({0, 3}, {{2, 4}, {2, 4}, {5, 7}});
  ASSERT_EQ(a->m_clauses.size(), 3u);
  ASSERT_FALSE(a->m_inS.empty());
  a->set_plan_length(3);
  // Each private clause is replaced by its interned record. Both copies of {2,4} map to the same
  // pointer, so the set shrinks from three to two.
  a->allocate();
  EXPECT_TRUE(a->m_allocated);
  EXPECT_TRUE(a->m_L->m_allocated);
  EXPECT_EQ(a->m_clauses.size(), 2u);
  EXPECT_EQ(shape_of(a), (ClauseShape{{2, 4}, {5, 7}}));
  for (CSClause* c : a->m_clauses) EXPECT_TRUE(c->m_allocated);
  EXPECT_TRUE(a->m_inS.empty());
  EXPECT_EQ(a->get_plan_length(), 3);
  EXPECT_EQ(bp.interned_clauses(), 2u);
  EXPECT_EQ(bp.interned_states(), 1u);

  // Same content, inserted in another order. Interning yields the same pointers, so neither state
  // orders before the other, which is what makes an ordered set treat them as duplicates.
  CState* b = bp.cstate({0, 3}, {{5, 7}, {2, 4}});
  b->allocate();
  EXPECT_EQ(b->m_L, a->m_L);
  EXPECT_EQ(b->m_clauses, a->m_clauses);
  EXPECT_FALSE(*a < *b);
  EXPECT_FALSE(*b < *a);
  EXPECT_EQ(bp.interned_clauses(), 2u);

  testing::internal::CaptureStdout();
  // A second call on a frozen state prints its message and leaves the state as it was. The output
  // is captured so that it can be checked.
  b->allocate();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "allocated!");
  EXPECT_EQ(b->m_L, a->m_L);
  EXPECT_EQ(b->m_clauses, a->m_clauses);
  // Both states hold the same interned State and clauses, so just the two CState objects are
  // deleted.
  delete a;
  delete b;
}

TEST(ClauseDbState, VisitedOrderComparesIdentities) {
  HandPlanner bp(6, HandPlanner::UNINDEXED);
  std::vector<CSClause*> pool;
  for (const LiteralList& l :
       std::vector<LiteralList>{{0, 2}, {2, 4}, {4, 6}, {6, 8}, {8, 10}})
    pool.push_back(bp.interned(l));
  // The order under test is that of addresses, which the allocator decides. Sorting first makes
  // pool[0] the lowest, so the expectations can be written by position.
  std::sort(pool.begin(), pool.end(), std::less<CSClause*>());
  // Three states share this interned record, so their known literals compare equal and the clauses
  // decide.
  State* known = bp.p.add_state(bp.state({1}));
  auto frozen = [&](State* s, std::vector<CSClause*> clauses) {
    auto* cs = new CState;
    cs->m_planner = &bp.p;
    cs->m_L = s;
    for (CSClause* c : clauses) cs->addClause(c, false);
    cs->allocate();
    return cs;
  };
  CState* shorter = frozen(known, {pool[0], pool[1], pool[2]});
  CState* longer = frozen(known, {pool[0], pool[1], pool[2], pool[4]});
  CState* swapped = frozen(known, {pool[0], pool[1], pool[3]});
  EXPECT_TRUE(*shorter < *longer) << "a proper prefix orders first";
  EXPECT_FALSE(*longer < *shorter);
  // The first two clauses agree and pool[2] is below pool[3], so the state with more clauses comes
  // first: the sets compare element by element, not by size.
  EXPECT_TRUE(*longer < *swapped);
  EXPECT_TRUE(CStateComp()(shorter, swapped));

  State* other = bp.p.add_state(bp.state({2}));
  CState* elsewhere = frozen(other, {});
  // Which of the two records has the lower address is not known in advance, so the expectation is
  // computed.
  const bool lower = std::less<State*>()(known, other);
  // The known-literal record is compared before the clauses. If clauses came first, the state
  // without any would order before the other whatever the addresses.
  EXPECT_EQ(*longer < *elsewhere, lower);
  EXPECT_EQ(*elsewhere < *longer, !lower);
  for (CState* cs : {shorter, longer, swapped, elsewhere}) delete cs;
}
