// Serial I/O of the run-time library, run in gpsim: what a program sends is
// decoded from the pin's cycle-stamped writes by the UART decoder of the
// tests (test_io_serial_uart.h); what it receives comes from stimuli built
// from the bytes to send.  Cases are batched: one program (one gpsim run)
// per chip and clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sim_io.h"
#include "unit/test_io_serial_uart.h"

namespace {

// Cycles per bit of a baud rate at a clock in MHz.
double BitCycles(int nOsc, int nBaud) { return nOsc * 250000.0 / nBaud; }

// The simulation helper itself: a stimulus edge list reaches an input pin,
// and the pin log follows the latch of an output pin (and floats when the
// pin is an input).
TEST(SimIo, StimulusReachesPinAndPinLogFollowsLatchAndTris) {
  SimRequest req;
  req.sSource = "TRISB = %11111101\nloop:\nPORTB.1 = PORTB.0\nIF PORTB.2 = 0 THEN loop\nTRISB = $FF\nEND\n";
  req.nCycles = 1000;
  req.watch = {"portb"};
  req.stimuli.push_back({"portb0", 1, {{200, 0}, {400, 1}}});
  req.stimuli.push_back({"portb2", 0, {{600, 1}}});
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  std::vector<SimEdge> pin = res.Pin('b', 1, 0);
  ASSERT_EQ(pin.size(), 5u) << res.sLog;
  EXPECT_EQ(pin[1].nLevel, 1);
  EXPECT_NEAR(pin[2].nCycle, 200 + 20, 25);
  EXPECT_EQ(pin[2].nLevel, 0);
  EXPECT_NEAR(pin[3].nCycle, 400 + 20, 25);
  EXPECT_NEAR(pin[4].nCycle, 600 + 20, 25);  // TRISB = $FF: the pin floats low
  EXPECT_EQ(pin[4].nLevel, 0);
}

// One output line of a batch: the statements, the expected text.
struct OutItem {
  const char* pszBasic;
  const char* pszText;
};

// Every output form through SEROUT2 on PORTB.1 at 9600 baud (OSC 20).
const std::vector<OutItem> kFormats = {
    {"SEROUT2 PORTB.1, 84, [\"T=\", DEC t, 13, 10]", "T=1234\r\n"},
    {"SEROUT2 PORTB.1, 84, [DEC z, \",\", DEC big, \",\", DEC t + 1]", "0,65535,1235"},
    {"SEROUT2 PORTB.1, 84, [DEC3 7, \",\", DEC2 t, \",\", DEC5 42, \",\", DEC1 z]", "007,34,00042,0"},
    {"SEROUT2 PORTB.1, 84, [HEX 255, \",\", HEX4 $1F, \",\", HEX5 $1F, \",\", HEX2 $ABC, \",\", HEX big]",
     "FF,001F,0001F,BC,FFFF"},
    {"SEROUT2 PORTB.1, 84, [SDEC neg, \",\", SDEC 5, \",\", SHEX minus1, \",\", ISHEX m31, \",\", IHEX 31]",
     "-1234,5,-1,-$1F,$1F"},
    {"SEROUT2 PORTB.1, 84, [IDEC 5, \",\", ISDEC m5, \",\", ISDEC 5, \",\", SDEC3 m5]", "#5,-#5,#5,-005"},
    {"SEROUT2 PORTB.1, 84, [BIN 5, \",\", BIN8 5, \",\", BIN16 $8001, \",\", IBIN 2, \",\", ISBIN m2, \",\", BIN z]",
     "101,00000101,1000000000000001,%10,-%10,0"},
    {"SEROUT2 PORTB.1, 84, [REP \"*\"\\3, REP \"x\"\\0, \"|\", STR buf\\3, \"|\", STR buf, \"|\", STR wa\\2]",
     "***|abc|abcd|AB"},
    {"SEROUT2 PORTB.1, 84, [65, \"b\", b, #b]", "Abz122"},
    {"SEROUT2 1, 84, [\"n\"]", "n"},
};

const char* kFormatVars = R"(
t VAR WORD
z VAR WORD
big VAR WORD
neg VAR WORD
minus1 VAR WORD
m31 VAR WORD
m5 VAR WORD
m2 VAR WORD
b VAR BYTE
buf VAR BYTE[6]
wa VAR WORD[2]
t = 1234 : z = 0 : big = 65535 : neg = -1234 : minus1 = -1
m31 = -31 : m5 = -5 : m2 = -2 : b = "z"
buf[0] = "a" : buf[1] = "b" : buf[2] = "c" : buf[3] = "d" : buf[4] = 0
wa[0] = "A" : wa[1] = "B"
)";

