// The assembler spelling of names and numbers.
#include "base/asm_names.h"

#include <cstdio>

const char* AsmPrefix(bool bStandsAsWritten) { return bStandsAsWritten ? "" : "_"; }

std::string AsmDots(std::string sName) {
  for (char& c : sName)
    if (c == '.') c = '_';
  return sName;
}

std::string AsmName(const char* pszName, bool bSystem) { return AsmPrefix(bSystem) + AsmDots(pszName); }

std::string AsmLabel(int nLabel) {
  char sz[24];
  snprintf(sz, sizeof sz, "L%05d", nLabel);
  return sz;
}

std::string AsmHex(unsigned nValue) {
  char sz[16];
  nValue &= 0xFFFF;
  snprintf(sz, sizeof sz, nValue <= 255 ? "0%02Xh" : "0%04Xh", nValue);
  return sz;
}

std::string AsmHexWord(unsigned nValue) {
  char sz[24];
  snprintf(sz, sizeof sz, "0%04Xh", nValue);
  return sz;
}
