// The .COD reader and writer: files written by the real assembler survive a
// load and save with every section the viewer shows; saved files load and
// save to the same bytes; corrupt files give errors, not bad reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cod/cod_file.h"
#include "support/test_support.h"

namespace {

unsigned Get16(const std::string& s, size_t nOffset) {
  return uint8_t(s[nOffset]) | (uint8_t(s[nOffset + 1]) << 8);
}

void Put16(std::string& s, size_t nOffset, unsigned w) {
  s[nOffset] = char(w & 0xFF);
  s[nOffset + 1] = char(w >> 8);
}

std::string Block(const std::string& s, unsigned n) { return s.substr(size_t(n) * 512, 512); }

// The bytes of the section whose first/last block numbers sit at nDir.
std::string Section(const std::string& s, size_t nDir) {
  std::string out;
  for (unsigned n = Get16(s, nDir); n && n <= Get16(s, nDir + 2); n++) out += Block(s, n);
  return out;
}

// The viewer's full dump without the lines that name block numbers.
std::string ViewerDump(const TempDir& dir, const std::string& sCod) {
  ProcessResult r = RunProcess({"gpvc", "-a", sCod}, dir.Path());
  EXPECT_EQ(r.nExit, 0) << r.sErr;
  std::istringstream in(r.sOut);
  std::string sLine, sOut;
  while (std::getline(in, sLine))
    if (sLine.find("block") == std::string::npos) sOut += sLine + "\n";
  return sOut;
}

// A program that includes the chip header, so the long symbol table runs
// over several blocks.
const char* const kProgram =
    "\tlist p=16f877a\n"
    "\tinclude \"p16f877a.inc\"\n"
    "counter\tEQU\t0x20\n"
    "\torg 0\n"
    "\tgoto start\n"
    "\torg 0x200\n"
    "start\n"
    "\tclrf counter\n"
    "loop\tincf counter, F\n"
    "\tcall sub\n"
    "\tgoto loop\n"
    "sub\treturn\n"
    "\tend\n";

class CodAssembled : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir.File("t.asm"), kProgram);
    ProcessResult r = RunProcess({"gpasm", "t.asm"}, dir.Path());
    ASSERT_EQ(r.nExit, 0) << r.sOut << r.sErr;
    sOriginal = ReadFile(dir.File("t.cod"));
    ASSERT_GT(sOriginal.size(), 512u);
  }
  TempDir dir;
  std::string sOriginal;
};

TEST_F(CodAssembled, LoadSaveKeepsWhatTheViewerShows) {
  CodFile cod(dir.File("t.cod"), dir.File("copy.cod"));
  ASSERT_EQ(cod.Load(), 0);
  EXPECT_EQ(cod.aFileNames.size(), 2u);
  EXPECT_GT(cod.aLongSymbols.size(), 200u);
  ASSERT_EQ(cod.Save(), 0);
  std::string sCopy = ReadFile(dir.File("copy.cod"));

  std::string sBefore = ViewerDump(dir, "t.cod");
  EXPECT_NE(sBefore.find("counter"), std::string::npos);
  EXPECT_NE(sBefore.find("incf counter"), std::string::npos);
  EXPECT_EQ(ViewerDump(dir, "copy.cod"), sBefore);

  // The record layouts match the assembler's own, section by section.
  for (size_t nDir : {434u, 430u, 443u, 462u}) EXPECT_EQ(Section(sCopy, nDir), Section(sOriginal, nDir)) << nDir;
  int nCodeBlocks = 0;
  for (size_t i = 0; i < 128; i++) {
    if (!Get16(sOriginal, 2 * i)) continue;
    nCodeBlocks++;
    EXPECT_EQ(Block(sCopy, Get16(sCopy, 2 * i)), Block(sOriginal, Get16(sOriginal, 2 * i))) << i;
  }
  EXPECT_EQ(nCodeBlocks, 2);  // the code at 0 and at 0x200
  // Directory texts (source, date, version, processor ...) are carried over.
  EXPECT_EQ(sCopy.substr(256, 170), sOriginal.substr(256, 170));
  EXPECT_EQ(sCopy.substr(438, 5), sOriginal.substr(438, 5));
  EXPECT_EQ(sCopy.substr(451, 11), sOriginal.substr(451, 11));

  // A saved file loads and saves to the same bytes.
  CodFile again(dir.File("copy.cod"), dir.File("copy2.cod"));
  ASSERT_EQ(again.Load(), 0);
  ASSERT_EQ(again.Save(), 0);
  EXPECT_EQ(ReadFile(dir.File("copy2.cod")), sCopy);
}

