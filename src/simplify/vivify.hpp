// Clause vivification: shortens the clauses of a CNF (a belief state or a
// clause set) with a fresh propagation engine and writes the result back
// only when it differs.  Equivalence preserving.
#pragma once

#include <cstdint>

#include "define.hpp"

class CState;
class CSClause;
struct solver_t;
typedef struct solver_t solver;
struct veci_t;
typedef struct veci_t veci;
struct clause_t;
typedef struct clause_t clause;

// False when the vivification proved the clauses unsatisfiable (a conflict
// at the root or an emptied clause; the message of report_unsatisfiable is
// written and the input is unchanged).  Otherwise true, the input rewritten
// or unchanged; true does not prove satisfiability.  A budget (counted in
// the engine's watch inspections) bounds the work: past it the call stops
// and leaves the input as it was, which is sound, as vivification only ever
// removes what the clauses entail.
bool simplifyCNF(CState* cs, std::uint64_t budget = UINT64_MAX);
bool simplifyCNF(ClauseSet* cnf, std::uint64_t budget = UINT64_MAX);
// Writes the message that a CNF was proved to have no model (standard
// error).
void report_unsatisfiable();

bool parse_CNFtoSimp(CState* cs, solver* s);
bool parse_CNFtoSimp(const ClauseSet* cnf, solver* s);
bool CNF_extract(CState* cs, solver* s, int Unitclauses_new, int clauses_new,
                 int lits_new);
void CNF_extract(ClauseSet* cnf, solver* s, int Unitclauses_new,
                 int clauses_new, int lits_new);
void readClause(const Literals& x, veci* lits);
void readUnitClause(const Literal& x, veci* lits);
int refreshClause(solver* s, clause** c);
void s_removeClause(solver* s, void* c);
void s_addItAgain(solver* s, clause* c);
