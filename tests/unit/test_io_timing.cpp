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
#include <sstream>

#include "support/sim_io.h"
#include "support/test_support.h"

namespace {

// ---- measurements on a pin's level changes (the first entry at cycle 0)

std::vector<long> Rising(const std::vector<SimEdge>& pin, long nFrom = 0, long nTo = 1L << 40) {
  std::vector<long> out;
  for (size_t i = 1; i < pin.size(); i++)
    if (pin[i].nLevel == 1 && pin[i].nCycle >= nFrom && pin[i].nCycle < nTo) out.push_back(pin[i].nCycle);
  return out;
}

[[maybe_unused]] int LevelAt(const std::vector<SimEdge>& pin, long nCycle) {
  int n = pin.front().nLevel;
  for (const SimEdge& e : pin)
    if (e.nCycle <= nCycle) n = e.nLevel;
  return n;
}

long HighTime(const std::vector<SimEdge>& pin, long nEnd) {
  long n = 0;
  for (size_t i = 0; i < pin.size(); i++) {
    long nNext = i + 1 < pin.size() ? pin[i + 1].nCycle : nEnd;
    if (pin[i].nLevel) n += nNext - pin[i].nCycle;
  }
  return n;
}

// Average period in cycles between the first and the last rising edge.
double MeanPeriod(const std::vector<long>& rises) {
  return rises.size() < 2 ? 0 : double(rises.back() - rises.front()) / double(rises.size() - 1);
}

// Magnitude of the pin's spectrum at f Hz over [nFrom, nTo), the pin read as
// +1/-1 every 4 cycles; nCycPerSec is the instruction rate.
double Dft(const std::vector<SimEdge>& pin, long nFrom, long nTo, double f, double nCycPerSec) {
  double re = 0, im = 0;
  size_t k = 0;
  int nLevel = pin.front().nLevel;
  for (long c = nFrom; c < nTo; c += 4) {
    while (k < pin.size() && pin[k].nCycle <= c) nLevel = pin[k++].nLevel;
    double ph = 2 * std::numbers::pi * f * double(c) / nCycPerSec;
    double v = nLevel ? 1.0 : -1.0;
    re += v * std::cos(ph);
    im += v * std::sin(ph);
  }
  return std::hypot(re, im) / double((nTo - nFrom) / 4);
}

// The frequency (within ±3 % of f, in 0.1 % steps) where the spectrum peaks.
double PeakNear(const std::vector<SimEdge>& pin, long nFrom, long nTo, double f, double nCycPerSec) {
  double best = f, mag = -1;
  for (int i = -30; i <= 30; i++) {
    double g = f * (1 + i / 1000.0);
    double m = Dft(pin, nFrom, nTo, g, nCycPerSec);
    if (m > mag) mag = m, best = g;
  }
  return best;
}

// Cycles of the writes of marker pin PORTD.0 (every HIGH/LOW of it).
[[maybe_unused]] std::vector<long> Markers(const SimResult& res) {
  std::vector<long> out;
  for (const SimEdge& e : res.Pin('d', 0, 0)) out.push_back(e.nCycle);
  return out;
}

// ---- outputs: one program per clock, the commands one after another

// PULSOUT widths, PWM duty, FREQOUT and SOUND pitch and length at 4 MHz;
// the DTMF pair and the two-tone mix by their spectrum.
TEST(IoTiming, OutputsAt4MHz) {
  SimRequest req;
  req.sSource = R"(DEFINE OSC 4
PULSOUT PORTB.0, 100
PULSOUT 1, 7
PWM PORTB.2, 64, 3
FREQOUT PORTB.3, 50, 1000
SOUND PORTB.4, [60, 5]
DTMFOUT PORTB.5, 50, 20, [5]
FREQOUT PORTB.6, 100, 440, 1000
END
)";
  req.nCycles = 320000;
  req.watch = {"portb"};
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  const double fCyc = 1e6;

  auto b0 = res.Pin('b', 0, 0);
  ASSERT_EQ(b0.size(), 3u) << res.sLog;
  EXPECT_NEAR(b0[2].nCycle - b0[1].nCycle, 1000, 10);  // 100 units of 10 us
  auto b1 = res.Pin('b', 1, 0);
  ASSERT_EQ(b1.size(), 3u);
  EXPECT_NEAR(b1[2].nCycle - b1[1].nCycle, 70, 2);

