// The code-generation step as a whole: the order of its sections, the
// library INCLUDE lines and the open-block check, on a hand-built program.
#include <initializer_list>
#include <string>

#include "base/ram_model.h"
#include "codegen_fixture.h"
#include "lower/data_tables.h"
#include "syntax/statement_store.h"

namespace {

// Builds symbols and parse trees by hand, runs the generator over them and compares the generated
// text and the error stream with literal strings. SetUp gives each CodeGenStep test a RAM bank,
// library names and a macro file path; a test may change these until it calls Generate, which
// packs the trees into a StatementStore and runs CodeGen. The last test hands its tree straight to
// Gen, so its expected text has statement lines only, with no section headers or INCLUDE lines.
class CodeGenStep : public CodeGenTest {
 protected:
  // The chip's banks: bank 0 only.
  RamModel ram;
  void SetUp() override {
    CodeGenTest::SetUp();
    ram.aBanks[0] = {0x20, 0x7F};
    job.szLibrary = "KZLPIC14.LIB";
    job.szMacroLibrary = "KZLPIC14.MAC";
    // Only the file name reaches the output: the expected line is INCLUDE "PROG.MAC", without the
    // directory.
    job.pszMacFile = "/tmp/work/PROG.MAC";
  }
  // The step over statements stored one by one, as the parser stores them.
  int Generate(std::initializer_list<ParseNode*> statements) {
    // The store is new on each call, but symbols, nodes, tables and ram belong to the fixture and
    // carry over to a second Generate in the same test.
    StatementStore program;
    for (ParseNode* pn : statements) program.Add(pn);
    return CodeGen(job, symbols, nodes, tables, ram, program);
  }
  // A declared variable as the declarations leave it.
  ParseNode* Declared(const char* pszName, int nFlags) {
    SymbolRecord* p = Sym(pszName, VARNAME, nFlags);
    p->nCount = 1;
    // Bank and position of -1 mean no place in RAM yet; the step assigns one, as the EQU lines in
    // SectionsInOrder show.
    p->nBank = -1;
    p->nPosition = -1;
    return nodes.NewSymLeaf(VARNAME, p, 0);
  }
};

TEST_F(CodeGenStep, SectionsInOrder) {
  // DEFINE CLOCK 20 / DATA 10 / x = (a + b) * c
  ParseNode* pnDefine = nodes.NewNode(DEFINE, nullptr, nullptr, nullptr);
  pnDefine->pSym = Sym("CLOCK", DEFINENAME, 0);
  pnDefine->pszText = nodes.Text("20");
  tables.AddDefine(job.report, pnDefine, 1, nullptr, "PROG.BAS");
  ParseNode* pnData = Num(10);
  pnData->nModifier = 2;
  tables.AddEepromItem(job.report, nullptr, pnData, nullptr, 2, nullptr, "PROG.BAS");
  ParseNode* pnProgram = Let(Declared("x", VF_WORD),
                             Bin('*', Bin('+', Declared("a", VF_BYTE), Declared("b", VF_BYTE)),
                                 Declared("c", VF_BYTE)));
  EXPECT_EQ(Generate({pnProgram}), 0);
  // Offsets follow from the sizes: the temporary T1 holds the word sum a + b at 000h, the word x
  // follows at 002h, then the bytes a, b and c at 004h, 005h and 006h.
  EXPECT_EQ(Out(),
            "\n\n; Define statements.\n#define\t\tCLOCK\t\t20\n"
            "\nRAM_START       \t\tEQU\t00020h"
            "\nRAM_END         \t\tEQU\t0007Fh"
            "\nRAM_BANKS       \t\tEQU\t00001h"
            "\nBANK0_START     \t\tEQU\t00020h"
            "\nBANK0_END       \t\tEQU\t0007Fh"
            "\n"
            "\nT1              \t\tEQU\tRAM_START + 000h"
            "\n_x               \t\tEQU\tRAM_START + 002h"
            "\n_a               \t\tEQU\tRAM_START + 004h"
            "\n_b               \t\tEQU\tRAM_START + 005h"
            "\n_c               \t\tEQU\tRAM_START + 006h"
            "\n\n; EEPROM data.\n\tORG EEPROM_START\n\n\tDE\t00Ah\n"
            "\n\tINCLUDE\t\"PROG.MAC\"\n\tINCLUDE\t\"KZLPIC14.LIB\"\n"
            "\n\tADD?BBW\t_a, _b, T1\n\tMUL?WBW\tT1, _c, _x");
  EXPECT_EQ(Errors(), "");
}

TEST_F(CodeGenStep, DefaultLibraryNames) {
  job.szLibrary.clear();
  job.szMacroLibrary.clear();
  job.wFlags = CF_ALTASSEMBLER;
  job.pszModulePath = "/opt/kzl/kzlw";
  // Both missing names are reported as errors, yet the step goes on with default names and returns
  // 0.
  EXPECT_EQ(Generate({Command("END", END, nullptr)}), 0);
  std::string sOut = Out();
  // The default library is looked for beside the program: /opt/kzl/kzlw gives /opt/kzl/KZLLIB.INC.
  EXPECT_NE(sOut.find("\n\tINCLUDE\t\"PROG.MAC\"\n\tINCLUDE\t\"/opt/kzl/KZLLIB.INC\"\n\n\tEND?\t"),
            std::string::npos);
  EXPECT_EQ(Errors(),
            "\nERROR: No LIBRARY statement or LIBRARY parameter."
            "\nERROR: No LIBRARY statement or MACRO parameter.");
  // the library pass reads the default macro file
  EXPECT_EQ(job.szMacroLibrary, "KZLMAC.INC");
}

TEST_F(CodeGenStep, EmptyProgramAndOpenBlocks) {
  // With no statements the step fails before it writes even the section headers.
  EXPECT_EQ(Generate({}), -1);
  EXPECT_EQ(Out(), "");

  // The open block is found only after the code is written, so -1 comes with the IF's jump already
  // in the output. The 3 is the source line named in the message.
  EXPECT_EQ(Generate({Stmt(IF, Declared("x", VF_BYTE), 3)}), -1);
  std::string sOut = Out();
  // The expected tail is 20 characters long; on shorter output the unsigned subtraction would wrap
  // and substr would throw.
  EXPECT_EQ(sOut.substr(sOut.size() - 20), "\n\tCMPF?BL\t_x, L00001");
  EXPECT_EQ(Errors(), "\nT.BAS\tERROR Line 3: IF without a matching ENDIF.");
}

}  // namespace

