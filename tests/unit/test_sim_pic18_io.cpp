// The KZLPIC18 library's counted waits, pins, data EEPROM and interrupts on
// PIC18 parts in gpsim, read from gpsim's cycle-stamped log of register
// writes.
#include <gtest/gtest.h>

#include <string>

#include "support/sim_io.h"
#include "unit/test_io_serial_uart.h"

namespace {

// Cycles between the first two writes of a register in a run.
long CyclesBetweenWrites(const SimResult& res, const std::string& sReg) {
  auto it = res.writes.find(sReg);
  if (it == res.writes.end() || it->second.size() < 2) return -1;
  return it->second[1].nCycle - it->second[0].nCycle;
}

// PAUSE and PAUSEUS count instruction cycles of DEFINE OSC (a cycle is four
// clocks, as on the 14-bit core), each wait between two writes of LATB.
TEST(Pic18Timing, PauseAndPauseusKeepTheClock) {
  struct {
    int nOsc;
    const char* pszWait;
    long nExpected;  // instruction cycles
    long nTolerance;
  } const cases[] = {
      {4, "PAUSE 10", 10000, 100},     // 1%
      {20, "PAUSE 10", 50000, 500},    // 1%
      {4, "PAUSEUS 1000", 1000, 40},   // 16 us steps plus the call
      {20, "PAUSEUS 1000", 5000, 60},  // 2 us steps plus the call
      {4, "NAP 0", 18000, 200},
  };
  for (const char* pszChip : {"18F4550", "18F26K22"}) {
    for (const auto& c : cases) {
      SimRequest req;
      req.sChip = pszChip;
      req.sSource = "DEFINE OSC " + std::to_string(c.nOsc) + "\nLATB = 1\n" + c.pszWait + "\nLATB = 2\nEND\n";
      req.nCycles = c.nExpected + 2000;
      req.watch = {"latb"};
      SimResult res = SimRun(req);
      ASSERT_TRUE(res.bBuilt) << res.sLog;
      EXPECT_NEAR(CyclesBetweenWrites(res, "latb"), c.nExpected, c.nTolerance)
          << pszChip << ": " << c.pszWait << " at " << c.nOsc << " MHz\n" << res.sLog;
    }
  }
}

// The serial family on PIC18 parts at OSC 4 and 20: SERIN2 with a decimal
// (bytes back to back), SEROUT2 formatted items on a PORTB pin and on pin
// number 9 (PORTC.1), DEBUG on its default pin, HSEROUT through the USART,
// and a SERIN2 timeout.  Every bit within 1 % (plus two cycles) of its place.
// (gpsim's 18F26K22 logs its port writes as "0x00??", so the pins are read
// on the 18F4550.)
TEST(Pic18Serial, SendsReceivesAndTimesOut) {
  const char* pszChip = "18F4550";
  for (int nOsc : {4, 20}) {
    SCOPED_TRACE(std::string(pszChip) + " OSC " + std::to_string(nOsc));
    SimRequest req;
    req.sChip = pszChip;
    req.sSource = "DEFINE OSC " + std::to_string(nOsc) + "\nx VAR WORD\ntout VAR BYTE\ntout = 0\n" +
                  "SERIN2 PORTB.2, 84, [DEC x]\nSEROUT2 PORTB.1, 84, [\"T=\", DEC x, \" \", HEX4 x, 13]\n" +
                  "SEROUT2 9, 84, [\"p\", SDEC -x]\nDEBUG \"D\", #x\nHSEROUT [\"H\", DEC x]\n" +
                  "SERIN2 PORTB.2, 84, 5, tmo, [x]\nGOTO done\ntmo:\ntout = 1\ndone:\nEND\n";
    double dBit = (nOsc * 250000.0) / 9600;
    SimStimulus in = UartEncode("portb2", "1234;", dBit, nOsc * 250 * 2);
    req.stimuli.push_back(in);
    req.nCycles = in.edges.back().nCycle + nOsc * 250 * 90;
    req.watch = {"portb", "portc", "txreg"};
    SimResult res = SimRun(req);
    ASSERT_TRUE(res.bBuilt) << res.sLog;
    struct {
      char cPort;
      int nBit, nBaud;
      const char* pszText;
    } const pins[] = {{'b', 1, 9600, "T=1234 04D2\r"}, {'c', 1, 9600, "p-1234"}, {'b', 0, 2400, "D1234"}};
    for (const auto& p : pins) {
      UartDecoded d = UartDecode(res.Pin(p.cPort, p.nBit), (nOsc * 250000.0) / p.nBaud);
      EXPECT_EQ(d.sText, p.pszText);
      EXPECT_EQ(d.errors, std::vector<std::string>{});
    }
    std::string sTx;
    for (const SimWrite& w : res.writes["txreg"]) sTx += (char)w.nValue;
    EXPECT_EQ(sTx, "H1234");
    EXPECT_EQ(res.Var("_x", true), 1234);
    EXPECT_EQ(res.Var("_tout"), 1);
  }
}

// USB (no simulator models the module) stops the assembly with an error
// naming the command.
TEST(Pic18Commands, MissingOnesAreAssemblyErrors) {
  struct Case {
    const char* pszStatement;
    const char* pszError;
  };
  for (const Case& c : {Case{"USBINIT", "USBINIT: not supported yet: the simulator has no USB module"}}) {
    SimRequest req;
    req.sChip = "18F4550";
    req.sSource = std::string(c.pszStatement) + "\nEND\n";
    SimResult res = SimRun(req);
    EXPECT_FALSE(res.bBuilt) << c.pszStatement;
    EXPECT_NE(res.sErr.find(c.pszError), std::string::npos) << res.sLog;
  }
}

}  // namespace
