// Writes the manual page and the bash completion of the planner from its
// option table, at build time, so that neither can drift from the options
// the program reads.  "pages man FILE" or "pages bash FILE".
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/version.hpp"
#include "cli/option_table.hpp"

namespace {

// Text for roff: backslashes and hyphens escaped, and no line that starts
// with a control character.
std::string roff(const std::string& text) {
  // One pass over the input means that a backslash added for a hyphen is not itself escaped again:
  // "a-b" becomes "a\-b".
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  // A leading dot or quote would make roff read the text as a request. The zero-width \& in front
  // prevents that without printing anything, so ".5" becomes "\&.5". Only the first character of
  // the whole text is tested.
  if (!out.empty() && (out[0] == '.' || out[0] == '\''))
    out = "\\&" + out;
  return out;
}

// The options of the usage text's fixed part, which the table lists
// without a paragraph of their own.
const char* fixed_help(const std::string& name) {
  // These texts stay plain, since man_page() passes them through roff() itself.
  if (name == "-e")
    return "Perform the sequence of actions that follows, one argument each, "
           "and print each belief state instead of searching. Names are "
           "written as the planner prints them (move(2,table)) or in the "
           "competition's form ((move 2 table)).";
  if (name == "-p" || name == "-o" || name == "-pc" || name == "-ph")
    return "Accepted for compatibility; changes no output.";
  if (name == "-h") return "Print the usage text and stop.";
  // An empty string rather than null, because the caller assigns the result to a std::string.
  return "";
}

// Only the version and the table's strings go through roff(). The literal text here is already
// roff source, so a hyphen or backslash added to it must be escaped by hand.
std::string man_page() {
  std::ostringstream o;
  o << ".TH CONFORMIST 1 \"\" \"" << roff(version_line())
    << "\" \"User Commands\"\n"
    << ".SH NAME\nconformist \\- a conformant planner\n"
    << ".SH SYNOPSIS\n.B conformist\n.I input_domain\n[\\fIoptions\\fR]\n"
    << ".br\n.B conformist\n.I domain.pddl problem.pddl\n[\\fIoptions\\fR]\n"
    << ".SH DESCRIPTION\n"
    << "conformist looks for a sequence of actions that reaches the goal from "
       "every initial world that the domain allows. The domain is written in "
       "a small action language, or in conformant PDDL: a file whose first "
       "token is \\(lq(\\(rq is PDDL, and its problem file comes next.\n"
    << ".PP\nThe long options may also stand before the files, with the same "
       "run as after them; long options are also written "
       "\\fB\\-\\-option=value\\fR.\n"
    << ".SH OPTIONS\n";
  // An option with several paragraphs (--search) is one entry, with a
  // paragraph for each row's words.
  std::set<std::string> done;
  for (const OptionRow& first : option_table()) {
    const std::string name = first.name;
    // The first row of a name fixes the entry's place and its default; later rows of that name are
    // skipped here, having been gathered below. They need not be adjacent in the table.
    if (!done.insert(name).second) continue;
    std::vector<const OptionRow*> rows;
    // Iterates by reference because the addresses are kept past this loop, so the rows must live
    // in storage that outlasts it.
    for (const OptionRow& row : option_table())
      if (name == row.name) rows.push_back(&row);
    std::string value = shown_value(first);
    // With several rows, the heading shows all the choices joined by bars, as in "a|b", and each
    // row's own value moves to the start of its paragraph.
    if (rows.size() > 1) {
      value.clear();
      for (const OptionChoice& c : option_choices(name))
        value += (value.empty() ? "" : "|") + std::string(c.word);
    }
    o << ".TP\n\\fB" << roff(name) << "\\fR";
    if (!value.empty()) o << " \\fI" << roff(value) << "\\fR";
    o << "\n";
    for (const OptionRow* row : rows) {
      std::string text;
      for (const char* line : row->help)
        text += (text.empty() ? "" : " ") + std::string(line);
      if (text.empty()) text = fixed_help(name);
      // The first paragraph belongs to the .TP entry; each later one needs .IP to start anew at
      // the same indent.
      if (rows.size() > 1)
        o << (row == rows.front() ? "" : ".IP\n") << "\\fB"
          << roff(shown_value(*row)) << "\\fR: ";
      o << roff(text) << "\n";
    }
    // Reads the first character, so default_value must be non-null; an empty one prints no
    // default.
    if (*first.default_value != '\0')
      o << ".IP\nDefault: " << roff(first.default_value) << ".\n";
  }
  o << ".SH EXIT STATUS\n"
    << ".TP\n0\na plan, a proof that there is none, or a finished replay or "
       "validation\n"
    << ".TP\n1\na usage error or bad input\n"
    << ".TP\n2\n\\fB\\-\\-validate\\fR: the plan fails from some initial "
       "world\n"
    << ".TP\n3\nout of memory\n"
    << ".TP\n4\nthe time limit was reached\n"
    << ".TP\n5\nan internal check failed\n"
    << ".SH EXAMPLES\n"
    << ".nf\nconformist bomb.al\n"
    << "conformist \\-\\-search sample \\-\\-quiet bomb.al\n"
    << "conformist domain.pddl problem.pddl \\-\\-plan\\-file out.plan\n"
    << "conformist bomb.al \\-\\-json run.json\n.fi\n";
  return o.str();
}

std::string bash_completion() {
  std::set<std::string> names, files, counts;
  std::ostringstream choices;
  for (const OptionRow& row : option_table()) {
    const std::string name = row.name;
    names.insert(name);
    if (row.kind == ValueKind::Text) files.insert(name);
    if (row.kind == ValueKind::Count || row.kind == ValueKind::Seconds)
      counts.insert(name);
  }
  std::set<std::string> seen;
  for (const OptionRow& row : option_table()) {
    // The kind is tested first, so a name is marked as seen only by a Choice row, and each name
    // gets one case arm. A second arm would never be reached.
    if (row.kind != ValueKind::Choice || !seen.insert(row.name).second)
      continue;
    std::string words;
    for (const OptionChoice& c : option_choices(row.name))
      words += (words.empty() ? "" : " ") + std::string(c.word);
    choices << "    " << row.name << ") COMPREPLY=($(compgen -W \"" << words
            << "\" -- \"$cur\")); return ;;\n";
  }
  // The bar makes a case pattern and the space a compgen word list. The sets are sorted, so the
  // order of the table does not affect these lists.
  const auto joined = [](const std::set<std::string>& s, const char* sep) {
    std::string out;
    for (const std::string& x : s) out += (out.empty() ? "" : sep) + x;
    return out;
  };
  std::ostringstream o;
  o << "# bash completion for conformist, written from its option table.\n"
    << "_conformist() {\n"
    << "  local cur=${COMP_WORDS[COMP_CWORD]} prev=\n"
    << "  [ \"$COMP_CWORD\" -gt 0 ] && prev=${COMP_WORDS[COMP_CWORD-1]}\n"
    << "  case \"$prev\" in\n"
    << choices.str();
  // With no names the arm would have an empty pattern, which bash rejects as a syntax error.
  if (!files.empty())
    o << "    " << joined(files, "|")
      << ") COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n";
  // An empty reply offers nothing for a number, and the return keeps file names from being
  // suggested.
  if (!counts.empty())
    o << "    " << joined(counts, "|") << ") COMPREPLY=(); return ;;\n";
  o << "  esac\n"
    << "  if [[ \"$cur\" == -* ]]; then\n"
    << "    COMPREPLY=($(compgen -W \"" << joined(names, " ")
    << "\" -- \"$cur\"))\n"
    << "  else\n"
    << "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
    << "  fi\n"
    << "}\n"
    << "complete -o filenames -F _conformist conformist\n";
  return o.str();
}

}  // namespace

int main(int argc, char** argv) {
  // The count is checked first, so argv[1] is read only when it exists.
  if (argc != 3 || (std::string(argv[1]) != "man" &&
                    std::string(argv[1]) != "bash")) {
    std::cerr << "usage: pages man|bash FILE" << std::endl;
    return 1;
  }
  // Binary mode keeps line ends as "\n" on every platform.
  std::ofstream out(argv[2], std::ios::binary);
  out << (std::string(argv[1]) == "man" ? man_page() : bash_completion());
  // Closing flushes the buffer, so a late write error shows in the test below. A failed open is
  // caught there too, as the stream stays in its failed state.
  out.close();
  if (!out) {
    std::cerr << "pages: cannot write " << argv[2] << std::endl;
    return 1;
  }
  return 0;
}
