// Device models and checks of the device commands in gpsim, shared by the
// mid-range tests (test_io_devices.cpp) and the PIC18 ones
// (test_sim_pic18_dev.cpp): an HD44780 model written from the data sheet
// (it reads the pin writes gpsim logs), the wiring of gpsim's own device
// models (24xx EEPROMs, 74HC595/165, DS18B20), X-10 frames from the
// standard, and the programs with what they must give, each run on a chip
// the caller names.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "support/sim_io.h"

// ---------------------------------------------------------------- HD44780
// The controller as its data sheet describes it: it powers up in 8-bit
// mode, latches the bus on the falling edge of E, executes function set,
// clear, home, entry mode, display control, cursor shift and DDRAM address
// instructions and writes characters at the address counter.  A write that
// starts (E rises) before the previous one has finished executing is an
// error, as is a first write earlier than 15 ms after power-on.
class Hd44780 {
 public:
  explicit Hd44780(bool bFourBitWiring) : bFourWires_(bFourBitWiring) { ram_.fill(' '); }

  // One E pulse: rising and falling time in microseconds, RS, and the bus
  // as D7..D0 (a 4-bit wiring gives its lines as D7..D4, the rest 0).
  // With RW high the pulse reads: a data read moves the address counter on
  // (the bus data itself comes from the test's pull resistors).
  void Pulse(double tRise, double tFall, bool bRs, int nBus, bool bRead = false) {
    if (tFall - tRise < 0.45) Error(tRise, "E pulse shorter than 450 ns");
    if (!bStarted_ && tRise < 15000) Error(tRise, "first write before the 15 ms power-on wait");
    bStarted_ = true;
    if (!bHalf_ && tRise < tBusyUntil_) Error(tRise, "access while busy");
    if (bRead) {
      if (!bRs) Error(tRise, "busy flag read");
      bHalf_ = !bEightBit_ && !bHalf_;
      if (!bHalf_) {
        Step();
        nReads_++;
        tBusyUntil_ = tFall + 4;
      }
      return;
    }
    if (bEightBit_) {
      Execute(tFall, bRs, nBus);
    } else if (!bHalf_) {
      nHigh_ = nBus & 0xF0;
      bHalf_ = true;
    } else {
      bHalf_ = false;
      Execute(tFall, bRs, nHigh_ | (nBus >> 4));
    }
  }

  // Text of a display line: nCols characters from DDRAM address nStart,
  // trailing spaces removed.
  std::string Line(int nStart, int nCols) const {
    std::string s;
    for (int i = 0; i < nCols; i++) s += ram_[(nStart + i) & 0x7F];
    return s.erase(s.find_last_not_of(' ') + 1);
  }

  bool TwoLines() const { return bTwoLines_; }
  int Reads() const { return nReads_; }
  bool DisplayOn() const { return bDisplayOn_; }
  bool EightBit() const { return bEightBit_; }
  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  void Error(double t, const std::string& s) {
    if (errors_.size() < 10) errors_.push_back(std::to_string((long)t) + " us: " + s);
  }

  void Step() {
    if (!bTwoLines_) {
      nAddr_ = (nAddr_ + 1) % 80;
    } else {
      nAddr_++;
      if (nAddr_ == 0x28) nAddr_ = 0x40;
      if (nAddr_ == 0x68) nAddr_ = 0;
    }
  }

  void Execute(double t, bool bRs, int n) {
    double dBusy = 37;
    if (bRs) {
      ram_[nAddr_] = (char)n;
      Step();
      dBusy = 41;
    } else if (n & 0x80) {
      nAddr_ = n & 0x7F;
    } else if (n & 0x20) {
      // Function set; the first two of the initialisation need 4.1 ms and 100 us.
      nFunctionSets_++;
      dBusy = nFunctionSets_ == 1 ? 4100 : nFunctionSets_ == 2 ? 100 : 37;
      bEightBit_ = n & 0x10;
      if (bEightBit_ && bFourWires_ && nFunctionSets_ > 3) Error(t, "8-bit mode on a 4-bit wiring");
      bTwoLines_ = n & 0x08;
    } else if (n & 0x10) {
      if (!(n & 0x08)) n & 0x04 ? Step() : (void)(nAddr_ = (nAddr_ + 127) & 0x7F);
    } else if (n & 0x08) {
      bDisplayOn_ = n & 0x04;
    } else if (n & 0x04) {
      if ((n & 0x03) != 0x02) Error(t, "entry mode other than increment without shift");
    } else if (n & 0x02) {
      nAddr_ = 0;
      dBusy = 1520;
    } else if (n & 0x01) {
      ram_.fill(' ');
      nAddr_ = 0;
      dBusy = 1520;
    }
    tBusyUntil_ = t + dBusy;
  }

