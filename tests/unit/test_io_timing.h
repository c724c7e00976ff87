// Measurements on a pin's level changes in gpsim's cycle-stamped log, and
// input stimuli, for the tests of the timing commands (pulses, tones, PWM,
// counting, A/D) on every core.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/sim_io.h"

// ---- a pin's level changes (the first entry at cycle 0)

inline std::vector<long> Rising(const std::vector<SimEdge>& pin, long nFrom = 0, long nTo = 1L << 40) {
  std::vector<long> out;
  for (size_t i = 1; i < pin.size(); i++)
    if (pin[i].nLevel == 1 && pin[i].nCycle >= nFrom && pin[i].nCycle < nTo) out.push_back(pin[i].nCycle);
  return out;
}

inline int LevelAt(const std::vector<SimEdge>& pin, long nCycle) {
  int n = pin.front().nLevel;
  for (const SimEdge& e : pin)
    if (e.nCycle <= nCycle) n = e.nLevel;
  return n;
}

inline long HighTime(const std::vector<SimEdge>& pin, long nEnd) {
  long n = 0;
  for (size_t i = 0; i < pin.size(); i++) {
    long nNext = i + 1 < pin.size() ? pin[i + 1].nCycle : nEnd;
    if (pin[i].nLevel) n += nNext - pin[i].nCycle;
  }
  return n;
}

// Average period in cycles between the first and the last rising edge.
inline double MeanPeriod(const std::vector<long>& rises) {
  return rises.size() < 2 ? 0 : double(rises.back() - rises.front()) / double(rises.size() - 1);
}

// Magnitude of the pin's spectrum at f Hz over [nFrom, nTo), the pin read as
// +1/-1 every 4 cycles; nCycPerSec is the instruction rate.
inline double Dft(const std::vector<SimEdge>& pin, long nFrom, long nTo, double f, double nCycPerSec) {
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
inline double PeakNear(const std::vector<SimEdge>& pin, long nFrom, long nTo, double f, double nCycPerSec) {
  double best = f, mag = -1;
  for (int i = -30; i <= 30; i++) {
    double g = f * (1 + i / 1000.0);
    double m = Dft(pin, nFrom, nTo, g, nCycPerSec);
    if (m > mag) mag = m, best = g;
  }
  return best;
}

// Cycles of the writes of marker pin PORTD.0 (every HIGH/LOW of it).
inline std::vector<long> Markers(const SimResult& res) {
  std::vector<long> out;
  for (const SimEdge& e : res.Pin('d', 0, 0)) out.push_back(e.nCycle);
  return out;
}

// ---- inputs

// A square wave on a pin: a change every nHalf cycles from nFrom to nTo.
inline SimStimulus Square(const std::string& sPin, long nHalf, long nFrom, long nTo) {
  SimStimulus s{sPin, 0, {}};
  int nLevel = 0;
  for (long c = nFrom; c < nTo; c += nHalf) s.edges.push_back({c, nLevel ^= 1});
  return s;
}

// An analog voltage reaches the A/D pin as gpsim's analog asynchronous
// stimulus on the pin's node.
inline std::string AnalogStimulus(const std::string& sPin, double fVolts) {
  std::ostringstream os;
  os << "stimulus asynchronous_stimulus\ninitial_state 0\nstart_cycle 0\nanalog\n{ 10, " << fVolts
     << " }\nname kza" << sPin << "\nend\nnode kzan" << sPin << "\nattach kzan" << sPin << " kza"
     << sPin << " " << sPin;
  return os.str();
}

// ---- checks run on each core: the program, the run and its checks

// PULSOUT widths, PWM duty, FREQOUT (its pin number in a variable) and
// SOUND pitch and length at 4 MHz;
// the DTMF pair and the two-tone mix by their spectrum.
inline void CheckOutputsAt4MHz(const std::string& sChip) {
  SimRequest req;
  req.sChip = sChip;
  req.sSource = R"(DEFINE OSC 4
PULSOUT PORTB.0, 100
PULSOUT 1, 7
PWM PORTB.2, 64, 3
pn VAR WORD
pn = 3
FREQOUT pn, 50, 1000
SOUND PORTB.4, [60, 5]
DTMFOUT PORTB.5, 50, 20, [5]
FREQOUT PORTB.6, 100, 440, 1000
END
)";
  req.nCycles = 320000;
  req.watch = {"portb"};
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << sChip << res.sLog;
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
inline void CheckOutputsAt20MHz(const std::string& sChip) {
  SimRequest req;
  req.sChip = sChip;
  req.sSource = R"(DEFINE OSC 20
PULSOUT PORTB.0, 100
PWM PORTB.2, 192, 1
FREQOUT PORTB.3, 20, 1000
SOUND PORTB.4, [100, 1]
SOUND PORTB.5, [200, 2, 0, 1]
END
)";
  req.nCycles = 450000;
  req.watch = {"portb"};
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << sChip << res.sLog;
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
  // Noise for 24 ms: many edges at irregular spacing, then 12 ms of silence.
  auto b5 = res.Pin('b', 5, 0);
  auto rises5 = Rising(b5);
  ASSERT_GT(rises5.size(), 500u);
  std::set<long> gaps;
  for (size_t k = 1; k < rises5.size(); k++) gaps.insert(rises5[k] - rises5[k - 1]);
  EXPECT_GT(gaps.size(), 5u);
  EXPECT_NEAR(double(rises5.back() - rises5.front()), 24 * 5000, 2400);
  EXPECT_EQ(b5.back().nLevel, 0);
  EXPECT_LT(b5.back().nCycle, req.nCycles - 12 * 5000);
}

