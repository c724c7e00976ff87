// Timing, sound, PWM, analog and program-memory commands of the run-time
// library, run in gpsim.  Durations and frequencies are measured by the test
// from the cycle-stamped writes to the port and TRIS registers (edges,
// averages, a DFT of the pin); inputs come from gpsim stimuli, the analog
// voltage from an analog asynchronous stimulus on the A/D pin.  Several
// commands share one simulated program, one after another on their own pins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <regex>
#include <set>
#include <sstream>

#include "support/sim_io.h"
#include "support/test_support.h"
#include "unit/test_io_timing.h"

namespace {

// ---- outputs: one program per clock, the commands one after another

// PULSOUT widths, PWM duty, FREQOUT (its pin number in a variable) and
// SOUND pitch and length at 4 MHz;
// the DTMF pair and the two-tone mix by their spectrum.
TEST(IoTiming, OutputsAt4MHz) {
  CheckOutputsAt4MHz("16F877A");
}

// The same units at 20 MHz: 10 us are 50 cycles, a PWM step 100 cycles.
TEST(IoTiming, OutputsAt20MHz) {
  CheckOutputsAt20MHz("16F877A");
}

// Every chip: a pulse on pin number 9 (PORTC.1 on the 16F877A, PORTA.1 on
// the others), a tone and a measured input pulse.
TEST(IoTiming, EveryChip) {
  for (const char* pszChip : {"16F84A", "16F628A", "16F877A", "16F88"}) {
    SimRequest req;
    req.sChip = pszChip;
    req.sSource = "w VAR WORD\nPULSOUT 9, 50\nFREQOUT PORTB.3, 10, 2000\nPULSIN PORTB.0, 1, w\nEND\n";
    req.nCycles = 30000;
    req.watch = {"porta", "portb", "portc"};
    req.stimuli = {{"portb0", 0, {{20000, 1}, {22000, 0}}}};
    SimResult res = SimRun(req);
    ASSERT_TRUE(res.bBuilt) << pszChip << res.sLog;
    auto p9 = res.Pin(std::string(pszChip) == "16F877A" ? 'c' : 'a', 1, 0);
    ASSERT_EQ(p9.size(), 3u) << pszChip;
    EXPECT_NEAR(p9[2].nCycle - p9[1].nCycle, 500, 5) << pszChip;
    auto rises = Rising(res.Pin('b', 3, 0));
    EXPECT_NEAR(double(rises.size()), 20, 1) << pszChip;
    EXPECT_NEAR(MeanPeriod(rises), 500, 5) << pszChip;
    EXPECT_NEAR(res.Var("_w", true), 200, 1) << pszChip;
  }
}

// ---- inputs from stimuli

// PULSIN, RCTIME, COUNT (its pin number in a variable) and POT read
// stimuli at 4 MHz; marker pin PORTD.0
// changes before each command, so times are taken from there.
TEST(IoTiming, InputsAt4MHz) {
  CheckInputsAt4MHz("16F877A");
}

// BUTTON with an active-low button on three pins at once: bouncing press
// from cycle 5000 to 45000, a clean one from 60000 on.  Each loop pass notes
// which of the three jumped (bit 0: delay 255, bit 1: delay 0, bit 2: delay
// 5 and rate 2).
TEST(IoTiming, ButtonDebounceAndRepeat) {
  CheckButtonDebounceAndRepeat("16F877A");
}

struct AdcCase {
  const char* pszChip;
  int nBits;
  const char* pszSetup;   // the program makes the pins analog
  int nFull, nHalf;       // readings of 5 V and 2.5 V (0 V reads 0)
};

TEST(IoTiming, AdcinFullHalfZero) {
  for (const AdcCase& c : {AdcCase{"16F877A", 10, "ADCON1 = 0", 1023, 511},
                           AdcCase{"16F877A", 8, "ADCON1 = 0", 255, 127},
                           AdcCase{"16F88", 8, "ANSEL = 7", 255, 127}}) {
    SimRequest req;
    req.sChip = c.pszChip;
    req.sSource = "DEFINE OSC 20\nDEFINE ADC_BITS " + std::to_string(c.nBits) +
                  "\na VAR WORD\nb VAR WORD\nd VAR WORD\n" + c.pszSetup +
                  "\nADCIN 0, a\nADCIN 1, b\nADCIN 2, d\nEND\n";
    req.nCycles = 5000;
    req.extra = {AnalogStimulus("porta0", 5.0), AnalogStimulus("porta1", 2.5),
                 AnalogStimulus("porta2", 0.0)};
    SimResult res = SimRun(req);
    ASSERT_TRUE(res.bBuilt) << res.sLog;
    EXPECT_EQ(res.Var("_a", true), c.nFull) << c.pszChip << " " << c.nBits;
    EXPECT_NEAR(res.Var("_b", true), c.nHalf, 1) << c.pszChip << " " << c.nBits;
    EXPECT_EQ(res.Var("_d", true), 0) << c.pszChip << " " << c.nBits;
  }
}

// HPWM 1, duty 64 of 256, on each chip with a CCP module. At 4 MHz and
// 1000 Hz: prescaler 4, PR2 249, 1000 duty steps of which 250 (CCPR1L 62,
// low bits 2). At 20 MHz and 2500 Hz: 2000 cycles a period, too many for
// prescaler 4, so prescaler 16 and PR2 124; 500 steps of which 125 (CCPR1L
// 31, low bits 1). The CCP1 pin is sampled by breaks in gpsim 100 times over
// two periods: 25 samples high, two rising edges.
TEST(IoTiming, HpwmRegistersAndPin) {
  struct Case {
    const char* pszChip;
    const char* pszPort;  // gpsim's name of the CCP1 pin's port
    int nBit;
    const char* pszSource;
    long nPeriod;  // cycles
    int nPr2, nT2con, nCcpr1l, nCcp1con;
  };
  const char* psz4 = "DEFINE OSC 4\nHPWM 1, 64, 1000\nloop:\nGOTO loop\n";
  const char* psz20 = "DEFINE OSC 20\nHPWM 1, 64, 2500\nloop:\nGOTO loop\n";
  for (const Case& c : {Case{"16F877A", "portc", 2, psz4, 1000, 249, 5, 62, 0x2C},
                        Case{"16F628A", "portb", 3, psz4, 1000, 249, 5, 62, 0x2C},
                        Case{"16F88", "portb", 0, psz4, 1000, 249, 5, 62, 0x2C},
                        Case{"16F877A", "portc", 2, psz20, 2000, 124, 6, 31, 0x1C}}) {
    TempDir dir;
    WriteFile(dir.File("prog.bas"), c.pszSource);
    const char* pszPath = std::getenv("PATH");
    ProcessResult rc = RunProcess({KZLW_PATH, std::string("-p") + c.pszChip, "prog.bas"}, dir.Path(),
                                  {std::string("PATH=") + KZL_BUILD_DIR + ":" + (pszPath ? pszPath : "/usr/bin")});
    ASSERT_TRUE(FileExists(dir.File("prog.HEX"))) << rc.sOut << rc.sErr;
    std::string sScript;
    const long nStart = 10000, nSamples = 100, nStep = c.nPeriod / 50;
    for (long k = 0; k < nSamples; k++)
      sScript += "break c " + std::to_string(nStart + k * nStep) + "\nrun\n" + c.pszPort + "\n";
    sScript += "pr2\nt2con\nccpr1l\nccp1con\nquit\n";
    WriteFile(dir.File("run.stc"), sScript);
    ProcessResult r = RunProcess({"gpsim", "-i", "-S", "disable", "-p", SimProcessor(c.pszChip), "-c",
                                  dir.File("run.stc"), dir.File("prog.HEX")}, dir.Path());
    std::map<std::string, std::vector<int>> values;
    std::regex re(R"((\w+) = 0x([0-9a-fA-F]+))");
    for (auto it = std::sregex_iterator(r.sOut.begin(), r.sOut.end(), re); it != std::sregex_iterator(); ++it)
      values[(*it)[1]].push_back(std::stoi((*it)[2], nullptr, 16));
    const std::string sCase = std::string(c.pszChip) + " " + c.pszSource;
    ASSERT_EQ(values[c.pszPort].size(), size_t(nSamples)) << sCase << r.sOut.substr(0, 3000);
    EXPECT_EQ(values["pr2"], std::vector<int>{c.nPr2}) << sCase;
    EXPECT_EQ(values["t2con"], std::vector<int>{c.nT2con}) << sCase;
    EXPECT_EQ(values["ccpr1l"], std::vector<int>{c.nCcpr1l}) << sCase;
    EXPECT_EQ(values["ccp1con"], std::vector<int>{c.nCcp1con}) << sCase;
    std::vector<int> pin;
    for (int v : values[c.pszPort]) pin.push_back((v >> c.nBit) & 1);
    EXPECT_NEAR(std::count(pin.begin(), pin.end(), 1), 25, 1) << sCase;  // 25 % high
    int nRises = 0;
    for (size_t k = 1; k < pin.size(); k++) nRises += pin[k] && !pin[k - 1];
    EXPECT_EQ(nRises, 2) << sCase;  // a period of 50 samples
  }
}

// HPWM with the channel and the frequency in variables picks the same
// timer-2 set-up at run time; the lowest frequency of the clock is the floor.
TEST(IoTiming, HpwmVariableFrequency) {
  SimRequest req;
  req.sSource = R"(DEFINE OSC 4
c VAR BYTE
f VAR WORD
d VAR BYTE
c = 2
f = 1000
d = 64
HPWM c, d, f
pr VAR BYTE
t VAR BYTE
c = 1
f = 100
HPWM c, d, f
pr = PR2
t = T2CON
f = 20000
HPWM c, d, f
END
)";
  req.nCycles = 20000;
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  EXPECT_EQ(res.ram[0x1B], 62);    // CCPR2L
  EXPECT_EQ(res.ram[0x1D], 0x2C);  // CCP2CON
  EXPECT_EQ(res.Var("_pr"), 255);  // 100 Hz is below 244 Hz: 256 steps of 16
  EXPECT_EQ(res.Var("_t"), 6);
  EXPECT_EQ(res.ram[0x92], 49);    // 20 kHz: 50 steps of 1
  EXPECT_EQ(res.ram[0x12], 4);
  EXPECT_EQ(res.ram[0x15], 12);    // CCPR1L: 64 * 200 / 256 = 50 -> 12, low bits 2
  EXPECT_EQ(res.ram[0x17], 0x2C);
}

