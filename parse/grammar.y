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
#include "parse/builders.h"
#include "parse/hints.h"
#include "parse/parse_actions.h"
#include "parse/parser.h"

// At most 150 states are stacked; the stack never grows.
#define YYINITDEPTH 150
#define YYMAXDEPTH 150

// The line of the token at which the latest syntax error was found: a
// parse that cannot recover reads on to the end of the file, and its
// message names this line.
static int nSyntaxErrorLine = 0;

static void yyerror(const char*) {
  // The driver's own messages are silent: the visible syntax messages come
  // from the error productions, and a note on the cause may follow them.
  nSyntaxErrorLine = CurLine();
  MarkSyntaxErrorLine(CurFile(), CurLine());
}

#define P2 (Pass2())

// The error productions report their messages once per error: Bison, unlike
// a classic yacc driver, goes back to the error token after every further
// failure during a recovery, so more error productions may be reduced for
// the same mistake. Only the first of them speaks. A later statement's own
// error production speaks as well, also when it is reduced while the
// recovery from the earlier mistake still runs (Bison counts no new error
// then): the statements completed so far tell the two apart.
static int nErrorsSeen = 0;
static int nStatementsDone = 0;
static int nStatementSpoken = -1;
static bool FirstForError(int nErrors) {
  if (nErrors == nErrorsSeen && nStatementsDone == nStatementSpoken) return false;
  nErrorsSeen = nErrors;
  nStatementSpoken = nStatementsDone;
  MarkSyntaxErrorLine(CurFile(), CurLine());
  return true;
}
#define FIRST (FirstForError(yynerrs))
}

%define api.value.type {KzlValue}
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
  : StatementList { if (P2) ProgramList = $1.pn; }
  | error { YYABORT; }
  ;

StatementList
  : StatementList Statement StatementEnd { nStatementsDone++; $$.pn = P2 ? AppendStatement($1.pn, $2.pn) : nullptr; }
  | Statement StatementEnd { nStatementsDone++; $$.pn = P2 ? AppendStatement(nullptr, $1.pn) : nullptr; }
  ;

StatementEnd : NEWLINE | ':' ;

Statement
  : %empty { $$.pn = nullptr; }
  | error { $$.pn = nullptr; if (FIRST) Err2("Syntax error."); if (P2) $$.pn = EmptyStmt(); }
  | EndAsmStatement { $$.pn = WrapStatement($1.pn, STMT_B); }
  | AtLine { $$.pn = WrapStatement($1.pn, STMT_B); }
  | IncludeStatement { $$.pn = WrapStatement($1.pn, STMT_B); }
  | EnableStatement { $$.pn = WrapStatement($1.pn, STMT_B); }
  | UnsupportedStatement { $$.pn = WrapStatement($1.pn, STMT_B); }
  | LibraryStatement { $$.pn = WrapStatement($1.pn, $1.n ? STMT_C : STMT_B); }
  | RemStatement { $$.pn = WrapStatement($1.pn, STMT_B); }
  | SymbolDeclaration { $$.pn = WrapStatement($1.pn, STMT_B); }
  | ConDeclaration { $$.pn = WrapStatement($1.pn, STMT_B); }
  | DefineStatement { $$.pn = WrapStatement($1.pn, STMT_B); }
  | BankStatement { $$.pn = WrapStatement($1.pn, $1.n ? STMT_C : STMT_B); }
  | EepromStatement { $$.pn = WrapStatement($1.pn, $1.n ? STMT_C : STMT_B); }
  | DataStatement { $$.pn = WrapStatement($1.pn, STMT_B); }
  | OnDebugStatement { $$.pn = WrapStatement($1.pn, STMT_B); }
  | OnInterruptStatement { $$.pn = WrapStatement($1.pn, STMT_B); }
  | LabelDefinition { $$.pn = WrapStatement($1.pn, STMT_B); }
  | LabelPlacement { $$.pn = WrapStatement($1.pn, STMT_B); }
  | EndSelectStatement { $$.pn = WrapStatement($1.pn, STMT_A); }
  | CaseElseStatement { $$.pn = WrapStatement($1.pn, STMT_A); }
  | CaseStatement { $$.pn = WrapStatement($1.pn, STMT_A); }
  | SelectStatement { $$.pn = WrapStatement($1.pn, STMT_A); }
  | EndifStatement { $$.pn = WrapStatement($1.pn, STMT_A); }
  | ElseStatement { $$.pn = WrapStatement($1.pn, STMT_A); }
  | IfStatement { $$.pn = WrapStatement($1.pn, STMT_A); }
  | NextStatement { $$.pn = WrapStatement($1.pn, STMT_A); }
  | ForStatement { $$.pn = WrapStatement($1.pn, STMT_A); }
  | WendStatement { $$.pn = WrapStatement($1.pn, STMT_A); }
  | WhileStatement { $$.pn = WrapStatement($1.pn, STMT_A); }
  | AsmBlock { $$.pn = WrapStatement($1.pn, STMT_A); }
  | Command { $$.pn = WrapStatement($1.pn, $1.n ? STMT_C : STMT_A); }
  | ListStatement { $$.pn = $1.pn; }
  | VarDeclaration { $$.pn = $1.pn; }
  ;

LabelPlacement : LabelRef { $$.pn = LabelPlacement($1.pSym); } ;

LabelDefinition : NEWNAME { $$.pn = LabelDefinition($1.pSym); } ;

/* The empty marker between an inline statement and the ':' that follows it
   is folded into the list: the ':' is shifted, so the rest of the line
   belongs to the IF. */
InlineStatementList
  : %empty { $$.pn = nullptr; }
  | InlineStatementList ':' Command { $$.pn = P2 ? JoinSeq($1.pn, $3.pn) : nullptr; }
  | Command { $$.pn = $1.pn; }
  ;

