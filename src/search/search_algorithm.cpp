// The statistics lines shared by the heuristic search modes.
#include "search/search_algorithm.hpp"

#include <cstdio>

void SearchStatistics::print() const {
  std::printf("Total CNF-states explored: %llu\n",
              static_cast<unsigned long long>(expanded));
  std::printf("Heuristic evaluations: %llu\n",
              static_cast<unsigned long long>(evaluated));
}
