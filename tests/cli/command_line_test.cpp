// The command line against the real binary: which argument lists end in the
// usage text, the message for a domain file that cannot be opened, and the
// lists that are accepted and go on to read the domain.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "support/run_binary.hpp"

using testing_support::example;
using testing_support::run_binary;
using testing_support::TempFile;

namespace {

// Runs the planner with lists of arguments and compares its exit status, standard output and
// standard error with exact expected text. The tests share the binary's path, the full usage text
// and a one-action domain; where a table says FILE, with_file puts in the path of a temporary copy
// of that domain before run_binary starts the run. Three kinds of refusal are told apart, all with
// status 1: a faulty argument list prints the usage text and an ERROR line, a file that cannot
// serve gives a line that begins with the binary's path, and a bad option value gives just an
// ERROR line. The remaining tests cover help, version, accepted lists and the placing of long
// options. Each test makes the files it needs, so they can run in any order.
const std::string BIN = CONFORMIST_BIN;

// The tests compare this text with the whole of standard output, so a change to one space or line
// break in the binary's help has to be made here as well. The path in BIN is spliced in at four
// places, because the help shows the program under that path and not under a fixed name.
std::string usage_text() {
  // The compiler joins neighbouring literals before any plus sign is applied, so each plus has a
  // literal on one side and a std::string on the other. BIN has to be a std::string for this: two
  // character pointers cannot be added.
  return "USAGE:\n"
         "  " +
         BIN +
         " input_domain [options]\n"
         "\n"
         "OPTIONS:\n"
         "  -e action1 action2 action3 ...\n"
         "     Perform a sequence of actions and print out\n"
         "     results step by step. The planner does not\n"
         "     search for a plan.\n"
         "\n"
         "  -p\n"
         "     Force the planner to use the possible world semantics (ZELK*).\n"
         "     This option should be used for testing purpose only.\n"
         "  -o\n"
         "     Print out decisive sets. Effective only when option -p\n"
         "     is not specified.\n"
         "EXAMPLES:\n"
         "  " +
         BIN +
         " blw.al\n"
         "     Find a conformant plan for blw.al. The system will\n"
         "     automatically detect necessary fluents to be considered.\n"
         "  " +
         BIN +
         " blw.al -e \"move(2,table)\" \"move(1,2)\" -p\n"
         "     Execute the plan [move(2,table);move(1,2)].\n"
         "     The possible world semantics is used.\n"
         "\n"
         "PDDL INPUT:\n"
         "  " +
         BIN +
         " domain.pddl problem.pddl [options]\n"
         "     A domain file whose first token is \"(\" is PDDL; its\n"
         "     problem file comes next.\n"
         "\n"
         "LONG OPTIONS (also written --option=value):\n"
         "  --search default|ehc|gbfs\n"
         "     The search strategy: best-first on goal counts (the\n"
         "     default), enforced hill-climbing with a complete\n"
         "     fallback, or greedy best-first on the heuristic.\n"
         "  --heuristic goals|rp\n"
         "     Rank belief states by satisfied goals or by the length\n"
         "     of a relaxed plan (the default of ehc and gbfs).\n"
         "  --time-limit SECONDS\n"
         "     End the run after this time (status 4).\n"
         "  --memory-limit MB\n"
         "     Limit the memory of the process (status 3 when spent).\n"
         "  --max-clauses N\n"
         "     Refuse a formula whose clause form or negation would\n"
         "     pass N clauses (default 1000000).\n"
         "  --max-literals N\n"
         "     Refuse an initial formula or a goal statement whose clause\n"
         "     form would hold more than N literals (default 2000000).\n"
         "  --max-actions N\n"
         "     Refuse a PDDL task whose grounding makes more than N\n"
         "     actions before pruning (default 200000).\n"
         "  --validate PLANFILE\n"
         "     Check the plan in PLANFILE from every initial world\n"
         "     instead of searching (status 2 when it fails).\n"
         "  --names\n"
         "     Write literals by their fluents' names.\n"
         "  --plan-file FILE\n"
         "     Also write the plan found to FILE, one action a line.\n"
         "  --emit-al FILE\n"
         "     Write the grounded domain to FILE in the action\n"
         "     language and stop.\n"
         "  --simplify vivify|units\n"
         "     Simplify each successor belief state by vivification\n"
         "     (the default search's way) or by unit propagation\n"
         "     only (the default of ehc, gbfs and alt).\n"
         "  --search alt\n"
         "     Greedy best-first search that takes turns between the\n"
         "     heuristic's order and the goal counts of the default.\n"
         "  --search sample\n"
         "     Plan for a few sampled initial worlds, check the plan\n"
         "     against all of them, add worlds where it fails, repeat.\n"
         "  --replay PLANFILE\n"
         "     Replay the plan in PLANFILE (either form that --validate\n"
         "     reads) step by step, as -e does.\n"
         "  --quiet\n"
         "     Print only the result (the plan, \"No plan was found.\",\n"
         "     \"Time limit reached.\", the verdict) and the errors.\n"
         "  --help\n"
         "     Print this text and stop (also -h).\n"
         "  --version\n"
         "     Print the version of this build and stop.\n"
         "  --optimal\n"
         "     Find a shortest plan: optimal for sampled worlds, checked\n"
         "     against all of them, refined by counterexamples.\n"
         "  --anytime\n"
         "     With --search ehc, gbfs, alt or sample: after the first\n"
         "     plan, search for shorter ones until the time limit or\n"
         "     until the plan is proved shortest; print the best.\n"
         "  --search auto\n"
         "     Run the other modes in turn, each for a share of the\n"
         "     time limit, the sampled search first; the first plan\n"
         "     or proof that there is none ends the run.\n"
         "  --jobs N\n"
         "     With --search auto: run up to N modes at once.\n"
         "  --shorten none|fast|full\n"
         "     With --search ehc, gbfs, alt or sample: print the first\n"
         "     plan as found (none), shortened for about as much work as\n"
         "     the search did (fast, the default; full with --anytime),\n"
         "     or shortened until nothing shortens it further (full).\n"
         "  --json FILE\n"
         "     Also write a JSON object on the run to FILE: the result,\n"
         "     the plan, the statistics, the time and the peak memory.\n"
         "\n";
}

// p starts false and the action a makes it true, so the one-step plan "a" reaches the goal. The -e
// cases below use that action name, so renaming it here would change what they test.
const char* const DOMAIN_TEXT =
    "fluent p;\n"
    "a causes p;\n"
    "initially -p;\n"
    "goal p;\n";

// "FILE" in an argument list stands for a readable domain file.
std::vector<std::string> with_file(std::vector<std::string> args,
                                   const std::string& file) {
  // The list comes in by value, so the loop changes a copy and the case table keeps its FILE
  // entries. An argument is replaced when it equals FILE as a whole; a value such as --json=FILE
  // would stay as it is.
  for (std::string& a : args)
    if (a == "FILE") a = file;
  return args;
}

// Standard output and status are the usage text's; one line on standard
// error names the argument at fault.
TEST(CommandLine, BadArgumentListsPrintTheUsageTextAndNameTheFault) {
  // The file is made once, before the loop, and has to live until the last run, since each case
  // that says FILE gets this path.
  TempFile domain(DOMAIN_TEXT);
  // Each entry pairs an argument list with the fault as worded between "ERROR: " and the line end.
  // The spelling cases fix how far a suggestion reaches: two swapped letters in --serach still
  // lead to --search, while --mem gets none although it begins --memory-limit, so a shared
  // beginning is not enough. For --time-limt=3 the message repeats the argument with its value but
  // suggests the bare option name. In the -x\rb case the argument holds a real carriage return and
  // the expected text a backslash followed by r.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "No domain file given."},
      {{"FILE", "-x"}, "Unknown option \"-x\"."},
      // a bare word where an option belongs
      {{"FILE", "x"},
       "Unknown option \"x\"; only a PDDL domain takes a problem file."},
      {{"FILE", "-e"}, "-e needs at least one action."},
      // the list ends at "-x", which is no option
      {{"FILE", "-e", "a", "-x"}, "Unknown option \"-x\"."},
      {{"FILE", "-p", "-e"}, "-e needs at least one action."},
      {{"FILE", "-P"}, "Unknown option \"-P\"."},  // options are case-sensitive
      {{"FILE", "--p"}, "Unknown option \"--p\"."},
      {{"FILE", "-pc", "-ph", ""}, "Unknown option \"\"."},
      // options are checked before the file
      {{"/no/such/dir/x.al", "-x"}, "Unknown option \"-x\"."},
      {{"FILE", "--search"}, "Option --search needs a value."},
      {{"FILE", "--names=yes"}, "Option --names takes no value."},
      {{"FILE", "--help=all"}, "Option --help takes no value."},
      {{"FILE", "--search", "ehc", "--bogus"}, "Unknown option \"--bogus\"."},
      // a slip of typing in a long option gets the option it is nearest
      {{"FILE", "--serach", "ehc"},
       "Unknown option \"--serach\". Did you mean --search?"},
      {{"--qiuet", "FILE"}, "Unknown option \"--qiuet\". Did you mean --quiet?"},
      {{"FILE", "--time-limt=3"},
       "Unknown option \"--time-limt=3\". Did you mean --time-limit?"},
      {{"FILE", "--jbos", "2"}, "Unknown option \"--jbos\". Did you mean --jobs?"},
      {{"FILE", "--mem", "3"}, "Unknown option \"--mem\"."},  // too far off
      // long options before the file, with no file after them
      {{"--quiet"}, "No domain file given."},
      {{"--search", "ehc"}, "No domain file given."},
      {{"--serach"}, "Unknown option \"--serach\". Did you mean --search?"},
      {{"FILE", "--search", "ehc", "--bogus=1"},
       "Unknown option \"--bogus=1\"."},
      {{"FILE", "-e=a"}, "Unknown option \"-e=a\"."},
      {{"FILE", "-x\rb"}, "Unknown option \"-x\\rb\"."},  // shown escaped
      // a replay or a validation; one source of actions for a replay
      {{"FILE", "-e", "a", "--validate", "p"},
       "-e and --validate cannot be combined."},
      {{"FILE", "--validate=p", "--replay", "q"},
       "--replay and --validate cannot be combined."},
      {{"FILE", "--replay", "q", "-e", "a"},
       "-e and --replay cannot be combined."},
  };
  for (const auto& [args, fault] : cases) {
    // The EXPECT checks let the loop go on after a failure, so the trace is what tells which case
    // failed. It shows the list as the table has it, with FILE not yet replaced.
    SCOPED_TRACE(::testing::PrintToString(args));
    auto r = run_binary(with_file(args, domain.path()));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, usage_text());
    // Comparing the whole stream also rules out a second message. For the list FILE -e the
    // expected text is "ERROR: -e needs at least one action." and a newline.
    EXPECT_EQ(r.err, "ERROR: " + fault + "\n");
  }
}

