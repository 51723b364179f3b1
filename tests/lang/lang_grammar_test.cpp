// The domain language end to end: texts that parse, checked on what they
// leave in the reader, and texts that fail, checked on the exact message
// and the exit status of the real binary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/reader.hpp"
#include "support/parse_text.hpp"
#include "support/run_binary.hpp"

using testing_support::parse_text;
using testing_support::run_binary;
using testing_support::TempFile;

namespace {

// Joins in the container's own order, which the expected texts show to be sorted and without
// repeats: "a, a if b, b" is described as {a} {b}. An empty list gives an empty string, so an
// absent precondition shows as {}.
std::string joined(const StringList& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ",") + n;
  return s;
}

// Writes the formula in prefix form, so grouping shows without relying on precedence: "a | b , c"
// becomes |(a,&(b,c)). A node counts as a leaf only if both children are null; an inner node must
// have both, since each is followed without a check. The recursion goes as deep as the tree, so
// very long chains are walked with a loop in their test instead.
std::string tree(const Node* n) {
  if (n->left == nullptr && n->right == nullptr) return n->label;
  return n->label + "(" + tree(n->left) + "," + tree(n->right) + ")";
}

// Indexed directly by a proposition's n_type, so the order here has to match the numeric values of
// the law kinds.
const char* const KIND[] = {"static", "dynamic", "executable", "impossible"};

// The reader as one line: fluents; actions; laws; initial tree; goal.
std::string describe(const Reader& r) {
  std::string s = "F:" + joined(r.m_fluents) + " A:" + joined(r.m_actions);
  s += " P:";
  for (const Proposition& p : r.m_propositions) {
    std::string effect = "{" + joined(p.effect) + "}";
    // Each option gets its own angle brackets, which keeps an empty option visible and tells a law
    // with one option from a plain effect: "c causes [p]" gives {}<p>, while "causes p" gives {p}.
    for (std::size_t i = 0; i < p.options.size(); ++i)
      effect += (i == 0 ? "" : "|") + ("<" + joined(p.options[i]) + ">");
    s += std::string("[") + KIND[p.n_type] + " " + p.act_name + " " + effect +
         " {" + joined(p.precond) + "}]";
  }
  // The initial formula is printed as a tree because its shape is under test; the goal is printed
  // as its list of clauses, each brace group being one disjunction of the conjunction.
  s += " I:" + tree(&r.m_init) + " G:";
  for (const StringList& clause : r.m_gd) s += "{" + joined(clause) + "}";
  return s;
}

struct Parsed {
  std::string text;
  std::string reader;  // as describe() writes it
};

