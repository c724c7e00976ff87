/* The grammar of the BASIC source language and the parser driver.
 *
 * One LALR(1) parse per source file. The grammar and the driver are the
 * same in both passes; the actions (parse_actions.h) enter declarations in
 * pass 1 and build the statement tree in pass 2.
 *
 * Conflicts left in the grammar and how they are resolved:
 * - the expression grammars by the precedence table below;
 * - a ':' after IF ... THEN and an inline statement is shifted, so the rest
 *   of the line belongs to the IF;
 * - a '-' right after STEP reduces StepMark (negative-step form);
 * - in SERIN the ',' after a leading variable is shifted as part of the item
 *   list, so that variable is never a timeout;
 * - after an error token a ',' reduces Expression (the reduce/reduce choice
 *   goes to the earlier rule, Expression before OpenBracket); where an empty
 *   list competes with the error token, the error token is shifted;
 * - a SYMBOLNAME followed by '(' or '[' begins an index (shift).
 * Bison reports every reduce/reduce conflict of a deterministic parser, so
 * the counts are checked by the build (check_conflicts.cmake) instead of
 * %expect. Expected conflicts: 27 shift/reduce, 1 reduce/reduce.
 */

%code requires {
class Parser;
struct ParseNode;
struct SymbolRecord;
// One value-stack word: small integers (types, placements, bracket
// characters, keyword tokens), a node, or a token's symbol or text.
struct KzlValue {
  int n;
  ParseNode* pn;
  ParseNode* pn2;
  SymbolRecord* pSym;
  const char* psz;
};
}

%code {
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "lex/scanner.h"
#include "parse/hints.h"
#include "parse/parse_actions.h"
#include "parse/parser.h"

// At most 150 states are stacked; the stack never grows.
#define YYINITDEPTH 150
#define YYMAXDEPTH 150

static void yyerror(Parser& p, const char*) {
  // The driver's own messages are silent: the visible syntax messages come
  // from the error productions, and a note on the cause may follow them.
  p.SyntaxError();
}

#define P2 (p.Pass2())
#define FIRST (p.FirstForError(yynerrs))
}

%define api.value.type {KzlValue}
%parse-param {Parser& p}
%define api.pure full
%define api.push-pull push
%define api.token.prefix {TOK_}
%define parse.error simple


%token NEWLINE 10
%token DEBUG 257 DEBUGIN 258 HSERIN 259 HSEROUT 260 HSERIN2 261 HSEROUT2 262
%token LCDOUT 263 LCDIN 264 SERIN 265 SERIN2 266 SEROUT 267 SEROUT2 268 OWIN 269 OWOUT 270
%token FORMATMOD 345 REP 346 SKIP 347 STR 348 WAIT 351 WAITSTR 352
%token XOUT 354 XIN 357 USBIN 361 USBOUT 362 USBINIT 363
%token IF 364 THEN 365 ELSE 366 ENDIF 367 WHILE 368 WEND 369 FOR 370 TO 371 NEXT 372 STEP 373
%token SYMBOL 376 EXT 377 CON 378 VAR 379 SYSTEM 380 DATA 381 EEPROM 382 LIBRARY 383
%token BRANCH 384 BRANCHL 385 SELECT 390 CASE 391 IS 392
%token CALL 395 GOTO 396 GOSUB 397 RETURN 398 STOP 399 END 400 CLEAR 401 HIGH 402 LOW 403
%token CLEARWDT 404 INPUT 405 OUTPUT 406 REVERSE 407 TOGGLE 408 NAP 409 PAUSE 410
%token PAUSEUS 411 SLEEP 412 RANDOM 413 PULSOUT 414 READ 415 WRITE 416 SWAP 417 COUNT 418
%token PULSIN 419 SOUND 420 PWM 422 RCTIME 423 ADCIN 424 HPWM 425 PEEK 426 POKE 427 POT 428
%token ON 429 OFF 430 INTERRUPT 431 LIST 432 LOOKUP 433 LOOKDOWN 434 LOOKUP2 437 LOOKDOWN2 438
%token I2CREAD 443 I2CWRITE 445 SHIFTIN 447 SHIFTOUT 448 DTMFOUT 452 BUTTON 457 FREQOUT 463
%token READCODE 466 WRITECODE 467 PEEKCODE 468 POKECODE 469 ERASECODE 472 HIGHKIND 473
%token ABS 474 COS 475 DCD 476 NCD 477 SIN 478 SQR 479 DIV32 481
%token ENABLE 482 DISABLE 483 RESUME 484 BANK 489 ASM 490 ENDASM 491 LET 492 INCLUDE 493
%token DEFINE 494 DEFINENAME 507 NUMBER 509 STRING 510 REM 511 WORD 512 BYTE 513 BIT 514
%token VARNAME 515 LABELNAME 516 NEWNAME 517 SYMBOLNAME 519 VARMOD 520 CONNAME 521 DATANAME 522
%token LAND 524 LOR 525 LNOT 526 LXOR 527 AND 528 OR 529 XOR 530 NAND 531 NOR 532 NXOR 533
%token CMPEQ 534 CMPNE 535 CMPLE 536 CMPGE 537 MULHIGH 538 MULMID 539 MOD 540
%token SHIFTL 541 SHIFTR 542 MIN 543 MAX 544 DIG 545 REV 546 CMPLT 547 CMPGT 548
%token LNAND 551 LNOR 552 LNXOR 553
%token AUXIO 556 GET 557 PUT 558 POLLIN 559 POLLOUT 560 POLLMODE 561 POLLRUN 562 POLLWAIT 563

/* From the loosest to the tightest binding; every operator is left-associative. */
%left LAND LOR LXOR LNAND LNOR LNXOR
%left AND OR XOR NAND NOR NXOR
%left '='
%left CMPEQ CMPNE CMPLE CMPGE CMPLT CMPGT
%left '+' '-'
%left '*' '/' MULHIGH MULMID MOD
%left SHIFTL SHIFTR MIN MAX DIG REV
%precedence PREFIX
%precedence STEPMARK

%start Program

%%

Program
  : StatementList { if (P2) p.SetStatements($1.pn); }
  | error { YYABORT; }
  ;

StatementList
  : StatementList Statement StatementEnd { p.StatementDone(); $$.pn = P2 ? p.AppendStatement($1.pn, $2.pn) : nullptr; }
  | Statement StatementEnd { p.StatementDone(); $$.pn = P2 ? p.AppendStatement(nullptr, $1.pn) : nullptr; }
  ;

StatementEnd : NEWLINE | ':' ;

Statement
  : %empty { $$.pn = nullptr; }
  | error { $$.pn = nullptr; if (FIRST) p.Err2("Syntax error."); if (P2) $$.pn = p.EmptyStmt(); }
  | EndAsmStatement { $$.pn = p.WrapStatement($1.pn, STMT_B); }
  | AtLine { $$.pn = p.WrapStatement($1.pn, STMT_B); }
  | IncludeStatement { $$.pn = p.WrapStatement($1.pn, STMT_B); }
  | EnableStatement { $$.pn = p.WrapStatement($1.pn, STMT_B); }
  | UnsupportedStatement { $$.pn = p.WrapStatement($1.pn, STMT_B); }
  | LibraryStatement { $$.pn = p.WrapStatement($1.pn, $1.n ? STMT_C : STMT_B); }
  | RemStatement { $$.pn = p.WrapStatement($1.pn, STMT_B); }
  | SymbolDeclaration { $$.pn = p.WrapStatement($1.pn, STMT_B); }
  | ConDeclaration { $$.pn = p.WrapStatement($1.pn, STMT_B); }
  | DefineStatement { $$.pn = p.WrapStatement($1.pn, STMT_B); }
  | BankStatement { $$.pn = p.WrapStatement($1.pn, $1.n ? STMT_C : STMT_B); }
  | EepromStatement { $$.pn = p.WrapStatement($1.pn, $1.n ? STMT_C : STMT_B); }
  | DataStatement { $$.pn = p.WrapStatement($1.pn, STMT_B); }
  | OnDebugStatement { $$.pn = p.WrapStatement($1.pn, STMT_B); }
  | OnInterruptStatement { $$.pn = p.WrapStatement($1.pn, STMT_B); }
  | LabelDefinition { $$.pn = p.WrapStatement($1.pn, STMT_B); }
  | LabelPlacement { $$.pn = p.WrapStatement($1.pn, STMT_B); }
  | EndSelectStatement { $$.pn = p.WrapStatement($1.pn, STMT_A); }
  | CaseElseStatement { $$.pn = p.WrapStatement($1.pn, STMT_A); }
  | CaseStatement { $$.pn = p.WrapStatement($1.pn, STMT_A); }
  | SelectStatement { $$.pn = p.WrapStatement($1.pn, STMT_A); }
  | EndifStatement { $$.pn = p.WrapStatement($1.pn, STMT_A); }
  | ElseStatement { $$.pn = p.WrapStatement($1.pn, STMT_A); }
  | IfStatement { $$.pn = p.WrapStatement($1.pn, STMT_A); }
  | NextStatement { $$.pn = p.WrapStatement($1.pn, STMT_A); }
  | ForStatement { $$.pn = p.WrapStatement($1.pn, STMT_A); }
  | WendStatement { $$.pn = p.WrapStatement($1.pn, STMT_A); }
  | WhileStatement { $$.pn = p.WrapStatement($1.pn, STMT_A); }
  | AsmBlock { $$.pn = p.WrapStatement($1.pn, STMT_A); }
  | Command { $$.pn = p.WrapStatement($1.pn, $1.n ? STMT_C : STMT_A); }
  | ListStatement { $$.pn = $1.pn; }
  | VarDeclaration { $$.pn = $1.pn; }
  ;

