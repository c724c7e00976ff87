// Semantic actions of the grammar: the parser of one file, whose
// operations the grammar's productions call. Declarations live in
// declarations.cpp, statements and operands in statements.cpp, the device
// and I/O commands and their parameter lists in commands.cpp.
#pragma once

#include <cstdarg>

#include "base/compile_job.h"
#include "base/reporter.h"
#include "syntax/parse_node.h"
#include "syntax/symbols.h"
#include "parse/hints.h"
#include "parse/parser.h"
#include "syntax/tokens.h"

// Statement groups of the wrapper: A = executable statements (hook calls and
// source line), B = source line only, C = left alone.
enum { STMT_A = 1, STMT_B = 2, STMT_C = 3 };

class TokenScanner;

// The parser of one source file: its scanner, the state the grammar's error
// productions keep, the last tokens seen for the hints, and the session all
// parses of the compile share. The grammar's actions are its operations. An
// INCLUDE makes a parser of its own over the included file, sharing the
// session.
class Parser {
 public:
  Parser(ParseSession& session, TokenScanner& scanner)
      : session(session), job(session.job), nodes(session.nodes), scanner(scanner) {}
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // Parses the whole file: 0 when the input was accepted, 1 when the parse
  // stopped early.
  int Run();

  // The file's statement list, as the grammar's start rule gives it in pass 2.
  void SetStatements(ParseNode* pn) { pnStatements = pn; }
  // The main file's parser: in pass 2 its statements go to the session's
  // store when there is one.
  void SetMainFile() { bMainFile = true; }
  ParseNode* Statements() const { return pnStatements; }

  // The pass decides whether declarations are collected (pass 1) or the
  // statement tree is built (pass 2).
  bool Pass2() const { return job.nPass >= 1; }

  /* ---- driver state the grammar reads ---- */

  // A statement was completed (the error productions tell a new mistake
  // from the recovery of an earlier one by it).
  void StatementDone();
  // True for the first error production reduced for one mistake.
  bool FirstForError(int nErrors);
  // The parser met a syntax error at the current token.
  void SyntaxError();

  /* ---- source position and messages ---- */

  int CurLine() const;
  // The current file name, copied once per name so nodes and symbols can keep it.
  const char* CurFile() const;
  // Gives a node the source position of the statement being parsed: the
  // scanner's line, the open source file and the current file name.
  ParseNode* MarkParseSource(ParseNode* pn) const;
  ParseNode* Src(ParseNode* pn) const;
  ParseNode* Node(int nOp, ParseNode* pLeft = nullptr, ParseNode* pRight = nullptr,
                  ParseNode* pTarget = nullptr);
  ParseNode* EmptyStmt();
  // Pass-2 error at the current line, followed by the verbose echo.
  void Err2(const char* fmt, ...) KZL_PRINTF(2, 3);
  // Pass-2 error without the echo.
  void Err2Quiet(const char* fmt, ...) KZL_PRINTF(2, 3);
  // Pass-1 error (with the verbose echo).
  void Err1(const char* fmt, ...) KZL_PRINTF(2, 3);
  // An error reported in each pass.
  void ErrBoth(const char* fmt, ...) KZL_PRINTF(2, 3);

  /* ---- statements (statements.cpp) ---- */

  ParseNode* WrapStatement(ParseNode* pn, int nGroup);
  ParseNode* AppendStatement(ParseNode* pnList, ParseNode* pnStmt);
  ParseNode* JoinSeq(ParseNode* pnFirst, ParseNode* pnNext);

  ParseNode* ExprBinary(int nOp, ParseNode* pnLeft, ParseNode* pnRight);
  ParseNode* ExprUnary(int nOp, ParseNode* pnOperand);
  ParseNode* ConstBinary(int nOp, ParseNode* pnLeft, ParseNode* pnRight);
  ParseNode* LeafNumber(int nValue);
  ParseNode* LeafSym(int nKind, SymbolRecord* pSym);
  ParseNode* LeafIs();
  ParseNode* SymbolRef(SymbolRecord* pSym);
  ParseNode* SymbolRefIndex(SymbolRecord* pSym, int cOpen, ParseNode* pnIndex, int cClose);
  ParseNode* BadExpression(bool bReport);