  bool bFourWires_;
  bool bEightBit_ = true, bTwoLines_ = false, bDisplayOn_ = false;
  bool bStarted_ = false, bHalf_ = false;
  int nHigh_ = 0, nAddr_ = 0, nFunctionSets_ = 0, nReads_ = 0;
  double tBusyUntil_ = 0;
  std::array<char, 128> ram_;
  std::vector<std::string> errors_;
};

struct PortBit {
  char cPort;
  int nBit;
};

struct LcdWiring {
  char cData;       // data port
  int nFirstBit;    // lowest data line on it (4-bit bus: 0 or 4)
  int nBits;        // 4 or 8
  PortBit rs, e;
  PortBit rw{0, 0};   // none: RW wired low
};

inline int LevelAt(const std::vector<SimEdge>& edges, long nCycle) {
  int n = 0;
  for (const SimEdge& e : edges) {
    if (e.nCycle >= nCycle) break;
    n = e.nLevel;
  }
  return n;
}

// Feeds every E pulse of the run to the model.
inline void PlayLcd(const SimResult& res, const LcdWiring& w, int nOsc, Hd44780& lcd) {
  std::vector<SimEdge> e = res.Pin(w.e.cPort, w.e.nBit, 0), rs = res.Pin(w.rs.cPort, w.rs.nBit, 0);
  std::vector<SimEdge> rw = w.rw.cPort ? res.Pin(w.rw.cPort, w.rw.nBit, 0) : std::vector<SimEdge>{};
  std::vector<std::vector<SimEdge>> data;
  for (int i = 0; i < w.nBits; i++) data.push_back(res.Pin(w.cData, w.nFirstBit + i, 0));
  double dUs = 4.0 / nOsc;
  for (size_t i = 1; i < e.size(); i++) {
    if (e[i].nLevel != 0 || e[i - 1].nLevel != 1) continue;
    int nBus = 0;
    for (int b = 0; b < w.nBits; b++) nBus |= LevelAt(data[b], e[i].nCycle) << b;
    if (w.nBits == 4) nBus <<= 4;
    bool bRead = w.rw.cPort && LevelAt(rw, e[i].nCycle);
    lcd.Pulse(e[i - 1].nCycle * dUs, e[i].nCycle * dUs, LevelAt(rs, e[i].nCycle), nBus, bRead);
  }
}

inline std::string Define(const std::string& sName, const std::string& sValue) {
  return "DEFINE " + sName + " " + sValue + "\n";
}

inline std::string PortName(char c) { return std::string("PORT") + (char)std::toupper((unsigned char)c); }

inline std::string LcdDefines(const LcdWiring& w, int nOsc, int nLines) {
  return Define("OSC", std::to_string(nOsc)) + Define("LCD_DREG", PortName(w.cData)) +
         Define("LCD_DBIT", std::to_string(w.nFirstBit)) + Define("LCD_BITS", std::to_string(w.nBits)) +
         Define("LCD_RSREG", PortName(w.rs.cPort)) + Define("LCD_RSBIT", std::to_string(w.rs.nBit)) +
         Define("LCD_EREG", PortName(w.e.cPort)) + Define("LCD_EBIT", std::to_string(w.e.nBit)) +
         Define("LCD_LINES", std::to_string(nLines));
}

inline std::vector<std::string> Watch(const LcdWiring& w) {
  return {std::string("port") + w.cData, std::string("port") + w.rs.cPort, std::string("port") + w.e.cPort};
}

inline std::string Frequency(int nOsc) { return "frequency " + std::to_string(nOsc * 1000000); }

// DDRAM start of each display line (20 columns for 4 lines).
inline int LineStart(int nLine, int nLines) {
  static const int kFour[] = {0x00, 0x40, 0x14, 0x54};
  return nLines == 4 ? kFour[nLine] : nLine * 0x40;
}

struct LcdCase {
  const char* pszName;
  const char* pszChip;
  int nOsc;
  LcdWiring wiring;
  int nLines;
  const char* pszProgram;
  std::vector<std::string> expected;   // display lines
  long nCycles = 150000;
};

inline std::ostream& operator<<(std::ostream& os, const LcdCase& c) { return os << c.pszName; }

// LCDOUT of a program on a wiring: the display model shows the lines.
inline void CheckLcdOut(const LcdCase& c) {
  SimRequest req;
  req.sChip = c.pszChip;
  req.sSource = LcdDefines(c.wiring, c.nOsc, c.nLines) + c.pszProgram;
  req.nCycles = c.nCycles;
  req.watch = Watch(c.wiring);
  req.extra = {Frequency(c.nOsc)};
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  Hd44780 lcd(c.wiring.nBits == 4);
  PlayLcd(res, c.wiring, c.nOsc, lcd);
  EXPECT_EQ(lcd.Errors(), std::vector<std::string>{});
  EXPECT_TRUE(lcd.DisplayOn());
  EXPECT_EQ(lcd.EightBit(), c.wiring.nBits == 8);
  EXPECT_EQ(lcd.TwoLines(), c.nLines > 1);
  int nCols = c.nLines == 4 ? 20 : c.nLines == 1 ? 80 : 40;
  for (size_t i = 0; i < c.expected.size(); i++)
    EXPECT_EQ(lcd.Line(LineStart((int)i, c.nLines), nCols), c.expected[i]) << "line " << i + 1;
}