LabelPlacement : LabelRef { $$.pn = p.LabelPlacement($1.pSym); } ;

LabelDefinition : NEWNAME { $$.pn = p.LabelDefinition($1.pSym); } ;

/* The empty marker between an inline statement and the ':' that follows it
   is folded into the list: the ':' is shifted, so the rest of the line
   belongs to the IF. */
InlineStatementList
  : %empty { $$.pn = nullptr; }
  | InlineStatementList ':' Command { $$.pn = P2 ? p.JoinSeq($1.pn, $3.pn) : nullptr; }
  | Command { $$.pn = $1.pn; }
  ;

Command
  : RESUME { $$.n = 0; $$.pn = p.BuildCommand(RESUME); }
  | FREQOUT Expression ',' Expression ',' Expression
      { $$.n = 0; $$.pn = p.CmdFreqout($2.pn, $4.pn, $6.pn, nullptr); }
  | HIGHKIND ExpressionList { $$.n = 0; $$.pn = p.BuildCommand($1.pSym->nKind, $2.pn); }
  | LCDOUT OutputItemList
      { $$.n = 0; $$.pn = p.CmdSerial2(LCDOUT, nullptr, nullptr, nullptr, nullptr, $2.pn); }
  | DEBUG OutputItemList
      { $$.n = 0; $$.pn = p.CmdSerial2(DEBUG, nullptr, nullptr, nullptr, nullptr, $2.pn); }
  | POKECODE ConstantList { $$.n = 0; $$.pn = p.CmdPokecode($2.pn); }
  | LcdinStatement { $$.n = 0; }
  | UsbStatement { $$.n = 0; }
  | X10Statement { $$.n = 0; }
  | I2cStatement
  | FormattedIoStatement { $$.n = 0; }
  | SerialStatement { $$.n = 0; }
  | LookupStatement { $$.n = 0; }
  | BranchStatement { $$.n = 0; }
  | JumpStatement { $$.n = 0; }
  | LetStatement { $$.n = 0; }
  | Assignment { $$.n = 0; }
  | PEEKCODE Expression ',' Expression
      { $$.n = 0; $$.pn = p.CmdOutVar(PEEKCODE, $4.pn, $2.pn, $4.pn, nullptr); }
  | WRITECODE Expression ',' Expression { $$.n = 0; $$.pn = p.BuildCommand(WRITECODE, $2.pn, $4.pn); }
  | READCODE Expression ',' Expression
      { $$.n = 0; $$.pn = p.CmdOutVar(READCODE, $4.pn, $2.pn, $4.pn, nullptr); }
  | ADCIN Expression ',' Expression
      { $$.n = 0; $$.pn = p.CmdOutVar(ADCIN, $4.pn, $2.pn, $4.pn, nullptr); }
  | SHIFTOUT Expression ',' Expression ',' Expression ',' OpenBracket ShiftOutItemList CloseBracket
      { $$.n = 0; $$.pn = p.CmdShift(SHIFTOUT, $2.pn, $4.pn, $6.pn, $9.pn); }
  | SHIFTIN Expression ',' Expression ',' Expression ',' OpenBracket ShiftInItemList CloseBracket
      { $$.n = 0; $$.pn = p.CmdShift(SHIFTIN, $2.pn, $4.pn, $6.pn, $9.pn); }
  | DTMFOUT Expression ',' Expression ',' Expression ',' OpenBracket ExpressionList CloseBracket
      { $$.n = 0; $$.pn = p.CmdDtmfout($2.pn, $4.pn, $6.pn, $9.pn); }
  | DTMFOUT Expression ',' OpenBracket ExpressionList CloseBracket
      { $$.n = 0; $$.pn = p.CmdDtmfout($2.pn, nullptr, nullptr, $5.pn); }
  | SOUND Expression ',' OpenBracket ExpressionList CloseBracket
      { $$.n = 0; $$.pn = p.CmdSound($2.pn, $5.pn); }
  | FREQOUT Expression ',' Expression ',' Expression ',' Expression
      { $$.n = 0; $$.pn = p.CmdFreqout($2.pn, $4.pn, $6.pn, $8.pn); }
  | RCTIME Expression ',' Expression ',' Expression
      { $$.n = 0; $$.pn = p.CmdOutVar(RCTIME, $6.pn, $2.pn, $4.pn, $6.pn); }
  | PULSIN Expression ',' Expression ',' Expression
      { $$.n = 0; $$.pn = p.CmdOutVar(PULSIN, $6.pn, $2.pn, $4.pn, $6.pn); }
  | POT Expression ',' Expression ',' Expression
      { $$.n = 0; $$.pn = p.CmdOutVar(POT, $6.pn, $2.pn, $4.pn, $6.pn); }
  | COUNT Expression ',' Expression ',' Expression
      { $$.n = 0; $$.pn = p.CmdOutVar(COUNT, $6.pn, $2.pn, $4.pn, $6.pn); }
  | READ Expression ',' Expression
      { $$.n = 0; $$.pn = p.CmdOutVar(READ, $4.pn, $2.pn, $4.pn, nullptr); }
  | PEEK Expression ',' Expression
      { $$.n = 0; $$.pn = p.CmdOutVar(PEEK, $4.pn, $2.pn, $4.pn, nullptr); }
  | HPWM Expression ',' Expression ',' Expression
      { $$.n = 0; $$.pn = p.BuildCommand(HPWM, $2.pn, $4.pn, $6.pn); }
  | PWM Expression ',' Expression ',' Expression
      { $$.n = 0; $$.pn = p.BuildCommand(PWM, $2.pn, $4.pn, $6.pn); }
  | BUTTON Expression ',' Expression ',' Expression ',' Expression ',' Expression ',' Expression ',' LabelOperand
      { $$.n = 0; $$.pn = p.CmdButton($2.pn, $4.pn, $6.pn, $8.pn, $10.pn, $12.pn, $14.pn); }
  | SWAP Expression ',' Expression { $$.n = 0; $$.pn = p.CmdSwap($2.pn, $4.pn); }
  | RANDOM Expression { $$.n = 0; $$.pn = p.CmdRandom($2.pn); }
  | WRITE Expression ',' Expression { $$.n = 0; $$.pn = p.BuildCommand(WRITE, $2.pn, $4.pn); }
  | POKE Expression ',' Expression { $$.n = 0; $$.pn = p.BuildCommand(POKE, $2.pn, $4.pn); }
  | PULSOUT Expression ',' Expression { $$.n = 0; $$.pn = p.BuildCommand(PULSOUT, $2.pn, $4.pn); }
  | ERASECODE Expression { $$.n = 0; $$.pn = p.BuildCommand(ERASECODE, $2.pn); }
  | SLEEP Expression { $$.n = 0; $$.pn = p.BuildCommand(SLEEP, $2.pn); }
  | PAUSEUS Expression { $$.n = 0; $$.pn = p.BuildCommand(PAUSEUS, $2.pn); }
  | PAUSE Expression { $$.n = 0; $$.pn = p.BuildCommand(PAUSE, $2.pn); }
  | NAP Expression { $$.n = 0; $$.pn = p.BuildCommand(NAP, $2.pn); }
  | TOGGLE Expression { $$.n = 0; $$.pn = p.BuildCommand(TOGGLE, $2.pn); }
  | REVERSE Expression { $$.n = 0; $$.pn = p.BuildCommand(REVERSE, $2.pn); }
  | LOW Expression { $$.n = 0; $$.pn = p.BuildCommand(LOW, $2.pn); }
  | HIGH Expression { $$.n = 0; $$.pn = p.BuildCommand(HIGH, $2.pn); }
  | OUTPUT Expression { $$.n = 0; $$.pn = p.BuildCommand(OUTPUT, $2.pn); }
  | INPUT Expression { $$.n = 0; $$.pn = p.BuildCommand(INPUT, $2.pn); }
  | RESUME LabelRef { $$.n = 0; $$.pn = p.Jump(RESUME, $2.pSym); }
  | RESUME NEWNAME { $$.n = 0; $$.pn = p.NotALabel($2.pSym); }
  | END { $$.n = 0; $$.pn = p.BuildCommand(END); }
  | CLEARWDT { $$.n = 0; $$.pn = p.BuildCommand(CLEARWDT); }
  | CLEAR { $$.n = 0; $$.pn = p.BuildCommand(CLEAR); }
  | STOP { $$.n = 0; $$.pn = p.BuildCommand(STOP); }
  | RETURN { $$.n = 0; $$.pn = p.BuildCommand(RETURN); }
  ;

