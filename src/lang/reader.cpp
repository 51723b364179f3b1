// The parsed domain model: the parse entry, the name helpers and the
// diagnostic dumps of what was read.
#include "lang/reader.hpp"

#include <cstdio>
#include <iostream>

#include "lang/lang.hpp"

// Defines the global reader, runs the parser over standard input and turns literal codes back into
// names. Names carry negation as a leading minus, codes as their low bit, and a fluent's number is
// its position in m_fluents. The print methods dump the model to standard output.
Reader reader;

std::string get_negation(const std::string& s) {
  if (!s.empty() && s[0] == '-') return s.substr(1);
  return "-" + s;
}

// Looks for clashes between the two sets only: {p} against {-p, q} gives false, while a
// contradictory pair inside one set does not count.
bool is_consistent(const StringList& a, const StringList& b) {
  for (const std::string& x : b)
    if (a.count(get_negation(x)) != 0) return false;
  return true;
}

int Reader::read() {
  // The reset comes first because yyparse pulls its tokens from the scanner; a result of 0 means
  // success.
  scanner_reset(stdin);
  return yyparse();
}

std::string Reader::name(Literal c) const {
  // With fluents a, b, c, code 5 gives position 2 and an odd remainder, hence -c; code 6 is out of
  // range and gives an empty string.
  const std::size_t fluent = c / 2;
  if (fluent >= m_fluents.size()) return "";
  auto it = m_fluents.begin();
  std::advance(it, fluent);
  return (c % 2 == 1) ? "-" + *it : *it;
}

StringList Reader::name(const Literals* x) const {
  StringList names;
  for (Literal c : *x) names.insert(name(c));
  return names;
}

namespace {

const char* const RULE = "----------------------------";

void print_joined(const StringList& names, const char* sep) {
  const char* between = "";
  for (const std::string& n : names) {
    std::cout << between << n;
    between = sep;
  }
}

}  // namespace

void Proposition::print() const {
  switch (n_type) {
    case EXECUTABILITY:
      std::cout << "executable " << act_name << ' ';
      break;
    case IMPOSSIBILITY:
      std::cout << "impossible " << act_name << ' ';
      break;
    case DYNAMIC:
      std::cout << act_name << " causes ";
      break;
    case STATIC:
      break;
  }
  // Options, when present, are printed in place of effect, as in [p | q].
  if (options.empty()) {
    print_joined(effect, ",");
  } else {
    const char* bar = "[";
    for (const StringList& o : options) {
      std::cout << bar;
      print_joined(o, ",");
      bar = " | ";
    }
    std::cout << ']';
  }
  const char* between = " if ";
  for (const std::string& n : precond) {
    std::cout << between << n;
    between = ",";
  }
}

void Reader::print() const {
  std::cout << "FLUENT DECLARATION\n" << RULE << '\n';
  print_joined(m_fluents, ",");
  std::cout << "\n\n";

  std::cout << "PROPOSITIONS\n" << RULE << '\n';
  for (const Proposition& p : m_propositions) {
    p.print();
    std::cout << '\n';
  }
  std::cout << '\n';

  std::cout << "INIT\n" << RULE << '\n' << '\n';

  std::cout << "GOAL \n" << RULE << '\n';
  const char* between = "";
  // An empty clause prints as (), and a goal without clauses leaves the section blank.
  for (const StringList& clause : m_gd) {
    std::cout << between << '(';
    print_joined(clause, " OR ");
    std::cout << ')';
    between = " AND ";
  }
  std::cout << "\n\n";

  std::cout << "STATISTICS \n"
            << RULE << '\n'
            << "Total actions: " << m_actions.size() << '\n'
            << "Total fluents: " << m_fluents.size() << '\n'
            << "Unknown fluents: " << '\n'
            << '\n';
}
