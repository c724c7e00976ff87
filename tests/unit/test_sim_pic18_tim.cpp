// The timing family of the KZLPIC18 library (pulses, tones, PWM, counting,
// buttons, A/D, HPWM, program memory) in gpsim on the 18F452, with the
// checks of the 14-bit tests: pulse widths and tones from gpsim's
// cycle-stamped pin log, inputs from stimuli, the A/D converter from an
// analog stimulus.
#include <gtest/gtest.h>

#include <string>

#include "support/sim_io.h"
#include "unit/test_io_timing.h"

namespace {

const char* const kChip = "18F452";

// Every counted loop at both clocks: goto and call take two words on the
// PIC18, the loops use bra and keep the 14-bit cycle counts.
TEST(Pic18Tim, OutputsAt4MHz) { CheckOutputsAt4MHz(kChip); }
TEST(Pic18Tim, OutputsAt20MHz) { CheckOutputsAt20MHz(kChip); }
TEST(Pic18Tim, InputsAt4MHz) { CheckInputsAt4MHz(kChip); }
TEST(Pic18Tim, ButtonDebounceAndRepeat) { CheckButtonDebounceAndRepeat(kChip); }
TEST(Pic18Tim, DebugHookStopsAndResumes) { CheckDebugHookStopsAndResumes(kChip); }

// ADCIN on the two A/D layouts: the 18F452's (format and ADCS2 in ADCON1,
// as on the 16F877A) and the 18F4520's (format and clock in ADCON2, the
// channel in bits 2-5 of ADCON0).  5 V, 2.5 V and 0 V on AN0-AN2.
TEST(Pic18Tim, AdcinOnBothLayouts) {
  for (const char* pszChip : {"18F452", "18F4520"}) {
    for (int nBits : {10, 8}) {
      SimRequest req;
      req.sChip = pszChip;
      req.sSource = "DEFINE OSC 20\nDEFINE ADC_BITS " + std::to_string(nBits) +
                    "\na VAR WORD\nb VAR WORD\nd VAR WORD\nADCON1 = 0\nADCIN 0, a\nADCIN 1, b\nADCIN 2, d\nEND\n";
      req.nCycles = 5000;
      req.extra = {AnalogStimulus("porta0", 5.0), AnalogStimulus("porta1", 2.5), AnalogStimulus("porta2", 0.0)};
      SimResult res = SimRun(req);
      ASSERT_TRUE(res.bBuilt) << res.sLog;
      int nFull = nBits == 10 ? 1023 : 255;
      EXPECT_EQ(res.Var("_a", true), nFull) << pszChip << " " << nBits;
      EXPECT_NEAR(res.Var("_b", true), nFull / 2, 1) << pszChip << " " << nBits;
      EXPECT_EQ(res.Var("_d", true), 0) << pszChip << " " << nBits;
    }
  }
}

// HPWM with constants (set up at assembly time) and with the channel and
// the frequency in variables (divided at run time) leave the same timer-2
// and CCP registers as on the 16F877A: at 4 MHz 1000 Hz is prescaler 4 and
// PR2 249, duty 64 of 256 is 250 of 1000 steps (CCPR1L 62, low bits 2);
// 100 Hz is below the lowest (prescaler 16, PR2 255); 20 kHz is 50 steps of
// 1.  The CCP pins RC2 and RC1 become outputs.  (On the 18F4520: gpsim's
// 18F452 model stops with a fault once its PWM runs.)
TEST(Pic18Tim, HpwmRegisters) {
  SimRequest req;
  req.sChip = "18F4520";
  req.sSource = R"(DEFINE OSC 4
r VAR BYTE[13]
c VAR BYTE
f VAR WORD
d VAR BYTE
TRISC = $FF
HPWM 1, 64, 1000
r[0] = PR2
r[1] = T2CON
r[2] = CCPR1L
r[3] = CCP1CON
c = 2
f = 1000
d = 64
HPWM c, d, f
r[4] = CCPR2L
r[5] = CCP2CON
c = 1
f = 100
HPWM c, d, f
r[6] = PR2
r[7] = T2CON
f = 20000
HPWM c, d, f
r[8] = PR2
r[9] = T2CON
r[10] = CCPR1L
r[11] = CCP1CON
r[12] = TRISC & 6
END
)";
  req.nCycles = 20000;
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  std::vector<int> r;
  for (int i = 0; i < 13; i++) r.push_back(res.ram.at(res.syms.at("_r") + i));
  // 20 kHz: CCPR1L 64 * 200 / 256 = 50 -> 12, low bits 2.
  EXPECT_EQ(r, (std::vector<int>{249, 5, 62, 0x2C, 62, 0x2C, 255, 6, 49, 4, 12, 0x2C, 0}));
}