// PULSIN, RCTIME, COUNT (its pin number in a variable) and POT read
// stimuli at 4 MHz; marker pin PORTD.0
// changes before each command, so times are taken from there.
inline void CheckInputsAt4MHz(const std::string& sChip) {
  SimRequest req;
  req.sChip = sChip;
  req.sSource = R"(DEFINE OSC 4
w1 VAR WORD
w2 VAR WORD
w3 VAR WORD
b4 VAR BYTE
w5 VAR WORD
b6 VAR BYTE
w7 VAR WORD
HIGH PORTD.0
PULSIN PORTB.0, 1, w1
LOW PORTD.0
RCTIME PORTB.1, 1, w2
pn VAR BYTE
pn = 2
HIGH PORTD.0
COUNT pn, 10, w3
LOW PORTD.0
POT PORTB.3, 128, b4
HIGH PORTD.0
RCTIME PORTB.4, 0, w5
LOW PORTD.0
PULSIN PORTB.5, 0, b6
HIGH PORTD.0
COUNT PORTB.6, 5, w7
END
)";
  req.nCycles = 760000;
  req.watch = {"portd"};
  if (sChip.rfind("18", 0) == 0) req.watch.push_back("latd");  // HIGH and LOW write the latch
  req.stimuli = {{"portb0", 0, {{3000, 1}, {8000, 0}}},
                 {"portb1", 1, {{20000, 0}}},
                 Square("portb2", 100, 100, 60000),
                 {"portb3", 1, {{33000, 0}}},
                 {"portb4", 0, {{1, 0}}},
                 {"portb5", 1, {{720000, 0}, {720000 + 3333, 1}}},
                 Square("portb6", 40, 723000, 740000)};
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << sChip << res.sLog;
  std::vector<long> m = Markers(res);
  ASSERT_EQ(m.size(), 8u) << res.sLog;
  EXPECT_NEAR(res.Var("_w1", true), 500, 1);
  EXPECT_NEAR(res.Var("_w2", true), (20000 - m[2]) / 10, 3);
  EXPECT_NEAR(res.Var("_w3", true), 50, 1);
  // POT: 1 ms charging, then counting until the pin falls; scaled by 128/256.
  EXPECT_NEAR(res.Var("_b4"), (33000 - m[4] - 1000) / 10 * 128 / 256, 3);
  // RCTIME gives up after 65536 units: 0.
  EXPECT_EQ(res.Var("_w5", true), 0);
  EXPECT_NEAR(double(m[6] - m[5]), 655360, 6554);
  // A pulse longer than 255 units stores its low byte in a byte variable.
  EXPECT_NEAR(res.Var("_b6"), 333 & 0xFF, 1);
  // 12.5 kHz, each half 40 cycles: still counted exactly at 4 MHz.
  EXPECT_NEAR(res.Var("_w7", true), 62.5, 1);
  // The stimuli fall inside the commands they feed.
  EXPECT_TRUE(m[2] < 20000 && m[4] > 30000 && m[4] < 32000 && m[7] > 723333) << m[2] << " " << m[4] << " " << m[7];
}

