// Relaxed reachability and what it prunes: actions that never become
// applicable, terms and effects that can never hold, constants, and actions
// left without effects; then deletes are narrowed so that adds win.
#include <algorithm>
#include <map>

#include "pddl/grounder.hpp"
#include "base/output.hpp"
#include "base/time_limit.hpp"

namespace pddl {

bool Grounder::reachable(const Conj& c) const {
  for (int lit : c)
    if (lit % 2 == 0 ? !m_can_true[lit / 2] : !m_can_false[lit / 2])
      return false;
  return true;
}

// Relaxed reachability: a literal is reachable when it may hold initially
// or some effect of an applicable action makes it hold under a reachable
// condition; iterated to a fixpoint.
void Grounder::reach() {
  const std::size_t atoms = m_task.atoms.size();
  m_can_true.assign(atoms, false);
  m_can_false.assign(atoms, true);
  for (std::size_t a = 0; a < atoms; ++a) {
    const InitValue v = init_value(static_cast<int>(a));
    m_can_true[a] = v != INIT_FALSE;
    m_can_false[a] = v != INIT_TRUE;
  }
  std::vector<bool> applicable(m_actions.size(), false);
  std::vector<std::vector<bool>> fired(m_actions.size());
  std::vector<std::vector<bool>> chosen(m_actions.size());
  for (std::size_t i = 0; i < m_actions.size(); ++i) {
    fired[i].assign(m_actions[i].effects.size(), false);
    chosen[i].assign(m_actions[i].choices.size(), false);
  }
  auto make = [&](int lit, bool& changed_flag) {
    std::vector<bool>& side = lit % 2 == 0 ? m_can_true : m_can_false;
    if (!side[lit / 2]) {
      side[lit / 2] = true;
      changed_flag = true;
    }
  };
  bool changed = true;
  while (changed) {
    changed = false;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
      check_time_limit();
      const GroundAction& a = m_actions[i];
      if (!applicable[i]) {
        for (const Conj& c : a.pre)
          if (reachable(c)) applicable[i] = true;
        if (!applicable[i]) continue;
      }
      for (std::size_t j = 0; j < a.effects.size(); ++j) {
        if (fired[i][j] || !reachable(a.effects[j].cond)) continue;
        fired[i][j] = true;
        make(a.effects[j].lit, changed);
      }
      // Every option of a choice may happen.
      for (std::size_t j = 0; j < a.choices.size(); ++j) {
        if (chosen[i][j] || !reachable(a.choices[j].cond)) continue;
        chosen[i][j] = true;
        for (const Conj& o : a.choices[j].options)
          for (int lit : o) make(lit, changed);
      }
    }
  }
  std::vector<GroundAction> kept;
  for (std::size_t i = 0; i < m_actions.size(); ++i)
    if (applicable[i]) kept.push_back(std::move(m_actions[i]));
  m_actions.swap(kept);
}

// Removes what reachability showed impossible or constant: terms that can
// never hold, constant literals (true wherever their term is reachable),
// effects on constants, and actions left without effects.
void Grounder::prune() {
  auto simplify = [this](Conj& c) {
    c.erase(std::remove_if(c.begin(), c.end(),
                           [this](int lit) { return is_constant(lit / 2); }),
            c.end());
  };
  std::vector<GroundAction> kept;
  for (GroundAction& a : m_actions) {
    check_time_limit();
    Terms pre;
    for (Conj& c : a.pre)
      if (reachable(c)) {
        simplify(c);
        pre.push_back(std::move(c));
      }
    unique_terms(pre);
    if (!pre.empty() && pre.front().empty()) pre = {Conj()};
    a.pre = std::move(pre);
    std::vector<GroundEffect> effects;
    for (GroundEffect& e : a.effects) {
      if (is_constant(e.lit / 2) || !reachable(e.cond)) continue;
      simplify(e.cond);
      effects.push_back(std::move(e));
    }
    a.effects = std::move(effects);
    std::vector<GroundChoice> choices;
    for (GroundChoice& c : a.choices) {
      if (!reachable(c.cond)) continue;
      simplify(c.cond);
      bool changes = false;
      for (Conj& o : c.options) {
        simplify(o);
        changes = changes || !o.empty();
      }
      if (changes) choices.push_back(std::move(c));
    }
    a.choices = std::move(choices);
    narrow_deletes(a);
    merge_effects_into_choices(a);
    // An effect under a condition that holds its own literal changes
    // nothing; it is dropped only now, for it still wins over a delete.
    std::erase_if(a.effects, [](const GroundEffect& e) {
      return std::binary_search(e.cond.begin(), e.cond.end(), e.lit);
    });
    if (!a.effects.empty() || !a.choices.empty()) {
      kept.push_back(std::move(a));
      continue;
    }
    std::vector<StringList>& conditions = m_inert[a.name];
    for (const Conj& c : a.pre) {
      StringList names;
      for (int lit : c) names.insert(literal_name(lit));
      conditions.push_back(std::move(names));
    }
  }
  m_actions.swap(kept);
  // The exclusion test reads every action, so the oneofs meet only now.
  for (GroundAction& a : m_actions) merge_meeting_choices(a);
}