// Program memory by byte address: POKECODE words (low byte first) read
// back by PEEKCODE; WRITECODE changes its two bytes only (the chunk around
// them is read and written again), also across an 8-byte chunk; ERASECODE
// clears the 64-byte block.  (gpsim's 18F452 reads a word never written
// as 3FFF and an erased one as 0; the chip reads FFFF.)
TEST(Pic18Tim, CodeMemoryByByteAddress) {
  SimRequest req;
  req.sChip = kChip;
  req.sSource = R"(DEFINE POKECODE_ADDR 0x7000
a VAR WORD
b VAR WORD
c VAR WORD
d VAR WORD
e VAR WORD
f VAR WORD
g VAR WORD
h VAR WORD
PEEKCODE $7002, a
WRITECODE $7012, $2ABC
READCODE $7012, b
READCODE $7010, c
READCODE $7014, d
WRITECODE $7007, $1234
READCODE $7006, e
READCODE $7008, f
ERASECODE $7001
READCODE $7002, g
READCODE $703E, h
POKECODE $111, $222, $3344, $5566
END
)";
  req.nCycles = 200000;
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  EXPECT_EQ(res.Var("_a", true), 0x222);
  EXPECT_EQ(res.Var("_b", true), 0x2ABC);
  EXPECT_EQ(res.Var("_c", true), 0x3FFF);
  EXPECT_EQ(res.Var("_d", true), 0x3FFF);
  EXPECT_EQ(res.Var("_e", true), 0x3466);  // $5566's low byte and $1234's
  EXPECT_EQ(res.Var("_f", true), 0x3F12);
  EXPECT_EQ(res.Var("_g", true), 0);
  EXPECT_EQ(res.Var("_h", true), 0);
}

// EEPROM data lands at its byte offset: the PIC18 counts the data EEPROM
// image in bytes (no half-word correction in kzasm).  (gpsim drops the last
// byte of a .HEX record of odd length: four bytes here.)
TEST(Pic18Tim, EepromDataAtItsOffset) {
  SimRequest req;
  req.sChip = kChip;
  req.sSource = "a VAR BYTE\nb VAR BYTE\nc VAR BYTE\nEEPROM 8, [1, 2, 3, 4]\nEEPROM 20, [9, 8]\n"
                "READ 8, a\nREAD 11, b\nREAD 21, c\nEND\n";
  req.nCycles = 5000;
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  EXPECT_EQ(res.Var("_a"), 1);
  EXPECT_EQ(res.Var("_b"), 4);
  EXPECT_EQ(res.Var("_c"), 8);
}

// ON INTERRUPT with the two priorities (IPEN set): timer 0 as a low
// priority interrupt enters at $18, which notes it as the high priority
// entry does; the handler runs at the next statement and RESUME enables
// interrupts again, 12 times over.
TEST(Pic18Tim, OnInterruptAtLowPriority) {
  SimRequest req;
  req.sChip = kChip;
  req.sSource = R"(cnt VAR BYTE
cnt = 0
RCON.7 = 1
INTCON2.2 = 0
T0CON = $C0
INTCON = $E0
ON INTERRUPT GOTO isr
loop:
IF cnt < 12 THEN loop
INTCON = 0
END
DISABLE
isr:
cnt = cnt + 1
INTCON.2 = 0
RESUME
ENABLE
)";
  req.nCycles = 60000;
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  EXPECT_EQ(res.Var("_cnt"), 12);
}

// What the PIC18 parts lack is one clear error, as on the 14-bit core.
TEST(Pic18Tim, MissingHardwareIsOneClearError) {
  struct Case {
    const char* pszChip;
    const char* pszSource;
    const char* pszMessage;
  };
  for (const Case& c : {
           Case{"18F46J50", "w VAR WORD\nREADCODE 0, w\n", "READCODE is not available: this chip has no program memory access"},
           Case{"18F1230", "HPWM 1, 10, 1000\n", "HPWM is not available: this chip has no CCP module"},
           Case{"18F452", "HPWM 3, 10, 1000\n", "HPWM: the channel must be 1 or 2"},
       }) {
    SimRequest req;
    req.sChip = c.pszChip;
    req.sSource = c.pszSource;
    SimResult res = SimRun(req);
    EXPECT_FALSE(res.bBuilt) << c.pszSource;
    EXPECT_NE(res.sErr.find(c.pszMessage), std::string::npos) << c.pszSource << res.sErr;
    int nErrors = 0;
    for (size_t p = res.sErr.find("Error"); p != std::string::npos; p = res.sErr.find("Error", p + 1)) nErrors++;
    EXPECT_EQ(nErrors, 1) << c.pszSource << res.sErr;
  }
}

}  // namespace