  void CheckBrackets(int cOpen, int cClose, bool bBothPasses);
  ParseNode* VarRef(SymbolRecord* pSym);
  ParseNode* VarRefIndex(SymbolRecord* pSym, int cOpen, ParseNode* pnIndex, int cClose);
  ParseNode* VarRefMod(SymbolRecord* pSym, SymbolRecord* pMod);
  ParseNode* VarRefModIndex(SymbolRecord* pSym, SymbolRecord* pMod, int cOpen, ParseNode* pnIndex,
                            int cClose);
  ParseNode* VarRefIndexMod(SymbolRecord* pSym, int cOpen, ParseNode* pnIndex, int cClose,
                            SymbolRecord* pMod);
  ParseNode* VarRefIndexModIndex(SymbolRecord* pSym, int cOpen, ParseNode* pnIndex, int cClose,
                                 SymbolRecord* pMod, int cOpen2, ParseNode* pnIndex2, int cClose2);
  ParseNode* VarRefBadIndex(SymbolRecord* pSym, bool bReport);
  SymbolRecord* ImplicitAlias(SymbolRecord* pVar, SymbolRecord* pMod);

  ParseNode* StringItem(const char* pszText);
  ParseNode* ListAppend(ParseNode* pnList, ParseNode* pnItem);

  ParseNode* AssignVar(ParseNode* pnVar, ParseNode* pnValue);
  ParseNode* AssignConst(SymbolRecord* pSym);
  ParseNode* IfInline(ParseNode* pnCond, ParseNode* pnStmts);
  ParseNode* IfNoThen(ParseNode* pnCond);
  ParseNode* IfLabel(ParseNode* pnCond, SymbolRecord* pLabel);
  ParseNode* ForStatement(ParseNode* pnAssign, ParseNode* pnLimit, ParseNode* pnStep, int nSign);
  ParseNode* CaseStatement(ParseNode* pnList);

  ParseNode* LabelLeaf(SymbolRecord* pSym);
  // An undefined name after GOTO, GOSUB, RESUME, ON ... GOTO, THEN, SERIN, SEROUT.
  ParseNode* NotALabel(SymbolRecord* pSym);
  // An undefined name as a label operand: reported, the leaf is kept.
  ParseNode* LabelOperandNew(SymbolRecord* pSym);
  // An undefined name as an XIN, timeout or parity label: reported, leaf kept.
  ParseNode* UndefinedLabel(SymbolRecord* pSym, bool bEcho);
  ParseNode* Jump(int nCmd, SymbolRecord* pLabel);
  ParseNode* CallNew(SymbolRecord* pSym);

  ParseNode* OnInterrupt(SymbolRecord* pLabel);
  ParseNode* OnDebug(SymbolRecord* pLabel);
  ParseNode* EnableDisable(int nWhich, int nWhat);

  ParseNode* AsmBlock();
  ParseNode* AtLine();
  ParseNode* EndAsm();
  ParseNode* RemStatement();
  ParseNode* UnsupportedCommand(int nTok);
  ParseNode* IncludeStatement(const char* pszName);

  /* ---- declarations (declarations.cpp) ---- */

  int ConstValue(ParseNode* pn);
  ParseNode* ConstExpression(ParseNode* pn);
  int PlacementConst(ParseNode* pn);
  int PlacementBank(SymbolRecord* pBank);

  ParseNode* LabelDefinition(SymbolRecord* pSym);
  ParseNode* LabelPlacement(SymbolRecord* pSym);
  ParseNode* VarNew(SymbolRecord* pSym, int nType, int nDim, int nPlace, int nSystem);
  ParseNode* VarExt(SymbolRecord* pSym, int nType);
  ParseNode* VarRedefined();
  ParseNode* VarAliasNew(SymbolRecord* pSym);
  ParseNode* VarAlias(ParseNode* pnAlias, ParseNode* pnTarget, int nSystem);
  ParseNode* ConDeclare(SymbolRecord* pSym, bool bExisting, ParseNode* pnValue, int nSuffix);
  ParseNode* ConExtDeclare(SymbolRecord* pSym, bool bExisting);
  ParseNode* SymbolConstNew(SymbolRecord* pSym, ParseNode* pnValue);
  ParseNode* SymbolConstExisting(SymbolRecord* pSym, ParseNode* pnValue);
  ParseNode* SymbolAliasNew(SymbolRecord* pSym);
  ParseNode* SymbolAlias(ParseNode* pnAlias, ParseNode* pnTarget);

