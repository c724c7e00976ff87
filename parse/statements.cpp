// Statement and operand actions: the statement sequence and its wrappers,
// expressions with folding, variable references, control statements, jumps,
// the interrupt and debug hooks and the statements that read raw text.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/asm_names.h"
#include "base/file_search.h"
#include "lex/raw_text.h"
#include "lex/scanner.h"
#include "parse/include.h"
#include "parse/hints.h"
#include "parse/parse_actions.h"
#include "parse/parser.h"
#include "syntax/keywords.h"
#include "syntax/macro_use.h"

/* ---- source position and messages ---- */

int Parser::CurLine() const { return scanner.nLine; }

const char* Parser::CurFile() const {
  // Nodes and symbols keep the pointer after the job's own string has
  // changed (INCLUDE swaps it), so they get the compile's kept copy.
  return session.symbols.fileNames.Keep(job.pszSourceName);
}

ParseNode* Parser::MarkParseSource(ParseNode* pn) const {
  // Null passes straight through, so an action can wrap a builder's result without testing it
  // first.
  if (!pn) return pn;
  pn->nLine = CurLine();
  pn->pSrcFile = job.fpSource;
  pn->pszFile = CurFile();
  return pn;
}

ParseNode* Parser::Src(ParseNode* pn) const { return MarkParseSource(pn); }

ParseNode* Parser::Node(int nOp, ParseNode* pLeft, ParseNode* pRight, ParseNode* pTarget) {
  return Src(nodes.NewNode(nOp, pLeft, pRight, pTarget));
}

ParseNode* Parser::EmptyStmt() { return Node(EMPTY); }

static std::string Format(const char* fmt, va_list ap) {
  // The measuring call uses up a va_list, so it works on a copy and leaves ap intact for the call
  // that writes the text.
  va_list ap2;
  va_copy(ap2, ap);
  int n = vsnprintf(nullptr, 0, fmt, ap2);
  va_end(ap2);
  // A negative n, vsnprintf's sign of failure, gives an empty message.
  std::string s(n > 0 ? n : 0, '\0');
  // The size passed counts the terminator, which lands on the null that std::string already keeps
  // after its last character.
  if (n > 0) vsnprintf(s.data(), s.size() + 1, fmt, ap);
  return s;
}

void Parser::Err2(const char* fmt, ...) {
  if (!Pass2()) return;
  va_list ap;
  va_start(ap, fmt);
  std::string s = Format(fmt, ap);
  va_end(ap);
  // The finished text goes through "%s" so that a percent sign in it, say from a quoted name, is
  // not read as a format again.
  job.report.ErrorWithEcho(job.fpSource, CurLine(), CurFile(), "%s", s.c_str());
}

void Parser::Err2Quiet(const char* fmt, ...) {
  if (!Pass2()) return;
  va_list ap;
  va_start(ap, fmt);
  std::string s = Format(fmt, ap);
  va_end(ap);
  job.report.ErrorFileLine(CurLine(), CurFile(), "%s", s.c_str());
}

// Makes no pass test of its own: Err1 filters out pass 2 before calling it, while ErrBoth calls it
// in either pass.
void Parser::ErrNow(const char* fmt, va_list ap) {
  std::string s = Format(fmt, ap);
  job.report.ErrorWithEcho(job.fpSource, CurLine(), CurFile(), "%s", s.c_str());
}

void Parser::Err1(const char* fmt, ...) {
  if (Pass2()) return;
  va_list ap;
  va_start(ap, fmt);
  ErrNow(fmt, ap);
  va_end(ap);
}

void Parser::ErrBoth(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  ErrNow(fmt, ap);
  va_end(ap);
}

/* ---- statement sequence and wrappers ---- */

ParseNode* Parser::HookCall(int nCmd, const char* pszLabel) {
  // The hook label is kept in the job as a name and looked up again for each hooked statement. A
  // name not in the table gives a command without an operand.
  SymbolRecord* pSym = session.symbols.names.Lookup(pszLabel);
  return BuildCommand(nCmd, pSym ? Src(nodes.NewSymLeaf(LABELNAME, pSym, 0)) : nullptr);
}