inline const char* const kLcdText = R"(
buf VAR BYTE[4]
w VAR WORD[2]
buf[0] = "A"
buf[1] = "B"
buf[2] = 0
w[0] = "x"
w[1] = "y"
LCDOUT $FE, 1, "Hello"
LCDOUT $FE, $C0, "World", REP "*"\3, STR buf\2, STR buf, STR w\2
LCDOUT $FE, $80, "J"
END
)";

// Numbers with the modifiers LCDOUT shares with SEROUT2, on a 4-line display.
inline const char* const kLcdNumbers = R"(
n VAR WORD
s VAR WORD
b VAR BYTE
buf VAR BYTE[2]
n = 1234
s = -56
b = 7
buf[0] = "o"
buf[1] = "k"
LCDOUT $FE, 1, "N:", DEC n, " ", DEC2 n, " ", #b, " ", SDEC s
LCDOUT $FE, $C0, HEX4 n, " ", IHEX2 10, " ", BIN4 5, " ", ISHEX s
LCDOUT $FE, $94, SHEX s, " ", ISBIN b, " ", IDEC b, REP "-"\2, STR buf\2
LCDOUT $FE, $D4, HEX n, " ", BIN b, " ", DEC5 b
END
)";

inline const char* const kLcdFourLines = R"(
c VAR BYTE
LCDOUT $FE, $80, "one", $FE, $C0, "two"
LCDOUT $FE, $94, "three", $FE, $D4, "four"
FOR c = "a" TO "c"
LCDOUT c
NEXT
LCDOUT $FE, $02, "O"
END
)";

inline const char* const kLcdOneLine = R"(
LCDOUT "abc", $FE, $01, "One line", $FE, $10, "E"
END
)";

// ------------------------------------------------------ gpsim device models
// gpsim commands that load a module and wire its pins: nodes are named
// after the first pin given.
struct Wire {
  std::vector<std::string> pins;   // "portb0", "sr.Ds", ...
};

inline std::vector<std::string> Wiring(const std::vector<std::string>& modules, const std::vector<Wire>& wires) {
  std::vector<std::string> out = {"module library libgpsim_modules", "module library libgpsim_extras"};
  out.insert(out.end(), modules.begin(), modules.end());
  for (size_t i = 0; i < wires.size(); i++) {
    std::string sNode = "kzw" + std::to_string(i), sLine = "attach " + sNode;
    for (const std::string& p : wires[i].pins) sLine += " " + p;
    out.push_back("node " + sNode);
    out.push_back(sLine);
  }
  return out;
}

// LCDIN with RW on PORTB.1: the data lines (PORTB.4-7) float to 0110
// through resistors, so every read gives $66; the reads move the model's
// address counter on, so the last character lands after them.
inline void CheckLcdIn(const std::string& sChip) {
  LcdWiring w{'b', 4, 4, {'b', 2}, {'b', 3}, {'b', 1}};
  SimRequest req;
  req.sChip = sChip;
  req.sSource = LcdDefines(w, 4, 2) + Define("LCD_RWREG", "PORTB") + Define("LCD_RWBIT", "1") + R"(
x VAR BYTE
y VAR WORD[2]
i VAR BYTE
LCDOUT $FE, 1, "abc"
LCDIN 1, [x]
i = 1
LCDIN [y[i]]
LCDOUT "Z"
END
)";
  req.nCycles = 60000;
  req.watch = Watch(w);
  req.extra = Wiring({"module load pulldown r4", "module load pullup r5", "module load pullup r6",
                      "module load pulldown r7"},
                     {{{"portb4", "r4.pin"}}, {{"portb5", "r5.pin"}}, {{"portb6", "r6.pin"}},
                      {{"portb7", "r7.pin"}}});
  req.extra.push_back(Frequency(4));
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  Hd44780 lcd(true);
  PlayLcd(res, w, 4, lcd);
  EXPECT_EQ(lcd.Errors(), std::vector<std::string>{});
  EXPECT_EQ(lcd.Reads(), 2);
  EXPECT_EQ(lcd.Line(0, 40), "abcZ");
  EXPECT_EQ(res.Var("_x"), 0x66);
  EXPECT_EQ(res.ram.at(res.syms.at("_y") + 2) | res.ram.at(res.syms.at("_y") + 3) << 8, 0x66);
}