// As the only argument, the first, or among the options; a bad option
// before them still wins.
TEST(CommandLine, HelpAndVersionPrintTheirTextWithStatusZero) {
  TempFile domain(DOMAIN_TEXT);
  // The lists put the option in each position it may take. In "-h anything" the word after it is
  // not reported as a missing file, so help is served before a domain file is looked for.
  const std::vector<std::vector<std::string>> helps = {
      {"--help"},
      {"-h"},
      {"-h", "anything"},
      {"FILE", "--help"},
      {"FILE", "-e", "a", "-h"},
      {"FILE", "--search", "ehc", "-h"}};
  for (const auto& args : helps) {
    SCOPED_TRACE(::testing::PrintToString(args));
    auto r = run_binary(with_file(args, domain.path()));
    EXPECT_EQ(r.status, 0);
    // This is the same text that a faulty argument list prints, so the zero status and the empty
    // standard error are what distinguish a request for help from a mistake.
    EXPECT_EQ(r.out, usage_text());
    EXPECT_EQ(r.err, "");
  }
  // In the second list -x follows --version and goes unreported; the run after this loop has the
  // bad option first and gets the opposite result.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--version"}, {"--version", "-x"}, {"FILE", "--version"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    auto r = run_binary(with_file(args, domain.path()));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The project's version, and the revision when built from a checkout.
    const bool checkout =
        access((std::string(CONFORMIST_SOURCE_DIR) + "/.git").c_str(), F_OK) ==
        0;
    // regex_match has to cover the whole output, so the final newline is required and nothing may
    // surround the line. In a checkout "conformist 1.2.3 (git 0a1b2c3-dirty)" fits and the bare
    // version does not; elsewhere it is the other way round. F_OK asks just whether .git exists,
    // so a .git that is a plain file, as in a linked worktree, counts too.
    EXPECT_TRUE(std::regex_match(
        r.out, std::regex(std::string("conformist [0-9]+\\.[0-9]+\\.[0-9]+") +
                          (checkout ? " \\(git [0-9a-f]{7,}(-dirty)?\\)" : "") +
                          "\n")))
        << r.out;
  }
  // Arguments are judged from left to right: -x is reached before --help, so the run ends as an
  // error and the request for help has no effect.
  auto late = run_binary(with_file({"FILE", "-x", "--help"}, domain.path()));
  EXPECT_EQ(late.status, 1);
  EXPECT_EQ(late.err, "ERROR: Unknown option \"-x\".\n");
}

