// The parser driver: one LALR(1) parse of a file over its scanner.
#pragma once

class TokenScanner;

// 0 when the input was accepted, 1 when the parse stopped early.
int Parse(TokenScanner* pScanner);

struct ParseNode;
// Gives a node the source position of the statement being parsed: the
// scanner's line, the open source file and the current file name.
ParseNode* MarkParseSource(ParseNode* pn);