  ParseNode* DataStatement(SymbolRecord* pLabel, bool bNewLabel, ParseNode* pnList);
  ParseNode* DataListJoin(ParseNode* pnList, ParseNode* pnItem);
  ParseNode* DataItemValue(ParseNode* pnValue);
  ParseNode* DataItemTyped(int nType, ParseNode* pnValue);
  ParseNode* DataItemTypedName(int nType, SymbolRecord* pSym);
  ParseNode* DataItemSkip(int nType, int cOpen, ParseNode* pnCount, int cClose);
  ParseNode* DataItemRepeat(ParseNode* pnValue, int cOpen, ParseNode* pnCount, int cClose);
  ParseNode* DataItemOrg(ParseNode* pnAddress);
  ParseNode* DataItemName(SymbolRecord* pSym);

  ParseNode* EepromRange(ParseNode* pnStart, ParseNode* pnEnd);
  ParseNode* EepromData(ParseNode* pnAddress, ParseNode* pnList);
  ParseNode* BankStatement(int nPlace, ParseNode* pnStart, ParseNode* pnEnd);
  ParseNode* DefineStatement(SymbolRecord* pSym, bool bExisting);
  ParseNode* LibraryStatement(const char* pszName);
  ParseNode* ListStatement(bool bOn);

  /* ---- commands (commands.cpp) ---- */

  ParseNode* ConstListJoin(ParseNode* pnList, ParseNode* pnItem);
  ParseNode* LabelListJoin(ParseNode* pnList, ParseNode* pnItem, bool bFirst);
  ParseNode* HashItem(ParseNode* pnExpr);
  ParseNode* DecimalItem(ParseNode* pnExpr);
  ParseNode* WithFormat(ParseNode* pnItem, int nTok, SymbolRecord* pMod, ParseNode* pnExtra);
  ParseNode* WaitItems(ParseNode* pnList);
  ParseNode* InputStr(ParseNode* pnVar, ParseNode* pnCount, ParseNode* pnTerm, bool bHasCount);
  ParseNode* InputWaitStr(ParseNode* pnVar, ParseNode* pnCount);
  ParseNode* InputUnknownModifier(SymbolRecord* pSym, ParseNode* pnVar);
  ParseNode* I2cReadStr(ParseNode* pnVar, ParseNode* pnCount, bool bHasCount);
  ParseNode* I2cWriteStr(ParseNode* pnVar, ParseNode* pnCount);
  ParseNode* Backslash(ParseNode* pnFirst, ParseNode* pnSecond, ParseNode* pnThird);

  ParseNode* CmdOutVar(int nCmd, ParseNode* pnOut, ParseNode* a, ParseNode* b, ParseNode* c);
  ParseNode* CmdSwap(ParseNode* a, ParseNode* b);
  ParseNode* CmdRandom(ParseNode* a);
  ParseNode* CmdButton(ParseNode* pin, ParseNode* down, ParseNode* delay, ParseNode* rate,
                       ParseNode* var, ParseNode* state, ParseNode* label);
  ParseNode* CmdFreqout(ParseNode* pin, ParseNode* time, ParseNode* f1, ParseNode* f2);
  ParseNode* CmdSound(ParseNode* pin, ParseNode* list);
  ParseNode* CmdDtmfout(ParseNode* pin, ParseNode* on, ParseNode* off, ParseNode* tones);
  ParseNode* CmdShift(int nCmd, ParseNode* data, ParseNode* clock, ParseNode* mode,
                      ParseNode* items);
  ParseNode* CmdXout(ParseNode* data, ParseNode* zero, ParseNode* items);
  ParseNode* CmdXin(ParseNode* data, ParseNode* zero, ParseNode* timeout, ParseNode* vars);
  ParseNode* CmdLcdin(ParseNode* address, ParseNode* vars);
  ParseNode* CmdUsb(int nCmd, ParseNode* a, ParseNode* buffer, ParseNode* count, ParseNode* label);
  ParseNode* CmdPokecode(ParseNode* list);
  ParseNode* CmdBranch(int nCmd, ParseNode* index, ParseNode* labels);
  ParseNode* CmdLookup(int nCmd, ParseNode* index, ParseNode* list, ParseNode* var, int nCompare);
  ParseNode* CmdI2C(int nCmd, ParseNode* data, ParseNode* clock, ParseNode* control,
                    ParseNode* address, ParseNode* items, ParseNode* label);
  ParseNode* CmdSerial(int nCmd, ParseNode* pin, ParseNode* mode, ParseNode* timeout,
                       ParseNode* label, ParseNode* qualifiers, ParseNode* items);
  ParseNode* CmdSerial2(int nCmd, ParseNode* pin, ParseNode* mode, ParseNode* label,
                        ParseNode* timeout, ParseNode* items);
  ParseNode* CmdSerout2(ParseNode* pin, ParseNode* mode, ParseNode* pace, ParseNode* timeout,
                        ParseNode* items);
  ParseNode* CmdDebugin(ParseNode* parity, ParseNode* timeout, ParseNode* items);
  ParseNode* CmdXinTimeout(ParseNode* timeout, ParseNode* label);

