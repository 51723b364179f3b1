// Literal names and codes: grounding a name through the literal table,
// complementing, and writing a literal as its fluent number (or, with
// --names, its fluent's name).
#include <cstdlib>
#include <iostream>

#include "base/output.hpp"
#include "run/planner.hpp"
#include "base/quiet.hpp"
#include "base/status.hpp"

// Translates between literal names and integer codes. Grounding looks a name up in m_map and ends
// the run if it is undeclared; convert goes back from a code to a name through the reader's
// fluents. The set overloads apply the single-literal step to each element.
Literal Planner::ground(const std::string& x) const {
  auto it = m_map.find(x);
  if (it == m_map.end()) {
    const ResultScope error;
    std::cout << "ERROR: Literal " << shown(x) << " is undeclared.\n"
              << "Check the fluent declaration.\n\n"
              << std::flush;
    // This call must not return: the iterator is at the end here, and the return below
    // dereferences it.
    end_run(Status::UsageOrInput);
  }
  return it->second;
}

Literals Planner::ground(const StringList* x) const {
  Literals result;
  for (const std::string& name : *x) result.insert(ground(name));
  return result;
}

Literals Planner::negate(const Literals& x) const {
  Literals result;
  for (Literal l : x) result.insert(complement(l));
  return result;
}

std::string Planner::literal_text(Literal l) const {
  return ::literal_text(l, m_fluent_names, m_names);
}

void Planner::print(const Literal& l) const { std::cout << literal_text(l); }

void Planner::print(const Literals& x) const {
  bool first = true;
  for (Literal l : x) {
    if (!first) std::cout << ',';
    print(l);
    first = false;
  }
}

std::string Planner::convert(const Literal& l) const {
  // The low bit marks negation and the rest is the fluent's position: code 5 gives position 2, so
  // "-" and the third name. A position past the last fluent yields an empty string.
  const std::size_t fluent = l >> 1;
  if (fluent >= m_reader->m_fluents.size()) return "";
  auto it = m_reader->m_fluents.begin();
  std::advance(it, fluent);
  return (l & 1u) ? "-" + *it : *it;
}

StringList Planner::convert(const Literals& x) const {
  StringList result;
  for (Literal l : x) result.insert(convert(l));
  return result;
}
