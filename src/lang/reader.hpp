// The parsed domain, still in terms of names: declared fluents and actions,
// the laws in file order, the initial formula as a tree and the goal in
// clause form.  Filled once by the parse, read-only afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "define.hpp"

enum PropositionType {
  STATIC = 0,
  DYNAMIC = 1,
  EXECUTABILITY = 2,
  IMPOSSIBILITY = 3,
};

// One law of the domain.
//   E if K;              STATIC         effect E, precond K
//   a causes E if K;     DYNAMIC        act_name a
//   a causes [E1 | ... | En] if K;
//                        DYNAMIC        options E1..En, empty effect
//   executable a if K;   EXECUTABILITY  empty effect
//   impossible a if K;   IMPOSSIBILITY  empty effect
struct Proposition {
  PropositionType n_type = STATIC;
  std::string act_name;  // canonical action name; empty for a static law
  StringList precond;    // the literal names after "if"
  StringList effect;     // the literal names made true
  // A law with outcome options: where the precondition holds, exactly one
  // of these literal sets is made true, and which one is not known.  Empty
  // for every other law; an option may be empty (nothing happens).
  std::vector<StringList> options;

  const StringList* get_precondition() const { return &precond; }
  const StringList* get_effect() const { return &effect; }
  void print() const;
};

using PropositionList = std::list<Proposition>;

// A node of the initial-state formula: "&" and "|" are inner nodes with two
// children; any other label is a literal name (a leaf).  Assignment shares
// the children.  Nodes live until the process exits.
struct Node {
  std::string label;
  Node* left = nullptr;
  Node* right = nullptr;
};

class Reader {
 public:
  StringList m_fluents;  // declared fluents; this order numbers them
  StringList m_actions;  // declared actions; read by print() only
  PropositionList m_propositions;
  Node m_init;       // root of the initial formula ("&" joins statements)
  StringList2 m_gd;  // the goal: a conjunction of disjunctions of names
  // The goal as a formula (statements joined by "&"), the clauses of m_gd
  // before distribution; null without goal statements or when a reader
  // fills only m_gd.
  const Node* m_gd_tree = nullptr;
  // The most clauses the reader may build for the clause form of the goal
  // (--max-clauses).
  std::uint64_t m_clause_limit = DEFAULT_CLAUSE_LIMIT;
  // The most literal occurrences it may build for one goal statement
  // (--max-literals).
  std::uint64_t m_literal_limit = DEFAULT_LITERAL_LIMIT;
  // The most ground actions a PDDL task may make before pruning
  // (--max-actions).
  std::uint64_t m_action_limit = DEFAULT_ACTION_LIMIT;

  // Parses standard input into this reader; every error ends the process.
  int read();
  // Name of a literal code: fluent c/2 with "-" when c is odd; empty when
  // c/2 is beyond the last fluent.
  std::string name(Literal c) const;
  StringList name(const Literals* x) const;
  void print() const;
};

// "-s" for s, and s for "-s".
std::string get_negation(const std::string& s);
// False when some element of b has its negation in a.
bool is_consistent(const StringList& a, const StringList& b);

extern Reader reader;
