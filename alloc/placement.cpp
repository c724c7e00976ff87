// Placement of variables: the expression temporaries, the holders of the
// packed bit variables, the order of the variables, their first-fit
// placement into the banks and their EQU lines.
#include <new>
#include <algorithm>
#include <cstdio>
#include <string>

#include "alloc/alloc_internal.h"
#include "alloc/var_allocator.h"
#include "base/asm_names.h"
#include "base/compile_job.h"
#include "base/reporter.h"

/* ---- ordering ---- */

static int LowerByte(int ch) { return (ch >= 'A' && ch <= 'Z') ? ch + ('a' - 'A') : ch; }

// Names compare byte by byte as unsigned bytes, letters folded to lower case.
static int CompareNames(const char* pszA, const char* pszB) {
  const unsigned char* a = (const unsigned char*)pszA;
  const unsigned char* b = (const unsigned char*)pszB;
  for (;; a++, b++) {
    int ca = LowerByte(*a), cb = LowerByte(*b);
    if (ca != cb) return ca - cb;
    if (!ca) return 0;
  }
}

// Requested addresses first, the higher address first; 0 when neither
// variable has one or both ask for the same address.
static int ComparePositions(const SymbolRecord* pA, const SymbolRecord* pB) {
  bool bPosA = pA->nPosition >= 0, bPosB = pB->nPosition >= 0;
  if (bPosA != bPosB) return bPosA ? -1 : 1;
  if (bPosA && pA->nPosition != pB->nPosition) return pA->nPosition > pB->nPosition ? -1 : 1;
  return 0;
}

int VarAllocator::CompareVars(const SymbolRecord* pA, const SymbolRecord* pB) {
  if (int r = ComparePositions(pA, pB)) return r;
  if (pA->nBank != pB->nBank) return pA->nBank > pB->nBank ? -1 : 1;
  int nSizeA = VarSize(pA), nSizeB = VarSize(pB);
  if (nSizeA != nSizeB) return nSizeA > nSizeB ? -1 : 1;
  return CompareNames(pA->pszName, pB->pszName);
}

static int InNumberedBank(int nBank) { return nBank >= 0 && nBank < BANKA_INDEX; }

int VarAllocator::CompareVarsAccess(const SymbolRecord* pA, const SymbolRecord* pB) {
  if (int r = ComparePositions(pA, pB)) return r;
  bool bSysA = (pA->nFlags & VF_SYSTEM) != 0, bSysB = (pB->nFlags & VF_SYSTEM) != 0;
  if (bSysA != bSysB) return bSysA ? -1 : 1;
  bool bAccA = pA->nBank == BANKA_INDEX, bAccB = pB->nBank == BANKA_INDEX;
  if (bAccA != bAccB) return bAccA ? -1 : 1;
  if (InNumberedBank(pA->nBank) && InNumberedBank(pB->nBank) && pA->nBank != pB->nBank)
    return pA->nBank < pB->nBank ? -1 : 1;
  // Words (exactly two bytes) first, then the smaller size first.
  int nSizeA = VarSize(pA), nSizeB = VarSize(pB);
  if (nSizeA != nSizeB) {
    if (nSizeA == 2) return -1;
    if (nSizeB == 2) return 1;
    return nSizeA < nSizeB ? -1 : 1;
  }
  return CompareNames(pA->pszName, pB->pszName);
}

typedef int (*VarCompareFn)(const SymbolRecord*, const SymbolRecord*);

// A stable merge sort. It stays within the array and ends whatever the
// comparison answers: the access-bank order is not consistent over a mix
// of banked and unbanked variables.
static void SortRecords(std::vector<SymbolRecord*>& v, VarCompareFn pfnCompare) {
  size_t n = v.size();
  std::vector<SymbolRecord*> tmp(n);
  for (size_t nWidth = 1; nWidth < n; nWidth *= 2) {
    for (size_t nLo = 0; nLo < n; nLo += 2 * nWidth) {
      size_t nMid = std::min(nLo + nWidth, n), nHi = std::min(nLo + 2 * nWidth, n);
      size_t i = nLo, j = nMid, k = nLo;
      while (i < nMid && j < nHi) tmp[k++] = pfnCompare(v[i], v[j]) <= 0 ? v[i++] : v[j++];
      while (i < nMid) tmp[k++] = v[i++];
      while (j < nHi) tmp[k++] = v[j++];
    }
    v.swap(tmp);
  }
}

/* ---- temporaries and bit holders ---- */

void VarAllocator::MakeTemps() {
  char szName[32];
  for (int n = 1; n <= nTemps; n++) {
    // The trailing blank keeps every program identifier from meeting it.
    snprintf(szName, sizeof szName, "T%d ", n);
    SymbolRecord* pSym = pSymTab->LookupOrAdd(szName, VARNAME);
    if (!pSym) job.report.OutOfMemory();
    pSym->nFlags = VF_SYSTEM | VF_WORD;
    pSym->nCount = 1;
    pSym->nBank = job.bAccessBank ? BANKA_INDEX : 0;
    pSym->nPosition = -1;
  }
}