Command
  : RESUME { $$.n = 0; $$.pn = BuildCommand(RESUME); }
  | FREQOUT Expression ',' Expression ',' Expression
      { $$.n = 0; $$.pn = CmdFreqout($2.pn, $4.pn, $6.pn, nullptr); }
  | HIGHKIND ExpressionList { $$.n = 0; $$.pn = BuildCommand($1.pSym->nKind, $2.pn); }
  | LCDOUT OutputItemList
      { $$.n = 0; $$.pn = CmdSerial2(LCDOUT, nullptr, nullptr, nullptr, nullptr, $2.pn); }
  | DEBUG OutputItemList
      { $$.n = 0; $$.pn = CmdSerial2(DEBUG, nullptr, nullptr, nullptr, nullptr, $2.pn); }
  | POKECODE ConstantList { $$.n = 0; $$.pn = CmdPokecode($2.pn); }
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
      { $$.n = 0; $$.pn = CmdOutVar(PEEKCODE, $4.pn, $2.pn, $4.pn, nullptr); }
  | WRITECODE Expression ',' Expression { $$.n = 0; $$.pn = BuildCommand(WRITECODE, $2.pn, $4.pn); }
  | READCODE Expression ',' Expression
      { $$.n = 0; $$.pn = CmdOutVar(READCODE, $4.pn, $2.pn, $4.pn, nullptr); }
  | ADCIN Expression ',' Expression
      { $$.n = 0; $$.pn = CmdOutVar(ADCIN, $4.pn, $2.pn, $4.pn, nullptr); }
  | SHIFTOUT Expression ',' Expression ',' Expression ',' OpenBracket ShiftOutItemList CloseBracket
      { $$.n = 0; $$.pn = CmdShift(SHIFTOUT, $2.pn, $4.pn, $6.pn, $9.pn); }
  | SHIFTIN Expression ',' Expression ',' Expression ',' OpenBracket ShiftInItemList CloseBracket
      { $$.n = 0; $$.pn = CmdShift(SHIFTIN, $2.pn, $4.pn, $6.pn, $9.pn); }
  | DTMFOUT Expression ',' Expression ',' Expression ',' OpenBracket ExpressionList CloseBracket
      { $$.n = 0; $$.pn = CmdDtmfout($2.pn, $4.pn, $6.pn, $9.pn); }
  | DTMFOUT Expression ',' OpenBracket ExpressionList CloseBracket
      { $$.n = 0; $$.pn = CmdDtmfout($2.pn, nullptr, nullptr, $5.pn); }
  | SOUND Expression ',' OpenBracket ExpressionList CloseBracket
      { $$.n = 0; $$.pn = CmdSound($2.pn, $5.pn); }
  | FREQOUT Expression ',' Expression ',' Expression ',' Expression
      { $$.n = 0; $$.pn = CmdFreqout($2.pn, $4.pn, $6.pn, $8.pn); }
  | RCTIME Expression ',' Expression ',' Expression
      { $$.n = 0; $$.pn = CmdOutVar(RCTIME, $6.pn, $2.pn, $4.pn, $6.pn); }
  | PULSIN Expression ',' Expression ',' Expression
      { $$.n = 0; $$.pn = CmdOutVar(PULSIN, $6.pn, $2.pn, $4.pn, $6.pn); }
  | POT Expression ',' Expression ',' Expression
      { $$.n = 0; $$.pn = CmdOutVar(POT, $6.pn, $2.pn, $4.pn, $6.pn); }
  | COUNT Expression ',' Expression ',' Expression
      { $$.n = 0; $$.pn = CmdOutVar(COUNT, $6.pn, $2.pn, $4.pn, $6.pn); }
  | READ Expression ',' Expression
      { $$.n = 0; $$.pn = CmdOutVar(READ, $4.pn, $2.pn, $4.pn, nullptr); }
  | PEEK Expression ',' Expression
      { $$.n = 0; $$.pn = CmdOutVar(PEEK, $4.pn, $2.pn, $4.pn, nullptr); }
  | HPWM Expression ',' Expression ',' Expression
      { $$.n = 0; $$.pn = BuildCommand(HPWM, $2.pn, $4.pn, $6.pn); }
  | PWM Expression ',' Expression ',' Expression
      { $$.n = 0; $$.pn = BuildCommand(PWM, $2.pn, $4.pn, $6.pn); }
  | BUTTON Expression ',' Expression ',' Expression ',' Expression ',' Expression ',' Expression ',' LabelOperand
      { $$.n = 0; $$.pn = CmdButton($2.pn, $4.pn, $6.pn, $8.pn, $10.pn, $12.pn, $14.pn); }
  | SWAP Expression ',' Expression { $$.n = 0; $$.pn = CmdSwap($2.pn, $4.pn); }
  | RANDOM Expression { $$.n = 0; $$.pn = CmdRandom($2.pn); }
  | WRITE Expression ',' Expression { $$.n = 0; $$.pn = BuildCommand(WRITE, $2.pn, $4.pn); }
  | POKE Expression ',' Expression { $$.n = 0; $$.pn = BuildCommand(POKE, $2.pn, $4.pn); }
  | PULSOUT Expression ',' Expression { $$.n = 0; $$.pn = BuildCommand(PULSOUT, $2.pn, $4.pn); }
  | ERASECODE Expression { $$.n = 0; $$.pn = BuildCommand(ERASECODE, $2.pn); }
  | SLEEP Expression { $$.n = 0; $$.pn = BuildCommand(SLEEP, $2.pn); }
  | PAUSEUS Expression { $$.n = 0; $$.pn = BuildCommand(PAUSEUS, $2.pn); }
  | PAUSE Expression { $$.n = 0; $$.pn = BuildCommand(PAUSE, $2.pn); }
  | NAP Expression { $$.n = 0; $$.pn = BuildCommand(NAP, $2.pn); }
  | TOGGLE Expression { $$.n = 0; $$.pn = BuildCommand(TOGGLE, $2.pn); }
  | REVERSE Expression { $$.n = 0; $$.pn = BuildCommand(REVERSE, $2.pn); }
  | LOW Expression { $$.n = 0; $$.pn = BuildCommand(LOW, $2.pn); }
  | HIGH Expression { $$.n = 0; $$.pn = BuildCommand(HIGH, $2.pn); }
  | OUTPUT Expression { $$.n = 0; $$.pn = BuildCommand(OUTPUT, $2.pn); }
  | INPUT Expression { $$.n = 0; $$.pn = BuildCommand(INPUT, $2.pn); }
  | RESUME LabelRef { $$.n = 0; $$.pn = Jump(RESUME, $2.pSym); }
  | RESUME NEWNAME { $$.n = 0; $$.pn = NotALabel($2.pSym); }
  | END { $$.n = 0; $$.pn = BuildCommand(END); }
  | CLEARWDT { $$.n = 0; $$.pn = BuildCommand(CLEARWDT); }
  | CLEAR { $$.n = 0; $$.pn = BuildCommand(CLEAR); }
  | STOP { $$.n = 0; $$.pn = BuildCommand(STOP); }
  | RETURN { $$.n = 0; $$.pn = BuildCommand(RETURN); }
  ;

VarDeclaration
  : VariableRef VAR VariableRef SystemOption
      { $$.pn = nullptr; Err1("Variable already an alias"); if (P2) $$.pn = VarAlias($1.pn, $3.pn, $4.n); }
  | NEWNAME VAR VariableRef SystemOption { $$.pn = VarAliasNew($1.pSym); }
  | VariableRef VAR TypeName EXT { $$.pn = VarRedefined(); }
  | NEWNAME VAR TypeName EXT { $$.pn = VarExt($1.pSym, $3.n); }
  | VariableRef VAR TypeName ArrayDimension Placement SystemOption { $$.pn = VarRedefined(); }
  | NEWNAME VAR TypeName ArrayDimension Placement SystemOption
      { $$.pn = VarNew($1.pSym, $3.n, $4.n, $5.n, $6.n); }
  ;

TypeName
  : error { $$.n = VF_BYTE; if (FIRST) Err2("Bad data type."); }
  | BIT { $$.n = VF_BIT; }
  | BYTE { $$.n = VF_BYTE; }
  | WORD { $$.n = VF_WORD; }
  ;

ArrayDimension
  : %empty { $$.n = 1; }
  | IndexOpen ConstExpression IndexClose { CheckBrackets($1.n, $3.n, true); $$.n = $2.n; }
  ;

Placement
  : %empty { $$.n = -1; }
  | error { $$.n = -1; if (FIRST) Err2("Bad BANK number."); }
  | PlacementItem { $$.n = $1.n; }
  ;

PlacementItem
  : ConstExpression { $$.n = PlacementConst($1.pn); }
  | BANK { $$.n = PlacementBank($1.pSym); }
  ;

SystemOption
  : %empty { $$.n = 0; }
  | SYSTEM { $$.n = VF_SYSTEM; }
  ;

ConDeclaration
  : CONNAME CON EXT { $$.pn = ConExtDeclare($1.pSym, true); }
  | CONNAME CON ConstExpression ConSuffix { $$.pn = ConDeclare($1.pSym, true, $3.pn, $4.n); }
  | NEWNAME CON EXT { $$.pn = ConExtDeclare($1.pSym, false); }
  | NEWNAME CON ConstExpression ConSuffix { $$.pn = ConDeclare($1.pSym, false, $3.pn, $4.n); }
  ;

ConSuffix
  : %empty { $$.n = 0; }
  | error { $$.n = 0; if (FIRST) Err2("Bad constant predicut."); }
  | SYSTEM { $$.n = VF_SYSTEM; }
  ;

SymbolDeclaration
  : SYMBOL SYMBOLNAME '=' ConstExpression { $$.pn = SymbolConstExisting($2.pSym, $4.pn); }
  | SYMBOL VariableRef '=' VariableRef
      { $$.pn = nullptr; Err1("Redefinition of SYMBOL."); if (P2) $$.pn = SymbolAlias($2.pn, $4.pn); }
  | SYMBOL NEWNAME '=' ConstExpression { $$.pn = SymbolConstNew($2.pSym, $4.pn); }
  | SYMBOL NEWNAME '=' VariableRef { $$.pn = SymbolAliasNew($2.pSym); }
  ;

