/*
 * Turns a parse tree into a string that a test can compare with the expected one. TreeText
 * recurses through the children, target and extra links, takes operator and command labels from
 * KindName and symbol names from SymName, and joins the pieces. The tree is only read, and the one
 * lasting state is KindName's table, built on its first call.
 */
#include "support/tree_printer.h"

#include <map>

#include "syntax/keywords.h"
#include "syntax/parse_node.h"
#include "syntax/symbols.h"
#include "syntax/tokens.h"

// The table is searched first, so a kind listed there gets its name even if its number would also
// pass as a character or a command.
std::string KindName(int nKind) {
  static const std::map<int, const char*> names = {
      {UMINUS, "NEG"},     {LNOT, "LNOT"},     {LAND, "LAND"},       {LOR, "LOR"},
      {LXOR, "LXOR"},      {AND, "AND"},       {OR, "OR"},           {XOR, "XOR"},
      {NAND, "NAND"},      {NOR, "NOR"},       {NXOR, "NXOR"},       {CMPEQ, "CMPEQ"},
      {CMPNE, "CMPNE"},    {CMPLE, "CMPLE"},   {CMPGE, "CMPGE"},     {CMPLT, "CMPLT"},
      {CMPGT, "CMPGT"},    {CMPT, "CMPT"},     {CMPF, "CMPF"},       {MULHIGH, "MULHIGH"},
      {MULMID, "MULMID"},  {MOD, "MOD"},       {SHIFTL, "SHL"},      {SHIFTR, "SHR"},
      {MIN, "MIN"},        {MAX, "MAX"},       {DIG, "DIG"},         {REV, "REV"},
      {LNAND, "LNAND"},    {LNOR, "LNOR"},     {LNXOR, "LNXOR"},     {AIN, "AIN"},
      {AOUT, "AOUT"},      {ABS, "ABS"},       {COS, "COS"},         {DCD, "DCD"},
      {NCD, "NCD"},        {SIN, "SIN"},       {SQR, "SQR"},         {DIV32, "DIV32"},
      {IF, "IF"},          {ELSE, "ELSE"},     {ENDIF, "ENDIF"},     {WHILE, "WHILE"},
      {WEND, "WEND"},      {FOR, "FOR"},       {NEXT, "NEXT"},       {SELECT, "SELECT"},
      {CASE, "CASE"},      {CASEELSE, "CASEELSE"}, {ENDSELECT, "ENDSELECT"},
      {LABELDEF, "LABELDEF"}, {COMMANDX, "CMD"}, {ASM, "ASM"},      {SRCLINE, "SRCLINE"},
      {EMPTY, "EMPTY"},    {EEORG, "EEORG"},   {EEREPEAT, "EEREPEAT"}, {EESKIP, "EESKIP"},
      {EELABEL, "EELABEL"}, {TEMPVAR, "TEMP"}, {FORMATMOD, "FMT"},   {DEFINE, "DEFINE"},
      {IS, "IS"},
  };
  auto it = names.find(nKind);
  if (it != names.end()) return it->second;
  // Single-character operators are their own kind number: '=' prints as "=".
  if (nKind > 0 && nKind < 256) return std::string(1, (char)nKind);
  // Command numbers: the keyword or generated name of that kind.
  const char* pszWord = CommandWord(nKind);
  // A number without a word still gives distinct text: 900 becomes "#900".
  return pszWord ? pszWord : "#" + std::to_string(nKind);
}

static std::string SymName(const ParseNode* pn) { return pn->pSym ? pn->pSym->pszName : "?"; }

std::string TreeText(const ParseNode* pn) {
  if (!pn) return "_";
  std::string s;
  switch (pn->nOp) {
    case NUMBER:
      s = std::to_string(pn->nValue);
      if ((pn->nType & VF_TYPEMASK) == VF_BYTE) s += "b";
      break;
    case VARNAME:
      s = SymName(pn);
      // Index 0 is left out, so element 0 prints like the plain variable; index 3 gives "x[3]".
      if (pn->nValue) s += "[" + std::to_string(pn->nValue) + "]";
      break;
    case LABELNAME:
    case CONNAME:
    case DATANAME:
      s = SymName(pn);
      break;
    case IS:
    case EMPTY:
      s = KindName(pn->nOp);
      break;
    default: {
      s = "(" + KindName(pn->nOp);
      if (pn->pSym) s += " " + SymName(pn);
      if (pn->pszText) s += " \"" + std::string(pn->pszText) + "\"";
      // A lone right child still prints the left as "_", which keeps its position visible: '='
      // with only 5 on the right gives "(= _ 5)", with x on the left "(= x 5)".
      if (pn->pLeft || pn->pRight) s += " " + TreeText(pn->pLeft);
      if (pn->pRight) s += " " + TreeText(pn->pRight);
      s += ")";
      break;
    }
  }
  // These suffixes follow leaves and inner nodes alike, outside the closing parenthesis.
  if (pn->nModifier) s += "%" + std::to_string(pn->nModifier);
  if (pn->pTarget) s += "->" + TreeText(pn->pTarget);
  if (pn->pExtra) s += "+" + TreeText(pn->pExtra);
  return s;
}
