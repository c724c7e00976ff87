// Serial I/O of the run-time library, run in gpsim: what the program sends
// is decoded from the pin's cycle-stamped writes by the UART decoder of the
// tests; what it receives comes from stimuli built from the bytes to send.
#include <gtest/gtest.h>

#include "support/sim_io.h"
#include "unit/test_io_serial_uart.h"

namespace {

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

}  // namespace
