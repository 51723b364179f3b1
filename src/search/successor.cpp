// The successor of a frozen belief state under one action.  Every effect is
// judged in the state before the action: its condition is known, entailed,
// impossible or open, and an open one splits each case in two.  Each case
// then forgets the fluents its firing effects set (by resolution on them,
// so nothing else is lost) and asserts the effect literals; the cases are
// joined by a disjunction in clause form, simplified and frozen.
#include <cassert>
#include <iostream>

#include "run/planner.hpp"
#include "base/time_limit.hpp"
#include "simplify/vivify.hpp"

namespace {

// A private working copy of a frozen state; the case list owns it.
CState* private_copy(const CState* cs) {
  CState* w = new CState;
  w->copy(cs);
  return w;
}

void delete_case(CState* cs) {
  cs->clear();
  if (!cs->m_L->m_allocated) delete cs->m_L;
  delete cs;
}

// The clauses of cs holding literal l, in creation order.
ClauseRefs clauses_with(const CState* cs, Literal l) {
  if (!cs->m_inS.empty()) return cs->m_inS[l];
  ClauseRefs found;
  for (CSClause* c : cs->m_clauses)
    if (c->m_literals.contains(l)) found.insert(c);
  return found;
}

// Makes e true in a case where its fluent is open.  The clauses on the
// fluent leave; their resolvents on it keep what they said about the other
// fluents.  A clause with only one polarity of the fluent says nothing once
// the old value is forgotten (holding n) or is satisfied (holding e).
void resolve_out(CState* cs, Literal e, bool assert_e) {
  const Literal n = complement(e);
  ClauseRefs S = clauses_with(cs, n);
  ClauseRefs S1 = clauses_with(cs, e);
  // A clause with both polarities is true in every world: it only leaves.
  ClauseRefs both;
  for (CSClause* c : S)
    if (S1.contains(c)) both.insert(c);
  for (CSClause* c : both) {
    S.erase(c);
    S1.erase(c);
  }
  for (ClauseRefs* set : {&S, &S1, &both})
    for (CSClause* c : *set) {
      check_time_limit();
      cs->removeClause(c);
    }
  if (assert_e) cs->m_L->m_L.set(e);

  // Unit resolvents are propagated only once every resolvent is in: a
  // resolvent added after a propagation could hold the new known literal or
  // its complement, and a later effect literal that flips a known fluent
  // relies on no clause mentioning it.
  Literals units;
  if (!S.empty() && !S1.empty()) {
    for (CSClause* c1 : S) {
      check_time_limit();
      for (CSClause* c2 : S1) {
        // The clause records are not edited: an interned one never changes.
        CSClause* r = new CSClause;
        for (Literal l : c1->m_literals)
          if (l != n) r->m_literals.insert(l);
        for (Literal l : c2->m_literals)
          if (l != e) r->m_literals.insert(l);
        if (r->m_literals.size() == 1) {
          units.insert(*r->m_literals.begin());
          delete r;
        } else if (!r->is_consistent() || !cs->addClause(r, true)) {
          delete r;
        }
      }
    }
  }
  for (Literal x : units) cs->UP(x);
  for (ClauseRefs* set : {&S, &S1, &both})
    for (CSClause* c : *set)
      if (!c->m_allocated) delete c;
}

void assert_open(CState* cs, Literal e) { resolve_out(cs, e, true); }

// Where cond holds the fluent of p takes any value, elsewhere it keeps its
// own: with B the belief, the worlds after are those of (exists p. B) and
// (B or cond), since cond does not mention p.  A clause of B without p
// already follows from the first, so the second adds, for every clause c
// holding p or its complement (a known value of the fluent included) and
// every literal k of cond, the clause c or k.
void forget_where(CState* cs, Literal p, const Literals& cond, bool always) {
  const Literal n = complement(p);
  std::vector<Literals> kept;
  if (!always) {
    Bitset& L = cs->m_L->m_L;
    std::vector<Literals> with_p;
    if (L.test(p)) with_p.push_back({p});
    if (L.test(n)) with_p.push_back({n});
    for (CSClause* c : cs->m_clauses)
      if (c->m_literals.contains(p) || c->m_literals.contains(n))
        with_p.push_back(c->m_literals);
    for (const Literals& c : with_p)
      for (Literal k : cond) {
        if (L.test(k)) continue;
        if (c.contains(complement(k))) continue;
        Literals r = c;
        r.insert(k);
        kept.push_back(std::move(r));
      }
  }
  cs->m_L->m_L.reset(p);
  cs->m_L->m_L.reset(n);
  resolve_out(cs, p, false);
  for (Literals& r : kept) {
    CSClause* c = new CSClause;
    c->m_literals = std::move(r);
    if (!cs->addClause(c, true)) delete c;
  }
}

}  // namespace