VarDeclaration
  : VariableRef VAR VariableRef SystemOption
      { $$.pn = nullptr; p.Err1("Variable already an alias"); if (P2) $$.pn = p.VarAlias($1.pn, $3.pn, $4.n); }
  | NEWNAME VAR VariableRef SystemOption { $$.pn = p.VarAliasNew($1.pSym); }
  | VariableRef VAR TypeName EXT { $$.pn = p.VarRedefined(); }
  | NEWNAME VAR TypeName EXT { $$.pn = p.VarExt($1.pSym, $3.n); }
  | VariableRef VAR TypeName ArrayDimension Placement SystemOption { $$.pn = p.VarRedefined(); }
  | NEWNAME VAR TypeName ArrayDimension Placement SystemOption
      { $$.pn = p.VarNew($1.pSym, $3.n, $4.n, $5.n, $6.n); }
  ;

TypeName
  : error { $$.n = VF_BYTE; if (FIRST) p.Err2("Bad data type."); }
  | BIT { $$.n = VF_BIT; }
  | BYTE { $$.n = VF_BYTE; }
  | WORD { $$.n = VF_WORD; }
  ;

ArrayDimension
  : %empty { $$.n = 1; }
  | IndexOpen ConstExpression IndexClose { p.CheckBrackets($1.n, $3.n, true); $$.n = $2.n; }
  ;

Placement
  : %empty { $$.n = -1; }
  | error { $$.n = -1; if (FIRST) p.Err2("Bad BANK number."); }
  | PlacementItem { $$.n = $1.n; }
  ;

PlacementItem
  : ConstExpression { $$.n = p.PlacementConst($1.pn); }
  | BANK { $$.n = p.PlacementBank($1.pSym); }
  ;

SystemOption
  : %empty { $$.n = 0; }
  | SYSTEM { $$.n = VF_SYSTEM; }
  ;

ConDeclaration
  : CONNAME CON EXT { $$.pn = p.ConExtDeclare($1.pSym, true); }
  | CONNAME CON ConstExpression ConSuffix { $$.pn = p.ConDeclare($1.pSym, true, $3.pn, $4.n); }
  | NEWNAME CON EXT { $$.pn = p.ConExtDeclare($1.pSym, false); }
  | NEWNAME CON ConstExpression ConSuffix { $$.pn = p.ConDeclare($1.pSym, false, $3.pn, $4.n); }
  ;

ConSuffix
  : %empty { $$.n = 0; }
  | error { $$.n = 0; if (FIRST) p.Err2("Bad constant predicut."); }
  | SYSTEM { $$.n = VF_SYSTEM; }
  ;

SymbolDeclaration
  : SYMBOL SYMBOLNAME '=' ConstExpression { $$.pn = p.SymbolConstExisting($2.pSym, $4.pn); }
  | SYMBOL VariableRef '=' VariableRef
      { $$.pn = nullptr; p.Err1("Redefinition of SYMBOL."); if (P2) $$.pn = p.SymbolAlias($2.pn, $4.pn); }
  | SYMBOL NEWNAME '=' ConstExpression { $$.pn = p.SymbolConstNew($2.pSym, $4.pn); }
  | SYMBOL NEWNAME '=' VariableRef { $$.pn = p.SymbolAliasNew($2.pSym); }
  ;

DataStatement
  : DATA DataItemList { $$.pn = p.DataStatement(nullptr, false, $2.pn); }
  | DataLabelRef DATA DataItemList { $$.pn = p.DataStatement($1.pSym, false, $3.pn); }
  | NEWNAME DATA DataItemList { $$.pn = p.DataStatement($1.pSym, true, $3.pn); }
  ;

DataItemList
  : DataItemList ',' DataItem { $$.pn = p.DataListJoin($1.pn, $3.pn); }
  | DataItem { $$.pn = $1.pn; }
  ;

DataItem
  : %empty { $$.pn = nullptr; }
  | ConstExpression { $$.pn = p.DataItemValue($1.pn); }
  | TypeName DATANAME { $$.pn = p.DataItemTypedName($1.n, $2.pSym); }
  | TypeName IndexOpen ConstExpression IndexClose { $$.pn = p.DataItemSkip($1.n, $2.n, $3.pn, $4.n); }
  | TypeName ConstExpression { $$.pn = p.DataItemTyped($1.n, $2.pn); }
  | ConstExpression IndexOpen ConstExpression IndexClose
      { $$.pn = p.DataItemRepeat($1.pn, $2.n, $3.pn, $4.n); }
  | IndexOpen ConstExpression IndexClose { $$.pn = p.DataItemSkip(VF_BYTE, $1.n, $2.pn, $3.n); }
  | '@' ConstExpression { $$.pn = p.DataItemOrg($2.pn); }
  | DATANAME { $$.pn = p.DataItemName($1.pSym); }
  | StringItem { $$.pn = $1.pn; }
  ;

EepromStatement
  : EEPROM error { $$.n = 1; $$.pn = nullptr; if (FIRST) p.Err2("EEPROM statement."); if (P2) $$.pn = p.EmptyStmt(); }
  | EEPROM ConstExpression ',' ConstExpression { $$.n = 0; $$.pn = p.EepromRange($2.pn, $4.pn); }
  | EEPROM ConstExpression ',' OpenBracket ConstantList CloseBracket
      { $$.n = 0; $$.pn = p.EepromData($2.pn, $5.pn); }
  | EEPROM OpenBracket ConstantList CloseBracket { $$.n = 0; $$.pn = p.EepromData(nullptr, $3.pn); }
  ;

BankStatement
  : PlacementItem error { $$.n = 1; $$.pn = nullptr; if (FIRST) p.Err2("Bad BANK statement."); if (P2) $$.pn = p.EmptyStmt(); }
  | PlacementItem ConstExpression ',' ConstExpression
      { $$.n = 0; $$.pn = p.BankStatement($1.n, $2.pn, $4.pn); }
  ;

DefineStatement
  : DEFINE DEFINENAME { $$.pn = p.DefineStatement($2.pSym, true); }
  | DEFINE NEWNAME { $$.pn = p.DefineStatement($2.pSym, false); }
  ;

IncludeStatement : INCLUDE STRING { $$.pn = p.IncludeStatement($2.psz); } ;

LibraryStatement
  : LIBRARY error { $$.n = 1; $$.pn = nullptr; if (FIRST) p.ErrBoth("LIBRARY, Bad parameter."); if (P2) $$.pn = p.EmptyStmt(); }
  | LIBRARY STRING { $$.n = 0; $$.pn = p.LibraryStatement($2.psz); }
  ;

ListStatement
  : LIST error { $$.pn = nullptr; if (FIRST) p.Err2("Bad parameter to LIST command."); if (P2) $$.pn = p.EmptyStmt(); }
  | LIST OFF { $$.pn = p.ListStatement(false); }
  | LIST ON { $$.pn = p.ListStatement(true); }
  ;

RemStatement : REM { $$.pn = p.RemStatement(); } ;

AtLine : '@' { $$.pn = p.AtLine(); } ;

AsmBlock : ASM { $$.pn = p.AsmBlock(); } ;

EndAsmStatement : ENDASM { $$.pn = p.EndAsm(); } ;

Assignment
  : CONNAME '=' Expression { $$.pn = p.AssignConst($1.pSym); }
  | VariableRef '=' Expression { $$.pn = p.AssignVar($1.pn, $3.pn); }
  ;

LetStatement : LET Assignment { $$.pn = $2.pn; } ;

JumpStatement
  : GOSUB NEWNAME { $$.pn = p.NotALabel($2.pSym); }
  | GOTO NEWNAME { $$.pn = p.NotALabel($2.pSym); }
  | GOSUB LabelRef { $$.pn = p.Jump(GOSUB, $2.pSym); }
  | GOTO LabelRef { $$.pn = p.Jump(GOTO, $2.pSym); }
  | CALL NEWNAME { $$.pn = p.CallNew($2.pSym); }
  | CALL LabelRef { $$.pn = p.Jump(CALL, $2.pSym); }
  ;

IfStatement
  : IF Expression THEN InlineStatementList { $$.pn = p.IfInline($2.pn, $4.pn); }
  | IF Expression { $$.pn = p.IfNoThen($2.pn); }
  | IF Expression THEN NEWNAME { $$.pn = p.NotALabel($4.pSym); }
  | IF Expression THEN LabelRef { $$.pn = p.IfLabel($2.pn, $4.pSym); }
  ;

WhileStatement : WHILE Expression { $$.pn = p.BuildCondStatement(WHILE, $2.pn); } ;

WendStatement : WEND { $$.pn = P2 ? p.Node(WEND) : nullptr; } ;

ElseStatement : ELSE { $$.pn = P2 ? p.Node(ELSE) : nullptr; } ;

EndifStatement : ENDIF { $$.pn = P2 ? p.Node(ENDIF) : nullptr; } ;