TEST(DomainLanguage, TextsThatParse) {
  // Expected values pin several rules at once. Comma binds tighter than "|", both group to the
  // left, and repeated "initially" statements are joined by "&". Names lose their inner blanks and
  // sort by byte, so f10 precedes f2. Goals are distributed into clauses, and a clause holding a
  // literal and its negation is dropped: (a, -b) | (-a, b) would give four clauses, of which
  // {a,-a} and {-b,b} vanish, leaving {-a,-b}{a,b}. Names need no declaration: "initially p" alone
  // leaves the fluent list empty.
  const std::vector<Parsed> cases = {
      {"", "F: A: P: I: G:"},
      {" \t\n\n% only a comment\n%\n", "F: A: P: I: G:"},
      {"fluent on(a, b), clear(a);\nfluent on( a , b );\ninitially clear(a);",
       "F:clear(a),on(a,b) A: P: I:clear(a) G:"},
      {"fluent on(a,c), f2, B, a, f10, on(a,b); initially a;",
       "F:B,a,f10,f2,on(a,b),on(a,c) A: P: I:a G:"},
      {"fluent Fluent, GOAL, fluents, ifx, if_, goal2, p(007,x1);\n"
       "initially GOAL;",
       "F:Fluent,GOAL,fluents,goal2,if_,ifx,p(007,x1) A: P: I:GOAL G:"},
      {"action b, a(1); action a(1), c; initially p;",
       "F: A:a(1),b,c P: I:p G:"},
      {"initially a | b , c;", "F: A: P: I:|(a,&(b,c)) G:"},
      {"initially a , b | c;", "F: A: P: I:|(&(a,b),c) G:"},
      {"initially a | b | -c;", "F: A: P: I:|(|(a,b),-c) G:"},
      {"initially a , b , c;", "F: A: P: I:&(&(a,b),c) G:"},
      {"initially (a | b) , ((c));", "F: A: P: I:&(|(a,b),c) G:"},
      {"initially f1; initially f2;\ninitially -on( x ,2 );",
       "F: A: P: I:&(&(f1,f2),-on(x,2)) G:"},
      {"a ;\n a , -b if c ;\n a, a if b, b;\n"
       "move causes p if q, -r;\nmove(1, 2) causes -p, p;\n"
       "executable move(2,table);\nimpossible move(1,2) if -p;\n"
       "initially p;",
       "F: A: P:[static  {a} {}][static  {-b,a} {c}][static  {a} {b}]"
       "[dynamic move {p} {-r,q}][dynamic move(1,2) {-p,p} {}]"
       "[executable move(2,table) {} {}][impossible move(1,2) {} {-p}]"
       " I:p G:"},
      // Laws with outcome options, an empty option included; one option
      // alone is still a law with options.
      {"a causes [p, q | -p] if r;\nb causes [| p |];\nc causes [p];\n"
       "initially p;",
       "F: A: P:[dynamic a {}<p,q>|<-p> {r}][dynamic b {}<>|<p>|<> {}]"
       "[dynamic c {}<p> {}] I:p G:"},
      {"initially p; goal a | -a;", "F: A: P: I:p G:"},
      {"initially p; goal (a , b) | c;", "F: A: P: I:p G:{a,c}{b,c}"},
      {"initially p; goal a | b , c;", "F: A: P: I:p G:{a,b}{a,c}"},
      {"initially p; goal (a | b) | -a, c;", "F: A: P: I:p G:{a,b,c}"},
      {"initially p; goal (a, b) | (c, d);",
       "F: A: P: I:p G:{a,c}{a,d}{b,c}{b,d}"},
      {"initially p; goal a | (b, -a) | c;", "F: A: P: I:p G:{a,b,c}"},
      {"initially p; goal (a, -b) | (-a, b);", "F: A: P: I:p G:{-a,-b}{a,b}"},
      {"initially p; goal b, a;\ngoal c | d;\ngoal a;",
       "F: A: P: I:p G:{a}{b}{c,d}"},
      {"fluent a;% a comment , ; \xff\r %% holds anything\ninitially a;%\n",
       "F:a A: P: I:a G:"},
  };
  for (const Parsed& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(describe(parse_text(c.text)), c.reader);
  }
}

