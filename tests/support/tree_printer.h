// A compact text form of parse trees for tests: leaves by name or value,
// inner nodes as (kind children...), a destination after "->" and a fourth
// link after "+".
#pragma once

#include <string>

struct ParseNode;

// NUMBER: its value (a trailing "b" marks a byte constant); VARNAME: the
// name, with [i] for a constant element; LABELNAME, CONNAME, DATANAME: the
// name; other kinds: (NAME left right), with "_" for an absent left child
// when a right child follows.
std::string TreeText(const ParseNode* pn);
// The name the printer uses for a node kind.
std::string KindName(int nKind);
