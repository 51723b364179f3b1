// Writing the parsed domain in the action language: declarations, laws in
// their order, the initial formula and the goal clauses.  A PDDL task
// grounds to names such as "pick-up(b1)", which the action language's
// scanner does not accept, so names are rewritten first.
#include "lang/emit.hpp"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

namespace {

bool is_keyword(const std::string& s) {
  static const std::set<std::string> keywords = {
      "fluent",     "action",     "if",        "causes",
      "executable", "impossible", "initially", "goal"};
  return keywords.count(s) != 0;
}

// One identifier or parameter: letters, digits and "_" only, starting with
// a letter (a parameter may also be a number).
std::string legal_part(const std::string& s, bool parameter) {
  std::string out;
  for (char c : s) {
    const unsigned char u = static_cast<unsigned char>(c);
    out += u < 0x80 && std::isalnum(u) ? c : '_';
  }
  bool digits = !out.empty();
  for (char c : out)
    digits = digits && std::isdigit(static_cast<unsigned char>(c));
  if (parameter && digits) return out;
  if (out.empty() || !std::isalpha(static_cast<unsigned char>(out[0])))
    out = "x" + out;
  if (is_keyword(out)) out += "_";
  return out;
}

// The head of a name and its parameters: "p(a,b)" is p with a and b.
std::string legal_name(const std::string& name, const std::string& suffix) {
  const std::size_t open = name.find('(');
  if (open == std::string::npos || name.back() != ')')
    return legal_part(name, false) + suffix;
  std::string out = legal_part(name.substr(0, open), false) + suffix + "(";
  const std::string params = name.substr(open + 1, name.size() - open - 2);
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = params.find(',', from);
    out += legal_part(params.substr(from, comma - from), true);
    if (comma == std::string::npos) break;
    out += ",";
    from = comma + 1;
  }
  return out + ")";
}

std::string literal(const std::map<std::string, std::string>& names,
                    const std::string& lit) {
  if (!lit.empty() && lit[0] == '-') return "-" + names.at(lit.substr(1));
  return names.at(lit);
}

std::string joined(const std::map<std::string, std::string>& names,
                   const StringList& lits, const char* sep) {
  std::string out;
  for (const std::string& l : lits) {
    if (!out.empty()) out += sep;
    out += literal(names, l);
  }
  return out;
}

// The literals a dynamic law makes true, or its options in brackets.
std::string effect(const std::map<std::string, std::string>& names,
                   const Proposition& p) {
  if (p.options.empty()) return joined(names, p.effect, ", ");
  std::string out = "[";
  for (std::size_t i = 0; i < p.options.size(); ++i) {
    if (i != 0) out += p.options[i - 1].empty() ? "| " : " | ";
    out += joined(names, p.options[i], ", ");
  }
  return out + "]";
}

// The formula tree in the grammar's syntax, to be read back as the same
// tree: the order of the clauses the planner builds from it follows its
// shape.  "," binds tighter than "|" and both group to the left, so a
// disjunction under a conjunction and a right operand of its own connective
// take parentheses; the left-grouped chains the grammar builds take none.
// The walk keeps its own stack, so deep trees are no risk.
std::string formula(const std::map<std::string, std::string>& names,
                    const Node* root) {
  std::string out;
  struct Step {
    const Node* node;
    int stage;  // 0: open, 1: between the children, 2: close
    bool parens;
  };
  std::vector<Step> stack{{root, 0, false}};
  while (!stack.empty()) {
    Step& s = stack.back();
    const Node* n = s.node;
    const bool inner = n->label == "&" || n->label == "|";
    if (!inner) {
      out += literal(names, n->label);
      stack.pop_back();
      continue;
    }
    auto child = [&](const Node* c, bool right) {
      const bool parens = (n->label == "&" && c->label == "|") ||
                          (right && c->label == n->label);
      return Step{c, 0, parens};
    };
    if (s.stage == 0) {
      if (s.parens) out += "(";
      s.stage = 1;
      stack.push_back(child(n->left, false));
    } else if (s.stage == 1) {
      out += n->label == "&" ? ", " : " | ";
      s.stage = 2;
      stack.push_back(child(n->right, true));
    } else {
      if (s.parens) out += ")";
      stack.pop_back();
    }
  }
  return out;
}

// Whether the names of the fluents, taken in the order the planner numbers
// them (byte order of the names), are in byte order too.
bool keeps_order(const StringList& fluents,
                 const std::map<std::string, std::string>& names) {
  const std::string* last = nullptr;
  for (const std::string& f : fluents) {
    const std::string& name = names.at(f);
    if (last != nullptr && !(*last < name)) return false;
    last = &name;
  }
  return true;
}