DataStatement
  : DATA DataItemList { $$.pn = DataStatement(nullptr, false, $2.pn); }
  | DataLabelRef DATA DataItemList { $$.pn = DataStatement($1.pSym, false, $3.pn); }
  | NEWNAME DATA DataItemList { $$.pn = DataStatement($1.pSym, true, $3.pn); }
  ;

DataItemList
  : DataItemList ',' DataItem { $$.pn = DataListJoin($1.pn, $3.pn); }
  | DataItem { $$.pn = $1.pn; }
  ;

DataItem
  : %empty { $$.pn = nullptr; }
  | ConstExpression { $$.pn = DataItemValue($1.pn); }
  | TypeName DATANAME { $$.pn = DataItemTypedName($1.n, $2.pSym); }
  | TypeName IndexOpen ConstExpression IndexClose { $$.pn = DataItemSkip($1.n, $2.n, $3.pn, $4.n); }
  | TypeName ConstExpression { $$.pn = DataItemTyped($1.n, $2.pn); }
  | ConstExpression IndexOpen ConstExpression IndexClose
      { $$.pn = DataItemRepeat($1.pn, $2.n, $3.pn, $4.n); }
  | IndexOpen ConstExpression IndexClose { $$.pn = DataItemSkip(VF_BYTE, $1.n, $2.pn, $3.n); }
  | '@' ConstExpression { $$.pn = DataItemOrg($2.pn); }
  | DATANAME { $$.pn = DataItemName($1.pSym); }
  | StringItem { $$.pn = $1.pn; }
  ;

EepromStatement
  : EEPROM error { $$.n = 1; $$.pn = nullptr; if (FIRST) Err2("EEPROM statement."); if (P2) $$.pn = EmptyStmt(); }
  | EEPROM ConstExpression ',' ConstExpression { $$.n = 0; $$.pn = EepromRange($2.pn, $4.pn); }
  | EEPROM ConstExpression ',' OpenBracket ConstantList CloseBracket
      { $$.n = 0; $$.pn = EepromData($2.pn, $5.pn); }
  | EEPROM OpenBracket ConstantList CloseBracket { $$.n = 0; $$.pn = EepromData(nullptr, $3.pn); }
  ;

BankStatement
  : PlacementItem error { $$.n = 1; $$.pn = nullptr; if (FIRST) Err2("Bad BANK statement."); if (P2) $$.pn = EmptyStmt(); }
  | PlacementItem ConstExpression ',' ConstExpression
      { $$.n = 0; $$.pn = BankStatement($1.n, $2.pn, $4.pn); }
  ;

DefineStatement
  : DEFINE DEFINENAME { $$.pn = DefineStatement($2.pSym, true); }
  | DEFINE NEWNAME { $$.pn = DefineStatement($2.pSym, false); }
  ;

IncludeStatement : INCLUDE STRING { $$.pn = IncludeStatement($2.psz); } ;

LibraryStatement
  : LIBRARY error { $$.n = 1; $$.pn = nullptr; if (FIRST) ErrBoth("LIBRARY, Bad parameter."); if (P2) $$.pn = EmptyStmt(); }
  | LIBRARY STRING { $$.n = 0; $$.pn = LibraryStatement($2.psz); }
  ;

ListStatement
  : LIST error { $$.pn = nullptr; if (FIRST) Err2("Bad parameter to LIST command."); if (P2) $$.pn = EmptyStmt(); }
  | LIST OFF { $$.pn = ListStatement(false); }
  | LIST ON { $$.pn = ListStatement(true); }
  ;

RemStatement : REM { $$.pn = RemStatement(); } ;

AtLine : '@' { $$.pn = AtLine(); } ;

AsmBlock : ASM { $$.pn = AsmBlock(); } ;

EndAsmStatement : ENDASM { $$.pn = EndAsm(); } ;

Assignment
  : CONNAME '=' Expression { $$.pn = AssignConst($1.pSym); }
  | VariableRef '=' Expression { $$.pn = AssignVar($1.pn, $3.pn); }
  ;

LetStatement : LET Assignment { $$.pn = $2.pn; } ;

JumpStatement
  : GOSUB NEWNAME { $$.pn = NotALabel($2.pSym); }
  | GOTO NEWNAME { $$.pn = NotALabel($2.pSym); }
  | GOSUB LabelRef { $$.pn = Jump(GOSUB, $2.pSym); }
  | GOTO LabelRef { $$.pn = Jump(GOTO, $2.pSym); }
  | CALL NEWNAME { $$.pn = CallNew($2.pSym); }
  | CALL LabelRef { $$.pn = Jump(CALL, $2.pSym); }
  ;

IfStatement
  : IF Expression THEN InlineStatementList { $$.pn = IfInline($2.pn, $4.pn); }
  | IF Expression { $$.pn = IfNoThen($2.pn); }
  | IF Expression THEN NEWNAME { $$.pn = NotALabel($4.pSym); }
  | IF Expression THEN LabelRef { $$.pn = IfLabel($2.pn, $4.pSym); }
  ;

WhileStatement : WHILE Expression { $$.pn = BuildCondStatement(WHILE, $2.pn); } ;

WendStatement : WEND { $$.pn = P2 ? Node(WEND) : nullptr; } ;

ElseStatement : ELSE { $$.pn = P2 ? Node(ELSE) : nullptr; } ;

EndifStatement : ENDIF { $$.pn = P2 ? Node(ENDIF) : nullptr; } ;

ForStatement
  : FOR Assignment TO Expression { $$.pn = ForStatement($2.pn, $4.pn, nullptr, 0); }
  | FOR Assignment TO Expression STEP StepMark '-' Expression
      { $$.pn = ForStatement($2.pn, $4.pn, $8.pn, '-'); }
  | FOR Assignment TO Expression STEP Expression { $$.pn = ForStatement($2.pn, $4.pn, $6.pn, 0); }
  ;

StepMark : %empty %prec STEPMARK ;

NextStatement
  : NEXT { $$.pn = P2 ? Node(NEXT) : nullptr; }
  | NEXT VariableRef { $$.pn = P2 ? Node(NEXT, $2.pn) : nullptr; }
  ;

SelectStatement : SELECT CASE Expression { $$.pn = P2 ? Node(SELECT, $3.pn) : nullptr; } ;

CaseStatement : CASE CaseList { $$.pn = CaseStatement($2.pn); } ;

CaseList
  : %empty { $$.pn = nullptr; }
  | CaseList ',' Expression { $$.pn = ListAppend($1.pn, $3.pn); }
  | Expression { $$.pn = $1.pn; }
  ;

CaseElseStatement : CASE ELSE { $$.pn = P2 ? Node(CASEELSE) : nullptr; } ;

EndSelectStatement : END SELECT { $$.pn = P2 ? Node(ENDSELECT) : nullptr; } ;

OnDebugStatement
  : ON DEBUG GOTO NEWNAME { $$.pn = NotALabel($4.pSym); }
  | ON DEBUG GOTO LabelRef { $$.pn = OnDebug($4.pSym); }
  ;

OnInterruptStatement
  : ON INTERRUPT GOTO NEWNAME { $$.pn = NotALabel($4.pSym); }
  | ON INTERRUPT GOTO LabelRef { $$.pn = OnInterrupt($4.pSym); }
  ;

EnableStatement
  : ENABLE { $$.pn = EnableDisable(ENABLE, 0); }
  | DISABLE { $$.pn = EnableDisable(DISABLE, 0); }
  | DISABLE DEBUG { $$.pn = EnableDisable(DISABLE, DEBUG); }
  | DISABLE INTERRUPT { $$.pn = EnableDisable(DISABLE, INTERRUPT); }
  | ENABLE DEBUG { $$.pn = EnableDisable(ENABLE, DEBUG); }
  | ENABLE INTERRUPT { $$.pn = EnableDisable(ENABLE, INTERRUPT); }
  ;