  /* ---- builders of the block statements and generic commands (builders.cpp) ---- */
  // Every builder returns nothing (null) unless the parse is the second pass.

  // IF or WHILE over a condition prepared for a jump when it is false.
  ParseNode* BuildCondStatement(int nKind, ParseNode* pnCond);
  // FOR: start assignment, limit, step (null: 1), nSign '-' for a negative step.
  ParseNode* BuildFor(int nTok, ParseNode* pnAssign, ParseNode* pnLimit, ParseNode* pnStep,
                      int nSign);

  // A COMMANDX statement over command nCmd; the operands that are present, in
  // order, become its operand list.
  ParseNode* BuildCommandArgs(int nCmd, ParseNode* const* apArgs, int nArgs);
  template <typename... Args>
  ParseNode* BuildCommand(int nCmd, Args... args) {
    static_assert(sizeof...(Args) <= 15, "at most 15 operands");
    ParseNode* apArgs[] = {nullptr, static_cast<ParseNode*>(args)...};
    return BuildCommandArgs(nCmd, apArgs + 1, (int)sizeof...(Args));
  }

  // As BuildCommand, where pnOut (one of the operands) receives the result: a
  // plain variable is written directly, an element with a computed index
  // through a temporary that an AIN then stores.
  ParseNode* BuildCommandOutVarArgs(ParseNode* pnOut, int nLine, int nCmd, ParseNode* const* apArgs,
                                    int nArgs);
  template <typename... Args>
  ParseNode* BuildCommandOutVar(ParseNode* pnOut, int nLine, int nCmd, Args... args) {
    static_assert(sizeof...(Args) <= 15, "at most 15 operands");
    ParseNode* apArgs[] = {nullptr, static_cast<ParseNode*>(args)...};
    return BuildCommandOutVarArgs(pnOut, nLine, nCmd, apArgs + 1, (int)sizeof...(Args));
  }

  // Reports "Parameter #%d is not a variable." when pn is present and not a
  // variable; true when it is a variable.
  bool CheckVarParam(int nLine, int nParam, ParseNode* pn);

  // Appends the items of pnElement (one node or a ',' list), first item first.
  ParseNode* BuildArgList(ParseNode* pnList, ParseNode* pnElement);

 private:
  ParseSession& session;
  CompileJob& job;
  NodeArena& nodes;  // the session's, held here for the actions
  TokenScanner& scanner;
  // The error productions report their messages once per error (see
  // FirstForError in the grammar).
  int nErrorsSeen = 0;
  int nStatementsDone = 0;
  int nStatementSpoken = -1;
  // The line of the token at which the latest syntax error was found: a
  // parse that cannot recover reads on to the end of the file, and its
  // message names this line.
  int nSyntaxErrorLine = 0;
  // The last two tokens handed to the grammar, for the notes under errors.
  TokenWindow tokens;
  ParseNode* pnStatements = nullptr;
  bool bMainFile = false;

  void ErrNow(const char* fmt, va_list ap);
  ParseNode* HookCall(int nCmd, const char* pszLabel);
  ParseNode* Bounded(ParseNode* pn);
  ParseNode* Element(SymbolRecord* pSym, ParseNode* pnIndex, bool bAlwaysAout);
  SymbolRecord* ModifiedVariable(SymbolRecord* pSym, SymbolRecord* pMod);
  void DeclaredHere(SymbolRecord* pSym);
  void ResolveAlias(ParseNode* pnAlias, ParseNode* pnTarget, bool bCopyModifierFlag, int nSystem);
  ParseNode* Sized(ParseNode* pn, int nSize);
  int DataSize(int nType, const char* pszMessage);
  ParseNode* FormatLeaf(int nTok, SymbolRecord* pMod);
  ParseNode* NameReadTemporary(ParseNode* pn);
  bool SimpleVariable(int nParam, ParseNode* pn);
  void ParseStopped(int nLine, const char* pszMessage);
  void ParseCompleted();
};
