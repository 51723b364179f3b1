// The turns of the alternating open lists: orders in rotation, the preferred
// queue first every other round and while boosted, and an empty queue
// handing its turn on.
#include "search/open_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lists = AlternatingOpenList<int>;

// The next turns as text: "0p" for the preferred queue of order 0, "1" for
// the other queue of order 1, "-" when every queue is empty.  next() only
// picks a queue, so the queues keep their entries from turn to turn.
std::string turns(Lists& lists, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    const auto t = lists.next();
    out += (out.empty() ? "" : " ") +
           (t ? std::to_string(t->order) + (t->preferred ? "p" : "") : "-");
  }
  return out;
}

// Three orders; filled lists every queue of the orders it names.
Lists filled(const std::vector<int>& orders, bool preferred) {
  Lists lists(3);
  for (int k : orders) {
    lists.queue(k).push(k);
    if (preferred) lists.queue(k, true).push(k);
  }
  return lists;
}

TEST(AlternatingOpenList,
     OrdersRotateAndPreferredQueuesGoFirstEveryOtherRound) {
  Lists lists = filled({0, 1, 2}, true);
  EXPECT_EQ(turns(lists, 12), "0p 1p 2p 0 1 2 0p 1p 2p 0 1 2");
}

TEST(AlternatingOpenList, BoostGivesThePreferredQueuesThatManyTurns) {
  Lists lists = filled({0, 1, 2}, true);
  EXPECT_EQ(turns(lists, 3), "0p 1p 2p");
  // The round of the other queues starts with two preferred turns.
  lists.boost(2);
  EXPECT_EQ(turns(lists, 9), "0p 1p 2 0p 1p 2p 0 1 2");
}

TEST(AlternatingOpenList, EmptyQueuesHandTheirTurnOn) {
  // Order 1 empty: its turns go to order 2, in the same round's preference.
  Lists gap = filled({0, 2}, true);
  EXPECT_EQ(turns(gap, 6), "0p 2p 2p 0 2 2");
  // No preferred queues: the other queue takes every turn, and a boost is
  // not used up by them.
  Lists plain = filled({0, 1, 2}, false);
  plain.boost(1);
  EXPECT_EQ(turns(plain, 4), "0 1 2 0");
  plain.queue(0, true).push(0);
  EXPECT_EQ(turns(plain, 2), "1 2");
  EXPECT_EQ(turns(plain, 1), "0p");
  // Nothing queued: no turn.
  Lists none(2);
  EXPECT_EQ(turns(none, 2), "- -");
}

}  // namespace
