// The PIC18 chip files: a smoke program builds for every one of them (one of
// each layout unless KZL_ALL_CHIPS=1, chips_fixture.h), the
// allocator's banks hold what the program stores (run in gpsim), and -z
// lets gpsim step the BASIC lines of a PIC18 program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/sim_io.h"
#include "support/test_support.h"
#include "unit/chips_fixture.h"

namespace {

std::vector<chips::Chip> Pic18Chips() {
  std::vector<chips::Chip> out;
  for (const auto& entry : std::filesystem::directory_iterator(chips::Runtime())) {
    std::string sFile = entry.path().filename().string();
    if (entry.path().extension() != ".BAS" || sFile.rfind("18", 0) != 0) continue;
    out.push_back(chips::ReadChip(entry.path().stem().string()));
  }
  std::sort(out.begin(), out.end(), [](const chips::Chip& a, const chips::Chip& b) { return a.sName < b.sName; });
  return out;
}

// A byte in the access RAM and at the last byte of every bank, chained so
// that each is read and written; a word in the last bank; an array in
// bank 1 filled and summed in a loop; a division whose result goes to bank
// 0 above the access RAM; a GOSUB; a pin driven.
std::string BankProgram(const chips::Chip& c) {
  std::string s = "va VAR BYTE BANKA\narr VAR BYTE[20] BANK1\ni VAR BYTE\nsum VAR WORD\n";
  int nLast = c.banks.back().first;
  s += "wl VAR WORD BANK" + std::to_string(nLast) + "\n";
  for (auto [b, nEnd] : c.banks) s += "b" + std::to_string(b) + " VAR BYTE BANK" + std::to_string(b) + "\n";
  s += "va = 17\n";
  std::string sPrev = "va";
  for (auto [b, nEnd] : c.banks) {
    s += "b" + std::to_string(b) + " = " + sPrev + " + 1\n";
    sPrev = "b" + std::to_string(b);
  }
  s += "wl = " + sPrev + " * 300\n";
  // A routine's result stored into bank 0 above the access RAM after an
  // operand of bank 1: the call selects bank 0 again (19 / 17 = 1).
  if (c.banks.size() > 1 && c.banks[1].first == 1) s += "b0 = b1 / va\n";
  s += "sum = 0\nFOR i = 0 TO 19\n  arr[i] = i + 100\nNEXT\n";
  s += "FOR i = 0 TO 19\n  sum = sum + arr[i]\nNEXT\nGOSUB addone\nHIGH 1\n";
  s += "done: GOTO done\naddone: sum = sum + 1\nRETURN\n";
  return s;
}

TEST(Pic18Chips, SmokeProgramBuildsForEveryChip) {
  std::vector<chips::Chip> all = Pic18Chips();
  ASSERT_GT(all.size(), 200u);
  all = chips::Selected(all);
  std::vector<std::string> logs = chips::ForEachChip<std::string>(all, [](const chips::Chip& c) {
    TempDir dir;
    // DEFINE OSC 20: the chip's CONFIG setting named OSC must not take the clock's value.
    std::string sProgram = "DEFINE OSC 20\n" + BankProgram(c);
    bool bEeprom = ReadFile(chips::Runtime() + c.sName + ".INC").find("EEPROM_START") != std::string::npos;
    if (bEeprom) sProgram += "EEPROM 3, [1, 2, 3]\n";
    return chips::Build(c, sProgram, dir);
  });
  for (size_t i = 0; i < all.size(); i++) EXPECT_EQ(logs[i], "") << all[i].sName;
}

TEST(SimPic18, VariablesInTheAccessBankAndInEveryBank) {
  for (const char* pszChip : {"18F452", "18F26K22"}) {
    chips::Chip c = chips::ReadChip(pszChip);
    SimRequest req;
    req.sChip = pszChip;
    req.sSource = BankProgram(c);
    req.nCycles = 20000;
    SimResult r = SimRun(req);
    ASSERT_TRUE(r.bBuilt) << pszChip << r.sLog;
    // The access RAM ends at $7F ($5F on the newer parts); every other bank
    // holds its own variable; the array lies in bank 1 without crossing it.
    std::smatch m;
    std::string sBas = ReadFile(chips::Runtime() + c.sName + ".BAS");
    ASSERT_TRUE(std::regex_search(sBas, m, std::regex(R"(\nBANKA\s+\$000, \$([0-9A-F]+))"))) << pszChip;
    int nAccessEnd = std::stoi(m[1], nullptr, 16);
    EXPECT_LE(r.syms["_va"], nAccessEnd) << pszChip;
    EXPECT_EQ(r.Var("_va"), 17) << pszChip;
    int nValue = 17;
    for (auto [b, nEnd] : c.banks) {
      std::string sName = "_b" + std::to_string(b);
      EXPECT_EQ(r.syms[sName] >> 8, b) << pszChip << " " << sName;
      ++nValue;
      EXPECT_EQ(r.Var(sName), b == 0 ? 1 : nValue) << pszChip << " " << sName;
    }
    EXPECT_GT(r.syms["_b0"], nAccessEnd) << pszChip;
    EXPECT_EQ(r.Var("_wl", true), nValue * 300) << pszChip;
    EXPECT_EQ(r.syms["_wl"] >> 8, c.banks.back().first) << pszChip;
    EXPECT_EQ(r.syms["_arr"] >> 8, 1) << pszChip;
    EXPECT_EQ((r.syms["_arr"] + 19) >> 8, 1) << pszChip;
    EXPECT_EQ(r.Var("_sum", true), 20 * 100 + 190 + 1) << pszChip << r.sLog;
  }
}

// Code past 64K bytes on a 128K part (gpsim 0.31 models none, so the
// program is checked in its listing): GOTO reaches a label beyond $10000 and
// a GOSUB from there comes back down, each a two-word goto or call whose
// 20-bit word address is the label's.
TEST(Pic18Chips, CodeBeyond64KBytes) {
  TempDir dir;
  chips::Chip c = chips::ReadChip("18F8722");
  std::string sLog = chips::Build(c,
                                  "s VAR WORD\ns = 1\nGOTO far\nback:\ns = s + 100\ndone: GOTO done\n"
                                  "addone:\ns = s + 1\nRETURN\n"
                                  "ASM\n\tfill 0, 0x10400\nENDASM\n"
                                  "far:\nGOSUB addone\ns = s * 3\nGOTO back\n",
                                  dir);
  ASSERT_EQ(sLog, "");
  std::string sLst = ReadFile(dir.File("prog.LST"));
  auto Label = [&](const std::string& sName) {
    std::smatch m;
    if (!std::regex_search(sLst, m, std::regex("\n([0-9A-F]{6}) +M? *" + sName + "\n"))) return -1;
    return std::stoi(m[1], nullptr, 16);
  };
  // The two words of the goto or call to sName, as the listing shows them.
  auto Jump = [&](const std::string& sOp, const std::string& sName) {
    std::smatch m;
    if (!std::regex_search(sLst, m, std::regex("\n[0-9A-F]{6} ([0-9A-F]{4}) ([0-9A-F]{4}) +M? +" + sOp + " +" +
                                                sName + "\n")))
      return std::make_pair(-1, -1);
    return std::make_pair(std::stoi(m[1], nullptr, 16), std::stoi(m[2], nullptr, 16));
  };
  int nFar = Label("_far"), nAddOne = Label("_addone");
  ASSERT_GT(nFar, 0x10000);
  ASSERT_GE(nAddOne, 0);
  ASSERT_LT(nAddOne, 0x10000);
  auto Words = [](int op, int nByteAddr) { return std::make_pair(op | ((nByteAddr >> 1) & 0xFF), 0xF000 | (nByteAddr >> 9)); };
  EXPECT_EQ(Jump("goto", "_far"), Words(0xEF00, nFar));
  EXPECT_EQ(Jump("call", "_addone"), Words(0xEC00, nAddOne));
  EXPECT_NE(ReadFile(dir.File("prog.HEX")).find(":020000040001F9"), std::string::npos);
}

// gpsim steps a PIC18 program built with -z line by line through its BASIC
// source, an included file and a GOSUB among them.
TEST(SimPic18, DebugFileStepsTheBasicLines) {
  TempDir dir;
  WriteFile(dir.File("blink.bas"),
            "B0 VAR BYTE\n"
            "W1 VAR WORD\n"
            "loop: B0 = B0 + 1\n"
            "W1 = W1 + B0 * 3\n"
            "GOSUB sub1\n"
            "GOTO loop\n"
            "INCLUDE \"sub.bas\"\n");
  WriteFile(dir.File("sub.bas"), "sub1: W1 = 0\nRETURN\n");
  ProcessResult r = RunProcess({KZLW_PATH, "-p18F452", "-z", "blink.bas"}, dir.Path(), {chips::PathWithBuild()});
  ASSERT_EQ(r.nExit, 0) << r.sOut << r.sErr;
  EXPECT_EQ(r.sOut.find("Error processing COD file"), std::string::npos) << r.sOut;
  std::string sSteps;
  for (int i = 0; i < 300; i++) sSteps += "step\n";
  WriteFile(dir.File("steps.gps"), sSteps + "quit\n");
  r = RunProcess({"gpsim", "-i", "-s", "blink.COD", "-c", "steps.gps"}, dir.Path());
  std::istringstream in(r.sOut);
  std::string sLine, sShown;
  while (std::getline(in, sLine)) {
    size_t nColon = sLine.find(": ");
    if (nColon == 0 || nColon == std::string::npos) continue;
    if (sLine.find_first_not_of("0123456789") != nColon) continue;
    sShown += sLine + "\n";
  }
  const std::string sFirstRound =
      "3: loop: B0 = B0 + 1\n"
      "4: W1 = W1 + B0 * 3\n"
      "5: GOSUB sub1\n"
      "1: sub1: W1 = 0\n"
      "2: RETURN\n"
      "6: GOTO loop\n"
      "3: loop: B0 = B0 + 1\n";
  EXPECT_EQ(sShown.substr(0, sFirstRound.size()), sFirstRound) << r.sOut.substr(0, 2000);
}

}  // namespace
