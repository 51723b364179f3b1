// Option scanning into the planner's fields, for the argument lists that
// are accepted (the rejected ones end the process and are run through the
// binary).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/option_table.hpp"
#include "run/planner.hpp"

namespace {

// The table rows fill these fields by position, so a new field or a changed order means editing
// each row. The two flags at the end are both bool, and swapping them would still compile.
struct Case {
  std::vector<std::string> options;  // after the program and the file
  Task task;
  RawPlan plan;
  Semantics semantics;
  bool detect_essential;
  bool output_decisive;
};

// Lays the arguments out as main would receive them, with the program and the domain file first,
// so the options start at index 2. The strings live only for this call: whatever the planner keeps
// for the later checks has to be its own copy.
void scan(Planner& planner, const std::vector<std::string>& options) {
  std::vector<std::string> args = {"conformist", "domain.al"};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  // Pointers are taken only once args is complete, and by reference: growing the vector or looping
  // over copies would leave them dangling.
  for (std::string& a : args) argv.push_back(a.data());
  // The closing null is argv[argc]; it is not counted, since argc comes from args.
  argv.push_back(nullptr);
  scan_options(planner, static_cast<int>(args.size()), argv.data());
}

TEST(ScanOptions, RecordsTheOptionFields) {
  // The rows fix how options combine. The last of -pc and -ph wins, and repeating -p or -o does
  // not toggle it back. -e takes words up to the next option, possibly none, and a second -e
  // appends: "b" and then "a", "b" give b, a, b. An empty word is kept as an action.
  const std::vector<Case> cases = {
      {{}, SEARCH, {}, PC, true, false},
      {{"-ph"}, SEARCH, {}, PH, true, false},
      {{"-pc", "-ph"}, SEARCH, {}, PH, true, false},
      {{"-ph", "-pc"}, SEARCH, {}, PC, true, false},
      {{"-p", "-o"}, SEARCH, {}, PC, false, true},
      {{"-o", "-p", "-p", "-o"}, SEARCH, {}, PC, false, true},
      {{"-e", "a", "b", "-p"}, DOPLAN, {"a", "b"}, PC, false, false},
      {{"-e", "-o"}, DOPLAN, {}, PC, true, true},
      {{"-e", "move(2,table)", "move(1, 2)"},
       DOPLAN,
       {"move(2,table)", "move(1, 2)"},
       PC,
       true,
       false},
      {{"-e", "b", "-ph", "-e", "a", "b"},
       DOPLAN,
       {"b", "a", "b"},
       PH,
       true,
       false},
      {{"-e", "", "x"}, DOPLAN, {"", "x"}, PC, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    // A new planner for each row, because -e appends to the plan and a reused one would carry
    // actions over.
    Planner p(&reader, &timer);
    scan(p, c.options);
    EXPECT_EQ(p.m_task, c.task);
    EXPECT_EQ(p.m_plan, c.plan);
    EXPECT_EQ(p.m_semantics, c.semantics);
    EXPECT_EQ(p.m_detect_essential, c.detect_essential);
    EXPECT_EQ(p.m_output_decisive, c.output_decisive);
  }
}

}  // namespace

namespace {

// Long options, in both spellings, and a problem file as argument 2.
TEST(ScanOptions, RecordsTheLongOptions) {
  Planner a(&reader, &timer);
  scan(a,
       {"problem.pddl", "--search", "ehc", "--heuristic=goals", "--time-limit",
        "2.5", "--memory-limit=512", "--max-clauses", "7", "--max-literals=9",
        "--max-actions", "11", "--names", "--plan-file=out.plan", "--emit-al", "d.al"});
  EXPECT_EQ(a.m_problem_file, "problem.pddl");
  EXPECT_STREQ(a.m_search_mode->name, "ehc");
  EXPECT_EQ(a.m_heuristic, HEURISTIC_GOALS);
  EXPECT_DOUBLE_EQ(a.m_time_limit, 2.5);
  // The limit is stored as the number typed, without scaling.
  EXPECT_EQ(a.m_memory_limit, 512u);
  EXPECT_EQ(a.m_clause_limit, 7u);
  EXPECT_EQ(a.m_literal_limit, 9u);
  EXPECT_EQ(a.m_action_limit, 11u);
  EXPECT_TRUE(a.m_names);
  EXPECT_EQ(a.m_plan_file, "out.plan");
  EXPECT_EQ(a.m_emit_al_file, "d.al");
  // Neither --plan-file nor --emit-al changes the task.
  EXPECT_EQ(a.m_task, SEARCH);

  Planner b(&reader, &timer);
  scan(b, {"-e", "a", "--search=gbfs", "--heuristic", "rp", "--simplify",
           "units"});
  EXPECT_EQ(b.m_task, DOPLAN);
  // A long option ends the -e list just as a short one does, so --search=gbfs is not taken for an
  // action.
  EXPECT_EQ(b.m_plan, RawPlan{"a"});
  EXPECT_STREQ(b.m_search_mode->name, "gbfs");
  EXPECT_EQ(b.m_heuristic, HEURISTIC_RP);
  EXPECT_EQ(b.m_simplify, SIMPLIFY_UNITS);
  // Planner a was given no --simplify, so it still shows the default.
  EXPECT_EQ(a.m_simplify, SIMPLIFY_AUTO);
  EXPECT_TRUE(b.m_problem_file.empty());

  Planner c(&reader, &timer);
  scan(c, {"--validate", "run.plan", "--quiet"});
  EXPECT_TRUE(c.m_quiet);
  EXPECT_FALSE(a.m_quiet);
  EXPECT_EQ(c.m_task, VALIDATE);
  EXPECT_EQ(c.m_validate_file, "run.plan");
  // Limits that are not given keep their defaults; for the time limit that is 0.
  EXPECT_EQ(c.m_clause_limit, DEFAULT_CLAUSE_LIMIT);
  EXPECT_EQ(c.m_literal_limit, DEFAULT_LITERAL_LIMIT);
  EXPECT_EQ(c.m_time_limit, 0);

  Planner d(&reader, &timer);
  scan(d, {"--replay=saved.plan", "-p"});
  EXPECT_EQ(d.m_task, DOPLAN);
  EXPECT_EQ(d.m_replay_file, "saved.plan");
  // Scanning records only the name of the replay file, so the plan is still empty although the
  // task is already DOPLAN.
  EXPECT_TRUE(d.m_plan.empty());
  EXPECT_FALSE(d.m_detect_essential);
}

}  // namespace

namespace {

// The defaults the table shows are the planner's own.
TEST(OptionTable, ShowsThePlannersDefaults) {
  // The table holds its defaults as text, hence the conversion; changing a constant without its
  // row fails here.
  EXPECT_EQ(find_option("--max-clauses")->default_value,
            std::to_string(DEFAULT_CLAUSE_LIMIT));
  EXPECT_EQ(find_option("--max-literals")->default_value,
            std::to_string(DEFAULT_LITERAL_LIMIT));
  EXPECT_EQ(find_option("--max-actions")->default_value,
            std::to_string(DEFAULT_ACTION_LIMIT));
  Planner p(&reader, &timer);
  scan(p, {});
  EXPECT_STREQ(p.m_search_mode->name, "default");
  EXPECT_EQ(find_option("--search")->default_value, std::string("default"));
}

// Every word of a choice sets the value it names, whichever row holds it;
// the words of --search are the rows of the mode table, but auto, the
// portfolio of those modes.
TEST(OptionTable, EveryChoiceWordSetsItsValue) {
  const std::vector<std::string> searches = {"default", "ehc", "gbfs", "alt",
                                             "sample"};
  // Five modes and auto make six words, so a word added to --search must be added to this list
  // too.
  ASSERT_EQ(option_choices("--search").size(), searches.size() + 1);
  Planner portfolio(&reader, &timer);
  scan(portfolio, {"--search", "auto", "--jobs", "3"});
  EXPECT_TRUE(portfolio.m_portfolio);
  EXPECT_EQ(portfolio.m_jobs, 3u);
  // The portfolio is a flag of its own, and the single search mode stays at its default beside it.
  EXPECT_STREQ(portfolio.m_search_mode->name, "default");
  Planner later(&reader, &timer);
  // The last --search wins completely: alt also clears the portfolio flag that auto had set.
  scan(later, {"--search", "auto", "--search", "alt"});
  EXPECT_FALSE(later.m_portfolio);
  EXPECT_STREQ(later.m_search_mode->name, "alt");
  for (const std::string& word : searches) {
    Planner p(&reader, &timer);
    scan(p, {"--search=" + word});
    // Without this check, an unknown word could pass the next comparison with null on both sides.
    ASSERT_NE(find_search_mode(word), nullptr) << word;
    EXPECT_EQ(p.m_search_mode, find_search_mode(word)) << word;
  }
  Planner units(&reader, &timer);
  scan(units, {"--simplify", "units", "--heuristic", "goals"});
  EXPECT_EQ(units.m_simplify, SIMPLIFY_UNITS);
  EXPECT_EQ(units.m_heuristic, HEURISTIC_GOALS);
  Planner vivify(&reader, &timer);
  // Uses other words than the planner above for both options, so a value stuck at one setting
  // fails in one of the two.
  scan(vivify, {"--simplify", "vivify", "--search", "ehc", "--heuristic=rp"});
  EXPECT_EQ(vivify.m_simplify, SIMPLIFY_VIVIFY);
  EXPECT_EQ(vivify.m_heuristic, HEURISTIC_RP);
}

}  // namespace
