// Interning of the leaf records: equal States and equal clauses share one
// object owned by the planner's tables, so belief states built from them
// compare by identity.  The table bucket of a record is its 15-bit hash.
#include "run/planner.hpp"

namespace {

// An interned record comes back as it is; otherwise the first of its
// content is kept and any later equal record is deleted.
template <class Record, class Table>
Record* intern(Table& table, Record* s) {
  if (s->m_allocated) return s;
  auto [it, inserted] = table[s->hash()].insert(s);
  if (inserted) {
    s->m_allocated = true;
    return s;
  }
  delete s;
  return *it;
}

}  // namespace

State* Planner::add_state(State* s) { return intern(m_states, s); }

CSClause* Planner::add_clause(CSClause* s) { return intern(m_clauses, s); }
