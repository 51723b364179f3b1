// The option table.  The rows of the long options stand in the order of
// their paragraphs in the usage text, which keeps its earlier lines as they
// were: options added later come last.  The rows of --search and --optimal
// come from the modes' declarations (search/modes.hpp), each after the row
// its mode names.
#include "cli/option_table.hpp"

#include <deque>
#include <iostream>

#include "base/status.hpp"
#include "base/version.hpp"
#include "run/planner.hpp"
#include "search/modes.hpp"

namespace {

// The word names a declared mode (search/modes.hpp); the choices' codes are
// not read.  The portfolio keeps the default mode for what is not searched.
void set_search(Planner& p, const OptionValue& v) {
  // The lookup's result is used without a null test, so the word must already be known. The
  // scanner ensures this by matching it against option_choices, whose words for --search are the
  // modes' own names, put there by mode_row.
  const SearchModeEntry* mode = find_search_mode(v.text);
  // A mode with no make function is taken as the portfolio. Both fields are assigned on every
  // call, so when --search is given twice the later word fully replaces the earlier one.
  p.m_portfolio = mode->make == nullptr;
  p.m_search_mode = p.m_portfolio ? &default_search_mode() : mode;
}

// A mode picked by a flag of its own (--optimal).
void set_mode_flag(Planner& p, const OptionValue& v) {
  // v.option is the name from the option's row, which mode_row copied from the mode's own
  // declaration, so the comparison finds the mode again. It compares text rather than pointers,
  // and if several modes shared one flag the last of them would win.
  for (const SearchModeEntry* mode : search_modes())
    if (std::string(mode->option) == v.option) p.m_search_mode = mode;
}

// Help lines made from the list of modes, kept for the life of the table.
const char* kept(const std::string& line) {
  // The rows hold bare char pointers into these strings. Appending to a deque leaves its existing
  // elements where they are, while a vector could move them when it grows and leave the earlier
  // pointers dangling.
  static std::deque<std::string> lines;
  return lines.emplace_back(line).c_str();
}

// The program name comes from the value, so a caller must fill in v.program even though the option
// takes no argument; the scanner does so on each path that calls a setter.
[[noreturn]] void show_help(Planner&, const OptionValue& v) {
  write_usage(v.program);
  std::cout << std::flush;
  end_run(Status::Ok);
}

[[noreturn]] void show_version(Planner&, const OptionValue&) {
  std::cout << version_line() << std::endl;
  end_run(Status::Ok);
}

// The rows but those of the modes, which follow the rows their
// declarations name.  The options of the fixed usage text only record
// (but -e).
std::vector<OptionRow> fixed_rows() {
  // Each row lists name, kind, place-holder, choices, default, help lines and setter, in the order
  // of OptionRow's members; at_once stays false where it is left out. The setters capture nothing,
  // which is what lets them convert to plain function pointers. A row with empty help is accepted
  // on the command line but gets no paragraph from appended_usage.
  return {
    {"-e",
     ValueKind::Actions,
     "action1 action2 ...",
     {},
     "",
     {},
     [](Planner& p, const OptionValue&) { p.m_task = DOPLAN; }},
    {"-p",
     ValueKind::None,
     "",
     {},
     "",
     {},
     [](Planner& p, const OptionValue&) { p.m_detect_essential = false; }},
    {"-o",
     ValueKind::None,
     "",
     {},
     "",
     {},
     [](Planner& p, const OptionValue&) { p.m_output_decisive = true; }},
    {"-pc",
     ValueKind::None,
     "",
     {},
     "",
     {},
     [](Planner& p, const OptionValue&) { p.m_semantics = PC; }},
    {"-ph",
     ValueKind::None,
     "",
     {},
     "",
     {},
     [](Planner& p, const OptionValue&) { p.m_semantics = PH; }},
    {"-h", ValueKind::None, "", {}, "", {}, show_help, true},
    {"--heuristic",
     ValueKind::Choice,
     "",
     {{"goals", HEURISTIC_GOALS}, {"rp", HEURISTIC_RP}},
     "the search's own",
     {"Rank belief states by satisfied goals or by the length",
      "of a relaxed plan (the default of ehc and gbfs)."},
     [](Planner& p, const OptionValue& v) {
       // The code was copied from the matching entry of this row's choices, so the cast gives back
       // an enumerator: "rp" arrives here as HEURISTIC_RP.
       p.m_heuristic = static_cast<HeuristicKind>(v.choice);
     }},
    {"--time-limit",
     ValueKind::Seconds,
     "SECONDS",
     {},
     "none",
     {"End the run after this time (status 4)."},
     [](Planner& p, const OptionValue& v) { p.m_time_limit = v.seconds; }},
    {"--memory-limit",
     ValueKind::Count,
     "MB",
     {},
     "none",
     {"Limit the memory of the process (status 3 when spent)."},
     [](Planner& p, const OptionValue& v) { p.m_memory_limit = v.count; }},
    {"--max-clauses",
     ValueKind::Count,
     "N",
     {},
     "1000000",
     {"Refuse a formula whose clause form or negation would",
      "pass N clauses (default 1000000)."},
     [](Planner& p, const OptionValue& v) { p.m_clause_limit = v.count; }},
    {"--max-literals",
     ValueKind::Count,
     "N",
     {},
     "2000000",
     {"Refuse an initial formula or a goal statement whose clause",
      "form would hold more than N literals (default 2000000)."},
     [](Planner& p, const OptionValue& v) { p.m_literal_limit = v.count; }},
    {"--max-actions",
     ValueKind::Count,
     "N",
     {},
     "200000",
     {"Refuse a PDDL task whose grounding makes more than N",
      "actions before pruning (default 200000)."},
     [](Planner& p, const OptionValue& v) { p.m_action_limit = v.count; }},
    {"--validate",
     ValueKind::Text,
     "PLANFILE",
     {},
     "",
     {"Check the plan in PLANFILE from every initial world",
      "instead of searching (status 2 when it fails)."},
     [](Planner& p, const OptionValue& v) {
       // Setters run in command-line order and -e and --replay write m_task too, so the last one
       // would win; scan_options rejects those pairs once all the options are read.
       p.m_task = VALIDATE;
       p.m_validate_file = v.text;
     }},
    {"--names",
     ValueKind::None,
     "",
     {},
     "",
     {"Write literals by their fluents' names."},
     [](Planner& p, const OptionValue&) { p.m_names = true; }},
    {"--plan-file",
     ValueKind::Text,
     "FILE",
     {},
     "",
     {"Also write the plan found to FILE, one action a line."},
     [](Planner& p, const OptionValue& v) { p.m_plan_file = v.text; }},
    {"--emit-al",
     ValueKind::Text,
     "FILE",
     {},
     "",
     {"Write the grounded domain to FILE in the action", "language and stop."},
     [](Planner& p, const OptionValue& v) { p.m_emit_al_file = v.text; }},
    {"--simplify",
     ValueKind::Choice,
     "",
     {{"vivify", SIMPLIFY_VIVIFY}, {"units", SIMPLIFY_UNITS}},
     "the search's own",
     {"Simplify each successor belief state by vivification",
      "(the default search's way) or by unit propagation",
      kept("only (the default of " +
           search_mode_list(&SearchModeEntry::ranks_by_heuristic, " and ") +
           ").")},
     [](Planner& p, const OptionValue& v) {
       p.m_simplify = static_cast<SimplifyKind>(v.choice);
     }},
    {"--replay",
     ValueKind::Text,
     "PLANFILE",
     {},
     "",
     {"Replay the plan in PLANFILE (either form that --validate",
      "reads) step by step, as -e does."},
     [](Planner& p, const OptionValue& v) {
       // This is the same task as -e, but the actions are named by a file instead of being
       // collected into m_plan by the scanner. An empty file name is refused only after the scan.
       p.m_task = DOPLAN;
       p.m_replay_file = v.text;
     }},
    {"--quiet",
     ValueKind::None,
     "",
     {},
     "",
     {"Print only the result (the plan, \"No plan was found.\",",
      "\"Time limit reached.\", the verdict) and the errors."},
     [](Planner& p, const OptionValue&) { p.m_quiet = true; }},
    {"--help",
     ValueKind::None,
     "",
     {},
     "",
     {"Print this text and stop (also -h)."},
     show_help,
     true},
    {"--version",
     ValueKind::None,
     "",
     {},
     "",
     {"Print the version of this build and stop."},
     show_version,
     true},
    {"--anytime",
     ValueKind::None,
     "",
     {},
     "",
     {kept("With --search " +
           search_mode_list(&SearchModeEntry::shortens_plans) +
           ": after the first"),
      "plan, search for shorter ones until the time limit or",
      "until the plan is proved shortest; print the best."},
     [](Planner& p, const OptionValue&) { p.m_anytime = true; }},
    {"--jobs",
     ValueKind::Count,
     "N",
     {},
     "1",
     {kept("With " + mode_option_text(portfolio_search_mode()) +
           ": run up to N modes at once.")},
     [](Planner& p, const OptionValue& v) { p.m_jobs = v.count; }},
    {"--shorten",
     ValueKind::Choice,
     "",
     {{"none", SHORTEN_NONE}, {"fast", SHORTEN_FAST}, {"full", SHORTEN_FULL}},
     "fast",
     {kept("With --search " +
           search_mode_list(&SearchModeEntry::shortens_plans) +
           ": print the first"),
      "plan as found (none), shortened for about as much work as",
      "the search did (fast, the default; full with --anytime),",
      "or shortened until nothing shortens it further (full)."},
     [](Planner& p, const OptionValue& v) {
       p.m_shorten = static_cast<ShortenKind>(v.choice);
     }},
    {"--json",
     ValueKind::Text,
     "FILE",
     {},
     "",
     {"Also write a JSON object on the run to FILE: the result,",
      "the plan, the statistics, the time and the peak memory."},
     [](Planner& p, const OptionValue& v) { p.m_json_file = v.text; }},
  };
}

// The row of a mode's paragraph; the modes without lines of their own that
// follow it in rank order join its words.
OptionRow mode_row(std::size_t first) {
  const std::vector<const SearchModeEntry*>& modes = search_modes();
  const SearchModeEntry& mode = *modes[first];
  const bool by_search = std::string(mode.option) == "--search";
  // Only the row that starts with the default mode shows a default; the modes are compared by
  // address, so this must be the very entry default_search_mode returns. The option also decides
  // the setter: --search looks the mode up by its word, a flag by its option name.
  OptionRow row{mode.option,
                by_search ? ValueKind::Choice : ValueKind::None,
                "",
                {},
                &mode == &default_search_mode() ? mode.name : "",
                mode.help,
                by_search ? set_search : set_mode_flag};
  if (!by_search) return row;
  // With modes A (help), B (no help) and C (help), all under --search, the row for A takes the
  // words A and B and stops at C, which gets its own row. A mode with another option ends the run
  // as well. The first mode is exempt from the test, since its own help would stop the loop at
  // once.
  for (std::size_t i = first; i < modes.size(); ++i) {
    if (i > first && (!modes[i]->help.empty() ||
                      std::string(modes[i]->option) != "--search"))
      break;
    // The code is a dummy 0, because set_search goes by the text of the word.
    row.choices.push_back({modes[i]->name, 0});
  }
  return row;
}

std::vector<OptionRow> all_rows() {
  // The fixed rows stay in a vector of their own, so that the loop below does not walk a vector it
  // is also growing.
  const std::vector<OptionRow> fixed = fixed_rows();
  const std::vector<const SearchModeEntry*>& modes = search_modes();
  // One flag per mode keeps a paragraph from being placed twice, and leaves the last call with
  // just the modes still waiting.
  std::vector<bool> placed(modes.size(), false);
  std::vector<OptionRow> rows;
  // A null name accepts every mode still unplaced and is tested first, so help_after is not read
  // then. Modes without help are passed over, as mode_row joins their words to an earlier row.
  const auto place_after = [&](const char* name) {
    for (std::size_t i = 0; i < modes.size(); ++i)
      if (!placed[i] && !modes[i]->help.empty() &&
          (name == nullptr || std::string(modes[i]->help_after) == name)) {
        placed[i] = true;
        rows.push_back(mode_row(i));
      }
  };
  for (const OptionRow& row : fixed) {
    rows.push_back(row);
    // This runs for fixed rows only, so a mode that names another mode's row as its predecessor is
    // left for the final call.
    place_after(row.name);
  }
  // A mode that names no row to follow comes last.
  place_after(nullptr);
  return rows;
}

}  // namespace