// Each way a file can fail to serve gets its reason: the domain file, and a
// PDDL domain's problem file.
TEST(CommandLine, UnreadableDomainFileIsReportedOnStandardError) {
  // A file of zero bytes can be opened and read without an error, so it needs a message of its own
  // instead of a reason from the system.
  TempFile empty("");
  // The domain has to be a good PDDL file here: only then does the run get as far as the problem
  // file, whose faults the last three cases test.
  const std::string pddl = example("bomb-clog.pddl");
  // The expected text starts with the file's name, because with two files in the list it matters
  // which one is blamed. The reasons are the system's own wording: a missing directory gives "No
  // such file or directory", while bomb.al/x uses a regular file as a directory and gives "Not a
  // directory".
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"/no/such/dir/x.al"},
       "/no/such/dir/x.al cannot be opened: No such file or directory"},
      // the only argument is the file name, however it looks
      {{"-e"}, "-e cannot be opened: No such file or directory"},
      // "-e" is the file even where a problem file follows
      {{"-e", "a"}, "-e cannot be opened: No such file or directory"},
      {{"/no/such/dir/x.al", "-e", "a", "-p"},
       "/no/such/dir/x.al cannot be opened: No such file or directory"},
      {{"/tmp"}, "/tmp is a directory"},
      {{example("bomb.al") + "/x"},
       example("bomb.al") + "/x cannot be opened: Not a directory"},
      {{empty.path()}, empty.path() + " is empty"},
      {{empty.path(), "--search", "sample"}, empty.path() + " is empty"},
      {{"--quiet", "/tmp"}, "/tmp is a directory"},
      // an empty file is refused before its kind is judged
      {{empty.path(), example("bomb-clog-problem.pddl")},
       empty.path() + " is empty"},
      {{pddl, "/no/such/p.pddl"},
       "/no/such/p.pddl cannot be opened: No such file or directory"},
      {{pddl, empty.path()}, empty.path() + " is empty"},
      {{pddl, "/tmp", "--quiet"}, "/tmp is a directory"},
  };
  for (const auto& [args, fault] : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    // The lists go in as they stand, without with_file, since these cases spell out their paths.
    auto r = run_binary(args);
    EXPECT_EQ(r.status, 1);
    // Unlike a faulty argument list, a file that cannot be used does not bring up the usage text.
    EXPECT_EQ(r.out, "");
    // For the list /tmp this makes the binary's path followed by ": File /tmp is a directory." and
    // a newline. The line starts with the path, where the argument errors start with ERROR.
    EXPECT_EQ(r.err, BIN + ": File " + fault + ".\n");
  }
}