ForStatement
  : FOR Assignment TO Expression { $$.pn = p.ForStatement($2.pn, $4.pn, nullptr, 0); }
  | FOR Assignment TO Expression STEP StepMark '-' Expression
      { $$.pn = p.ForStatement($2.pn, $4.pn, $8.pn, '-'); }
  | FOR Assignment TO Expression STEP Expression { $$.pn = p.ForStatement($2.pn, $4.pn, $6.pn, 0); }
  ;

StepMark : %empty %prec STEPMARK ;

NextStatement
  : NEXT { $$.pn = P2 ? p.Node(NEXT) : nullptr; }
  | NEXT VariableRef { $$.pn = P2 ? p.Node(NEXT, $2.pn) : nullptr; }
  ;

SelectStatement : SELECT CASE Expression { $$.pn = P2 ? p.Node(SELECT, $3.pn) : nullptr; } ;

CaseStatement : CASE CaseList { $$.pn = p.CaseStatement($2.pn); } ;

CaseList
  : %empty { $$.pn = nullptr; }
  | CaseList ',' Expression { $$.pn = p.ListAppend($1.pn, $3.pn); }
  | Expression { $$.pn = $1.pn; }
  ;

CaseElseStatement : CASE ELSE { $$.pn = P2 ? p.Node(CASEELSE) : nullptr; } ;

EndSelectStatement : END SELECT { $$.pn = P2 ? p.Node(ENDSELECT) : nullptr; } ;

OnDebugStatement
  : ON DEBUG GOTO NEWNAME { $$.pn = p.NotALabel($4.pSym); }
  | ON DEBUG GOTO LabelRef { $$.pn = p.OnDebug($4.pSym); }
  ;

OnInterruptStatement
  : ON INTERRUPT GOTO NEWNAME { $$.pn = p.NotALabel($4.pSym); }
  | ON INTERRUPT GOTO LabelRef { $$.pn = p.OnInterrupt($4.pSym); }
  ;

EnableStatement
  : ENABLE { $$.pn = p.EnableDisable(ENABLE, 0); }
  | DISABLE { $$.pn = p.EnableDisable(DISABLE, 0); }
  | DISABLE DEBUG { $$.pn = p.EnableDisable(DISABLE, DEBUG); }
  | DISABLE INTERRUPT { $$.pn = p.EnableDisable(DISABLE, INTERRUPT); }
  | ENABLE DEBUG { $$.pn = p.EnableDisable(ENABLE, DEBUG); }
  | ENABLE INTERRUPT { $$.pn = p.EnableDisable(ENABLE, INTERRUPT); }
  ;

UnsupportedStatement : UnsupportedKeyword ExpressionList { $$.pn = p.UnsupportedCommand($1.n); } ;

UnsupportedKeyword
  : AUXIO { $$.n = AUXIO; }
  | GET { $$.n = GET; }
  | PUT { $$.n = PUT; }
  | POLLIN { $$.n = POLLIN; }
  | POLLOUT { $$.n = POLLOUT; }
  | POLLMODE { $$.n = POLLMODE; }
  | POLLRUN { $$.n = POLLRUN; }
  | POLLWAIT { $$.n = POLLWAIT; }
  ;

I2cStatement
  : I2CREAD Expression ',' Expression ',' Expression
      { $$.n = 0; $$.pn = p.CmdI2C(I2CREAD, $2.pn, $4.pn, $6.pn, nullptr, nullptr, nullptr); }
  | I2CREAD Expression ',' Expression ',' Expression ',' ExpressionList
      { $$.n = 0; $$.pn = p.CmdI2C(I2CREAD, $2.pn, $4.pn, $6.pn, $8.pn, nullptr, nullptr); }
  | I2CREAD Expression ',' Expression ',' Expression ',' OpenBracket I2cReadItemList CloseBracket
      { $$.n = 0; $$.pn = p.CmdI2C(I2CREAD, $2.pn, $4.pn, $6.pn, nullptr, $9.pn, nullptr); }
  | I2CREAD Expression ',' Expression ',' Expression ',' ExpressionList ',' OpenBracket I2cReadItemList CloseBracket
      { $$.n = 0; $$.pn = p.CmdI2C(I2CREAD, $2.pn, $4.pn, $6.pn, $8.pn, $11.pn, nullptr); }
  | I2CWRITE Expression ',' Expression ',' Expression
      { $$.n = 0; $$.pn = p.CmdI2C(I2CWRITE, $2.pn, $4.pn, $6.pn, nullptr, nullptr, nullptr); }
  | I2CWRITE Expression ',' Expression ',' Expression ',' ExpressionList
      { $$.n = 0; $$.pn = p.CmdI2C(I2CWRITE, $2.pn, $4.pn, $6.pn, $8.pn, nullptr, nullptr); }
  | I2CWRITE Expression ',' Expression ',' Expression ',' OpenBracket I2cWriteItemList CloseBracket
      { $$.n = 0; $$.pn = p.CmdI2C(I2CWRITE, $2.pn, $4.pn, $6.pn, nullptr, $9.pn, nullptr); }
  | I2CWRITE Expression ',' Expression ',' Expression ',' ExpressionList ',' OpenBracket I2cWriteItemList CloseBracket
      { $$.n = 0; $$.pn = p.CmdI2C(I2CWRITE, $2.pn, $4.pn, $6.pn, $8.pn, $11.pn, nullptr); }
  | I2CREAD error { $$.n = 1; $$.pn = nullptr; if (FIRST) p.Err2("I2CREAD"); if (P2) $$.pn = p.EmptyStmt(); }
  | I2CWRITE error { $$.n = 1; $$.pn = nullptr; if (FIRST) p.Err2("I2CWRITE"); if (P2) $$.pn = p.EmptyStmt(); }
  | I2CWRITE Expression ',' Expression ',' Expression ',' ExpressionList ',' OpenBracket I2cWriteItemList CloseBracket ',' LabelRef
      { $$.n = 0; $$.pn = p.CmdI2C(I2CWRITE, $2.pn, $4.pn, $6.pn, $8.pn, $11.pn, p.LabelLeaf($14.pSym)); }
  | I2CWRITE Expression ',' Expression ',' Expression ',' OpenBracket I2cWriteItemList CloseBracket ',' LabelRef
      { $$.n = 0; $$.pn = p.CmdI2C(I2CWRITE, $2.pn, $4.pn, $6.pn, nullptr, $9.pn, p.LabelLeaf($12.pSym)); }
  | I2CWRITE Expression ',' Expression ',' Expression ',' ExpressionList ',' LabelRef
      { $$.n = 0; $$.pn = p.CmdI2C(I2CWRITE, $2.pn, $4.pn, $6.pn, $8.pn, nullptr, p.LabelLeaf($10.pSym)); }
  | I2CWRITE Expression ',' Expression ',' Expression ',' LabelRef
      { $$.n = 0; $$.pn = p.CmdI2C(I2CWRITE, $2.pn, $4.pn, $6.pn, nullptr, nullptr, p.LabelLeaf($8.pSym)); }
  | I2CREAD Expression ',' Expression ',' Expression ',' ExpressionList ',' OpenBracket I2cReadItemList CloseBracket ',' LabelRef
      { $$.n = 0; $$.pn = p.CmdI2C(I2CREAD, $2.pn, $4.pn, $6.pn, $8.pn, $11.pn, p.LabelLeaf($14.pSym)); }
  | I2CREAD Expression ',' Expression ',' Expression ',' OpenBracket I2cReadItemList CloseBracket ',' LabelRef
      { $$.n = 0; $$.pn = p.CmdI2C(I2CREAD, $2.pn, $4.pn, $6.pn, nullptr, $9.pn, p.LabelLeaf($12.pSym)); }
  | I2CREAD Expression ',' Expression ',' Expression ',' ExpressionList ',' LabelRef
      { $$.n = 0; $$.pn = p.CmdI2C(I2CREAD, $2.pn, $4.pn, $6.pn, $8.pn, nullptr, p.LabelLeaf($10.pSym)); }
  | I2CREAD Expression ',' Expression ',' Expression ',' LabelRef
      { $$.n = 0; $$.pn = p.CmdI2C(I2CREAD, $2.pn, $4.pn, $6.pn, nullptr, nullptr, p.LabelLeaf($8.pSym)); }
  ;

I2cReadItemList
  : %empty { $$.pn = nullptr; }
  | I2cReadItemList ',' STR StrOperand { $$.pn = p.ListAppend($1.pn, p.I2cReadStr($4.pn, $4.pn2, $4.n)); }
  | I2cReadItemList ',' VariableRef { $$.pn = p.ListAppend($1.pn, $3.pn); }
  | STR StrOperand { $$.pn = p.I2cReadStr($2.pn, $2.pn2, $2.n); }
  | VariableRef { $$.pn = $1.pn; }
  ;

I2cWriteItemList
  : %empty { $$.pn = nullptr; }
  | I2cWriteItemList ',' StringItem { $$.pn = p.ListAppend($1.pn, $3.pn); }
  | I2cWriteItemList ',' STR StrOperand { $$.pn = p.ListAppend($1.pn, p.I2cWriteStr($4.pn, $4.pn2)); }
  | I2cWriteItemList ',' Expression { $$.pn = p.ListAppend($1.pn, $3.pn); }
  | StringItem { $$.pn = $1.pn; }
  | STR CountedVariable { $$.pn = p.I2cWriteStr($2.pn, $2.pn2); }
  | Expression { $$.pn = $1.pn; }
  ;