// Delete-then-add: where a delete and an add of the same atom fire together
// the add wins, so each delete condition is conjoined with the negation of
// every add condition of that atom.  A term that implies an add condition
// drops out; one that clashes with it stays; otherwise it splits on the
// add condition's missing literals.
void Grounder::narrow_deletes(GroundAction& a) {
  std::map<int, std::vector<const Conj*>> adds;
  for (const GroundEffect& e : a.effects)
    if (e.lit % 2 == 0) adds[e.lit / 2].push_back(&e.cond);
  std::vector<GroundEffect> out;
  for (GroundEffect& e : a.effects) {
    auto it = adds.find(e.lit / 2);
    if (e.lit % 2 == 0 || it == adds.end()) {
      out.push_back(e);
      continue;
    }
    Terms terms{e.cond};
    for (const Conj* add : it->second) {
      Terms next;
      for (const Conj& k : terms) {
        bool clash = false;
        Conj missing;
        for (int lit : *add) {
          if (std::binary_search(k.begin(), k.end(), negated(lit)))
            clash = true;
          if (!std::binary_search(k.begin(), k.end(), lit))
            missing.push_back(lit);
        }
        if (clash) {
          next.push_back(k);
          continue;
        }
        for (int lit : missing) {
          Conj c = k;
          c.insert(std::upper_bound(c.begin(), c.end(), negated(lit)),
                   negated(lit));
          next.push_back(std::move(c));
        }
      }
      unique_terms(next);
      if (next.size() > MAX_TERMS)
        fail("a delete effect of " + shown(a.name) + " needs more than " +
             std::to_string(MAX_TERMS) + " laws to let its adds win.");
      terms.swap(next);
    }
    for (Conj& k : terms) out.push_back({std::move(k), e.lit});
  }
  a.effects = std::move(out);
}

namespace {

bool holds_literal(const Conj& c, int lit) {
  return std::binary_search(c.begin(), c.end(), lit);
}

}  // namespace

// Delete-then-add between a deterministic effect and a choice, resolved
// within each outcome, until no effect meets an option that undoes it.
void Grounder::merge_effects_into_choices(GroundAction& a) const {
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t e = 0; e < a.effects.size() && !merged; ++e) {
      check_time_limit();
      for (std::size_t c = 0; c < a.choices.size() && !merged; ++c)
        merged = merge_effect_into_choice(a, e, c);
    }
  }
}

