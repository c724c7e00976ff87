// Declarations: labels, VAR, CON, SYMBOL, DATA, EEPROM, BANK, DEFINE,
// LIBRARY and LIST. Pass 1 gives new names their kinds and fields; pass 2
// meets every name with its declared kind and does the work that needs the
// whole program (aliases, data, bank ranges, DEFINE texts, library names).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/define_names.h"
#include "base/ram_model.h"
#include "lex/raw_text.h"
#include "lex/scanner.h"
#include "lower/data_tables.h"
#include "parse/parse_actions.h"

/* ---- constant expressions ---- */

// The tree of a constant expression becomes one NUMBER leaf with its 16-bit
// value; a tree that is not constant counts as 0.
ParseNode* Parser::ConstExpression(ParseNode* pn) {
  int nValue = 0;
  if (pn && IsConstExpr(pn) == 0) {
    // Pass 1 evaluates without reporting: the same expression is evaluated
    // again in pass 2, where its division by zero is reported once.
    nValue = (int)((Pass2() ? Eval(job.report, pn) : EvalQuiet(pn)) & 0xFFFF);
  } else if (!IsTooDeep(pn)) {  // a refused expression has been reported
    Err2("Not a constant expression.");
  }
  return LeafNumber(nValue);
}

int Parser::ConstValue(ParseNode* pn) { return pn ? (pn->nValue & 0xFFFF) : 0; }

/* ---- placements ---- */

int Parser::PlacementConst(ParseNode* pn) {
  int nValue = ConstValue(pn);
  if (nValue > 3) return nValue;
  Err2("Bad Variable request address %d.", nValue);
  return -1;
}

int Parser::PlacementBank(SymbolRecord* pBank) {
  const char* pszNumber = pBank->pszName + 4;  // the text after "BANK"
  if (*pszNumber == 'A' || *pszNumber == 'a') {
    job.bAccessBank = true;
    return 0x4000 + BANKA_INDEX;
  }
  return 0x4000 + atoi(pszNumber);
}

/* ---- labels ---- */

ParseNode* Parser::LabelDefinition(SymbolRecord* pSym) {
  pSym->nKind = LABELNAME;
  // Where the label stands, for the warning about a label never used.
  pSym->nLine = CurLine();
  pSym->pSrcFile = job.fpSource;
  pSym->pszFile = CurFile();
  if (!Pass2()) return nullptr;
  ParseNode* pn = Node(LABELDEF);
  pn->pSym = pSym;
  return pn;
}

ParseNode* Parser::LabelPlacement(SymbolRecord* pSym) {
  if (!Pass2()) {
    Err1("Redefiniton of LABEL %s.", pSym->pszName);
    return nullptr;
  }
  ParseNode* pn = Node(LABELDEF);
  pn->pSym = pSym;
  return pn;
}

/* ---- VAR ---- */

void Parser::DeclaredHere(SymbolRecord* pSym) {
  pSym->nKind = VARNAME;
  pSym->nLine = CurLine();
  pSym->pSrcFile = job.fpSource;
  pSym->pszFile = CurFile();
}

ParseNode* Parser::VarNew(SymbolRecord* pSym, int nType, int nDim, int nPlace, int nSystem) {
  if (Pass2()) return EmptyStmt();
  DeclaredHere(pSym);
  if (nPlace != -1 && (nPlace & 0x4000)) {
    pSym->nBank = nPlace & ~0x4000;
    pSym->nPosition = -1;
  } else {
    pSym->nBank = -1;
    pSym->nPosition = nPlace;
  }
  pSym->nFlags = nType | nSystem;
  if (nDim < 1) {
    Err1("Array dimension must be greater than 0.");
    nDim = 1;
  }
  pSym->nCount = nDim;
  if (nDim > 1) pSym->nFlags |= VF_ARRAY;
  return nullptr;
}

ParseNode* Parser::VarExt(SymbolRecord* pSym, int nType) {
  if (Pass2()) return EmptyStmt();
  DeclaredHere(pSym);
  pSym->nFlags = nType | VF_ALIAS | VF_SYSTEM;
  pSym->nCount = nType == VF_WORD ? 2 : 1;
  pSym->pAlias = pSym;
  pSym->nBank = -1;
  pSym->nPosition = -1;
  return nullptr;
}