StrOperand
  : VariableRef { $$.pn = $1.pn; $$.pn2 = nullptr; $$.n = 0; }
  | VariableRef '\\' Expression { $$.pn = $1.pn; $$.pn2 = $3.pn; $$.n = 1; }
  ;

SerialStatement
  : SERIN Expression ',' Expression ',' SerinItemList
      { $$.pn = p.CmdSerial(SERIN, $2.pn, $4.pn, nullptr, nullptr, nullptr, $6.pn); }
  | SERIN Expression ',' Expression ',' Expression ',' LabelRef ',' SerinItemList
      { $$.pn = p.CmdSerial(SERIN, $2.pn, $4.pn, $6.pn, p.LabelLeaf($8.pSym), nullptr, $10.pn); }
  | SERIN Expression ',' Expression ',' Expression ',' NEWNAME ',' SerinItemList
      { $$.pn = p.NotALabel($8.pSym); }
  | SERIN Expression ',' Expression ',' OpenBracket ExpressionList CloseBracket
      { $$.pn = p.CmdSerial(SERIN, $2.pn, $4.pn, nullptr, nullptr, $7.pn, nullptr); }
  | SERIN Expression ',' Expression ',' Expression ',' LabelRef ',' OpenBracket ExpressionList CloseBracket
      { $$.pn = p.CmdSerial(SERIN, $2.pn, $4.pn, $6.pn, p.LabelLeaf($8.pSym), $11.pn, nullptr); }
  | SERIN Expression ',' Expression ',' Expression ',' NEWNAME ',' OpenBracket ExpressionList CloseBracket
      { $$.pn = p.NotALabel($8.pSym); }
  | SERIN Expression ',' Expression ',' OpenBracket ExpressionList CloseBracket ',' SerinItemList
      { $$.pn = p.CmdSerial(SERIN, $2.pn, $4.pn, nullptr, nullptr, $7.pn, $10.pn); }
  | SERIN Expression ',' Expression ',' Expression ',' LabelRef ',' OpenBracket ExpressionList CloseBracket ',' SerinItemList
      { $$.pn = p.CmdSerial(SERIN, $2.pn, $4.pn, $6.pn, p.LabelLeaf($8.pSym), $11.pn, $14.pn); }
  | SERIN Expression ',' Expression ',' Expression ',' NEWNAME ',' OpenBracket ExpressionList CloseBracket ',' SerinItemList
      { $$.pn = p.NotALabel($8.pSym); }
  | SEROUT Expression ',' Expression ',' Expression ',' NEWNAME ',' OpenBracket ExpressionList CloseBracket
      { $$.pn = p.NotALabel($8.pSym); }
  | SEROUT Expression ',' Expression ',' Expression ',' LabelRef ',' OpenBracket ExpressionList CloseBracket
      { $$.pn = p.CmdSerial(SEROUT, $2.pn, $4.pn, $6.pn, p.LabelLeaf($8.pSym), nullptr, $11.pn); }
  | SEROUT Expression ',' Expression ',' OpenBracket ExpressionList CloseBracket
      { $$.pn = p.CmdSerial(SEROUT, $2.pn, $4.pn, nullptr, nullptr, nullptr, $7.pn); }
  ;

/* A variable followed by ',' right after the mode is the first item, never
   a timeout: the ',' after a leading variable is shifted here. */
SerinItemList
  : %empty { $$.pn = nullptr; }
  | VariableRef { $$.pn = $1.pn; }
  | SerinItemSeq { $$.pn = $1.pn; }
  ;

SerinItemSeq
  : '#' VariableRef { $$.pn = p.DecimalItem($2.pn); }
  | ',' SerinItem { $$.pn = $2.pn; }
  | VariableRef ',' SerinItem { $$.pn = p.ListAppend($1.pn, $3.pn); }
  | SerinItemSeq ',' SerinItem { $$.pn = p.ListAppend($1.pn, $3.pn); }
  ;

SerinItem
  : '#' VariableRef { $$.pn = p.DecimalItem($2.pn); }
  | VariableRef { $$.pn = $1.pn; }
  ;

FormattedIoStatement
  : OWIN Expression ',' Expression
      { $$.pn = p.CmdSerial2(OWIN, $2.pn, $4.pn, nullptr, nullptr, nullptr); }
  | OWIN Expression ',' Expression ',' OpenBracket InputItemList CloseBracket
      { $$.pn = p.CmdSerial2(OWIN, $2.pn, $4.pn, nullptr, nullptr, $7.pn); }
  | OWOUT Expression ',' Expression
      { $$.pn = p.CmdSerial2(OWOUT, $2.pn, $4.pn, nullptr, nullptr, nullptr); }
  | OWOUT Expression ',' Expression ',' OpenBracket OutputItemList CloseBracket
      { $$.pn = p.CmdSerial2(OWOUT, $2.pn, $4.pn, nullptr, nullptr, $7.pn); }
  | OWOUT Expression ',' Expression ',' OpenBracket OutputItemList CloseBracket ',' LabelOperand
      { $$.pn = p.CmdSerial2(OWOUT, $2.pn, $4.pn, $10.pn, nullptr, $7.pn); }
  | OWOUT Expression ',' Expression ',' LabelOperand
      { $$.pn = p.CmdSerial2(OWOUT, $2.pn, $4.pn, $6.pn, nullptr, nullptr); }
  | OWIN Expression ',' Expression ',' OpenBracket InputItemList CloseBracket ',' LabelOperand
      { $$.pn = p.CmdSerial2(OWIN, $2.pn, $4.pn, $10.pn, nullptr, $7.pn); }
  | OWIN Expression ',' Expression ',' LabelOperand
      { $$.pn = p.CmdSerial2(OWIN, $2.pn, $4.pn, $6.pn, nullptr, nullptr); }
  | DEBUGIN LabelOperand TimeoutLabel ',' OpenBracket InputItemList CloseBracket
      { $$.pn = p.CmdDebugin($2.pn, $3.pn, $6.pn); }
  | DEBUGIN Expression ',' LabelOperand ',' OpenBracket InputItemList CloseBracket
      { $$.pn = p.CmdDebugin(nullptr, p.CmdXinTimeout($2.pn, $4.pn), $7.pn); }
  | DEBUGIN LabelOperand ',' OpenBracket InputItemList CloseBracket
      { $$.pn = p.CmdDebugin($2.pn, nullptr, $5.pn); }
  | DEBUGIN OpenBracket InputItemList CloseBracket
      { $$.pn = p.CmdDebugin(nullptr, nullptr, $3.pn); }
  | HseroutKeyword OpenBracket OutputItemList CloseBracket
      { $$.pn = p.CmdSerial2($1.n, nullptr, nullptr, nullptr, nullptr, $3.pn); }
  | HserinKeyword LabelOperand TimeoutLabel ',' OpenBracket InputItemList CloseBracket
      { $$.pn = p.CmdSerial2($1.n, nullptr, nullptr, $2.pn, $3.pn, $6.pn); }
  | HserinKeyword Expression ',' LabelOperand ',' OpenBracket InputItemList CloseBracket
      { $$.pn = p.CmdSerial2($1.n, nullptr, nullptr, nullptr, p.CmdXinTimeout($2.pn, $4.pn), $7.pn); }
  | HserinKeyword LabelOperand ',' OpenBracket InputItemList CloseBracket
      { $$.pn = p.CmdSerial2($1.n, nullptr, nullptr, $2.pn, nullptr, $5.pn); }
  | HserinKeyword OpenBracket InputItemList CloseBracket
      { $$.pn = p.CmdSerial2($1.n, nullptr, nullptr, nullptr, nullptr, $3.pn); }
  | SEROUT2 PinOperand ModeOperand PaceTimeoutLabel OpenBracket OutputItemList CloseBracket
      { $$.pn = p.CmdSerout2($2.pn, $3.pn, $4.pn, $4.pn2, $6.pn); }
  | SEROUT2 PinOperand ModeOperand ',' OpenBracket OutputItemList CloseBracket
      { $$.pn = p.CmdSerout2($2.pn, $3.pn, nullptr, nullptr, $6.pn); }
  | SERIN2 PinOperand ModeOperand ParityLabel TimeoutLabel ',' OpenBracket InputItemList CloseBracket
      { $$.pn = p.CmdSerial2(SERIN2, $2.pn, $3.pn, $4.pn, $5.pn, $8.pn); }
  | SERIN2 PinOperand ModeOperand TimeoutLabel ',' OpenBracket InputItemList CloseBracket
      { $$.pn = p.CmdSerial2(SERIN2, $2.pn, $3.pn, nullptr, $4.pn, $7.pn); }
  | SERIN2 PinOperand ModeOperand ParityLabel ',' OpenBracket InputItemList CloseBracket
      { $$.pn = p.CmdSerial2(SERIN2, $2.pn, $3.pn, $4.pn, nullptr, $7.pn); }
  | SERIN2 PinOperand ModeOperand ',' OpenBracket InputItemList CloseBracket
      { $$.pn = p.CmdSerial2(SERIN2, $2.pn, $3.pn, nullptr, nullptr, $6.pn); }
  ;