// SHIFTOUT into a 74HC595 whose outputs PORTD reads, SHIFTIN from its serial
// output and from a 74HC165 that loads the 595's outputs; I2C to two
// EEPROMs on one bus (24xx256 with word addresses at $A0, 24xx02-type 2K
// with byte addresses at $A2) and to an address nobody answers; 1-Wire
// reads of a DS18B20 model and a bus without a device.
inline const char* const kDevices = R"(
q VAR BYTE[4]
s VAR BYTE[4]
sp VAR BYTE
sw VAR WORD
a VAR WORD
w VAR WORD
b VAR BYTE
r VAR BYTE[8]
e VAR BYTE[4]
f VAR BYTE
t VAR WORD
fam VAR BYTE
rom VAR BYTE[4]
done VAR BIT
polls VAR BYTE
nd VAR BYTE
i VAR BYTE
LOW PORTB.2
SHIFTOUT PORTB.0, PORTB.1, MSBFIRST, [$A5]
GOSUB latch
q[0] = PORTD
SHIFTOUT PORTB.0, PORTB.1, LSBFIRST, [$C2]
GOSUB latch
q[1] = PORTD
sw = $ABC
SHIFTOUT PORTB.0, PORTB.1, 1, [sw\12]
GOSUB latch
q[2] = PORTD
SHIFTOUT PORTB.0, PORTB.1, 0, [5\4]
GOSUB latch
q[3] = PORTD
' Read the 595's stages back through its serial output.
FOR i = 0 TO 3
SHIFTOUT PORTB.0, PORTB.1, 1, [$C2]
SHIFTIN PORTC.0, PORTB.1, i, [s[i]]
NEXT
' The 165 loads the 595's outputs ($CA).
LOW PORTB.5
HIGH PORTB.5
SHIFTIN PORTB.7, PORTB.6, 2, [sp]
' I2C: word address, word and STR data, byte-address EEPROM, page roll-over
' (a constant address below 256 is one byte: word addresses come in a WORD).
a = $0123
I2CWRITE PORTC.4, PORTC.3, $A0, a, [$1234, "A", STR q\2], fail
PAUSE 6
I2CREAD PORTC.4, PORTC.3, $A0, a, [w, b, STR r\2], fail
I2CWRITE PORTC.4, PORTC.3, $A2, 7, [$55, $66], fail
PAUSE 6
I2CREAD PORTC.4, PORTC.3, $A2, 7, [STR e\2], fail
a = $7E
I2CWRITE PORTC.4, PORTC.3, $A0, a, [1, 2, 3], fail
PAUSE 6
I2CREAD PORTC.4, PORTC.3, $A0, a, [r[2], r[3]], fail
a = $40
I2CREAD PORTC.4, PORTC.3, $A0, a, [r[4]], fail
f = 1
I2CREAD PORTC.4, PORTC.3, $A6, 0, [f], nodev
f = 2
nodev:
nd = 7
I2CREAD PORTC.4, PORTC.3, $A6, 0, [nd]
' 1-Wire: conversion polled in bit mode, scratchpad, ROM family code.
OWOUT PORTB.4, 1, [$CC, $44]
polls = 0
again:
polls = polls + 1
OWIN PORTB.4, OWBITS, [done]
IF done = 0 THEN again
OWOUT PORTB.4, 1, [$CC, $BE]
OWIN PORTB.4, OWRESETAFTER, [t]
OWOUT PORTB.4, 1, [$33]
OWIN PORTB.4, 0, [fam]
' The ROM code is $10 01 02 03 04 05 06 CRC: wait for $02, read up to $05.
rom[2] = 77
OWOUT PORTB.4, 1, [$33]
OWIN PORTB.4, 0, [WAIT($02), STR rom\6\$05]
i = 9
OWOUT PORTA.0, 1, [$33], nodevice
i = 1
nodevice:
OWIN PORTA.0, 1, [i]
END
fail:
f = 99
END
latch:
HIGH PORTB.2
LOW PORTB.2
RETURN
)";

