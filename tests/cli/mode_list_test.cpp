// The declared search modes against what the planner makes of them: every
// mode is a word of the option that picks it, in rank order, with its
// paragraph in the usage text; the portfolio runs the modes with a turn; and
// the flags a mode declares are the ones a run with it accepts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cli/option_table.hpp"
#include "search/modes.hpp"
#include "support/run_binary.hpp"

using testing_support::example;
using testing_support::run_binary;

namespace {

TEST(ModeList, EveryModeIsNamedOnceWhereItsOptionIs) {
  const std::vector<const SearchModeEntry*>& modes = search_modes();
  ASSERT_FALSE(modes.empty());
  std::set<std::string> names;
  std::set<int> ranks, turns;
  int portfolios = 0;
  std::vector<std::string> by_search;
  for (const SearchModeEntry* m : modes) {
    SCOPED_TRACE(m->name);
    EXPECT_TRUE(names.insert(m->name).second);
    EXPECT_TRUE(ranks.insert(m->rank).second);
    EXPECT_EQ(find_search_mode(m->name), m);
    if (m->make == nullptr) ++portfolios;
    if (m->portfolio_turn > 0) {
      EXPECT_TRUE(turns.insert(m->portfolio_turn).second);
      EXPECT_GT(m->portfolio_weight, 0);
      EXPECT_NE(m->make, nullptr);
    }
    const std::string option = m->option;
    if (option == "--search") {
      by_search.push_back(m->name);
    } else {
      // A flag of its own, with the mode's paragraph.
      const OptionRow* row = find_option(option);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->kind, ValueKind::None);
      EXPECT_EQ(row->help, m->help);
    }
  }
  EXPECT_EQ(portfolios, 1);
  EXPECT_EQ(&portfolio_search_mode(), find_search_mode(
                                          portfolio_search_mode().name));
  EXPECT_EQ(default_search_mode().rank, modes.front()->rank);
  // The words of --search are the modes it picks, in rank order.
  std::vector<std::string> words;
  for (const OptionChoice& c : option_choices("--search"))
    words.push_back(c.word);
  EXPECT_EQ(words, by_search);
  // Each paragraph of --search names its words, the first of them a mode
  // with lines of its own.
  for (const OptionRow& row : option_table()) {
    if (std::string(row.name) != "--search") continue;
    ASSERT_FALSE(row.choices.empty());
    ASSERT_FALSE(row.help.empty());
    EXPECT_EQ(find_search_mode(row.choices.front().word)->help, row.help);
    for (std::size_t i = 1; i < row.choices.size(); ++i)
      EXPECT_TRUE(find_search_mode(row.choices[i].word)->help.empty());
  }
}

// Each mode with each option that some modes refuse, on a real run: the
// run goes ahead exactly when the declaration says the mode takes it.
TEST(ModeList, ARunTakesTheFlagsItsModeDeclares) {
  struct Flag {
    std::vector<std::string> args;
    bool (*takes)(const SearchModeEntry&);
  };
  const std::vector<Flag> flags = {
      {{"--anytime"},
       [](const SearchModeEntry& m) { return m.shortens_plans; }},
      {{"--shorten", "none"}, [](const SearchModeEntry&) { return true; }},
      {{"--heuristic", "rp"},
       [](const SearchModeEntry& m) { return m.ranks_by_heuristic; }},
      {{"--heuristic", "goals"},
       [](const SearchModeEntry& m) { return m.belief_states; }},
      {{"--simplify", "units"},
       [](const SearchModeEntry& m) { return m.belief_states; }},
  };
  for (const SearchModeEntry* m : search_modes()) {
    if (m->make == nullptr) continue;
    for (const Flag& f : flags) {
      std::vector<std::string> args = {example("bomb.al"), "--quiet",
                                       "--time-limit", "20"};
      args.push_back(m->option);
      if (std::string(m->option) == "--search") args.push_back(m->name);
      args.insert(args.end(), f.args.begin(), f.args.end());
      SCOPED_TRACE(std::string(m->name) + " " + f.args[0]);
      const auto r = run_binary(args);
      EXPECT_EQ(r.status, f.takes(*m) ? 0 : 1) << r.out << r.err;
      if (!f.takes(*m))
        EXPECT_EQ(r.err.rfind("ERROR: Option", 0), 0u) << r.err;
      else
        EXPECT_NE(r.out.find("Found a plan of length"), std::string::npos)
            << r.out;
    }
  }
}

}  // namespace
