// A hand-written reader of s-expressions.  It keeps an explicit stack of
// open lists instead of recursing, so the depth of the input never reaches
// the call stack; the depth is bounded all the same for the walks after it.
#include "pddl/sexpr.hpp"

#include <cctype>

namespace pddl {

namespace {

bool is_delimiter(char c) {
  return c == '(' || c == ')' || c == ';' || c == ' ' || c == '\t' ||
         c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

bool read_sexprs(const std::string& text, std::vector<Sexpr>& out,
                 std::string& error, int& error_line) {
  // open[k] is the list being filled at depth k + 1; open.back() the
  // innermost.  Pointers stay valid: a list only grows while it is the
  // innermost, and a child is pushed onto the stack only after it has been
  // appended to its parent.
  std::vector<Sexpr*> open;
  int line = 1;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (c == ';') {
      while (i < n && text[i] != '\n') ++i;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++i;
    } else if (c == '(') {
      if (static_cast<int>(open.size()) >= MAX_NESTING) {
        error = "lists nested deeper than " + std::to_string(MAX_NESTING) +
                " levels";
        error_line = line;
        return false;
      }
      std::vector<Sexpr>& siblings = open.empty() ? out : open.back()->items;
      siblings.push_back(Sexpr{true, "", {}, line});
      open.push_back(&siblings.back());
      ++i;
    } else if (c == ')') {
      if (open.empty()) {
        error = "unbalanced \")\"";
        error_line = line;
        return false;
      }
      open.pop_back();
      ++i;
    } else {
      std::size_t j = i;
      while (j < n && !is_delimiter(text[j])) ++j;
      std::string atom = text.substr(i, j - i);
      for (char& a : atom)
        a = static_cast<char>(std::tolower(static_cast<unsigned char>(a)));
      if (open.empty()) {
        error = "text outside parentheses";
        error_line = line;
        return false;
      }
      open.back()->items.push_back(Sexpr{false, std::move(atom), {}, line});
      i = j;
    }
  }
  if (!open.empty()) {
    error = "missing \")\" for the list opened";
    error_line = open.back()->line;
    return false;
  }
  return true;
}

}  // namespace pddl
