// The symbol table: case-insensitive lookup, insertion order, Locate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax/symbols.h"

namespace {

TEST(SymbolTable, LookupKeepsFirstSpellingAndOrder) {
  SymbolTable t;
  SymbolRecord* p = t.LookupOrAdd("Loop", 517);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(t.LookupOrAdd("LOOP", 516), p);
  EXPECT_EQ(t.Lookup("loop"), p);
  EXPECT_STREQ(p->pszName, "Loop");
  EXPECT_EQ(p->nKind, 517);
  EXPECT_EQ(t.Lookup("loops"), nullptr);
  t.LookupOrAdd("BANK0", 489);
  t.LookupOrAdd("BANKA", 489);
  EXPECT_STREQ(t.Locate(489)->pszName, "BANKA");  // newest first
  EXPECT_EQ(t.Locate(12345), nullptr);
  std::vector<std::string> names;
  t.WalkSymbols([](SymbolRecord* s, void* d) {
    static_cast<std::vector<std::string>*>(d)->push_back(s->pszName);
    return 0;
  }, &names);
  EXPECT_EQ(names, (std::vector<std::string>{"Loop", "BANK0", "BANKA"}));
  // the walk stops at the first non-zero result and returns it
  int nSeen = 0;
  EXPECT_EQ(t.WalkSymbols([](SymbolRecord*, void* d) { return ++*static_cast<int*>(d) == 2 ? 7 : 0; }, &nSeen), 7);
  EXPECT_EQ(nSeen, 2);
  t.Clear();
  EXPECT_EQ(t.Lookup("Loop"), nullptr);
}

TEST(SymbolTable, ManyNamesAreFoundInAnyCase) {
  SymbolTable t;
  for (int i = 0; i < 5000; i++) t.LookupOrAdd(("N" + std::to_string(i)).c_str(), 515);
  for (int i = 0; i < 5000; i++) {
    SymbolRecord* p = t.Lookup(("n" + std::to_string(i)).c_str());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->pszName, "N" + std::to_string(i));
  }
  // Letter case is folded, nothing else: names that differ in bytes that
  // fold alike for the hash ('@' and '`', '[' and '{') stay apart.
  SymbolRecord* pAt = t.LookupOrAdd("N@", 515);
  SymbolRecord* pBracket = t.LookupOrAdd("[N", 515);
  EXPECT_EQ(t.Lookup("n`"), nullptr);
  EXPECT_EQ(t.Lookup("{n"), nullptr);
  EXPECT_EQ(t.Lookup("n@"), pAt);
  EXPECT_EQ(t.Lookup("[n"), pBracket);
}

}  // namespace

namespace {

TEST(SymbolTable, NewestOfEqualNamesIsFoundAfterGrowth) {
  SymbolTable t;
  SymbolRecord* pOld = t.AddSymbol("Dup", 515);
  SymbolRecord* pNew = t.AddSymbol("DUP", 516);
  EXPECT_EQ(t.Lookup("dup"), pNew);
  // the lookup index is rebuilt several times on the way to 100000 names
  for (int i = 0; i < 100000; i++) t.LookupOrAdd(("L" + std::to_string(i)).c_str(), 516);
  EXPECT_EQ(t.Lookup("dup"), pNew);
  EXPECT_NE(pOld, pNew);
  EXPECT_STREQ(t.Lookup("l99999")->pszName, "L99999");
  EXPECT_EQ(t.Lookup("L100000"), nullptr);
  t.Clear();
  EXPECT_EQ(t.Lookup("L5"), nullptr);
  EXPECT_NE(t.LookupOrAdd("L5", 516), nullptr);
}

}  // namespace
