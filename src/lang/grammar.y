/* Grammar of the action language.  The sections come in a fixed order:
   fluent and action declarations, laws, initially statements, goal
   statements.  The values build names, name sets, the initial formula tree
   and the goal: each goal statement is read as a tree, measured, and only
   then put in clause form; the last reduction hands them to `reader`. */

%code requires {
#include <cstdint>
#include <string>

#include "lang/reader.hpp"

// A goal formula as it is read: its tree and the size of its clause form
// by plain distribution (saturated at 2^64 - 1), which bounds the real one;
// the clause form itself once the statement is complete.
struct GoalFormula {
  StringList2 clauses;
  Node* tree;
  std::uint64_t clause_count = 0;
  std::uint64_t literal_count = 0;
};
}

%code {
/* The parse stack starts at 200 entries and may grow to 10000; the values
   are plain pointers, so the stack may be relocated when it grows. */
#define YYSTYPE_IS_TRIVIAL 1
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <utility>
#include <vector>

#include "lang/lang.hpp"
#include "base/output.hpp"
#include "base/status.hpp"
#include "base/time_limit.hpp"

namespace {

std::string* joined(std::string* a, const char* sep, std::string* b) {
  a->append(sep).append(*b);
  delete b;
  return a;
}

std::string* applied(std::string* name, std::string* params) {
  name->append("(").append(*params).append(")");
  delete params;
  return name;
}

template <class Set>
Set* united(Set* a, Set* b) {
  a->merge(*b);
  delete b;
  return a;
}

Node* node(std::string label, Node* left = nullptr, Node* right = nullptr) {
  return new Node{std::move(label), left, right};
}

Proposition* law(PropositionType type, std::string* action,
                 StringList* effect, StringList* precond) {
  auto* p = new Proposition;
  p->n_type = type;
  if (action != nullptr) p->act_name = std::move(*action);
  if (effect != nullptr) p->effect = std::move(*effect);
  p->precond = std::move(*precond);
  delete action;
  delete effect;
  delete precond;
  return p;
}

// A goal statement whose clause form would pass a bound is refused before
// any of it is built, with the size of the whole statement's form.
void refuse_beyond_bound(const GoalFormula& g) {
  const char* units = nullptr;
  std::uint64_t size = 0;
  std::uint64_t limit = 0;
  const char* option = nullptr;
  if (g.clause_count > reader.m_clause_limit) {
    units = "clauses";
    size = g.clause_count;
    limit = reader.m_clause_limit;
    option = "--max-clauses";
  } else if (g.literal_count > reader.m_literal_limit) {
    units = "literals";
    size = g.literal_count;
    limit = reader.m_literal_limit;
    option = "--max-literals";
  } else {
    return;
  }
  std::cout << std::flush;
  // A saturated count only says that the true one does not fit 64 bits.
  std::cerr << "ERROR: The goal statement on line " << scan_line
            << " has a clause form of "
            << (size == UINT64_MAX ? "more than " : "up to ") << size << ' '
            << units
            << ", more than the bound of " << limit << " (option " << option
            << ")." << std::endl;
  end_run(Status::UsageOrInput);
}

// True when the two clauses hold no complementary pair; the smaller one is
// walked and looked up in the larger.
bool compatible(const StringList& x, const StringList& y) {
  return x.size() < y.size() ? is_consistent(y, x) : is_consistent(x, y);
}

// A disjunction of two conjunctions of clauses, distributed into one
// conjunction; pairs of clauses that hold a complementary pair are
// tautologies and are dropped.  When one side is a single clause, the
// clauses of the other side are taken over and extended in place: a long
// chain a1 | a2 | ... then costs a few set insertions per literal instead
// of a copy of the growing clause.
StringList2* disjoined(StringList2* a, StringList2* b) {
  if (a->size() == 1 && b->size() != 1) std::swap(a, b);
  auto* r = new StringList2;
  if (b->size() == 1) {
    const StringList& y = *b->begin();
    while (!a->empty()) {
      check_time_limit();
      auto x = a->extract(a->begin());
      if (!compatible(x.value(), y)) continue;
      x.value().insert(y.begin(), y.end());
      r->insert(std::move(x));
    }
  } else {
    for (const StringList& x : *a) {
      check_time_limit();
      for (const StringList& y : *b)
        if (compatible(x, y)) {
          StringList u = x;
          u.insert(y.begin(), y.end());
          r->insert(std::move(u));
        }
    }
  }
  delete a;
  delete b;
  return r;
}

// The clause form of a goal formula, built bottom-up with an explicit
// stack: a chain of disjuncts nests as deep as it is long.
StringList2* clause_form(const Node* root) {
  std::vector<std::pair<const Node*, bool>> todo{{root, false}};
  std::vector<StringList2*> values;
  while (!todo.empty()) {
    const auto [n, expanded] = todo.back();
    todo.pop_back();
    if (n->label != "&" && n->label != "|") {
      values.push_back(new StringList2{StringList{n->label}});
    } else if (!expanded) {
      todo.push_back({n, true});
      todo.push_back({n->right, false});
      todo.push_back({n->left, false});
    } else {
      StringList2* b = values.back();
      values.pop_back();
      StringList2* a = values.back();
      values.pop_back();
      values.push_back(n->label == "&" ? united(a, b) : disjoined(a, b));
    }
  }
  return values.back();
}

GoalFormula* goal_literal(std::string* name) {
  auto* g = new GoalFormula{{}, node(*name), 1, 1};
  delete name;
  return g;
}

// The conjunction of two goal formulas into a.
GoalFormula* goal_and(GoalFormula* a, GoalFormula* b) {
  a->clauses.merge(b->clauses);
  a->tree = a->tree == nullptr ? b->tree : node("&", a->tree, b->tree);
  a->clause_count = saturating_add(a->clause_count, b->clause_count);
  a->literal_count = saturating_add(a->literal_count, b->literal_count);
  delete b;
  return a;
}

// Distributing pairs every clause of one side with every clause of the
// other.
GoalFormula* goal_or(GoalFormula* a, GoalFormula* b) {
  a->tree = node("|", a->tree, b->tree);
  a->literal_count =
      saturating_add(saturating_mul(a->literal_count, b->clause_count),
                     saturating_mul(b->literal_count, a->clause_count));
  a->clause_count = saturating_mul(a->clause_count, b->clause_count);
  delete b;
  return a;
}

// A complete goal statement: measured, then put in clause form.
GoalFormula* goal_statement(GoalFormula* g) {
  refuse_beyond_bound(*g);
  StringList2* clauses = clause_form(g->tree);
  g->clauses = std::move(*clauses);
  delete clauses;
  return g;
}

}  // namespace
}

