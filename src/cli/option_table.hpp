// Every option the command line accepts, declared once: its name, the kind
// of value it takes, its default, its lines of the usage text and how it
// sets the planner.  The scanner, the usage text and the README's option
// table (through a test) all read this table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Planner;

enum class ValueKind {
  None,     // a flag
  Actions,  // -e: the arguments up to the next option
  Choice,   // one word of a fixed list
  Count,    // a whole number from 1 to 2^53
  Seconds,  // a number of seconds above 0
  Text,     // a file name, taken whole
};

struct OptionChoice {
  const char* word;
  int code;  // the enumerator the word stands for
};

// A value as checked: only the member of the option's kind is meaningful.
struct OptionValue {
  const char* program = "";  // the name the planner was run by
  const char* option = "";   // the option's name, as its row has it
  std::string text;
  int choice = 0;
  std::uint64_t count = 0;
  double seconds = 0;
};

// One row of the table.  An option whose words are explained in separate
// paragraphs of the usage text has one row per paragraph; its first row
// says the rest (kind, default, setter), and its words are all its rows'.
struct OptionRow {
  const char* name;
  ValueKind kind;
  const char* value;  // the place-holder shown for it, "SECONDS"; "" for none
  std::vector<OptionChoice> choices;
  const char* default_value;  // as the README's table gives it; "" for none
  // The option's paragraph among the usage lines after the fixed text,
  // without the indentation; empty for the options of the fixed text and
  // for the two that it leaves unlisted.
  std::vector<const char*> help;
  void (*set)(Planner&, const OptionValue&);
  // Acts at once and ends the run (--help, --version); may also stand as
  // argument 1, in place of the domain file.
  bool at_once = false;
};

const std::vector<OptionRow>& option_table();

// The first row of the option called name; null when there is none.
const OptionRow* find_option(const std::string& name);

// Every word a choice option takes, over all its rows, in table order.
std::vector<OptionChoice> option_choices(const std::string& name);

// The row's value as the usage text shows it: the place-holder, or the
// row's words joined by "|".
std::string shown_value(const OptionRow& row);

// The usage lines that follow the fixed text, from the rows with help.
std::string appended_usage();
