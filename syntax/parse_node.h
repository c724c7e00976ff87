// Parse trees: one record for every expression, statement, command and
// DATA item. Lists are left-nested ',' nodes, statement sequences ';' nodes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/reporter.h"
#include "syntax/symbols.h"
#include "syntax/tokens.h"

struct ParseNode {
  int nOp = 0;         // node kind: a token number below NODEKIND_LIMIT
  int nType = 0;       // type code and VF_ flags of the value; 0 = untyped
  int nTemp = 0;       // n of the temporary Tn holding the value; 0 = none
  int nModifier = 0;   // modifier keyword of an item, or DATA item size
  ParseNode* pLeft = nullptr;    // first child
  ParseNode* pRight = nullptr;   // second child
  ParseNode* pTarget = nullptr;  // destination: variable, temporary or label
  ParseNode* pExtra = nullptr;   // fourth link of formatted I/O items
  // The leaf payloads that the first and second child slots carry for some
  // kinds are kept in fields of their own:
  SymbolRecord* pSym = nullptr;  // symbol operands, LABELDEF, EELABEL
  const char* pszText = nullptr; // ASM, @ and DEFINE texts (owned by the node arena)
  int nValue = 0;                // NUMBER: 16-bit value; VARNAME: signed element index
  int nLine = 0;                 // (the two ints share one 8-byte slot)
  // Levels a recursive walk of the subtree goes down: 1 for a leaf. The
  // left spines of ';' and ',' chains are walked in loops and add none.
  int nDepth = 1;
  // IsConstExpr of the operands taken together, as they were when the node
  // was built: constness is decided once per node, not by walking the
  // subtree again at every reduction.
  int nNonConstOperands = 0;
  FILE* pSrcFile = nullptr;
  const char* pszFile = nullptr;
};

// A position in a node arena: the nodes made after it can be handed back at
// once, when none of them is referenced any more; the nodes made before it
// stay. Texts are never handed back.
struct NodeArenaMark {
  size_t nBlock = 0;
  int nUsed = 0;
};

// The nodes and texts of one compile. The compile entry (or a test) makes
// one and hands it on: the parse session, the command builders and the code
// generation take their nodes from it, and they all go at once when it
// goes, so a discarded subtree never frees anything and no node can be
// freed twice.
class NodeArena {
 public:
  NodeArena() = default;
  NodeArena(const NodeArena&) = delete;
  NodeArena& operator=(const NodeArena&) = delete;

  // Constructors.
  ParseNode* NewLeaf(int nKind, int wValue);
  ParseNode* NewSymLeaf(int nKind, SymbolRecord* pSym, int nIndex);
  ParseNode* NewNode(int nKind, ParseNode* pLeft, ParseNode* pRight, ParseNode* pTarget);
  ParseNode* NewUnary(int nKind, ParseNode* pOperand);
  // A node with every field at its default (the decoder of stored
  // statements fills it in).
  ParseNode* NewBlankNode() { return Alloc(); }
  // A copy of the text kept as long as the nodes.
  const char* Text(const char* pszText);
  // A deep copy of the tree.
  ParseNode* CopyTree(const ParseNode* pn);
  // pn itself, or, when it is too deep, a NUMBER 0 leaf that is too deep
  // too; bNewlyTooDeep tells whether the error is still to be reported (no
  // operand was too deep already).
  ParseNode* LimitDepth(ParseNode* pn, bool& bNewlyTooDeep);

  NodeArenaMark Mark() const { return {nBlock, nUsed}; }
  // Hands back the nodes made since the mark for reuse.
  void Release(const NodeArenaMark& mark);

 private:
  struct Block {
    std::unique_ptr<ParseNode[]> pNodes;
    int nSize = 0;
  };
  ParseNode* Alloc();
  std::vector<Block> blocks;
  std::vector<std::unique_ptr<char[]>> apTexts;
  size_t nBlock = 0;  // the block nodes are taken from
  int nUsed = 0;      // nodes handed out of that block
};

// Predicates.
// A plain operand: a number, a variable element, a constant, a DATA label,
// IS or the value of a SELECT.
bool IsOperandKind(int nKind);
bool IsSimpleOperand(const ParseNode* pn);
bool IsSimpleBinary(const ParseNode* pn);
bool IsLeafOp(const ParseNode* pn);
bool IsBoolOp(const ParseNode* pn);
bool IsVariableNode(const ParseNode* pn);
int NegateCompare(int nKind);
int NodeType(const ParseNode* pn);
const char* OpName(int nKind);

// Expression depth. Every tree walker (temporaries, code, folding, copies)
// recurses once per level, so an expression deeper than this is refused with
// one error and replaced by a leaf that counts as too deep itself. The limit
// leaves a wide margin on a 1 MB stack, also in the sanitizer build.
enum { MAX_EXPR_DEPTH = 1000 };
bool IsTooDeep(const ParseNode* pn);

// Tree services.
// 0 when the tree is a constant expression (numbers, known constants and the
// folding operators), else the count of the parts that are not. Constant
// time: operator nodes remember the count of their operands.
int IsConstExpr(const ParseNode* pn);
uint32_t Eval(Reporter& report, const ParseNode* pn);
// Eval without a word: the value of a division by zero and of anything
// that is no constant is 0.
uint32_t EvalQuiet(const ParseNode* pn);

