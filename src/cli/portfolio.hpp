// --search auto: a portfolio of the search modes.  Each mode runs as a child
// process of the planner (its own binary with --search MODE and a share of
// the time limit), up to --jobs of them at once; the first plan, or proof
// that there is none, ends the run with that mode's output.
#pragma once

class Planner;

// Whether the run is the portfolio's: a search under --search auto that
// does not stop at --emit-al.
bool runs_portfolio(const Planner& planner);

// Runs the portfolio for the command line argv, which scan_options has
// accepted, and ends the process with the status of its result.
// belief_proofs: whether "No plan was found." from a belief-state search
// proves that no plan exists, which it does not where impossibility laws
// may need a known literal to lift them; only the sampled search's proof
// ends the run then.
[[noreturn]] void run_portfolio(const Planner& planner, int argc, char** argv,
                                bool belief_proofs);