inline void CheckDeviceModels(const std::string& sChip) {
  SimRequest req;
  req.sChip = sChip;
  req.sSource = kDevices;
  req.nCycles = 3000000;
  req.extra = Wiring({"module load ttl595 sr", "module load ttl165 pi", "module load e24xx256 ee",
                      "module load I2C-EEPROM2k ee2", "module load ds18b20 ow", "module load pullup pu1",
                      "module load pullup pu2", "module load pullup pu3", "module load pullup pu4",
                      "module load pullup pu5", "module load pullup pu6", "module load pulldown pd1",
                      "module load pulldown pd2", "module load pulldown pd3"},
                     {{{"portb0", "sr.Ds"}}, {{"portb1", "sr.SCK"}}, {{"portb2", "sr.RCK"}},
                      {{"portc0", "sr.Qs"}}, {{"sr.MR", "pu1.pin"}}, {{"sr.OE", "pd1.pin"}},
                      {{"portb5", "pi.PL"}}, {{"portb6", "pi.CP"}}, {{"portb7", "pi.Q7"}},
                      {{"pi.CE", "pd2.pin"}}, {{"pi.Ds", "pd3.pin"}},
                      {{"portd0", "sr.Q0", "pi.D0"}}, {{"portd1", "sr.Q1", "pi.D1"}},
                      {{"portd2", "sr.Q2", "pi.D2"}}, {{"portd3", "sr.Q3", "pi.D3"}},
                      {{"portd4", "sr.Q4", "pi.D4"}}, {{"portd5", "sr.Q5", "pi.D5"}},
                      {{"portd6", "sr.Q6", "pi.D6"}}, {{"portd7", "sr.Q7", "pi.D7"}},
                      {{"portc4", "ee.SDA", "ee2.SDA", "pu2.pin"}}, {{"portc3", "ee.SCL", "ee2.SCL", "pu3.pin"}},
                      {{"ee2.A0", "pu4.pin"}}, {{"portb4", "ow.pin", "pu5.pin"}}, {{"porta0", "pu6.pin"}}});
  req.extra.push_back("ow.temperature = 21.5");
  req.extra.push_back(Frequency(4));
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  auto Byte = [&](const std::string& s, int k = 0) { return res.Var("_" + s) < 0 ? -1 : res.ram.at(res.syms.at("_" + s) + k); };
  // SHIFTOUT: MSB first; LSB first lands reversed; the last 8 of 12 bits; 4 more bits.
  EXPECT_EQ(Byte("q", 0), 0xA5);
  EXPECT_EQ(Byte("q", 1), 0x43);
  EXPECT_EQ(Byte("q", 2), 0xBC);
  EXPECT_EQ(Byte("q", 3), 0xCA);
  // SHIFTIN of the 595 holding $C2: sampled before each clock MSB/LSB
  // first, after it (the 8th bit then comes from the 595's data input, 0).
  EXPECT_EQ(Byte("s", 0), 0xC2);
  EXPECT_EQ(Byte("s", 1), 0x43);
  EXPECT_EQ(Byte("s", 2), 0x84);
  EXPECT_EQ(Byte("s", 3), 0x21);
  // gpsim's 165 shows a loaded bit on Q7 only after the next clock, so the
  // read samples after the clock: D6..D0, then the grounded serial input.
  EXPECT_EQ(Byte("sp"), 0x94);
  EXPECT_EQ(res.Var("_w", true), 0x1234);
  EXPECT_EQ(Byte("b"), 'A');
  EXPECT_EQ(Byte("r", 0), 0xA5);
  EXPECT_EQ(Byte("r", 1), 0x43);
  EXPECT_EQ(Byte("e", 0), 0x55);
  EXPECT_EQ(Byte("e", 1), 0x66);
  // A page write past the end of a 64-byte page wraps to its start.
  EXPECT_EQ(Byte("r", 2), 1);
  EXPECT_EQ(Byte("r", 3), 2);
  EXPECT_EQ(Byte("r", 4), 3);
  EXPECT_EQ(Byte("f"), 1);    // no device at $A6: the label
  EXPECT_EQ(Byte("nd"), 7);   // without a label the command ends
  EXPECT_EQ(res.Var("_t", true), 43);   // 21.5 degrees in half degrees
  EXPECT_EQ(Byte("fam"), 0x10);
  EXPECT_EQ(Byte("rom", 0), 3);
  EXPECT_EQ(Byte("rom", 1), 4);
  EXPECT_EQ(Byte("rom", 2), 77);
  EXPECT_GT(Byte("polls"), 1);
  EXPECT_EQ(Byte("i"), 9);    // no presence: the label, and OWIN ends
  if (::testing::Test::HasFailure()) ADD_FAILURE() << res.sLog;
}

