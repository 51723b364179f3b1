// The novelty of world-search states: a state is novel in its bucket when
// its worlds agree on a literal (true or false) that no earlier state of
// that bucket agreed on.
#include "search/novelty.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A world over three fluents written as "101": fluent i is character i.
World world(const std::string& bits) {
  World w(bits.size());
  for (std::size_t i = 0; i < bits.size(); ++i) w[i] = bits[i] == '1';
  return w;
}

struct Visit {
  std::vector<std::string> worlds;
  int bucket;
  int rank;  // 0 novel, 1 not
};

struct Case {
  const char* name;
  std::vector<Visit> visits;  // in order, on one table
};

TEST(Novelty, RanksBySeenKnownLiterals) {
  const std::vector<Case> cases = {
      {"the first state of a bucket is novel, the same again is not",
       {{{"100"}, 0, 0}, {{"100"}, 0, 1}}},
      {"buckets are apart: a state seen in one is novel in another",
       {{{"100"}, 0, 0}, {{"100"}, 3, 0}, {{"100"}, 3, 1}}},
      {"a literal made known false is new beside the same made known true",
       {{{"100"}, 0, 0}, {{"000"}, 0, 0}, {{"100", "000"}, 0, 1}}},
      {"worlds that disagree on every fluent make nothing known",
       {{{"101", "010"}, 0, 1}}},
      {"a state that agrees on less than one seen is not novel",
       {{{"110"}, 1, 0}, {{"110", "111"}, 1, 1}, {{"110", "100"}, 1, 1}}},
      {"one new known literal is enough",
       {{{"110", "111"}, 2, 0}, {{"111"}, 2, 0}, {{"011", "111"}, 2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Novelty novelty(3);
    for (const Visit& v : c.visits) {
      Worlds s;
      for (const std::string& w : v.worlds) s.push_back(world(w));
      EXPECT_EQ(novelty.rank(s, v.bucket), v.rank);
    }
  }
}

}  // namespace
