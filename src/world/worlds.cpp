// The hash of a set of worlds, over the blocks of their bits.
#include "world/worlds.hpp"

#include <boost/iterator/function_output_iterator.hpp>
#include <cstdint>

std::size_t hash_of(const Worlds& s) {
  std::size_t h = 0;
  for (const World& w : s)
    boost::to_block_range(
        w, boost::make_function_output_iterator([&h](std::uint64_t block) {
          h = (h ^ block) * 0x100000001b3ull + (h >> 29);
        }));
  return h;
}