// A fresh holder record named by the format and the next number of its
// counter. A number whose name the program already uses is passed over, so
// a program variable called like a holder keeps its own record.
static SymbolRecord* NewHolder(SymbolTable* pTab, const char* pszFormat, int* pnCounter, int nFlags,
                               int nCount, int nBank) {
  char szName[32];
  do {
    ++*pnCounter;
    snprintf(szName, sizeof szName, pszFormat, *pnCounter);
  } while (pTab->Lookup(szName));
  SymbolRecord* pHolder = pTab->AddSymbol(szName, VARNAME);
  if (!pHolder) throw std::bad_alloc();
  pHolder->nFlags = nFlags;
  pHolder->nCount = nCount;
  pHolder->nBank = nBank;
  pHolder->nPosition = -1;
  return pHolder;
}

static void MakeBitAlias(SymbolRecord* pBit, SymbolRecord* pHolder) {
  pBit->nByteOffset = 0;
  pBit->nFlags |= VF_ALIAS;
  pBit->pAlias = pHolder;
}

void VarAllocator::PackBits() {
  std::vector<SymbolRecord*> vBits;
  for (int nFlags : {0x501, 0x401, 0x101, 0x001})
    WalkExact(pSymTab, VARNAME, nFlags, [&](SymbolRecord* p) { vBits.push_back(p); });
  if (vBits.empty()) return;
  SortRecords(vBits, CompareVars);

  int nArrayHolders = 0, nByteHolders = 0;
  size_t i = 0;
  while (i < vBits.size()) {
    // A group: the run of entries that ask for the same bank.
    int nBank = vBits[i]->nBank;
    size_t nGroupEnd = i;
    while (nGroupEnd < vBits.size() && vBits[nGroupEnd]->nBank == nBank) nGroupEnd++;
    while (i < nGroupEnd) {
      SymbolRecord* pBit = vBits[i];
      if (pBit->nCount > 8) {
        // More than a byte: a holder array of its own; the bit offset stays.
        SymbolRecord* pHolder = NewHolder(pSymTab, "KZA%02X", &nArrayHolders,
                                          VF_SYSTEM | VF_ARRAY | VF_BYTE, (pBit->nCount + 7) / 8, nBank);
        MakeBitAlias(pBit, pHolder);
        i++;
        continue;
      }
      // Next fit: the first entry that does not fit closes the holder.
      SymbolRecord* pHolder = NewHolder(pSymTab, "KZ%02X", &nByteHolders, VF_SYSTEM | VF_BYTE, 1, nBank);
      int nBits = 0;
      do {
        pBit = vBits[i];
        MakeBitAlias(pBit, pHolder);
        pBit->nBitOffset = nBits;
        nBits += pBit->nCount;
        i++;
      } while (i < nGroupEnd && nBits + vBits[i]->nCount <= 8);
    }
  }
}

/* ---- the variables to place ---- */

void VarAllocator::CountVars() {
  nVars = 0;
  WalkClasses(pSymTab, aStandardOrder, false, [&](SymbolRecord*) { nVars++; });
}

void VarAllocator::CollectVars() {
  WalkClasses(pSymTab, job.bAccessBank ? aAccessOrder : aStandardOrder, false,
              [&](SymbolRecord* p) { ppVars.push_back(p); });
}

void VarAllocator::SortVars() { SortRecords(ppVars, job.bAccessBank ? CompareVarsAccess : CompareVars); }

/* ---- the RAM map and placement ---- */

void VarAllocator::BuildRamMap() {
  pwRamMap.assign((size_t)nRamEnd + 1, RAM_NOBANK);
  for (const BankRange& b : aBanks)
    for (int a = b.nStart < 0 ? 0 : b.nStart; a <= b.nEnd && a <= nRamEnd; a++) pwRamMap[a] = 0;
}

// 1 when the nSize cells from nAddr are all free; cells beyond RAM_END are not.
int VarAllocator::IsFreeRun(int nAddr, int nSize) const {
  if (nAddr < 0 || (long long)nAddr + nSize - 1 > nRamEnd) return 0;
  for (int j = 0; j < nSize; j++)
    if (pwRamMap[nAddr + j] != 0) return 0;
  return 1;
}

// The lowest address a >= nFrom with a free run of nSize cells ending at or
// before nLast; -1 when there is none.
int VarAllocator::SearchFree(int nFrom, int nLast, int nSize) const {
  if (nLast > nRamEnd) nLast = nRamEnd;
  long long a = nFrom < 0 ? 0 : nFrom;
  while (a + nSize - 1 <= nLast) {
    long long j = 0;
    while (j < nSize && pwRamMap[a + j] == 0) j++;
    if (j == nSize) return (int)a;
    a += j + 1;  // no run can start at or before the occupied cell
  }
  return -1;
}

