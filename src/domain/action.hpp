// Ground actions: the conditional effects, executability and impossibility
// conditions that the laws of one action name compile to.
#pragma once

#include <string>
#include <vector>

#include "define.hpp"

class Planner;
class CState;

// A conditional effect (or a static law): m_head becomes true in every world
// where all of m_body holds.  Invariant: m_neg_body is the complement of
// every literal of m_body (kept by set_body).
class Effect {
 public:
  Literals m_head;
  Literals m_body;
  Literals m_neg_body;

  Effect() = default;
  void set_head(Literals h);
  void set_body(Literals b);
  const Literals* get_head() const { return &m_head; }
  const Literals* get_body() const { return &m_body; }
  const Literals* get_neg_body() const { return &m_neg_body; }
};

// A law with outcome options: where m_when's body holds, exactly one of
// m_options is made true, and which one is not known.  Invariant: m_when's
// head is the union of the options, so that an effect test on m_when that
// finds its head known finds every outcome changing nothing.  m_apart marks
// a law that no other law of the action reads or writes (see
// find_apart_choices):
// it may be applied in a step of its own after the others.
struct Choice {
  Effect m_when;
  std::vector<Literals> m_options;
  bool m_apart = false;
  // An apart choice whose options are one fluent made true, the same made
  // false, and perhaps nothing: where it fires the fluent is forgotten.
  bool m_forgets = false;
};

using StaticLaw = Effect;
using ExecList = std::list<Literals>;
using EffectList = std::list<Effect>;
using StaticLaws = std::list<StaticLaw>;

class Action {
 public:
  const Planner* m_planner;
  std::string m_name;
  ExecList m_execs;       // one conjunction per executable law, file order
  ClauseSet m_neg_execs;  // per distinct condition, its complements
  EffectList m_effects;   // one per dynamic law, file order
  // One per law with outcome options, file order; each is chosen anew at
  // every step, independently of the others.
  std::vector<Choice> m_choices;
  ExecList m_imposs;  // one conjunction per impossible law, file order
  // The conditions under which the firing effects would make a fluent both
  // true and false: the action has no outcome in a world where one holds.
  // One consistent conjunction per clashing pair of effects, none of them
  // including another.
  ClauseSet m_clash_conds;
  Literals m_head_literals;  // every literal some effect makes true

  Action(const Planner* p, const std::string& name);

  std::string get_name() const { return m_name; }
  void set_name(const std::string& name) { m_name = name; }
  void add_exec(Literals c);
  void add_imposs(Literals c);
  void add_effect(Literals head, Literals body);
  void add_choice(std::vector<Literals> options, Literals body);
  // Marks the choices that may be applied apart; called once all laws are in.
  void find_apart_choices();
  const EffectList* get_effects() const { return &m_effects; }
  const ExecList* get_execs() const { return &m_execs; }
  const ExecList* get_imposs() const { return &m_imposs; }
  const ClauseSet* get_neg_execs() const { return &m_neg_execs; }

  // True when the action may be applied in every world of cs: no
  // impossibility condition blocks it, an executability condition holds
  // (when it has any) and no world of cs makes its effects clash.
  bool is_executable(const CState* cs) const;
  // True when some world of cs satisfies a clash condition.  Free for an
  // action without complementary heads.
  bool may_clash(const CState* cs) const;
  void print() const;

 private:
  // Records the condition under which a and b fire together, if any.
  void note_clash(const Effect& a, const Effect& b);
};

using ActionList = std::vector<Action>;