ParseNode* Parser::WrapStatement(ParseNode* pn, int nGroup) {
  // Group C returns before the pending ASM line is cleared, so that line waits for the next
  // statement of group A or B.
  if (!Pass2() || nGroup == STMT_C) return pn;
  if (nGroup == STMT_A && pn) {
    if (job.nDebugState != 0 && job.pszDebugLabel)
      pn = Node(';', HookCall(DCALL, job.pszDebugLabel), pn);
    // Each hook goes in front of what is there already, so with both active the order is ICALL,
    // DCALL, statement. The SRCLINE node added below then encloses all three.
    if (job.nIntState != 0 && job.pszIntLabel) pn = Node(';', HookCall(ICALL, job.pszIntLabel), pn);
  }
  if (job.wFlags & CF_SOURCECOMMENTS) {
    ParseNode* pnLine = Node(SRCLINE, pn);
    // By now the scanner has moved past the ASM block, so the line saved by AsmBlock replaces the
    // current one.
    if (session.nPendingAsmLine) pnLine->nLine = session.nPendingAsmLine;
    pn = pnLine;
  }
  // Cleared even when source comments are off; otherwise a later statement could be given the line
  // of an old ASM block.
  session.nPendingAsmLine = 0;
  return pn;
}

ParseNode* Parser::JoinSeq(ParseNode* pnFirst, ParseNode* pnNext) {
  // Null stands for no statement, so a sequence never holds an empty side and a single statement
  // stays unwrapped.
  if (!pnNext) return pnFirst;
  if (!pnFirst) return pnNext;
  return Node(';', pnFirst, pnNext);
}

void Parser::StatementDone() {
  nStatementsDone++;
  // Pass 1 keeps no node beyond its statement: with a store (the compile
  // keeps no tree) the main file's statement nodes go back at once.
  if (bMainFile && !Pass2() && session.pStore) nodes.Release(session.storeMark);
}

ParseNode* Parser::AppendStatement(ParseNode* pnList, ParseNode* pnStmt) {
  // With a store the incoming list is ignored, because the store holds the earlier statements. An
  // included file's parser is not the main one and still builds a list of its own.
  if (bMainFile && session.pStore) return session.StoreStatement(pnStmt);
  return JoinSeq(pnList, pnStmt);
}

/* ---- expressions ---- */

ParseNode* Parser::LeafNumber(int nValue) { return Src(nodes.NewLeaf(NUMBER, nValue & 0xFFFF)); }

ParseNode* Parser::LeafSym(int nKind, SymbolRecord* pSym) { return Src(nodes.NewSymLeaf(nKind, pSym, 0)); }

ParseNode* Parser::LeafIs() {
  ParseNode* pn = Src(nodes.NewLeaf(IS, 0));
  pn->nType = VF_WORD;
  return pn;
}

ParseNode* Parser::BadExpression(bool bReport) {
  // Reported in pass 1 only, but the zero leaf is returned in both passes, so the enclosing
  // expression always has an operand.
  if (bReport) Err1("Bad expression.");
  return LeafNumber(0);
}

// An expression too deep for the tree walkers is reported once and goes on
// as one leaf.
ParseNode* Parser::Bounded(ParseNode* pn) {
  bool bNewlyTooDeep = false;
  pn = nodes.LimitDepth(pn, bNewlyTooDeep);
  if (bNewlyTooDeep) Err2("Expression too complex.");
  return pn;
}

ParseNode* Parser::ExprBinary(int nOp, ParseNode* pnLeft, ParseNode* pnRight) {
  // A null operand makes the whole expression null, so one missing part passes up through all
  // enclosing operators without further tests.
  if (!Pass2() || !pnLeft || !pnRight) return nullptr;
  // The depth is limited before IsConstExpr and Eval get the tree.
  ParseNode* pn = Bounded(Node(nOp, pnLeft, pnRight));
  // IsConstExpr answers 0 for a constant expression, so this test is true when the tree can be
  // folded.
  if ((job.wFlags & CF_FOLDCONSTANTS) && IsConstExpr(pn) == 0) {
    // The result is cut to 16 bits: a value of 65536 folds to 0, and -1 to 65535.
    pn = LeafNumber((int)(Eval(job.report, pn) & 0xFFFF));
  }
  return pn;
}

ParseNode* Parser::ExprUnary(int nOp, ParseNode* pnOperand) {
  if (!Pass2() || !pnOperand) return nullptr;
  return Bounded(Src(nodes.NewUnary(nOp, pnOperand)));
}

ParseNode* Parser::ConstBinary(int nOp, ParseNode* pnLeft, ParseNode* pnRight) {
  // Unlike ExprBinary this has no pass test, so constant expressions also get a tree in pass 1,
  // when declarations are collected. Nothing is folded here.
  if (!pnLeft || !pnRight) return nullptr;
  return Bounded(Node(nOp, pnLeft, pnRight));
}

