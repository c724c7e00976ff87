// Expression code, operand texts and the command writer on hand-built trees.
#include <string>
#include <utility>

#include "codegen_fixture.h"
#include "gen/commands_gen.h"
#include "gen/emit.h"

namespace {

using ExprCode = CodeGenTest;

TEST_F(ExprCode, ResultsAccumulateInTemporaries) {
  // x = (a + b) * c: ADD gets T1, MUL reuses it and writes into x.
  Gen(Let(Var("x", VF_WORD), Bin('*', Bin('+', Var("a"), Var("b")), Var("c"))));
  EXPECT_EQ(Out(), "\n\tADD?BBW\t_a, _b, T1\n\tMUL?WBW\tT1, _c, _x");
  EXPECT_EQ(gs.nMaxTemp, 1);

  // An assignment of an operator over two leaves needs no temporary.
  Gen(Let(Var("x", VF_WORD), Bin('+', Var("a"), Var("b"))));
  EXPECT_EQ(Out(), "\n\tADD?BBW\t_a, _b, _x");

  // (a + b) * (c + d) + e: two temporaries, MUL writes into T2, the sum reuses it.
  Gen(Let(Var("y", VF_WORD),
          Bin('+', Bin('*', Bin('+', Var("a"), Var("b")), Bin('+', Var("c"), Var("d"))), Var("e"))));
  EXPECT_EQ(Out(),
            "\n\tADD?BBW\t_a, _b, T1\n\tADD?BBW\t_c, _d, T2\n\tMUL?WWW\tT1, T2, T2"
            "\n\tADD?WBW\tT2, _e, _y");
  EXPECT_EQ(gs.nMaxTemp, 2);
  EXPECT_EQ(UseCount("ADD?BBW"), 4);
}

// Every operator written between two operands, spelled out here rather than
// taken from the operator table: over two plain operands it is one call of
// its library macro straight into the destination, with no temporary.
TEST_F(ExprCode, EachInfixOperatorWritesStraightIntoTheDestination) {
  const std::pair<int, const char*> kInfix[] = {
      {'*', "MUL"},     {'+', "ADD"},       {'-', "SUB"},       {'/', "DIV"},     {AND, "AND"},
      {OR, "OR"},       {XOR, "XOR"},       {SHIFTL, "SHIFTL"}, {SHIFTR, "SHIFTR"}, {NAND, "NAND"},
      {NOR, "NOR"},     {NXOR, "NXOR"},     {LAND, "LAND"},     {LOR, "LOR"},     {LXOR, "LXOR"},
      {LNAND, "LNAND"}, {LNOR, "LNOR"},     {LNXOR, "LNXOR"},   {MULHIGH, "MULHIGH"}, {MULMID, "MULMID"},
      {MOD, "MOD"},     {MIN, "MIN"},       {MAX, "MAX"},       {DIG, "DIG"},     {REV, "REV"},
      {CMPEQ, "CMPEQ"}, {CMPNE, "CMPNE"},   {CMPGT, "CMPGT"},   {CMPLT, "CMPLT"}, {CMPLE, "CMPLE"},
      {CMPGE, "CMPGE"},
  };
  for (auto [nKind, pszMacro] : kInfix) {
    Gen(Let(Var("x"), Bin(nKind, Var("a"), Var("b"))));
    EXPECT_EQ(Out(), std::string("\n\t") + pszMacro + "?BBB\t_a, _b, _x") << pszMacro;
    EXPECT_EQ(gs.nMaxTemp, 0) << pszMacro;
  }
}

TEST_F(ExprCode, StatementsReuseTemporaries) {
  ParseNode* pnFirst = Let(Var("x", VF_WORD), Bin('*', Bin('+', Var("a"), Var("b")), Var("c")));
  ParseNode* pnSecond = Let(Var("y", VF_WORD), Bin('-', Var("c"), Bin('/', Var("a"), Var("b"))));
  Gen(Seq({pnFirst, pnSecond}));
  EXPECT_EQ(Out(),
            "\n\tADD?BBW\t_a, _b, T1\n\tMUL?WBW\tT1, _c, _x"
            "\n\tDIV?BBW\t_a, _b, T1\n\tSUB?BWW\t_c, T1, _y");
  EXPECT_EQ(gs.nMaxTemp, 1);
}

TEST_F(ExprCode, PlainCopiesAndUnaryOperators) {
  Gen(Seq({Let(Var("x"), Var("y")), Let(Var("w", VF_WORD), Num(300)),
           Let(Var("x"), nodes.NewUnary(UMINUS, Var("y"))),
           Let(Var("w", VF_WORD), nodes.NewUnary(ABS, Bin('-', Var("x"), Var("y"))))}));
  EXPECT_EQ(Out(),
            "\n\tMOVE?BB\t_y, _x\n\tMOVE?CW\t0012Ch, _w"
            "\n\tUMINUS?BB\t_y, _x"
            "\n\tSUB?BBW\t_x, _y, T1\n\tABS?WW\tT1, _w");
  // the plain copies are not in the used-macro record
  EXPECT_EQ(symbols.names.Lookup("MOVE?BB"), nullptr);
  EXPECT_EQ(symbols.names.Lookup("MOVE?CW"), nullptr);
  EXPECT_EQ(UseCount("UMINUS?BB"), 1);
}

TEST_F(ExprCode, ArrayElementsReadAndStored) {
  ParseNode* pnArr = Var("arr", VF_BYTE | VF_ARRAY);
  // w = arr[i + 1]: the index into T1, the element read into w
  Gen(Let(Var("w", VF_WORD), Bin(AOUT, pnArr, Bin('+', Var("i"), Num(1)))));
  EXPECT_EQ(Out(), "\n\tADD?BCW\t_i, 001h, T1\n\tAOUT?BWW\t_arr, T1, _w");
  // arr[i] = a * b: the value into T1, then AIN stores it
  Gen(Let(Bin(AOUT, Var("arr", VF_BYTE | VF_ARRAY), Var("i")), Bin('*', Var("a"), Var("b"))));
  EXPECT_EQ(Out(), "\n\tMUL?BBW\t_a, _b, T1\n\tAIN?WBB\tT1, _arr, _i");
  // arr[i] = 5
  Gen(Let(Bin(AOUT, Var("arr", VF_BYTE | VF_ARRAY), Var("i")), Num(5)));
  EXPECT_EQ(Out(), "\n\tAIN?CBB\t005h, _arr, _i");
}

TEST_F(ExprCode, CommandWritesOperandsInSourceOrder) {
  // READ 5, arr[i]: the command reads into a fresh temporary, then AIN
  // (without a value of its own) stores the temporary made just before it.
  ParseNode* pnTemp = nodes.NewLeaf(TEMPVAR, 0);
  pnTemp->nType = VF_WORD;
  ParseNode* pnStore = Bin(AIN, Var("arr", VF_BYTE | VF_ARRAY), Var("i"));
  Gen(Bin(',', Command("READ", READ, List({Num(5), pnTemp})), pnStore));
  EXPECT_EQ(Out(), "\n\tREAD?CW\t005h, T1\n\tAIN?BBB\tT1, _arr, _i");

  // operands that are expressions are computed first; pRight comes last
  Gen(Command("PULSOUT", PULSOUT, Bin('+', Var("p"), Num(1)), Var("t", VF_WORD)));
  EXPECT_EQ(Out(), "\n\tADD?BCW\t_p, 001h, T1\n\tPULSOUT?WW\tT1, _t");

  // labels, bits, no operands at all
  Gen(Seq({Command("GOTO", GOTO, Label("loop")), Command("HIGH", HIGH, Var("led", VF_BIT)),
           Command("END", END, nullptr)}));
  EXPECT_EQ(Out(), "\n\tGOTO?L\t_loop\n\tHIGH?T\t_led\n\tEND?\t");
  EXPECT_EQ(UseCount("END?"), 1);

  ParseNode* pnCmd = Command("NOSUCH", 999, nullptr);
  pnCmd->pLeft->nOp = LABELDEF;  // no word has this number
  EXPECT_THROW(Gen(pnCmd), CompileAbort);
  EXPECT_EQ(Errors(), "\nFATAL ERROR: Internal: Locate could not find nCmd = 456\n");
}

TEST_F(ExprCode, ArgumentStackLettersOfComputedOperands) {
  // On the argument stack a computed operand is a word unless it is a
  // byte-wide output temporary or an element of a byte array; a comparison
  // result there is a word too (as an operator operand it is a byte).
  ParseNode* pnByteTemp = nodes.NewLeaf(TEMPVAR, 0);
  pnByteTemp->nType = VF_BYTE;
  ParseNode* pnWordTemp = nodes.NewLeaf(TEMPVAR, 0);
  pnWordTemp->nType = VF_WORD;
  Gen(Command("I2CREAD", I2CREAD,
              List({pnByteTemp, pnWordTemp, Bin(AOUT, Var("arr", VF_BYTE | VF_ARRAY), Var("i")),
                    Bin(CMPEQ, Var("a"), Var("b"))})));
  EXPECT_EQ(Out(),
            "\n\tAOUT?BBB\t_arr, _i, T3\n\tCMPEQ?BBB\t_a, _b, T4"
            "\n\tI2CREAD?BWBW\tT1, T2, T3, T4");
}

TEST_F(ExprCode, ArgumentStackHolds127Operands) {
  auto Operands = [this](int n) {
    ParseNode* pnList = nullptr;
    for (int i = 0; i < n; i++) pnList = pnList ? Bin(',', pnList, Num(i)) : Num(i);
    return pnList;
  };
  Gen(Command("LOOKUP", LOOKUP, Operands(127)));
  std::string sOut = Out();
  EXPECT_EQ(sOut.substr(0, 10), "\n\tLOOKUP?C");
  EXPECT_NE(sOut.find(std::string(127, 'C') + "\t000h, 001h"), std::string::npos);
  EXPECT_EQ(sOut.substr(sOut.size() - 6), ", 07Eh");

  ParseNode* pnTooMany = Operands(128);
  for (ParseNode* p = pnTooMany; p; p = p->nOp == ',' ? p->pLeft : nullptr) {
    p->nLine = 9;
    p->pszFile = "T.BAS";
    if (p->pRight) {
      p->pRight->nLine = 9;
      p->pRight->pszFile = "T.BAS";
    }
  }
  EXPECT_THROW(Gen(Command("LOOKUP", LOOKUP, pnTooMany)), CompileAbort);
  EXPECT_EQ(Errors(), "\nT.BAS\tFATAL ERROR Line 9: Argument Stack overflow.\n");
}

TEST_F(ExprCode, OperandTexts) {
  SymbolRecord* pExt = Sym("PortB", CONNAME, VF_WORD | VF_CONST | VF_ALIAS | VF_SYSTEM);
  ParseNode* pnTemp = Var("q", VF_WORD);
  pnTemp->nTemp = 12;
  job.NewLabel();
  job.NewLabel();
  job.NewLabel();
  job.NewLabel();  // L00004 has been handed out
  struct Case {
    ParseNode* pn;
    const char* pszText;
    char cLetter;
  } aCases[] = {
      {Num(255), "0FFh", 'C'},
      {Num(256), "00100h", 'C'},
      {Num(0), "000h", 'C'},
      {Var("w", VF_WORD | VF_ARRAY, 3), "_w + 00006h", 'W'},
      {Var("b", VF_BYTE | VF_ARRAY, 3), "_b + 00003h", 'B'},
      {Var("FLAGS", VF_BYTE | VF_SYSTEM), "FLAGS", 'B'},
      {Var("total", VF_WORD), "_total", 'W'},
      {Var("x.y", VF_BIT | VF_ALIAS), "_x_y", 'T'},
      {Var("w.highbyte", VF_BYTE | VF_ALIAS, 1), "_w_highbyte + 00001h", 'B'},
      {pnTemp, "T12", 'W'},
      {nodes.NewSymLeaf(CONNAME, Sym("Limit", CONNAME, VF_WORD | VF_CONST), 0), "_Limit", 'C'},
      {nodes.NewSymLeaf(CONNAME, pExt, 0), "PortB", 'C'},
      {nodes.NewSymLeaf(DATANAME, Sym("tbl", DATANAME, VF_WORD), 0), "_tbl", 'C'},
      {Label("loop"), "_loop", 'L'},
      {Label("L00004"), "L00004", 'L'},
      {Label("L12345"), "_L12345", 'L'},  // not handed out: a user's label
      {nodes.NewLeaf(TEMPVAR, 0), "T1", 'W'},
      {Bin(CMPEQ, Var("a"), Var("b")), nullptr, 'B'},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pszText ? c.pszText : "compare");
    if (c.pszText) {
      EXPECT_EQ(OperandText(job, c.pn), c.pszText);
    }
    EXPECT_EQ(CGTypeLetter(c.pn), c.cLetter);
  }
  // an element of a byte array read into a temporary is a byte
  ParseNode* pnElem = Bin(AOUT, Var("b", VF_BYTE | VF_ARRAY), Var("i"));
  pnElem->nTemp = 2;
  EXPECT_EQ(CGTypeLetter(pnElem), 'B');
  EXPECT_EQ(Errors(), "");
}

