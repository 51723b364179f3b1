// The parsed domain model and its name helpers.
#include "lang/reader.hpp"

Reader reader;

std::string get_negation(const std::string& s) {
  if (!s.empty() && s[0] == '-') return s.substr(1);
  return "-" + s;
}

bool is_consistent(const StringList& a, const StringList& b) {
  for (const std::string& x : b)
    if (a.count(get_negation(x)) != 0) return false;
  return true;
}
