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

// The digits of n, at least nWidth of them (zeros in front), after cPrefix.
static std::string Decimal(char cPrefix, unsigned n, int nWidth) {
  char sz[16];
  char* p = sz + sizeof sz;
  do {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
    nWidth--;
  } while (n || nWidth > 0);
  *--p = cPrefix;
  return std::string(p, sz + sizeof sz);
}

std::string AsmLabel(int nLabel) {
  if (nLabel < 0) {
    char sz[24];
    snprintf(sz, sizeof sz, "L%05d", nLabel);
    return sz;
  }
  return Decimal('L', static_cast<unsigned>(nLabel), 5);
}

// "0" and nDigits upper-case hex digits, then "h".
static std::string Hex(unsigned nValue, int nDigits) {
  static const char szDigits[] = "0123456789ABCDEF";
  std::string s(static_cast<size_t>(nDigits) + 2, '0');
  for (int i = nDigits; i >= 1; i--, nValue >>= 4) s[static_cast<size_t>(i)] = szDigits[nValue & 15];
  s.back() = 'h';
  return s;
}

std::string AsmHex(unsigned nValue) {
  nValue &= 0xFFFF;
  return Hex(nValue, nValue <= 255 ? 2 : 4);
}

std::string AsmHexWord(unsigned nValue) {
  if (nValue > 0xFFFF) {
    char sz[24];
    snprintf(sz, sizeof sz, "0%04Xh", nValue);
    return sz;
  }
  return Hex(nValue, 4);
}
