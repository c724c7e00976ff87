// The end-to-end table on an enhanced mid-range part (16F1788: BSR banking,
// FSR0H, automatic context saving, EEPROM at $F000), and what that core does
// differently: variables in a high bank reached through movlb and FSR0H, the
// EEPROM image, interrupts with ON INTERRUPT.
#include "unit/runtime_e2e_table.h"

using namespace e2e;

namespace {

const char* const kEnhancedChip = "16F1788";

bool HasImage(const std::string& sSource) {
  return sSource.find("DATA") != std::string::npos || sSource.find("EEPROM") != std::string::npos;
}

// Each program of the table once, with its checks of variables and EEPROM
// (file-register checks name the classic parts' addresses).  Left out: the
// inline assembler that sets the classic bank bits itself, the 8 million
// cycles of the random-sequence period (core-independent code), and the
// programs with an EEPROM image: gpsim 0.31's enhanced models do not load
// it from where the parts take it (EepromImageAtF000 checks the .HEX).
std::vector<E2ECase> EnhancedCases() {
  std::vector<E2ECase> out;
  std::vector<const char*> seen;
  for (const E2ECase& c : kCases) {
    std::string sName = c.pszName;
    if (sName == "NestingAndJumps" || sName == "RandomPeriod" || HasImage(c.pszSource)) continue;
    // gpsim's 16F1788 stops the run at the USART's set-up: the label-bank
    // program goes to its timeout label with a GOTO there.
    const char* pszSource = std::string(c.pszSource).find(kTimeout) == std::string::npos
                                ? c.pszSource
                                : kLabelBanksNoUsart.c_str();
    if (std::find(seen.begin(), seen.end(), pszSource) != seen.end()) continue;
    seen.push_back(pszSource);
    E2ECase e = c;
    e.pszSource = pszSource;
    e.pszChip = kEnhancedChip;
    std::erase_if(e.checks, [](const Check& chk) { return chk.sWhat[0] == '@'; });
    out.push_back(e);
  }
  return out;
}

class EnhancedE2E : public ::testing::TestWithParam<E2ECase> {};

TEST_P(EnhancedE2E, ProgramLeavesExpectedState) {
  const E2ECase& c = GetParam();
  SimResult res = CompileAndRun(kEnhancedChip, c.pszSource, c.nCycles);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  for (const Check& chk : c.checks) {
    std::string sError;
    int n = ReadValue(res, chk.sWhat, sError);
    EXPECT_EQ(sError, "") << chk.sWhat;
    EXPECT_EQ(n, chk.nValue) << chk.sWhat;
  }
  if (HasFailure()) ADD_FAILURE() << res.sLog;
}

INSTANTIATE_TEST_SUITE_P(Programs, EnhancedE2E, ::testing::ValuesIn(EnhancedCases()),
                         [](const auto& info) { return std::string(info.param.pszName); });

// Variables in the part's highest banks (direct access selects the bank
// with movlb; an array there goes through FSR0H), PEEK and POKE of them,
// CLEAR of every bank, EEPROM written and read, and an interrupt noted in
// the common RAM while a high bank is selected.
const char* kHighBanks = R"(
hi VAR BYTE $C4F
hw VAR WORD BANK24
ha VAR BYTE[6] BANK20
cnt VAR BYTE
done VAR BYTE
i VAR BYTE
p VAR BYTE
CLEAR
FOR i = 0 TO 5
  ha[i] = i * 7
NEXT
hi = ha[5] + 1
hw = 1000 + hi
POKE $C4E, 99
PEEK $C4E, p
WRITE 200, hi
READ 200, i
cnt = 0
OPTION_REG = $D8
INTCON = $A0
ON INTERRUPT GOTO isr
spin:
hw = hw + 1
hw = hw - 1
IF cnt < 5 THEN spin
done = 1
END
DISABLE
isr:
cnt = cnt + 1
INTCON.2 = 0
IF cnt = 5 THEN INTCON.5 = 0
RESUME
ENABLE
)";

TEST(EnhancedCore, HighBanksIndirectAccessEepromAndInterrupt) {
  SimResult res = CompileAndRun(kEnhancedChip, kHighBanks, 400000);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  const Check checks[] = {{"hi", 36},     {"hw:w", 1036}, {"ha+2", 14}, {"ha+5", 35}, {"p", 99},
                          {"@0xC4E", 99}, {"i", 36},      {"ee:200", 36}, {"cnt", 5}, {"done", 1}};
  for (const Check& chk : checks) {
    std::string sError;
    EXPECT_EQ(ReadValue(res, chk.sWhat, sError), chk.nValue) << chk.sWhat << " " << sError;
  }
  EXPECT_EQ(res.mSyms["_hi"], 0xC4F);
  EXPECT_GE(res.mSyms["_hw"], 0xC20);
  EXPECT_GE(res.mSyms["_ha"], 0xA20);
  if (HasFailure()) ADD_FAILURE() << res.sLog;
}

// DATA and EEPROM statements fill the image at word $F000 of the enhanced
// parts: bytes $1E000 on of the .HEX, one data byte per word (low byte).
TEST(EnhancedCore, EepromImageAtF000) {
  TempDir dir;
  std::string sLog;
  ASSERT_TRUE(Compile(dir, kEnhancedChip, "DATA 10, 20\nEEPROM 8, [30]\nEND\n", sLog)) << sLog;
  std::string sHex = ReadFile(dir.File("prog.HEX"));
  EXPECT_NE(sHex.find(":020000040001F9\n"), std::string::npos) << sHex;
  EXPECT_NE(sHex.find(":04E000000A001400FE"), std::string::npos) << sHex;
  EXPECT_NE(sHex.find(":02E010001E00F0"), std::string::npos) << sHex;
}

}  // namespace