// BUTTON with an active-low button on three pins at once: bouncing press
// from cycle 5500 to 45000, a clean one from 60000 on (the first edge must
// not fall between the first and the third BUTTON of a pass, which then see
// different levels: at 5000 it did after the library's timing changed by a
// few cycles).  Each loop pass notes
// which of the three jumped (bit 0: delay 255, bit 1: delay 0, bit 2: delay
// 5 and rate 2).
inline void CheckButtonDebounceAndRepeat(const std::string& sChip) {
  SimRequest req;
  req.sChip = sChip;
  req.sSource = R"(DEFINE OSC 4
i VAR BYTE
v1 VAR BYTE
v2 VAR BYTE
v3 VAR BYTE
r VAR BYTE[50]
v1 = 0
v2 = 0
v3 = 0
FOR i = 0 TO 49
r[i] = 0
BUTTON PORTB.4, 0, 255, 3, v1, 1, j1
c1:
BUTTON PORTB.5, 0, 0, 3, v2, 1, j2
c2:
BUTTON PORTB.6, 0, 5, 2, v3, 1, j3
c3:
PAUSE 1
NEXT
END
j1:
r[i] = r[i] | 1
GOTO c1
j2:
r[i] = r[i] | 2
GOTO c2
j3:
r[i] = r[i] | 4
GOTO c3
)";
  req.nCycles = 110000;
  std::vector<SimEdge> edges = {{5500, 0}, {5600, 1}, {5700, 0}, {5800, 1}, {5900, 0},
                                {45000, 1}, {45100, 0}, {45200, 1}, {60000, 0}};
  for (const char* psz : {"portb4", "portb5", "portb6"}) req.stimuli.push_back({psz, 1, edges});
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << sChip << res.sLog;
  ASSERT_EQ(res.Var("_i"), 50) << res.sLog;
  std::vector<int> j1, j2, j3;
  for (int i = 0; i < 50; i++) {
    int n = res.ram.at(res.syms.at("_r") + i);
    if (n & 1) j1.push_back(i);
    if (n & 2) j2.push_back(i);
    if (n & 4) j3.push_back(i);
  }
  // Delay 255: one jump a press, bounces or not.
  ASSERT_EQ(j1.size(), 2u);
  // Delay 0: every pass while pressed, in two runs.
  ASSERT_GT(j2.size(), 10u);
  int nRuns = 1;
  for (size_t k = 1; k < j2.size(); k++) nRuns += j2[k] != j2[k - 1] + 1;
  EXPECT_EQ(nRuns, 2);
  // Delay 5, rate 2: the press, 5 passes later, then every 2 passes.
  ASSERT_GT(j3.size(), 4u);
  EXPECT_EQ(j3[0], j1[0]);
  EXPECT_EQ(j3[1] - j3[0], 5);
  EXPECT_EQ(j3[2] - j3[1], 2);
  EXPECT_EQ(j3[3] - j3[2], 2);
  // The second press may arrive between the first and the third BUTTON of a
  // pass: then the third jumps one pass before the first.
  bool bSecond = std::find(j3.begin(), j3.end(), j1[1]) != j3.end() ||
                 std::find(j3.begin(), j3.end(), j1[1] - 1) != j3.end();
  EXPECT_TRUE(bSecond) << ::testing::PrintToString(j1) << ::testing::PrintToString(j3);
}

// The debug handler runs before each statement between ON DEBUG and
// DISABLE DEBUG and again after ENABLE DEBUG; the handler itself lies in a
// disabled stretch and returns with RETURN.
inline void CheckDebugHookStopsAndResumes(const std::string& sChip) {
  SimRequest req;
  req.sChip = sChip;
  req.sSource = R"(n VAR BYTE
x VAR BYTE
n = 0
ON DEBUG GOTO monitor
x = 1
x = 2
DISABLE DEBUG
x = 3
x = 4
x = 5
ENABLE DEBUG
x = 6
DISABLE DEBUG
END
monitor:
n = n + 1
RETURN
)";
  req.nCycles = 5000;
  SimResult res = SimRun(req);
  ASSERT_TRUE(res.bBuilt) << sChip << res.sLog;
  EXPECT_EQ(res.Var("_x"), 6);
  // Before x = 1, x = 2 and x = 6 (ENABLE and DISABLE get no call).
  EXPECT_EQ(res.Var("_n"), 3);
}
