// Random small lifted conformant PDDL problems, and their text.  The text
// spells every name in a random mixture of cases and draws on every
// construct the reader accepts; the tree beside it is what the oracle reads.
#pragma once

#include <random>
#include <string>

#include "pddl_oracle/lifted.hpp"

namespace oracle {

struct Generated {
  Problem problem;
  std::string domain_text;
  std::string problem_text;
};

// The problem for a seed: at most 14 ground atoms, so that its worlds can
// be enumerated, and an initial state that admits some world (or, when
// worlds is false, none at all).
Generated generate(unsigned seed, bool worlds = true);

// The PDDL text of a problem tree; rng picks the spelling (case, grouping
// of typed lists, optional parts), never the meaning.
std::string domain_text(const Problem& p, std::mt19937& rng);
std::string problem_text(const Problem& p, std::mt19937& rng);

}  // namespace oracle
