// Builds random lifted problems (types under object, constants, typed
// parameters, nested formulas and effects, oneof/or/unknown initial states,
// effects with oneof in a third of them) and writes them as PDDL with names
// in random case.
#include "pddl_oracle/generator.hpp"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

#include "pddl_oracle/space.hpp"

namespace oracle {

namespace {

// Builds one problem from a seeded random engine. make() fills m_p in an order the helpers rely
// on: types, objects and predicates, then the ground atoms in m_atoms, then actions and goal, and
// last the initial state. An added or moved draw shifts the stream and changes what the later
// draws of a seed build.
class Builder {
 public:
  // worlds: whether the initial state must admit some world, or none.
  // One seed in four builds deeper formulas and effects and longer
  // initial states; one in three has effects with several outcomes.
  Builder(unsigned seed, bool worlds)
      : m_rng(seed),
        m_worlds(worlds),
        m_deeper(seed % 4 == 3 ? 1 : 0),
        m_outcomes(seed % 3 == 1) {}

  Problem make();
  // Hands out the engine itself, not a copy, so that the spelling of the texts continues the
  // stream where make() left it. The reference is good only while the Builder lives.
  std::mt19937& rng() { return m_rng; }

 private:
  int pick(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(m_rng);
  }
  bool chance(int percent) { return pick(1, 100) <= percent; }
  // v must not be empty, since pick(0, -1) has no valid range. The result refers into v, so v must
  // outlive its use.
  template <class T>
  const T& one_of(const std::vector<T>& v) {
    return v[pick(0, static_cast<int>(v.size()) - 1)];
  }

  std::string fresh_name(const std::vector<std::string>& words);
  void declare(Problem& p);
  bool subtype(int t, int of) const;
  std::vector<Term> terms_for(int type, const std::vector<Variable>& scope,
                              bool in_domain) const;
  bool atom(const std::vector<Variable>& scope, bool in_domain, Expr& out);
  Expr formula(std::vector<Variable>& scope, int depth, bool in_domain);
  Expr effect(std::vector<Variable>& scope, int depth);
  std::vector<Variable> quantified(int count,
                                   const std::vector<Variable>& scope);
  Expr init_literal();
  Expr init_conjunction();
  Expr init_item(int depth);
  void aim_goal();