ParseNode* Parser::VarRedefined() {
  if (Pass2()) return EmptyStmt();
  Err1("Redefinition of VAR.");
  return nullptr;
}

ParseNode* Parser::VarAliasNew(SymbolRecord* pSym) {
  if (Pass2()) return EmptyStmt();
  DeclaredHere(pSym);
  return nullptr;
}

// The symbol an alias declaration names (its own name or its target).
static SymbolRecord* RefSymbol(ParseNode* pn) {
  if (!pn) return nullptr;
  if (pn->nOp == AOUT) pn = pn->pLeft;
  return pn && pn->nOp == VARNAME ? pn->pSym : nullptr;
}

// Pass 2 of VAR and SYMBOL aliases: the alias takes the target's fields.
void Parser::ResolveAlias(ParseNode* pnAlias, ParseNode* pnTarget, bool bCopyModifierFlag,
                         int nSystem) {
  SymbolRecord* pAlias = RefSymbol(pnAlias);
  SymbolRecord* pTarget = RefSymbol(pnTarget);
  if (!pAlias || !pTarget) return;
  int nExtraBits = 0;
  int nElement = pnTarget->nOp == VARNAME ? pnTarget->nValue : 0;
  if (pnTarget->nOp == AOUT) {
    // A computed index, or any element of a bit array.
    if (IsConstExpr(pnTarget->pRight) != 0)
      Err2("Variable offset not a constant.");
    else
      nExtraBits = (int)Eval(job.report, pnTarget->pRight);
    Err2("Bit array alias of a bit array not supported.");
  }
  if (nSystem) Err2("Alias variable can not be SYSTEM.");
  pAlias->nKind = VARNAME;
  pAlias->nFlags = (pTarget->nFlags | VF_ALIAS) & ~VF_SYSTEM;
  pAlias->nCount = pTarget->nCount;
  pAlias->nByteOffset = pTarget->nByteOffset;
  pAlias->nBitOffset = pTarget->nBitOffset + nExtraBits;
  if (bCopyModifierFlag) pAlias->bModifierAlias = pTarget->bModifierAlias;
  pAlias->pAlias = pTarget;
  pAlias->nBank = -1;
  pAlias->nPosition = -1;
  if (!pTarget->bModifierAlias) pAlias->nByteOffset = nElement;
}

ParseNode* Parser::VarAlias(ParseNode* pnAlias, ParseNode* pnTarget, int nSystem) {
  if (!Pass2()) return nullptr;
  ResolveAlias(pnAlias, pnTarget, false, nSystem);
  return EmptyStmt();
}

/* ---- CON and SYMBOL ---- */

ParseNode* Parser::ConDeclare(SymbolRecord* pSym, bool bExisting, ParseNode* pnValue, int nSuffix) {
  if (bExisting) {
    Err1("Redefinition of CON %s.", pSym->pszName);
  } else if (Pass2()) {
    return EmptyStmt();
  }
  pSym->nKind = CONNAME;
  pSym->nFlags = VF_CONST | VF_WORD | nSuffix;
  pSym->nValue = (uint16_t)ConstValue(pnValue);
  return Pass2() ? EmptyStmt() : nullptr;
}

ParseNode* Parser::ConExtDeclare(SymbolRecord* pSym, bool bExisting) {
  if (bExisting) {
    Err1("Redefinition of CON %s.", pSym->pszName);
  } else if (Pass2()) {
    return EmptyStmt();
  }
  pSym->nKind = CONNAME;
  pSym->nFlags = VF_CONST | VF_SYSTEM | VF_ALIAS | VF_WORD;
  pSym->nValue = 0;
  return Pass2() ? EmptyStmt() : nullptr;
}

ParseNode* Parser::SymbolConstNew(SymbolRecord* pSym, ParseNode* pnValue) {
  if (Pass2()) return EmptyStmt();
  pSym->nKind = SYMBOLNAME;
  pSym->nFlags = VF_CONST | VF_WORD;
  pSym->nValue = (uint16_t)ConstValue(pnValue);
  return nullptr;
}