UnsupportedStatement : UnsupportedKeyword ExpressionList { $$.pn = UnsupportedCommand($1.n); } ;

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
      { $$.n = 0; $$.pn = CmdI2C(I2CREAD, $2.pn, $4.pn, $6.pn, nullptr, nullptr, nullptr); }
  | I2CREAD Expression ',' Expression ',' Expression ',' ExpressionList
      { $$.n = 0; $$.pn = CmdI2C(I2CREAD, $2.pn, $4.pn, $6.pn, $8.pn, nullptr, nullptr); }
  | I2CREAD Expression ',' Expression ',' Expression ',' OpenBracket I2cReadItemList CloseBracket
      { $$.n = 0; $$.pn = CmdI2C(I2CREAD, $2.pn, $4.pn, $6.pn, nullptr, $9.pn, nullptr); }
  | I2CREAD Expression ',' Expression ',' Expression ',' ExpressionList ',' OpenBracket I2cReadItemList CloseBracket
      { $$.n = 0; $$.pn = CmdI2C(I2CREAD, $2.pn, $4.pn, $6.pn, $8.pn, $11.pn, nullptr); }
  | I2CWRITE Expression ',' Expression ',' Expression
      { $$.n = 0; $$.pn = CmdI2C(I2CWRITE, $2.pn, $4.pn, $6.pn, nullptr, nullptr, nullptr); }
  | I2CWRITE Expression ',' Expression ',' Expression ',' ExpressionList
      { $$.n = 0; $$.pn = CmdI2C(I2CWRITE, $2.pn, $4.pn, $6.pn, $8.pn, nullptr, nullptr); }
  | I2CWRITE Expression ',' Expression ',' Expression ',' OpenBracket I2cWriteItemList CloseBracket
      { $$.n = 0; $$.pn = CmdI2C(I2CWRITE, $2.pn, $4.pn, $6.pn, nullptr, $9.pn, nullptr); }
  | I2CWRITE Expression ',' Expression ',' Expression ',' ExpressionList ',' OpenBracket I2cWriteItemList CloseBracket
      { $$.n = 0; $$.pn = CmdI2C(I2CWRITE, $2.pn, $4.pn, $6.pn, $8.pn, $11.pn, nullptr); }
  | I2CREAD error { $$.n = 1; $$.pn = nullptr; if (FIRST) Err2("I2CREAD"); if (P2) $$.pn = EmptyStmt(); }
  | I2CWRITE error { $$.n = 1; $$.pn = nullptr; if (FIRST) Err2("I2CWRITE"); if (P2) $$.pn = EmptyStmt(); }
  | I2CWRITE Expression ',' Expression ',' Expression ',' ExpressionList ',' OpenBracket I2cWriteItemList CloseBracket ',' LabelRef
      { $$.n = 0; $$.pn = CmdI2C(I2CWRITE, $2.pn, $4.pn, $6.pn, $8.pn, $11.pn, LabelLeaf($14.pSym)); }
  | I2CWRITE Expression ',' Expression ',' Expression ',' OpenBracket I2cWriteItemList CloseBracket ',' LabelRef
      { $$.n = 0; $$.pn = CmdI2C(I2CWRITE, $2.pn, $4.pn, $6.pn, nullptr, $9.pn, LabelLeaf($12.pSym)); }
  | I2CWRITE Expression ',' Expression ',' Expression ',' ExpressionList ',' LabelRef
      { $$.n = 0; $$.pn = CmdI2C(I2CWRITE, $2.pn, $4.pn, $6.pn, $8.pn, nullptr, LabelLeaf($10.pSym)); }
  | I2CWRITE Expression ',' Expression ',' Expression ',' LabelRef
      { $$.n = 0; $$.pn = CmdI2C(I2CWRITE, $2.pn, $4.pn, $6.pn, nullptr, nullptr, LabelLeaf($8.pSym)); }
  | I2CREAD Expression ',' Expression ',' Expression ',' ExpressionList ',' OpenBracket I2cReadItemList CloseBracket ',' LabelRef
      { $$.n = 0; $$.pn = CmdI2C(I2CREAD, $2.pn, $4.pn, $6.pn, $8.pn, $11.pn, LabelLeaf($14.pSym)); }
  | I2CREAD Expression ',' Expression ',' Expression ',' OpenBracket I2cReadItemList CloseBracket ',' LabelRef
      { $$.n = 0; $$.pn = CmdI2C(I2CREAD, $2.pn, $4.pn, $6.pn, nullptr, $9.pn, LabelLeaf($12.pSym)); }
  | I2CREAD Expression ',' Expression ',' Expression ',' ExpressionList ',' LabelRef
      { $$.n = 0; $$.pn = CmdI2C(I2CREAD, $2.pn, $4.pn, $6.pn, $8.pn, nullptr, LabelLeaf($10.pSym)); }
  | I2CREAD Expression ',' Expression ',' Expression ',' LabelRef
      { $$.n = 0; $$.pn = CmdI2C(I2CREAD, $2.pn, $4.pn, $6.pn, nullptr, nullptr, LabelLeaf($8.pSym)); }
  ;

I2cReadItemList
  : %empty { $$.pn = nullptr; }
  | I2cReadItemList ',' STR StrOperand { $$.pn = ListAppend($1.pn, I2cReadStr($4.pn, $4.pn2, $4.n)); }
  | I2cReadItemList ',' VariableRef { $$.pn = ListAppend($1.pn, $3.pn); }
  | STR StrOperand { $$.pn = I2cReadStr($2.pn, $2.pn2, $2.n); }
  | VariableRef { $$.pn = $1.pn; }
  ;

I2cWriteItemList
  : %empty { $$.pn = nullptr; }
  | I2cWriteItemList ',' StringItem { $$.pn = ListAppend($1.pn, $3.pn); }
  | I2cWriteItemList ',' STR StrOperand { $$.pn = ListAppend($1.pn, I2cWriteStr($4.pn, $4.pn2)); }
  | I2cWriteItemList ',' Expression { $$.pn = ListAppend($1.pn, $3.pn); }
  | StringItem { $$.pn = $1.pn; }
  | STR CountedVariable { $$.pn = I2cWriteStr($2.pn, $2.pn2); }
  | Expression { $$.pn = $1.pn; }
  ;

StrOperand
  : VariableRef { $$.pn = $1.pn; $$.pn2 = nullptr; $$.n = 0; }
  | VariableRef '\\' Expression { $$.pn = $1.pn; $$.pn2 = $3.pn; $$.n = 1; }
  ;

SerialStatement
  : SERIN Expression ',' Expression ',' SerinItemList
      { $$.pn = CmdSerial(SERIN, $2.pn, $4.pn, nullptr, nullptr, nullptr, $6.pn); }
  | SERIN Expression ',' Expression ',' Expression ',' LabelRef ',' SerinItemList
      { $$.pn = CmdSerial(SERIN, $2.pn, $4.pn, $6.pn, LabelLeaf($8.pSym), nullptr, $10.pn); }
  | SERIN Expression ',' Expression ',' Expression ',' NEWNAME ',' SerinItemList
      { $$.pn = NotALabel($8.pSym); }
  | SERIN Expression ',' Expression ',' OpenBracket ExpressionList CloseBracket
      { $$.pn = CmdSerial(SERIN, $2.pn, $4.pn, nullptr, nullptr, $7.pn, nullptr); }
  | SERIN Expression ',' Expression ',' Expression ',' LabelRef ',' OpenBracket ExpressionList CloseBracket
      { $$.pn = CmdSerial(SERIN, $2.pn, $4.pn, $6.pn, LabelLeaf($8.pSym), $11.pn, nullptr); }
  | SERIN Expression ',' Expression ',' Expression ',' NEWNAME ',' OpenBracket ExpressionList CloseBracket
      { $$.pn = NotALabel($8.pSym); }
  | SERIN Expression ',' Expression ',' OpenBracket ExpressionList CloseBracket ',' SerinItemList
      { $$.pn = CmdSerial(SERIN, $2.pn, $4.pn, nullptr, nullptr, $7.pn, $10.pn); }
  | SERIN Expression ',' Expression ',' Expression ',' LabelRef ',' OpenBracket ExpressionList CloseBracket ',' SerinItemList
      { $$.pn = CmdSerial(SERIN, $2.pn, $4.pn, $6.pn, LabelLeaf($8.pSym), $11.pn, $14.pn); }
  | SERIN Expression ',' Expression ',' Expression ',' NEWNAME ',' OpenBracket ExpressionList CloseBracket ',' SerinItemList
      { $$.pn = NotALabel($8.pSym); }
  | SEROUT Expression ',' Expression ',' Expression ',' NEWNAME ',' OpenBracket ExpressionList CloseBracket
      { $$.pn = NotALabel($8.pSym); }
  | SEROUT Expression ',' Expression ',' Expression ',' LabelRef ',' OpenBracket ExpressionList CloseBracket
      { $$.pn = CmdSerial(SEROUT, $2.pn, $4.pn, $6.pn, LabelLeaf($8.pSym), nullptr, $11.pn); }
  | SEROUT Expression ',' Expression ',' OpenBracket ExpressionList CloseBracket
      { $$.pn = CmdSerial(SEROUT, $2.pn, $4.pn, nullptr, nullptr, nullptr, $7.pn); }
  ;