  std::mt19937 m_rng;
  bool m_worlds;
  // Seeds 3, 7 and 11 get 1 here; 7 also leaves 1 when divided by 3, so that seed has outcomes as
  // well.
  int m_deeper;                  // added to the depth of formulas and effects
  bool m_outcomes;               // whether effects may hold a oneof
  bool m_wide_used = false;      // one wide or/oneof at most per problem
  int m_counter = 0;             // makes every numbered name unique
  std::set<std::string> m_used;  // every name given so far
  std::vector<std::string> m_dashed;  // the names given with a '-'
  Problem m_p;
  std::vector<Atom> m_atoms;  // the ground atoms of m_p
};

// Now and then a name is a word of the action language ("goal", "if"), or
// one that differs from an earlier name only by "_" for "-": names the
// emitted action-language domain must rewrite.
std::string Builder::fresh_name(const std::vector<std::string>& words) {
  static const std::vector<std::string> reserved = {
      "goal",   "if",        "action",     "fluent",
      "causes", "initially", "executable", "impossible"};
  std::string s;
  if (chance(3)) {
    s = one_of(reserved);
  } else if (chance(4) && !m_dashed.empty()) {
    s = one_of(m_dashed);
    std::replace(s.begin(), s.end(), '-', '_');
  }
  // A reserved word or an underscore twin is kept only if it is new; otherwise a numbered name
  // replaces it. With "b-3" in m_dashed the twin is "b_3".
  if (!s.empty() && m_used.insert(s).second) return s;
  static const char* const seps[] = {"-", "_", ""};
  s = one_of(words) + seps[pick(0, 2)];
  if (chance(40)) s += one_of(words) + seps[pick(0, 1)];
  // The word lists hold no digits, so the closing number alone keeps the name unique and the
  // insert below needs no check.
  s += std::to_string(m_counter++);
  // Names are stored in lower case, so that uniqueness is judged without regard to case and Writer
  // can vary the case freely.
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (s.find('-') != std::string::npos) m_dashed.push_back(s);
  m_used.insert(s);
  return s;
}

// Climbs the parent links from t, and t counts as a subtype of itself. The climb ends because
// declare() gives a new type a parent with a smaller index, and object the parent -1.
bool Builder::subtype(int t, int of) const {
  for (; t >= 0; t = m_p.types[t].parent)
    if (t == of) return true;
  return false;
}

void Builder::declare(Problem& p) {
  // Index 0 must stay object: the other methods use 0 to mean a place that takes terms of every
  // type.
  p.types = {Type{"object", -1}};
  for (int k = pick(0, 3); k > 0; --k) {
    const int parent = chance(50) ? 0 : pick(0, p.types.size() - 1);
    p.types.push_back(
        Type{fresh_name({"blk", "Loc", "place", "item"}), parent});
  }
  const int objects = pick(2, 4);
  // There are at least two objects and at most two constants, so the first entries of the list can
  // always supply the constants.
  const int constants = chance(35) ? pick(1, 2) : 0;
  for (int o = 0; o < objects; ++o)
    p.objects.push_back(Object{fresh_name({"b", "Room", "k", "pos"}),
                               pick(0, p.types.size() - 1), o < constants});
  for (int k = pick(2, 4); k > 0; --k) {
    Predicate pred{fresh_name({"at", "On", "clear", "has", "lit"}), {}, {}};
    for (int a = pick(0, 2); a > 0; --a)
      pred.arg_types.push_back(chance(40) ? 0 : pick(0, p.types.size() - 1));
    // Here the text declares the drawn types while the problem itself takes object in each place.
    // Types {2, 0} become written_types {2, 0} and arg_types {0, 0}, so an atom may hold an
    // argument outside the written type.
    if (!pred.arg_types.empty() && chance(10)) {
      pred.written_types = pred.arg_types;
      pred.arg_types.assign(pred.arg_types.size(), 0);
    }
    p.predicates.push_back(pred);
  }
}

std::vector<Term> Builder::terms_for(int type,
                                     const std::vector<Variable>& scope,
                                     bool in_domain) const {
  std::vector<Term> terms;
  for (std::size_t i = 0; i < scope.size(); ++i) {
    const Variable& v = scope[i];
    // The innermost variable comes last in scope, so a later entry of the same name hides this
    // one. Offering the hidden one would write a name that binds to the inner variable, perhaps of
    // another type.
    const bool hidden = std::any_of(
        scope.begin() + i + 1, scope.end(),
        [&](const Variable& inner) { return inner.name == v.name; });
    if (!hidden && subtype(v.type, type))
      terms.push_back(Term{true, v.name, -1});
  }
  // Domain text can name only the constants; the goal may use the other objects too.
  for (std::size_t o = 0; o < m_p.objects.size(); ++o)
    if ((m_p.objects[o].constant || !in_domain) &&
        subtype(m_p.objects[o].type, type))
      terms.push_back(Term{false, "", static_cast<int>(o)});
  return terms;
}

bool Builder::atom(const std::vector<Variable>& scope, bool in_domain,
                   Expr& out) {
  // A predicate fails when some argument has no term of its type, as in an action without
  // parameters when there are no constants. After six failures the result is false and out is
  // untouched, so the caller's expression keeps its default.
  for (int tries = 0; tries < 6; ++tries) {
    const int pi = pick(0, m_p.predicates.size() - 1);
    Expr a;
    a.op = Op::ATOM;
    a.pred = pi;
    bool ok = true;
    for (int t : m_p.predicates[pi].arg_types) {
      std::vector<Term> terms = terms_for(t, scope, in_domain);
      if (terms.empty()) {
        ok = false;
        break;
      }
      a.args.push_back(one_of(terms));
    }
    if (ok) {
      out = a;
      return true;
    }
  }
  return false;
}

// Now and then a variable takes the name of one in scope, which it hides.
std::vector<Variable> Builder::quantified(int count,
                                          const std::vector<Variable>& scope) {
  std::vector<Variable> vars;
  for (; count > 0; --count) {
    std::string name = !scope.empty() && chance(12)
                           ? one_of(scope).name
                           : "?" + fresh_name({"x", "Y", "who"});
    // Callers ask for at most two variables, so comparing with the last one is enough to keep them
    // distinct: ?x3 taken twice gives ?x3 and ?x3-b.
    if (!vars.empty() && vars.back().name == name) name += "-b";
    vars.push_back(Variable{name, pick(0, m_p.types.size() - 1)});
  }
  return vars;
}

Expr Builder::formula(std::vector<Variable>& scope, int depth, bool in_domain) {
  Expr f;
  const int roll = pick(1, 100);
  // Depth 0 forces a leaf, which bounds the recursion. Of 100 rolls 35 end in a leaf too; the rest
  // split into 15 NOT, 15 AND, 15 OR, 6 IMPLY, 7 FORALL and 7 EXISTS.
  if (depth <= 0 || roll <= 35) {
    if (chance(88) && atom(scope, in_domain, f)) return f;
    std::vector<Term> terms = terms_for(0, scope, in_domain);
    if (terms.empty()) return f;  // the empty AND: true
    f.op = Op::EQ;
    f.args = {one_of(terms), one_of(terms)};
    return f;
  }
  if (roll <= 50) {
    f.op = Op::NOT;
    f.kids.push_back(formula(scope, depth - 1, in_domain));
  } else if (roll <= 80) {
    f.op = roll <= 65 ? Op::AND : Op::OR;
    // No children at all is a legal draw: the empty AND is true and the empty OR false.
    for (int k = pick(0, 3); k > 0; --k)
      f.kids.push_back(formula(scope, depth - 1, in_domain));
  } else if (roll <= 86) {
    f.op = Op::IMPLY;
    f.kids.push_back(formula(scope, depth - 1, in_domain));
    f.kids.push_back(formula(scope, depth - 1, in_domain));
  } else {
    f.op = roll <= 93 ? Op::FORALL : Op::EXISTS;
    f.vars = quantified(pick(1, 2), scope);
    // The new variables go at the end, as the innermost, and are cut off after the body. The scope
    // must return to its old length because the caller goes on using it for sibling expressions.
    scope.insert(scope.end(), f.vars.begin(), f.vars.end());
    f.kids.push_back(formula(scope, depth - 1, in_domain));
    scope.resize(scope.size() - f.vars.size());
  }
  return f;
}

Expr Builder::effect(std::vector<Variable>& scope, int depth) {
  Expr e;
  // Drawn only where oneof may come, so that the other seeds build what
  // they built before effects had outcomes.
  if (m_outcomes && depth > 0 && chance(25)) {
    e.op = Op::ONEOF;
    for (int k = pick(1, 3); k > 0; --k)
      e.kids.push_back(effect(scope, depth - 1));
    return e;
  }
  const int roll = pick(1, 100);
  // Of 100 rolls 45 give a literal, 20 a conjunction, 22 a WHEN and 13 a FORALL.
  if (depth <= 0 || roll <= 45) {
    Expr a;
    if (!atom(scope, true, a)) return e;  // the empty AND: no change
    if (chance(45)) return a;
    e.op = Op::NOT;
    e.kids.push_back(a);
    // Now and then the same atom is also added, maybe under a condition.
    if (chance(20)) {
      // both keeps the default AND, so one effect deletes and adds the same atom.
      Expr both;
      both.kids = {e, a};
      return both;
    }
    return e;
  }
  if (roll <= 65) {
    for (int k = pick(0, 3); k > 0; --k)
      e.kids.push_back(effect(scope, depth - 1));
  } else if (roll <= 87) {
    e.op = Op::WHEN;
    // The condition has a depth of its own, 0 to 2 plus m_deeper, not tied to what is left for the
    // effect.
    e.kids.push_back(formula(scope, pick(0, 2) + m_deeper, true));
    e.kids.push_back(effect(scope, depth - 1));
  } else {
    e.op = Op::FORALL;
    e.vars = quantified(pick(1, 2), scope);
    scope.insert(scope.end(), e.vars.begin(), e.vars.end());
    e.kids.push_back(effect(scope, depth - 1));
    scope.resize(scope.size() - e.vars.size());
  }
  return e;
}

Expr Builder::init_literal() {
  // one_of() needs a non-empty m_atoms, which make() ensures before it draws any initial state.
  const Atom& a = one_of(m_atoms);
  Expr e;
  e.op = Op::ATOM;
  e.pred = a.pred;
  for (int o : a.args) e.args.push_back(Term{false, "", o});
  if (chance(65)) return e;
  Expr n;
  n.op = Op::NOT;
  n.kids.push_back(e);
  return n;
}

Expr Builder::init_conjunction() {
  if (chance(60)) return init_literal();
  Expr c;
  // The literals are drawn independently, so a conjunction may repeat an atom or contradict
  // itself.
  for (int k = pick(1, 3); k > 0; --k) c.kids.push_back(init_literal());
  return c;
}

Expr Builder::init_item(int depth) {
  // Rarely an or/oneof too wide to distribute into clauses (six options of
  // three literals), when the atoms leave room for a selector per option.
  if (!m_wide_used && m_atoms.size() <= 10 && chance(3)) {
    m_wide_used = true;
    Expr e;
    e.op = chance(50) ? Op::ONEOF : Op::OR;
    // Distributing an or of these options takes one literal from each, which makes 3^6 = 729
    // clauses.
    for (int k = 0; k < 6; ++k) {
      Expr c;
      for (int l = 0; l < 3; ++l) c.kids.push_back(init_literal());
      e.kids.push_back(c);
    }
    return e;
  }
  const int roll = pick(1, 100);
  if (roll <= 30) return init_literal();
  Expr e;
  if (roll <= 45) {
    e.op = Op::UNKNOWN;
    Expr lit = init_literal();
    // UNKNOWN takes a bare atom, so a negated literal is unwrapped first.
    e.kids.push_back(lit.op == Op::NOT ? lit.kids[0] : lit);
  } else if (roll <= 85 || depth <= 0) {
    // Rolls 46 to 70 give ONEOF and 71 to 85 OR. At depth 0 the rolls above 85 land here too and
    // become OR, which ends the nesting.
    e.op = roll <= 70 ? Op::ONEOF : Op::OR;
    for (int k = pick(1, 3); k > 0; --k) e.kids.push_back(init_conjunction());
  } else {
    for (int k = pick(1, 3); k > 0; --k) e.kids.push_back(init_item(depth - 1));
  }
  return e;
}

Problem Builder::make() {
  for (;;) {
    // A rejected problem is dropped together with its names. m_dashed must go with m_used, or a
    // twin could be made of a name that no longer exists.
    m_p = Problem();
    m_used.clear();
    m_dashed.clear();
    declare(m_p);
    // Only the declarations exist yet, and the ground atoms are listed from them. The limit of 14
    // bounds the truth assignments at 2^14 = 16384.
    Interpreter counting(m_p);
    m_atoms = counting.atoms();
    if (m_atoms.empty() || m_atoms.size() > 14) continue;

    for (int k = pick(1, 3); k > 0; --k) {
      Action a;
      a.name = fresh_name({"move", "Pick-Up", "drop", "go", "lift"});
      for (int v = pick(0, 2); v > 0; --v)
        a.params.push_back(Variable{"?" + fresh_name({"p", "Obj", "z"}),
                                    pick(0, m_p.types.size() - 1)});
      // A copy, because formula() and effect() lengthen the scope under quantifiers while a.params
      // must stay as declared.
      std::vector<Variable> scope = a.params;
      a.has_precondition = chance(85);
      // A precondition may be present yet left as the empty AND; the text then shows () or (and)
      // instead of leaving the key out.
      if (a.has_precondition && chance(85))
        a.precondition = formula(scope, pick(0, 2) + m_deeper, true);
      a.effect = effect(scope, pick(1, 3) + m_deeper);
      m_p.actions.push_back(a);
    }
    std::vector<Variable> none;
    m_p.goal = formula(none, pick(1, 3) + m_deeper, false);

    for (int tries = 0; tries < 100; ++tries) {
      m_p.init.clear();
      m_wide_used = false;
      for (int k = pick(m_worlds ? 0 : 2, 6 + 2 * m_deeper); k > 0; --k)
        m_p.init.push_back(init_item(2));
      // empty() must differ from m_worlds: false when worlds are wanted, true when none may exist.
      // After 100 initial states that miss, the outer loop starts over with new declarations,
      // actions and goal.
      if (Interpreter(m_p).initial_worlds().empty() != m_worlds) {
        if (m_worlds && chance(85)) aim_goal();
        return m_p;
      }
    }
  }
}

// A goal that fails in some initial world and that some conformant plan
// reaches asks for a plan of one step or more; a goal that holds in some
// reachable world at least leaves the planner something to search for.
void Builder::aim_goal() {
  const Interpreter in(m_p);
  // The worlds are explored once, since the goal has no part in how actions lead from one to
  // another. A candidate goal only rewrites s.goal, which must happen before plan_exists() is
  // asked.
  Space s = explore(in);
  std::vector<Variable> none;
  Expr second_best = m_p.goal;
  bool has_second = false;
  for (int tries = 0; tries < 30; ++tries) {
    bool fails = false, holds = false;
    for (std::size_t w = 0; w < s.worlds.size(); ++w) {
      s.goal[w] = in.goal_holds(s.worlds[w]);
      // Worlds with an index below s.initial are the initial ones. If the goal holds in one of
      // them and fails in another, both flags are set.
      fails = fails || (w < s.initial && !s.goal[w]);
      holds = holds || s.goal[w];
    }
    // The first goal to pass this test is kept as a fallback. plan_exists() may come back without
    // an answer, and value_or(false) counts that as no plan.
    if (fails && holds) {
      // Beliefs of outcomes hold many more worlds: a smaller search
      // keeps the generator quick.
      if (plan_exists(s, m_outcomes ? 300 : 2000).value_or(false)) return;
      if (!has_second) second_best = m_p.goal;
      has_second = true;
    }
    m_p.goal = formula(none, pick(1, 3) + m_deeper, false);
  }
  // The loop ends on a freshly drawn goal that was not judged, so it is replaced by the first goal
  // that passed the test or, failing that, by the one make() drew.
  m_p.goal = second_best;
}

// Spelling of the text.
class Writer {
 public:
  // Keeps references to the problem and the engine, so both must outlive the Writer.
  Writer(const Problem& p, std::mt19937& rng) : m_p(p), m_rng(rng) {}

