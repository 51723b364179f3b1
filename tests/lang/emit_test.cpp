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