// Long flat formulas reduce as they are read, so their length does not
// deepen the parse stack; nesting that stays below the limit parses too.
TEST(DomainLanguage, LongAndDeepFormulasParse) {
  std::string text = "initially a0";
  for (int i = 1; i < 100000; ++i) text += " | a" + std::to_string(i);
  text += ";\n";
  const Reader& r = parse_text(text);
  int leaves = 1;
  const Node* n = &r.m_init;
  // Grouping to the left puts the chain on the left spine: every "|" has one operand as its right
  // child and the rest on its left. The walk therefore counts 99999 right leaves and stops at a0,
  // which the starting value of 1 accounts for.
  for (; n->label == "|"; n = n->left) {
    // Fatal on purpose: a right child with children of its own would mean the chain was grouped
    // differently, and the leaf count would then be meaningless.
    ASSERT_EQ(n->right->left, nullptr);
    ++leaves;
  }
  EXPECT_EQ(leaves, 100000);
  EXPECT_EQ(n->label, "a0");

  std::string goal = "initially p;\ngoal a0";
  for (int i = 1; i < 100000; ++i) goal += " | a" + std::to_string(i);
  goal += ";\n";
  const StringList2& gd = parse_text(goal).m_gd;
  // A disjunction of plain literals is already a single clause, so nothing is multiplied out, and
  // the 100000 distinct names all stay in it.
  ASSERT_EQ(gd.size(), 1u);
  EXPECT_EQ(gd.begin()->size(), 100000u);

  // Tokens and comments far longer than the scanner's read buffer.
  const std::string name = "f" + std::string(1 << 21, '7');
  // The comment body and the run of blanks are 2097152 bytes each and the name is one byte longer.
  // The name occurs twice and must come out whole both times.
  const Reader& big =
      parse_text("%" + std::string(1 << 21, 'x') + "\nfluent " + name + ";\n" +
                 std::string(1 << 21, ' ') + "initially " + name + ";");
  EXPECT_EQ(big.m_fluents, StringList{name});
  EXPECT_EQ(big.m_init.label, name);

  // Unlike a flat chain, nothing here can reduce before the first ")", so all 4000 open
  // parentheses wait on the parse stack. The failing cases use 20000 to go past the limit.
  // Parentheses leave no node behind, hence the single leaf.
  const std::string deep = "initially " + std::string(4000, '(') + "a" +
                           std::string(4000, ')') + ";";
  EXPECT_EQ(tree(&parse_text(deep).m_init), "a");
}

// The message is kept without its final line end, which the comparison adds.
struct Failed {
  std::string text;
  std::string err;
};

