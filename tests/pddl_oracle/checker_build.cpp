// The world-by-world checker of action-language domains, built into this
// test program as well: it judges the ground domain the PDDL reader builds.
#include "e2e/checker.cpp"  // NOLINT(bugprone-suspicious-include)