// Vivification finds more of what a state entails; unit propagation alone
// keeps the same worlds (and no clause on a known fluent) for less.
void Planner::simplify_successor(CState* cs) {
  if (m_simplify == SIMPLIFY_UNITS)
    cs->UP();
  else
    simplifyCNF(cs, SIMPLIFY_BUDGET);
}

CState* Planner::next_cstate(CState* csin, const Action* act) {
  CaseList SF{csin};
  for (const Effect& ef : *act->get_effects()) {
    CaseList SF1;
    // The cases double with each open condition.
    for (CState* cs : SF) {
      check_time_limit();
      split_effect(cs, ef, &SF1);
    }
    SF.swap(SF1);
  }
  for (const Choice& ch : act->m_choices) {
    if (ch.m_apart) continue;
    CaseList SF1;
    for (CState* cs : SF) {
      check_time_limit();
      split_choice(cs, ch, &SF1);
    }
    SF.swap(SF1);
  }
  action_execute(&SF);
  m_timer->start(TIMER_MERGING);
  CState* cs = or_merge(&SF);
  m_timer->end(TIMER_MERGING);
  bool forgot = false;
  for (const Choice& ch : act->m_choices) {
    if (!ch.m_apart) continue;
    cs = apply_apart(cs, ch);
    forgot = forgot || (ch.m_forgets && !cs->m_allocated);
  }
  if (forgot) simplify_successor(cs);
  // Only the input itself is frozen: no effect changed any world.
  if (cs->m_allocated) return cs;
  cs->allocate();
  cs->set_action(act);
  cs->set_previous_cstate(csin);
  cs->set_plan_length(csin->get_plan_length() + 1);
  return cs;
}

int Planner::sat_value(CState* cs, const Effect& ef) {
  const Literals& body = ef.m_body;
  const Bitset& L = cs->m_L->m_L;
  for (Literal l : body)
    if (L.test(complement(l))) return 0;
  if (cs->includes(&ef.m_head)) return 0;
  if (cs->includes(&body)) return 1;

  // A body literal neither known nor in any clause is false in some world,
  // so the condition cannot be entailed.
  bool may_be_entailed = true;
  for (Literal l : body)
    if (!L.test(l) && !cs->is_inClause(l)) {
      may_be_entailed = false;
      break;
    }
  if (may_be_entailed) {
    m_timer->start(TIMER_SAT_EFFECTS);
    const bool falsifiable = cs->solvable_assume_negation(&body);
    m_timer->end(TIMER_SAT_EFFECTS);
    if (!falsifiable) {
      if (!cs->m_allocated) cs->UP(body);
      return 2;
    }
  }

  // Making the whole body true can only falsify clauses that hold the
  // complement of an open body literal.
  bool may_be_impossible = false;
  for (Literal l : body)
    if (!L.test(l) && cs->is_inClause(complement(l))) {
      may_be_impossible = true;
      break;
    }
  if (!may_be_impossible) return 3;
  m_timer->start(TIMER_SAT_EFFECTS);
  const bool possible = cs->solvable_assume(&body);
  m_timer->end(TIMER_SAT_EFFECTS);
  if (possible) return 3;

  if (!cs->m_allocated) {
    simplify_successor(cs);
    cs->UP();
  }
  return 0;
}

void Planner::split_effect(CState* cs, const Effect& ef, CaseList* SF1) {
  const int v = sat_value(cs, ef);
  if (v == 0) {
    SF1->push_back(cs);
    return;
  }
  if (v == 1 || v == 2) {
    CState* w = cs;
    if (cs->m_allocated) {
      w = private_copy(cs);
      if (v == 2) w->UP(ef.m_body);
    }
    w->m_EF.insert(ef.m_head.begin(), ef.m_head.end());
    SF1->push_back(w);
    return;
  }
  CState* c1 = private_copy(cs);
  CState* w = cs->m_allocated ? private_copy(cs) : cs;
  w->m_EF.insert(ef.m_head.begin(), ef.m_head.end());
  w->UP(ef.m_body);
  SF1->push_back(w);
  c1->and_merge_negation(&ef.m_body);
  SF1->push_back(c1);
}

