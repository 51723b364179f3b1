// Optimal conformant planning (--optimal): A* for a few sampled initial
// worlds at once, the plan checked exactly against every initial world, a
// world in which it fails added, and A* again.  A shortest plan for some of
// the worlds is no longer than one for all of them, so the first plan that
// passes the check is a shortest conformant plan.
#pragma once

class Planner;

// Prints "Plan is optimal." and the plan, or "No plan was found."; true
// when a plan was found.
bool optimal_search(Planner& planner);