ParseNode* Parser::SymbolRef(SymbolRecord* pSym) {
  // Constants are answered before the pass test, so a constant expression can use them in pass 1
  // too. An alias is replaced by its target below, so the leaf names the real variable.
  if (pSym->nFlags & VF_CONST) return LeafNumber(pSym->nValue);
  if (!Pass2()) return nullptr;
  return Src(nodes.NewSymLeaf(VARNAME, pSym->pAlias ? pSym->pAlias : pSym, 0));
}

ParseNode* Parser::SymbolRefIndex(SymbolRecord* pSym, int cOpen, ParseNode* pnIndex, int cClose) {
  // Never a constant: in pass 1 an EMPTY node keeps a constant expression
  // from using it.
  if (!Pass2()) return Node(EMPTY);
  CheckBrackets(cOpen, cClose, false);
  if (pSym->nFlags & VF_CONST) {
    Err2("SYMBOL %s is not a variable.", pSym->pszName);
    return EmptyStmt();
  }
  int nIndex = pnIndex ? pnIndex->nValue : 0;
  return Src(nodes.NewSymLeaf(VARNAME, pSym->pAlias ? pSym->pAlias : pSym, nIndex));
}

/* ---- variable references ---- */

void Parser::CheckBrackets(int cOpen, int cClose, bool bBothPasses) {
  // Either pair is accepted as long as both ends agree: [3] and (3) pass, [3) is reported. The
  // caller carries on with the index in both cases.
  bool bMatch = (cOpen == '[' && cClose == ']') || (cOpen == '(' && cClose == ')');
  if (bMatch) return;
  if (bBothPasses)
    ErrBoth("Mismatched array delimeters %c %c", cOpen, cClose);
  else
    Err2("Mismatched array delimeters %c %c", cOpen, cClose);
}

SymbolRecord* Parser::ImplicitAlias(SymbolRecord* pVar, SymbolRecord* pMod) {
  // The table key is the variable's name with the modifier's name directly after it. A repeated
  // reference therefore finds the record made by the first one instead of adding another.
  std::string sName = std::string(pVar->pszName) + pMod->pszName;
  SymbolRecord* pAlias = session.symbols.names.Lookup(sName.c_str());
  if (pAlias) return pAlias;
  pAlias = session.symbols.names.LookupOrAdd(sName.c_str(), VARNAME);
  if (!pAlias) job.report.OutOfMemoryLine(CurLine());
  pAlias->nKind = VARNAME;
  // The size comes from the modifier, not from the variable: the alias describes the part, and the
  // offsets below say where in the variable it begins.
  pAlias->nFlags = (pMod->nFlags & VF_TYPEMASK) | VF_ALIAS;
  pAlias->nByteOffset = pMod->nByteOffset;
  pAlias->nBitOffset = pMod->nBitOffset;
  pAlias->bModifierAlias = true;
  pAlias->pAlias = pVar;
  pAlias->nBank = -1;
  pAlias->nPosition = -1;
  pAlias->nCount = 0;
  return pAlias;
}

ParseNode* Parser::VarRef(SymbolRecord* pSym) {
  if (!Pass2()) return nullptr;
  return Src(nodes.NewSymLeaf(VARNAME, pSym, 0));
}

// An element: a constant index of a variable that is not a bit variable is
// folded into the leaf, anything else reads the element through AOUT.
// A constant index outside an array would reach the variable placed next to
// it: that is warned about (the element is still accessed as written).
ParseNode* Parser::Element(SymbolRecord* pSym, ParseNode* pnIndex, bool bAlwaysAout) {
  if (!bAlwaysAout && pnIndex && IsConstExpr(pnIndex) == 0) {
    // The index is read as a signed 16-bit number, so 65535 becomes -1 and fails the range test
    // below instead of passing as a large positive index.
    int nIndex = (int)(int16_t)(Eval(job.report, pnIndex) & 0xFFFF);
    // With nCount 8, indexes 0 to 7 are silent while 8 and -1 warn. The test comes before the bit
    // variable test, so constant indexes into bit arrays are checked as well.
    if ((pSym->nFlags & VF_ARRAY) && (nIndex < 0 || nIndex >= pSym->nCount))
      job.report.WarningFileLine(CurLine(), CurFile(), "Index %d is outside the array %s (elements 0 to %d).", nIndex,
                      pSym->pszName, pSym->nCount - 1);
    if ((pSym->nFlags & VF_TYPEMASK) != VF_BIT) return Src(nodes.NewSymLeaf(VARNAME, pSym, nIndex));
  }
  return Node(AOUT, Src(nodes.NewSymLeaf(VARNAME, pSym, 0)), pnIndex);
}