%union {
  std::string* str_val;
  StringList* str_list;
  GoalFormula* goal;
  Node* tree;
  Proposition* prop;
  PropositionList* prop_list;
  std::vector<StringList>* options;
}

%token OR 258
%token COMMA 259
%token SEMICOLON 260
%token LEFT_PAREN 261
%token RIGHT_PAREN 262
%token <str_val> ID 263
%token <str_val> NEGATION 264
%token <str_val> NUMBER 265
%token FLUENT 266
%token ACTION 267
%token IF 268
%token CAUSES 269
%token EXECUTABLE 270
%token IMPOSSIBLE 271
%token INIT 272
%token GOAL 273
%token LEFT_BRACKET 274
%token RIGHT_BRACKET 275

%left OR
%left COMMA

%type <str_val> id constant param param_list fluent literal action
%type <str_list> fluent_list literal_list fluent_decl fluent_decls
%type <str_list> action_list action_decl action_decls if_part
%type <goal> goal_formula goal_stmt goal_stmts
%type <tree> formula init_stmt init_stmts
%type <prop> static_law dynamic_law executability impossibility proposition
%type <prop_list> propositions
%type <options> outcomes

%expect 0
%start domain

%%

domain:
    %empty {}
  | fluent_decls action_decls propositions init_stmts goal_stmts {
      reader.m_fluents = std::move(*$1);
      reader.m_actions = std::move(*$2);
      reader.m_propositions = std::move(*$3);
      reader.m_init = *$4;
      reader.m_gd = std::move($5->clauses);
      reader.m_gd_tree = $5->tree;
      delete $1;
      delete $2;
      delete $3;
      delete $5;
    }
  ;

id: ID { $$ = $1; } ;

constant:
    NUMBER { $$ = $1; }
  | id { $$ = $1; }
  ;

param: constant { $$ = $1; } ;

param_list:
    param { $$ = $1; }
  | param_list COMMA param { $$ = joined($1, ",", $3); }
  ;

fluent:
    id { $$ = $1; }
  | id LEFT_PAREN param_list RIGHT_PAREN { $$ = applied($1, $3); }
  ;

fluent_list:
    fluent { $$ = new StringList{std::move(*$1)}; delete $1; }
  | fluent_list COMMA fluent {
      $1->insert(std::move(*$3));
      delete $3;
      $$ = $1;
    }
  ;

