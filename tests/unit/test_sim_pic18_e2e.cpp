// The end-to-end table of the run-time library on PIC18 parts (the KZLPIC18
// library): each program of the table, once, on every listed part.  The
// programs' few 14-bit details are said the PIC18 way: the timer set-up
// (T0CON for OPTION_REG, TMR0L for TMR0), movlb for the bank bits of an ASM
// block, and the SFR addresses of the checks (ports, TRIS, INTCON).
#include "unit/runtime_e2e_table.h"

using namespace e2e;

namespace {

const char* const kPic18Chips[] = {"18F452", "18F4520", "18F4550", "18F26K22"};

std::string ReplaceAll(std::string s, const std::string& sFrom, const std::string& sTo) {
  for (size_t n = s.find(sFrom); n != std::string::npos; n = s.find(sFrom, n + sTo.size()))
    s.replace(n, sFrom.size(), sTo);
  return s;
}

std::string Pic18Source(const char* pszSource) {
  std::string s = pszSource;
  // Timer 0 on, 8 bits, instruction clock, no prescaler: an overflow every
  // 256 cycles, as OPTION_REG = $D8 on the 14-bit core.
  s = ReplaceAll(s, "OPTION_REG = $D8", "T0CON = $C8");
  s = ReplaceAll(s, "TMR0 = ", "TMR0L = ");
  s = ReplaceAll(s, "\tbcf\tSTATUS, RP0\n\tbcf\tSTATUS, RP1\n", "\tmovlb\t0\n");
  return s;
}

// A 14-bit SFR address of a check as the PIC18 address of the same register:
// PORTA-PORTE 5-9, TRISA-TRISE $85-$89, INTCON $0B.  RAM stays.
std::string Pic18Check(const std::string& sWhat) {
  std::smatch m;
  if (!std::regex_match(sWhat, m, std::regex(R"(@(0x[0-9a-fA-F]+)(.*))"))) return sWhat;
  int a = std::stoi(m[1], nullptr, 16);
  if (a >= 0x05 && a <= 0x09) a = 0xF80 + a - 0x05;
  else if (a >= 0x85 && a <= 0x89) a = 0xF92 + a - 0x85;
  else if (a == 0x0B) a = 0xFF2;
  char sz[16];
  snprintf(sz, sizeof sz, "@0x%X", a);
  return sz + m[2].str();
}

struct Pic18Case {
  E2ECase c;
  std::string sChip;
};

std::ostream& operator<<(std::ostream& os, const Pic18Case& p) { return os << p.c.pszName << " " << p.sChip; }

// Every program of the table once: the 16F877A's row where there is one (its
// pins 8-15 are PORTC, as on these parts), else the first row.
std::vector<Pic18Case> Pic18Cases() {
  std::vector<const E2ECase*> rows;
  for (const E2ECase& c : kCases)
    if (std::string(c.pszChip) == "16F877A") rows.push_back(&c);
  for (const E2ECase& c : kCases) {
    bool bSeen = false;
    for (const E2ECase* p : rows) bSeen = bSeen || p->pszSource == c.pszSource;
    if (!bSeen) rows.push_back(&c);
  }
  std::vector<Pic18Case> out;
  for (const char* pszChip : kPic18Chips)
    for (const E2ECase* p : rows) out.push_back({*p, pszChip});
  return out;
}

class Pic18E2E : public ::testing::TestWithParam<Pic18Case> {};

TEST_P(Pic18E2E, ProgramLeavesExpectedState) {
  const Pic18Case& p = GetParam();
  SimResult res = CompileAndRun(p.sChip, Pic18Source(p.c.pszSource), p.c.nCycles);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  for (const Check& chk : p.c.checks) {
    // gpsim's PIC18 loader drops the last byte of a .HEX record of odd
    // length: EEPROM byte 22, alone in its record, never reaches the model.
    if (std::string(p.c.pszName) == "EepromImage" && chk.sWhat == "ee:22") continue;
    std::string sError, sWhat = Pic18Check(chk.sWhat);
    int n = ReadValue(res, sWhat, sError);
    EXPECT_EQ(sError, "") << sWhat;
    EXPECT_EQ(n, chk.nValue) << sWhat;
  }
  if (HasFailure()) ADD_FAILURE() << res.sLog;
}

INSTANTIATE_TEST_SUITE_P(Programs, Pic18E2E, ::testing::ValuesIn(Pic18Cases()), [](const auto& info) {
  return std::string(info.param.c.pszName) + "_" + info.param.sChip;
});

}  // namespace