ParseNode* Parser::VarRefIndex(SymbolRecord* pSym, int cOpen, ParseNode* pnIndex, int cClose) {
  if (!Pass2()) return nullptr;
  CheckBrackets(cOpen, cClose, false);
  return Element(pSym, pnIndex, false);
}

// The variable a modifier reference stands for: the implicit alias, or the
// variable itself when the modifier does not fit its size.
SymbolRecord* Parser::ModifiedVariable(SymbolRecord* pSym, SymbolRecord* pMod) {
  // nModMask holds the variable sizes the modifier can be applied to; a size with no bit in common
  // is refused.
  if ((pSym->nFlags & VF_TYPEMASK) & pMod->nModMask) return ImplicitAlias(pSym, pMod);
  Err2("Bad variable size modifier: %s.", pMod->pszName);
  // After the error the whole variable stands in, so the callers still get a symbol for their
  // leaf.
  return pSym;
}

ParseNode* Parser::VarRefMod(SymbolRecord* pSym, SymbolRecord* pMod) {
  if (!Pass2()) return nullptr;
  return Src(nodes.NewSymLeaf(VARNAME, ModifiedVariable(pSym, pMod), 0));
}

ParseNode* Parser::VarRefModIndex(SymbolRecord* pSym, SymbolRecord* pMod, int cOpen, ParseNode* pnIndex,
                          int cClose) {
  if (!Pass2()) return nullptr;
  SymbolRecord* pVar = ModifiedVariable(pSym, pMod);
  CheckBrackets(cOpen, cClose, false);
  // An element of a modified variable is read through AOUT even when its index is constant, so it
  // skips both the folding and the range warning in Element.
  return Element(pVar, pnIndex, true);
}

ParseNode* Parser::VarRefIndexMod(SymbolRecord* pSym, int cOpen, ParseNode* pnIndex, int cClose,
                          SymbolRecord* pMod) {
  if (!Pass2()) return nullptr;
  Err2("This style array syntax not supported,\nmove the () offset to the end.");
  // Having reported the error, it goes on as if the index had been written after the modifier,
  // which gives the statement a usable operand.
  return VarRefModIndex(pSym, pMod, cOpen, pnIndex, cClose);
}

ParseNode* Parser::VarRefIndexModIndex(SymbolRecord* pSym, int cOpen, ParseNode* pnIndex, int cClose,
                               SymbolRecord* pMod, int, ParseNode*, int) {
  if (!Pass2()) return nullptr;
  Err2("Unsupported array syntax.");
  // The first index is kept and the second is dropped; the unnamed parameters are not used.
  return VarRefModIndex(pSym, pMod, cOpen, pnIndex, cClose);
}

ParseNode* Parser::VarRefBadIndex(SymbolRecord* pSym, bool bReport) {
  if (!Pass2()) return nullptr;
  if (bReport) Err2("Bad array expression.");
  return Src(nodes.NewSymLeaf(VARNAME, pSym, 0));
}

/* ---- strings and lists ---- */

ParseNode* Parser::StringItem(const char* pszText) {
  if (!Pass2()) return nullptr;
  ParseNode* pnList = nullptr;
  size_t nLen = pszText ? strlen(pszText) : 0;
  if (nLen == 0) {
    Err2("Empty string not allowed.");
    // A single zero byte takes the place of the string, so the list around it still receives an
    // item.
    ParseNode* pn = LeafNumber(0);
    pn->nType = VF_BYTE;
    return pn;
  }
  for (size_t i = 0; i < nLen; i++) {
    // The cast keeps character codes above 127 positive. Where char is signed, code 233 would
    // otherwise reach LeafNumber as -23 and be stored as 65513.
    ParseNode* pn = LeafNumber((unsigned char)pszText[i]);
    pn->nType = VF_BYTE;
    // The list leans to the left: "ABC" becomes ((A , B) , C), and a one-character string is a
    // bare leaf with no ',' node.
    pnList = pnList ? Node(',', pnList, pn) : pn;
  }
  return pnList;
}

ParseNode* Parser::ListAppend(ParseNode* pnList, ParseNode* pnItem) {
  if (!Pass2()) return nullptr;
  return BuildArgList(pnList, pnItem);
}

/* ---- assignments and control statements ---- */