TEST_F(CodAssembled, CorruptFilesFailToLoad) {
  unsigned nLongLast = Get16(sOriginal, 464);
  ASSERT_GT(nLongLast, Get16(sOriginal, 462));
  struct Case {
    const char* pszWhat;
    std::string sBytes;
  };
  std::vector<Case> cases;
  cases.push_back({"no full directory", sOriginal.substr(0, 300)});
  cases.push_back({"last long symbol block missing", sOriginal.substr(0, 512 * nLongLast)});
  cases.push_back({"last block cut short", sOriginal.substr(0, sOriginal.size() - 1)});
  std::string s = sOriginal;
  Put16(s, 434, Get16(s, 436) + 1);
  cases.push_back({"line table ends before it starts", s});
  s = sOriginal;
  Put16(s, 434, 4000);
  Put16(s, 436, 4000);
  cases.push_back({"line table past the end", s});
  s = sOriginal;
  Put16(s, 0, 4000);
  cases.push_back({"code block past the end", s});
  s = sOriginal;
  s[512 * Get16(s, 430)] = char(64);
  cases.push_back({"file name longer than its field", s});
  s = sOriginal;
  size_t nLong = 512 * Get16(s, 462), nPos = 0;
  while (s[nLong + nPos] != 0) nPos += uint8_t(s[nLong + nPos]) + 7;
  ASSERT_GT(512 - nPos, 7u);
  ASSERT_LE(512 - nPos - 6, 255u);
  s[nLong + nPos] = char(512 - nPos - 6);  // one byte more than the block holds
  cases.push_back({"long symbol across the block end", s});
  s = sOriginal;
  Put16(s, 430, 0);
  Put16(s, 432, 0);
  cases.push_back({"no file name", s});

  for (const Case& c : cases) {
    WriteFile(dir.File("bad.cod"), c.sBytes);
    CodFile cod(dir.File("bad.cod"), dir.File("out.cod"));
    EXPECT_LT(cod.Load(), 0) << c.pszWhat;
  }

  // Any value in the section fields of the directory: an error or a load,
  // never a read outside the file.
  for (size_t nOffset = 426; nOffset < 470; nOffset++) {
    for (int nValue : {1, 0x0d, 0x7f, 0xff}) {
      s = sOriginal;
      s[nOffset] = char(nValue);
      WriteFile(dir.File("bad.cod"), s);
      CodFile cod(dir.File("bad.cod"), dir.File("out.cod"));
      cod.Load();
    }
  }

  CodFile missing(dir.File("none.cod"), dir.File("out.cod"));
  EXPECT_EQ(missing.Load(), -4);

  // A source file that no longer exists.
  std::remove(dir.File("t.asm").c_str());
  CodFile cod(dir.File("t.cod"), dir.File("out.cod"));
  EXPECT_EQ(cod.Load(), -1);
}