TEST(SerialOut, EveryFormatDecodesToItsText) {
  SimRequest req;
  req.sSource = std::string("DEFINE OSC 20\n") + kFormatVars;
  std::string sExpected;
  for (const OutItem& it : kFormats) {
    req.sSource += std::string(it.pszBasic) + "\n";
    sExpected += it.pszText;
  }
  req.sSource += "END\n";
  req.nCycles = 2000000;
  req.watch = {"portb"};
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  UartDecoded d = UartDecode(res.Pin('b', 1), BitCycles(20, 9600));
  EXPECT_EQ(d.sText, sExpected);
  EXPECT_EQ(d.nIdle, 1);
  EXPECT_EQ(d.errors, std::vector<std::string>{});
}

// Bytes for a stimulus, each a string sent back to back, the next one
// after a pause.
struct Burst {
  std::string sText;
  double dPauseMs = 0;   // idle time before the burst
};

// Edges of several bursts on one pin, one after the other.
SimStimulus Bursts(const std::string& sPin, const std::vector<Burst>& bursts, int nOsc, int nBaud,
                   long& nEnd, bool bInverted = false) {
  SimStimulus all;
  all.sPin = sPin;
  all.nInitial = bInverted ? 0 : 1;
  double dBit = BitCycles(nOsc, nBaud);
  double t = 0;
  for (const Burst& b : bursts) {
    t += b.dPauseMs * nOsc * 250;
    SimStimulus one = UartEncode(sPin, b.sText, dBit, (long)t, bInverted);
    all.edges.insert(all.edges.end(), one.edges.begin(), one.edges.end());
    t += b.sText.size() * 10 * dBit;
  }
  nEnd = (long)t;
  return all;
}

// SERIN2 and SERIN with every input form, the bytes sent back to back: a
// decimal, a signed decimal, WAIT over a false start, SKIP, STR with an end
// character, counted HEX and BIN, qualifiers, 7E parity (good and bad
// byte), then a timeout with nothing sent.
const char* kInput = R"(
x VAR WORD
y VAR WORD
h VAR BYTE
bb VAR BYTE
b1 VAR BYTE
b4 VAR BYTE
b5 VAR BYTE
b6 VAR BYTE
b7 VAR BYTE
n VAR WORD
pe VAR BYTE
late VAR BYTE
buf VAR BYTE[4]
b5 = 99 : b7 = 98 : pe = 0 : late = 0 : buf[2] = "#"
SERIN2 PORTB.0, 84, [DEC x]
SERIN2 PORTB.0, 84, [SDEC y]
SERIN2 PORTB.0, 84, [WAIT("OK"), b1]
SERIN2 PORTB.0, 84, [SKIP 2, STR buf\4\13]
SERIN2 PORTB.0, 84, [HEX2 h, BIN bb]
SERIN2 PORTB.0, 8276, perr, [b4]
SERIN2 PORTB.0, 8276, perr, [b5]
GOTO ser
perr:
pe = 1
ser:
SERIN PORTB.0, 2, ["OK"], #n
SERIN PORTB.0, 2, b6
SERIN2 PORTB.0, 84, 20, tmo, [b7]
GOTO done
tmo:
late = 1
done:
END
)";

TEST(SerialIn, EveryInputFormReadsBackToBackBytes) {
  for (int nOsc : {4, 20}) {
    SimRequest req;
    req.sSource = "DEFINE OSC " + std::to_string(nOsc) + "\n" + kInput;
    long nEnd = 0;
    std::string sText = std::string("x=123;") + "-45 " + "OOKZ" + "--ab\r" + "1F 101;" + "A" + "\xC2" +
                        "xOOK 77;" + "Q";
    req.stimuli.push_back(Bursts("portb0", {{sText, 2}}, nOsc, 9600, nEnd));
    req.nCycles = nEnd + 40 * nOsc * 250;
    SimResult res = SimRun(req);
    ASSERT_TRUE(res.bBuilt) << res.sLog;
    SCOPED_TRACE("OSC " + std::to_string(nOsc));
    EXPECT_EQ(res.Var("_x", true), 123);
    EXPECT_EQ(res.Var("_y", true), 65536 - 45);
    EXPECT_EQ(res.Var("_b1"), 'Z');
    EXPECT_EQ(res.Var("_buf"), 'a');
    EXPECT_EQ(res.Var("_buf") >= 0 ? res.ram[res.syms["_buf"] + 1] : -1, 'b');
    EXPECT_EQ(res.ram[res.syms["_buf"] + 2], '#');
    EXPECT_EQ(res.Var("_h"), 0x1F);
    EXPECT_EQ(res.Var("_bb"), 5);
    EXPECT_EQ(res.Var("_b4"), 'A');
    EXPECT_EQ(res.Var("_b5"), 99);
    EXPECT_EQ(res.Var("_pe"), 1);
    EXPECT_EQ(res.Var("_n", true), 77);
    EXPECT_EQ(res.Var("_b6"), 'Q');
    EXPECT_EQ(res.Var("_b7"), 98);
    EXPECT_EQ(res.Var("_late"), 1);
  }
}