// A choice that fires in a case splits it into one case per option, each
// asserting that option's literals; where its condition is open, the case
// where it fails follows them, as for an effect.  The merge then holds every
// world that some outcome reaches.
void Planner::split_choice(CState* cs, const Choice& ch, CaseList* SF1) {
  const int v = sat_value(cs, ch.m_when);
  if (v == 0) {
    SF1->push_back(cs);
    return;
  }
  CState* fails = nullptr;
  CState* w = cs;
  if (v == 3) {
    fails = private_copy(cs);
    if (cs->m_allocated) w = private_copy(cs);
    w->UP(ch.m_when.m_body);
  } else if (cs->m_allocated) {
    w = private_copy(cs);
    if (v == 2) w->UP(ch.m_when.m_body);
  }
  // Copies are taken before w collects the last option's literals.
  const std::size_t n = ch.m_options.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    CState* o = private_copy(w);
    o->m_EF.insert(ch.m_options[i].begin(), ch.m_options[i].end());
    SF1->push_back(o);
  }
  w->m_EF.insert(ch.m_options[n - 1].begin(), ch.m_options[n - 1].end());
  SF1->push_back(w);
  if (fails != nullptr) {
    fails->and_merge_negation(&ch.m_when.m_body);
    SF1->push_back(fails);
  }
}

// The step of one apart choice on the belief the rest of the action left:
// cs is the input itself (frozen) or a private merged state, which this
// step consumes.
CState* Planner::apply_apart(CState* cs, const Choice& ch) {
  if (ch.m_forgets) {
    const int v = sat_value(cs, ch.m_when);
    if (v == 0) return cs;
    CState* w = cs->m_allocated ? private_copy(cs) : cs;
    if (v == 2 && cs->m_allocated) w->UP(ch.m_when.m_body);
    forget_where(w, *ch.m_when.m_head.begin(), ch.m_when.m_body, v != 3);
    // Propagation keeps the clauses off known fluents, as the tests of the
    // next choice need; the simplification waits for the last choice.
    w->UP();
    return w;
  }
  CaseList SF;
  split_choice(cs, ch, &SF);
  // A private cs is split in place, so only what it collected tells.
  if (SF.size() == 1 && SF.front() == cs && cs->m_EF.empty()) return cs;
  action_execute(&SF);
  m_timer->start(TIMER_MERGING);
  CState* merged = or_merge(&SF);
  m_timer->end(TIMER_MERGING);
  return merged;
}

void Planner::action_execute(CaseList* SF) {
  for (CState* cs : *SF) {
    check_time_limit();
    // A frozen case is the input itself, untouched by every effect.
    if (cs->m_allocated) continue;
    simplify_successor(cs);
    for (Literal e : cs->m_EF) {
      Bitset& L = cs->m_L->m_L;
      const Literal n = complement(e);
      if (L.test(e)) continue;
      if (L.test(n)) {
        if (cs->is_inClause(n)) std::cout << "Subsumed by Unit clause";
        if (cs->is_inClause(e)) std::cout << "Redundant by Unit clause";
        L.reset(n);
        L.set(e);
        continue;
      }
      assert_open(cs, e);
    }
  }
}

CState* Planner::or_merge(CaseList* SF) {
  assert(!SF->empty());
  auto it = SF->begin();
  CState* cs = *it;
  if (SF->size() > 1) {
    CState* cs_new = new CState;
    cs_new->m_planner = this;
    cs_new->m_L = new State(this);
    for (++it; it != SF->end(); ++it) {
      CState* cs1 = *it;
      cs->or_merge(cs1, cs_new);
      delete_case(cs1);
      cs->clear();
      std::swap(cs, cs_new);
    }
    delete_case(cs_new);
  }
  if (!cs->m_allocated) {
    simplify_successor(cs);
    cs->m_EF.clear();
  }
  return cs;
}