literal:
    fluent { $$ = $1; }
  | NEGATION fluent { $$ = joined($1, "", $2); }
  ;

literal_list:
    literal { $$ = new StringList{std::move(*$1)}; delete $1; }
  | literal_list COMMA literal {
      $1->insert(std::move(*$3));
      delete $3;
      $$ = $1;
    }
  ;

formula:
    literal { $$ = node(std::move(*$1)); delete $1; }
  | formula COMMA formula { $$ = node("&", $1, $3); }
  | formula OR formula { $$ = node("|", $1, $3); }
  | LEFT_PAREN formula RIGHT_PAREN { $$ = $2; }
  ;

fluent_decl: FLUENT fluent_list SEMICOLON { $$ = $2; } ;

fluent_decls:
    %empty { $$ = new StringList; }
  | fluent_decls fluent_decl { $$ = united($1, $2); }
  ;

action:
    id { $$ = $1; }
  | id LEFT_PAREN param_list RIGHT_PAREN { $$ = applied($1, $3); }
  ;

action_list:
    action { $$ = new StringList{std::move(*$1)}; delete $1; }
  | action_list COMMA action {
      $1->insert(std::move(*$3));
      delete $3;
      $$ = $1;
    }
  ;

action_decl: ACTION action_list SEMICOLON { $$ = $2; } ;

action_decls:
    %empty { $$ = new StringList; }
  | action_decls action_decl { $$ = united($1, $2); }
  ;

if_part:
    %empty { $$ = new StringList; }
  | IF literal_list { $$ = $2; }
  ;

static_law:
    literal_list if_part SEMICOLON { $$ = law(STATIC, nullptr, $1, $2); }
  ;

dynamic_law:
    action CAUSES literal_list if_part SEMICOLON {
      $$ = law(DYNAMIC, $1, $3, $4);
    }
  | action CAUSES LEFT_BRACKET outcomes RIGHT_BRACKET if_part SEMICOLON {
      $$ = law(DYNAMIC, $1, nullptr, $6);
      $$->options = std::move(*$4);
      delete $4;
    }
  ;

/* The options of a law with several outcomes, in file order; an empty one
   is the outcome in which nothing changes. */
outcomes:
    %empty { $$ = new std::vector<StringList>(1); }
  | literal_list {
      $$ = new std::vector<StringList>{std::move(*$1)};
      delete $1;
    }
  | outcomes OR {
      $1->emplace_back();
      $$ = $1;
    }
  | outcomes OR literal_list {
      $1->push_back(std::move(*$3));
      delete $3;
      $$ = $1;
    }
  ;

executability:
    EXECUTABLE action if_part SEMICOLON {
      $$ = law(EXECUTABILITY, $2, nullptr, $3);
    }
  ;

impossibility:
    IMPOSSIBLE action if_part SEMICOLON {
      $$ = law(IMPOSSIBILITY, $2, nullptr, $3);
    }
  ;

proposition:
    static_law { $$ = $1; }
  | dynamic_law { $$ = $1; }
  | executability { $$ = $1; }
  | impossibility { $$ = $1; }
  ;

propositions:
    %empty { $$ = new PropositionList; }
  | propositions proposition {
      $1->push_back(std::move(*$2));
      delete $2;
      $$ = $1;
    }
  ;

init_stmt: INIT formula SEMICOLON { $$ = $2; } ;

init_stmts:
    init_stmt { $$ = $1; }
  | init_stmts init_stmt { $$ = node("&", $1, $2); }
  ;

goal_formula:
    literal { $$ = goal_literal($1); }
  | goal_formula COMMA goal_formula { $$ = goal_and($1, $3); }
  | goal_formula OR goal_formula { $$ = goal_or($1, $3); }
  | LEFT_PAREN goal_formula RIGHT_PAREN { $$ = $2; }
  ;

goal_stmt: GOAL goal_formula SEMICOLON { $$ = goal_statement($2); } ;

goal_stmts:
    %empty { $$ = new GoalFormula{{}, nullptr}; }
  | goal_stmts goal_stmt { $$ = goal_and($1, $2); }
  ;

%%

void yyerror(const char* reason) {
  std::cout << std::flush;
  std::cerr << "ERROR: " << reason << " at symbol \"" << shown(scan_text)
            << "\" on line " << scan_line << std::endl;
  end_run(Status::UsageOrInput);
}

void lexical_error() {
  std::cerr << "SCANNER ";
  yyerror("");
}
