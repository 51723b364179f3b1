// The literals a state makes known are the fluents its worlds agree on; a
// state with no worlds makes nothing known.
#include "search/novelty.hpp"

int Novelty::rank(const Worlds& s, int bucket) {
  if (bucket < 0 || s.empty()) return 1;
  const std::size_t b = static_cast<std::size_t>(bucket);
  if (b >= m_true.size()) {
    m_true.resize(b + 1, World(m_fluents));
    m_false.resize(b + 1, World(m_fluents));
  }
  World all = s.front(), some = s.front();
  for (const World& w : s) {
    all &= w;
    some |= w;
  }
  some.flip();  // now the fluents false in every world
  const bool novel =
      !all.is_subset_of(m_true[b]) || !some.is_subset_of(m_false[b]);
  m_true[b] |= all;
  m_false[b] |= some;
  return novel ? 0 : 1;
}