// When the nSize cells from nAddr leave the bank holding nAddr and some
// bank is large enough for them, the search goes on after that bank.
int VarAllocator::CrossesBank(int nAddr, int nSize, int* pnRestart) const {
  int nLargest = 0;
  for (const BankRange& b : aBanks)
    if (b.nStart >= 0) nLargest = std::max(nLargest, b.nEnd - b.nStart + 1);
  if (nSize > nLargest) return 0;
  for (const BankRange& b : aBanks) {
    if (b.nStart >= 0 && b.nStart <= nAddr && nAddr <= b.nEnd && (long long)nAddr + nSize - 1 > b.nEnd) {
      *pnRestart = b.nEnd + 1;
      return 1;
    }
  }
  return 0;
}

// The access-bank alignment rules for words: a word array that starts at an
// odd address must not run over a bank's last address, and a scalar word
// must not leave exactly one address of a bank behind it.
//
// Besides, on an access-bank chip no variable runs from one bank into the
// next (the access RAM counts as a bank) when some bank could hold it: the
// library reaches a variable's bytes with the bank of its first byte.
int VarAllocator::NeedsRealign(const SymbolRecord* pVar, int nAddr, int nSize, int* pnRestart) const {
  if (!job.bAccessBank) return 0;
  if (CrossesBank(nAddr, nSize, pnRestart)) return 1;
  if ((pVar->nFlags & VF_TYPEMASK) != VF_WORD) return 0;
  for (const BankRange& b : aBanks) {
    if (pVar->nFlags & VF_ARRAY) {
      if ((nAddr & 1) && nAddr < b.nEnd && b.nEnd < (long long)nAddr + nSize) {
        *pnRestart = nAddr + 1;
        return 1;
      }
    } else if (nAddr + 2 == b.nEnd) {
      *pnRestart = nAddr + 2;
      return 1;
    }
  }
  return 0;
}

// Under a variable that does not fit: what it needs and what is left. The
// largest free block is what one array can have, as an array never spans
// two banks.
void VarAllocator::NoteFreeRam(int nSize) const {
  int nFree = 0, nLargest = 0, nRun = 0;
  for (uint32_t nCell : pwRamMap) {
    nRun = nCell == 0 ? nRun + 1 : 0;
    if (nCell == 0) nFree++;
    nLargest = std::max(nLargest, nRun);
  }
  job.report.Note("It needs %d byte%s in one bank; %d bytes of RAM are free, the largest free block in a bank has %d.", nSize,
       nSize == 1 ? "" : "s", nFree, nLargest);
}

void VarAllocator::PlaceVars() {
  for (size_t nIndex = 0; nIndex < ppVars.size(); nIndex++) {
    SymbolRecord* pVar = ppVars[nIndex];
    uint32_t nMark = (uint32_t)nIndex + 1;
    int nSize = VarSize(pVar);
    if (nSize <= 0) continue;  // only after a declaration error

    int nAddr = -1;
    if (pVar->nBank >= 0 && pVar->nBank < BANK_COUNT) {
      const BankRange& b = aBanks[pVar->nBank];
      if (b.nStart >= 0) nAddr = SearchFree(b.nStart, b.nEnd, nSize);
      if (nAddr < 0) job.report.Warning("Unable to fit variable %s in requested bank %d.", pVar->pszName, pVar->nBank);
    } else if (pVar->nPosition >= 0) {
      // A requested address is taken as it is or not at all.
      if (pVar->nPosition > nRamEnd)
        job.report.Error("Variable %s position request %d beyond RAM_END %d.", pVar->pszName, pVar->nPosition, nRamEnd);
      else if (!IsFreeRun(pVar->nPosition, nSize))
        job.report.Error("Unable to fit variable %s", pVar->pszName);
      else
        for (int j = 0; j < nSize; j++) pwRamMap[pVar->nPosition + j] = nMark;
      continue;
    }

    int nFrom = 0;
    for (;;) {
      if (nAddr < 0) nAddr = SearchFree(nFrom, nRamEnd, nSize);
      if (nAddr < 0) {
        job.report.Error("Unable to fit variable %s", pVar->pszName);
        NoteFreeRam(nSize);
        break;
      }
      // A realignment searches all of RAM again, also after a bank search.
      if (NeedsRealign(pVar, nAddr, nSize, &nFrom)) {
        nAddr = -1;
        continue;
      }
      for (int j = 0; j < nSize; j++) pwRamMap[nAddr + j] = nMark;
      break;
    }
  }
}

void VarAllocator::WriteVarEquates() {
  for (int x = 0; x <= nRamEnd; x++) {
    uint32_t nMark = pwRamMap[x];
    if (nMark == 0 || nMark == RAM_NOBANK) continue;
    const SymbolRecord* pVar = ppVars[nMark - 1];
    if ((job.wFlags & CF_SOURCECOMMENTS) && pVar->nLine && pVar->pSrcFile && pVar->pszFile)
      job.report.ListSourceLine(pVar->pSrcFile, pVar->nLine, pVar->pszFile);
    job.report.Write("\n%s%-16s\t\tEQU\tRAM_START + ", AsmPrefix(pVar->nFlags & VF_SYSTEM), pVar->pszName);
    job.report.WriteHexValue((unsigned)(x - nRamStart));
    while (x < nRamEnd && pwRamMap[x + 1] == nMark) x++;
  }
}