// A file built in memory with every kind of section, several of them over
// block boundaries.
class CodBuilt : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir.File("a.asm"), "first\nsecond\r\nthird");
    WriteFile(dir.File("b.inc"), "only\n");
    cod.aFileNames = {"a.asm", "b.inc"};
    for (int i = 0; i < 86; i++) cod.aLines.push_back({uint8_t(i % 2), 0x80, uint16_t(i + 1), uint16_t(i), 0});
    for (int i = 0; i < 31; i++) {
      char szName[16];
      snprintf(szName, sizeof szName, "SYMBOL%04d", i);
      cod.aLongSymbols.push_back({szName, 0x2e, uint32_t(0x01020300 + i)});
    }
    for (int i = 0; i < 33; i++) cod.aShortSymbols.push_back({"_S" + std::to_string(i), 2, uint16_t(i)});
    for (int i = 0; i < 16; i++) cod.aLocalVars.push_back({uint32_t(i), uint32_t(i + 10), "LOCAL" + std::to_string(i), 3, uint16_t(i)});
    cod.aMemMap = {{0, 0x0d}, {0x400, 0x41f}};
    CodCodeBlock block;
    block.nIndex = 3;
    block.aBytes[0] = 0xAB;
    cod.aCodeBlocks.push_back(block);
    ASSERT_EQ(cod.SetSourceName("prog.bas"), 0);
    cod.aDir[466] = 9;  // a debug message area that must not survive
  }
  TempDir dir;
  CodFile cod{"", dir.File("built.cod")};
};

TEST_F(CodBuilt, SaveLaysOutSectionsInOrder) {
  ASSERT_EQ(cod.Save(), 0);
  std::string s = ReadFile(dir.File("built.cod"));
  ASSERT_EQ(s.size(), 11u * 512);
  EXPECT_EQ(Get16(s, 0), 0u);
  EXPECT_EQ(Get16(s, 6), 1u);  // code index 3 in block 1
  EXPECT_EQ(uint8_t(s[512]), 0xAB);
  struct {
    size_t nDir;
    unsigned nFirst, nLast;
  } sections[] = {{443, 2, 2}, {426, 3, 4}, {462, 5, 6}, {430, 7, 7}, {434, 8, 9}, {447, 10, 10}, {466, 0, 0}};
  for (auto& sec : sections) {
    EXPECT_EQ(Get16(s, sec.nDir), sec.nFirst) << sec.nDir;
    EXPECT_EQ(Get16(s, sec.nDir + 2), sec.nLast) << sec.nDir;
  }
  // 30 long symbols of 17 bytes fill the first block; the 31st starts the next.
  std::string sLong = Block(s, 5);
  EXPECT_EQ(sLong.substr(17, 11), std::string("\x0aSYMBOL0001"));
  EXPECT_EQ(sLong.substr(17 + 11, 6), std::string("\x2e\x00\x01\x03\x02\x01", 6));
  EXPECT_EQ(sLong.substr(510), std::string(2, '\0'));
  EXPECT_EQ(Block(s, 6).substr(0, 11), "\x0aSYMBOL0030");
  // 85 line records in the first block, the 86th alone in the second.
  EXPECT_EQ(Block(s, 8).substr(84 * 6, 8), std::string("\x00\x80\x55\x00\x54\x00\x00\x00", 8));
  EXPECT_EQ(Block(s, 9).substr(0, 6), std::string("\x01\x80\x56\x00\x55\x00", 6));
  EXPECT_EQ(Block(s, 9).substr(6), std::string(506, '\0'));
  // Local variables: 16 records of 32 bytes fill one block.
  EXPECT_EQ(Block(s, 10).substr(15 * 32, 8), std::string("\x07__LOCAL", 8));
  EXPECT_EQ(Block(s, 10).substr(15 * 32 + 16, 8), std::string("\x07LOCAL15", 8));
}

TEST_F(CodBuilt, SavedFileLoadsAndSavesToTheSameBytes) {
  ASSERT_EQ(cod.Save(), 0);
  CodFile back(dir.File("built.cod"), dir.File("again.cod"));
  ASSERT_EQ(back.Load(), 0);
  EXPECT_EQ(back.aFileNames, cod.aFileNames);
  EXPECT_EQ(back.aLines.size(), 2u * 85);  // trailing zero records are read too
  EXPECT_EQ(back.aLines[85].nLine, 86);
  EXPECT_EQ(back.aLongSymbols.size(), 31u);
  EXPECT_EQ(back.aLongSymbols[30].dwValue, 0x0102031Eu);
  EXPECT_EQ(back.aShortSymbols.size(), 33u);
  ASSERT_EQ(back.aLocalVars.size(), 16u);
  EXPECT_EQ(back.aLocalVars[15].szName, "LOCAL15");
  EXPECT_EQ(back.aLocalVars[15].dwStop, 25u);
  EXPECT_EQ(back.aMemMap.size(), 2u);
  ASSERT_EQ(back.aCodeBlocks.size(), 1u);
  EXPECT_EQ(back.aCodeBlocks[0].nIndex, 3);
  ASSERT_EQ(back.Save(), 0);
  EXPECT_EQ(ReadFile(dir.File("again.cod")), ReadFile(dir.File("built.cod")));
}

