// Symbol tables: an open-addressed index over the ELF hash of the
// lower-cased name and a doubly linked list of all records in insertion order.
#include "syntax/symbols.h"

#include <cstdlib>
#include <cstring>
#include <new>

static inline int LowerAscii(int ch) { return (ch >= 'A' && ch <= 'Z') ? ch + ('a' - 'A') : ch; }

static bool SameName(const char* a, const char* b) {
  for (; *a && *b; a++, b++)
    if (LowerAscii((unsigned char)*a) != LowerAscii((unsigned char)*b)) return false;
  return *a == *b;
}

SymbolTable::~SymbolTable() { Clear(); }

// ELF hash of the lower-cased name.
static uint32_t FullHash(const char* pszName) {
  uint32_t h = 0;
  for (const unsigned char* p = (const unsigned char*)pszName; *p; p++) {
    h = (h << 4) + (uint32_t)LowerAscii(*p);
    uint32_t g = h & 0xF0000000u;
    if (g) {
      h &= ~g;
      h ^= g >> 24;
    }
  }
  return h;
}

// Spreads the hash over the index slots (Fibonacci hashing).
static size_t IndexSlot(uint32_t nFullHash, size_t nMask) {
  return (size_t)((nFullHash * 2654435769u) ^ (nFullHash >> 15)) & nMask;
}

SymbolRecord* SymbolTable::Lookup(const char* pszName) const {
  if (apIndex.empty()) return nullptr;
  size_t nMask = apIndex.size() - 1;
  for (size_t i = IndexSlot(FullHash(pszName), nMask); apIndex[i]; i = (i + 1) & nMask)
    if (SameName(apIndex[i]->pszName, pszName)) return apIndex[i];
  return nullptr;
}

// Enters a record in the index; a record of the same name already there is
// replaced, so the newest of equal names is found.
bool SymbolTable::IndexRecord(SymbolRecord* p, uint32_t nFullHash) {
  size_t nMask = apIndex.size() - 1;
  size_t i = IndexSlot(nFullHash, nMask);
  for (; apIndex[i]; i = (i + 1) & nMask) {
    if (SameName(apIndex[i]->pszName, p->pszName)) {
      apIndex[i] = p;
      return false;
    }
  }
  apIndex[i] = p;
  nIndexed++;
  return true;
}

// Keeps the index at most half full. False when memory runs out.
bool SymbolTable::GrowIndex() {
  if ((nIndexed + 1) * 2 <= apIndex.size()) return true;
  std::vector<SymbolRecord*> apOld;
  apOld.swap(apIndex);
  try {
    apIndex.assign(apOld.empty() ? 1024 : apOld.size() * 2, nullptr);
  } catch (const std::bad_alloc&) {
    apIndex.swap(apOld);
    return false;
  }
  nIndexed = 0;
  // Oldest first, so that of equal names the newest ends in the index.
  for (SymbolRecord* p = pOldest; p; p = p->pNewer) IndexRecord(p, FullHash(p->pszName));
  return true;
}

SymbolRecord* SymbolTable::AddSymbol(const char* pszName, int nKind) {
  if (!GrowIndex()) return nullptr;
  size_t nLen = strlen(pszName);
  void* pMem = malloc(sizeof(SymbolRecord) + nLen + 1);
  if (!pMem) return nullptr;
  SymbolRecord* p = new (pMem) SymbolRecord();  // value-initialised: all zero
  char* pszText = (char*)(p + 1);
  memcpy(pszText, pszName, nLen + 1);
  p->pszName = pszText;
  p->nKind = nKind;
  p->pOlder = pNewest;
  if (pNewest) pNewest->pNewer = p;
  pNewest = p;
  if (!pOldest) pOldest = p;
  IndexRecord(p, FullHash(pszText));
  return p;
}

SymbolRecord* SymbolTable::LookupOrAdd(const char* pszName, int nKind) {
  SymbolRecord* p = Lookup(pszName);
  return p ? p : AddSymbol(pszName, nKind);
}

SymbolRecord* SymbolTable::Locate(int nKind) const {
  for (SymbolRecord* p = pNewest; p; p = p->pOlder)
    if (p->nKind == nKind) return p;
  return nullptr;
}

int SymbolTable::WalkSymbols(SymbolWalkFn pfn, void* pData) const {
  int nResult = 0;
  for (SymbolRecord* p = pOldest; p; p = p->pNewer) {
    nResult = pfn(p, pData);
    if (nResult) break;
  }
  return nResult;
}

void SymbolTable::Clear() {
  SymbolRecord* p = pNewest;
  while (p) {
    SymbolRecord* pOlderRec = p->pOlder;
    p->~SymbolRecord();
    free(p);
    p = pOlderRec;
  }
  pNewest = pOldest = nullptr;
  apIndex.clear();
  apIndex.shrink_to_fit();
  nIndexed = 0;
}
