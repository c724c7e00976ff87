// The EEPROM/DATA and DEFINE sections.
#include <string>

#include "codegen_fixture.h"
#include "gen/data_output.h"
#include "lower/data_tables.h"

namespace {

using DataTables = CodeGenTest;

// A DATA item with its size code.
static ParseNode* Sized(ParseNode* pn, int nSize) {
  // Changes the node in place and hands back the same pointer, so calls can be nested. In the
  // expected texts below, code 2 gives one DE per value and code 4 a LOW and HIGH pair.
  pn->nModifier = nSize;
  return pn;
}

// A negative nRight leaves the right child out, while 0 is kept as a real operand, so a repeat
// count of zero can be built. The size code goes on the operator node, not on its number leaves.
static ParseNode* Item(NodeArena& nodes, int nKind, int nLeft, int nRight, int nSize) {
  return Sized(nodes.NewNode(nKind, nodes.NewLeaf(NUMBER, nLeft), nRight >= 0 ? nodes.NewLeaf(NUMBER, nRight) : nullptr,
                       nullptr),
               nSize);
}

// With no entries even the section headings and the ORG line are left out.
TEST_F(DataTables, EmptyTablesWriteNothing) {
  WriteDefines(job, tables);
  WriteEepromData(job, tables);
  EXPECT_EQ(Out(), "");
}

TEST_F(DataTables, EepromSectionWithEveryItemKind) {
  // DATA 10 / DATA WORD 1000 / tbl DATA @16, "AB"
  tables.AddEepromItem(job.report, nullptr, Sized(Num(10), 2), nullptr, 1, nullptr, "T.BAS");
  tables.AddEepromItem(job.report, nullptr, Sized(Num(1000), 4), nullptr, 2, nullptr, "T.BAS");
  // The same node is passed as the start address and as the first list item, so the ORG is written
  // twice: 010h before the label, then 00010h in the list's wider form. The label's EQU $ stands
  // after the first ORG and so gets address 16.
  ParseNode* pnOrg = Item(nodes, EEORG, 16, -1, 2);
  ParseNode* pnA = Sized(Num('A'), 0);
  pnA->nType = VF_BYTE;
  ParseNode* pnB = Sized(Num('B'), 0);
  pnB->nType = VF_BYTE;
  ParseNode* pnLabel = nodes.NewSymLeaf(DATANAME, Sym("tbl", DATANAME, VF_WORD), 0);
  tables.AddEepromItem(job.report, pnOrg, List({pnOrg, pnA, pnB}), pnLabel, 3, nullptr, "T.BAS");
  // value (0), value (3), (2) with WORD inside a list, a constant name, a lone
  // repeat, a lone skip, a lone start address above 255
  tables.AddEepromItem(job.report, nullptr,
                List({Item(nodes, EEREPEAT, 7, 0, 2), Item(nodes, EEREPEAT, 9, 3, 2), Item(nodes, EESKIP, 2, -1, 4),
                      Sized(nodes.NewSymLeaf(CONNAME, Sym("Limit", CONNAME, VF_WORD | VF_CONST), 0), 2)}),
                nullptr, 4, nullptr, "T.BAS");
  tables.AddEepromItem(job.report, nullptr, Item(nodes, EEREPEAT, 1, 2, 2), nullptr, 5, nullptr, "T.BAS");
  // A skip counts in units of its size: 3 words move the origin by 006h, as 2 words in the list
  // above give 00004h.
  tables.AddEepromItem(job.report, nullptr, Item(nodes, EESKIP, 3, -1, 4), nullptr, 6, nullptr, "T.BAS");
  tables.AddEepromItem(job.report, Num(256), nullptr, nullptr, 7, nullptr, "T.BAS");
  WriteEepromData(job, tables);
  EXPECT_EQ(Out(),
            "\n\n; EEPROM data.\n\tORG EEPROM_START\n"
            "\n\tDE\t00Ah"
            "\n\tDE LOW\t003E8h\n\tDE HIGH\t003E8h"
            "\n\tORG EEPROM_START + 010h"
            "\n_tbl\tEQU\t$"
            "\n\tORG EEPROM_START + 00010h\n\tDE\t041h\n\tDE\t042h"
            "\n\tDE\t00009h\n\tDE\t00009h\n\tDE\t00009h\n\tORG $ + 00004h\n\tDE\t_Limit"
            "\n\tDE\t001h\n\tDE\t001h"
            "\n\tORG $ + 006h"
            "\n\tORG EEPROM_START + 00100h"
            "\n");
}

TEST_F(DataTables, SourceCommentsBeforeListsAndDefines) {
  job.wFlags = CF_SOURCECOMMENTS;
  FILE* fpSrc = tmpfile();
  // The stream is left at its end and not rewound, so finding a line's text is up to the code
  // under test.
  fputs("CLOCK_LINE\nDATA_LINE\n", fpSrc);
  tables.AddEepromItem(job.report, Num(5), Sized(Num(1), 2), nullptr, 2, fpSrc, "P.BAS");
  ParseNode* pnDefine = nodes.NewNode(DEFINE, nullptr, nullptr, nullptr);
  pnDefine->pSym = Sym("CLOCK", DEFINENAME, 0);
  pnDefine->pszText = nodes.Text("20");
  tables.AddDefine(job.report, pnDefine, 1, fpSrc, "P.BAS");
  WriteDefines(job, tables);
  WriteEepromData(job, tables);
  fclose(fpSrc);
  EXPECT_EQ(Out(),
            "\n\n; Define statements."
            "\n; P.BAS                    \t00001\tCLOCK_LINE"
            "\n#define\t\tCLOCK\t\t20\n"
            "\n\n; EEPROM data.\n\tORG EEPROM_START\n"
            "\n\tORG EEPROM_START + 005h"
            "\n; P.BAS                    \t00002\tDATA_LINE"
            "\n\tDE\t001h\n");
}

TEST_F(DataTables, TableLimitsAreFatal) {
  // An item with neither start address nor label takes one entry, so 255 of them leave a single
  // place free.
  for (int i = 0; i < 255; i++) tables.AddEepromItem(job.report, nullptr, Num(i), nullptr, 1, nullptr, "T.BAS");
  // the 256th entry fits; the label of the same statement would be the 257th
  EXPECT_THROW(tables.AddEepromItem(job.report, Item(nodes, EEORG, 0, -1, 2), Num(1),
                             nodes.NewSymLeaf(DATANAME, Sym("t", DATANAME, VF_WORD), 0), 9, nullptr,
                             "T.BAS"),
               CompileAbort);
  EXPECT_EQ(Errors(), "\nT.BAS\tFATAL ERROR Line 9: Maximum number of 256 EEPROM locations exceeded.\n");

  // Defines have their own limit: 256 still fit although the EEPROM table is full, and repeats of
  // one name each take an entry.
  for (int i = 0; i < 256; i++) {
    ParseNode* pn = nodes.NewNode(DEFINE, nullptr, nullptr, nullptr);
    pn->pSym = Sym("D", DEFINENAME, 0);
    tables.AddDefine(job.report, pn, 1, nullptr, "T.BAS");
  }
  EXPECT_THROW(tables.AddDefine(job.report, nodes.NewNode(DEFINE, nullptr, nullptr, nullptr), 12, nullptr, "T.BAS"),
               CompileAbort);
  // Only the second message is expected because the earlier Errors() call already took the first.
  EXPECT_EQ(Errors(), "\nT.BAS\tFATAL ERROR Line 12: Maximum number of 256 DEFINE's exceeded.\n");
}

TEST_F(DataTables, LongDataListsAreWrittenWhole) {
  // a 200-character string is one list of 200 items
  ParseNode* pnList = nullptr;
  for (int i = 0; i < 200; i++) {
    ParseNode* pn = Sized(Num('a'), 0);
    pnList = pnList ? Bin(',', pnList, pn) : pn;
  }
  // The whole list goes in as one statement, so the limit of 256 applies to table entries, not to
  // bytes written: 200 characters plus 300 repeats give 500 DE lines.
  tables.AddEepromItem(job.report, nullptr, Bin(',', pnList, Item(nodes, EEREPEAT, 0, 300, 2)), nullptr, 1, nullptr, "T.BAS");
  WriteEepromData(job, tables);
  std::string sOut = Out();
  size_t nLines = 0;
  // Stepping one past each match keeps find from returning the same line forever.
  for (size_t at = 0; (at = sOut.find("\n\tDE\t", at)) != std::string::npos; at++) nLines++;
  EXPECT_EQ(nLines, 500u);
  EXPECT_EQ(Errors(), "");
}

}  // namespace
