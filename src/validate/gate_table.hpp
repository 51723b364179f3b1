// The gates of the validation formula, found by the conjunction they stand
// for: an open-addressing hash table over one pool of literals, so that a
// plan of thousands of steps adds its gates without an allocation each and
// frees them at once.
#pragma once

#include <minisat/core/SolverTypes.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class GateTable {
 public:
  // The gate of the conjunction of lits[0..n): a reference to lit_Undef,
  // to be set by the caller, when it has none yet.  The reference holds
  // until the next call.
  Minisat::Lit& gate_of(const Minisat::Lit* lits, std::size_t n);

 private:
  struct Entry {
    std::size_t hash;
    std::uint32_t begin;  // the conjunction is m_lits[begin, begin + size)
    std::uint32_t size;
    Minisat::Lit gate;
  };

  static std::size_t hash_of(const Minisat::Lit* lits, std::size_t n);
  bool holds(const Entry& e, std::size_t hash, const Minisat::Lit* lits,
             std::size_t n) const;
  void grow();

  std::vector<Minisat::Lit> m_lits;  // every conjunction, one after another
  std::vector<Entry> m_entries;
  // Per slot: an index into m_entries, or -1.  The size is a power of two,
  // and at most half of the slots are taken, so that a probe ends soon.
  std::vector<std::int32_t> m_slots;
};
