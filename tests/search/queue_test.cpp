// The open list's order: goal count first, then known literals.
#include <gtest/gtest.h>

#include <memory>

#include "run/planner.hpp"

namespace {

struct Shape {
  int goals;      // cached heuristic value
  int known;      // known literals
  int occurring;  // cached literal occurrences in clauses
};

class QueueOrder : public testing::Test {
 protected:
  QueueOrder() : m_planner(nullptr, &m_clock) {
    // Codes 0 to 31 are 16 fluents and their negations, so a shape can know at most 16 literals.
    for (Literal l = 0; l < 32; ++l) m_planner.m_literals.insert(l);
  }

  // The fixture owns both objects. The returned pointer stays valid as the vectors grow, since
  // growth moves the owning pointers and not the states.
  CState* make(const Shape& s) {
    auto record = std::make_unique<State>(&m_planner);
    // Even codes only, so no literal is set beside its complement: known = 3 sets 0, 2 and 4.
    for (int i = 0; i < s.known; ++i) record->m_L.set(2 * i);
    auto cs = std::make_unique<CState>();
    cs->m_L = record.get();
    cs->m_planner = &m_planner;
    cs->m_hvalue = s.goals;
    cs->m_size = s.occurring;
    m_records.push_back(std::move(record));
    m_states.push_back(std::move(cs));
    return m_states.back().get();
  }

  Timer m_clock;
  Planner m_planner;
  // Declared before m_states, so the states are destroyed before the records they point to.
  std::vector<std::unique_ptr<State>> m_records;
  std::vector<std::unique_ptr<CState>> m_states;
};

TEST_F(QueueOrder, FunctorRanksGoalsThenKnowledge) {
  struct Case {
    Shape a, b;
    bool below;  // a ranks under b
  };
  // Equal shapes expect false, as a strict order needs; the last row pair differs only in
  // occurring, which must not break the tie.
  const Case cases[] = {
      {{1, 5, 0}, {2, 1, 0}, true},  {{2, 1, 0}, {1, 5, 0}, false},
      {{1, 2, 0}, {1, 3, 0}, true},  {{1, 3, 0}, {1, 3, 0}, false},
      {{1, 3, 4}, {1, 3, 2}, false}, {{1, 3, 2}, {1, 3, 4}, false},
  };
  for (const Case& c : cases) {
    CState* a = make(c.a);
    CState* b = make(c.b);
    EXPECT_EQ(PriotizedCState()(a, b), c.below);
  }
}

TEST_F(QueueOrder, TopIsMostGoalsThenMostKnown) {
  PriorityCStateQueue q;
  CState* best = make({3, 1, 0});
  CState* second = make({2, 6, 0});
  CState* third = make({2, 4, 0});
  q.push(third);
  // Nine known literals must not lift a state with value 0 above the others.
  q.push(make({0, 9, 0}));
  q.push(best);
  q.push(second);
  EXPECT_EQ(q.top(), best);
  q.pop();
  EXPECT_EQ(q.top(), second);
  q.pop();
  EXPECT_EQ(q.top(), third);
}

}  // namespace
