// The parser driver: one LALR(1) parse of a file over its scanner.
#pragma once

class TokenScanner;

// 0 when the input was accepted, 1 when the parse stopped early.
int Parse(TokenScanner* pScanner);
