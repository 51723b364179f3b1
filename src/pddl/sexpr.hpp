// S-expressions of PDDL text: lists and atoms with the line each starts on.
// Atoms are lower-cased (PDDL names are case-insensitive) and ";" starts a
// comment up to the end of the line.
#pragma once

#include <string>
#include <vector>

namespace pddl {

// Nesting deeper than this is refused, so that no later walk over an
// expression recurses without bound.
constexpr int MAX_NESTING = 1000;

struct Sexpr {
  bool is_list = false;
  std::string atom;          // the lower-cased text of an atom
  std::vector<Sexpr> items;  // the members of a list
  int line = 0;              // line of the atom or of the opening "("

  bool is_atom(const char* text) const { return !is_list && atom == text; }
  // True for a list whose first member is the atom head.
  bool is_form(const char* head) const {
    return is_list && !items.empty() && items[0].is_atom(head);
  }
};

// Reads every top-level expression of text.  False, with the message in
// error and its line in error_line, on an unbalanced parenthesis, a
// top-level atom or nesting beyond MAX_NESTING.
bool read_sexprs(const std::string& text, std::vector<Sexpr>& out,
                 std::string& error, int& error_line);

}  // namespace pddl