// The rarer forms: SERIN2 with a pin number in a variable and a flow pin,
// WAITSTR, STR into a word array, SERIN's #qualifier, 7E parity out and in
// (bit-banged and USART), SEROUT2's flow timeout on a formatted item,
// DEBUGIN's timeout.
TEST(SerialIn, FlowPinWaitStrParityAndTimeouts) {
  const char* pszProg = R"(
DEFINE HSER_BAUD 9600
DEFINE HSER_EVEN 1
DEFINE DEBUG_BAUD 9600
p VAR BYTE
q VAR BYTE
pin VAR BYTE
b1 VAR BYTE
b2 VAR BYTE
b3 VAR BYTE
b4 VAR BYTE
h1 VAR BYTE
h2 VAR BYTE
pe VAR BYTE
fto VAR BYTE
dto VAR BYTE
arr VAR BYTE[3]
wa VAR WORD[3]
arr[0] = "G" : arr[1] = "O" : arr[2] = 0
p = 2 : q = 5 : pin = 12 : h2 = 77 : b4 = 66 : pe = 0 : fto = 0 : dto = 0
SERIN2 p\PORTB.3, 84, [b1]
SERIN2 PORTB.0, 84, [WAITSTR arr, b2]
SERIN2 PORTB.0, 84, [STR wa\3]
SERIN PORTB.0, 2, [#q], b3
SEROUT2 pin, 8276, ["C"]
HSEROUT ["C"]
HSERIN hpe, [h1]
HSERIN hpe, [h2]
hpe:
pe = 1
SEROUT2 PORTB.5\PORTB.6, 84, 0, 2, sto, [DEC 123]
GOTO dbg
sto:
fto = 1
dbg:
DEBUGIN 3, dtmo, [b4]
GOTO done
dtmo:
dto = 1
done:
END
)";
  SimRequest req;
  req.sSource = pszProg;
  req.nCycles = 60000;
  req.watch = {"portb", "portc", "txreg"};
  long nEnd = 0;
  req.stimuli.push_back(Bursts("portb2", {{"R", 1}}, 4, 9600, nEnd));
  req.stimuli.push_back(Bursts("portb0", {{"xGGO!abcx7;5;k", 3}}, 4, 9600, nEnd));
  req.stimuli.push_back(Bursts("portc7", {{"A\xC2", 22}}, 4, 9600, nEnd));
  req.stimuli.push_back({"portb6", 1, {}});   // flow pin of SEROUT2: never ready
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  EXPECT_EQ(res.Var("_b1"), 'R');
  // The flow pin showed "ready" (low) while SERIN2 waited, then not ready.
  std::vector<SimEdge> flow = res.Pin('b', 3, 1);
  ASSERT_EQ(flow.size(), 3u);
  EXPECT_EQ(flow[1].nLevel, 0);
  EXPECT_LT(flow[1].nCycle, 1000);
  EXPECT_GT(flow[2].nCycle, 1000 + 9 * 104);
  EXPECT_EQ(res.Var("_b2"), '!');
  EXPECT_EQ(res.Var("_wa", true), 'a');
  EXPECT_EQ(res.ram[res.syms["_wa"] + 4] | (res.ram[res.syms["_wa"] + 5] << 8), 'c');
  EXPECT_EQ(res.Var("_b3"), 'k');
  UartDecoded d = UartDecode(res.Pin('c', 4), BitCycles(4, 9600), true);
  EXPECT_EQ(d.sText, "C");
  EXPECT_EQ(d.errors, std::vector<std::string>{});
  std::string sTx;
  for (const SimWrite& w : res.writes["txreg"]) sTx += (char)w.nValue;
  EXPECT_EQ(sTx, "\xC3");   // 'C' has three 1 bits: the parity bit is set
  EXPECT_EQ(res.Var("_h1"), 'A');
  EXPECT_EQ(res.Var("_h2"), 77);
  EXPECT_EQ(res.Var("_pe"), 1);
  EXPECT_EQ(res.Var("_fto"), 1);
  EXPECT_EQ(res.Var("_dto"), 1);
  EXPECT_EQ(res.Var("_b4"), 66);
}