// Without the permission to read, the reason is the system's; root reads
// every file, so there the case cannot be made.
TEST(CommandLine, DomainFileWithoutReadPermissionGivesTheReason) {
  // The effective user is the one whose rights the system checks when a file is opened, so geteuid
  // is asked and not getuid. The skip comes before the file is made.
  if (geteuid() == 0) GTEST_SKIP() << "root may read any file";
  TempFile domain(DOMAIN_TEXT);
  // Mode 0 takes the read right from the owner too. This is an ASSERT because, with the file still
  // readable, the run would go on to plan and the checks below would fail for a misleading reason.
  // Deleting the file later depends on the rights to its directory, not on this mode.
  ASSERT_EQ(chmod(domain.path().c_str(), 0), 0);
  auto r = run_binary({domain.path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            BIN + ": File " + domain.path() + " cannot be read: Permission denied.\n");
}

// Long options before the files make the same run as after them, for either
// kind of input; the single-dash options keep their places.
TEST(CommandLine, LongOptionsBeforeTheFilesMakeTheSameRun) {
  const std::string al = example("bomb.al");
  const std::string pddl = example("bomb-clog.pddl");
  const std::string problem = example("bomb-clog-problem.pddl");
  // No output is written down here; the two lists of a pair are run and compared with each other.
  // In the -e pair the second list also shows that a long option ends the list of actions:
  // --time-limit after dunk(p1) is read as an option and not as a third action.
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>
      cases = {
          {{"--quiet", al}, {al, "--quiet"}},
          {{"--search", "sample", al}, {al, "--search", "sample"}},
          {{"--search=ehc", "--quiet", al, "-p"}, {al, "-p", "--search=ehc", "--quiet"}},
          {{"--time-limit", "60", al, "-e", "flush", "dunk(p1)"},
           {al, "-e", "flush", "dunk(p1)", "--time-limit", "60"}},
          {{"--names", pddl, problem}, {pddl, problem, "--names"}},
          {{"--quiet", "--search", "sample", pddl, problem, "--names"},
           {pddl, problem, "--names", "--quiet", "--search", "sample"}},
          // a bad value is named as it is after the file
          {{"--search", "fast", al}, {al, "--search", "fast"}},
          {{"--search", "auto", "--jobs", "2", "--quiet", al},
           {al, "--search", "auto", "--jobs", "2", "--quiet"}},
      };
  for (const auto& [before, after] : cases) {
    SCOPED_TRACE(::testing::PrintToString(before));
    // Both outputs are cut at "Total time" before they are compared. Where the text is absent,
    // find returns npos and substr(0, npos) gives the whole string, so output without a statistics
    // block is compared in full.
    const auto a = run_binary(before);
    const auto b = run_binary(after);
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.err, b.err);
    // The statistics block's times differ from run to run.
    EXPECT_EQ(a.out.substr(0, a.out.find("Total time")),
              b.out.substr(0, b.out.find("Total time")));
    // The pair with --search fast is meant to fail, so it has no plan to look for. For a
    // successful pair, equal outputs are not enough: the action dunk has to appear, or two runs
    // that both printed no plan would pass.
    if (a.status == 0) {
      EXPECT_NE(a.out.find("dunk"), std::string::npos);
    }
  }
}