// SHIFT_IDLEHIGH: the clock idles high and pulses low; the 595 still
// takes each bit on the edge back up.  A pause of 5 us stretches the clock.
inline void CheckShiftClockIdlingHigh(const std::string& sChip) {
  SimRequest req;
  req.sChip = sChip;
  req.sSource = Define("SHIFT_IDLEHIGH", "1") + Define("SHIFT_PAUSEUS", "5") + R"(
q VAR BYTE
LOW PORTB.2
SHIFTOUT PORTB.0, PORTB.1, MSBFIRST, [$3C]
HIGH PORTB.2
q = PORTD
END
)";
  req.nCycles = 20000;
  req.watch = {"portb"};
  req.extra = Wiring({"module load ttl595 sr", "module load pullup pu1", "module load pulldown pd1"},
                     {{{"portb0", "sr.Ds"}}, {{"portb1", "sr.SCK"}}, {{"portb2", "sr.RCK"}},
                      {{"sr.MR", "pu1.pin"}}, {{"sr.OE", "pd1.pin"}}, {{"portd0", "sr.Q0"}},
                      {{"portd1", "sr.Q1"}}, {{"portd2", "sr.Q2"}}, {{"portd3", "sr.Q3"}},
                      {{"portd4", "sr.Q4"}}, {{"portd5", "sr.Q5"}}, {{"portd6", "sr.Q6"}},
                      {{"portd7", "sr.Q7"}}});
  req.extra.push_back(Frequency(4));
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  EXPECT_EQ(res.Var("_q"), 0x3C);
  std::vector<SimEdge> clk = res.Pin('b', 1, 0);
  int nPulses = 0;   // low pulses of at least 5 us between high levels
  for (size_t i = 1; i + 1 < clk.size(); i++)
    if (clk[i].nLevel == 0 && clk[i - 1].nLevel == 1) {
      EXPECT_GE(clk[i + 1].nCycle - clk[i].nCycle, 5);
      nPulses++;
    }
  EXPECT_GE(nPulses, 7);
}

// Clock stretching: a strong pull-down holds SCL low for the first 20000
// cycles; the master waits for the clock and then writes and reads the
// EEPROM (a master that went on would get no acknowledge: f = 2).
inline void CheckI2cClockStretching(const std::string& sChip) {
  SimRequest req;
  req.sChip = sChip;
  req.sSource = R"(
a VAR WORD
e VAR BYTE
f VAR BYTE
f = 0
a = $0020
I2CWRITE PORTC.4, PORTC.3, $A0, a, [$77], fail
PAUSE 6
I2CREAD PORTC.4, PORTC.3, $A0, a, [e], fail
f = 1
END
fail:
f = 2
END
)";
  req.nCycles = 60000;
  req.extra = Wiring({"module load e24xx256 ee", "module load pullup pu1", "module load pullup pu2",
                      "module load pulldown hold"},
                     {{{"portc4", "ee.SDA", "pu1.pin"}}, {{"portc3", "ee.SCL", "pu2.pin", "hold.pin"}}});
  for (const char* psz : {"hold.resistance = 100", "frequency 4000000", "break c 20000", "run",
                          "hold.resistance = 100000000"})
    req.extra.push_back(psz);
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  EXPECT_EQ(res.Var("_f"), 1);
  EXPECT_EQ(res.Var("_e"), 0x77);
}

// 1-Wire timing from the pin log against the data sheet: reset 480-960 us
// low and 480 us recovery, write-1 and read slots 1-15 us low, write-0
// slots 60-120 us low, slots at least 61 us apart.
inline void CheckOneWireTiming(const std::string& sChip, int nOsc) {
  SimRequest req;
  req.sChip = sChip;
  req.sSource = Define("OSC", std::to_string(nOsc)) + R"(
a VAR WORD
x VAR BYTE
a = $0040
OWOUT PORTB.4, 1, [$CC, $BE]
OWIN PORTB.4, 2, [x]
I2CWRITE PORTC.4, PORTC.3, $A0, a, [$A5]
PAUSE 6
I2CREAD PORTC.4, PORTC.3, $A0, a, [x]
END
)";
  req.nCycles = 12000L * nOsc;
  req.watch = {"portb"};
  req.extra = Wiring({"module load ds18b20 ow", "module load e24xx256 ee", "module load pullup pu1",
                      "module load pullup pu2", "module load pullup pu3"},
                     {{{"portb4", "ow.pin", "pu1.pin"}}, {{"portc4", "ee.SDA", "pu2.pin"}},
                      {{"portc3", "ee.SCL", "pu3.pin"}}});
  req.extra.push_back(Frequency(nOsc));
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  EXPECT_EQ(res.Var("_x"), 0xA5);
  double dUs = 4.0 / nOsc;
  std::vector<SimEdge> ow = res.Pin('b', 4, 1);
  int nResets = 0, nShort = 0, nLong = 0;
  for (size_t i = 1; i + 1 < ow.size(); i++) {
    if (ow[i].nLevel != 0) continue;
    double dLow = (ow[i + 1].nCycle - ow[i].nCycle) * dUs;
    if (dLow >= 480 && dLow <= 960) {
      nResets++;
      if (i + 2 < ow.size()) {
        EXPECT_GE((ow[i + 2].nCycle - ow[i + 1].nCycle) * dUs, 480) << "recovery " << i;
      }
    } else if (dLow >= 1 && dLow <= 15) {
      nShort++;
    } else if (dLow >= 60 && dLow <= 120) {
      nLong++;
    } else {
      ADD_FAILURE() << "1-Wire low pulse of " << dLow << " us";
    }
    if (i >= 2 && ow[i - 2].nLevel == 0 && ow[i - 2].nCycle > 0) {
      EXPECT_GE((ow[i].nCycle - ow[i - 2].nCycle) * dUs, 61) << "slot " << i;
    }
  }
  EXPECT_EQ(nResets, 2);
  EXPECT_EQ(nShort + nLong, 16 + 8);   // two bytes written, one read
}

