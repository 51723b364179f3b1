// The plan file reader.  Every line is read on its own: blank, a comment, a
// row of quoted names, or one competition action.  A file that holds the
// heading of a saved run is read from that heading on, so a run's whole
// output can be given back as it is.
#include "validate/plan_file.hpp"

#include <cctype>
#include <deque>
#include <sstream>

#include "pddl/pddl.hpp"
#include "task/ground_task.hpp"

namespace {

const char HEADING[] = "Found a plan of length ";

// A carriage return counts as a blank, so a file with Windows line ends
// reads like any other.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

struct Cursor {
  const std::string& text;
  std::size_t pos = 0;

  void skip_blanks() {
    while (pos < text.size() && is_blank(text[pos])) ++pos;
  }
  // At the end of the line or at a comment.
  bool at_end() const { return pos == text.size() || text[pos] == ';'; }
};

// The names of a row of quoted names, "a" "b(c)" ...; false with the reason
// when the row is not one.
bool read_quoted(Cursor& c, std::vector<std::string>& names, std::string& why) {
  while (!c.at_end()) {
    if (c.text[c.pos] != '"') {
      why = "text after a quoted name that is not one";
      return false;
    }
    const std::size_t close = c.text.find('"', c.pos + 1);
    if (close == std::string::npos) {
      why = "a quoted name has no closing quote";
      return false;
    }
    if (close == c.pos + 1) {
      why = "an empty action name";
      return false;
    }
    names.push_back(c.text.substr(c.pos + 1, close - c.pos - 1));
    c.pos = close + 1;
    c.skip_blanks();
  }
  return true;
}

bool is_token_char(char c) {
  return !is_blank(c) && c != '(' && c != ')' && c != '"' && c != ';';
}

// One competition action, "(pick-up b1)", as the name pick-up(b1), and
// "(flush)" as flush.
bool read_competition(Cursor& c, std::string& name, std::string& why) {
  ++c.pos;  // the opening parenthesis
  std::vector<std::string> tokens;
  for (;;) {
    c.skip_blanks();
    if (c.pos == c.text.size() || c.text[c.pos] == ';') {
      why = "an action in parentheses has no closing parenthesis";
      return false;
    }
    if (c.text[c.pos] == ')') break;
    if (!is_token_char(c.text[c.pos])) {
      why = "an action in parentheses holds \"" +
            std::string(1, c.text[c.pos]) + "\"";
      return false;
    }
    const std::size_t start = c.pos;
    while (c.pos < c.text.size() && is_token_char(c.text[c.pos])) ++c.pos;
    tokens.push_back(c.text.substr(start, c.pos - start));
  }
  ++c.pos;  // the closing parenthesis
  if (tokens.empty()) {
    why = "an action in parentheses has no name";
    return false;
  }
  c.skip_blanks();
  if (!c.at_end()) {
    why = "one action in parentheses a line, and nothing after it";
    return false;
  }
  name = tokens[0];
  for (std::size_t i = 1; i < tokens.size(); ++i)
    name += (i == 1 ? "(" : ",") + tokens[i];
  if (tokens.size() > 1) name += ")";
  return true;
}

// Appends the steps of one line; false with the reason when the line has
// neither form.
bool read_line(const std::string& line, int number,
               std::vector<PlanStep>& steps, std::string& why) {
  Cursor c{line};
  c.skip_blanks();
  if (c.at_end()) return true;
  if (line[c.pos] == '"') {
    std::vector<std::string> names;
    if (!read_quoted(c, names, why)) return false;
    for (std::string& n : names) steps.push_back({std::move(n), number, false});
    return true;
  }
  if (line[c.pos] == '(') {
    std::string name;
    if (!read_competition(c, name, why)) return false;
    steps.push_back({std::move(name), number, true});
    return true;
  }
  why = "expected quoted action names or an action in parentheses";
  return false;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The length a heading line announces: "Found a plan of length 5:" gives 5.
// -1 when the line is no heading.
long long heading_length(const std::string& line) {
  const std::size_t n = sizeof HEADING - 1;
  if (line.compare(0, n, HEADING) != 0) return -1;
  std::size_t pos = n;
  long long length = 0;
  while (pos < line.size() &&
         std::isdigit(static_cast<unsigned char>(line[pos]))) {
    if (length > 1000000000000LL) return -1;
    length = length * 10 + (line[pos] - '0');
    ++pos;
  }
  if (pos == n || pos == line.size() || line[pos] != ':') return -1;
  for (++pos; pos < line.size(); ++pos)
    if (!is_blank(line[pos])) return -1;
  return length;
}

bool starts_quoted(const std::string& line) {
  Cursor c{line};
  c.skip_blanks();
  return !c.at_end() && line[c.pos] == '"';
}

// The plan of a saved run: the rows of quoted names right after the
// heading, which must hold exactly the announced number of names; whatever
// follows them is the rest of the run.
bool read_saved_run(const std::vector<std::string>& lines, std::size_t heading,
                    long long length, std::vector<PlanStep>& steps,
                    PlanFileError& error) {
  for (std::size_t i = heading + 1;
       static_cast<long long>(steps.size()) < length; ++i) {
    if (i == lines.size() || !starts_quoted(lines[i])) {
      error.line = static_cast<int>(heading + 1);
      error.message = "the plan ends after " + std::to_string(steps.size()) +
                      " of the " + std::to_string(length) +
                      " steps the heading announces";
      return false;
    }
    std::string why;
    if (!read_line(lines[i], static_cast<int>(i + 1), steps, why)) {
      error.line = static_cast<int>(i + 1);
      error.message = why;
      return false;
    }
  }
  if (static_cast<long long>(steps.size()) > length) {
    error.line = static_cast<int>(heading + 1);
    error.message = "the heading announces " + std::to_string(length) +
                    " steps, the plan after it has " +
                    std::to_string(steps.size());
    return false;
  }
  return true;
}

}  // namespace

bool read_plan_text(const std::string& text, std::vector<PlanStep>& steps,
                    PlanFileError& error) {
  steps.clear();
  const std::vector<std::string> lines = split_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const long long length = heading_length(lines[i]);
    if (length >= 0) return read_saved_run(lines, i, length, steps, error);
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string why;
    if (!read_line(lines[i], static_cast<int>(i + 1), steps, why)) {
      error.line = static_cast<int>(i + 1);
      error.message = why;
      return false;
    }
  }
  return true;
}

const Action* pruned_step(const GroundTask& task, const std::string& name) {
  const pddl::PrunedAction pruned = pddl::pruned_action(name);
  if (pruned.kind == pddl::PrunedAction::NONE) return nullptr;
  if (pruned.kind == pddl::PrunedAction::SAME_AS)
    return &task.actions()[task.action_map().at(pruned.same_as)];
  static std::deque<Action> stand_ins;
  Action& a = stand_ins.emplace_back(task.owner(), name);
  if (pruned.kind == pddl::PrunedAction::NEVER_APPLICABLE) {
    a.add_imposs(Literals());
  } else if (!(pruned.executable.size() == 1 &&
               pruned.executable.front().empty())) {
    for (const StringList& c : pruned.executable)
      a.add_exec(task.ground(c));
  }
  return &a;
}