TEST_F(CodBuilt, LineTextAndFileNumbers) {
  ASSERT_EQ(cod.Save(), 0);
  CodFile back(dir.File("built.cod"), dir.File("built.cod"));
  ASSERT_EQ(back.Load(), 0);
  ASSERT_NE(back.LineText(0, 2), nullptr);
  EXPECT_EQ(*back.LineText(0, 2), "second");
  EXPECT_EQ(*back.LineText(0, 3), "third");  // last line without line feed
  EXPECT_EQ(*back.LineText(0, 4), "ERROR: Line number of of range.");
  EXPECT_EQ(*back.LineText(1, 1), "only");
  EXPECT_EQ(*back.LineText(1, 2), "ERROR: Line number of of range.");
  EXPECT_EQ(back.LineText(0, 0), nullptr);
  EXPECT_EQ(back.LineText(2, 1), nullptr);

  EXPECT_EQ(back.FindOrAddFile("b.inc"), 1);
  EXPECT_EQ(back.FindOrAddFile("B.INC"), 2);  // case counts
  EXPECT_EQ(back.FindOrAddFile("B.INC"), 2);
  EXPECT_EQ(*back.LineText(2, 1), "ERROR: Line number of of range.");  // no text loaded
}

TEST(CodDirectory, TextFieldsRefuseWhatDoesNotFit) {
  CodFile cod("", "");
  struct {
    int (CodFile::*pfnSet)(const std::string&);
    size_t nOffset, nMax;
  } fields[] = {{&CodFile::SetSourceName, 256, 63},
                {&CodFile::SetVersion, 330, 19},
                {&CodFile::SetCompilerName, 350, 11},
                {&CodFile::SetNotice, 362, 63}};
  for (auto& f : fields) {
    cod.aDir.fill(0x55);
    EXPECT_EQ((cod.*f.pfnSet)(std::string(f.nMax, 'x')), 0);
    EXPECT_EQ(cod.aDir[f.nOffset], f.nMax);
    EXPECT_EQ(cod.aDir[f.nOffset + f.nMax], 'x');
    EXPECT_EQ((cod.*f.pfnSet)("ab"), 0);
    EXPECT_EQ(cod.aDir[f.nOffset], 2);
    EXPECT_EQ(cod.aDir[f.nOffset + 3], 0);  // the field was cleared first
    EXPECT_EQ(cod.aDir[f.nOffset + f.nMax + 1], 0x55);  // the next field is not
    EXPECT_LT((cod.*f.pfnSet)(std::string(f.nMax + 1, 'y')), 0);
    EXPECT_EQ(cod.aDir[f.nOffset], 2);
    EXPECT_EQ(cod.aDir[f.nOffset + 1], 'a');
  }
}

TEST(CodDirectory, LongFileNamesAreStoredSoTheyStillFindTheFile) {
  const std::string sDeep = "/work/projects/" + std::string(60, 'd');
  CodFile cod("", sDeep + "/prog.cod");
  struct {
    std::string sName, sStored;
  } cases[] = {
      {"/short/prog.bas", "/short/prog.bas"},
      {sDeep + "/src/prog.bas", "src/prog.bas"},
      {sDeep + "/../lib/inc.bas", "../lib/inc.bas"},
      {"/elsewhere/" + std::string(70, 'e') + "/inc.bas", "inc.bas"},
      {std::string(70, 'r') + "/inc.bas", "inc.bas"},
      {"/x/" + std::string(70, 'n') + ".bas", std::string(63, 'n')},
  };
  for (auto& c : cases) EXPECT_EQ(cod.StoredFileName(c.sName), c.sStored) << c.sName;
}

}  // namespace