// ------------------------------------------------------------ thermometer
// Two 1-Wire sensors (on PORTB.0 and on pin 10), read with OWOUT/OWIN,
// decoded by their family code, shown on a 2-line LCD with a decimal point
// and logged to an I2C EEPROM, whose log is read back.
inline const char* const kThermometer = R"(
DEFINE LCD_DREG PORTB
DEFINE LCD_DBIT 4
DEFINE LCD_RSREG PORTB
DEFINE LCD_RSBIT 2
DEFINE LCD_EREG PORTB
DEFINE LCD_EBIT 3
pin VAR BYTE
fam VAR BYTE
raw VAR BYTE[2]
done VAR BIT
t VAR WORD
tenths VAR WORD
addr VAR WORD
lg VAR WORD[2]
addr = 0
LCDOUT $FE, 1
pin = 0
LCDOUT "A"
GOSUB measure
pin = 10
LCDOUT " B"
GOSUB measure
I2CREAD PORTA.0, PORTA.1, $A0, 0, 0, [lg[0], lg[1]]
LCDOUT $FE, $C0, "Log ", HEX4 lg[0], " ", HEX4 lg[1]
END

measure:
OWOUT pin, 1, [$33]
OWIN pin, 0, [fam]
OWOUT pin, 1, [$CC, $44]
poll:
OWIN pin, 4, [done]
IF done = 0 THEN poll
OWOUT pin, 1, [$CC, $BE]
OWIN pin, 2, [STR raw\2]
t = raw[1] * 256 + raw[0]
' DS18S20 family ($10): half degrees; DS18B20 ($28): sixteenths.
tenths = ABS t * 5
IF fam = $10 THEN scaled
tenths = ABS t * 10 / 16
scaled:
IF t.15 = 0 THEN positive
LCDOUT "-"
positive:
LCDOUT DEC tenths / 10, ".", DEC1 tenths, "C"
I2CWRITE PORTA.0, PORTA.1, $A0, addr, [t]
PAUSE 6
addr = addr + 2
RETURN
)";

struct ThermoCase {
  const char* pszChip;
  int nOsc;
  const char* pszTempA;
  const char* pszTempB;
  std::string sLine1;
  int nRawA, nRawB;   // the logged words
  const char* pszPin10 = "porta2";   // gpsim's name of pin number 10
};

inline std::ostream& operator<<(std::ostream& os, const ThermoCase& c) { return os << c.pszChip; }

inline void CheckThermometer(const ThermoCase& c) {
  SimRequest req;
  req.sChip = c.pszChip;
  req.sSource = Define("OSC", std::to_string(c.nOsc)) + kThermometer;
  req.nCycles = 1000000L * c.nOsc / 4;
  LcdWiring lcd{'b', 4, 4, {'b', 2}, {'b', 3}};
  req.watch = Watch(lcd);
  req.extra = Wiring({"module load ds18b20 sa", "module load ds18b20 sb", "module load e24xx256 ee",
                      "module load pullup pu1", "module load pullup pu2", "module load pullup pu3",
                      "module load pullup pu4"},
                     {{{"portb0", "sa.pin", "pu1.pin"}}, {{c.pszPin10, "sb.pin", "pu2.pin"}},
                      {{"porta0", "ee.SDA", "pu3.pin"}}, {{"porta1", "ee.SCL", "pu4.pin"}}});
  req.extra.push_back(std::string("sa.temperature = ") + c.pszTempA);
  req.extra.push_back(std::string("sb.temperature = ") + c.pszTempB);
  // 9-bit resolution: a conversion takes about 94 ms instead of 750 ms.
  req.extra.push_back("sa.config_register = 0x1f");
  req.extra.push_back("sb.config_register = 0x1f");
  req.extra.push_back(Frequency(c.nOsc));
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  Hd44780 model(true);
  PlayLcd(res, lcd, c.nOsc, model);
  EXPECT_EQ(model.Errors(), std::vector<std::string>{});
  EXPECT_EQ(model.Line(0, 40), c.sLine1);
  char sz[32];
  std::snprintf(sz, sizeof sz, "Log %04X %04X", c.nRawA, c.nRawB);
  EXPECT_EQ(model.Line(0x40, 40), sz);
  EXPECT_EQ(res.Var("_lg", true), c.nRawA);
  if (::testing::Test::HasFailure()) ADD_FAILURE() << res.sLog;
}

