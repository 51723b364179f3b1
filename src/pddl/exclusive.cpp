// Atoms that never hold together: groups of atoms of one predicate that
// differ in one argument (a robot's cells), shown by induction to have at
// most one member true in every reachable world.  The grounder asks it
// where two oneofs would meet, so that one conditional oneof per cell is
// not multiplied with the others.
#include <algorithm>

#include "pddl/grounder.hpp"
#include "base/time_limit.hpp"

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
  judge_groups();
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
// every world with at most one (and in which the other groups still
// assumed hold).  Per hypothesis on the member that holds (or none), an
// effect fires where its condition allows it; laws that may add a member
// other than the one that holds must exclude each other, each adds one at
// most, and the one that holds must then go in that same outcome, by a
// delete that fires with the add, while nothing firing with it adds it
// back.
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
    const int h_term = h >= 0 ? h_lit : -1;
    auto cond_of = [&](std::size_t unit) -> const Conj& {
      return unit < a.effects.size() ? a.effects[unit].cond
                                     : a.choices[unit - a.effects.size()].cond;
    };
    // Two laws whose conditions cannot hold together, h included, are
    // never both in one outcome.
    auto apart = [&](const Conj& x, const Conj& y) {
      Conj both, with_h;
      if (!conjoin(x, y, both)) return true;
      if (h_term >= 0 && !conjoin(both, Conj{h_term}, with_h)) return true;
      return assumed_apart(h_term >= 0 ? with_h : both);
    };
    for (std::size_t k = 0; k < adders.size(); ++k)
      for (std::size_t l = k + 1; l < adders.size(); ++l)
        if (!apart(cond_of(adders[k]), cond_of(adders[l]))) return false;
    for (std::size_t u : adders) {
      const Conj& u_cond = cond_of(u);
      if (apart(u_cond, Conj())) continue;
      // Whether a law other than u, firing with it, may add h back.
      auto readds = [&]() {
        if (h < 0) return false;
        for (std::size_t i = 0; i < a.effects.size(); ++i)
          if (i != u && allowed(a.effects[i].cond) &&
              a.effects[i].lit == h_lit && !apart(u_cond, a.effects[i].cond))
            return true;
        for (std::size_t j = 0; j < a.choices.size(); ++j) {
          const GroundChoice& c = a.choices[j];
          if (a.effects.size() + j == u || !allowed(c.cond) ||
              apart(u_cond, c.cond))
            continue;
          for (const Conj& o : c.options)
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
        if (h >= 0 && (!deleted_under(u_cond) || readds())) return false;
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
  }
  return true;
}

// The groups are judged together, as the largest set whose members hold
// at most one at a time if they did before the step: every candidate that
// holds initially is assumed, and one that some action breaks under the
// assumption of the others is dropped, until none is.
void Grounder::judge_groups() {
  std::vector<std::vector<std::size_t>> actions_of(m_groups.size());
  for (std::size_t i = 0; i < m_actions.size(); ++i) {
    check_time_limit();
    const GroundAction& a = m_actions[i];
    std::vector<std::size_t> touched;
    auto touch = [&](int lit) {
      if (lit % 2 == 0 && lit / 2 < m_atom_count)
        for (std::size_t g : m_groups_of[lit / 2]) touched.push_back(g);
    };
    for (const GroundEffect& e : a.effects) touch(e.lit);
    for (const GroundChoice& c : a.choices)
      for (const Conj& o : c.options)
        for (int lit : o) touch(lit);
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (std::size_t g : touched) actions_of[g].push_back(i);
  }
  for (std::size_t g = 0; g < m_groups.size(); ++g)
    m_group_state[g] = group_holds_initially(m_groups[g]) ? 1 : -1;
  std::vector<bool> member(static_cast<std::size_t>(m_atom_count), false);
  for (bool dropped = true; dropped;) {
    dropped = false;
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
      if (m_group_state[g] < 0) continue;
      for (int a : m_groups[g]) member[static_cast<std::size_t>(a)] = true;
      for (std::size_t i : actions_of[g]) {
        check_time_limit();
        if (!action_keeps_group(m_actions[i], member)) {
          m_group_state[g] = -1;
          dropped = true;
          break;
        }
      }
      for (int a : m_groups[g]) member[static_cast<std::size_t>(a)] = false;
    }
  }
}

// True when the conjunction names two members of one group that never
// hold together (or of one still assumed to, while the groups are judged),
// so no reachable world satisfies it.
bool Grounder::never_holds(const Conj& c) {
  if (!m_groups_built) index_groups();
  return assumed_apart(c);
}

bool Grounder::assumed_apart(const Conj& c) const {
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i] % 2 == 1 || c[i] / 2 >= m_atom_count) continue;
    for (std::size_t j = i + 1; j < c.size(); ++j) {
      if (c[j] % 2 == 1 || c[j] / 2 >= m_atom_count) continue;
      for (std::size_t g : m_groups_of[c[i] / 2]) {
        const std::vector<std::size_t>& other = m_groups_of[c[j] / 2];
        if (m_group_state[g] > 0 &&
            std::find(other.begin(), other.end(), g) != other.end())
          return true;
      }
    }
  }
  return false;
}

}  // namespace pddl
