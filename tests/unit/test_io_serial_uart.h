// A UART decoder and encoder for the serial tests, written from the
// protocol (not from the library): a frame is a start bit at the active
// level, 8 data bits least significant first (7 and an even parity bit in
// the 7E1 form), and a stop bit at the idle level.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "support/sim_io.h"

struct UartDecoded {
  std::string sText;       // the bytes received
  int nIdle = 1;           // idle level found (1 true polarity, 0 inverted)
  double dBitCycles = 0;   // bit time found, in instruction cycles
  std::vector<std::string> errors;  // framing and timing errors
};

// Decodes the level changes of a pin.  The idle level is the pin's last
// level; the bit time is recovered from the pulse widths (each a whole
// number of bits).  With dNominal (cycles per bit) given, every edge of a
// frame must lie within 1 % of its nominal place plus two cycles, counted
// from the frame's start edge.
inline UartDecoded UartDecode(const std::vector<SimEdge>& edges, double dNominal = 0,
                              bool bParity7 = false) {
  UartDecoded d;
  if (edges.size() < 2) return d;
  d.nIdle = edges.back().nLevel;
  // Shortest pulse between the first start edge and the end gives a first
  // estimate; the sum of widths over their bit counts refines it.
  size_t nFirst = 1;
  while (nFirst < edges.size() && edges[nFirst].nLevel == d.nIdle) nFirst++;
  long nMin = 1L << 40;
  for (size_t i = nFirst + 1; i < edges.size(); i++)
    nMin = std::min(nMin, edges[i].nCycle - edges[i - 1].nCycle);
  double dBit = dNominal > 0 ? dNominal : (double)nMin;
  if (dNominal <= 0 && nMin < (1L << 40)) {
    double dSum = 0, dBits = 0;
    for (size_t i = nFirst + 1; i < edges.size(); i++) {
      double w = (double)(edges[i].nCycle - edges[i - 1].nCycle);
      double n = std::round(w / dBit);
      if (n >= 1 && n <= 9) dSum += w, dBits += n;
    }
    if (dBits > 0) dBit = dSum / dBits;
  }
  d.dBitCycles = dBit;
  auto LevelAt = [&](double c) {
    int n = edges[0].nLevel;
    for (const SimEdge& e : edges) {
      if (e.nCycle > c) break;
      n = e.nLevel;
    }
    return n;
  };
  size_t i = 1;
  while (i < edges.size()) {
    if (edges[i].nLevel == d.nIdle || edges[i - 1].nLevel != d.nIdle) {
      i++;
      continue;
    }
    double dStart = (double)edges[i].nCycle;
    int nByte = 0;
    for (int k = 0; k < 8; k++) {
      bool bActive = LevelAt(dStart + (k + 1.5) * dBit) != d.nIdle;
      // The idle level is a 1 on the line: true polarity sends a 1 high.
      if (!bActive) nByte |= 1 << k;
    }
    if (bParity7) {
      int nOnes = __builtin_popcount(nByte);
      if (nOnes & 1) d.errors.push_back("parity error at cycle " + std::to_string((long)dStart));
      nByte &= 0x7F;
    }
    if (LevelAt(dStart + 9.5 * dBit) != d.nIdle)
      d.errors.push_back("framing error at cycle " + std::to_string((long)dStart));
    double dEnd = dStart + 9.5 * dBit;
    if (dNominal > 0) {
      for (size_t j = i + 1; j < edges.size() && edges[j].nCycle < dEnd; j++) {
        double off = (double)(edges[j].nCycle - edges[i].nCycle);
        double k = std::round(off / dNominal);
        if (std::fabs(off - k * dNominal) > 0.01 * k * dNominal + 2)
          d.errors.push_back("edge " + std::to_string(edges[j].nCycle) + " of the frame at " +
                             std::to_string(edges[i].nCycle) + " is off its place");
      }
    }
    d.sText += (char)nByte;
    while (i < edges.size() && edges[i].nCycle < dEnd) i++;
  }
  return d;
}

// Level changes that send sText on an input pin: true polarity idles at 1.
// Starts after nStart cycles, one bit time (nGap) of idle between frames.
inline SimStimulus UartEncode(const std::string& sPin, const std::string& sText, double dBit,
                              long nStart, bool bInverted = false, double dGap = 0) {
  SimStimulus s;
  s.sPin = sPin;
  int nIdle = bInverted ? 0 : 1;
  s.nInitial = nIdle;
  double t = (double)nStart;
  int nLast = nIdle;
  auto Put = [&](int nLevel) {
    if (nLevel != nLast) s.edges.push_back({(long)std::lround(t), nLevel});
    nLast = nLevel;
    t += dBit;
  };
  for (unsigned char c : sText) {
    Put(1 - nIdle);
    for (int k = 0; k < 8; k++) Put(((c >> k) & 1) ? nIdle : 1 - nIdle);
    Put(nIdle);
    t += dGap;
  }
  return s;
}