/* A variable followed by ',' right after the mode is the first item, never
   a timeout: the ',' after a leading variable is shifted here. */
SerinItemList
  : %empty { $$.pn = nullptr; }
  | VariableRef { $$.pn = $1.pn; }
  | SerinItemSeq { $$.pn = $1.pn; }
  ;

SerinItemSeq
  : '#' VariableRef { $$.pn = DecimalItem($2.pn); }
  | ',' SerinItem { $$.pn = $2.pn; }
  | VariableRef ',' SerinItem { $$.pn = ListAppend($1.pn, $3.pn); }
  | SerinItemSeq ',' SerinItem { $$.pn = ListAppend($1.pn, $3.pn); }
  ;

SerinItem
  : '#' VariableRef { $$.pn = DecimalItem($2.pn); }
  | VariableRef { $$.pn = $1.pn; }
  ;

FormattedIoStatement
  : OWIN Expression ',' Expression
      { $$.pn = CmdSerial2(OWIN, $2.pn, $4.pn, nullptr, nullptr, nullptr); }
  | OWIN Expression ',' Expression ',' OpenBracket InputItemList CloseBracket
      { $$.pn = CmdSerial2(OWIN, $2.pn, $4.pn, nullptr, nullptr, $7.pn); }
  | OWOUT Expression ',' Expression
      { $$.pn = CmdSerial2(OWOUT, $2.pn, $4.pn, nullptr, nullptr, nullptr); }
  | OWOUT Expression ',' Expression ',' OpenBracket OutputItemList CloseBracket
      { $$.pn = CmdSerial2(OWOUT, $2.pn, $4.pn, nullptr, nullptr, $7.pn); }
  | OWOUT Expression ',' Expression ',' OpenBracket OutputItemList CloseBracket ',' LabelOperand
      { $$.pn = CmdSerial2(OWOUT, $2.pn, $4.pn, $10.pn, nullptr, $7.pn); }
  | OWOUT Expression ',' Expression ',' LabelOperand
      { $$.pn = CmdSerial2(OWOUT, $2.pn, $4.pn, $6.pn, nullptr, nullptr); }
  | OWIN Expression ',' Expression ',' OpenBracket InputItemList CloseBracket ',' LabelOperand
      { $$.pn = CmdSerial2(OWIN, $2.pn, $4.pn, $10.pn, nullptr, $7.pn); }
  | OWIN Expression ',' Expression ',' LabelOperand
      { $$.pn = CmdSerial2(OWIN, $2.pn, $4.pn, $6.pn, nullptr, nullptr); }
  | DEBUGIN LabelOperand TimeoutLabel ',' OpenBracket InputItemList CloseBracket
      { $$.pn = CmdDebugin($2.pn, $3.pn, $6.pn); }
  | DEBUGIN Expression ',' LabelOperand ',' OpenBracket InputItemList CloseBracket
      { $$.pn = CmdDebugin(nullptr, CmdXinTimeout($2.pn, $4.pn), $7.pn); }
  | DEBUGIN LabelOperand ',' OpenBracket InputItemList CloseBracket
      { $$.pn = CmdDebugin($2.pn, nullptr, $5.pn); }
  | DEBUGIN OpenBracket InputItemList CloseBracket
      { $$.pn = CmdDebugin(nullptr, nullptr, $3.pn); }
  | HseroutKeyword OpenBracket OutputItemList CloseBracket
      { $$.pn = CmdSerial2($1.n, nullptr, nullptr, nullptr, nullptr, $3.pn); }
  | HserinKeyword LabelOperand TimeoutLabel ',' OpenBracket InputItemList CloseBracket
      { $$.pn = CmdSerial2($1.n, nullptr, nullptr, $2.pn, $3.pn, $6.pn); }
  | HserinKeyword Expression ',' LabelOperand ',' OpenBracket InputItemList CloseBracket
      { $$.pn = CmdSerial2($1.n, nullptr, nullptr, nullptr, CmdXinTimeout($2.pn, $4.pn), $7.pn); }
  | HserinKeyword LabelOperand ',' OpenBracket InputItemList CloseBracket
      { $$.pn = CmdSerial2($1.n, nullptr, nullptr, $2.pn, nullptr, $5.pn); }
  | HserinKeyword OpenBracket InputItemList CloseBracket
      { $$.pn = CmdSerial2($1.n, nullptr, nullptr, nullptr, nullptr, $3.pn); }
  | SEROUT2 PinOperand ModeOperand PaceTimeoutLabel OpenBracket OutputItemList CloseBracket
      { $$.pn = CmdSerout2($2.pn, $3.pn, $4.pn, $4.pn2, $6.pn); }
  | SEROUT2 PinOperand ModeOperand ',' OpenBracket OutputItemList CloseBracket
      { $$.pn = CmdSerout2($2.pn, $3.pn, nullptr, nullptr, $6.pn); }
  | SERIN2 PinOperand ModeOperand ParityLabel TimeoutLabel ',' OpenBracket InputItemList CloseBracket
      { $$.pn = CmdSerial2(SERIN2, $2.pn, $3.pn, $4.pn, $5.pn, $8.pn); }
  | SERIN2 PinOperand ModeOperand TimeoutLabel ',' OpenBracket InputItemList CloseBracket
      { $$.pn = CmdSerial2(SERIN2, $2.pn, $3.pn, nullptr, $4.pn, $7.pn); }
  | SERIN2 PinOperand ModeOperand ParityLabel ',' OpenBracket InputItemList CloseBracket
      { $$.pn = CmdSerial2(SERIN2, $2.pn, $3.pn, $4.pn, nullptr, $7.pn); }
  | SERIN2 PinOperand ModeOperand ',' OpenBracket InputItemList CloseBracket
      { $$.pn = CmdSerial2(SERIN2, $2.pn, $3.pn, nullptr, nullptr, $6.pn); }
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
  : ',' NEWNAME { $$.pn = UndefinedLabel($2.pSym, true); }
  | ',' LabelRef { $$.pn = LabelLeaf($2.pSym); }
  ;

TimeoutLabel
  : ',' Expression ',' TimeoutMark NEWNAME
      { $$.pn = CmdXinTimeout($2.pn, UndefinedLabel($5.pSym, true)); }
  | ',' Expression ',' TimeoutMark LabelRef { $$.pn = CmdXinTimeout($2.pn, LabelLeaf($5.pSym)); }
  ;

TimeoutMark : %empty ;

/* Value: the pace in pn, the timeout-and-label pair in pn2. */
PaceTimeoutLabel
  : ',' Expression ',' { $$.pn = $2.pn; $$.pn2 = nullptr; }
  | ',' Expression ',' Expression ',' LabelOperand ','
      { $$.pn = $2.pn; $$.pn2 = CmdXinTimeout($4.pn, $6.pn); }
  | ',' Expression ',' LabelOperand ','
      { $$.pn = nullptr; $$.pn2 = CmdXinTimeout($2.pn, $4.pn); }
  ;