HseroutKeyword
  : HSEROUT2 { $$.n = HSEROUT2; }
  | HSEROUT { $$.n = HSEROUT; }
  ;

HserinKeyword
  : HSERIN2 { $$.n = HSERIN2; }
  | HSERIN { $$.n = HSERIN; }
  ;

PinOperand : BackslashOperand { $$.pn = $1.pn; } ;

ModeOperand : ',' Expression { $$.pn = $2.pn; } ;

ParityLabel
  : ',' NEWNAME { $$.pn = p.UndefinedLabel($2.pSym, true); }
  | ',' LabelRef { $$.pn = p.LabelLeaf($2.pSym); }
  ;

TimeoutLabel
  : ',' Expression ',' TimeoutMark NEWNAME
      { $$.pn = p.CmdXinTimeout($2.pn, p.UndefinedLabel($5.pSym, true)); }
  | ',' Expression ',' TimeoutMark LabelRef { $$.pn = p.CmdXinTimeout($2.pn, p.LabelLeaf($5.pSym)); }
  ;

TimeoutMark : %empty ;

/* Value: the pace in pn, the timeout-and-label pair in pn2. */
PaceTimeoutLabel
  : ',' Expression ',' { $$.pn = $2.pn; $$.pn2 = nullptr; }
  | ',' Expression ',' Expression ',' LabelOperand ','
      { $$.pn = $2.pn; $$.pn2 = p.CmdXinTimeout($4.pn, $6.pn); }
  | ',' Expression ',' LabelOperand ','
      { $$.pn = nullptr; $$.pn2 = p.CmdXinTimeout($2.pn, $4.pn); }
  ;

InputItemList
  : %empty { $$.pn = nullptr; }
  | WAITSTR VariableRef { $$.pn = p.InputWaitStr($2.pn, nullptr); }
  | STR VariableRef { $$.pn = p.InputStr($2.pn, nullptr, nullptr, false); }
  | STR VariableRef '\\' Expression { $$.pn = p.InputStr($2.pn, $4.pn, nullptr, true); }
  | InputItemList ',' WAITSTR VariableRef { $$.pn = p.ListAppend($1.pn, p.InputWaitStr($4.pn, nullptr)); }
  | InputItemList ',' STR VariableRef
      { $$.pn = p.ListAppend($1.pn, p.InputStr($4.pn, nullptr, nullptr, false)); }
  | InputItemList ',' STR VariableRef '\\' Expression
      { $$.pn = p.ListAppend($1.pn, p.InputStr($4.pn, $6.pn, nullptr, true)); }
  | InputItemList ',' '#' VariableRef
      { $$.pn = p.ListAppend($1.pn, p.WithFormat($4.pn, 0, nullptr, nullptr)); }
  | InputItemList ',' STR VariableRef '\\' Expression '\\' Expression
      { $$.pn = p.ListAppend($1.pn, p.InputStr($4.pn, $6.pn, $8.pn, true)); }
  | InputItemList ',' WAITSTR VariableRef '\\' Expression
      { $$.pn = p.ListAppend($1.pn, p.InputWaitStr($4.pn, $6.pn)); }
  | InputItemList ',' WAIT '(' ExpressionList ')' { $$.pn = p.ListAppend($1.pn, p.WaitItems($5.pn)); }
  | InputItemList ',' SKIP Expression
      { $$.pn = p.ListAppend($1.pn, p.WithFormat($4.pn, SKIP, nullptr, nullptr)); }
  | InputItemList ',' FORMATMOD VariableRef
      { $$.pn = p.ListAppend($1.pn, p.WithFormat($4.pn, FORMATMOD, $3.pSym, nullptr)); }
  | InputItemList ',' VariableRef { $$.pn = p.ListAppend($1.pn, $3.pn); }
  | '#' VariableRef { $$.pn = p.WithFormat($2.pn, 0, nullptr, nullptr); }
  | STR VariableRef '\\' Expression '\\' Expression { $$.pn = p.InputStr($2.pn, $4.pn, $6.pn, true); }
  | WAITSTR VariableRef '\\' Expression { $$.pn = p.InputWaitStr($2.pn, $4.pn); }
  | WAIT '(' ExpressionList ')' { $$.pn = p.WaitItems($3.pn); }
  | SKIP Expression { $$.pn = p.WithFormat($2.pn, SKIP, nullptr, nullptr); }
  | FORMATMOD VariableRef { $$.pn = p.WithFormat($2.pn, FORMATMOD, $1.pSym, nullptr); }
  | NEWNAME VariableRef { $$.pn = p.InputUnknownModifier($1.pSym, $2.pn); }
  | VariableRef { $$.pn = $1.pn; }
  ;

OutputItemList
  : %empty { $$.pn = nullptr; }
  | STR VariableRef { $$.pn = p.WithFormat($2.pn, STR, nullptr, nullptr); }
  | OutputItemList ',' STR VariableRef
      { $$.pn = p.ListAppend($1.pn, p.WithFormat($4.pn, STR, nullptr, nullptr)); }
  | OutputItemList ',' StringItem { $$.pn = p.ListAppend($1.pn, $3.pn); }
  | OutputItemList ',' STR VariableRef '\\' Expression
      { $$.pn = p.ListAppend($1.pn, p.WithFormat($4.pn, STRN, nullptr, $6.pn)); }
  | OutputItemList ',' REP Expression '\\' Expression
      { $$.pn = p.ListAppend($1.pn, p.WithFormat($4.pn, REP, nullptr, $6.pn)); }
  | OutputItemList ',' '#' Expression { $$.pn = p.ListAppend($1.pn, p.HashItem($4.pn)); }
  | OutputItemList ',' FORMATMOD Expression
      { $$.pn = p.ListAppend($1.pn, p.WithFormat($4.pn, FORMATMOD, $3.pSym, nullptr)); }
  | OutputItemList ',' Expression { $$.pn = p.ListAppend($1.pn, $3.pn); }
  | StringItem { $$.pn = $1.pn; }
  | STR VariableRef '\\' Expression { $$.pn = p.WithFormat($2.pn, STRN, nullptr, $4.pn); }
  | REP Expression '\\' Expression { $$.pn = p.WithFormat($2.pn, REP, nullptr, $4.pn); }
  | '#' Expression { $$.pn = p.HashItem($2.pn); }
  | FORMATMOD Expression { $$.pn = p.WithFormat($2.pn, FORMATMOD, $1.pSym, nullptr); }
  | Expression { $$.pn = $1.pn; }
  ;

LcdinStatement
  : LCDIN Expression ',' OpenBracket VariableList CloseBracket { $$.pn = p.CmdLcdin($2.pn, $5.pn); }
  | LCDIN OpenBracket VariableList CloseBracket { $$.pn = p.CmdLcdin(nullptr, $3.pn); }
  ;

VariableList
  : %empty { $$.pn = nullptr; }
  | VariableList ',' VariableRef { $$.pn = p.ListAppend($1.pn, $3.pn); }
  | VariableRef { $$.pn = $1.pn; }
  ;

UsbStatement
  : USBINIT { $$.pn = p.BuildCommand(USBINIT); }
  | USBIN Expression ',' Expression ',' Expression ',' LabelOperand
      { $$.pn = p.CmdUsb(USBIN, $2.pn, $4.pn, $6.pn, $8.pn); }
  | USBOUT Expression ',' Expression ',' Expression ',' LabelOperand
      { $$.pn = p.CmdUsb(USBOUT, $2.pn, $4.pn, $6.pn, $8.pn); }
  ;

X10Statement
  : XIN Expression ',' Expression ',' XinTimeoutLabel OpenBracket VariableList CloseBracket
      { $$.pn = p.CmdXin($2.pn, $4.pn, $6.pn, $8.pn); }
  | XOUT Expression ',' Expression ',' OpenBracket ShiftOutItemList CloseBracket
      { $$.pn = p.CmdXout($2.pn, $4.pn, $7.pn); }
  ;

XinTimeoutLabel
  : %empty { $$.pn = nullptr; }
  | Expression ',' NEWNAME ',' { $$.pn = p.UndefinedLabel($3.pSym, true); }
  | Expression ',' LabelRef ',' { $$.pn = p.CmdXinTimeout($1.pn, p.LabelLeaf($3.pSym)); }
  ;

ShiftInItemList
  : %empty { $$.pn = nullptr; }
  | ShiftInItemList ',' CountedVariable { $$.pn = p.ListAppend($1.pn, p.Backslash($3.pn, $3.pn2, nullptr)); }
  | CountedVariable { $$.pn = p.Backslash($1.pn, $1.pn2, nullptr); }
  ;