// -------------------------------------------------------------------- X-10
// The X-10 standard's codes: the bit patterns of houses A-P and units 1-16
// (first bit sent leftmost); a function key sends its number with D16 set.
inline constexpr int kX10Pattern[16] = {0b0110, 0b1110, 0b0010, 0b1010, 0b0001, 0b1001, 0b0101, 0b1101,
                             0b0111, 0b1111, 0b0011, 0b1011, 0b0000, 0b1000, 0b0100, 0b1100};
inline constexpr long kHalfCycle = 8333;   // 60 Hz mains at 4 MHz: instruction cycles per half cycle

// The half-cycle bits of one frame: start code, house, key, each code bit
// followed by its complement.
inline std::vector<int> X10Frame(int nHouse, int nKey) {
  std::vector<int> bits = {1, 1, 1, 0};
  auto Add = [&](int nPattern, int nCount) {
    for (int i = nCount - 1; i >= 0; i--) {
      bits.push_back((nPattern >> i) & 1);
      bits.push_back(!((nPattern >> i) & 1));
    }
  };
  Add(kX10Pattern[nHouse], 4);
  Add(nKey < 16 ? kX10Pattern[nKey] << 1 : (nKey & 15) << 1 | 1, 5);
  return bits;
}

inline SimStimulus ZeroCrossings(int nHalfCycles) {
  SimStimulus z{"portb1", 0, {}};
  for (int k = 1; k <= nHalfCycles; k++) z.edges.push_back({k * kHalfCycle, k & 1});
  return z;
}

// XOUT: the data pin, read 500 us after each zero crossing, carries the
// frames; each burst starts at the crossing and lasts 1 ms.
inline void CheckXout(const std::string& sChip) {
  SimRequest req;
  req.sChip = sChip;
  req.sSource = R"(
h VAR BYTE
h = 5
XOUT PORTB.0, PORTB.1, [2\UNITON, h\3\1]
END
)";
  req.nCycles = 82 * kHalfCycle;
  req.watch = {"portb"};
  req.stimuli = {ZeroCrossings(82)};
  req.extra = {Frequency(4)};
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  std::vector<SimEdge> data = res.Pin('b', 0, 0);
  std::vector<int> got;
  for (int k = 1; k <= 80; k++) got.push_back(LevelAt(data, k * kHalfCycle + 500));
  std::vector<int> want;
  for (int r = 0; r < 2; r++) {
    std::vector<int> f = X10Frame(2, 18);
    want.insert(want.end(), f.begin(), f.end());
  }
  want.insert(want.end(), 6, 0);
  std::vector<int> f = X10Frame(5, 3);
  want.insert(want.end(), f.begin(), f.end());
  want.insert(want.end(), 80 - want.size(), 0);
  EXPECT_EQ(got, want);
  for (size_t i = 1; i + 1 < data.size(); i += 2) {
    long nStart = data[i].nCycle % kHalfCycle, nLength = data[i + 1].nCycle - data[i].nCycle;
    EXPECT_LT(nStart, 100) << "burst " << i / 2;
    EXPECT_NEAR(nLength, 1000, 20) << "burst " << i / 2;
  }
}

// XIN: a frame with a function key into a word (house in the high byte), a
// unit code into a byte, then a timeout that takes the label.
inline void CheckXin(const std::string& sChip) {
  SimRequest req;
  req.sChip = sChip;
  req.sSource = R"(
w VAR WORD
b VAR BYTE
c VAR BYTE
got VAR BYTE
got = 0
XIN PORTB.0, PORTB.1, 40, none, [w]
XIN PORTB.0, PORTB.1, [b]
got = 1
c = 99
XIN PORTB.0, PORTB.1, 10, none, [c]
got = 3
END
none:
got = got + 4
END
)";
  SimStimulus data{"portb0", 0, {}};
  auto Send = [&](int nFirst, const std::vector<int>& bits) {
    for (size_t i = 0; i < bits.size(); i++)
      if (bits[i]) {
        long t = (nFirst + (long)i) * kHalfCycle;
        data.edges.push_back({t + 50, 1});
        data.edges.push_back({t + 1000, 0});
      }
  };
  Send(4, {1, 0, 1, 1, 0});   // noise: a broken start code
  Send(12, X10Frame(3, 19));
  Send(40, X10Frame(15, 15));
  req.nCycles = 80 * kHalfCycle;
  req.stimuli = {ZeroCrossings(80), data};
  req.extra = {Frequency(4)};
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  EXPECT_EQ(res.Var("_w", true), 3 << 8 | 19);
  EXPECT_EQ(res.Var("_b"), 15);
  EXPECT_EQ(res.Var("_c"), 99);
  EXPECT_EQ(res.Var("_got"), 5);
}