// Runs the program as a separate process, because the exit status and the split between the two
// output streams are part of what is checked.
TEST(DomainLanguage, TextsThatFailEndWithStatusOne) {
  // Both prefixes stop just after the opening quote; each case supplies the symbol, the closing
  // quote and the line number.
  const std::string syntax = "ERROR: syntax error at symbol \"";
  const std::string lexical = "SCANNER ERROR:  at symbol \"";
  // The symbol named is the one at which reading stopped, not always the cause: "Fluent" is an
  // ordinary name, so the error falls on the "a" after it, and "12abc" is split so that "abc" is
  // reported. At the end of the text the symbol is empty, and a final line end has already
  // advanced the line count. Texts with NUL bytes pass an explicit length, since a plain C string
  // would end at the first one.
  const std::vector<Failed> cases = {
      {"fluent a;\n% last line without a line end", lexical + "%\" on line 2"},
      {"initially a;%", lexical + "%\" on line 1"},
      // The offending byte is shown escaped.
      {"fluent a;\r\ninitially a;\r\n", lexical + "\\r\" on line 1"},
      {"% the comment takes the CR\r\nfluent a;\r\n",
       lexical + "\\r\" on line 2"},
      {"fluent a;\n\n _a;", lexical + "_\" on line 3"},
      {"fluent caf\xc3\xa9;", lexical + "\\xc3\" on line 1"},
      {std::string("fluent a;\0", 10), lexical + "\\x00\" on line 1"},
      {"fluent a;\finitially a;", lexical + "\\x0c\" on line 1"},
      {"fluent a;\vinitially a;", lexical + "\\x0b\" on line 1"},
      // A comment holds any byte, NUL included, and ends at its line end.
      {std::string("% a\0b\0\0c\nfluent a;\n% \0", 22),
       lexical + "%\" on line 3"},
      {"initially a & b;", lexical + "&\" on line 1"},
      {"initially a; fluent b;", syntax + "fluent\" on line 1"},
      {"fluent a;\naction b;\n", syntax + "\" on line 3"},
      {"initially a", syntax + "\" on line 1"},
      {"initially a;\ngoal a |\n", syntax + "\" on line 3"},
      {"goal a; initially a;", syntax + "goal\" on line 1"},
      {"initially a; b;", syntax + "b\" on line 1"},
      {"initially --a;", syntax + "-\" on line 1"},
      {"initially -(a);", syntax + "(\" on line 1"},
      {"fluent -a; initially a;", syntax + "-\" on line 1"},
      {"fluent f(g(a)); initially a;", syntax + "(\" on line 1"},
      {"fluent f(); initially a;", syntax + ")\" on line 1"},
      {"fluent p(12abc); initially a;", syntax + "abc\" on line 1"},
      {"Fluent a; initially a;", syntax + "a\" on line 1"},
      {"initially a;;", syntax + ";\" on line 1"},
      {"executable a causes b; initially a;", syntax + "causes\" on line 1"},
      {"a causes p | q; initially a;", syntax + "|\" on line 1"},
      {"a causes [p | q if r]; initially a;", syntax + "if\" on line 1"},
      {"a causes [p | [q]]; initially a;", syntax + "[\" on line 1"},
      {"[p | q]; initially a;", syntax + "[\" on line 1"},
      {"initially " + std::string(20000, '(') + "a" + std::string(20000, ')') +
           ";",
       "ERROR: memory exhausted at symbol \"(\" on line 1"},
  };
  for (const Failed& c : cases) {
    // Cut short because the deeply nested case is over 40000 characters long.
    SCOPED_TRACE(c.text.substr(0, 60));
    TempFile domain(c.text);
    auto r = run_binary({domain.path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // Compared whole, so a second message or any extra output on the error stream fails the case
    // as well.
    EXPECT_EQ(r.err, c.err + "\n");
  }
}

// Codes follow the sorted fluents, not the order of declaration: fluent i has code 2i and its
// negation 2i+1. With a and b, code 3 is -b, and code 4, the first past the end, yields an empty
// name.
TEST(ParsedDomain, NamesOfLiteralCodes) {
  const Reader& r = parse_text("fluent b, a; initially a;");
  const std::vector<std::string> names = {"a", "-a", "b", "-b", ""};
  for (Literal c = 0; c < names.size(); ++c) EXPECT_EQ(r.name(c), names[c]);
  // Code 9 lies far outside the four valid codes and contributes an empty name to the list instead
  // of being left out.
  const Literals codes = {0, 3, 9};
  EXPECT_EQ(r.name(&codes), (StringList{"", "a", "-b"}));
}

TEST(ParsedDomain, DiagnosticDump) {
  const Reader& r = parse_text(
      "fluent p, q;\naction go, stay;\n"
      "p if q;\n-p;\ngo causes p, -q if q, p;\nstay causes q;\n"
      "executable go if p;\nexecutable stay;\nimpossible go if -q;\n"
      "initially p | q;\ngoal (p , q) | -q;");
  ::testing::internal::CaptureStdout();
  r.print();
  // Text may still sit in the stream's own buffer; it has to be pushed out before the capture is
  // read and ended.
  std::cout.flush();
  const std::string rule = "----------------------------\n";
  // The match is exact, down to the two spaces before "if" in the executable and impossible lines.
  // Literals appear sorted, so "p, -q if q, p" prints as "-q,p if p,q". The goal (p , q) | -q
  // distributes to {p,-q} and {q,-q}; the second is always true and is dropped, leaving only (-q
  // OR p).
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "FLUENT DECLARATION\n" + rule + "p,q\n\n" + "PROPOSITIONS\n" +
                rule +
                "p if q\n"
                "-p\n"
                "go causes -q,p if p,q\n"
                "stay causes q\n"
                "executable go  if p\n"
                "executable stay \n"
                "impossible go  if -q\n"
                "\n" +
                "INIT\n" + rule + "\n" + "GOAL \n" + rule + "(-q OR p)\n\n" +
                "STATISTICS \n" + rule +
                "Total actions: 2\n"
                "Total fluents: 2\n"
                "Unknown fluents: \n"
                "\n");
}

}  // namespace