CountedVariable
  : VariableRef { $$.pn = $1.pn; $$.pn2 = nullptr; }
  | VariableRef '\\' Expression { $$.pn = $1.pn; $$.pn2 = $3.pn; }
  ;

ShiftOutItemList
  : %empty { $$.pn = nullptr; }
  | ShiftOutItemList ',' StringItem { $$.pn = p.ListAppend($1.pn, $3.pn); }
  | ShiftOutItemList ',' BackslashOperand { $$.pn = p.ListAppend($1.pn, $3.pn); }
  | StringItem { $$.pn = $1.pn; }
  | BackslashOperand { $$.pn = $1.pn; }
  ;

BackslashOperand
  : Expression { $$.pn = $1.pn; }
  | Expression '\\' Expression { $$.pn = p.Backslash($1.pn, $3.pn, nullptr); }
  | Expression '\\' Expression '\\' Expression { $$.pn = p.Backslash($1.pn, $3.pn, $5.pn); }
  ;

LookupStatement
  : LOOKDOWN2 Expression ',' CompareOp OpenBracket ExpressionList CloseBracket ',' VariableRef
      { $$.pn = p.CmdLookup(LOOKDOWN2, $2.pn, $6.pn, $9.pn, $4.n); }
  | LOOKUP2 Expression ',' OpenBracket ExpressionList CloseBracket ',' VariableRef
      { $$.pn = p.CmdLookup(LOOKUP2, $2.pn, $5.pn, $8.pn, CMPEQ); }
  | LOOKDOWN Expression ',' OpenBracket ConstantList CloseBracket ',' VariableRef
      { $$.pn = p.CmdLookup(LOOKDOWN, $2.pn, $5.pn, $8.pn, CMPEQ); }
  | LOOKUP Expression ',' OpenBracket ConstantList CloseBracket ',' VariableRef
      { $$.pn = p.CmdLookup(LOOKUP, $2.pn, $5.pn, $8.pn, CMPEQ); }
  ;

/* Value: the comparison's node kind in n. */
CompareOp
  : %empty { $$.n = CMPEQ; }
  | error { $$.n = CMPEQ; if (FIRST) p.Err2("Bad comparison operator."); }
  | CMPGE { $$.n = CMPGE; }
  | CMPLE { $$.n = CMPLE; }
  | CMPLT { $$.n = CMPLT; }
  | CMPGT { $$.n = CMPGT; }
  | CMPNE { $$.n = CMPNE; }
  | '=' { $$.n = CMPEQ; }
  ;

BranchStatement
  : BRANCHL Expression ',' OpenBracket LabelList CloseBracket { $$.pn = p.CmdBranch(BRANCHL, $2.pn, $5.pn); }
  | BRANCH Expression ',' OpenBracket LabelList CloseBracket { $$.pn = p.CmdBranch(BRANCH, $2.pn, $5.pn); }
  ;

LabelList
  : LabelList ',' LabelOperand { $$.pn = p.LabelListJoin($1.pn, $3.pn, false); }
  | LabelOperand { $$.pn = p.LabelListJoin(nullptr, $1.pn, true); }
  ;

LabelOperand
  : %empty { $$.pn = nullptr; }
  | NEWNAME { $$.pn = p.LabelOperandNew($1.pSym); }
  | LabelRef { $$.pn = p.LabelLeaf($1.pSym); }
  ;

LabelRef : LABELNAME { $$.pSym = $1.pSym; } ;

ConstantList
  : %empty { $$.pn = nullptr; }
  | ConstantList ',' DataLabelRef { $$.pn = p.ConstListJoin($1.pn, $3.pn); }
  | ConstantList ',' StringItem { $$.pn = p.ConstListJoin($1.pn, $3.pn); }
  | ConstantList ',' ConstExpression { $$.pn = p.ConstListJoin($1.pn, $3.pn); }
  | DataLabelRef { $$.pn = $1.pn; }
  | StringItem { $$.pn = $1.pn; }
  | ConstExpression { $$.pn = $1.pn; }
  ;

ExpressionList
  : %empty { $$.pn = nullptr; }
  | ExpressionList ',' StringItem { $$.pn = p.ListAppend($1.pn, $3.pn); }
  | ExpressionList ',' '#' Expression { $$.pn = p.ListAppend($1.pn, p.DecimalItem($4.pn)); }
  | ExpressionList ',' Expression { $$.pn = p.ListAppend($1.pn, $3.pn); }
  | StringItem { $$.pn = $1.pn; }
  | '#' Expression { $$.pn = p.DecimalItem($2.pn); }
  | Expression { $$.pn = $1.pn; }
  ;

StringItem : STRING { $$.pn = p.StringItem($1.psz); } ;

Expression
  : ExprBody { $$.pn = $1.pn; }
  | error { $$.pn = p.BadExpression(FIRST); }
  ;

ExprBody
  : ExprBody '=' ExprBody { $$.pn = p.ExprBinary(CMPEQ, $1.pn, $3.pn); }
  | ExprBody '+' ExprBody { $$.pn = p.ExprBinary('+', $1.pn, $3.pn); }
  | ExprBody '-' ExprBody { $$.pn = p.ExprBinary('-', $1.pn, $3.pn); }
  | ExprBody '*' ExprBody { $$.pn = p.ExprBinary('*', $1.pn, $3.pn); }
  | ExprBody '/' ExprBody { $$.pn = p.ExprBinary('/', $1.pn, $3.pn); }
  | ExprBody MOD ExprBody { $$.pn = p.ExprBinary(MOD, $1.pn, $3.pn); }
  | ExprBody MULHIGH ExprBody { $$.pn = p.ExprBinary(MULHIGH, $1.pn, $3.pn); }
  | ExprBody MULMID ExprBody { $$.pn = p.ExprBinary(MULMID, $1.pn, $3.pn); }
  | ExprBody CMPEQ ExprBody { $$.pn = p.ExprBinary(CMPEQ, $1.pn, $3.pn); }
  | ExprBody CMPNE ExprBody { $$.pn = p.ExprBinary(CMPNE, $1.pn, $3.pn); }
  | ExprBody CMPGT ExprBody { $$.pn = p.ExprBinary(CMPGT, $1.pn, $3.pn); }
  | ExprBody CMPLT ExprBody { $$.pn = p.ExprBinary(CMPLT, $1.pn, $3.pn); }
  | ExprBody CMPGE ExprBody { $$.pn = p.ExprBinary(CMPGE, $1.pn, $3.pn); }
  | ExprBody CMPLE ExprBody { $$.pn = p.ExprBinary(CMPLE, $1.pn, $3.pn); }
  | ExprBody LAND ExprBody { $$.pn = p.ExprBinary(LAND, $1.pn, $3.pn); }
  | ExprBody LOR ExprBody { $$.pn = p.ExprBinary(LOR, $1.pn, $3.pn); }
  | ExprBody LXOR ExprBody { $$.pn = p.ExprBinary(LXOR, $1.pn, $3.pn); }
  | ExprBody AND ExprBody { $$.pn = p.ExprBinary(AND, $1.pn, $3.pn); }
  | ExprBody OR ExprBody { $$.pn = p.ExprBinary(OR, $1.pn, $3.pn); }
  | ExprBody XOR ExprBody { $$.pn = p.ExprBinary(XOR, $1.pn, $3.pn); }
  | ExprBody NAND ExprBody { $$.pn = p.ExprBinary(NAND, $1.pn, $3.pn); }
  | ExprBody NOR ExprBody { $$.pn = p.ExprBinary(NOR, $1.pn, $3.pn); }
  | ExprBody NXOR ExprBody { $$.pn = p.ExprBinary(NXOR, $1.pn, $3.pn); }
  | ExprBody LNAND ExprBody { $$.pn = p.ExprBinary(LNAND, $1.pn, $3.pn); }
  | ExprBody LNOR ExprBody { $$.pn = p.ExprBinary(LNOR, $1.pn, $3.pn); }
  | ExprBody LNXOR ExprBody { $$.pn = p.ExprBinary(LNXOR, $1.pn, $3.pn); }
  | '-' ExprBody %prec PREFIX { $$.pn = p.ExprUnary(UMINUS, $2.pn); }
  | '~' ExprBody %prec PREFIX { $$.pn = p.ExprUnary('~', $2.pn); }
  | LNOT ExprBody %prec PREFIX { $$.pn = p.ExprUnary(LNOT, $2.pn); }
  | SQR ExprBody %prec PREFIX { $$.pn = p.ExprUnary(SQR, $2.pn); }
  | SIN ExprBody %prec PREFIX { $$.pn = p.ExprUnary(SIN, $2.pn); }
  | NCD ExprBody %prec PREFIX { $$.pn = p.ExprUnary(NCD, $2.pn); }
  | DCD ExprBody %prec PREFIX { $$.pn = p.ExprUnary(DCD, $2.pn); }
  | COS ExprBody %prec PREFIX { $$.pn = p.ExprUnary(COS, $2.pn); }
  | DIV32 ExprBody %prec PREFIX { $$.pn = p.ExprUnary(DIV32, $2.pn); }
  | ABS ExprBody %prec PREFIX { $$.pn = p.ExprUnary(ABS, $2.pn); }
  | '(' ExprBody ')' { $$.pn = $2.pn; }
  | ExprBody SHIFTR ExprBody { $$.pn = p.ExprBinary(SHIFTR, $1.pn, $3.pn); }
  | ExprBody SHIFTL ExprBody { $$.pn = p.ExprBinary(SHIFTL, $1.pn, $3.pn); }
  | ExprBody REV ExprBody { $$.pn = p.ExprBinary(REV, $1.pn, $3.pn); }
  | ExprBody DIG ExprBody { $$.pn = p.ExprBinary(DIG, $1.pn, $3.pn); }
  | ExprBody MAX ExprBody { $$.pn = p.ExprBinary(MAX, $1.pn, $3.pn); }
  | ExprBody MIN ExprBody { $$.pn = p.ExprBinary(MIN, $1.pn, $3.pn); }
  | SymbolRef { $$.pn = $1.pn; }
  | DataLabelRef { $$.pn = $1.pn; }
  | ConstantRef { $$.pn = $1.pn; }
  | IsRef { $$.pn = $1.pn; }
  | NumberLiteral { $$.pn = $1.pn; }
  | VariableRef { $$.pn = $1.pn; }
  ;