ParseNode* Parser::SymbolConstExisting(SymbolRecord* pSym, ParseNode* pnValue) {
  if (!Pass2()) {
    Err1("Redefinition of SYMBOL %s.", pSym->pszName);
    return nullptr;
  }
  // From this line on pass 2 sees the name as a constant.
  pSym->nKind = CONNAME;
  pSym->nFlags = VF_CONST | VF_WORD;
  pSym->nValue = (uint16_t)ConstValue(pnValue);
  return EmptyStmt();
}

ParseNode* Parser::SymbolAliasNew(SymbolRecord* pSym) {
  if (Pass2()) return EmptyStmt();
  pSym->nKind = VARNAME;
  return nullptr;
}

ParseNode* Parser::SymbolAlias(ParseNode* pnAlias, ParseNode* pnTarget) {
  if (!Pass2()) return nullptr;
  ResolveAlias(pnAlias, pnTarget, true, 0);
  return EmptyStmt();
}

/* ---- DATA ---- */

ParseNode* Parser::Sized(ParseNode* pn, int nSize) {
  if (pn) pn->nModifier = nSize;
  return pn;
}

// BYTE and WORD are the sizes of DATA items; anything else is reported.
int Parser::DataSize(int nType, const char* pszMessage) {
  if (nType == VF_BYTE || nType == VF_WORD) return nType;
  Err2("%s", pszMessage);
  return VF_BYTE;
}

ParseNode* Parser::DataStatement(SymbolRecord* pLabel, bool bNewLabel, ParseNode* pnList) {
  if (!Pass2()) {
    if (pLabel && bNewLabel) pLabel->nKind = DATANAME;
    if (pLabel && !bNewLabel) Err1("Redefinition of DATA %s", pLabel->pszName);
    return nullptr;
  }
  ParseNode* pnStart = nullptr;
  ParseNode* pnLabelItem = nullptr;
  if (pLabel) {
    pnLabelItem = Node(EELABEL);
    pnLabelItem->pSym = pLabel;
    ParseNode* pnFirst = pnList;
    while (pnFirst && pnFirst->nOp == ',') pnFirst = pnFirst->pLeft;
    if (pnFirst && pnFirst->nOp == EEORG) pnStart = pnFirst;
  }
  session.tables.AddEepromItem(job.report, pnStart, pnList, pnLabelItem, CurLine(), job.fpSource, CurFile());
  return EmptyStmt();
}

ParseNode* Parser::DataListJoin(ParseNode* pnList, ParseNode* pnItem) {
  if (!Pass2()) return nullptr;
  if (!pnList || !pnItem) Err2Quiet("Missing constant in list after comma.");
  return BuildArgList(pnList, pnItem);
}

ParseNode* Parser::DataItemValue(ParseNode* pnValue) { return Sized(pnValue, VF_BYTE); }

ParseNode* Parser::DataItemTyped(int nType, ParseNode* pnValue) {
  if (!Pass2()) return nullptr;
  return Sized(pnValue, DataSize(nType, "Bad DATA size modifier."));
}

ParseNode* Parser::DataItemTypedName(int nType, SymbolRecord* pSym) {
  if (!Pass2()) return nullptr;
  return Sized(LeafSym(DATANAME, pSym), DataSize(nType, "Bad DATA size override."));
}

ParseNode* Parser::DataItemSkip(int nType, int cOpen, ParseNode* pnCount, int cClose) {
  if (!Pass2()) return nullptr;
  CheckBrackets(cOpen, cClose, false);
  return Sized(Node(EESKIP, pnCount), DataSize(nType, "Bad DATA size modifier."));
}

ParseNode* Parser::DataItemRepeat(ParseNode* pnValue, int cOpen, ParseNode* pnCount, int cClose) {
  if (!Pass2()) return nullptr;
  CheckBrackets(cOpen, cClose, false);
  return Sized(Node(EEREPEAT, pnValue, pnCount), VF_BYTE);
}

ParseNode* Parser::DataItemOrg(ParseNode* pnAddress) {
  if (!Pass2()) return nullptr;
  return Sized(Node(EEORG, pnAddress), VF_BYTE);
}

