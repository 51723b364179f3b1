// The relaxed-plan heuristic over a CNF belief state: a planning graph that
// ignores delete effects, keeps literals known in every world apart from
// literals possible in some, and learns that a possible literal is known
// when the belief state entails the disjunction of the initial literals it
// follows from.  The length of a relaxed plan read back from the first layer
// that reaches the goal is the value; the actions it uses that the state
// itself allows are the helpful ones.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "belief/entailment.hpp"
#include "define.hpp"
#include "search/heuristic.hpp"

class Action;

// How a possible literal is found to be known: by a belief clause (or a
// fluent's two literals) among its leafs only, or also by a SAT call.
enum class LeafEntailment { CLAUSES, SAT };

class RelaxedPlan : public Heuristic {
 public:
  explicit RelaxedPlan(const Planner& planner,
                       LeafEntailment entailment = LeafEntailment::CLAUSES);
  Evaluation evaluate(CState* cs) override;
  bool has_helpful_actions() const override { return true; }

  // Solver questions asked over all evaluations so far.
  std::uint64_t sat_questions() const { return m_sat_questions; }

 private:
  static constexpr int NEVER = 1 << 30;

  struct RAction {
    std::vector<Literals> execs;       // one of them known: applicable
    std::vector<Literals> imposs_neg;  // per law, its complements: one known
    int first_effect = 0;              // effects [first, last) are its own
    int last_effect = 0;
  };
  // certain is false for the literals of an option that some other option
  // of its choice lacks: they may happen, so they become possible, never
  // known, and no implication edge reaches them.
  struct REffect {
    int action;
    Literals body;
    Literals head;
    bool certain = true;
  };
  // An implication c -> h from layer t to layer t + 1 through effect e.
  struct Edge {
    Literal from;
    Literal to;
    int effect;
  };
  // Leaf sets whose disjunctions the belief state entails, each of them
  // enough on its own; the extraction keeps the one with the cheapest paths.
  using Witnesses = std::vector<Literals>;
  // Why a literal first became known: by an effect whose condition was
  // known one layer before, or because the belief state entails the
  // disjunction of the leafs of one of the witnesses.
  struct Reason {
    int effect = -1;
    Witnesses witnesses;
  };

  // --- the graph ---------------------------------------------------------
  void reset(CState* cs);
  bool applicable(const RAction& a, int t) const;
  bool reach_goal(std::size_t g, int t, bool exact);
  bool build_layer(int t);
  void spread_leafs(int t);
  bool leafs_entailed(const std::uint64_t* set, const std::uint64_t* fresh,
                      bool exact, Witnesses* found);
  bool known_by(Literal l, int t) const { return m_known_level[l] <= t; }
  bool possible_at(Literal l, int t) const {
    return m_reach_level[l] <= t && m_known_level[l] > t;
  }
  std::uint64_t* leafs_of(std::vector<std::uint64_t>& a, Literal l) {
    return a.data() + static_cast<std::size_t>(l) * m_words;
  }

  // --- the relaxed plan --------------------------------------------------
  void extract(int top, Evaluation* out);
  void add_subgoal(Literal l);
  void select(int action, int t);
  bool is_selected(int action, int t) const;
  void trace(const std::vector<Literal>& sources, int t,
             const Witnesses& witnesses);

  const Planner& m_planner;
  LeafEntailment m_entailment;
  std::size_t m_codes;  // literal codes: two per fluent
  std::vector<RAction> m_actions;
  std::vector<REffect> m_effects;
  std::vector<Literals> m_goals;

  // Per evaluation.  Levels are layer numbers or NEVER; known implies
  // reachable.  Leaf sets are bit sets over the literals of the fluents the
  // state leaves open (m_leaf_lit), m_words words per literal code.
  CState* m_cs = nullptr;
  Bitset m_init_known;
  std::vector<int> m_known_level;
  std::vector<int> m_reach_level;
  std::vector<Reason> m_reason;
  std::vector<int> m_action_level;
  std::vector<char> m_effect_done;
  std::vector<int> m_goal_level;
  std::vector<Witnesses> m_goal_leafs;     // empty when reached by a literal
  std::vector<Literal> m_goal_literal;     // the known literal that reached it
  std::vector<std::vector<Edge>> m_edges;  // per layer t: into layer t + 1
  std::vector<int> m_leaf_of;              // literal code -> leaf, or -1
  std::vector<Literal> m_leaf_lit;         // leaf -> literal; pairs 2k, 2k+1
  std::size_t m_words = 0;
  std::vector<std::uint64_t> m_cur;
  std::vector<std::uint64_t> m_next;
  std::vector<char> m_grown;  // the leafs of this literal grew this layer
  std::vector<std::vector<int>> m_leaf_clauses;     // belief clauses, leafs
  std::vector<std::vector<int>> m_clauses_of_leaf;  // leaf -> its clauses
  std::unique_ptr<DisjunctionOracle> m_oracle;      // made on first need

  // Extraction.
  std::vector<std::vector<Literal>> m_agenda;  // per layer
  std::vector<char> m_on_agenda;
  std::vector<int> m_added_at;  // layer at which a selected action adds it
  std::unordered_set<std::uint64_t> m_selected;  // action * 2^32 + layer
  std::vector<char> m_helpful;
  // Trace buffers over the nodes (layer, literal), valid where m_stamp
  // holds the current trace's stamp.
  std::vector<std::uint32_t> m_stamp;
  std::uint32_t m_stamp_now = 0;
  std::vector<int> m_dist;  // actions on the cheapest path to a source
  std::vector<char> m_walked;
  // Per layer and literal, the edges out of it (indices into m_edges).
  std::vector<std::vector<std::vector<int>>> m_out_edges;
  std::vector<std::vector<Literal>> m_out_touched;  // non-empty entries

  std::uint64_t m_sat_questions = 0;
};
