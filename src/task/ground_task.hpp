// A read-only view of the ground task for the code that steps explicit
// worlds (the sampled and optimal searches, the shortening, the validator):
// the fluents, the actions and static laws, the goal and the initial formula,
// with nothing of the belief states or of the options beyond --names.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "define.hpp"
#include "domain/action.hpp"
#include "lang/reader.hpp"
#include "world/world.hpp"

class Planner;

class GroundTask {
 public:
  // The parts the view reads.  It holds references to all of them (and to
  // the reader's initial formula): they must outlive the view and must not
  // change while it lives, which holds once the domain is built.
  struct Parts {
    const ActionList& actions;
    const std::map<std::string, int>& action_map;  // name to action index
    const StaticLaws& statics;
    const std::vector<std::string>& fluent_names;  // fluent i's name
    const std::map<std::string, Literal>& literals;  // fluent name to code
    const Node& initial;        // the parsed initial formula
    const StringList2& goal;    // the parsed goal, by name
    bool names;                 // --names: literals written by name
    // The planner the actions belong to, which the stand-ins of pruned
    // actions are made for (they print through it); opaque here.
    const Planner* owner;
  };

  // Grounds the goal once; a name no fluent has throws as ground does.
  explicit GroundTask(const Parts& parts);

  std::size_t fluent_count() const { return m_fluent_names.size(); }
  const std::vector<std::string>& fluent_names() const {
    return m_fluent_names;
  }
  // The literal of a fluent name (a "-" before it is no part of a name
  // here).  An undeclared name throws a RunError (status 1) with the
  // message of the domain's building, on the result's stream.
  Literal ground(const std::string& name) const;
  Literals ground(const StringList& names) const;
  // A literal as the planner writes it: its fluent's number, or with
  // --names its fluent's name; "-" before a negative literal.
  std::string literal_text(Literal l) const;

  const ActionList& actions() const { return m_actions; }
  const std::map<std::string, int>& action_map() const { return m_action_map; }
  const StaticLaws& statics() const { return m_statics; }
  // The goal: a conjunction of disjunctions, grounded.
  const Goal& goal() const { return m_goal; }
  // The parsed initial formula, as PlanEncoding::add_initial reads it.
  const Node& initial() const { return m_initial; }
  // Whether some action has a choice of outcomes.
  bool has_outcomes() const { return m_has_outcomes; }
  const Planner* owner() const { return m_owner; }

 private:
  const ActionList& m_actions;
  const std::map<std::string, int>& m_action_map;
  const StaticLaws& m_statics;
  const std::vector<std::string>& m_fluent_names;
  const std::map<std::string, Literal>& m_literals;
  const Node& m_initial;
  bool m_names;
  const Planner* m_owner;
  Goal m_goal;
  bool m_has_outcomes;
};
