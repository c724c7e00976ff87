// The grammar's terminals and the token numbers of syntax/tokens.h are one
// numbering: the build stops when a number in one differs from the other.
#include "grammar.h"
#include "syntax/tokens.h"
#include "token_check.h"