// Where the effect and the choice fire together and an option holds the
// effect's complement, the choice is split into that cell and the cells
// around it.  In that cell an add of the effect wins over the options'
// deletes, which go; a delete of the effect moves into the options that do
// not add the atom, and the effect keeps only the worlds outside the
// choice.  Option i stays option i in every cell, so the outcomes keep
// their numbers.  False when the two do not meet.
bool Grounder::merge_effect_into_choice(GroundAction& a, std::size_t effect,
                                        std::size_t choice) const {
  {
    // Most pairs do not meet: that is seen before anything is copied.
    const GroundEffect& e = a.effects[effect];
    const GroundChoice& c = a.choices[choice];
    const int undone = negated(e.lit);
    Conj both;
    if (std::none_of(c.options.begin(), c.options.end(),
                     [&](const Conj& o) { return holds_literal(o, undone); }) ||
        !conjoin(c.cond, e.cond, both))
      return false;
  }
  const GroundEffect e = a.effects[effect];
  const GroundChoice c = a.choices[choice];
  const int undone = negated(e.lit);
  Terms inside, outside;
  split_by(c.cond, e.cond, inside, outside);
  if (inside.empty()) return false;
  const bool add = e.lit % 2 == 0;
  GroundChoice merged{inside.front(), c.options};
  for (Conj& o : merged.options) {
    if (add) {
      std::erase(o, undone);
    } else if (!holds_literal(o, undone) && !holds_literal(o, e.lit)) {
      o.insert(std::upper_bound(o.begin(), o.end(), e.lit), e.lit);
    }
  }
  std::vector<GroundChoice> cells;
  for (Conj& k : outside) cells.push_back({std::move(k), c.options});
  cells.push_back(std::move(merged));
  a.choices.erase(a.choices.begin() + static_cast<std::ptrdiff_t>(choice));
  a.choices.insert(a.choices.begin() + static_cast<std::ptrdiff_t>(choice),
                   cells.begin(), cells.end());
  if (!add) {
    Terms kept, rest;
    split_by(e.cond, c.cond, kept, rest);
    a.effects.erase(a.effects.begin() + static_cast<std::ptrdiff_t>(effect));
    for (Conj& k : rest) a.effects.push_back({std::move(k), e.lit});
  }
  if (a.choices.size() > MAX_TERMS || a.effects.size() > MAX_TERMS)
    fail("a oneof effect of " + shown(a.name) + " needs more than " +
         std::to_string(MAX_TERMS) + " laws to let its adds win.");
  return true;
}

// Delete-then-add across two oneofs: where their laws fire together and an
// option of one undoes an option of the other, an outcome is a choice in
// both, so that cell becomes one law over the pairs of options (in the
// order of the first's options, then the second's; pairs of equal outcome
// once) in which every add wins over a delete; each law keeps the cells
// outside the other.  Cells that name two atoms that never hold together
// (a robot in two cells) are no meeting.  Works on a copy, so that the
// exclusion test reads the actions as they were.
void Grounder::merge_meeting_choices(GroundAction& a) {
  if (a.choices.size() < 2) return;
  std::vector<GroundChoice> choices = a.choices;
  auto undoes = [](const GroundChoice& x, const GroundChoice& y) {
    for (const Conj& o : x.options)
      for (int lit : o)
        for (const Conj& p : y.options)
          if (holds_literal(p, negated(lit))) return true;
    return false;
  };
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < choices.size() && !merged; ++i)
      for (std::size_t j = i + 1; j < choices.size() && !merged; ++j) {
        check_time_limit();
        const GroundChoice& x = choices[i];
        const GroundChoice& y = choices[j];
        Conj both;
        if (!conjoin(x.cond, y.cond, both) || !undoes(x, y) ||
            never_holds(both))
          continue;
        if (x.options.size() * y.options.size() > MAX_TERMS)
          fail("in " + shown(a.name) + ", two (oneof ...) that may fire "
               "together have more than " + std::to_string(MAX_TERMS) +
               " outcomes together.");
        GroundChoice product{both, {}};
        for (const Conj& o : x.options)
          for (const Conj& p : y.options) {
            Conj lits = o;
            lits.insert(lits.end(), p.begin(), p.end());
            std::sort(lits.begin(), lits.end());
            lits.erase(std::unique(lits.begin(), lits.end()), lits.end());
            std::erase_if(lits, [&](int lit) {
              return lit % 2 == 1 && holds_literal(lits, negated(lit));
            });
            // Pairs with the same outcome are one outcome.
            if (std::find(product.options.begin(), product.options.end(),
                          lits) == product.options.end())
              product.options.push_back(std::move(lits));
          }
        Terms inside, x_rest, y_rest;
        split_by(x.cond, y.cond, inside, x_rest);
        inside.clear();
        split_by(y.cond, x.cond, inside, y_rest);
        std::vector<GroundChoice> next;
        for (std::size_t k = 0; k < choices.size(); ++k)
          if (k != i && k != j) next.push_back(std::move(choices[k]));
        const std::vector<Conj> x_options = x.options, y_options = y.options;
        for (Conj& c : x_rest) next.push_back({std::move(c), x_options});
        for (Conj& c : y_rest) next.push_back({std::move(c), y_options});
        next.push_back(std::move(product));
        if (next.size() > MAX_TERMS)
          fail("the (oneof ...) effects of " + shown(a.name) +
               " need more than " + std::to_string(MAX_TERMS) +
               " laws to let their adds win.");
        choices.swap(next);
        merged = true;
      }
  }
  a.choices = std::move(choices);
}

}  // namespace pddl
