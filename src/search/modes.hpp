// The search modes, each declared once in its own file: the word that names
// it, its paragraph of the usage text, the options it takes, its share of
// the portfolio's time and how it is made.  The option table, the usage
// text, the option checks, the manual page and the portfolio all read them.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class Planner;
class SearchAlgorithm;

struct SearchModeEntry {
  const char* name;  // the value of --search, and the mode's name in output
  // The place of the mode in every list of modes the planner prints.
  int rank;
  // The option that picks it: "--search" with the name as its value, or a
  // flag of its own.
  const char* option = "--search";
  // Its paragraph of the usage text, and the option whose paragraph it
  // follows there.  A mode without lines of its own is described in the
  // paragraph of the mode ranked before it, whose words it joins.
  std::vector<const char*> help = {};
  const char* help_after = "";
  // Whether the mode searches belief states; the sampled and optimal
  // searches step explicit worlds, need no negated goal and take no
  // --heuristic or --simplify.
  bool belief_states = false;
  // Whether --heuristic rp applies: the mode ranks belief states with a
  // heuristic.
  bool ranks_by_heuristic = false;
  // Whether the plan found is shortened before it is printed: not the
  // default search's, whose output is fixed, nor a plan proved shortest;
  // also whether --anytime and --shorten apply.
  bool shortens_plans = false;
  // Its turn in --search auto (0: not run there), and its weight: a mode
  // gets the time left to its slot times its weight over the weights of
  // the modes still to run there.
  int portfolio_turn = 0;
  double portfolio_weight = 0;
  // Null for --search auto itself, which runs the other modes as processes
  // of their own.
  std::unique_ptr<SearchAlgorithm> (*make)(Planner& planner) = nullptr;
};

// The belief-state modes work on the planner; the world modes get the
// ground task when they run.
template <class Mode>
std::unique_ptr<SearchAlgorithm> make_search_mode(Planner& planner) {
  if constexpr (std::is_constructible_v<Mode, Planner&>)
    return std::make_unique<Mode>(planner);
  else
    return std::make_unique<Mode>();
}

// A mode's file enters its declaration in the list with one of these, at
// namespace scope.
struct SearchModeDeclaration {
  explicit SearchModeDeclaration(const SearchModeEntry& entry);
};

// Every mode declared, in the order of their ranks.
const std::vector<const SearchModeEntry*>& search_modes();

// The mode that name names, or null.
const SearchModeEntry* find_search_mode(const std::string& name);

// The mode of a run that names none (the first by rank), and the mode that
// runs the others (--search auto).
const SearchModeEntry& default_search_mode();
const SearchModeEntry& portfolio_search_mode();

// How a mode is named on the command line: "--search sample", "--optimal".
std::string mode_option_text(const SearchModeEntry& mode);

// "a, b or c" ("a and b" with the word and): the names of the modes picked
// by --search that have the flag, in rank order.
std::string search_mode_list(bool SearchModeEntry::*flag,
                             const char* last_joint = " or ");
