// The variable allocator: RAM model lines, bit packing, ordering, placement
// into banks and the EQU lines, compared as the exact text it writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "alloc/var_allocator.h"
#include "base/compile_job.h"
#include "base/ram_model.h"
#include "base/reporter.h"
#include "support/test_support.h"
#include "syntax/symbols.h"
#include "syntax/tokens.h"

namespace {

// Drives the variable allocator on hand-built symbol tables and compares its output and messages
// with literal text. A test first defines the RAM banks and adds variables, aliases or constants
// to the table; Run then hands both to a new allocator and keeps what went to the two temporary
// streams as strings. The checks read those strings or the symbol records, which the allocator
// updates in place. Tests that loop over cases call Fresh before each one, because banks, symbols
// and streams otherwise carry over.
class AllocTest : public ::testing::Test {
 protected:
  // The compile job of the test; the reporter reports for it.
  CompileJob job;
  // The compile's symbol table, where the declarations leave the variables.
  std::optional<SymbolTable> names;
  // The job is replaced before its reporter gets the streams, since assigning a new CompileJob
  // afterwards would drop those settings. Emplacing the table destroys the previous one, so a
  // record pointer obtained before Fresh must not be used after it.
  void SetUp() override {
    job = CompileJob();
    names.emplace();
    for (BankRange& b : aBanksIn) b = BankRange();
    fpOut = tmpfile();
    fpErr = tmpfile();
    job.report.SetOutput(fpOut);
    job.report.SetErrorStream(fpErr);
  }
  void TearDown() override {
    fclose(fpOut);
    fclose(fpErr);
  }
  // A variable as the VAR declaration leaves it.
  SymbolRecord* Var(const char* pszName, int nFlags, int nCount = 1, int nBank = -1, int nPosition = -1) {
    // The record goes into the table under its bare name; the leading underscore of the expected
    // lines is added only on output. A bank or position of -1 means no request. A position is an
    // absolute RAM address, not an offset: with RAM_START at 0x20, position 0x31 comes out as
    // RAM_START + 011h.
    SymbolRecord* p = names->LookupOrAdd(pszName, VARNAME);
    p->nFlags = nFlags;
    p->nCount = nCount;
    p->nBank = nBank;
    p->nPosition = nPosition;
    return p;
  }
  // Closing the old streams first keeps a loop over many cases from leaking temporary files, and
  // the new ones start empty, so text of an earlier case can't reach the next comparison.
  void Fresh() {
    TearDown();
    SetUp();
  }
  // Both ends are inclusive: 0x20 to 0x7F is 96 bytes. The index is the bank number, or
  // BANKA_INDEX for the access bank.
  void Bank(int k, int nStart, int nEnd) { aBanksIn[k] = BankRange{nStart, nEnd}; }
  // Temporaries, banks and EEPROM limits must all be set before Allocate. Both streams are read
  // back only after it returns, and each test calls this once per fresh set of streams, as a
  // second run would write to the same files.
  void Run(int nTemps = 0, int nEeStart = 0, int nEeEnd = 0) {
    VarAllocator alloc(&*names, job);
    alloc.SetTempCount(nTemps);
    alloc.SetBanks(aBanksIn);
    alloc.SetEeprom(nEeStart, nEeEnd);
    alloc.Allocate();
    sOut = StreamText(fpOut);
    sErr = StreamText(fpErr);
  }
  // A default BankRange stands for a bank the chip doesn't have; SetUp puts that value back in
  // each slot.
  BankRange aBanksIn[BANK_COUNT];
  FILE* fpOut = nullptr;
  FILE* fpErr = nullptr;
  std::string sOut, sErr;
};

// The RAM lines of the two-bank chip used below: BANK0 0x20-0x7F, BANK1 0xA0-0xBF.
const char* const kTwoBankModel =
    "\nRAM_START       \t\tEQU\t00020h"
    "\nRAM_END         \t\tEQU\t000BFh"
    "\nRAM_BANKS       \t\tEQU\t00002h"
    "\nBANK0_START     \t\tEQU\t00020h"
    "\nBANK0_END       \t\tEQU\t0007Fh"
    "\nBANK1_START     \t\tEQU\t000A0h"
    "\nBANK1_END       \t\tEQU\t000BFh"
    "\n";

// Without an access bank, larger variables go first within a bank. T1 is a word and takes offsets
// 0 and 1, the ten bytes of ARR take 2 to 0Bh, W takes 0Ch and 0Dh, and B1 takes 0Eh. X asks for
// bank 1, whose start 0xA0 less RAM_START 0x20 gives 080h.
TEST_F(AllocTest, PlacesByBankThenSizeAndWritesInAddressOrder) {
  Bank(0, 0x20, 0x7F);
  Bank(1, 0xA0, 0xBF);
  Var("W", VF_WORD);
  Var("B1", VF_BYTE);
  Var("ARR", VF_ARRAY | VF_BYTE, 10);
  Var("X", VF_BYTE, 1, 1);
  Run(1);
  EXPECT_EQ(sOut, std::string(kTwoBankModel) +
                      "\nT1              \t\tEQU\tRAM_START + 000h"
                      "\n_ARR             \t\tEQU\tRAM_START + 002h"
                      "\n_W               \t\tEQU\tRAM_START + 00Ch"
                      "\n_B1              \t\tEQU\tRAM_START + 00Eh"
                      "\n_X               \t\tEQU\tRAM_START + 080h");
  EXPECT_EQ(sErr, "");
  // The temporary is stored with a trailing blank in its name, so the lookup must include it. The
  // padding of the EQU line hides that blank.
  SymbolRecord* pTemp = names->Lookup("T1 ");
  ASSERT_NE(pTemp, nullptr);
  EXPECT_EQ(pTemp->nFlags, VF_SYSTEM | VF_WORD);
  // This is the bank the temporary requests, not a record of where it landed: placement leaves
  // nBank at -1 for holders without a request, as NextFitHoldersPerBank checks.
  EXPECT_EQ(pTemp->nBank, 0);
}

// RAM_START and RAM_END are the lowest and highest address over the defined banks, and RAM_BANKS
// is the highest numbered bank plus one. Banks 0, 2 and 15 therefore give 00010h, although only
// three exist. An EEPROM limit of 0 writes no line, while a bank that starts at address 0 is still
// a defined bank.
TEST_F(AllocTest, RamModelLines) {
  struct Case {
    const char* pszWhat;
    std::vector<std::pair<int, BankRange>> banks;
    int nEeStart, nEeEnd;
    const char* pszOut;
    const char* pszErr;
  };
  const Case aCases[] = {
      {"no bank at all", {}, 0, 0, "", "\nERROR: RAM END must be defined.\nERROR: RAM BANKS must be defined."},
      {"access bank only", {{BANKA_INDEX, {0x00, 0x7F}}}, 0, 0, "", "\nERROR: RAM BANKS must be defined."},
      {"bank at address 0, EEPROM end only",
       {{0, {0x00, 0x7F}}},
       0,
       0xFF,
       "\nRAM_START       \t\tEQU\t00000h\nRAM_END         \t\tEQU\t0007Fh\nRAM_BANKS       \t\tEQU\t00001h"
       "\nBANK0_START     \t\tEQU\t00000h\nBANK0_END       \t\tEQU\t0007Fh"
       "\nEEPROM_END      \t\tEQU\t000FFh\n",
       ""},
      {"access bank counts for the limits, not for the bank count, and comes last",
       {{BANKA_INDEX, {0x00, 0x7F}}, {0, {0x80, 0xFF}}},
       0x2100,
       0x21FF,
       "\nRAM_START       \t\tEQU\t00000h\nRAM_END         \t\tEQU\t000FFh\nRAM_BANKS       \t\tEQU\t00001h"
       "\nBANK0_START     \t\tEQU\t00080h\nBANK0_END       \t\tEQU\t000FFh"
       "\nBANKA_START     \t\tEQU\t00000h\nBANKA_END       \t\tEQU\t0007Fh"
       "\nEEPROM_START    \t\tEQU\t02100h\nEEPROM_END      \t\tEQU\t021FFh\n",
       ""},
      {"gaps count, two-digit bank numbers",
       {{0, {0x20, 0x7F}}, {2, {0x120, 0x16F}}, {15, {0x1F20, 0x1F2F}}},
       0,
       0,
       "\nRAM_START       \t\tEQU\t00020h\nRAM_END         \t\tEQU\t01F2Fh\nRAM_BANKS       \t\tEQU\t00010h"
       "\nBANK0_START     \t\tEQU\t00020h\nBANK0_END       \t\tEQU\t0007Fh"
       "\nBANK2_START     \t\tEQU\t00120h\nBANK2_END       \t\tEQU\t0016Fh"
       "\nBANK15_START    \t\tEQU\t01F20h\nBANK15_END      \t\tEQU\t01F2Fh\n",
       ""},
  };
  for (const Case& c : aCases) {
    Fresh();
    for (const auto& [k, b] : c.banks) Bank(k, b.nStart, b.nEnd);
    // A variable and a constant: nothing of them is written after a failed check.
    Var("V", VF_BYTE);
    // The constant shows that a failed RAM check suppresses the constant section as well as the
    // variables.
    names->LookupOrAdd("K", CONNAME)->nFlags = VF_CONST | VF_WORD;
    Run(0, c.nEeStart, c.nEeEnd);
    if (c.pszErr[0]) {
      EXPECT_EQ(sOut, "") << c.pszWhat;
    } else {
      // Variable lines follow the model, so cutting at the first line of V leaves the model with
      // its closing newline. K is written after V and falls away with it.
      EXPECT_EQ(sOut.substr(0, sOut.find("\n_V")), c.pszOut) << c.pszWhat;
    }
    EXPECT_EQ(sErr, c.pszErr) << c.pszWhat;
  }
}

// Bits get no RAM of their own: they become #define aliases into holder bytes that are then placed
// like other variables. FLAGS4 takes bits 0 to 3 of KZ01 ahead of the single bits, though FA and
// FB were declared first, and these follow at bits 4 and 5. FLAGS12 needs more than a byte and
// gets the array holder KZA01, which is placed first as the larger one.
TEST_F(AllocTest, PacksBitsIntoHolders) {
  Bank(0, 0x20, 0x7F);
  Var("FA", VF_BIT);
  Var("FB", VF_BIT);
  Var("FLAGS4", VF_ARRAY | VF_BIT, 4);
  Var("FLAGS12", VF_ARRAY | VF_BIT, 12);
  Run();
  // BANK0_END is the last model line here. The line is 29 characters long with its leading
  // newline: 1, a 16-wide name, two tabs, EQU, a tab and six for the value. The text after it
  // starts with the newline that closes the model.
  EXPECT_EQ(sOut.substr(sOut.find("\nBANK0_END") + 29),
            "\n"
            "\nKZA01           \t\tEQU\tRAM_START + 000h"
            "\nKZ01            \t\tEQU\tRAM_START + 002h"
            "\n#define _FLAGS4          \t KZ01, 000h"
            "\n#define _FLAGS12         \t KZA01, 000h"
            "\n#define _FA              \t KZ01, 004h"
            "\n#define _FB              \t KZ01, 005h");
  SymbolRecord* pHolder = names->Lookup("KZA01");
  ASSERT_NE(pHolder, nullptr);
  EXPECT_EQ(pHolder->nFlags, VF_SYSTEM | VF_ARRAY | VF_BYTE);
  // The count is in bytes: 12 bits round up to 2.
  EXPECT_EQ(pHolder->nCount, 2);
}

// Only the current holder of a group is considered. F5 leaves three bits free in KZ01, but F4
// needs four and opens KZ02; F3 would fit the gap in KZ01 exactly, yet goes to bit 4 of KZ02.
TEST_F(AllocTest, NextFitHoldersPerBank) {
  struct BitVar {
    const char* pszName;
    int nCount;
    int nBank;
    const char* pszHolder;  // expected holder
    int nBitOffset;         // expected bit
  };
  const std::vector<std::vector<BitVar>> aCases = {
      // nine single bits: eight fill KZ01, the ninth starts KZ02
      {{"B1", 1, -1, "KZ01", 0}, {"B2", 1, -1, "KZ01", 1}, {"B3", 1, -1, "KZ01", 2},
       {"B4", 1, -1, "KZ01", 3}, {"B5", 1, -1, "KZ01", 4}, {"B6", 1, -1, "KZ01", 5},
       {"B7", 1, -1, "KZ01", 6}, {"B8", 1, -1, "KZ01", 7}, {"B9", 1, -1, "KZ02", 0}},
      // next fit never goes back to an earlier holder
      {{"F5", 5, -1, "KZ01", 0}, {"F4", 4, -1, "KZ02", 0}, {"F3", 3, -1, "KZ02", 4}},
      // a bank request starts a group of its own, which sorts first
      {{"A", 1, -1, "KZ02", 0}, {"C", 1, 1, "KZ01", 0}, {"D", 1, -1, "KZ02", 1}},
      // exactly nine bits make an array holder of two bytes
      {{"N9", 9, -1, "KZA01", 0}, {"N1", 1, -1, "KZ01", 0}},
  };
  for (const auto& vars : aCases) {
    Fresh();
    Bank(0, 0x20, 0x7F);
    Bank(1, 0xA0, 0xBF);
    // A count above one makes it a bit array, because the allocator tells the two apart by the
    // VF_ARRAY flag.
    for (const BitVar& v : vars) Var(v.pszName, v.nCount > 1 ? VF_ARRAY | VF_BIT : VF_BIT, v.nCount, v.nBank);
    Run();
    for (const BitVar& v : vars) {
      SymbolRecord* p = names->Lookup(v.pszName);
      // A fatal assertion, as the next lines dereference the holder. After the run a packed bit is
      // an ordinary alias: pAlias names the holder, nBitOffset the bit, and VF_ALIAS is set.
      ASSERT_NE(p->pAlias, nullptr) << v.pszName;
      EXPECT_STREQ(p->pAlias->pszName, v.pszHolder) << v.pszName;
      EXPECT_EQ(p->nBitOffset, v.nBitOffset) << v.pszName;
      // The holder inherits the bank request of its bits, including -1 for none, so the bits end
      // up where the program asked for them.
      EXPECT_EQ(p->pAlias->nBank, v.nBank) << v.pszName;
      EXPECT_TRUE(p->nFlags & VF_ALIAS) << v.pszName;
    }
    EXPECT_EQ(sErr, "");
  }
}

// The output would tell _KZ01 and KZ01 apart, but both share one symbol table under the bare name.
// The allocator must move on to the next free number instead of reusing the program's record as a
// holder.
TEST_F(AllocTest, HolderNameTakenByTheProgramIsPassedOver) {
  Bank(0, 0x20, 0x7F);
  Var("KZ01", VF_BYTE);
  Var("F", VF_BIT);
  Run();
  EXPECT_NE(sOut.find("\n_KZ01            \t\tEQU\tRAM_START + 000h"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("\nKZ02            \t\tEQU\tRAM_START + 001h"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("\n#define _F               \t KZ02, 000h"), std::string::npos) << sOut;
}

// A bank request is a preference and a position is a demand. A variable whose bank is missing or
// full gets a warning and is placed elsewhere, whereas one whose position can't be met gets an
// error and no EQU line. The other variables are still placed after either.
TEST_F(AllocTest, PlacementProblems) {
  struct Case {
    const char* pszWhat;
    std::vector<std::pair<const char*, std::vector<int>>> vars;  // name: flags, count, bank, position
    const char* pszLines;                                         // the EQU lines
    const char* pszErr;
  };
  // With banks 0x20-0x7F and 0xA0-0xBF, BIG fills the 32 bytes of bank 1, so Y falls back to bank
  // 0. Word B at 0x31 occupies 0x31 and 0x32, which takes one of the cells A needs at 0x30 and
  // 0x31. Word E at 0xBF would need 0xC0, one past RAM_END, though its start is in range.
  const Case aCases[] = {
      {"undefined bank: warning, placed anywhere",
       {{"X", {VF_BYTE, 1, 3, -1}}},
       "\n_X               \t\tEQU\tRAM_START + 000h",
       "\nWARNING: Unable to fit variable X in requested bank 3."},
      {"full bank: warning, placed in another",
       {{"BIG", {VF_ARRAY | VF_BYTE, 0x20, 1, -1}}, {"Y", {VF_BYTE, 1, 1, -1}}},
       "\n_Y               \t\tEQU\tRAM_START + 000h\n_BIG             \t\tEQU\tRAM_START + 080h",
       "\nWARNING: Unable to fit variable Y in requested bank 1."},
      {"overlapping positions: the higher one wins",
       {{"A", {VF_WORD, 1, -1, 0x30}}, {"B", {VF_WORD, 1, -1, 0x31}}},
       "\n_B               \t\tEQU\tRAM_START + 011h",
       "\nERROR: Unable to fit variable A"},
      {"position beyond RAM_END",
       {{"C", {VF_BYTE, 1, -1, 0x200}}, {"D", {VF_BYTE, 1, -1, 0x7F}}},
       "\n_D               \t\tEQU\tRAM_START + 05Fh",
       "\nERROR: Variable C position request 512 beyond RAM_END 191."},
      {"position at the end of RAM that runs past it",
       {{"E", {VF_WORD, 1, -1, 0xBF}}},
       "",
       "\nERROR: Unable to fit variable E"},
      {"more variables than RAM: each one left over is reported",
       {{"Z1", {VF_ARRAY | VF_WORD, 0x30, -1, -1}}, {"Z2", {VF_ARRAY | VF_BYTE, 0x20, -1, -1}},
        {"Z3", {VF_WORD, 1, -1, -1}}, {"Z4", {VF_BYTE, 1, -1, -1}}},
       "\n_Z1              \t\tEQU\tRAM_START + 000h\n_Z2              \t\tEQU\tRAM_START + 080h",
       // 96 + 32 bytes fill both banks: nothing is left for the others.
       "\nERROR: Unable to fit variable Z3"
       "\nNOTE: It needs 2 bytes in one bank; 0 bytes of RAM are free, the largest free block in a bank has 0."
       "\nERROR: Unable to fit variable Z4"
       "\nNOTE: It needs 1 byte in one bank; 0 bytes of RAM are free, the largest free block in a bank has 0."},
  };
  for (const Case& c : aCases) {
    Fresh();
    Bank(0, 0x20, 0x7F);
    Bank(1, 0xA0, 0xBF);
    // The four numbers of a case are flags, count, bank and position, in the parameter order of
    // Var.
    for (const auto& [pszName, f] : c.vars) Var(pszName, f[0], f[1], f[2], f[3]);
    Run();
    // The whole output is compared, so a stray line for a variable that couldn't be placed fails
    // the case. The model lines are expected even when placement reports errors.
    EXPECT_EQ(sOut, std::string(kTwoBankModel) + c.pszLines) << c.pszWhat;
    EXPECT_EQ(sErr, c.pszErr) << c.pszWhat;
  }
}

TEST_F(AllocTest, AccessBankOrderAndWordAlignment) {
  // Access-bank order: SYSTEM, then the access bank, then words, then the
  // smaller size first; the numbered banks only order against each other.
  job.bAccessBank = true;
  Bank(BANKA_INDEX, 0x00, 0x3F);
  Bank(0, 0x40, 0x7F);
  Bank(1, 0x80, 0xBF);
  Var("B", VF_BYTE);
  Var("W", VF_WORD);
  Var("ARR", VF_ARRAY | VF_BYTE, 3);
  Var("X", VF_BYTE, 1, 1);
  Var("Y", VF_BYTE, 1, 0);
  Var("Z", VF_BYTE, 1, BANKA_INDEX);
  Var("S", VF_SYSTEM | VF_BYTE);
  Run(1);
  // The access bank is written last in the model, so its end line is the one to skip here; it has
  // the same 29 characters as the BANK0_END line.
  EXPECT_EQ(sOut.substr(sOut.find("\nBANKA_END") + 29),
            "\n"
            "\nT1              \t\tEQU\tRAM_START + 000h"
            "\nS               \t\tEQU\tRAM_START + 002h"
            "\n_Z               \t\tEQU\tRAM_START + 003h"
            "\n_W               \t\tEQU\tRAM_START + 004h"
            "\n_B               \t\tEQU\tRAM_START + 006h"
            "\n_ARR             \t\tEQU\tRAM_START + 007h"
            "\n_Y               \t\tEQU\tRAM_START + 040h"
            "\n_X               \t\tEQU\tRAM_START + 080h");
  EXPECT_EQ(sErr, "");

  struct Case {
    const char* pszWhat;
    int nFlags, nCount;
    const char* pszLine;
  };
  // Cells 0-4 taken; the access bank ends at 7, bank 0 follows from 8.
  const Case aCases[] = {
      // The word rules alone would give 7 (over the access RAM's end) and 6
      // (a word array running into bank 0): no variable crosses a bank.
      {"scalar word leaving one address of the bank moves on, into the next bank", VF_WORD, 1,
       "\n_V               \t\tEQU\tRAM_START + 008h"},
      {"word array from an odd address over the bank end goes to the next bank", VF_ARRAY | VF_WORD, 2,
       "\n_V               \t\tEQU\tRAM_START + 008h"},
      {"a byte array is not aligned but crosses no bank", VF_ARRAY | VF_BYTE, 4,
       "\n_V               \t\tEQU\tRAM_START + 008h"},
      {"a byte array that fits the access RAM's rest stays", VF_ARRAY | VF_BYTE, 3,
       "\n_V               \t\tEQU\tRAM_START + 005h"},
      {"an array larger than every bank starts at the first free cell", VF_ARRAY | VF_BYTE, 26,
       "\n_V               \t\tEQU\tRAM_START + 005h"},
  };
  for (const Case& c : aCases) {
    Fresh();
    // Fresh replaces the job, so the access bank option has to be set again in each case.
    job.bAccessBank = true;
    Bank(BANKA_INDEX, 0x00, 0x07);
    Bank(0, 0x08, 0x1F);
    // The fixed position 0 pins P to the first five cells whatever the sort order, which leaves
    // cells 5 to 7 of the access bank for V.
    Var("P", VF_ARRAY | VF_BYTE, 5, -1, 0);
    Var("V", c.nFlags, c.nCount);
    Run();
    EXPECT_EQ(sOut.substr(sOut.find("\n_P")),
              std::string("\n_P               \t\tEQU\tRAM_START + 000h") + c.pszLine)
        << c.pszWhat;
  }
}

// Storage aliases become EQU lines relative to their target, and bit aliases become #define lines
// with a register and a bit. Program names get an underscore and system names don't; a dot in a
// name is written as an underscore, as in _W_LOWBYTE.
TEST_F(AllocTest, AliasesAndConstants) {
  Bank(0, 0x20, 0x7F);
  SymbolRecord* pW = Var("W", VF_WORD);
  SymbolRecord* pA = Var("A", VF_ARRAY | VF_WORD, 5);
  auto Alias = [this](const char* pszName, int nFlags, SymbolRecord* pTarget, int nByte, int nBit) {
    SymbolRecord* p = Var(pszName, nFlags);
    p->pAlias = pTarget;
    p->nByteOffset = nByte;
    p->nBitOffset = nBit;
    return p;
  };
  // Bit 10 of a word is bit 2 of its second byte, hence _W + 001h, 002h.
  SymbolRecord* pBA = Alias("BA", VF_ALIAS | VF_BIT, pW, 0, 10);  // bit 10 of W
  // An alias of a bit is written as the target's name alone. That name already expands to a
  // register and a bit, so a further offset would break the operand pair; the 3 given here is
  // expected to vanish.
  Alias("BB", VF_ALIAS | VF_BIT, pBA, 0, 3);                       // a bit of a bit
  Alias("BC", VF_ALIAS | VF_BIT, pBA, 1, 3);                       // the target's offsets are in its name
  Alias("HI", VF_ALIAS | VF_BYTE, pW, 1, 0);
  // The offset counts elements, not bytes: 3 words of 2 bytes give _A + 006h.
  Alias("E", VF_ALIAS | VF_ARRAY | VF_WORD, pA, 3, 0);  // element 3 of a word array
  SymbolRecord* pLow = Alias("W.LOWBYTE", VF_ALIAS | VF_BYTE, pW, 0, 0);
  Alias("LO", VF_ALIAS | VF_BYTE, pLow, 0, 0);
  SymbolRecord* pExtBit = Alias("XB", VF_SYSTEM | VF_ALIAS | VF_BIT, nullptr, 0, 0);
  // A record that aliases itself is an external symbol with no storage here. It can only be linked
  // after it exists, which is why the helper gets a null target first. The external bit is defined
  // as its own name, while the external byte XV is expected to write nothing.
  pExtBit->pAlias = pExtBit;
  SymbolRecord* pExtByte = Alias("XV", VF_SYSTEM | VF_ALIAS | VF_BYTE, nullptr, 0, 0);
  pExtByte->pAlias = pExtByte;
  // A system bit without an alias is packed like a program bit: F takes bit 0 of KZ01 and SB bit
  // 1.
  Var("SB", VF_SYSTEM | VF_BIT);
  Var("F", VF_BIT);
  auto Con = [this](const char* pszName, int nFlags, int nValue) {
    SymbolRecord* p = names->LookupOrAdd(pszName, CONNAME);
    p->nFlags = nFlags;
    p->nValue = (uint16_t)nValue;
  };
  Con("K", VF_CONST | VF_WORD, 5);
  // A constant flagged as both system and alias is external and gets no line, unlike SYS, which is
  // a system constant with a value of its own.
  Con("OUTSIDE", VF_CONST | VF_SYSTEM | VF_ALIAS | VF_WORD, 0);
  Con("SYS", VF_CONST | VF_SYSTEM | VF_WORD, 0x1234);
  Run();
  EXPECT_EQ(sOut.substr(sOut.find("\nBANK0_END") + 29),
            "\n"
            "\n_A               \t\tEQU\tRAM_START + 000h"
            "\n_W               \t\tEQU\tRAM_START + 00Ah"
            "\nKZ01            \t\tEQU\tRAM_START + 00Ch"
            "\n_E               \t\tEQU\t_A + 006h"
            "\n_HI              \t\tEQU\t_W + 001h"
            "\n_W_LOWBYTE       \t\tEQU\t_W"
            "\n_LO              \t\tEQU\t_W"
            "\n#define _BA              \t_W + 001h, 002h"
            "\n#define _BB              \t_BA"
            "\n#define _BC              \t_BA"
            "\n#define _F               \t KZ01, 000h"
            "\n#define  XB              \t XB"
            "\n#define  SB              \t KZ01, 001h"
            "\n"
            "\n; Constants."
            "\nSYS             \t\tEQU\t01234h"
            "\n_K               \t\tEQU\t00005h");
  EXPECT_EQ(sErr, "");
}

// The heading depends on whether the table holds a constant, not on whether a line follows it. The
// external constant writes nothing, yet the heading still appears.
TEST_F(AllocTest, ConstantsCommentOnlyWhenConstantsExist) {
  Bank(0, 0x20, 0x7F);
  Run();
  EXPECT_EQ(sOut.find("Constants"), std::string::npos);
  Fresh();
  Bank(0, 0x20, 0x7F);
  SymbolRecord* p = names->LookupOrAdd("OUTSIDE", CONNAME);
  p->nFlags = VF_CONST | VF_SYSTEM | VF_ALIAS | VF_WORD;
  Run();
  EXPECT_EQ(sOut.substr(sOut.find("\nBANK0_END") + 29), "\n\n\n; Constants.");
}

// The quoted source line stands above the EQU line of a variable or storage alias. The bit alias F
// has a source reference too but gets no comment, and neither does the temporary T1, which has no
// source line.
TEST_F(AllocTest, SourceCommentsForVariablesAndStorageAliases) {
  FILE* fpSrc = tmpfile();
  fputs("' test\nB VAR BYTE\nH VAR B\nF VAR B.0\n", fpSrc);
  job.wFlags = CF_SOURCECOMMENTS;
  Bank(0, 0x20, 0x7F);
  auto Ref = [&](SymbolRecord* p, int nLine) {
    p->nLine = nLine;
    p->pSrcFile = fpSrc;
    p->pszFile = "P.BAS";
    return p;
  };
  SymbolRecord* pB = Ref(Var("B", VF_BYTE), 2);
  SymbolRecord* pH = Ref(Var("H", VF_ALIAS | VF_BYTE), 3);
  pH->pAlias = pB;
  SymbolRecord* pF = Ref(Var("F", VF_ALIAS | VF_BIT), 4);
  pF->pAlias = pB;
  Run(1);
  EXPECT_EQ(sOut.substr(sOut.find("\nBANK0_END") + 29),
            "\n"
            "\nT1              \t\tEQU\tRAM_START + 000h"
            "\n; P.BAS                    \t00002\tB VAR BYTE"
            "\n_B               \t\tEQU\tRAM_START + 002h"
            "\n; P.BAS                    \t00003\tH VAR B"
            "\n_H               \t\tEQU\t_B"
            "\n#define _F               \t_B, 000h");
  // The records point at this stream, so it may be closed only once Run has read the lines from
  // it.
  fclose(fpSrc);
}

// std::sort needs a strict weak ordering and may run out of bounds without one, so an order that
// is inconsistent over mixed variables mustn't rely on it.
TEST_F(AllocTest, AccessOrderSortStaysInBoundsOverManyMixedVariables) {
  // Banked and unbanked variables mixed: the access order is not consistent
  // over them, and the sort must still end with every variable placed once.
  job.bAccessBank = true;
  Bank(BANKA_INDEX, 0x000, 0x05F);
  // Four adjoining banks of 256 bytes follow the 96-byte access bank. Each of the five request
  // values, -1 to 3, gets 120 variables: 40 words and 80 bytes, or 160 bytes. Each numbered bank
  // can hold its share, so no warning is expected.
  for (int k = 0; k < 4; k++) Bank(k, 0x60 + k * 0x100, 0x15F + k * 0x100);
  const int nCount = 600;
  for (int i = 0; i < nCount; i++) {
    std::string sName = "V" + std::to_string(i);
    Var(sName.c_str(), i % 3 ? VF_BYTE : VF_WORD, 1, (i % 5) - 1);
  }
  Run();
  size_t nLines = 0;
  // The trailing plus sign keeps the RAM_START line of the model out of the count, so each match
  // is one placed variable.
  for (size_t p = sOut.find("RAM_START + "); p != std::string::npos; p = sOut.find("RAM_START + ", p + 1)) nLines++;
  EXPECT_EQ(nLines, (size_t)nCount);
  EXPECT_EQ(sErr, "");
}

// Needs gpasm on the search path. The bank matches the general-purpose RAM of the PIC16F84, so the
// addresses are valid for the processor named in the source.
TEST_F(AllocTest, SymbolPartAssembles) {
  // The written lines go through the real assembler: the bit alias and the
  // packed bit name a register and a bit, the constant a value.
  Bank(0, 0x0C, 0x4F);
  SymbolRecord* pW = Var("W", VF_WORD);
  SymbolRecord* pBA = Var("BA", VF_ALIAS | VF_BIT);
  pBA->pAlias = pW;
  pBA->nBitOffset = 10;
  Var("F", VF_BIT);
  SymbolRecord* pK = names->LookupOrAdd("K", CONNAME);
  pK->nFlags = VF_CONST | VF_WORD;
  pK->nValue = 5;
  Run();
  // Stops before the assembler runs, since after an allocation error the symbols used below might
  // be undefined.
  ASSERT_EQ(sErr, "");
  TempDir dir;
  // The allocator's text starts with a newline, which ends the LIST line. Each bsf has a single
  // operand in the source, because the #define supplies both the register and the bit.
  WriteFile(dir.File("T.ASM"), "\tLIST p=16F84" + sOut + "\n\torg 0\n\tbsf _BA\n\tbsf _F\n\tmovlw _K\n\tEND\n");
  ProcessResult r = RunProcess({"gpasm", "-p16F84", "T.ASM"}, dir.Path());
  ASSERT_EQ(r.nExit, 0) << r.sOut << r.sErr;
  std::string sList = ReadFile(dir.File("T.lst"));
  // W at 0x0C, KZ01 at 0x0E: bsf 0x0D,2 / bsf 0x0E,0 / movlw 5
  EXPECT_NE(sList.find("0000   150D"), std::string::npos) << sList;
  EXPECT_NE(sList.find("0001   140E"), std::string::npos) << sList;
  EXPECT_NE(sList.find("0002   3005"), std::string::npos) << sList;
}

}  // namespace
