// Atoms that never hold together: groups of atoms of one predicate that
// differ in one argument (a robot's cells), shown by induction to have at
// most one member true in every reachable world.  The grounder asks it
// where two oneofs would meet, so that one conditional oneof per cell is
// not multiplied with the others.
#include <algorithm>

#include "pddl/grounder.hpp"
#include "run/time_limit.hpp"

namespace pddl {

namespace {

bool has(const Conj& c, int lit) {
  return std::binary_search(c.begin(), c.end(), lit);
}

}  // namespace

// Candidate groups: per predicate and argument position, the atoms that
// agree on the other arguments.  Built on the first question.
void Grounder::index_groups() {
  m_groups_built = true;
  std::map<std::vector<int>, std::size_t> group_of;
  m_groups_of.assign(static_cast<std::size_t>(m_atom_count), {});
  for (int a = 0; a < m_atom_count; ++a) {
    if (!m_can_true[a]) continue;
    const std::vector<int>& key = m_task.atoms[a];
    for (std::size_t p = 1; p < key.size(); ++p) {
      std::vector<int> rest = key;
      rest[p] = -1;
      rest.push_back(static_cast<int>(p));
      auto [it, fresh] = group_of.emplace(rest, m_groups.size());
      if (fresh) m_groups.push_back({});
      m_groups[it->second].push_back(a);
      m_groups_of[a].push_back(it->second);
    }
  }
  m_group_state.assign(m_groups.size(), 0);
}

// At most one member holds initially: at most one is not known false, or
// every one that may hold is a one-atom option of the same initial oneof.
bool Grounder::group_holds_initially(const std::vector<int>& group) const {
  std::vector<int> open;
  for (int a : group)
    if (init_value(a) != INIT_FALSE) open.push_back(a);
  if (open.size() <= 1) return true;
  for (int a : open)
    if (init_value(a) == INIT_TRUE) return false;
  for (const InitItem& item : m_task.init) {
    if (item.kind != InitItem::ONEOF) continue;
    std::vector<int> atoms;
    for (const Conj& o : item.options)
      if (o.size() == 1 && o[0] % 2 == 0) atoms.push_back(o[0] / 2);
    std::sort(atoms.begin(), atoms.end());
    if (std::all_of(open.begin(), open.end(),
                    [&](int a) { return has(atoms, a); }))
      return true;
  }
  return false;
}

// Whether the action keeps at most one member of the group true, from
// every world with at most one.  Per hypothesis on the member that holds
// (or none), an effect fires where its condition allows it; only one law
// may add a member other than the one that holds, and the one that holds
// must then go in that same outcome, by a delete that fires with the add,
// while nothing else adds it back.
bool Grounder::action_keeps_group(const GroundAction& a,
                                  const std::vector<bool>& member) const {
  auto in = [&](int lit) {
    return lit / 2 < m_atom_count && member[static_cast<std::size_t>(lit / 2)];
  };
  // The hypotheses that differ for this action: none, every member it
  // names, and one member it does not name (all of those act alike).
  std::vector<int> named;
  auto name = [&](const Conj& c) {
    for (int lit : c)
      if (in(lit)) named.push_back(lit / 2);
  };
  for (const Conj& c : a.pre) name(c);
  for (const GroundEffect& e : a.effects) {
    name(e.cond);
    name(Conj{e.lit});
  }
  for (const GroundChoice& c : a.choices) {
    name(c.cond);
    for (const Conj& o : c.options) name(o);
  }
  std::sort(named.begin(), named.end());
  named.erase(std::unique(named.begin(), named.end()), named.end());
  std::vector<int> hypotheses{-1};
  hypotheses.insert(hypotheses.end(), named.begin(), named.end());
  hypotheses.push_back(-2);  // a member the action does not name

  for (int h : hypotheses) {
    // A literal of a member: true only for h; an unnamed h makes every
    // named member false.
    auto decided = [&](int lit) -> int {  // 1 true, 0 false, -1 open
      if (!in(lit)) return -1;
      const bool holds = lit / 2 == h;
      return (lit % 2 == 0) == holds ? 1 : 0;
    };
    auto allowed = [&](const Conj& c) {
      return std::none_of(c.begin(), c.end(),
                          [&](int lit) { return decided(lit) == 0; });
    };
    if (std::none_of(a.pre.begin(), a.pre.end(), allowed)) continue;
    // Literals of c, plus the ones h decides true, include cond.
    auto covers = [&](const Conj& c, const Conj& cond) {
      return std::all_of(cond.begin(), cond.end(), [&](int lit) {
        return decided(lit) == 1 || has(c, lit);
      });
    };
    const int h_lit = h >= 0 ? 2 * h : -1;
    // Adders of a member other than h: index of an effect, or of a choice
    // after the effects.
    std::vector<std::size_t> adders;
    for (std::size_t i = 0; i < a.effects.size(); ++i) {
      const GroundEffect& e = a.effects[i];
      if (allowed(e.cond) && in(e.lit) && e.lit % 2 == 0 && e.lit != h_lit)
        adders.push_back(i);
    }
    for (std::size_t j = 0; j < a.choices.size(); ++j) {
      const GroundChoice& c = a.choices[j];
      if (!allowed(c.cond)) continue;
      for (const Conj& o : c.options)
        if (std::any_of(o.begin(), o.end(), [&](int lit) {
              return in(lit) && lit % 2 == 0 && lit != h_lit;
            })) {
          adders.push_back(a.effects.size() + j);
          break;
        }
    }
    if (adders.empty()) continue;
    if (adders.size() > 1) return false;
    const std::size_t u = adders.front();
    // Whether a law other than u may add h back.
    auto readds = [&]() {
      if (h < 0) return false;
      for (std::size_t i = 0; i < a.effects.size(); ++i)
        if (i != u && allowed(a.effects[i].cond) && a.effects[i].lit == h_lit)
          return true;
      for (std::size_t j = 0; j < a.choices.size(); ++j) {
        if (a.effects.size() + j == u || !allowed(a.choices[j].cond)) continue;
        for (const Conj& o : a.choices[j].options)
          if (has(o, h_lit)) return true;
      }
      return false;
    };
    // Whether a deterministic delete of h fires wherever cond holds.
    auto deleted_under = [&](const Conj& cond) {
      for (const GroundEffect& e : a.effects)
        if (e.lit == h_lit + 1 && covers(cond, e.cond)) return true;
      return false;
    };
    if (u < a.effects.size()) {
      if (h == -2) return false;
      if (h >= 0 && (!deleted_under(a.effects[u].cond) || readds()))
        return false;
      continue;
    }
    const GroundChoice& c = a.choices[u - a.effects.size()];
    for (const Conj& o : c.options) {
      std::vector<int> added;
      for (int lit : o)
        if (in(lit) && lit % 2 == 0 && lit != h_lit) added.push_back(lit);
      if (added.empty()) continue;
      if (added.size() > 1 || h == -2) return false;
      if (h < 0) continue;
      if (has(o, h_lit) || readds()) return false;
      if (!has(o, h_lit + 1) && !deleted_under(c.cond)) return false;
    }
  }
  return true;
}

bool Grounder::group_is_exclusive(std::size_t g) {
  if (m_group_state[g] != 0) return m_group_state[g] > 0;
  const std::vector<int>& group = m_groups[g];
  bool ok = group_holds_initially(group);
  if (ok) {
    std::vector<bool> member(static_cast<std::size_t>(m_atom_count), false);
    for (int a : group) member[static_cast<std::size_t>(a)] = true;
    for (const GroundAction& a : m_actions) {
      check_time_limit();
      if (!action_keeps_group(a, member)) {
        ok = false;
        break;
      }
    }
  }
  m_group_state[g] = ok ? 1 : -1;
  return ok;
}

// True when the conjunction names two members of one group that never
// hold together, so no reachable world satisfies it.
bool Grounder::never_holds(const Conj& c) {
  if (!m_groups_built) index_groups();
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i] % 2 == 1 || c[i] / 2 >= m_atom_count) continue;
    for (std::size_t j = i + 1; j < c.size(); ++j) {
      if (c[j] % 2 == 1 || c[j] / 2 >= m_atom_count) continue;
      for (std::size_t g : m_groups_of[c[i] / 2]) {
        const std::vector<std::size_t>& other = m_groups_of[c[j] / 2];
        if (std::find(other.begin(), other.end(), g) != other.end() &&
            group_is_exclusive(g))
          return true;
      }
    }
  }
  return false;
}

}  // namespace pddl