InputItemList
  : %empty { $$.pn = nullptr; }
  | WAITSTR VariableRef { $$.pn = InputWaitStr($2.pn, nullptr); }
  | STR VariableRef { $$.pn = InputStr($2.pn, nullptr, nullptr, false); }
  | STR VariableRef '\\' Expression { $$.pn = InputStr($2.pn, $4.pn, nullptr, true); }
  | InputItemList ',' WAITSTR VariableRef { $$.pn = ListAppend($1.pn, InputWaitStr($4.pn, nullptr)); }
  | InputItemList ',' STR VariableRef
      { $$.pn = ListAppend($1.pn, InputStr($4.pn, nullptr, nullptr, false)); }
  | InputItemList ',' STR VariableRef '\\' Expression
      { $$.pn = ListAppend($1.pn, InputStr($4.pn, $6.pn, nullptr, true)); }
  | InputItemList ',' '#' VariableRef
      { $$.pn = ListAppend($1.pn, WithFormat($4.pn, 0, nullptr, nullptr)); }
  | InputItemList ',' STR VariableRef '\\' Expression '\\' Expression
      { $$.pn = ListAppend($1.pn, InputStr($4.pn, $6.pn, $8.pn, true)); }
  | InputItemList ',' WAITSTR VariableRef '\\' Expression
      { $$.pn = ListAppend($1.pn, InputWaitStr($4.pn, $6.pn)); }
  | InputItemList ',' WAIT '(' ExpressionList ')' { $$.pn = ListAppend($1.pn, WaitItems($5.pn)); }
  | InputItemList ',' SKIP Expression
      { $$.pn = ListAppend($1.pn, WithFormat($4.pn, SKIP, nullptr, nullptr)); }
  | InputItemList ',' FORMATMOD VariableRef
      { $$.pn = ListAppend($1.pn, WithFormat($4.pn, FORMATMOD, $3.pSym, nullptr)); }
  | InputItemList ',' VariableRef { $$.pn = ListAppend($1.pn, $3.pn); }
  | '#' VariableRef { $$.pn = WithFormat($2.pn, 0, nullptr, nullptr); }
  | STR VariableRef '\\' Expression '\\' Expression { $$.pn = InputStr($2.pn, $4.pn, $6.pn, true); }
  | WAITSTR VariableRef '\\' Expression { $$.pn = InputWaitStr($2.pn, $4.pn); }
  | WAIT '(' ExpressionList ')' { $$.pn = WaitItems($3.pn); }
  | SKIP Expression { $$.pn = WithFormat($2.pn, SKIP, nullptr, nullptr); }
  | FORMATMOD VariableRef { $$.pn = WithFormat($2.pn, FORMATMOD, $1.pSym, nullptr); }
  | NEWNAME VariableRef { $$.pn = InputUnknownModifier($1.pSym, $2.pn); }
  | VariableRef { $$.pn = $1.pn; }
  ;

OutputItemList
  : %empty { $$.pn = nullptr; }
  | STR VariableRef { $$.pn = WithFormat($2.pn, STR, nullptr, nullptr); }
  | OutputItemList ',' STR VariableRef
      { $$.pn = ListAppend($1.pn, WithFormat($4.pn, STR, nullptr, nullptr)); }
  | OutputItemList ',' StringItem { $$.pn = ListAppend($1.pn, $3.pn); }
  | OutputItemList ',' STR VariableRef '\\' Expression
      { $$.pn = ListAppend($1.pn, WithFormat($4.pn, STRN, nullptr, $6.pn)); }
  | OutputItemList ',' REP Expression '\\' Expression
      { $$.pn = ListAppend($1.pn, WithFormat($4.pn, REP, nullptr, $6.pn)); }
  | OutputItemList ',' '#' Expression { $$.pn = ListAppend($1.pn, HashItem($4.pn)); }
  | OutputItemList ',' FORMATMOD Expression
      { $$.pn = ListAppend($1.pn, WithFormat($4.pn, FORMATMOD, $3.pSym, nullptr)); }
  | OutputItemList ',' Expression { $$.pn = ListAppend($1.pn, $3.pn); }
  | StringItem { $$.pn = $1.pn; }
  | STR VariableRef '\\' Expression { $$.pn = WithFormat($2.pn, STRN, nullptr, $4.pn); }
  | REP Expression '\\' Expression { $$.pn = WithFormat($2.pn, REP, nullptr, $4.pn); }
  | '#' Expression { $$.pn = HashItem($2.pn); }
  | FORMATMOD Expression { $$.pn = WithFormat($2.pn, FORMATMOD, $1.pSym, nullptr); }
  | Expression { $$.pn = $1.pn; }
  ;

LcdinStatement
  : LCDIN Expression ',' OpenBracket VariableList CloseBracket { $$.pn = CmdLcdin($2.pn, $5.pn); }
  | LCDIN OpenBracket VariableList CloseBracket { $$.pn = CmdLcdin(nullptr, $3.pn); }
  ;

VariableList
  : %empty { $$.pn = nullptr; }
  | VariableList ',' VariableRef { $$.pn = ListAppend($1.pn, $3.pn); }
  | VariableRef { $$.pn = $1.pn; }
  ;

UsbStatement
  : USBINIT { $$.pn = BuildCommand(USBINIT); }
  | USBIN Expression ',' Expression ',' Expression ',' LabelOperand
      { $$.pn = CmdUsb(USBIN, $2.pn, $4.pn, $6.pn, $8.pn); }
  | USBOUT Expression ',' Expression ',' Expression ',' LabelOperand
      { $$.pn = CmdUsb(USBOUT, $2.pn, $4.pn, $6.pn, $8.pn); }
  ;

X10Statement
  : XIN Expression ',' Expression ',' XinTimeoutLabel OpenBracket VariableList CloseBracket
      { $$.pn = CmdXin($2.pn, $4.pn, $6.pn, $8.pn); }
  | XOUT Expression ',' Expression ',' OpenBracket ShiftOutItemList CloseBracket
      { $$.pn = CmdXout($2.pn, $4.pn, $7.pn); }
  ;

XinTimeoutLabel
  : %empty { $$.pn = nullptr; }
  | Expression ',' NEWNAME ',' { $$.pn = UndefinedLabel($3.pSym, true); }
  | Expression ',' LabelRef ',' { $$.pn = CmdXinTimeout($1.pn, LabelLeaf($3.pSym)); }
  ;

ShiftInItemList
  : %empty { $$.pn = nullptr; }
  | ShiftInItemList ',' CountedVariable { $$.pn = ListAppend($1.pn, Backslash($3.pn, $3.pn2, nullptr)); }
  | CountedVariable { $$.pn = Backslash($1.pn, $1.pn2, nullptr); }
  ;

CountedVariable
  : VariableRef { $$.pn = $1.pn; $$.pn2 = nullptr; }
  | VariableRef '\\' Expression { $$.pn = $1.pn; $$.pn2 = $3.pn; }
  ;

ShiftOutItemList
  : %empty { $$.pn = nullptr; }
  | ShiftOutItemList ',' StringItem { $$.pn = ListAppend($1.pn, $3.pn); }
  | ShiftOutItemList ',' BackslashOperand { $$.pn = ListAppend($1.pn, $3.pn); }
  | StringItem { $$.pn = $1.pn; }
  | BackslashOperand { $$.pn = $1.pn; }
  ;

BackslashOperand
  : Expression { $$.pn = $1.pn; }
  | Expression '\\' Expression { $$.pn = Backslash($1.pn, $3.pn, nullptr); }
  | Expression '\\' Expression '\\' Expression { $$.pn = Backslash($1.pn, $3.pn, $5.pn); }
  ;

LookupStatement
  : LOOKDOWN2 Expression ',' CompareOp OpenBracket ExpressionList CloseBracket ',' VariableRef
      { $$.pn = CmdLookup(LOOKDOWN2, $2.pn, $6.pn, $9.pn, $4.n); }
  | LOOKUP2 Expression ',' OpenBracket ExpressionList CloseBracket ',' VariableRef
      { $$.pn = CmdLookup(LOOKUP2, $2.pn, $5.pn, $8.pn, 0); }
  | LOOKDOWN Expression ',' OpenBracket ConstantList CloseBracket ',' VariableRef
      { $$.pn = CmdLookup(LOOKDOWN, $2.pn, $5.pn, $8.pn, 0); }
  | LOOKUP Expression ',' OpenBracket ConstantList CloseBracket ',' VariableRef
      { $$.pn = CmdLookup(LOOKUP, $2.pn, $5.pn, $8.pn, 0); }
  ;

