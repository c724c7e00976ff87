// The assembler spelling of labels and numbers, against the printf formats
// the assembly file has always had them in.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "base/asm_names.h"

namespace {

std::string Printf(const char* pszFormat, long long n) {
  char sz[32];
  snprintf(sz, sizeof sz, pszFormat, n);
  return sz;
}

TEST(AsmNames, LabelsAndNumbersAsPrintfWritesThem) {
  for (long long n : {0LL, 1LL, 9LL, 10LL, 99999LL, 100000LL, 1234567LL, (long long)INT_MAX, -1LL, -9999LL,
                      -10000LL, (long long)INT_MIN}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(AsmLabel(static_cast<int>(n)), Printf("L%05lld", n));
  }
  for (unsigned n : {0u, 1u, 0xFFu, 0x100u, 0xFFFFu, 0x10000u, 0x12345u, 0xFFFFFFFEu, 0x0FFFFFFFu}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(AsmHexWord(n), Printf("0%04llXh", n));
    unsigned nLow = n & 0xFFFF;
    EXPECT_EQ(AsmHex(n), Printf(nLow <= 0xFF ? "0%02llXh" : "0%04llXh", nLow));
  }
}

}  // namespace