/* Value: the NUMBER leaf of the expression's 16-bit value in pn, the value in n. */
ConstExpression : ConstExprBody { $$.pn = p.ConstExpression($1.pn); $$.n = p.ConstValue($$.pn); } ;

ConstExprBody
  : ConstExprBody '+' ConstExprBody { $$.pn = p.ConstBinary('+', $1.pn, $3.pn); }
  | ConstExprBody '-' ConstExprBody { $$.pn = p.ConstBinary('-', $1.pn, $3.pn); }
  | ConstExprBody '*' ConstExprBody { $$.pn = p.ConstBinary('*', $1.pn, $3.pn); }
  | ConstExprBody '/' ConstExprBody { $$.pn = p.ConstBinary('/', $1.pn, $3.pn); }
  | ConstExprBody AND ConstExprBody { $$.pn = p.ConstBinary(AND, $1.pn, $3.pn); }
  | ConstExprBody OR ConstExprBody { $$.pn = p.ConstBinary(OR, $1.pn, $3.pn); }
  | ConstExprBody XOR ConstExprBody { $$.pn = p.ConstBinary(XOR, $1.pn, $3.pn); }
  | ConstExprBody SHIFTR ConstExprBody { $$.pn = p.ConstBinary(SHIFTR, $1.pn, $3.pn); }
  | ConstExprBody SHIFTL ConstExprBody { $$.pn = p.ConstBinary(SHIFTL, $1.pn, $3.pn); }
  | SymbolRef { $$.pn = $1.pn; }
  | IsRef { $$.pn = $1.pn; }
  | ConstantRef { $$.pn = $1.pn; }
  | NumberLiteral { $$.pn = $1.pn; }
  ;

VariableRef
  : VARNAME { $$.pn = p.VarRef($1.pSym); }
  | VARNAME IndexOpen Expression IndexClose { $$.pn = p.VarRefIndex($1.pSym, $2.n, $3.pn, $4.n); }
  | VARNAME VARMOD { $$.pn = p.VarRefMod($1.pSym, $2.pSym); }
  | VARNAME IndexOpen Expression IndexClose VARMOD
      { $$.pn = p.VarRefIndexMod($1.pSym, $2.n, $3.pn, $4.n, $5.pSym); }
  | VARNAME '[' error ']' { $$.pn = p.VarRefBadIndex($1.pSym, FIRST); }
  | VARNAME IndexOpen Expression IndexClose VARMOD IndexOpen Expression IndexClose
      { $$.pn = p.VarRefIndexModIndex($1.pSym, $2.n, $3.pn, $4.n, $5.pSym, $6.n, $7.pn, $8.n); }
  | VARNAME VARMOD IndexOpen Expression IndexClose
      { $$.pn = p.VarRefModIndex($1.pSym, $2.pSym, $3.n, $4.pn, $5.n); }
  ;

IndexOpen
  : '[' { $$.n = '['; }
  | '(' { $$.n = '('; }
  ;

IndexClose
  : ']' { $$.n = ']'; }
  | ')' { $$.n = ')'; }
  ;

SymbolRef
  : SYMBOLNAME { $$.pn = p.SymbolRef($1.pSym); }
  | SYMBOLNAME IndexOpen ConstExpression IndexClose
      { $$.pn = p.SymbolRefIndex($1.pSym, $2.n, $3.pn, $4.n); }
  ;

DataLabelRef : DATANAME { $$.pn = p.LeafSym(DATANAME, $1.pSym); $$.pSym = $1.pSym; } ;

ConstantRef : CONNAME { $$.pn = p.LeafSym(CONNAME, $1.pSym); } ;

IsRef : IS { $$.pn = p.LeafIs(); } ;

NumberLiteral : NUMBER { $$.pn = p.LeafNumber($1.n); } ;

CloseBracket
  : error { if (FIRST) p.Err2("Expected ']'."); }
  | ']'
  ;

OpenBracket
  : error { if (FIRST) p.Err2("Expected '['."); }
  | '['
  ;

%%

/* ---- the driver ---- */

// Fetches the next token and its value. String texts are moved into the
// node arena at once, so nothing on the value stack owns heap memory.
static int NextTokenValue(TokenScanner& scanner, NodeArena& nodes, KzlValue* pValue) {
  int nTok = scanner.NextToken();
  *pValue = KzlValue{};
  if (nTok < 0) return nTok;
  TokenValueType& token = scanner.value;
  pValue->n = token.wValue;
  pValue->pSym = token.pSym;
  if (nTok == STRING && token.pszString) {
    pValue->psz = nodes.Text(token.pszString);
    free(token.pszString);
    token.pszString = nullptr;
  }
  return nTok;
}

// The error productions report their messages once per error: Bison, unlike
// a classic yacc driver, goes back to the error token after every further
// failure during a recovery, so more error productions may be reduced for
// the same mistake. Only the first of them speaks. A later statement's own
// error production speaks as well, also when it is reduced while the
// recovery from the earlier mistake still runs (Bison counts no new error
// then): the statements completed so far tell the two apart.
bool Parser::FirstForError(int nErrors) {
  if (nErrors == nErrorsSeen && nStatementsDone == nStatementSpoken) return false;
  nErrorsSeen = nErrors;
  nStatementSpoken = nStatementsDone;
  job.report.MarkSyntaxErrorLine(CurFile(), CurLine());
  return true;
}

void Parser::SyntaxError() {
  nSyntaxErrorLine = CurLine();
  job.report.MarkSyntaxErrorLine(CurFile(), CurLine());
}

// A parse that stops early leaves the rest of its file unread. Pass 2
// reports it; a file whose pass-1 parse stopped but whose pass-2 parse got
// through (the declarations after the stop were never collected) is
// reported when its pass 2 ends, so each stop counts once.
void Parser::ParseStopped(int nLine, const char* pszMessage) {
  if (!Pass2()) {
    session.passOneStops.emplace(job.pszSourceName, ParseStop{nLine, pszMessage});
    return;
  }
  session.passOneStops.erase(job.pszSourceName);
  job.report.ErrorWithEcho(job.fpSource, nLine, CurFile(), "%s", pszMessage);
}

void Parser::ParseCompleted() {
  if (!Pass2()) return;
  auto it = session.passOneStops.find(job.pszSourceName);
  if (it == session.passOneStops.end()) return;
  job.report.ErrorWithEcho(job.fpSource, it->second.nLine, CurFile(), "%s", it->second.sMessage.c_str());
  session.passOneStops.erase(it);
}

namespace {
// The parser stacks, released however the parse ends (a fatal error too).
struct ParserStacks {
  yypstate* ps = yypstate_new();
  ~ParserStacks() {
    if (ps) yypstate_delete(ps);
  }
};
}  // namespace

int Parser::Run() {
  ParserStacks stacks;
  if (!stacks.ps) job.report.Fatal("Not enough space for parser stacks.");
  int nStatus;
  do {
    KzlValue value;
    int nTok = NextTokenValue(scanner, nodes, &value);
    if (nTok == -2) {
      // The scanner gave up (a token longer than its buffer).
      nStatus = -2;
      break;
    }
    if (nTok < 0) nTok = 0;
    std::string sNote = SeeToken(tokens, nTok, scanner.Text());
    if (!sNote.empty()) job.report.NoteForLine(CurFile(), CurLine(), sNote);
    nStatus = yypush_parse(stacks.ps, nTok, &value, *this);
  } while (nStatus == YYPUSH_MORE);
  switch (nStatus) {
    case 0:
      ParseCompleted();
      return 0;
    case -2:
      ParseStopped(CurLine(), "Token too long; the rest of the file is not parsed.");
      return 1;
    case 2:
      ParseStopped(CurLine(), "Parser stack overflow");
      return 1;
    default:
      ParseStopped(nSyntaxErrorLine, "Syntax error; the rest of the file is not parsed.");
      return 1;
  }
}