CompareOp
  : %empty { $$.n = 0; }
  | error { $$.n = 0; if (FIRST) Err2("Bad comparison operator."); }
  | CMPGE { $$.n = 5; }
  | CMPLE { $$.n = 4; }
  | CMPLT { $$.n = 3; }
  | CMPGT { $$.n = 2; }
  | CMPNE { $$.n = 1; }
  | '=' { $$.n = 0; }
  ;

BranchStatement
  : BRANCHL Expression ',' OpenBracket LabelList CloseBracket { $$.pn = CmdBranch(BRANCHL, $2.pn, $5.pn); }
  | BRANCH Expression ',' OpenBracket LabelList CloseBracket { $$.pn = CmdBranch(BRANCH, $2.pn, $5.pn); }
  ;

LabelList
  : LabelList ',' LabelOperand { $$.pn = LabelListJoin($1.pn, $3.pn, false); }
  | LabelOperand { $$.pn = LabelListJoin(nullptr, $1.pn, true); }
  ;

LabelOperand
  : %empty { $$.pn = nullptr; }
  | NEWNAME { $$.pn = LabelOperandNew($1.pSym); }
  | LabelRef { $$.pn = LabelLeaf($1.pSym); }
  ;

LabelRef : LABELNAME { $$.pSym = $1.pSym; } ;

ConstantList
  : %empty { $$.pn = nullptr; }
  | ConstantList ',' DataLabelRef { $$.pn = ConstListJoin($1.pn, $3.pn); }
  | ConstantList ',' StringItem { $$.pn = ConstListJoin($1.pn, $3.pn); }
  | ConstantList ',' ConstExpression { $$.pn = ConstListJoin($1.pn, $3.pn); }
  | DataLabelRef { $$.pn = $1.pn; }
  | StringItem { $$.pn = $1.pn; }
  | ConstExpression { $$.pn = $1.pn; }
  ;

ExpressionList
  : %empty { $$.pn = nullptr; }
  | ExpressionList ',' StringItem { $$.pn = ListAppend($1.pn, $3.pn); }
  | ExpressionList ',' '#' Expression { $$.pn = ListAppend($1.pn, DecimalItem($4.pn)); }
  | ExpressionList ',' Expression { $$.pn = ListAppend($1.pn, $3.pn); }
  | StringItem { $$.pn = $1.pn; }
  | '#' Expression { $$.pn = DecimalItem($2.pn); }
  | Expression { $$.pn = $1.pn; }
  ;

StringItem : STRING { $$.pn = StringItem($1.psz); } ;

Expression
  : ExprBody { $$.pn = $1.pn; }
  | error { $$.pn = BadExpression(FIRST); }
  ;

ExprBody
  : ExprBody '=' ExprBody { $$.pn = ExprBinary(CMPEQ, $1.pn, $3.pn); }
  | ExprBody '+' ExprBody { $$.pn = ExprBinary('+', $1.pn, $3.pn); }
  | ExprBody '-' ExprBody { $$.pn = ExprBinary('-', $1.pn, $3.pn); }
  | ExprBody '*' ExprBody { $$.pn = ExprBinary('*', $1.pn, $3.pn); }
  | ExprBody '/' ExprBody { $$.pn = ExprBinary('/', $1.pn, $3.pn); }
  | ExprBody MOD ExprBody { $$.pn = ExprBinary(MOD, $1.pn, $3.pn); }
  | ExprBody MULHIGH ExprBody { $$.pn = ExprBinary(MULHIGH, $1.pn, $3.pn); }
  | ExprBody MULMID ExprBody { $$.pn = ExprBinary(MULMID, $1.pn, $3.pn); }
  | ExprBody CMPEQ ExprBody { $$.pn = ExprBinary(CMPEQ, $1.pn, $3.pn); }
  | ExprBody CMPNE ExprBody { $$.pn = ExprBinary(CMPNE, $1.pn, $3.pn); }
  | ExprBody CMPGT ExprBody { $$.pn = ExprBinary(CMPGT, $1.pn, $3.pn); }
  | ExprBody CMPLT ExprBody { $$.pn = ExprBinary(CMPLT, $1.pn, $3.pn); }
  | ExprBody CMPGE ExprBody { $$.pn = ExprBinary(CMPGE, $1.pn, $3.pn); }
  | ExprBody CMPLE ExprBody { $$.pn = ExprBinary(CMPLE, $1.pn, $3.pn); }
  | ExprBody LAND ExprBody { $$.pn = ExprBinary(LAND, $1.pn, $3.pn); }
  | ExprBody LOR ExprBody { $$.pn = ExprBinary(LOR, $1.pn, $3.pn); }
  | ExprBody LXOR ExprBody { $$.pn = ExprBinary(LXOR, $1.pn, $3.pn); }
  | ExprBody AND ExprBody { $$.pn = ExprBinary(AND, $1.pn, $3.pn); }
  | ExprBody OR ExprBody { $$.pn = ExprBinary(OR, $1.pn, $3.pn); }
  | ExprBody XOR ExprBody { $$.pn = ExprBinary(XOR, $1.pn, $3.pn); }
  | ExprBody NAND ExprBody { $$.pn = ExprBinary(NAND, $1.pn, $3.pn); }
  | ExprBody NOR ExprBody { $$.pn = ExprBinary(NOR, $1.pn, $3.pn); }
  | ExprBody NXOR ExprBody { $$.pn = ExprBinary(NXOR, $1.pn, $3.pn); }
  | ExprBody LNAND ExprBody { $$.pn = ExprBinary(LNAND, $1.pn, $3.pn); }
  | ExprBody LNOR ExprBody { $$.pn = ExprBinary(LNOR, $1.pn, $3.pn); }
  | ExprBody LNXOR ExprBody { $$.pn = ExprBinary(LNXOR, $1.pn, $3.pn); }
  | '-' ExprBody %prec PREFIX { $$.pn = ExprUnary(UMINUS, $2.pn); }
  | '~' ExprBody %prec PREFIX { $$.pn = ExprUnary('~', $2.pn); }
  | LNOT ExprBody %prec PREFIX { $$.pn = ExprUnary(LNOT, $2.pn); }
  | SQR ExprBody %prec PREFIX { $$.pn = ExprUnary(SQR, $2.pn); }
  | SIN ExprBody %prec PREFIX { $$.pn = ExprUnary(SIN, $2.pn); }
  | NCD ExprBody %prec PREFIX { $$.pn = ExprUnary(NCD, $2.pn); }
  | DCD ExprBody %prec PREFIX { $$.pn = ExprUnary(DCD, $2.pn); }
  | COS ExprBody %prec PREFIX { $$.pn = ExprUnary(COS, $2.pn); }
  | DIV32 ExprBody %prec PREFIX { $$.pn = ExprUnary(DIV32, $2.pn); }
  | ABS ExprBody %prec PREFIX { $$.pn = ExprUnary(ABS, $2.pn); }
  | '(' ExprBody ')' { $$.pn = $2.pn; }
  | ExprBody SHIFTR ExprBody { $$.pn = ExprBinary(SHIFTR, $1.pn, $3.pn); }
  | ExprBody SHIFTL ExprBody { $$.pn = ExprBinary(SHIFTL, $1.pn, $3.pn); }
  | ExprBody REV ExprBody { $$.pn = ExprBinary(REV, $1.pn, $3.pn); }
  | ExprBody DIG ExprBody { $$.pn = ExprBinary(DIG, $1.pn, $3.pn); }
  | ExprBody MAX ExprBody { $$.pn = ExprBinary(MAX, $1.pn, $3.pn); }
  | ExprBody MIN ExprBody { $$.pn = ExprBinary(MIN, $1.pn, $3.pn); }
  | SymbolRef { $$.pn = $1.pn; }
  | DataLabelRef { $$.pn = $1.pn; }
  | ConstantRef { $$.pn = $1.pn; }
  | IsRef { $$.pn = $1.pn; }
  | NumberLiteral { $$.pn = $1.pn; }
  | VariableRef { $$.pn = $1.pn; }
  ;