// One pin of a batch: where, the expected text, the bit time.
struct PinCase {
  char cPort;
  int nBit;
  int nBaud;
  const char* pszText;
  int nFloat = 1;   // level of the line when nothing drives it
  int nIdle = 1;    // expected idle level (0: inverted)
};

void CheckPins(const SimResult& res, int nOsc, const std::vector<PinCase>& pins) {
  for (const PinCase& p : pins) {
    SCOPED_TRACE(std::string("OSC ") + std::to_string(nOsc) + " port" + p.cPort + std::to_string(p.nBit));
    UartDecoded d = UartDecode(res.Pin(p.cPort, p.nBit, p.nFloat), BitCycles(nOsc, p.nBaud));
    EXPECT_EQ(d.sText, p.pszText);
    EXPECT_EQ(d.nIdle, p.nIdle);
    EXPECT_EQ(d.errors, std::vector<std::string>{});
  }
}

// Every listed baud rate at every clock, each on its own pin, every bit
// within 1 % (plus two cycles) of its nominal place: SEROUT2 300 to 38400,
// SEROUT's modes, a mode in a variable, DEBUG at 19200.
TEST(SerialOut, BitTimesAtEveryClockAndRate) {
  const char* pszProg = R"(
DEFINE DEBUG_REG PORTD
DEFINE DEBUG_BIT 1
DEFINE DEBUG_BAUD 19200
m VAR WORD
SEROUT2 PORTB.0, 3313, ["U"]
SEROUT2 PORTB.1, 396, ["Ua"]
SEROUT2 PORTB.2, 84, ["Ua"]
SEROUT2 PORTB.3, 32, ["Ua"]
SEROUT2 PORTB.4, 6, ["Ua"]
SEROUT PORTB.5, 0, ["Ua"]
SEROUT PORTB.6, 1, ["Ua"]
SEROUT PORTB.7, 2, ["Ua"]
m = 84
SEROUT2 PORTD.0, m, ["Va"]
m = 396
SEROUT2 PORTD.2, m, ["W"]
m = 3
SEROUT PORTD.4, m, ["X"]
DEBUG "Ua"
END
)";
  const std::vector<PinCase> pins = {
      {'b', 0, 300, "U"},    {'b', 1, 2400, "Ua"}, {'b', 2, 9600, "Ua"}, {'b', 3, 19200, "Ua"},
      {'b', 4, 38400, "Ua"}, {'b', 5, 2400, "Ua"}, {'b', 6, 1200, "Ua"}, {'b', 7, 9600, "Ua"},
      {'d', 0, 9600, "Va"},  {'d', 2, 2400, "W"},  {'d', 4, 300, "X"},   {'d', 1, 19200, "Ua"},
  };
  for (int nOsc : {4, 8, 10, 16, 20}) {
    SimRequest req;
    req.sSource = "DEFINE OSC " + std::to_string(nOsc) + "\n" + pszProg;
    req.nCycles = (long)(nOsc * 250000.0 * 0.16);
    req.watch = {"portb", "portd"};
    SimResult res = SimRun(req);
    ASSERT_TRUE(res.bBuilt) << res.sLog;
    CheckPins(res, nOsc, pins);
  }
}