// Every fluent's name starts with its number, "f07_at(r_1)", which keeps the
// planner's order whatever follows; an action that would share a fluent's
// new name is numbered on.
void number_fluents(const Reader& reader,
                    std::map<std::string, std::string>& names) {
  const std::size_t width = std::to_string(reader.m_fluents.size() - 1).size();
  std::set<std::string> used;
  std::size_t i = 0;
  for (const std::string& f : reader.m_fluents) {
    std::string number = std::to_string(i++);
    number.insert(0, width - number.size(), '0');
    names[f] = "f" + number + "_" + legal_name(f, "");
    used.insert(names[f]);
  }
  for (const auto& [original, name] : names)
    if (reader.m_fluents.count(original) == 0) used.insert(name);
  for (auto& [original, name] : names) {
    if (reader.m_fluents.count(original) != 0) continue;
    const std::string& taken = name;
    const bool clash =
        std::any_of(reader.m_fluents.begin(), reader.m_fluents.end(),
                    [&](const std::string& f) { return names.at(f) == taken; });
    if (!clash) continue;
    std::string legal = name;
    for (int k = 2; used.count(legal) != 0; ++k)
      legal = legal_name(original, "_" + std::to_string(k));
    used.insert(legal);
    name = legal;
  }
}

}  // namespace

std::map<std::string, std::string> legal_names(const Reader& reader) {
  std::vector<std::string> all(reader.m_fluents.begin(),
                               reader.m_fluents.end());
  std::set<std::string> seen(all.begin(), all.end());
  for (const Proposition& p : reader.m_propositions)
    if (!p.act_name.empty() && seen.insert(p.act_name).second)
      all.push_back(p.act_name);
  // Fluents and actions share one space of names, so that no law can be
  // read with the other meaning.
  // Names that are legal already keep their spelling; the others are
  // rewritten after them, numbered on a clash.
  std::map<std::string, std::string> names;
  std::set<std::string> used;
  for (const std::string& n : all)
    if (legal_name(n, "") == n) {
      names[n] = n;
      used.insert(n);
    }
  for (const std::string& n : all) {
    if (names.count(n) != 0) continue;
    std::string legal = legal_name(n, "");
    for (int k = 2; used.count(legal) != 0; ++k)
      legal = legal_name(n, "_" + std::to_string(k));
    used.insert(legal);
    names[n] = legal;
  }
  // The planner numbers the fluents of the emitted file by their new names:
  // they must keep the order of the old ones.
  if (!keeps_order(reader.m_fluents, names)) number_fluents(reader, names);
  return names;
}

std::string action_language_text(const Reader& reader) {
  const std::map<std::string, std::string> names = legal_names(reader);
  std::string out = "% The grounded domain, written by conformist.\n";
  for (const std::string& f : reader.m_fluents)
    out += "fluent " + names.at(f) + ";\n";
  std::set<std::string> declared;
  for (const Proposition& p : reader.m_propositions)
    if (!p.act_name.empty() && declared.insert(p.act_name).second)
      out += "action " + names.at(p.act_name) + ";\n";
  for (const Proposition& p : reader.m_propositions) {
    const std::string cond =
        p.precond.empty() ? "" : " if " + joined(names, p.precond, ", ");
    switch (p.n_type) {
      case STATIC:
        out += joined(names, p.effect, ", ") + cond + ";\n";
        break;
      case DYNAMIC:
        out +=
            names.at(p.act_name) + " causes " + effect(names, p) + cond + ";\n";
        break;
      case EXECUTABILITY:
        out += "executable " + names.at(p.act_name) + cond + ";\n";
        break;
      case IMPOSSIBILITY:
        out += "impossible " + names.at(p.act_name) + cond + ";\n";
        break;
    }
  }
  if (!reader.m_init.label.empty())
    out += "initially " + formula(names, &reader.m_init) + ";\n";
  // The goal as it was read when its formula is kept: the planner may
  // negate that formula rather than the clauses.
  if (reader.m_gd_tree != nullptr) {
    out += "goal " + formula(names, reader.m_gd_tree) + ";\n";
    return out;
  }
  for (const StringList& clause : reader.m_gd) {
    // The empty clause (a goal that cannot hold) has no syntax of its own:
    // a fluent and its negation say the same.
    if (clause.empty() && !reader.m_fluents.empty()) {
      const std::string& f = names.at(*reader.m_fluents.begin());
      out += "goal " + f + ";\ngoal -" + f + ";\n";
      continue;
    }
    out += "goal " + joined(names, clause, " | ") + ";\n";
  }
  return out;
}
