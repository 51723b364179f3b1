// Linear probing from the slot the hash picks; the hash of every entry is
// kept, so that growing the table reads no conjunction again.
#include "validate/gate_table.hpp"

#include <algorithm>
#include <cassert>
#include <limits>

namespace {

// Must be a power of two: probing wraps with size - 1 as a bit mask, and doubling keeps that true.
constexpr std::size_t FIRST_SLOTS = 64;

}  // namespace

// FNV-1a over the literal codes.
std::size_t GateTable::hash_of(const Minisat::Lit* lits, std::size_t n) {
  std::size_t h = 0xcbf29ce484222325u;
  for (std::size_t i = 0; i < n; ++i)
    h = (h ^ static_cast<std::size_t>(Minisat::toInt(lits[i]))) *
        0x100000001b3u;
  return h;
}

bool GateTable::holds(const Entry& e, std::size_t hash,
                      const Minisat::Lit* lits, std::size_t n) const {
  // Equality is by position, so the same literals in another order count as a different
  // conjunction. The size test also keeps std::equal within this entry's part of the pool.
  return e.hash == hash && e.size == n &&
         std::equal(lits, lits + n, m_lits.begin() + e.begin);
}

void GateTable::grow() {
  m_slots.assign(std::max(FIRST_SLOTS, 2 * m_slots.size()), -1);
  const std::size_t mask = m_slots.size() - 1;
  // Entries are pairwise distinct, so each takes the first free slot without being compared.
  for (std::size_t k = 0; k < m_entries.size(); ++k) {
    std::size_t s = m_entries[k].hash & mask;
    while (m_slots[s] >= 0) s = (s + 1) & mask;
    m_slots[s] = static_cast<std::int32_t>(k);
  }
}

Minisat::Lit& GateTable::gate_of(const Minisat::Lit* lits, std::size_t n) {
  // Growing comes before the probe, since an empty table has no valid mask and the loop below
  // needs a free slot to end. With 64 slots, a call that finds 32 entries grows to 128, even if
  // its conjunction is already stored.
  if (2 * (m_entries.size() + 1) > m_slots.size()) grow();
  const std::size_t hash = hash_of(lits, n);
  const std::size_t mask = m_slots.size() - 1;
  std::size_t s = hash & mask;
  for (; m_slots[s] >= 0; s = (s + 1) & mask)
    if (holds(m_entries[m_slots[s]], hash, lits, n))
      return m_entries[m_slots[s]].gate;
  assert(m_entries.size() < std::numeric_limits<std::int32_t>::max() &&
         m_lits.size() + n <= std::numeric_limits<std::uint32_t>::max());
  m_slots[s] = static_cast<std::int32_t>(m_entries.size());
  // The pool's size is read before the literals are appended, so it is where they will begin.
  m_entries.push_back({hash, static_cast<std::uint32_t>(m_lits.size()),
                       static_cast<std::uint32_t>(n), Minisat::lit_Undef});
  m_lits.insert(m_lits.end(), lits, lits + n);
  return m_entries.back().gate;
}
