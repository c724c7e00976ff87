// The assembler spelling of names and numbers.
#include "base/asm_names.h"

const char* AsmPrefix(bool bStandsAsWritten) { return bStandsAsWritten ? "" : "_"; }

std::string AsmDots(std::string sName) {
  for (char& c : sName)
    if (c == '.') c = '_';
  return sName;
}

std::string AsmName(const char* pszName, bool bSystem) { return AsmPrefix(bSystem) + AsmDots(pszName); }

// "L" and the decimal digits, at least five places; a minus sign takes one
// of them (labels are counted from 1, so there is none in practice).
std::string AsmLabel(int nLabel) {
  bool bNegative = nLabel < 0;
  unsigned n = bNegative ? 0u - static_cast<unsigned>(nLabel) : static_cast<unsigned>(nLabel);
  std::string sReversed;
  do {
    sReversed += static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n);
  while (sReversed.size() < (bNegative ? 4u : 5u)) sReversed += '0';
  if (bNegative) sReversed += '-';
  sReversed += 'L';
  return std::string(sReversed.rbegin(), sReversed.rend());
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
