// Orders of the open list.  The search ranks states by how many goal
// disjunctions their known literals satisfy and breaks ties by the number of
// known literals, preferring states that know more about the world.
#include "search/queue.hpp"

namespace {

std::size_t known(const CState* cs) { return cs->m_L->m_L.count(); }

}  // namespace

bool PriotizedCState::operator()(CState* a, CState* b) const {
  const int ha = a->hvalue();
  const int hb = b->hvalue();
  if (ha != hb) return ha < hb;
  return known(a) < known(b);
}
