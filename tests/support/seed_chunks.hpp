// Property tests over many random seeds, cut into chunks of seeds that
// ctest runs side by side: one long test under the sanitizers would
// otherwise set the length of the whole run.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace testing_support {

// Seeds first to last, both included.
struct SeedChunk {
  unsigned first;
  unsigned last;
};

// How gtest names a chunk in its messages.
inline void PrintTo(const SeedChunk& chunk, std::ostream* os) {
  *os << "seeds " << chunk.first << " to " << chunk.last;
}

// Seeds 1 to last in chunks of per_chunk (the last chunk may be shorter).
inline std::vector<SeedChunk> seed_chunks(unsigned last, unsigned per_chunk) {
  std::vector<SeedChunk> chunks;
  for (unsigned first = 1; first <= last; first += per_chunk)
    chunks.push_back({first, std::min(last, first + per_chunk - 1)});
  return chunks;
}

// "Seeds1To50": the name of a chunk's test.
inline std::string chunk_name(const testing::TestParamInfo<SeedChunk>& info) {
  return "Seeds" + std::to_string(info.param.first) + "To" +
         std::to_string(info.param.last);
}

}  // namespace testing_support