TEST_F(ExprCode, LabelsFromL10000KeepTheirBareName) {
  for (int i = 0; i < 10000; i++) job.NewLabel();
  EXPECT_EQ(OperandText(job, LabelNode(nodes, symbols.names, 10000)), "L10000");
  EXPECT_EQ(OperandText(job, LabelNode(nodes, symbols.names, 9999)), "L09999");
}

TEST_F(ExprCode, OperandFailures) {
  ParseNode* pnIs = nodes.NewLeaf(IS, 0);
  pnIs->nLine = 4;
  pnIs->pszFile = "T.BAS";
  EXPECT_EQ(OperandText(job, pnIs), "000h");
  EXPECT_EQ(Errors(), "\nT.BAS\tERROR Line 4: IS keyword only valid in a CASE statement expression.");

  // Faults of a broken tree: those found without a reporter unwind with
  // their text, the others are reported as fatal errors.
  ParseNode* pnUntyped = Var("u", 0);
  EXPECT_EQ(FatalFaultOf([&] { CGTypeLetter(pnUntyped); }), "Bad variable type (0)\n");
  EXPECT_EQ(FatalFaultOf([] { CGTypeSize(3); }), "CGTypeSize: Bad type (3)");
  EXPECT_EQ(FatalFaultOf([&] { OperandText(job, Bin('+', Num(1), Num(2))); }), "Bad val op = 43");
  ParseNode* pnNoArgs = Bin('+', Var("a"), nullptr);
  pnNoArgs->nTemp = 1;
  EXPECT_EQ(FatalFaultOf([&] { GenNode(gs, pnNoArgs); }).rfind("No args l=", 0), 0u);
  EXPECT_EQ(Errors(), "");
  EXPECT_THROW(Gen(Let(Var("x"), Var("undeclared", 0))), CompileAbort);
  ParseNode* pnBad = nodes.NewNode(NODEKIND_LIMIT, nullptr, nullptr, nullptr);
  EXPECT_THROW(Gen(pnBad), CompileAbort);
  EXPECT_EQ(Errors(),
            "\nFATAL ERROR: Internal: Undeclared variable (undeclared)\n"
            "\nFATAL ERROR: Internal: Bad parse tree nOp value.\n");
}

TEST_F(ExprCode, LongProgramsNeedNoDeepRecursion) {
  // A sequence of 300000 statements is walked along its spine.
  ParseNode* pnSeq = nullptr;
  for (int i = 0; i < 300000; i++) {
    ParseNode* pn = Let(Var("x", VF_WORD), Bin('+', Var("a"), Var("b")));
    pnSeq = pnSeq ? Bin(';', pnSeq, pn) : pn;
  }
  Gen(pnSeq);
  EXPECT_EQ(Out().size(), 300000u * std::string("\n\tADD?BBW\t_a, _b, _x").size());
  EXPECT_EQ(UseCount("ADD?BBW"), 300000);
}

}  // namespace
