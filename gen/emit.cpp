// Macro-call emission: every operation becomes one macro call whose name is
// the operation, "?" and one type letter per operand; operands are spelled
// as the assembler reads them. All text goes through the reporter's writers.
#include "gen/emit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/asm_names.h"
#include "base/reporter.h"
#include "gen/expr_code.h"
#include "syntax/macro_use.h"
#include "syntax/parse_node.h"

char CGTypeLetter(const ParseNode* pn) {
  if (IsBoolOp(pn)) return 'B';  // comparison and logical-not results are bytes
  if (pn->nTemp) {
    if ((pn->nOp == AIN || pn->nOp == AOUT) && pn->pLeft && pn->pLeft->nOp == VARNAME &&
        pn->pLeft->pSym && (pn->pLeft->pSym->nFlags & VF_TYPEMASK) == VF_BYTE)
      return 'B';
    return 'W';
  }
  switch (pn->nOp) {
    case IS: case NUMBER: case CONNAME: case DATANAME:
      return 'C';
    case LABELNAME:
      return 'L';
    default:
      break;
  }
  switch (pn->nType & VF_TYPEMASK) {
    case VF_BIT: return 'T';
    case VF_BYTE: return 'B';
    case VF_WORD: return 'W';
    default: ThrowFatal("Bad variable type (%d)\n", pn->nType);
  }
}

int CGTypeSize(int nType) {
  switch (nType & VF_TYPEMASK) {
    case VF_BIT: case VF_BYTE: return 1;
    case VF_WORD: return 2;
    default: ThrowFatal("CGTypeSize: Bad type (%d)", nType);
  }
}

// Generated labels are named L and five digits; from L10000 on they no
// longer begin with "L0", so a name of L and digits only whose number the
// counter has already handed out counts as generated too.
static bool IsGeneratedLabelName(const CompileJob& job, const char* pszName) {
  if (pszName[0] != 'L') return false;
  if (pszName[1] == '0') return true;
  size_t nDigits = strspn(pszName + 1, "0123456789");
  if (nDigits < 5 || pszName[1 + nDigits] != '\0') return false;
  return atol(pszName + 1) <= job.nLastLabel;
}

std::string OperandText(const CompileJob& job, const ParseNode* pn) {
  std::string sText;
  AppendOperandText(sText, job, pn);
  return sText;
}

void AppendOperandText(std::string& sOut, const CompileJob& job, const ParseNode* pn) {
  if (pn->nTemp) {
    sOut += 'T';
    sOut += std::to_string(pn->nTemp);
    return;
  }
  const SymbolRecord* pSym = pn->pSym;
  switch (pn->nOp) {
    case IS:
      job.report.ErrorWithEcho(pn->pSrcFile, pn->nLine, pn->pszFile,
                 "IS keyword only valid in a CASE statement expression.");
      sOut += AsmHex(0);
      return;
    case TEMPVAR:
      sOut += "T1";
      return;
    case NUMBER:
      sOut += AsmHex(static_cast<unsigned>(pn->nValue));
      return;
    case VARNAME:
      AppendAsmName(sOut, pSym->pszName, pSym->nFlags & VF_SYSTEM);
      // An element: its byte offset from the start of the array.
      if (pn->nValue != 0) {
        sOut += " + ";
        sOut += AsmHexWord(static_cast<unsigned>(pn->nValue * CGTypeSize(pSym->nFlags)));
      }
      return;
    case LABELNAME:
      sOut += AsmPrefix(IsGeneratedLabelName(job, pSym->pszName));
      sOut += pSym->pszName;
      return;
    case CONNAME:
      sOut += AsmPrefix(pSym->nFlags & (VF_ALIAS | VF_SYSTEM));
      sOut += pSym->pszName;
      return;
    case DATANAME:
      sOut += AsmPrefix(pSym->nFlags & VF_SYSTEM);
      sOut += pSym->pszName;
      return;
    default:
      ThrowFatal("Bad val op = %d", pn->nOp);
  }
}

void WriteMacroCall(GenState& gs, const std::string& sName, const std::string& sOperands, bool bRecord) {
  if (bRecord) MarkMacroUsed(gs.symbols.names, sName.c_str());
  // One line, one write: the macro calls are most of the output.
  std::string sLine;
  sLine.reserve(sName.size() + sOperands.size() + 3);
  sLine += "\n\t";
  sLine += sName;
  sLine += '\t';
  sLine += sOperands;
  gs.report.WriteText(sLine);
}

void WriteTypedMacroCall(GenState& gs, std::string_view sOp, std::initializer_list<const ParseNode*> operands,
                         bool bRecord) {
  // The line is built in one text: each operand's type letter goes into
  // the name as its text is appended, in the order of the operands.
  std::string sLine;
  sLine.reserve(96);
  sLine += "\n\t";
  sLine += sOp;
  sLine += '?';
  size_t nNameEnd = sLine.size();
  sLine += '\t';
  bool bFirst = true;
  for (const ParseNode* pn : operands) {
    sLine.insert(nNameEnd++, 1, CGTypeLetter(pn));
    if (!bFirst) sLine += ", ";
    bFirst = false;
    AppendOperandText(sLine, gs.job, pn);
  }
  if (bRecord) {
    // The name, ended for the lookup where its tab stands.
    sLine[nNameEnd] = '\0';
    MarkMacroUsed(gs.symbols.names, sLine.c_str() + 2);
    sLine[nNameEnd] = '\t';
  }
  gs.report.WriteText(sLine);
}

void DefineLabel(GenState& gs, int nLabel) {
  gs.report.Write("\n");
  MarkMacroUsed(gs.symbols.names, "LABEL?L");
  gs.report.WriteLabel(nLabel, true);
  gs.report.Write("\t");
}

void JumpTo(GenState& gs, int nLabel) { WriteMacroCall(gs, "GOTO?L", LabelName(nLabel)); }

void GenLabelDef(GenState& gs, const ParseNode* pn) {
  const char* pszName = pn->pSym ? pn->pSym->pszName : "";
  gs.report.Write("\n");
  MarkMacroUsed(gs.symbols.names, "LABEL?L");
  gs.report.WriteIndented("LABEL?L\t%s%s\t", AsmPrefix(pn->nType & VF_SYSTEM), pszName);
}

void GenAsm(GenState& gs, const ParseNode* pn) {
  gs.report.Write("\n");
  MarkMacroUsed(gs.symbols.names, "ASM?");
  gs.report.WriteIndented("ASM?");
  gs.report.Write("\n");
  gs.report.WriteText(pn->pszText ? pn->pszText : "");
  gs.report.Write("\n");
  MarkMacroUsed(gs.symbols.names, "ENDASM?");
  gs.report.WriteIndented("ENDASM?");
  gs.report.Write("\n");
}

void GenSrcLine(GenState& gs, ParseNode* pn) {
  if (pn->pLeft && pn->pLeft->nOp != EMPTY) gs.report.Write("\n");
  gs.report.ListSourceLine(pn->pSrcFile, pn->nLine, pn->pszFile);
  GenNode(gs, pn->pLeft);
}
