// The list of declared search modes.  The declarations are made as the
// program starts, in whatever order the linker put their files, and read
// only after that; the list is kept sorted by rank as they come.
#include "search/modes.hpp"

#include <algorithm>
#include <deque>
#include <iostream>

#include "base/run_error.hpp"

namespace {

struct Registry {
  std::deque<SearchModeEntry> entries;  // stable addresses
  std::vector<const SearchModeEntry*> sorted;
};

Registry& registry() {
  static Registry r;
  return r;
}

// A list without its mode is a fault of the build, not of the input.
[[noreturn]] void missing(const char* what) {
  throw RunError(Status::Internal, std::string("ERROR: Internal error: no ") +
                                       what + " search mode.\n");
}

}  // namespace

SearchModeDeclaration::SearchModeDeclaration(const SearchModeEntry& entry) {
  Registry& r = registry();
  r.entries.push_back(entry);
  const SearchModeEntry* added = &r.entries.back();
  r.sorted.insert(std::upper_bound(r.sorted.begin(), r.sorted.end(), added,
                                   [](const SearchModeEntry* a,
                                      const SearchModeEntry* b) {
                                     return a->rank < b->rank;
                                   }),
                  added);
}

const std::vector<const SearchModeEntry*>& search_modes() {
  return registry().sorted;
}

const SearchModeEntry* find_search_mode(const std::string& name) {
  for (const SearchModeEntry* mode : search_modes())
    if (name == mode->name) return mode;
  return nullptr;
}

const SearchModeEntry& default_search_mode() {
  for (const SearchModeEntry* mode : search_modes())
    if (mode->make != nullptr) return *mode;
  missing("default");
}

const SearchModeEntry& portfolio_search_mode() {
  for (const SearchModeEntry* mode : search_modes())
    if (mode->make == nullptr) return *mode;
  missing("portfolio");
}

std::string mode_option_text(const SearchModeEntry& mode) {
  const std::string option = mode.option;
  return option == "--search" ? option + " " + mode.name : option;
}

std::string search_mode_list(bool SearchModeEntry::*flag,
                             const char* last_joint) {
  std::vector<const char*> names;
  for (const SearchModeEntry* mode : search_modes())
    if (std::string(mode->option) == "--search" && mode->*flag)
      names.push_back(mode->name);
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
    text += std::string(i == 0                  ? ""
                        : i + 1 == names.size() ? last_joint
                                                : ", ") +
            names[i];
  return text;
}
