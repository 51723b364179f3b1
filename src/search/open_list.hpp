// Open lists that take turns, for the best-first searches with several
// orders (gbfs and alt over belief states, the world search of the sampled
// search).  Each order has a queue, and beside it a queue of preferred
// successors (those of helpful actions).  The orders take turns, one
// expansion each; within an order the preferred queue goes first every
// other round, and always while boosted.  A boost is a number of turns
// given to the preferred queues when the search makes progress, so that
// it follows the helpful actions for a while.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <queue>
#include <vector>

template <class Entry>
class AlternatingOpenList {
 public:
  explicit AlternatingOpenList(int orders)
      : m_queues(orders), m_work(orders, 0) {}

  std::priority_queue<Entry>& queue(int order, bool preferred = false) {
    return m_queues[order][preferred];
  }

  struct Turn {
    int order;
    bool preferred;
  };
  // The queue whose turn it is; an empty queue hands its turn on to the
  // other queue of its order, then to the next order.  Nothing when every
  // queue is empty.  A turn the preferred queues take uses up one turn of
  // the boost.
  std::optional<Turn> next() {
    const int orders = static_cast<int>(m_queues.size());
    const int k = static_cast<int>(m_turn % orders);
    const bool first = m_boost > 0 || (m_turn / orders) % 2 == 0;
    ++m_turn;
    int order = -1;
    for (int i = 0; i < orders; ++i) {
      const int o = (k + i) % orders;
      if (m_queues[o][0].empty() && m_queues[o][1].empty()) continue;
      if (order < 0 || m_work[o] < m_work[order]) order = o;
    }
    if (order < 0) return std::nullopt;
    const bool preferred = m_queues[order][first].empty() ? !first : first;
    if (preferred && m_boost > 0) --m_boost;
    return Turn{order, preferred};
  }

  void boost(int turns) { m_boost += turns; }

  // Work spent on a turn of order: the order that has spent the least takes
  // the next turn (with no work charged, the orders simply take turns), so
  // that an order whose states are dear to make does not starve the others.
  void charge(int order, std::uint64_t work) { m_work[order] += work; }

 private:
  // Per order: the queue of every successor, then the preferred one.
  std::vector<std::array<std::priority_queue<Entry>, 2>> m_queues;
  std::vector<std::uint64_t> m_work;  // per order: work charged so far
  std::uint64_t m_turn = 0;           // turns taken so far
  int m_boost = 0;  // turns the preferred queues still go first
};