// The file name is echoed as a message shows input: escaped.
TEST(CommandLine, UnreadableFileNameIsShownEscaped) {
  // The argument holds one carriage return byte. Printed raw it would send a terminal's cursor
  // back to the start of the line, and what follows would overwrite the message; the expected text
  // has the two characters backslash and r in its place.
  auto r = run_binary({"/no/such/dir/a\rb.al"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, BIN +
                       ": File /no/such/dir/a\\rb.al cannot be opened: No "
                       "such file or directory.\n");
}

// Checks that the argument list is accepted and work on the domain begins, not what the run then
// finds. Some lists name actions that the domain does not have, such as b and move(2,table), so
// the test asks for a status other than 1 and does not insist on 0.
TEST(CommandLine, AcceptedArgumentListsGoOnToBuildTheDomain) {
  TempFile domain(DOMAIN_TEXT);
  // Repeated flags and a second -e are accepted. In "-e -o" the flag ends the action list at once
  // and leaves an empty plan, whereas -e as the very last argument is refused in the first test.
  const std::vector<std::vector<std::string>> cases = {
      {"FILE"},
      {"FILE", "-pc", "-ph", "-p", "-o"},
      {"FILE", "-o", "-o", "-pc", "-pc"},
      {"FILE", "-e", "a", "b", "-p"},
      {"FILE", "-e", "-o"},  // an empty plan
      {"FILE", "-e", "a", "-e", "move(2,table)"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    auto r = run_binary(with_file(args, domain.path()));
    // rfind with position 0 can match at the very start and nowhere else, so this tests how the
    // output begins without searching the rest of it.
    EXPECT_EQ(r.out.rfind("Building domain...", 0), 0u) << r.out;
    EXPECT_NE(r.status, 1) << r.err;
    // Other text on standard error is allowed here, unlike in the tests that compare the whole
    // stream; the output is added to the failure message to show what was there.
    EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
  }
}

}  // namespace

namespace {

// A long option with a value it cannot take names the option and the
// values it takes, on standard error, with status 1.
TEST(CommandLine, BadLongOptionValuesAreNamed) {
  TempFile domain(DOMAIN_TEXT);
  // The messages are given whole here, with the ERROR prefix and the newline. A value must be a
  // number to its last character, so 12MB and 4e6 are refused. Some conflicts depend on an option
  // being given at all: --search=default clashes with --optimal although it asks for the default,
  // and --heuristic goals is refused with the sampled search. Where --search is repeated the last
  // one counts, so --jobs fails once ehc follows auto.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"FILE", "--search", "astar"},
       "ERROR: Option --search takes default, ehc, gbfs, alt, sample or auto, "
       "not "
       "\"astar\".\n"},
      {{"FILE", "--heuristic=hmax"},
       "ERROR: Option --heuristic takes goals or rp, not \"hmax\".\n"},
      {{"FILE", "--time-limit", "-1"},
       "ERROR: Option --time-limit takes a number of seconds above 0, not "
       "\"-1\".\n"},
      {{"FILE", "--time-limit=nan"},
       "ERROR: Option --time-limit takes a number of seconds above 0, not "
       "\"nan\".\n"},
      {{"FILE", "--memory-limit", "12MB"},
       "ERROR: Option --memory-limit takes a whole number above 0, not "
       "\"12MB\".\n"},
      {{"FILE", "--max-clauses=0"},
       "ERROR: Option --max-clauses takes a whole number above 0, not "
       "\"0\".\n"},
      {{"FILE", "--max-literals", "4e6"},
       "ERROR: Option --max-literals takes a whole number above 0, not "
       "\"4e6\".\n"},
      {{"FILE", "--simplify", "none"},
       "ERROR: Option --simplify takes vivify or units, not \"none\".\n"},
      {{"FILE", "--heuristic", "rp"},
       "ERROR: Option --heuristic rp needs --search ehc, gbfs or alt.\n"},
      {{"FILE", "--search=default", "--heuristic=rp"},
       "ERROR: Option --heuristic rp needs --search ehc, gbfs or alt.\n"},
      {{"FILE", "--replay="},
       "ERROR: Option --replay takes a file name, not \"\".\n"},
      {{"FILE", "--search", "sample", "--heuristic", "goals"},
       "ERROR: Options --heuristic and --simplify do not apply to --search "
       "sample.\n"},
      {{"FILE", "--simplify=units", "--search=sample"},
       "ERROR: Options --heuristic and --simplify do not apply to --search "
       "sample.\n"},
      {{"FILE", "--optimal", "--search", "ehc"},
       "ERROR: Option --optimal does not combine with --search.\n"},
      {{"FILE", "--search=default", "--optimal"},
       "ERROR: Option --optimal does not combine with --search.\n"},
      {{"FILE", "--optimal", "--heuristic", "rp"},
       "ERROR: Options --heuristic and --simplify do not apply to "
       "--optimal.\n"},
      {{"FILE", "--simplify=vivify", "--optimal"},
       "ERROR: Options --heuristic and --simplify do not apply to "
       "--optimal.\n"},
      {{"FILE", "--anytime"},
       "ERROR: Option --anytime needs --search ehc, gbfs, alt or sample.\n"},
      {{"FILE", "--search=default", "--anytime", "--time-limit", "5"},
       "ERROR: Option --anytime needs --search ehc, gbfs, alt or sample.\n"},
      {{"FILE", "--anytime", "--optimal"},
       "ERROR: Option --anytime does not combine with --optimal.\n"},
      {{"FILE", "--search", "auto", "--jobs", "0"},
       "ERROR: Option --jobs takes a whole number above 0, not \"0\".\n"},
      {{"FILE", "--search=auto", "--jobs=-2"},
       "ERROR: Option --jobs takes a whole number above 0, not \"-2\".\n"},
      {{"FILE", "--search", "auto", "--jobs", "two"},
       "ERROR: Option --jobs takes a whole number above 0, not \"two\".\n"},
      {{"FILE", "--search", "auto", "--jobs="},
       "ERROR: Option --jobs takes a whole number above 0, not \"\".\n"},
      {{"FILE", "--jobs", "2"}, "ERROR: Option --jobs needs --search auto.\n"},
      {{"FILE", "--search", "sample", "--jobs", "1"},
       "ERROR: Option --jobs needs --search auto.\n"},
      {{"FILE", "--jobs", "2", "--search", "auto", "--search", "ehc"},
       "ERROR: Option --jobs needs --search auto.\n"},
      {{"FILE", "--search", "auto", "--heuristic", "rp"},
       "ERROR: Options --heuristic and --simplify do not apply to --search "
       "auto.\n"},
      {{"FILE", "--simplify=units", "--search=auto"},
       "ERROR: Options --heuristic and --simplify do not apply to --search "
       "auto.\n"},
      {{"FILE", "--search", "auto", "--optimal"},
       "ERROR: Option --optimal does not combine with --search.\n"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    auto r = run_binary(with_file(args, domain.path()));
    EXPECT_EQ(r.status, 1);
    // Empty output shows two things: the usage text is left out for a bad value, and the refusal
    // comes before the "Building domain..." line that an accepted list prints first.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, message);
  }
}

}  // namespace