// WRITECODE, READCODE and ERASECODE on the 16F877A; the block of four words around the
// written one keeps its contents.  POKECODE places words that PEEKCODE
// reads.  (gpsim writes program memory only below word 256.)
TEST(IoTiming, CodeMemoryWriteRead) {
  SimRequest req;
  req.sSource = R"(DEFINE POKECODE_ADDR 0xF0
a VAR WORD
b VAR WORD
c VAR WORD
d VAR WORD
e VAR WORD
f VAR WORD
PEEKCODE $F1, a
WRITECODE $F2, $2ABC
READCODE $F2, b
READCODE $F1, c
READCODE $F3, d
READCODE $F0, e
ERASECODE $F0
READCODE $F2, f
POKECODE $111, $222
END
)";
  req.nCycles = 100000;
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  EXPECT_EQ(res.Var("_a", true), 0x222);
  EXPECT_EQ(res.Var("_b", true), 0x2ABC);
  EXPECT_EQ(res.Var("_c", true), 0x222);
  EXPECT_EQ(res.Var("_d", true), 0x3FFF);
  EXPECT_EQ(res.Var("_e", true), 0x111);
  EXPECT_EQ(res.Var("_f", true), 0x3FFF);  // the row $E0-$FF erased
}

// The debug handler runs before each statement between ON DEBUG and
// DISABLE DEBUG and again after ENABLE DEBUG; the handler itself lies in a
// disabled stretch and returns with RETURN.
TEST(IoTiming, DebugHookStopsAndResumes) {
  CheckDebugHookStopsAndResumes("16F877A");
}

