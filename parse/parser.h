// The parser driver: one LALR(1) parse of a file over its scanner.
#pragma once

struct CompileJob;
class TokenScanner;

// One parse of Job.fpSource with a fresh scanner and parser (also the nested
// parse of an INCLUDE). 0 = input accepted, 1 = parse abandoned.
int ParseFile(CompileJob* pJob);

// 0 when the input was accepted, 1 when the parse stopped early.
int Parse(TokenScanner* pScanner);

struct ParseNode;
// Gives a node the source position of the statement being parsed: the
// scanner's line, the open source file and the current file name.
ParseNode* MarkParseSource(ParseNode* pn);
