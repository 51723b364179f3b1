// Merging the worlds that no plan can tell apart: which fluents may be
// merged and what value a merged group keeps, on cases known by hand; and
// the free choices settled at once against every outcome taken one by one
// and merged after.
#include "search/world_merge.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run/planner.hpp"
#include "task/ground_task.hpp"
#include "support/parse_text.hpp"

namespace {

// closed is read by no law; at is read by shut; locked by both.
const char* const WINDOW =
    "fluent closed, at, locked, dust;\n"
    "action shake, shut, wipe;\n"
    "shake causes [closed | -closed] if -locked;\n"
    "shut causes closed if at, -locked;\n"
    "wipe causes [dust | ];\n";

struct Built {
  Planner p{&reader, &timer};
  Goal goal;
  std::unique_ptr<GroundTask> task;

  Built(const std::string& text,
        const std::vector<std::vector<std::string>>& disjunctions) {
    // The task's goal is the one asked about, so that the view grounds it.
    std::string goals;
    for (const auto& d : disjunctions) {
      std::string disjunction;
      for (const std::string& l : d)
        disjunction += (disjunction.empty() ? "" : " | ") + l;
      goals += "goal " + disjunction + ";\n";
    }
    testing_support::parse_text(text + "initially -at;\n" + goals);
    p.build_domain();
    task = std::make_unique<GroundTask>(ground_task(p));
    for (const auto& d : disjunctions) {
      Literals lits;
      for (const std::string& l : d) lits.insert(p.ground(l));
      goal.push_back(lits);
    }
  }
  Worlds worlds(const std::vector<std::vector<std::string>>& trues) const {
    Worlds s;
    for (const auto& t : trues) {
      World w(p.m_fluent_names.size());
      for (const std::string& f : t) w.set(p.ground(f) >> 1);
      s.push_back(w);
    }
    std::sort(s.begin(), s.end());
    return s;
  }
};

TEST(WorldMerge, GroupsKeepTheWrongValueOfTheFluentsNoLawReads) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> goal;
    std::vector<std::vector<std::string>> in, out;
  };
  const std::vector<Case> cases = {
      {"a world missing the goal value makes the group miss it",
       {{"closed"}},
       {{"closed", "at"}, {"at"}, {"closed"}},
       {{"at"}, {"closed"}}},
      {"a negative goal literal: the group is wrong when one world has it",
       {{"-closed"}},
       {{"closed", "at"}, {"at"}},
       {{"closed", "at"}}},
      {"a fluent in a clause of two literals is not merged",
       {{"closed", "locked"}},
       {{"closed", "at"}, {"at"}},
       {{"closed", "at"}, {"at"}}},
      {"a fluent asked both ways is not merged",
       {{"closed"}, {"-closed"}},
       {{"closed", "at"}, {"at"}},
       {{"closed", "at"}, {"at"}}},
      {"a fluent read by a law is not merged",
       {{"at"}},
       {{"at", "locked"}, {"at"}},
       {{"at", "locked"}, {"at"}}},
      {"a fluent the goal does not name is made false",
       {{"closed"}},
       {{"closed", "dust", "at"}, {"closed", "at"}, {"dust"}},
       {{"closed", "at"}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Built b(WINDOW, c.goal);
    const WorldMerge merge(*b.task, b.goal);
    EXPECT_TRUE(merge.any());
    Worlds s = b.worlds(c.in);
    merge.merge(s);
    EXPECT_EQ(s, b.worlds(c.out));
  }
}

TEST(WorldMerge, NothingToMergeWhereEveryFluentIsReadOrShared) {
  Built b("fluent p, q;\naction a;\na causes [p | q] if -p, -q;\n",
          {{"p", "q"}});
  const WorldMerge merge(*b.task, b.goal);
  EXPECT_FALSE(merge.any());
  Worlds s = b.worlds({{"p"}, {"q"}, {"p"}});
  merge.merge(s);
  EXPECT_EQ(s.size(), 3u);
}

// A threat is the condition of a free choice with an option that misses
// the goal: shake may open the window where it is not locked; wipe's dust
// is named by no goal, so it threatens nothing.
TEST(WorldMerge, ThreatsAreTheConditionsOfFreeChoicesThatMayMissTheGoal) {
  for (const char* goal : {"closed", "-closed"}) {
    SCOPED_TRACE(goal);
    Built b(WINDOW, {{goal}});
    const WorldMerge merge(*b.task, b.goal);
    const std::vector<WorldMerge::Threat> threats = merge.threats(*b.task);
    ASSERT_EQ(threats.size(), 1u);
    EXPECT_EQ(threats[0].fluent, b.p.ground("closed") >> 1);
    EXPECT_EQ(threats[0].condition, Literals{b.p.ground("-locked")});
  }
}

// Free choices alone, of one fluent and of two, some options leaving a
// fluent alone, beside a choice that is not free: from every world, the
// settled successors merge to what all outcomes merge to.
TEST(WorldMerge, SettledOutcomesMergeAsAllOutcomesDo) {
  const char* const text =
      "fluent g1, g2, r, s;\n"
      "action flap, maybe, spoil, both, mixed, fix;\n"
      "flap causes [g1 | -g1] if r;\n"
      "maybe causes [g1 | ];\n"
      "spoil causes [-g1 | ] if -r;\n"
      "spoil causes [-g2 | g2];\n"
      "both causes [g1, -g2 | -g1, g2];\n"
      "mixed causes [g1 | -g1];\nmixed causes [r, -g2 | s];\n"
      "fix causes g1 if s;\nfix causes [g2 | ] if -s;\n"
      "fix causes [-g1 | g1] if -s;\n";
  Built b(text, {{"g1"}, {"g2"}, {"r", "s"}});
  const WorldMerge merge(*b.task, b.goal);
  ASSERT_TRUE(merge.any());
  const std::size_t fluents = b.p.m_fluent_names.size();
  for (const Action& a : b.p.m_actions) {
    std::vector<bool> free;
    for (const Choice& c : a.m_choices) free.push_back(merge.is_free(c));
    for (unsigned bits = 0; bits < (1u << fluents); ++bits) {
      World w(fluents, bits);
      SCOPED_TRACE(a.get_name() + " from world " + std::to_string(bits));
      if (not_applicable(a, w).fault != Fault::NONE) continue;
      Worlds every, settled;
      for (const Outcome& o : outcomes(a, w)) {
        every.push_back(next_world(a, w, o));
        bool first_of_free = true;
        for (std::size_t i = 0; i < free.size(); ++i)
          if (free[i] && o[i] != 0) first_of_free = false;
        if (first_of_free) settled.push_back(merge.settle(a, free, w, o));
      }
      merge.merge(every);
      merge.merge(settled);
      EXPECT_EQ(settled, every);
    }
  }
}

}  // namespace
