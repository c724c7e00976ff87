// Every chip that gpsim models (one of each layout unless KZL_ALL_CHIPS=1)
// runs the smoke program (chips_fixture.h) and leaves the expected RAM and
// data EEPROM.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "unit/chips_fixture.h"

namespace {

int Hex(const std::string& s) { return (int)std::stol(s, nullptr, 16); }

struct SimRun {
  std::string sLog;               // build or simulator output, for failures
  std::map<std::string, int> syms;  // variable (as in the .ASM) -> address
  std::map<int, int> ram, eeprom;
};

// Variable addresses from the EQU lines of the .ASM.
void ReadSymbols(const std::string& sAsm, SimRun& run) {
  std::smatch m;
  int nRamStart = 0;
  if (std::regex_search(sAsm, m, std::regex(R"(RAM_START\s+EQU\s+0([0-9A-F]+)h)"))) nRamStart = Hex(m[1]);
  std::regex reVar(R"((?:^|\n)(\S+)\s+EQU\s+RAM_START \+ 0([0-9A-F]+)h)");
  for (auto it = std::sregex_iterator(sAsm.begin(), sAsm.end(), reVar); it != std::sregex_iterator(); ++it)
    run.syms[(*it)[1]] = nRamStart + Hex((*it)[2]);
}

// gpsim's "dump r" then "dump e": rows of an address and 16 cells ("--"
// where nothing is implemented); the EEPROM rows start again at 0.
void ReadDumps(const std::string& sOut, SimRun& run) {
  std::regex reRow(R"(^(?:\*\*gpsim> )?\s*([0-9a-f]{4}):\s+((?:[0-9a-f-]{2} ){16}))");
  bool bEeprom = false, bAny = false;
  std::istringstream in(sOut);
  for (std::string sLine; std::getline(in, sLine);) {
    std::smatch m;
    if (!std::regex_search(sLine, m, reRow)) continue;
    int nBase = Hex(m[1]);
    if (nBase == 0 && bAny) bEeprom = true;
    bAny = true;
    std::string sCells = m[2];
    for (int k = 0; k < 16; k++)
      if (sCells.substr(k * 3, 2) != "--") (bEeprom ? run.eeprom : run.ram)[nBase + k] = Hex(sCells.substr(k * 3, 2));
  }
}

SimRun Simulate(const chips::Chip& c, const std::string& sProgram) {
  SimRun run;
  TempDir dir;
  run.sLog = chips::Build(c, sProgram, dir);
  if (!run.sLog.empty()) return run;
  ReadSymbols(ReadFile(dir.File("prog.ASM")), run);
  WriteFile(dir.File("run.stc"), "break c 100000\nrun\ndump r\ndump e\nquit\n");
  ProcessResult r = RunProcess({"gpsim", "-i", "-S", "disable", "-p", c.sSim, "-c", dir.File("run.stc"),
                                dir.File("prog.HEX")},
                               dir.Path());
  ReadDumps(r.sOut, run);
  run.sLog = r.sOut.substr(0, 3000) + r.sErr.substr(0, 1000);
  return run;
}

int Value(const SimRun& run, const std::string& sWhat) {
  if (sWhat.rfind("ee:", 0) == 0) {
    auto it = run.eeprom.find(std::stoi(sWhat.substr(3)));
    return it == run.eeprom.end() ? -1 : it->second;
  }
  auto sym = run.syms.find("_" + sWhat);
  if (sym == run.syms.end()) return -1;
  auto Cell = [&](int a) {
    auto it = run.ram.find(a);
    return it == run.ram.end() ? -1 : it->second;
  };
  bool bWord = sWhat == "s" || sWhat == "x" || sWhat == "y";  // the programs' words
  return bWord ? Cell(sym->second) | (Cell(sym->second + 1) << 8) : Cell(sym->second);
}

// The part's analog-select and comparator registers, from gputils' header
// of the part: start-up must leave every ANSEL register 0 (digital pins) and
// the CMCON/CMCON0 comparator mode 7 (off).
std::vector<std::pair<int, int>> StartupRegisters(const std::string& sChip) {
  std::string sName = "p" + sChip;
  for (char& ch : sName) ch = (char)std::tolower((unsigned char)ch);
  std::string sHeader;
  for (const char* pszDir : {"/usr/share/gputils/header/", "/usr/local/share/gputils/header/"})
    if (FileExists(pszDir + sName + ".inc")) sHeader = ReadFile(pszDir + sName + ".inc");
  std::vector<std::pair<int, int>> v;  // address, expected value (CMCON: low 3 bits)
  std::regex reReg(R"((?:^|\n)(ANSEL[A-Z0-9]?|CMCON0?)\s+EQU\s+H'([0-9A-F]+)')");
  for (auto it = std::sregex_iterator(sHeader.begin(), sHeader.end(), reReg); it != std::sregex_iterator(); ++it)
    v.emplace_back(Hex((*it)[2]), (*it)[1].str().rfind("CMCON", 0) == 0 ? 7 : 0);
  return v;
}

// Banks whose RAM gpsim 0.31's model of a part leaves out (a write there
// stops the simulation), while gputils and the part have it: the smoke
// program leaves them alone on that model.
std::vector<int> BanksTheModelLacks(const chips::Chip& c) {
  if (c.sSim == "p16f1825") return {6, 7, 12};
  return {};
}

TEST(SimChips, SmokeProgramLeavesExpectedStateOnEveryModelledChip) {
  std::vector<chips::Chip> all, modelled;
  all = chips::AllChips();
  for (chips::Chip c : all) {
    if (c.sSim.empty()) continue;
    std::vector<int> lacks = BanksTheModelLacks(c);
    std::erase_if(c.banks, [&](auto bank) { return std::find(lacks.begin(), lacks.end(), bank.first) != lacks.end(); });
    modelled.push_back(c);
  }
  ASSERT_FALSE(modelled.empty());
  modelled = chips::Selected(modelled);
  std::vector<SimRun> runs = chips::ForEachChip<SimRun>(
      modelled, [](const chips::Chip& c) { return Simulate(c, chips::SmokeProgram(c)); });
  for (size_t k = 0; k < modelled.size(); k++) {
    bool bGood = true;
    for (const chips::Expect& e : chips::SmokeChecks(modelled[k])) {
      int n = Value(runs[k], e.sWhat);
      EXPECT_EQ(n, e.nValue) << modelled[k].sName << " " << e.sWhat;
      bGood = bGood && n == e.nValue;
    }
    for (auto [nAddr, nValue] : StartupRegisters(modelled[k].sName)) {
      auto it = runs[k].ram.find(nAddr);
      int n = it == runs[k].ram.end() ? -1 : it->second & (nValue == 7 ? 7 : 0xFF);
      EXPECT_EQ(n, nValue) << modelled[k].sName << " register " << std::hex << nAddr;
      bGood = bGood && n == nValue;
    }
    if (!bGood) ADD_FAILURE() << modelled[k].sName << "\n" << runs[k].sLog;
  }
}

// Interrupts while bank 1 is selected: the interrupt entry saves W where
// every bank sees it (the RAM common to all banks, or on parts without such
// RAM the same offset kept free in banks 0 and 1), so the main loop's sums
// come out right however often TMR0 breaks into them.
const char* kBankedInterrupts = R"(
hit VAR BYTE
x VAR WORD
y VAR WORD BANK1
k VAR BYTE
hit = 0
x = 0
y = 0
OPTION_REG = $D8
INTCON = $A0
ON INTERRUPT GOTO isr
FOR k = 1 TO 200
  x = x + 3
  y = y + k
NEXT
INTCON = 0
END
DISABLE
isr:
hit = 1
INTCON.2 = 0
RESUME
ENABLE
)";

TEST(SimChips, InterruptsInBankOneKeepTheMainLoopRightOnEveryModelledChip) {
  // gpsim 0.31's 16F716 leaves out $F0-$FF, where the part (by gputils'
  // linker script and header) sees $70-$7F again: W saved there is lost.
  const std::string sWithoutCommonRam = "16F716";
  std::vector<chips::Chip> banked;
  for (const chips::Chip& c : chips::AllChips())
    if (!c.sSim.empty() && c.banks.size() > 1 && c.sName != sWithoutCommonRam) banked.push_back(c);
  ASSERT_FALSE(banked.empty());
  banked = chips::Selected(banked);
  std::vector<SimRun> runs = chips::ForEachChip<SimRun>(
      banked, [](const chips::Chip& c) { return Simulate(c, kBankedInterrupts); });
  for (size_t k = 0; k < banked.size(); k++) {
    EXPECT_EQ(Value(runs[k], "hit"), 1) << banked[k].sName << "\n" << runs[k].sLog;
    EXPECT_EQ(Value(runs[k], "x"), 600) << banked[k].sName;
    EXPECT_EQ(Value(runs[k], "y"), 20100) << banked[k].sName;
  }
}

}  // namespace