// Polarity and open drain: inverted lines idle low; open drain drives
// only the active level and lets the line float (to the pull-up, or the
// pull-down of an inverted line) for the idle one.  DEBUG_MODE 1 inverts.
TEST(SerialOut, PolarityOpenDrainPaceAndFlowPin) {
  const char* pszProg = R"(
DEFINE DEBUG_REG PORTD
DEFINE DEBUG_BIT 3
DEFINE DEBUG_BAUD 9600
DEFINE DEBUG_MODE 1
INCLUDE "KZSERIAL.BAS"
nf VAR BYTE
nf = 0
SEROUT2 PORTB.0, 16468, ["In"]
SEROUT2 PORTB.1, 32852, ["Od"]
SEROUT2 PORTB.2, 49236, ["io"]
SEROUT PORTB.3, SER_2400_INV, ["s4"]
SEROUT PORTB.4, SER_2400_OPEN, ["s8"]
DEBUG "dI", DEC 9
SEROUT2 PORTB.5, 84, 3, ["ab"]
LOW PORTD.6
SEROUT2 PORTD.0\PORTD.7, 84, 5, noflow, ["f"]
GOTO ok
noflow:
HIGH PORTD.6
nf = 1
ok:
SEROUT2 PORTD.0\PORTD.7, 84, ["g"]
END
)";
  SimRequest req;
  req.sSource = pszProg;
  req.nCycles = 80000;
  req.watch = {"portb", "portd"};
  req.stimuli.push_back({"portd7", 1, {{60000, 0}}});   // flow pin: ready (low) at 60 ms
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  CheckPins(res, 4, {{'b', 0, 9600, "In", 0, 0}, {'b', 1, 9600, "Od", 1, 1}, {'b', 2, 9600, "io", 0, 0},
                     {'b', 3, 2400, "s4", 0, 0}, {'b', 4, 2400, "s8", 1, 1}, {'d', 3, 9600, "dI9", 0, 0},
                     {'b', 5, 9600, "ab"}, {'d', 0, 9600, "g"}});
  // Open drain never drives the idle level: the latch of PORTB.1 stays low
  // while its TRIS bit is 0.
  for (const SimWrite& w : res.writes["portb"]) EXPECT_EQ(w.nValue & 2, 0) << "cycle " << w.nCycle;
  // Pace: 3 ms from the end of "a" to the start of "b".
  std::vector<SimEdge> pace = res.Pin('b', 5);
  ASSERT_GE(pace.size(), 3u);
  long nFirst = pace[1].nCycle, nSecond = 0;
  for (size_t i = 2; i < pace.size(); i++)
    if (pace[i].nLevel == 0 && pace[i].nCycle - nFirst > 1100) {
      nSecond = pace[i].nCycle;
      break;
    }
  EXPECT_GE(nSecond - nFirst, 10 * 104 + 3000);
  EXPECT_LE(nSecond - nFirst, 10 * 104 + 3000 + 100);
  // Flow pin: the first statement timed out, the second waited for ready.
  EXPECT_EQ(res.Var("_nf"), 1);
  std::vector<SimEdge> flow = res.Pin('d', 0);
  ASSERT_GE(flow.size(), 2u);
  EXPECT_GE(flow[1].nCycle, 60000);
  // The timeout: 5 ms within 2 %.
  std::vector<SimEdge> tmo = res.Pin('d', 6);
  ASSERT_EQ(tmo.size(), 3u);
  EXPECT_NEAR(tmo[2].nCycle - tmo[1].nCycle, 5000, 100);
}

// The text written to TXREG, in order.
std::string TxregText(const SimResult& res) {
  std::string s;
  auto it = res.writes.find("txreg");
  if (it != res.writes.end())
    for (const SimWrite& w : it->second) s += (char)w.nValue;
  return s;
}

int LastWrite(const SimResult& res, const std::string& sReg) {
  auto it = res.writes.find(sReg);
  return it == res.writes.end() || it->second.empty() ? -1 : it->second.back().nValue;
}

// The hardware USART: HSEROUT's text reaches TXREG, the baud register
// comes from HSER_BAUD and the clock; HSERIN reads what arrives on the RX
// pin, also after an overrun, and times out; DEBUGIN reads its own pin.
TEST(SerialHardware, HseroutHserinAndDebugin) {
  const char* pszProg = R"(
DEFINE OSC 20
DEFINE HSER_BAUD 9600
DEFINE DEBUGIN_REG PORTB
DEFINE DEBUGIN_BIT 4
DEFINE DEBUG_BAUD 9600
t VAR WORD
hv VAR WORD
h1 VAR BYTE
h4 VAR BYTE
h5 VAR BYTE
d VAR WORD
late VAR BYTE
t = 1234 : h5 = 7 : late = 0
HSEROUT ["T=", DEC t, 13, 10, #t, SHEX -1, REP "-"\2, 65]
HSERIN [DEC hv]
HSERIN [h1]
PAUSE 10
HSERIN [WAIT("Z"), h4]
HSERIN 5, tmo, [h5]
tmo:
late = 1
DEBUGIN [DEC d]
END
)";
  SimRequest req;
  req.sSource = pszProg;
  req.watch = {"txreg", "spbrg", "txsta"};
  long nEnd = 0;
  // After HSEROUT (18 ms): "h=42;" and "a" arrive at once; "bcd" while
  // the program pauses (the USART overruns); "Z9" after the pause.  Then,
  // after HSERIN's timeout, the DEBUGIN pin gets its number.
  req.stimuli.push_back(Bursts("portc7", {{"h=42;a", 20}, {"bcd", 1}, {"Z9", 12}}, 20, 9600, nEnd));
  long nEnd2 = 0;
  req.stimuli.push_back(Bursts("portb4", {{"d=99;", 55}}, 20, 9600, nEnd2));
  req.nCycles = nEnd2 + 20000;
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  EXPECT_EQ(TxregText(res), "T=1234\r\n1234-1--A");
  // 20 MHz / (16 * 130) = 9615 baud (0.2 %) beats 20 MHz / (64 * 33) (1.4 %).
  EXPECT_EQ(LastWrite(res, "spbrg"), 129);
  EXPECT_EQ(LastWrite(res, "txsta") & 0x24, 0x24);
  EXPECT_EQ(res.Var("_hv", true), 42);
  EXPECT_EQ(res.Var("_h1"), 'a');
  EXPECT_EQ(res.Var("_h4"), '9');
  EXPECT_EQ(res.Var("_h5"), 7);
  EXPECT_EQ(res.Var("_late"), 1);
  EXPECT_EQ(res.Var("_d", true), 99);
}