ParseNode* Parser::AssignVar(ParseNode* pnVar, ParseNode* pnValue) {
  if (!Pass2()) return nullptr;
  return Node('=', pnVar, pnValue);
}

ParseNode* Parser::AssignConst(SymbolRecord*) {
  if (!Pass2()) return nullptr;
  Err2("Non-variable on left side of '='.");
  return EmptyStmt();
}

ParseNode* Parser::IfInline(ParseNode* pnCond, ParseNode* pnStmts) {
  if (!Pass2()) return nullptr;
  ParseNode* pnIf = BuildCondStatement(IF, pnCond);
  if (!pnStmts) return pnIf;
  // The one-line form is spelled out as the block form: IF, the statements, then an ENDIF that the
  // source does not contain.
  return Node(';', Node(';', pnIf, pnStmts), Node(ENDIF));
}

ParseNode* Parser::IfNoThen(ParseNode*) {
  if (!Pass2()) return nullptr;
  Err2("Bad expression or missing THEN.");
  // A constant 0 stands in for the condition, so the IF is still there for the statements that
  // follow it and belong to it.
  return BuildCondStatement(IF, LeafNumber(0));
}

ParseNode* Parser::IfLabel(ParseNode* pnCond, SymbolRecord* pLabel) {
  if (!Pass2()) return nullptr;
  // Here the label sits in the IF node itself and the jump is taken when the condition holds, so
  // neither BuildCondStatement nor an ENDIF is involved.
  return Node(IF, pnCond, LabelLeaf(pLabel));
}

ParseNode* Parser::ForStatement(ParseNode* pnAssign, ParseNode* pnLimit, ParseNode* pnStep, int nSign) {
  if (!Pass2()) return nullptr;
  return BuildFor(FOR, pnAssign, pnLimit, pnStep, nSign);
}

ParseNode* Parser::CaseStatement(ParseNode* pnList) {
  if (!Pass2()) return nullptr;
  if (!pnList) {
    Err2("CASE without an expression.");
    pnList = LeafNumber(0);
  }
  return Node(CASE, pnList);
}

/* ---- labels and jumps ---- */

ParseNode* Parser::LabelLeaf(SymbolRecord* pSym) {
  if (!Pass2() || !pSym) return nullptr;
  // Label operands get their used mark here. HookCall makes its leaves without it, but its labels
  // already passed through here in OnInterrupt or OnDebug.
  MarkLabelUsed(pSym);
  return Src(nodes.NewSymLeaf(LABELNAME, pSym, 0));
}

ParseNode* Parser::NotALabel(SymbolRecord* pSym) {
  if (!Pass2()) return nullptr;
  Err2("ID %s is not a LABEL.", pSym ? pSym->pszName : "");
  return EmptyStmt();
}

ParseNode* Parser::LabelOperandNew(SymbolRecord* pSym) {
  if (!Pass2()) return nullptr;
  Err2("ID %s is not a label.", pSym->pszName);
  // The leaf is kept after the error so that the command being built does not lose an operand.
  return LabelLeaf(pSym);
}

ParseNode* Parser::UndefinedLabel(SymbolRecord* pSym, bool bEcho) {
  if (!Pass2()) return nullptr;
  if (bEcho)
    Err2("Undefined LABEL %s", pSym->pszName);
  else
    Err2Quiet("Undefined LABEL %s", pSym->pszName);
  return LabelLeaf(pSym);
}

ParseNode* Parser::Jump(int nCmd, SymbolRecord* pLabel) {
  if (!Pass2()) return nullptr;
  return BuildCommand(nCmd, LabelLeaf(pLabel));
}

ParseNode* Parser::CallNew(SymbolRecord* pSym) {
  // Pass 1 leaves the name alone; only a name still unknown in pass 2 is turned into a label.
  if (!Pass2()) return nullptr;
  // A routine written in assembler: the name becomes a label.
  pSym->nKind = LABELNAME;
  return BuildCommand(CALL, LabelLeaf(pSym));
}

/* ---- interrupt and debug hooks ---- */

ParseNode* Parser::OnInterrupt(SymbolRecord* pLabel) {
  if (!Pass2()) return nullptr;
  // The statement hooks call a newly numbered check label, not the user's handler. ONINT receives
  // both labels, handler first.
  SymbolRecord* pCheck = session.symbols.names.LookupOrAdd(AsmLabel(job.NewLabel()).c_str(), LABELNAME);
  if (!pCheck) job.report.OutOfMemoryLine(CurLine());
  // The name is taken from the symbol record because the string made by AsmLabel is gone once the
  // lookup statement ends.
  job.pszIntLabel = pCheck->pszName;
  job.nIntState = 1;
  return BuildCommand(ONINT, LabelLeaf(pLabel), LabelLeaf(pCheck));
}

