// The command line: argument 1 names the domain file, the options from
// argument 2 on set the planner's run fields, as the option table says;
// "-e" switches to replaying the action names that follow it.  Long options
// are also written "--search=ehc", and may stand before the domain file,
// where they are moved after the files; a PDDL problem file may stand as
// argument 2, before any option.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "cli/option_table.hpp"
#include "base/output.hpp"
#include "run/planner.hpp"
#include "base/status.hpp"
#include "search/modes.hpp"

namespace {

bool is_option(const char* arg) { return arg[0] == '-'; }

[[noreturn]] void bad_value(const std::string& option, const std::string& value,
                            const char* wanted) {
  std::cerr << "ERROR: Option " << option << " takes " << wanted << ", not \""
            << shown(value) << "\"." << std::endl;
  end_run(Status::UsageOrInput);
}

// A whole positive number of at most 2^53, so that it converts exactly.
std::uint64_t positive_count(const std::string& option,
                             const std::string& value) {
  const char* text = value.c_str();
  char* end = nullptr;
  errno = 0;
  const unsigned long long n = std::strtoull(text, &end, 10);
  if (value.empty() || !std::isdigit(static_cast<unsigned char>(text[0])) ||
      *end != '\0' || errno == ERANGE || n == 0 || n > (1ULL << 53))
    bad_value(option, value, "a whole number above 0");
  return n;
}

double positive_seconds(const std::string& option, const std::string& value) {
  const char* text = value.c_str();
  char* end = nullptr;
  errno = 0;
  const double s = std::strtod(text, &end);
  if (value.empty() ||
      !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.') ||
      *end != '\0' || errno == ERANGE || !std::isfinite(s) || s <= 0 || s > 1e9)
    bad_value(option, value, "a number of seconds above 0");
  return s;
}

// "a, b or c": the words of a choice option, for its message.
std::string word_list(const std::vector<OptionChoice>& choices) {
  std::string text;
  for (std::size_t i = 0; i < choices.size(); ++i)
    text += (i == 0                    ? ""
             : i + 1 == choices.size() ? " or "
                                       : ", ") +
            std::string(choices[i].word);
  return text;
}

// The value of an option checked against its kind; a value it cannot take
// ends the run.
OptionValue checked_value(const OptionRow& row, const std::string& text) {
  OptionValue v;
  v.text = text;
  switch (row.kind) {
    case ValueKind::Choice: {
      const std::vector<OptionChoice> choices = option_choices(row.name);
      for (const OptionChoice& c : choices)
        if (text == c.word) {
          v.choice = c.code;
          return v;
        }
      bad_value(row.name, text, word_list(choices).c_str());
    }
    case ValueKind::Count:
      v.count = positive_count(row.name, text);
      break;
    case ValueKind::Seconds:
      v.seconds = positive_seconds(row.name, text);
      break;
    default:
      break;
  }
  return v;
}

// The edit distance of a and b, an adjacent swap counting as one edit: the
// slips of typing ("--serach").
std::size_t typing_distance(const std::string& a, const std::string& b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1,
                                          std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                          d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

// " Did you mean --search?" for a long option within two slips of a known
// one (one slip for the short names, where two would match almost any).
std::string suggestion(const std::string& name) {
  if (name.rfind("--", 0) != 0 || name.size() < 4) return "";
  const char* best = nullptr;
  std::size_t best_distance = 0;
  for (const OptionRow& row : option_table()) {
    const std::string known = row.name;
    if (known.rfind("--", 0) != 0) continue;
    const std::size_t d = typing_distance(name, known);
    const std::size_t allowed = known.size() <= 6 ? 1 : 2;
    if (d <= allowed && (best == nullptr || d < best_distance)) {
      best = row.name;
      best_distance = d;
    }
  }
  return best == nullptr ? "" : " Did you mean " + std::string(best) + "?";
}

// Whether the long option arg, as written, takes the next argument as its
// value.
bool takes_next_argument(const std::string& arg) {
  if (arg.find('=') != std::string::npos) return false;
  const OptionRow* row = find_option(arg);
  return row != nullptr && row->kind != ValueKind::None &&
         row->kind != ValueKind::Actions;
}

// Moves the long options (with their values) that stand before the first
// file to after the files: "--quiet d.al" is read as "d.al --quiet".  The
// single-dash options keep their places, so "-e" and "-h" mean what they
// did as argument 1.  Returns false when only long options were given.
bool move_leading_options(int argc, char** argv) {
  int i = 1;
  while (i < argc && std::string(argv[i]).rfind("--", 0) == 0)
    i += takes_next_argument(argv[i]) && i + 1 < argc ? 2 : 1;
  if (i == 1) return true;
  if (i >= argc) return false;
  int files = i + 1;
  // A PDDL problem file follows its domain before any option.
  if (files < argc && !is_option(argv[files])) ++files;
  std::rotate(argv + 1, argv + i, argv + files);
  return true;
}

// Reads the option at argv[i], and the values it takes, into the planner.
// A long option's value is the text after "=" or else the next argument,
// taken whole.  Returns the option's name.
const char* scan_option(Planner& planner, int argc, char** argv, int& i) {
  const std::string arg = argv[i];
  const bool is_long = arg.rfind("--", 0) == 0;
  const std::size_t eq = is_long ? arg.find('=') : std::string::npos;
  const std::string name = arg.substr(0, eq);
  const OptionRow* row = find_option(name);
  if (row == nullptr)
    print_usage(argv[0],
                "Unknown option \"" + shown(arg) + "\"." + suggestion(name));
  OptionValue value;
  if (row->kind == ValueKind::None || row->kind == ValueKind::Actions) {
    if (eq != std::string::npos)
      print_usage(argv[0], "Option " + name + " takes no value.");
  } else if (eq != std::string::npos) {
    value = checked_value(*row, arg.substr(eq + 1));
  } else {
    if (i == argc - 1)
      print_usage(argv[0], "Option " + name + " needs a value.");
    value = checked_value(*row, argv[++i]);
  }
  value.program = argv[0];
  value.option = row->name;
  if (row->kind == ValueKind::Actions) {
    if (i == argc - 1)
      print_usage(argv[0], name + " needs at least one action.");
    // Each argument is one whole action name, parentheses and commas
    // included; the first argument that looks like an option ends the list.
    while (i + 1 < argc && !is_option(argv[i + 1]))
      planner.m_plan.push_back(argv[++i]);
  }
  row->set(planner, value);
  return row->name;
}

}  // namespace

void scan_options(Planner& planner, int argc, char** argv) {
  if (argc < 2) print_usage(argv[0], "No domain file given.");
  if (!move_leading_options(argc, argv)) {
    // Only long options: --help or --version acts, anything else lacks
    // the file.
    for (int i = 1; i < argc; ++i)
      if (const OptionRow* row = find_option(argv[i]); row && row->at_once) {
        OptionValue value;
        value.program = argv[0];
        value.option = row->name;
        row->set(planner, value);
      }
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      const std::string name = arg.substr(0, arg.find('='));
      if (arg.rfind("--", 0) == 0 && find_option(name) == nullptr)
        print_usage(argv[0], "Unknown option \"" + shown(arg) + "\"." +
                                 suggestion(name));
    }
    print_usage(argv[0], "No domain file given.");
  }
  if (const OptionRow* row = find_option(argv[1]); row && row->at_once) {
    OptionValue value;
    value.program = argv[0];
    value.option = row->name;
    row->set(planner, value);
  }
  int first = 2;
  if (argc > 2 && !is_option(argv[2])) {
    planner.m_problem_file = argv[2];
    first = 3;
  }
  std::set<std::string> given;
  for (int i = first; i < argc; ++i)
    given.insert(scan_option(planner, argc, argv, i));
  // A replay and a validation are two different runs, and a replay has one
  // source of actions.
  const char* const exclusive[][2] = {
      {"-e", "--validate"}, {"--replay", "--validate"}, {"-e", "--replay"}};
  for (const auto& [a, b] : exclusive)
    if (given.count(a) && given.count(b))
      print_usage(argv[0],
                  std::string(a) + " and " + b + " cannot be combined.");
  if (given.count("--replay") && planner.m_replay_file.empty())
    bad_value("--replay", "", "a file name");
  // A mode picked by a flag of its own (--optimal) is a search of its own.
  for (const SearchModeEntry* mode : search_modes())
    if (std::string(mode->option) != "--search" && given.count(mode->option) &&
        given.count("--search")) {
      std::cerr << "ERROR: Option " << mode->option
                << " does not combine with --search." << std::endl;
      end_run(Status::UsageOrInput);
    }
  const SearchModeEntry& mode = *planner.m_search_mode;
  const bool by_search = std::string(mode.option) == "--search";
  // The search for shorter plans follows the modes that shorten their plans:
  // the default search's output is fixed, and --optimal's plan is shortest.
  if (planner.m_anytime && !mode.shortens_plans) {
    if (by_search)
      std::cerr << "ERROR: Option --anytime needs --search "
                << search_mode_list(&SearchModeEntry::shortens_plans) << "."
                << std::endl;
    else
      std::cerr << "ERROR: Option --anytime does not combine with "
                << mode.option << "." << std::endl;
    end_run(Status::UsageOrInput);
  }
  const std::string portfolio = mode_option_text(portfolio_search_mode());
  // The portfolio picks each mode's own ranking and simplification; only
  // it runs modes side by side.
  if (planner.m_portfolio && (planner.m_heuristic != HEURISTIC_AUTO ||
                              planner.m_simplify != SIMPLIFY_AUTO)) {
    std::cerr << "ERROR: Options --heuristic and --simplify do not apply to "
              << portfolio << "." << std::endl;
    end_run(Status::UsageOrInput);
  }
  if (given.count("--jobs") && !planner.m_portfolio) {
    std::cerr << "ERROR: Option --jobs needs " << portfolio << "."
              << std::endl;
    end_run(Status::UsageOrInput);
  }
  // The default search is defined by its goal counts.
  if (mode.belief_states && !mode.ranks_by_heuristic &&
      planner.m_heuristic == HEURISTIC_RP) {
    std::cerr << "ERROR: Option --heuristic rp needs --search "
              << search_mode_list(&SearchModeEntry::ranks_by_heuristic)
              << "." << std::endl;
    end_run(Status::UsageOrInput);
  }
  // The sampled and optimal searches rank explicit worlds with their own
  // estimates.
  if (!mode.belief_states && (planner.m_heuristic != HEURISTIC_AUTO ||
                              planner.m_simplify != SIMPLIFY_AUTO)) {
    std::cerr << "ERROR: Options --heuristic and --simplify do not apply to "
              << mode_option_text(mode) << "." << std::endl;
    end_run(Status::UsageOrInput);
  }
}
