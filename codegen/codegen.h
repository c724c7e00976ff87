// The code-generation step: everything between the header and END.
#pragma once

struct ParseNode;

// 0 on success, non-zero when the program is incomplete (open blocks).
int CodeGen(ParseNode* pnProgram);