// The table is built on the first call and kept, so the row pointers given out by find_option stay
// valid while options are scanned.
const std::vector<OptionRow>& option_table() {
  static const std::vector<OptionRow> rows = all_rows();
  return rows;
}

// The match is exact, so a caller must cut off any "=value" first. For an option with several
// rows, the first one supplies the kind and the setter.
const OptionRow* find_option(const std::string& name) {
  for (const OptionRow& row : option_table())
    if (name == row.name) return &row;
  return nullptr;
}

// The words of all rows with this name are joined, so a --search word is accepted whichever
// paragraph explains it. An unknown name gives an empty list.
std::vector<OptionChoice> option_choices(const std::string& name) {
  std::vector<OptionChoice> all;
  for (const OptionRow& row : option_table())
    if (name == row.name)
      all.insert(all.end(), row.choices.begin(), row.choices.end());
  return all;
}

// A choice row shows its words in place of its place-holder: --heuristic gives "goals|rp". Only
// this row's words appear, so each --search paragraph is headed by the modes it explains.
std::string shown_value(const OptionRow& row) {
  if (row.kind != ValueKind::Choice) return row.value;
  std::string words;
  for (const OptionChoice& c : row.choices)
    words += (words.empty() ? "" : "|") + std::string(c.word);
  return words;
}

std::string appended_usage() {
  std::string text;
  for (const OptionRow& row : option_table()) {
    if (row.help.empty()) continue;
    const std::string value = shown_value(row);
    // The separating space is added only when there is a value: "  --time-limit SECONDS", but "
    // --quiet" with nothing after it.
    text += "  " + std::string(row.name) + (value.empty() ? "" : " ") + value +
            "\n";
    for (const char* line : row.help)
      text += "     " + std::string(line) + "\n";
  }
  return text;
}