namespace {

using StatementLines = CodeGenTest;

TEST_F(StatementLines, LabelsInlineAssemblerAndSourceLines) {
  FILE* fpSrc = tmpfile();
  fputs("first\nGOTO loop\n", fpSrc);
  ParseNode* pnUser = nodes.NewSymLeaf(LABELDEF, Sym("loop", LABELNAME, 0), 0);
  ParseNode* pnGenerated = nodes.NewSymLeaf(LABELDEF, Sym("L00003", LABELNAME, 0), 0);
  // With VF_SYSTEM the name is written bare, as L00003; the user's label gets an underscore, as
  // _loop.
  pnGenerated->nType = VF_SYSTEM;
  ParseNode* pnAsm = nodes.NewNode(ASM, nullptr, nullptr, nullptr);
  pnAsm->pszText = nodes.Text("\tmovlw 5");
  auto SrcLine = [&](ParseNode* pnStmt, int nLine) {
    ParseNode* pn = nodes.NewNode(SRCLINE, pnStmt, nullptr, nullptr);
    pn->nLine = nLine;
    pn->pSrcFile = fpSrc;
    pn->pszFile = "P.BAS";
    return pn;
  };
  Gen(Seq({pnUser, pnGenerated, pnAsm, SrcLine(Command("GOTO", GOTO, Label("loop")), 2),
           SrcLine(nodes.NewNode(EMPTY, nullptr, nullptr, nullptr), 1)}));
  // The nodes hold this file pointer, so it may be closed only after Gen has read the source
  // lines.
  fclose(fpSrc);
  EXPECT_EQ(Out(),
            "\n\n\tLABEL?L\t_loop\t"
            "\n\n\tLABEL?L\tL00003\t"
            "\n\n\tASM?\n\tmovlw 5\n\n\tENDASM?\n"
            "\n\n; P.BAS                    \t00002\tGOTO loop\n\tGOTO?L\t_loop"
            "\n; P.BAS                    \t00001\tfirst");
  EXPECT_EQ(UseCount("LABEL?L"), 2);
  EXPECT_EQ(UseCount("ASM?"), 1);
  EXPECT_EQ(UseCount("ENDASM?"), 1);
}

}  // namespace
