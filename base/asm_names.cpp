// The assembler spelling of names and numbers.
#include "base/asm_names.h"

#include <algorithm>
#include <cstddef>

const char* AsmPrefix(bool bStandsAsWritten) { return bStandsAsWritten ? "" : "_"; }

std::string AsmDots(std::string sName) {
  for (char& c : sName)
    if (c == '.') c = '_';
  return sName;
}

std::string AsmName(const char* pszName, bool bSystem) {
  std::string s;
  AppendAsmName(s, pszName, bSystem);
  return s;
}

void AppendAsmName(std::string& sOut, const char* pszName, bool bSystem) {
  sOut += AsmPrefix(bSystem);
  size_t nStart = sOut.size();
  sOut += pszName;
  std::replace(sOut.begin() + static_cast<std::ptrdiff_t>(nStart), sOut.end(), '.', '_');
}

// "L" and the decimal digits, at least five places; a minus sign takes one
// of them (labels are counted from 1, so there is none in practice).
std::string AsmLabel(int nLabel) {
  bool bNegative = nLabel < 0;
  unsigned n = bNegative ? 0u - static_cast<unsigned>(nLabel) : static_cast<unsigned>(nLabel);
  // Filled from its end: the digits, zeros to five places, the sign, "L".
  char szText[16];
  char* pEnd = szText + sizeof szText;
  char* p = pEnd;
  do {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n);
  while (pEnd - p < (bNegative ? 4 : 5)) *--p = '0';
  if (bNegative) *--p = '-';
  *--p = 'L';
  return std::string(p, pEnd);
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
  int nDigits = 4;
  while (nDigits < 8 && (nValue >> (4 * nDigits)) != 0) nDigits++;
  return Hex(nValue, nDigits);
}
