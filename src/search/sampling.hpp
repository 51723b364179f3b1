// Counterexample-guided sampling (--search sample): plan for a few sampled
// initial worlds at once, check the plan exactly against every initial
// world, add a world in which it fails, and plan again.
#pragma once

class Planner;

// Prints the plan or "No plan was found."; true when a plan was found.
bool sampling_search(Planner& planner);
