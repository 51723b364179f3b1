// The relaxed planning graph over a CNF belief state (the reasoning of
// Conformant-FF, Hoffmann & Brafman 2006).  Layer 0 holds the known literals
// as known and both literals of every open fluent as possible.  An action
// enters a layer when one executability condition is known there.  An
// effect with a known condition makes its head known one layer on; one whose
// condition is only possible makes it possible and adds an implication edge
// from one open condition literal to the head (one only, so the implication
// graph stays a 2-CNF).  The leafs of a possible literal are the layer-0
// literals whose edges reach it; in every world one of its leafs holds when
// the belief state entails their disjunction, and then it is known.
//
// Leaf sets are bit sets kept for the current layer only and pushed along
// every edge each layer, so a layer costs one pass over the effects and one
// over the edges.  The plan is read back from the first layer that reaches
// every goal disjunction: supports of known literals, and the implication
// paths from the leafs that an entailment used.
#include "search/relaxed_plan.hpp"

#include <algorithm>
#include <cassert>

#include "run/planner.hpp"

namespace {

inline bool test_bit(const std::uint64_t* set, std::size_t i) {
  return (set[i >> 6] >> (i & 63)) & 1u;
}

inline void set_bit(std::uint64_t* set, std::size_t i) {
  set[i >> 6] |= std::uint64_t{1} << (i & 63);
}

// Calls f(i) for every set bit i of a set of `words` words.
template <typename F>
void for_bits(const std::uint64_t* set, std::size_t words, F f) {
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t b = set[w];
    while (b != 0) {
      const int k = __builtin_ctzll(b);
      b &= b - 1;
      f(w * 64 + static_cast<std::size_t>(k));
    }
  }
}

}  // namespace

RelaxedPlan::RelaxedPlan(const Planner& planner, LeafEntailment entailment)
    : m_planner(planner),
      m_entailment(entailment),
      m_codes(planner.m_literals.size()) {
  for (const Action& act : planner.m_actions) {
    RAction a;
    a.execs.assign(act.m_execs.begin(), act.m_execs.end());
    for (const Literals& k : act.m_imposs)
      a.imposs_neg.push_back(planner.negate(k));
    a.first_effect = static_cast<int>(m_effects.size());
    for (const Effect& e : act.m_effects)
      m_effects.push_back(
          {static_cast<int>(m_actions.size()), e.m_body, e.m_head});
    // A literal every option of a choice gives is certain where it fires.
    for (const Choice& c : act.m_choices) {
      Literals every, some;
      for (Literal l : c.m_when.m_head) {
        const bool all =
            std::all_of(c.m_options.begin(), c.m_options.end(),
                        [l](const Literals& o) { return o.contains(l); });
        (all ? every : some).insert(l);
      }
      const int action = static_cast<int>(m_actions.size());
      if (!every.empty()) m_effects.push_back({action, c.m_when.m_body, every});
      if (!some.empty())
        m_effects.push_back({action, c.m_when.m_body, some, false});
    }
    a.last_effect = static_cast<int>(m_effects.size());
    m_actions.push_back(std::move(a));
  }
  m_goals.assign(planner.m_gd.begin(), planner.m_gd.end());
}

// ---------------------------------------------------------------------------
// Layer 0.

void RelaxedPlan::reset(CState* cs) {
  m_cs = cs;
  m_init_known = cs->m_L->m_L;
  const Bitset& known = m_init_known;
  m_known_level.assign(m_codes, NEVER);
  m_reach_level.assign(m_codes, NEVER);
  m_reason.assign(m_codes, Reason{});
  m_leaf_of.assign(m_codes, -1);
  m_leaf_lit.clear();
  for (std::size_t l = 0; l < m_codes; l += 2) {
    const bool pos = known.test(l), neg = known.test(l + 1);
    if (pos) m_known_level[l] = m_reach_level[l] = 0;
    if (neg) m_known_level[l + 1] = m_reach_level[l + 1] = 0;
    if (pos || neg) continue;
    m_reach_level[l] = m_reach_level[l + 1] = 0;
    m_leaf_of[l] = static_cast<int>(m_leaf_lit.size());
    m_leaf_lit.push_back(static_cast<Literal>(l));
    m_leaf_of[l + 1] = static_cast<int>(m_leaf_lit.size());
    m_leaf_lit.push_back(static_cast<Literal>(l + 1));
  }
  m_words = (m_leaf_lit.size() + 63) / 64;
  m_cur.assign(m_codes * m_words, 0);
  m_next.assign(m_codes * m_words, 0);
  for (std::size_t i = 0; i < m_leaf_lit.size(); ++i)
    set_bit(leafs_of(m_cur, m_leaf_lit[i]), i);
  m_grown.assign(m_codes, 0);

  // No clause mentions a known fluent, so every clause literal is a leaf.
  m_leaf_clauses.clear();
  m_clauses_of_leaf.assign(m_leaf_lit.size(), {});
  for (const CSClause* c : cs->m_clauses) {
    std::vector<int> leafs;
    for (Literal l : c->m_literals)
      if (m_leaf_of[l] >= 0) leafs.push_back(m_leaf_of[l]);
    if (leafs.size() != c->m_literals.size()) continue;
    const int id = static_cast<int>(m_leaf_clauses.size());
    for (int i : leafs) m_clauses_of_leaf[i].push_back(id);
    m_leaf_clauses.push_back(std::move(leafs));
  }

  m_action_level.assign(m_actions.size(), NEVER);
  m_effect_done.assign(m_effects.size(), 0);
  m_goal_level.assign(m_goals.size(), NEVER);
  m_goal_leafs.assign(m_goals.size(), {});
  m_goal_literal.assign(m_goals.size(), 0);
  m_edges.clear();
  m_oracle.reset();
}

