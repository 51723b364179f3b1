// The seam between the generated scanner and parser of the domain language:
// the scanner's position and token text, and the error reporting both share.
#pragma once

#include <cstdio>
#include <string>

// Line of the token being read: one plus the line ends read so far.
extern int scan_line;
// Text of the last token returned; empty at the end of input.
extern std::string scan_text;

int yylex();
int yyparse();
// Prints "ERROR: <reason> at symbol ..." on standard error; exits with 1.
[[noreturn]] void yyerror(const char* reason);
// The same with an empty reason, preceded by "SCANNER ".
[[noreturn]] void lexical_error();
// A failure to read the input: message on standard error, exit with 1.
[[noreturn]] void scanner_failure(const char* what);
// Starts the scanner afresh on in, at line 1.
void scanner_reset(FILE* in);