ParseNode* Parser::DataItemName(SymbolRecord* pSym) {
  if (!Pass2()) return nullptr;
  return Sized(LeafSym(DATANAME, pSym), VF_BYTE);
}

/* ---- EEPROM and BANK ---- */

ParseNode* Parser::EepromRange(ParseNode* pnStart, ParseNode* pnEnd) {
  if (!Pass2()) return nullptr;
  int nStart = ConstValue(pnStart);
  int nEnd = ConstValue(pnEnd);
  if (nStart >= nEnd) Err2("EEPROM start (%d) <= EEPROM end (%d).", nStart, nEnd);
  session.ram.nEepromStart = nStart;
  session.ram.nEepromEnd = nEnd;
  return EmptyStmt();
}

ParseNode* Parser::EepromData(ParseNode* pnAddress, ParseNode* pnList) {
  if (!Pass2()) return nullptr;
  ParseNode* pnStart = pnAddress ? Node(EEORG, pnAddress) : nullptr;
  session.tables.AddEepromItem(job.report, pnStart, pnList, nullptr, CurLine(), job.fpSource, CurFile());
  return EmptyStmt();
}

ParseNode* Parser::BankStatement(int nPlace, ParseNode* pnStart, ParseNode* pnEnd) {
  if (!Pass2()) return nullptr;
  int nBank = nPlace == -1 ? -1 : (nPlace & ~0x4000);
  int nStart = ConstValue(pnStart);
  int nEnd = ConstValue(pnEnd);
  if (nPlace == -1 || nStart >= nEnd) {
    Err2("BANK%d End (%d) < Start (%d).", nBank, nEnd, nStart);
  } else if (nBank >= BANK_COUNT) {
    // A constant in place of the bank keyword names a bank the table lacks.
    Err2("Bad BANK number.");
  } else {
    session.ram.aBanks[nBank].nStart = nStart;
    session.ram.aBanks[nBank].nEnd = nEnd;
  }
  return EmptyStmt();
}

/* ---- DEFINE, LIBRARY, LIST ---- */

ParseNode* Parser::DefineStatement(SymbolRecord* pSym, bool bExisting) {
  // The rest of the line up to a comment is the DEFINE's text.
  std::string sText;
  ReadUntilChars("'\n", sText, 2048, scanner, "DEFINE");
  if (!Pass2()) {
    if (!bExisting) pSym->nKind = DEFINENAME;
    return nullptr;
  }
  if (!bExisting) return EmptyStmt();
  LoadDefineNames(job, job.defineNames);
  CheckDefine(job.report, job.defineNames, pSym->pszName, sText, CurLine(), CurFile());
  ParseNode* pn = Node(DEFINE);
  pn->pSym = pSym;
  pn->pszText = nodes.Text(sText.c_str());
  session.tables.AddDefine(job.report, pn, CurLine(), job.fpSource, CurFile());
  return EmptyStmt();
}

ParseNode* Parser::LibraryStatement(const char* pszName) {
  if (!Pass2()) return nullptr;
  if (!job.szLibrary.empty()) {
    job.report.WarningFileLine(CurLine(), CurFile(), "LIBRARY: Command line overrides statement.");
    return EmptyStmt();
  }
  // Only the base name and the extension are kept; drive and directory go.
  std::string sName = pszName ? pszName : "";
  size_t nCut = sName.find_last_of("\\/:");
  if (nCut != std::string::npos) sName.erase(0, nCut + 1);
  std::string sExt;
  size_t nDot = sName.find_last_of('.');
  if (nDot != std::string::npos) {
    sExt = sName.substr(nDot);
    sName.erase(nDot);
  }
  if (sExt.empty()) sExt = ".LIB";
  job.szLibrary = sName + sExt;
  job.szMacroLibrary = sName + ".MAC";
  return EmptyStmt();
}

ParseNode* Parser::ListStatement(bool bOn) {
  if (bOn)
    job.wFlags |= CF_SOURCECOMMENTS;
  else
    job.wFlags &= (uint16_t)~CF_SOURCECOMMENTS;
  return nullptr;
}