// A debug handler that ends with RESUME in a program without ON INTERRUPT
// returns without switching interrupts on (timer 0's interrupt is enabled
// and its flag set, so GIE would enter the bare interrupt vector forever).
TEST(IoTiming, DebugHandlerResumeLeavesInterruptsOff) {
  SimRequest req;
  req.sSource = R"(n VAR BYTE
x VAR BYTE
n = 0
INTCON = $24
ON DEBUG GOTO monitor
x = 1
DISABLE DEBUG
x = 2
END
monitor:
n = n + 1
RESUME
)";
  req.nCycles = 3000;
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  EXPECT_EQ(res.Var("_n"), 1);
  EXPECT_EQ(res.Var("_x"), 2);
  EXPECT_EQ(res.ram[0x0B] & 0x80, 0);
}

// Hardware the chip lacks: one clear error naming the chip and the command.
TEST(IoTiming, MissingHardwareIsOneClearError) {
  struct Case {
    const char* pszChip;
    const char* pszSource;
    const char* pszMessage;
  };
  for (const Case& c : {
           Case{"16F877A", "USBINIT\n", "USBINIT is not available: the 16F877A has no USB module"},
           Case{"16F88", "b VAR BYTE\nUSBOUT 1, b, 1, l\nl:\n", "USBOUT is not available: the 16F88 has no USB module"},
           Case{"16F84A", "w VAR WORD\nADCIN 0, w\n", "ADCIN is not available: the 16F84A has no A/D converter"},
           Case{"16F628A", "w VAR WORD\nREADCODE 0, w\n", "READCODE is not available: the 16F628A has no program memory access"},
           Case{"16F84A", "HPWM 1, 10, 1000\n", "HPWM is not available: the 16F84A has no CCP module"},
           Case{"16F628A", "HPWM 2, 10, 1000\n", "HPWM channel 2 is not available"},
           Case{"16F877A", "DEFINE OSC 20\nHPWM 1, 10, 100\n", "HPWM: the frequency is below the lowest one"},
           Case{"16F877A", "HPWM 1, 10, 0\n", "HPWM: the frequency must not be 0"},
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
