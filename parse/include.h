// The INCLUDE statement: a nested parse of another file in the same pass.
#pragma once

#include "base/compile_job.h"
#include "lex/scanner.h"
#include "parse/parser.h"

struct ParseNode;

// The action of the INCLUDE statement: a nested parse of the named file in
// the same pass. Takes ownership of pszName (a string token's heap copy,
// released with free). bPass2: the parse is the second pass, which reports
// a file that cannot be included and returns the statement's tree (the
// first returns null).
ParseNode* IncludeFile(ParseSession& session, TokenScanner& scanner, char* pszName, bool bPass2);