  std::string domain();
  std::string problem();

 private:
  bool chance(int percent) {
    return std::uniform_int_distribution<int>(1, 100)(m_rng) <= percent;
  }
  std::string cased(const std::string& name);
  std::string space();
  std::string typed_list(const std::vector<std::pair<std::string, int>>& v);
  std::string vars(const std::vector<Variable>& v);
  std::string term(const Term& t);
  std::string expr(const Expr& e);

  const Problem& m_p;
  std::mt19937& m_rng;
};

std::string Writer::cased(const std::string& name) {
  if (chance(50)) return name;
  std::string s = name;
  // Either the whole name is raised or each letter by a coin toss: "loc-4" may become "LOC-4" or
  // "lOc-4". Uses of one name are drawn separately, so they match only for a reader that folds
  // case.
  const bool upper = chance(30);
  for (char& c : s)
    if (upper || chance(50))
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Writer::space() {
  if (chance(80)) return " ";
  if (chance(50)) return "\n  ";
  // The comment must end with a newline, or it would swallow the text that follows. Overall 80
  // gaps in 100 are a blank, 10 a line break, 5 a tab and 5 a comment.
  return chance(50) ? "\t" : " ; a comment (with parentheses)\n ";
}

// Items of one type are grouped; object may go unwritten at the very end.
std::string Writer::typed_list(
    const std::vector<std::pair<std::string, int>>& v) {
  std::string s;
  for (std::size_t i = 0; i < v.size(); ++i) {
    s += (i ? space() : "") + cased(v[i].first);
    const bool last = i + 1 == v.size();
    // A type mark covers the unmarked names before it, so it can be left out only when the next
    // item has the same type. Items a and b of type t, then c of object, may read "a b - t c".
    if (!last && v[i + 1].second == v[i].second && chance(60)) continue;
    if (last && v[i].second == 0 && chance(50)) continue;
    s += " - " + cased(m_p.types[v[i].second].name);
  }
  return s;
}

std::string Writer::vars(const std::vector<Variable>& v) {
  std::vector<std::pair<std::string, int>> items;
  for (const Variable& x : v) items.emplace_back(x.name, x.type);
  return "(" + typed_list(items) + ")";
}

std::string Writer::term(const Term& t) {
  return cased(t.is_var ? t.var : m_p.objects[t.object].name);
}

std::string Writer::expr(const Expr& e) {
  std::string s;
  auto kids = [&](std::size_t from) {
    for (std::size_t i = from; i < e.kids.size(); ++i)
      s += space() + expr(e.kids[i]);
  };
  switch (e.op) {
    case Op::ATOM:
      s = "(" + cased(m_p.predicates[e.pred].name);
      for (const Term& t : e.args) s += " " + term(t);
      return s + ")";
    case Op::EQ:
      return "(= " + term(e.args[0]) + " " + term(e.args[1]) + ")";
    case Op::NOT:
      s = "(" + cased("not");
      break;
    case Op::AND:
      if (e.kids.empty() && chance(30)) return "()";
      s = "(" + cased("and");
      break;
    case Op::OR:
      s = "(" + cased("or");
      break;
    case Op::IMPLY:
      s = "(" + cased("imply");
      break;
    case Op::FORALL:
      s = "(" + cased("forall") + " " + vars(e.vars);
      break;
    case Op::EXISTS:
      s = "(" + cased("exists") + " " + vars(e.vars);
      break;
    case Op::WHEN:
      s = "(" + cased("when");
      break;
    case Op::ONEOF:
      s = "(" + cased("oneof");
      break;
    case Op::UNKNOWN:
      s = "(" + cased("unknown");
      break;
  }
  // Atoms and equalities have returned by now, as they hold terms in args. The other forms share
  // this step, with the variables of a quantifier already written before its body.
  kids(0);
  return s + ")";
}

std::string Writer::domain() {
  std::ostringstream out;
  out << "; random domain\n(" << cased("define") << " (" << cased("domain")
      << " " << cased("Rand-Dom_0") << ")\n";
  // The flags do not depend on what the problem uses, and one time in five the section is left
  // out.
  if (chance(80))
    out << "  (" << cased(":requirements")
        << " :strips :typing :equality :negative-preconditions"
        << " :disjunctive-preconditions :quantified-preconditions"
        << " :conditional-effects)\n";
  if (m_p.types.size() > 1) {
    std::vector<std::pair<std::string, int>> types;
    // Starts at 1 because object is not declared, and its parent -1 is no index typed_list() could
    // look up.
    for (std::size_t t = 1; t < m_p.types.size(); ++t)
      types.emplace_back(m_p.types[t].name, m_p.types[t].parent);
    // A type may be declared before its parent is.
    if (chance(30)) std::shuffle(types.begin(), types.end(), m_rng);
    out << "  (" << cased(":types") << " " << typed_list(types) << ")\n";
  }
  std::vector<std::pair<std::string, int>> constants;
  for (const Object& o : m_p.objects)
    if (o.constant) constants.emplace_back(o.name, o.type);
  if (!constants.empty())
    out << "  (" << cased(":constants") << " " << typed_list(constants)
        << ")\n";
  out << "  (" << cased(":predicates");
  for (const Predicate& pred : m_p.predicates) {
    std::vector<std::pair<std::string, int>> args;
    // The declaration shows written_types where set, although the atoms were built from arg_types.
    const std::vector<int>& types =
        pred.written_types.empty() ? pred.arg_types : pred.written_types;
    for (std::size_t i = 0; i < types.size(); ++i)
      args.emplace_back("?a" + std::to_string(i), types[i]);
    out << space() << "(" << cased(pred.name)
        << (args.empty() ? "" : " " + typed_list(args)) << ")";
  }
  out << ")\n";
  // The keys of an action come in any order; no parameters and no effect
  // may go unwritten.
  for (const Action& a : m_p.actions) {
    std::vector<std::string> keys;
    if (!a.params.empty() || chance(70))
      keys.push_back(cased(":parameters") + " " + vars(a.params));
    if (a.has_precondition)
      keys.push_back(cased(":precondition") + " " + expr(a.precondition));
    // Only the empty AND may be left out; any other effect must be written, or the text would no
    // longer match the problem.
    if (a.effect.op != Op::AND || !a.effect.kids.empty() || chance(70))
      keys.push_back(cased(":effect") + " " + expr(a.effect));
    if (chance(15)) std::shuffle(keys.begin(), keys.end(), m_rng);
    out << "  (" << cased(":action") << " " << cased(a.name);
    for (const std::string& k : keys) out << space() << k;
    out << ")\n";
  }
  out << ")\n";
  return out.str();
}

std::string Writer::problem() {
  std::ostringstream out;
  out << "(" << cased("define") << " (" << cased("problem") << " "
      << cased("Rand-Prob") << ") (" << cased(":domain") << " "
      << cased("Rand-Dom_0") << ")\n";
  // A constant may be declared again as an object of the same type.
  std::vector<std::pair<std::string, int>> objects;
  for (const Object& o : m_p.objects)
    if (!o.constant || chance(15)) objects.emplace_back(o.name, o.type);
  // When the objects are all constants the list may be empty; the section is then either absent or
  // written with nothing in it.
  if (!objects.empty() || chance(50))
    out << "  (" << cased(":objects") << " " << typed_list(objects) << ")\n";
  out << "  (" << cased(":init");
  for (const Expr& item : m_p.init) out << space() << expr(item);
  out << ")\n  (" << cased(":goal") << " " << expr(m_p.goal) << "))\n";
  return out.str();
}

}  // namespace

std::string domain_text(const Problem& p, std::mt19937& rng) {
  return Writer(p, rng).domain();
}

std::string problem_text(const Problem& p, std::mt19937& rng) {
  return Writer(p, rng).problem();
}

Generated generate(unsigned seed, bool worlds) {
  Builder b(seed, worlds);
  Generated g;
  // The order matters: make() must finish before the engine is passed on, and the domain is
  // spelled before the problem. Swapping the two text calls would change the spelling a seed
  // gives.
  g.problem = b.make();
  g.domain_text = domain_text(g.problem, b.rng());
  g.problem_text = problem_text(g.problem, b.rng());
  return g;
}

}  // namespace oracle
