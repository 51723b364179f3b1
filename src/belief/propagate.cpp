// Unit propagation on a private belief state: known literals satisfy and
// leave their clauses, their complements are cut out of the others, and a
// clause cut down to one literal makes that literal known in turn.  It does
// not look for contradictions; the simplifier and the SAT tests do that.
#include <boost/container/small_vector.hpp>
#include <iostream>

#include "belief/cstate.hpp"
#include "run/planner.hpp"

namespace {

// First in, first out: literals are appended at the back and read from a
// moving head, so the buffer is never shifted.
struct LiteralQueue {
  boost::container::small_vector<Literal, 64> items;
  std::size_t head = 0;

  bool empty() const { return head == items.size(); }
  void push(Literal l) { items.push_back(l); }
  Literal pop() { return items[head++]; }
};

// Takes a clause out of the state before it is deleted.  A clause that the
// index holds but the clause set does not (a broken state) is taken out of
// the index too; left there, the loops below would find it again and again.
bool take_out(CState& cs, CSClause* c) {
  if (cs.m_clauses.find(c) != cs.m_clauses.end()) {
    cs.removeClause(c);
    return true;
  }
  cs.outClause(c);
  return false;
}

void propagate(CState& cs, LiteralQueue& queue, bool report_missing) {
  Bitset& known = cs.m_L->m_L;
  while (!queue.empty()) {
    const Literal l = queue.pop();
    const Literal n = complement(l);

    while (CSClause* c = cs.is_inClause(l)) {
      take_out(cs, c);
      if (!c->m_allocated) delete c;
    }

    while (CSClause* c = cs.is_inClause(n)) {
      if (c->m_allocated) {
        // Interned clauses are shared by frozen states: change a copy.
        auto* c2 = new CSClause;
        c2->m_literals = c->m_literals;
        cs.removeClause(c);
        cs.m_clauses.insert(c2);
        cs.inClause(c2);
        c = c2;
      }
      if (c->m_literals.size() > 2) {
        c->m_literals.erase(n);
        if (!cs.m_inS.empty()) cs.m_inS[n].erase(c);
        cs.removeSubsumed(c);
        continue;
      }
      const Literal u = *c->m_literals.begin() == n ? *c->m_literals.rbegin()
                                                    : *c->m_literals.begin();
      known.set(u);
      queue.push(u);
      if (!take_out(cs, c) && report_missing)
        std::cout << " NOT in the cstate ";
      delete c;
    }
  }
}

}  // namespace

void CState::UP() {
  LiteralQueue queue;
  const Bitset& known = m_L->m_L;
  for (Literal l : m_planner->m_literals)
    if (known.test(l)) queue.push(l);
  propagate(*this, queue, false);
}

void CState::UP(Literal l) {
  m_L->m_L.set(l);
  LiteralQueue queue;
  queue.push(l);
  propagate(*this, queue, false);
}

void CState::UP(const Literals& st) {
  LiteralQueue queue;
  for (Literal l : st) {
    m_L->m_L.set(l);
    queue.push(l);
  }
  propagate(*this, queue, true);
}
