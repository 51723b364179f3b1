// The s-expression reader: comments, case folding, the line of every
// expression, and the refusals (unbalanced text, text outside lists, and
// nesting past the bound, which must not reach the call stack).
#include "pddl/sexpr.hpp"

#include <gtest/gtest.h>

namespace {

using pddl::read_sexprs;
using pddl::Sexpr;

TEST(Sexpr, ReadsListsAtomsCommentsAndLines) {
  std::vector<Sexpr> top;
  std::string error;
  int line = 0;
  ASSERT_TRUE(
      read_sexprs("; header ( not a list\n(Define (A-b ?X)\n"
                  "  ; inner ) comment\n  () Last_1)\n",
                  top, error, line))
      << error;
  ASSERT_EQ(top.size(), 1u);
  const Sexpr& d = top[0];
  EXPECT_EQ(d.line, 2);
  ASSERT_EQ(d.items.size(), 4u);
  EXPECT_TRUE(d.items[0].is_atom("define"));
  EXPECT_TRUE(d.items[1].is_form("a-b"));
  EXPECT_TRUE(d.items[1].items[1].is_atom("?x"));
  EXPECT_TRUE(d.items[2].is_list);
  EXPECT_TRUE(d.items[2].items.empty());
  EXPECT_EQ(d.items[2].line, 4);
  EXPECT_TRUE(d.items[3].is_atom("last_1"));
  EXPECT_EQ(d.items[3].line, 4);
}

TEST(Sexpr, RefusesMalformedTextWithItsLine) {
  struct Case {
    std::string text;
    const char* error;
    int line;
  };
  // An unclosed list is reported at the line that opened it, 1, not where the text ends. The last
  // text is unclosed too, but it passes the bound by one parenthesis, and the expected error is
  // the one about depth.
  const Case cases[] = {
      {"(a\n(b)\n", "missing \")\" for the list opened", 1},
      {"(a)\n)\n", "unbalanced \")\"", 2},
      {"(a)\nstray\n", "text outside parentheses", 2},
      {"\n" + std::string(pddl::MAX_NESTING + 1, '('), "lists nested deeper",
       2},
  };
  for (const Case& c : cases) {
    // Shortened because the text of the nesting case is one long run of parentheses.
    SCOPED_TRACE(c.text.substr(0, 20));
    std::vector<Sexpr> top;
    std::string error;
    int line = 0;
    EXPECT_FALSE(read_sexprs(c.text, top, error, line));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(line, c.line);
  }
}

TEST(Sexpr, NestingUpToTheBoundIsRead) {
  const int depth = pddl::MAX_NESTING;
  const std::string text =
      std::string(depth, '(') + "x" + std::string(depth, ')');
  std::vector<Sexpr> top;
  std::string error;
  int line = 0;
  ASSERT_TRUE(read_sexprs(text, top, error, line)) << error;
  const Sexpr* s = &top[0];
  // top[0] is already the first level, so depth - 1 steps down reach the innermost list, whose
  // only item is x.
  for (int i = 1; i < depth; ++i) s = &s->items[0];
  EXPECT_TRUE(s->items[0].is_atom("x"));
}

}  // namespace