// Each chip runs the commands it has the hardware for, at OSC 4 and 20:
// SEROUT2 on a pin of PORTB or of the upper pin numbers, DEBUG on its
// default pin (PORTB.0, 2400 baud), SERIN2 with a decimal, HSEROUT.
struct ChipCase {
  const char* pszChip;
  bool bUsart;
  char cHiPort;   // port of pin numbers 8-15
};

TEST(SerialChips, EveryChipSendsAndReceives) {
  for (const ChipCase& c : {ChipCase{"16F84A", false, 'a'}, ChipCase{"16F628A", true, 'a'},
                            ChipCase{"16F877A", true, 'c'}, ChipCase{"16F88", true, 'a'}}) {
    for (int nOsc : {4, 20}) {
      SCOPED_TRACE(std::string(c.pszChip) + " OSC " + std::to_string(nOsc));
      SimRequest req;
      req.sChip = c.pszChip;
      req.sSource = "DEFINE OSC " + std::to_string(nOsc) + "\nx VAR WORD\nSERIN2 PORTB.2, 84, [DEC x]\n" +
                    "SEROUT2 PORTB.1, 84, [\"T=\", DEC x, 13, 10]\nSEROUT2 9, 84, [\"p9\"]\nDEBUG \"D\", #x\n" +
                    (c.bUsart ? "HSEROUT [\"T=\", DEC x, 13, 10]\n" : "") + "END\n";
      long nEnd = 0;
      req.stimuli.push_back(Bursts("portb2", {{"77;", 1}}, nOsc, 9600, nEnd));
      req.nCycles = nEnd + nOsc * 250 * 70;
      req.watch = {"portb", std::string("port") + c.cHiPort, "txreg"};
      SimResult res = SimRun(req);
      ASSERT_TRUE(res.bBuilt) << res.sLog;
      CheckPins(res, nOsc, {{'b', 1, 9600, "T=77\r\n"}, {c.cHiPort, 1, 9600, "p9"}, {'b', 0, 2400, "D77"}});
      EXPECT_EQ(TxregText(res), c.bUsart ? "T=77\r\n" : "");
    }
  }
}

// A command whose hardware the chip lacks stops the assembly with an error
// naming the chip and the command.
TEST(SerialChips, MissingUsartIsAnAssemblyError) {
  struct Case {
    const char* pszChip;
    const char* pszStatement;
    const char* pszError;
  };
  for (const Case& c : {Case{"16F84A", "HSEROUT [\"A\"]", "HSEROUT: the 16F84A has no hardware USART"},
                        Case{"16F84A", "HSERIN [b]", "HSERIN: the 16F84A has no hardware USART"},
                        Case{"16F877A", "HSEROUT2 [DEC b]", "HSEROUT2: the 16F877A has no second USART"},
                        Case{"16F628A", "HSERIN2 [b]", "HSERIN2: the 16F628A has no second USART"}}) {
    SimRequest req;
    req.sChip = c.pszChip;
    req.sSource = std::string("b VAR BYTE\n") + c.pszStatement + "\nEND\n";
    SimResult res = SimRun(req);
    EXPECT_FALSE(res.bBuilt) << c.pszStatement;
    EXPECT_NE(res.sErr.find(c.pszError), std::string::npos) << res.sLog;
  }
}

}  // namespace
