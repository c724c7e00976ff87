// The token set as loaded into the symbol tables: counts, order, shared
// kinds and the modifier records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax/keywords.h"
#include "syntax/symbols.h"
#include "syntax/tokens.h"

namespace {

std::vector<SymbolRecord*> All(const SymbolTable& table) {
  std::vector<SymbolRecord*> v;
  table.WalkSymbols([](SymbolRecord* p, void* d) {
    static_cast<std::vector<SymbolRecord*>*>(d)->push_back(p);
    return 0;
  }, &v);
  return v;
}

TEST(SeedSymbols, MainTableOrderAndCounts) {
  CompileSymbols earlier;
  earlier.names.LookupOrAdd("Leftover", VARNAME);
  CompileSymbols symbols;
  EXPECT_EQ(symbols.names.Lookup("Leftover"), nullptr);  // every compile starts clean
  std::vector<SymbolRecord*> v = All(symbols.names);
  ASSERT_EQ(v.size(), 414u);
  // The first entry of each group: statement, function, command, I/O and
  // further I/O words, variable modifiers, format modifiers.
  struct At {
    size_t nIndex;
    const char* pszName;
    int nKind;
  };
  static const At aAt[] = {
      {0, "AND", LAND},       {35, "BANKA", BANK},     {81, "IS", IS},
      {82, "ABS", ABS},       {102, "AOUT", AOUT},      {103, "ADCIN", ADCIN},
      {160, "XOUT", XOUT},    {161, "DEBUG", DEBUG},   {181, "WAITSTRN", WAITSTRN},
      {182, "AUXIO", AUXIO},  {189, "POLLWAIT", POLLWAIT}, {190, ".0", VARMOD},
      {206, ".BIT0", VARMOD}, {224, ".BYTE0.0", VARMOD}, {297, ".HIGHBYTE", VARMOD},
      {298, "DEC", FORMATMOD}, {304, "SDEC", FORMATMOD}, {322, "HEX", FORMATMOD},
      {346, "BIN", FORMATMOD}, {363, "SBIN", FORMATMOD}, {397, "ISBIN", FORMATMOD},
      {413, "ISBIN16", FORMATMOD},
  };
  for (const At& at : aAt) {
    SCOPED_TRACE(at.pszName);
    EXPECT_STREQ(v[at.nIndex]->pszName, at.pszName);
    EXPECT_EQ(v[at.nIndex]->nKind, at.nKind);
  }
  EXPECT_STREQ(symbols.names.Locate(BANK)->pszName, "BANKA");
  EXPECT_STREQ(symbols.names.Locate(FORMATMOD)->pszName, "ISBIN16");
  EXPECT_STREQ(symbols.names.Locate(VARMOD)->pszName, ".HIGHBYTE");
  EXPECT_STREQ(symbols.names.Locate(LNOT)->pszName, "NOT");
  for (SymbolRecord* p : v) {
    EXPECT_GE(p->nKind, 257) << p->pszName;
    EXPECT_LE(p->nKind, 563) << p->pszName;
  }
}

TEST(SeedSymbols, VariableModifierRecords) {
  CompileSymbols symbols;
  struct Mod {
    const char* pszName;
    int nType, nByte, nBit, nMask;
  };
  static const Mod aMods[] = {
      {".0", 1, 0, 0, 6},           {".7", 1, 0, 7, 6},           {".8", 1, 0, 8, 4},
      {".BIT15", 1, 0, 15, 4},      {".LOWBIT", 1, 0, 0, 6},      {".HIGHBIT", 1, 1, 7, 6},
      {".BYTE0.BIT3", 1, 0, 3, 4},  {".BYTE1.5", 1, 1, 5, 4},     {".BYTE1.LOWBIT", 1, 1, 0, 4},
      {".BYTE1.HIGH", 1, 1, 7, 4},  {".LOWBYTE.HIGHBIT", 1, 0, 7, 4},
      {".HIGHBYTE.BIT2", 1, 1, 2, 4}, {".HIGHBYTE.LOWBIT", 1, 1, 0, 4},
      {".BYTE0", 2, 0, 0, 4},       {".LOWBYTE", 2, 0, 0, 4},     {".BYTE1", 2, 1, 0, 4},
      {".HIGHBYTE", 2, 1, 0, 4},
  };
  for (const Mod& m : aMods) {
    SCOPED_TRACE(m.pszName);
    SymbolRecord* p = symbols.names.Lookup(m.pszName);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->nKind, VARMOD);
    EXPECT_EQ(p->nFlags, m.nType);
    EXPECT_EQ(p->nByteOffset, m.nByte);
    EXPECT_EQ(p->nBitOffset, m.nBit);
    EXPECT_EQ(p->nModMask, m.nMask);
    EXPECT_EQ(p->nCount, 0);
  }
  for (const char* pszMissing : {".BYTE0.LOWBIT", ".BYTE0.HIGHBIT", ".BYTE1.HIGHBIT", ".16", "BIN17", "DEC6"})
    EXPECT_EQ(symbols.names.Lookup(pszMissing), nullptr) << pszMissing;
}

TEST(SeedSymbols, GeneratedNames) {
  CompileSymbols symbols;
  std::vector<SymbolRecord*> v = All(symbols.generated);
  ASSERT_EQ(v.size(), 107u);  // I2CCOUNT is listed twice and entered once
  EXPECT_STREQ(v.front()->pszName, "BRGOTO");
  EXPECT_STREQ(v[18]->pszName, "I2CCOUNT");
  EXPECT_STREQ(v[23]->pszName, "ICALL");
  EXPECT_STREQ(v[42]->pszName, "DEBUGCOUNT");
  EXPECT_STREQ(v.back()->pszName, "SERTIME");
  EXPECT_EQ(v.back()->nKind, SERTIME);
  EXPECT_STREQ(symbols.generated.Locate(I2CCOUNT)->pszName, "I2CCOUNT");
  // The scanner never sees these names: they are not in the main table.
  EXPECT_EQ(symbols.names.Lookup("BUTTONDEL"), nullptr);
}

// The command-word table spells every number as the seeded tables' newest
// record of that kind does, the generated names standing in for the kinds
// no keyword or modifier has; numbers past the token set have no word.
TEST(SeedSymbols, CommandWordsAgreeWithTheSeededTables) {
  CompileSymbols symbols;
  for (int n = 0; n < NODEKIND_LIMIT; n++) {
    SymbolRecord* p = symbols.names.Locate(n);
    if (!p) p = symbols.generated.Locate(n);
    EXPECT_STREQ(CommandWord(n), p ? p->pszName : nullptr) << n;
  }
  EXPECT_STREQ(CommandWord(BANK), "BANKA");
  EXPECT_STREQ(CommandWord(NEXTM), "NEXTM");
  EXPECT_EQ(CommandWord(-1), nullptr);
  EXPECT_EQ(CommandWord(NODEKIND_LIMIT), nullptr);
  EXPECT_EQ(CommandWord(1025), nullptr);
}

}  // namespace