/* Value: the NUMBER leaf of the expression's 16-bit value in pn, the value in n. */
ConstExpression : ConstExprBody { $$.pn = ConstExpression($1.pn); $$.n = ConstValue($$.pn); } ;

ConstExprBody
  : ConstExprBody '+' ConstExprBody { $$.pn = ConstBinary('+', $1.pn, $3.pn); }
  | ConstExprBody '-' ConstExprBody { $$.pn = ConstBinary('-', $1.pn, $3.pn); }
  | ConstExprBody '*' ConstExprBody { $$.pn = ConstBinary('*', $1.pn, $3.pn); }
  | ConstExprBody '/' ConstExprBody { $$.pn = ConstBinary('/', $1.pn, $3.pn); }
  | ConstExprBody AND ConstExprBody { $$.pn = ConstBinary(AND, $1.pn, $3.pn); }
  | ConstExprBody OR ConstExprBody { $$.pn = ConstBinary(OR, $1.pn, $3.pn); }
  | ConstExprBody XOR ConstExprBody { $$.pn = ConstBinary(XOR, $1.pn, $3.pn); }
  | ConstExprBody SHIFTR ConstExprBody { $$.pn = ConstBinary(SHIFTR, $1.pn, $3.pn); }
  | ConstExprBody SHIFTL ConstExprBody { $$.pn = ConstBinary(SHIFTL, $1.pn, $3.pn); }
  | SymbolRef { $$.pn = $1.pn; }
  | IsRef { $$.pn = $1.pn; }
  | ConstantRef { $$.pn = $1.pn; }
  | NumberLiteral { $$.pn = $1.pn; }
  ;

VariableRef
  : VARNAME { $$.pn = VarRef($1.pSym); }
  | VARNAME IndexOpen Expression IndexClose { $$.pn = VarRefIndex($1.pSym, $2.n, $3.pn, $4.n); }
  | VARNAME VARMOD { $$.pn = VarRefMod($1.pSym, $2.pSym); }
  | VARNAME IndexOpen Expression IndexClose VARMOD
      { $$.pn = VarRefIndexMod($1.pSym, $2.n, $3.pn, $4.n, $5.pSym); }
  | VARNAME '[' error ']' { $$.pn = VarRefBadIndex($1.pSym, FIRST); }
  | VARNAME IndexOpen Expression IndexClose VARMOD IndexOpen Expression IndexClose
      { $$.pn = VarRefIndexModIndex($1.pSym, $2.n, $3.pn, $4.n, $5.pSym, $6.n, $7.pn, $8.n); }
  | VARNAME VARMOD IndexOpen Expression IndexClose
      { $$.pn = VarRefModIndex($1.pSym, $2.pSym, $3.n, $4.pn, $5.n); }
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
  : SYMBOLNAME { $$.pn = SymbolRef($1.pSym); }
  | SYMBOLNAME IndexOpen ConstExpression IndexClose
      { $$.pn = SymbolRefIndex($1.pSym, $2.n, $3.pn, $4.n); }
  ;

DataLabelRef : DATANAME { $$.pn = LeafSym(DATANAME, $1.pSym); $$.pSym = $1.pSym; } ;

ConstantRef : CONNAME { $$.pn = LeafSym(CONNAME, $1.pSym); } ;

IsRef : IS { $$.pn = LeafIs(); } ;

NumberLiteral : NUMBER { $$.pn = LeafNumber($1.n); } ;

CloseBracket
  : error { if (FIRST) Err2("Expected ']'."); }
  | ']'
  ;

OpenBracket
  : error { if (FIRST) Err2("Expected '['."); }
  | '['
  ;

%%

/* ---- the driver ---- */

TokenScanner* pCurScanner = nullptr;

// Fetches the next token and its value. String texts are moved into the
// node arena at once, so nothing on the value stack owns heap memory.
static int NextTokenValue(TokenScanner* pScanner, KzlValue* pValue) {
  int nTok = pScanner->NextToken();
  *pValue = KzlValue{};
  if (nTok < 0) return nTok;
  pValue->n = TokenValue.wValue;
  pValue->pSym = TokenValue.pSym;
  if (nTok == STRING && TokenValue.pszString) {
    pValue->psz = NodeText(TokenValue.pszString);
    free(TokenValue.pszString);
    TokenValue.pszString = nullptr;
  }
  return nTok;
}

// A parse that stops early leaves the rest of its file unread. Pass 2
// reports it; a file whose pass-1 parse stopped but whose pass-2 parse got
// through (the declarations after the stop were never collected) is
// reported when its pass 2 ends, so each stop counts once.
struct ParseStop {
  int nLine;
  std::string sMessage;
};
static std::map<std::string, ParseStop> PassOneStops;

static void ParseStopped(int nLine, const char* pszMessage) {
  if (!Pass2()) {
    PassOneStops.emplace(Job.pszSourceName, ParseStop{nLine, pszMessage});
    return;
  }
  PassOneStops.erase(Job.pszSourceName);
  ErrorPass2(Job.fpSource, nLine, CurFile(), "%s", pszMessage);
}

static void ParseCompleted() {
  if (!Pass2()) return;
  auto it = PassOneStops.find(Job.pszSourceName);
  if (it == PassOneStops.end()) return;
  ErrorPass2(Job.fpSource, it->second.nLine, CurFile(), "%s", it->second.sMessage.c_str());
  PassOneStops.erase(it);
}

// The parser state of the file parsed before a nested INCLUDE parse is
// back when the nested parse ends, also when a fatal error ends it.
struct ParseScope {
  TokenScanner* pOuter = pCurScanner;
  int nOuterErrors = nErrorsSeen;
  int nOuterStatements = nStatementsDone;
  int nOuterSpoken = nStatementSpoken;
  TokenWindow outerTokens = Tokens;
  yypstate* ps = nullptr;
  ~ParseScope() {
    if (ps) yypstate_delete(ps);
    pCurScanner = pOuter;
    nErrorsSeen = nOuterErrors;
    nStatementsDone = nOuterStatements;
    nStatementSpoken = nOuterSpoken;
    Tokens = outerTokens;
  }
};

int Parse(TokenScanner* pScanner) {
  // A parse without input is a fault of the caller: nothing to report at a line.
  if (!pScanner) Fatal("No scanner.");
  ParseScope scope;
  // The main file's parse: pass 1 starts a compile (no stops of an earlier
  // one are pending); pass 2 starts with the source-line setting the compile
  // began with, not the one a LIST statement of pass 1 left behind.
  static uint16_t wInitialListing = 0;
  if (!scope.pOuter && !Pass2()) {
    PassOneStops.clear();
    wInitialListing = Job.wFlags & CF_SOURCECOMMENTS;
  } else if (!scope.pOuter) {
    Job.wFlags = (uint16_t)((Job.wFlags & ~CF_SOURCECOMMENTS) | wInitialListing);
  }
  // A note left by the other pass is dropped.
  if (!scope.pOuter) NoteForLine(nullptr, 0, "");
  pCurScanner = pScanner;
  nErrorsSeen = 0;
  nStatementsDone = 0;
  nStatementSpoken = -1;
  Tokens = TokenWindow();
  scope.ps = yypstate_new();
  if (!scope.ps) Fatal("Not enough space for parser stacks.");
  int nStatus;
  do {
    KzlValue value;
    int nTok = NextTokenValue(pScanner, &value);
    if (nTok == -2) {
      // The scanner gave up (a token longer than its buffer).
      nStatus = -2;
      break;
    }
    if (nTok < 0) nTok = 0;
    SeeToken(nTok, pScanner->Text());
    nStatus = yypush_parse(scope.ps, nTok, &value);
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