ParseNode* Parser::OnDebug(SymbolRecord* pLabel) {
  if (!Pass2()) return nullptr;
  // Unlike the interrupt hook, the debug hook calls the user's label directly, with no check label
  // between.
  job.pszDebugLabel = pLabel->pszName;
  job.nDebugState = 1;
  return BuildCommand(ONDEBUG, LabelLeaf(pLabel));
}

ParseNode* Parser::EnableDisable(int nWhich, int nWhat) {
  // nWhat 0 means both hooks, and the plain command is then kept. Otherwise only the named hook
  // changes state and the command becomes its own variant, for example ENABLE with DEBUG gives
  // DENABLE.
  int nCmd = nWhich;
  if (nWhich == ENABLE) {
    // A hook can be switched on only after OnInterrupt or OnDebug has set its label; before that,
    // the command is built but the state stays as it is.
    if (nWhat != DEBUG && job.pszIntLabel) job.nIntState = 1;
    if (nWhat != INTERRUPT && job.pszDebugLabel) job.nDebugState = 1;
    if (nWhat == INTERRUPT) nCmd = IENABLE;
    if (nWhat == DEBUG) nCmd = DENABLE;
  } else {
    // Switching off clears the state but keeps the label, so a later ENABLE resumes the hook
    // without a new ON statement.
    if (nWhat != DEBUG && job.nIntState == 1) job.nIntState = 0;
    if (nWhat == 0 && job.pszDebugLabel) job.nDebugState = 0;
    if (nWhat == DEBUG && job.nDebugState == 1) job.nDebugState = 0;
    if (nWhat == INTERRUPT) nCmd = IDISABLE;
    if (nWhat == DEBUG) nCmd = DDISABLE;
  }
  return BuildCommand(nCmd);
}

/* ---- raw-text statements ---- */

ParseNode* Parser::AsmBlock() {
  // Taken before the block is read, since reading moves the scanner on to ENDASM.
  int nLine = CurLine();
  std::string sText;
  // The text is consumed in both passes; if pass 1 skipped this, the grammar would be handed
  // assembler lines as statements.
  ReadBlockUntil("ENDASM", sText, 8192, scanner);
  if (!Pass2()) return nullptr;
  ParseNode* pn = Node(ASM);
  // Node stamped the line where the block ended; this puts back the line where it began.
  pn->nLine = nLine;
  pn->pszText = nodes.Text(sText.c_str());
  MarkLabelsInAsm(session.symbols.names, pn->pszText);
  // Leaves the starting line for WrapStatement, whose SRCLINE node would otherwise carry the line
  // of the block's end.
  session.nPendingAsmLine = nLine;
  return pn;
}

ParseNode* Parser::AtLine() {
  std::string sText;
  // Reading ends at an apostrophe or at the line end, whichever comes first, and happens in both
  // passes so that the grammar never sees the assembler text.
  ReadUntilChars("'\n", sText, 1024, scanner, "@");
  if (!Pass2()) return nullptr;
  ParseNode* pn = Node(ASM);
  pn->pszText = nodes.Text(sText.c_str());
  MarkLabelsInAsm(session.symbols.names, pn->pszText);
  return pn;
}

ParseNode* Parser::EndAsm() {
  if (!Pass2()) return nullptr;
  // Only a warning: the stray ENDASM becomes an empty statement and the parse goes on.
  job.report.WarningLine(CurLine(), "ENDASM with no Preceeding ASM statement.");
  return EmptyStmt();
}

ParseNode* Parser::RemStatement() {
  // The rest of the line is skipped; its line end still ends the statement.
  scanner.SkipPast("\n");
  scanner.Unput('\n');
  return Pass2() ? EmptyStmt() : nullptr;
}

ParseNode* Parser::UnsupportedCommand(int nTok) {
  if (!Pass2()) return nullptr;
  const char* pszWord = CommandWord(nTok);
  Err2("Command %s is not supported.", pszWord ? pszWord : "");
  return EmptyStmt();
}

// Runs in both passes, because the declarations of the included file have to be collected in pass
// 1 before pass 2 builds its statements.
ParseNode* Parser::IncludeStatement(const char* pszName) {
  // The include takes a heap copy of the name and releases it.
  return IncludeFile(session, scanner, strdup(pszName ? pszName : ""), Pass2());
}