  // PWM: 3 periods of 256 steps of 20 cycles, high 64 steps of each; then
  // the pin floats (an input).
  auto b2 = res.Pin('b', 2, 0);
  auto rises2 = Rising(b2);
  ASSERT_EQ(rises2.size(), 3u * 64u);
  EXPECT_NEAR(HighTime(b2, req.nCycles), 3 * 64 * 20, 40);
  EXPECT_NEAR(rises2.back() - rises2.front(), (3 * 256 - 4) * 20, 60);
  EXPECT_EQ(res.Pin('b', 2, 1).back().nLevel, 1);

  // FREQOUT 1000 Hz for 50 ms.
  auto rises3 = Rising(res.Pin('b', 3, 0));
  EXPECT_NEAR(double(rises3.size()), 50, 1);
  EXPECT_NEAR(MeanPeriod(rises3), 1000, 10);

  // SOUND note 60 (3600 Hz) for 5 units of 12 ms.
  auto b4 = res.Pin('b', 4, 0);
  auto rises4 = Rising(b4);
  EXPECT_NEAR(fCyc / MeanPeriod(rises4), 3600, 36);
  EXPECT_NEAR(double(b4.back().nCycle - rises4.front()), 60000, 600);

  // DTMF 5: 770 Hz and 1336 Hz for 50 ms, then 20 ms quiet.
  auto b5 = res.Pin('b', 5, 0);
  auto rises5 = Rising(b5);
  ASSERT_GT(rises5.size(), 10u);
  long t0 = rises5.front(), t1 = rises5.back();
  EXPECT_NEAR(double(t1 - t0), 50000, 1500);
  double m770 = Dft(b5, t0, t1, 770, fCyc), m1336 = Dft(b5, t0, t1, 1336, fCyc);
  for (double other : {697.0, 852.0, 941.0, 1209.0, 1477.0, 1633.0}) {
    EXPECT_GT(m770, 3 * Dft(b5, t0, t1, other, fCyc)) << other;
    EXPECT_GT(m1336, 3 * Dft(b5, t0, t1, other, fCyc)) << other;
  }
  EXPECT_NEAR(PeakNear(b5, t0, t1, 770, fCyc), 770, 770 * 0.015);
  EXPECT_NEAR(PeakNear(b5, t0, t1, 1336, fCyc), 1336, 1336 * 0.015);
  // The next command starts after the 20 ms pause.
  auto rises6 = Rising(res.Pin('b', 6, 0));
  ASSERT_GT(rises6.size(), 10u);
  EXPECT_NEAR(double(rises6.front() - t1), 20000, 1500);

  // Two tones, 440 Hz and 1000 Hz, for 100 ms: both in the spectrum, their
  // sum and difference not.
  auto b6 = res.Pin('b', 6, 0);
  long u0 = rises6.front(), u1 = rises6.back();
  double m440 = Dft(b6, u0, u1, 440, fCyc), m1000 = Dft(b6, u0, u1, 1000, fCyc);
  for (double other : {560.0, 1440.0, 700.0, 300.0}) {
    EXPECT_GT(m440, 3 * Dft(b6, u0, u1, other, fCyc)) << other;
    EXPECT_GT(m1000, 3 * Dft(b6, u0, u1, other, fCyc)) << other;
  }
  EXPECT_NEAR(PeakNear(b6, u0, u1, 440, fCyc), 440, 4.4);
  EXPECT_NEAR(PeakNear(b6, u0, u1, 1000, fCyc), 1000, 10);
}

// The same units at 20 MHz: 10 us are 50 cycles, a PWM step 100 cycles.
TEST(IoTiming, OutputsAt20MHz) {
  SimRequest req;
  req.sSource = R"(DEFINE OSC 20
PULSOUT PORTB.0, 100
PWM PORTB.2, 192, 1
FREQOUT PORTB.3, 20, 1000
SOUND PORTB.4, [100, 1]
END
)";
  req.nCycles = 260000;
  req.watch = {"portb"};
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  auto b0 = res.Pin('b', 0, 0);
  ASSERT_EQ(b0.size(), 3u) << res.sLog;
  EXPECT_NEAR(b0[2].nCycle - b0[1].nCycle, 5000, 50);
  EXPECT_NEAR(HighTime(res.Pin('b', 2, 0), req.nCycles), 192 * 100, 192);
  auto rises3 = Rising(res.Pin('b', 3, 0));
  EXPECT_NEAR(double(rises3.size()), 20, 1);
  EXPECT_NEAR(MeanPeriod(rises3), 5000, 50);
  auto b4 = res.Pin('b', 4, 0);
  auto rises4 = Rising(b4);
  EXPECT_NEAR(5e6 / MeanPeriod(rises4), 6000, 60);
  EXPECT_NEAR(double(b4.back().nCycle - rises4.front()), 12 * 5000, 600);
}

}  // namespace
