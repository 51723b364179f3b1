// Writing the parsed domain back in the action language: the text read
// again gives the same declarations, laws, goal and initial worlds, and a
// long chain of one connective is written without the parentheses that
// would overflow the parser's stack when read back.
#include "lang/emit.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/parse_text.hpp"

using testing_support::parse_text;

namespace {

std::vector<std::string> laws(const Reader& r) {
  std::vector<std::string> out;
  for (const Proposition& p : r.m_propositions) {
    std::string s = std::to_string(p.n_type) + " " + p.act_name + ":";
    for (const std::string& e : p.effect) s += " " + e;
    for (const StringList& o : p.options) {
      s += " [";
      for (const std::string& e : o) s += " " + e;
      s += " ]";
    }
    s += " /";
    for (const std::string& c : p.precond) s += " " + c;
    out.push_back(s);
  }
  return out;
}

// The worlds over the reader's fluents that its initial formula allows.
std::set<unsigned> worlds(const Reader& r) {
  const std::vector<std::string> f(r.m_fluents.begin(), r.m_fluents.end());
  std::set<unsigned> out;
  for (unsigned w = 0; w < (1u << f.size()); ++w) {
    std::function<bool(const Node*)> eval = [&](const Node* n) {
      if (n->label == "&") return eval(n->left) && eval(n->right);
      if (n->label == "|") return eval(n->left) || eval(n->right);
      const bool neg = n->label[0] == '-';
      const auto i =
          std::find(f.begin(), f.end(), n->label.substr(neg ? 1 : 0)) -
          f.begin();
      return (((w >> i) & 1u) != 0) != neg;
    };
    if (eval(&r.m_init)) out.insert(w);
  }
  return out;
}

TEST(Emit, TextReadsBackToTheSameDomain) {
  const char* const texts[] = {
      "fluent a, b, c, d, e;\n"
      "action x, y(1,t);\n"
      "a, -b if c;\n"
      "x causes a, -e if b, -c;\n"
      "executable y(1,t) if d;\n"
      "executable y(1,t);\n"
      "impossible x if e;\n"
      "initially (a | b), c | d, e;\n"
      "initially -a | (b, (c | -d));\n"
      "goal a | -b, c;\n"
      "goal (d, e) | a;\n",
      "fluent p;\ninitially p;\n",
      "fluent p, q, r;\n"
      "x causes [p, -q | | q] if r;\n"
      "x causes [| -p];\n"
      "x causes [q];\n"
      "initially p | q;\n",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const Reader first = parse_text(text);
    const std::string emitted = action_language_text(first);
    const Reader again = parse_text(emitted);
    EXPECT_EQ(again.m_fluents, first.m_fluents) << emitted;
    EXPECT_EQ(laws(again), laws(first)) << emitted;
    EXPECT_EQ(again.m_gd, first.m_gd) << emitted;
    EXPECT_EQ(worlds(again), worlds(first)) << emitted;
  }
}

TEST(Emit, FluentsKeepThePlannersOrderThroughTheRenaming) {
  // "-" sorts before the digits and "_" after them, so "at(c1-2)" comes
  // before "at(c10)" and "at(c1_2)" after it; a fluent "x" and an action
  // "f0_x" would share a name if the fluents were only numbered.
  Reader r;
  r.m_fluents = {"at(c1-2)", "at(c10)", "at(c1_2)", "x"};
  Proposition p;
  p.n_type = DYNAMIC;
  p.act_name = "f0_x";
  p.effect = {"x", "-at(c1-2)"};
  p.precond = {"at(c1_2)"};
  r.m_propositions.push_back(p);
  r.m_init = Node{"&", new Node{"at(c1-2)"}, new Node{"-x"}};
  r.m_gd = {{"x", "at(c10)"}};
  const std::map<std::string, std::string> names = legal_names(r);
  const Reader& again = parse_text(action_language_text(r));
  std::vector<std::string> renamed;
  for (const std::string& f : r.m_fluents) renamed.push_back(names.at(f));
  EXPECT_EQ(
      std::vector<std::string>(again.m_fluents.begin(), again.m_fluents.end()),
      renamed);
  EXPECT_EQ(again.m_fluents.count(names.at("f0_x")), 0u);
  ASSERT_EQ(again.m_propositions.size(), 1u);
  EXPECT_EQ(again.m_propositions.front().act_name, names.at("f0_x"));
  EXPECT_EQ(again.m_propositions.front().precond,
            StringList{names.at("at(c1_2)")});
}

TEST(Emit, FormulasReadBackAsTheSameTrees) {
  // A balanced tree, as the PDDL grounder builds, and goals whose formula
  // the planner may negate instead of their clauses.
  const char* const texts[] = {
      "fluent a, b, c, d;\ninitially (a, b), (c, d);\ngoal a;\n",
      "fluent a, b, c, d;\ninitially (a | b) | (c | (d, a));\ngoal a;\n",
      "fluent a, b, c, d;\ninitially a;\ngoal (a, b) | (c, d) | -a, b;\n"
      "goal c | (a | d);\n",
  };
  std::function<std::string(const Node*)> shape = [&](const Node* n) {
    if (n->left == nullptr) return n->label;
    return "[" + shape(n->left) + " " + n->label + " " + shape(n->right) + "]";
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const Reader& first = parse_text(text);
    const std::string init = shape(&first.m_init);
    const std::string goal = shape(first.m_gd_tree);
    const StringList2 clauses = first.m_gd;
    const std::string emitted = action_language_text(first);
    const Reader& again = parse_text(emitted);
    EXPECT_EQ(shape(&again.m_init), init) << emitted;
    EXPECT_EQ(shape(again.m_gd_tree), goal) << emitted;
    EXPECT_EQ(again.m_gd, clauses) << emitted;
  }
}

TEST(Emit, LongChainsNeedNoParentheses) {
  std::string text = "fluent ";
  std::string chain;
  for (int i = 0; i < 6000; ++i) {
    text += (i == 0 ? "f" : ", f") + std::to_string(i);
    chain += (i == 0 ? "f" : " | f") + std::to_string(i);
  }
  text += ";\ninitially " + chain + ";\n";
  const std::string emitted = action_language_text(parse_text(text));
  EXPECT_EQ(emitted.find('('), std::string::npos);
  EXPECT_NE(emitted.find("initially " + chain + ";\n"), std::string::npos);
  EXPECT_EQ(parse_text(emitted).m_fluents.size(), 6000u);
}

}  // namespace