bool RelaxedPlan::applicable(const RAction& a, int t) const {
  for (const Literals& k : a.imposs_neg) {
    bool blocked = true;
    for (Literal l : k)
      if (known_by(l, t)) blocked = false;
    if (blocked) return false;
  }
  if (a.execs.empty()) return true;
  for (const Literals& e : a.execs) {
    bool all = true;
    for (Literal l : e)
      if (!known_by(l, t)) {
        all = false;
        break;
      }
    if (all) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Entailment of a leaf disjunction.  A clause of the belief state inside
// the set, or both literals of one fluent, make it entailed.  Only what the
// set gained (fresh) can complete such a witness, so only the fresh leafs'
// clauses are read.  With exact, or in SAT mode, the solver decides what
// these cheap witnesses leave open.

bool RelaxedPlan::leafs_entailed(const std::uint64_t* set,
                                 const std::uint64_t* fresh, bool exact,
                                 Witnesses* found) {
  // A few witnesses give the extraction a choice; more cost time for little.
  constexpr std::size_t WANTED = 4;
  found->clear();
  for_bits(fresh, m_words, [&](std::size_t i) {
    if (found->size() >= WANTED) return;
    if (test_bit(set, i ^ 1) && !((i ^ 1) < i && test_bit(fresh, i ^ 1)))
      found->push_back(Literals{m_leaf_lit[i], m_leaf_lit[i ^ 1]});
    for (int c : m_clauses_of_leaf[i]) {
      if (found->size() >= WANTED) return;
      const std::vector<int>& lits = m_leaf_clauses[c];
      // A clause holding an earlier fresh leaf was seen with that one.
      bool inside = true;
      for (int j : lits)
        if (!test_bit(set, static_cast<std::size_t>(j)) ||
            (j < static_cast<int>(i) &&
             test_bit(fresh, static_cast<std::size_t>(j)))) {
          inside = false;
          break;
        }
      if (!inside) continue;
      Literals w;
      for (int j : lits) w.insert(m_leaf_lit[j]);
      found->push_back(std::move(w));
    }
  });
  if (!found->empty()) return true;
  if (!exact && m_entailment != LeafEntailment::SAT) return false;
  if (m_leaf_clauses.empty()) return false;
  Literals d;
  for_bits(set, m_words, [&](std::size_t i) { d.insert(m_leaf_lit[i]); });
  if (!m_oracle) m_oracle = std::make_unique<DisjunctionOracle>(m_cs);
  ++m_sat_questions;
  Literals used;
  if (!m_oracle->entails(d, &used) || used.empty()) return false;
  found->push_back(std::move(used));
  return true;
}

// A goal disjunction is reached by a known literal, or when the belief state
// entails the disjunction of the leafs of its possible literals.
bool RelaxedPlan::reach_goal(std::size_t g, int t, bool exact) {
  const Literals& d = m_goals[g];
  for (Literal l : d)
    if (known_by(l, t)) {
      m_goal_level[g] = t;
      m_goal_literal[g] = l;
      return true;
    }
  if (m_words == 0) return false;
  bool grown = exact;
  for (Literal l : d)
    if (m_grown[l]) grown = true;
  if (!grown) return false;
  std::vector<std::uint64_t> u(m_words, 0);
  for (Literal l : d) {
    if (!possible_at(l, t)) continue;
    const std::uint64_t* s = leafs_of(m_cur, l);
    for (std::size_t w = 0; w < m_words; ++w) u[w] |= s[w];
  }
  Witnesses found;
  if (!leafs_entailed(u.data(), u.data(), exact, &found)) return false;
  m_goal_level[g] = t;
  m_goal_leafs[g] = std::move(found);
  return true;
}

// ---------------------------------------------------------------------------
// One layer: the actions that enter at t, the effects that fire from t, and
// layer t + 1's known and possible literals.  Returns whether anything
// changed, so that the caller can see the graph level off.

bool RelaxedPlan::build_layer(int t) {
  bool changed = false;
  for (std::size_t a = 0; a < m_actions.size(); ++a)
    if (m_action_level[a] == NEVER && applicable(m_actions[a], t)) {
      m_action_level[a] = t;
      changed = true;
    }

  // Known conditions first: a head they make known needs no edge.
  std::vector<int> possible;
  for (std::size_t a = 0; a < m_actions.size(); ++a) {
    if (m_action_level[a] > t) continue;
    for (int e = m_actions[a].first_effect; e < m_actions[a].last_effect; ++e) {
      if (m_effect_done[e]) continue;
      const REffect& ef = m_effects[e];
      bool body_known = true, body_reached = true;
      for (Literal b : ef.body) {
        if (!known_by(b, t)) body_known = false;
        if (m_reach_level[b] > t) {
          body_reached = false;
          break;
        }
      }
      if (!body_reached) continue;
      if (!ef.certain) {
        m_effect_done[e] = 1;
        for (Literal h : ef.head)
          if (m_reach_level[h] == NEVER) {
            m_reach_level[h] = t + 1;
            changed = true;
          }
        continue;
      }
      if (!body_known) {
        possible.push_back(e);
        continue;
      }
      m_effect_done[e] = 1;
      for (Literal h : ef.head) {
        if (m_known_level[h] != NEVER) continue;
        m_known_level[h] = t + 1;
        if (m_reach_level[h] == NEVER) m_reach_level[h] = t + 1;
        m_reason[h].effect = e;
        changed = true;
      }
    }
  }

  m_edges.emplace_back();
  std::vector<Edge>& edges = m_edges.back();
  for (int e : possible) {
    const REffect& ef = m_effects[e];
    Literal from = 0;
    for (Literal b : ef.body)
      if (!known_by(b, t)) {
        from = b;
        break;
      }
    for (Literal h : ef.head) {
      if (m_known_level[h] <= t + 1) continue;
      if (m_reach_level[h] == NEVER) {
        m_reach_level[h] = t + 1;
        changed = true;
      }
      edges.push_back({from, h, e});
    }
  }

  spread_leafs(t);
  for (std::size_t l = 0; l < m_codes; ++l)
    if (m_grown[l]) changed = true;
  return changed;
}

// Layer t + 1's leaf sets: each possible literal keeps its own and gains
// those of the sources of its edges.  A literal whose set grew may have
// become known.
void RelaxedPlan::spread_leafs(int t) {
  std::fill(m_grown.begin(), m_grown.end(), 0);
  if (m_words == 0) return;
  m_next = m_cur;
  for (const Edge& e : m_edges[t]) {
    const std::uint64_t* from = leafs_of(m_cur, e.from);
    std::uint64_t* to = leafs_of(m_next, e.to);
    for (std::size_t w = 0; w < m_words; ++w) {
      const std::uint64_t before = to[w];
      to[w] |= from[w];
      if (to[w] != before) m_grown[e.to] = 1;
    }
  }
  std::vector<std::uint64_t> fresh(m_words);
  for (std::size_t l = 0; l < m_codes; ++l) {
    if (!m_grown[l] || m_known_level[l] <= t + 1) continue;
    const std::uint64_t* now = leafs_of(m_next, static_cast<Literal>(l));
    const std::uint64_t* was = leafs_of(m_cur, static_cast<Literal>(l));
    for (std::size_t w = 0; w < m_words; ++w) fresh[w] = now[w] & ~was[w];
    Witnesses found;
    if (leafs_entailed(now, fresh.data(), false, &found)) {
      m_known_level[l] = t + 1;
      m_reason[l].witnesses = std::move(found);
    }
  }
  m_cur.swap(m_next);
}

// ---------------------------------------------------------------------------

Evaluation RelaxedPlan::evaluate(CState* cs) {
  reset(cs);
  Evaluation out;
  // At layer 0 the question is the goal test itself, so it is answered
  // exactly, and a state that entails the goal gets the empty relaxed plan.
  // Once the solver finds one disjunction not entailed the state is no goal
  // state, and the others are left to the cheap tests.
  bool exact = true;
  int t = 0;
  for (;;) {
    m_planner.check_time_limit();
    bool all = true;
    for (std::size_t g = 0; g < m_goals.size(); ++g) {
      if (m_goal_level[g] != NEVER) continue;
      const std::uint64_t asked = m_sat_questions;
      if (reach_goal(g, t, t == 0 && exact)) continue;
      all = false;
      if (m_sat_questions != asked) exact = false;
    }
    if (all) break;
    if (!build_layer(t)) {
      out.dead_end = true;
      out.value = NEVER;
      return out;
    }
    ++t;
  }
  extract(t, &out);
  return out;
}

// ---------------------------------------------------------------------------
// Extraction, backwards from the top layer.  A subgoal waits on the agenda
// of the layer where its literal first became known.  An effect support
// selects its action one layer lower and makes subgoals of its condition and
// of the action's executability; a leaf support walks the implication paths
// from the leafs the entailment used and selects the action of every edge
// on them.  Each selected (action, layer) counts once.

void RelaxedPlan::add_subgoal(Literal l) {
  const int level = m_known_level[l];
  if (level == 0 || m_on_agenda[l]) return;
  m_on_agenda[l] = 1;
  m_agenda[level].push_back(l);
}

namespace {

std::uint64_t selection_key(int action, int t) {
  return (static_cast<std::uint64_t>(action) << 32) |
         static_cast<std::uint32_t>(t);
}

}  // namespace

bool RelaxedPlan::is_selected(int action, int t) const {
  return m_selected.count(selection_key(action, t)) != 0;
}

void RelaxedPlan::select(int action, int t) {
  if (!m_selected.insert(selection_key(action, t)).second) return;
  // The walks delay actions to late layers, so an action the state allows
  // now is helpful wherever the plan uses it.
  if (m_action_level[action] == 0) m_helpful[action] = 1;
  const RAction& a = m_actions[action];
  for (const Literals& k : a.imposs_neg)
    for (Literal l : k)
      if (known_by(l, t)) {
        add_subgoal(l);
        break;
      }
  for (const Literals& e : a.execs) {
    bool all = true;
    for (Literal l : e)
      if (!known_by(l, t)) all = false;
    if (!all) continue;
    for (Literal l : e) add_subgoal(l);
    break;
  }
  // What the action makes known one layer on needs no other support there.
  for (int e = a.first_effect; e < a.last_effect; ++e) {
    bool body_known = true;
    for (Literal b : m_effects[e].body)
      if (!known_by(b, t)) body_known = false;
    if (!body_known) continue;
    for (Literal h : m_effects[e].head)
      if (m_known_level[h] == t + 1) m_added_at[h] = t + 1;
  }
}

// Finds, backwards from the sources at layer t, the nodes (literal, layer)
// from which noops (free) and edges (one action each) lead to a source,
// with the fewest actions on the way (a 0-1 breadth-first search).  The
// witness whose leafs are nearest in sum is used: from each of its leafs at
// layer 0 a walk goes forward through those nodes to a source, selecting
// the action of every edge taken.  The walk delays each action as long as
// a noop allows and prefers edges whose action is selected at that layer
// already, so that the paths of several leafs share their actions.
void RelaxedPlan::trace(const std::vector<Literal>& sources, int t,
                        const Witnesses& witnesses) {
  if (t == 0 || witnesses.empty()) return;
  const std::size_t n = m_codes;
  auto node = [n](Literal l, int layer) {
    return static_cast<std::size_t>(layer) * n + l;
  };
  // The node buffers are shared by every trace of an evaluation; a node
  // is reached in this trace when its stamp is the current one.
  const std::size_t nodes = (static_cast<std::size_t>(t) + 1) * n;
  if (m_stamp.size() < nodes) {
    m_stamp.resize(nodes, 0);
    m_dist.resize(nodes);
    m_walked.resize(nodes, 0);
  }
  const std::uint32_t stamp = ++m_stamp_now;
  auto marked = [&](std::size_t v) { return m_stamp[v] == stamp; };
  std::deque<std::size_t> queue;
  auto reach = [&](std::size_t v, int d, bool front) {
    if (marked(v) && m_dist[v] <= d) return;
    m_stamp[v] = stamp;
    m_dist[v] = d;
    m_walked[v] = 0;
    if (front)
      queue.push_front(v);
    else
      queue.push_back(v);
  };
  for (Literal s : sources) reach(node(s, t), 0, false);
  while (!queue.empty()) {
    const std::size_t v = queue.front();
    queue.pop_front();
    const int layer = static_cast<int>(v / n);
    if (layer == 0) continue;
    const Literal x = static_cast<Literal>(v % n);
    const int below = layer - 1;
    const int d = m_dist[v];
    if (possible_at(x, below)) reach(node(x, below), d, true);
    const std::vector<Edge>& edges = m_edges[below];
    auto first =
        std::lower_bound(edges.begin(), edges.end(), x,
                         [](const Edge& e, Literal l) { return e.to < l; });
    for (auto e = first; e != edges.end() && e->to == x; ++e)
      reach(node(e->from, below), d + 1, false);
  }

  const Literals* best = nullptr;
  long best_cost = 0;
  for (const Literals& w : witnesses) {
    long cost = 0;
    for (Literal p : w) cost += marked(node(p, 0)) ? m_dist[node(p, 0)] : NEVER;
    if (best == nullptr || cost < best_cost) {
      best = &w;
      best_cost = cost;
    }
  }

  for (Literal p : *best) {
    std::size_t v = node(p, 0);
    if (!marked(v)) continue;
    for (int layer = 0; layer < t && !m_walked[v]; ++layer) {
      m_walked[v] = 1;
      const Literal x = static_cast<Literal>(v % n);
      const std::size_t up = node(x, layer + 1);
      if (marked(up)) {
        v = up;
        continue;
      }
      const Edge* chosen = nullptr;
      for (int i : m_out_edges[layer][x]) {
        const Edge& e = m_edges[layer][i];
        if (!marked(node(e.to, layer + 1))) continue;
        if (chosen == nullptr) chosen = &e;
        if (is_selected(m_effects[e.effect].action, layer)) {
          chosen = &e;
          break;
        }
      }
      // A reached node below the top always has a way up.
      assert(chosen != nullptr);
      select(m_effects[chosen->effect].action, layer);
      for (Literal b : m_effects[chosen->effect].body)
        if (known_by(b, layer)) add_subgoal(b);
      v = node(chosen->to, layer + 1);
    }
  }
}

void RelaxedPlan::extract(int top, Evaluation* out) {
  m_agenda.assign(static_cast<std::size_t>(top) + 1, {});
  m_on_agenda.assign(m_codes, 0);
  m_added_at.assign(m_codes, -1);
  m_selected.clear();
  m_helpful.assign(m_actions.size(), 0);
  if (m_out_edges.size() < static_cast<std::size_t>(top)) {
    m_out_edges.resize(top);
    m_out_touched.resize(top);
  }
  for (int t = 0; t < top; ++t) {
    std::vector<Edge>& edges = m_edges[t];
    std::stable_sort(edges.begin(), edges.end(),
                     [](const Edge& a, const Edge& b) { return a.to < b.to; });
    // The edges out of each literal, for the walks from the leafs.
    // Entries filled by an earlier evaluation are emptied first.
    auto& out = m_out_edges[t];
    if (out.size() != m_codes) out.assign(m_codes, {});
    for (Literal l : m_out_touched[t]) out[l].clear();
    m_out_touched[t].clear();
    for (std::size_t i = 0; i < edges.size(); ++i) {
      if (out[edges[i].from].empty()) m_out_touched[t].push_back(edges[i].from);
      out[edges[i].from].push_back(static_cast<int>(i));
    }
  }

  for (std::size_t g = 0; g < m_goals.size(); ++g) {
    if (m_goal_leafs[g].empty()) {
      add_subgoal(m_goal_literal[g]);
      continue;
    }
    std::vector<Literal> sources;
    for (Literal l : m_goals[g])
      if (possible_at(l, m_goal_level[g])) sources.push_back(l);
    trace(sources, m_goal_level[g], m_goal_leafs[g]);
  }

  for (int t = top; t >= 1; --t) {
    for (std::size_t i = 0; i < m_agenda[t].size(); ++i) {
      const Literal l = m_agenda[t][i];
      if (m_added_at[l] == t) continue;
      const Reason& r = m_reason[l];
      if (r.effect >= 0) {
        select(m_effects[r.effect].action, t - 1);
        for (Literal b : m_effects[r.effect].body) add_subgoal(b);
      } else {
        trace({l}, t, r.witnesses);
      }
    }
  }

  // Actions applicable at layer 0 that would make a layer-1 subgoal known,
  // or possible on the way to one, are helpful too.
  if (top >= 1) {
    for (Literal l : m_agenda[1]) {
      const int e = m_reason[l].effect;
      if (e >= 0) m_helpful[m_effects[e].action] = 1;
    }
  }
  out->value = static_cast<int>(m_selected.size());
  for (std::size_t a = 0; a < m_helpful.size(); ++a)
    if (m_helpful[a]) out->helpful.push_back(static_cast<int>(a));
}
