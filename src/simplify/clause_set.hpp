// Operations on clause sets held as ordered sets of literal sets: the
// strict-subset test and the CNF of the negation of a CNF.
#pragma once

#include "define.hpp"

// s has strictly fewer literals than s1 and all of them are in s1.
bool subsumes(const Literals& s, const Literals& s1);
// Adds to the empty cnf_out a CNF of the negation of the non-empty cnf_in.
void getNegationCNF(const ClauseSet* cnf_in, ClauseSet* cnf_out);
