// Symbol tables: an open-addressed index over a hash of the case-folded
// name and a doubly linked list of all records in insertion order.
#include "syntax/symbols.h"

#include <cstdlib>
#include <cstring>
#include <new>

static inline int LowerAscii(int ch) { return (ch >= 'A' && ch <= 'Z') ? ch + ('a' - 'A') : ch; }

// Names agree without regard to letter case; most agree byte for byte.
static bool SameName(const char* a, const char* b) {
  for (;; a++, b++) {
    if (*a == *b) {
      if (!*a) return true;
      continue;
    }
    if (LowerAscii((unsigned char)*a) != LowerAscii((unsigned char)*b)) return false;
  }
}

SymbolTable::~SymbolTable() { Clear(); }

// FNV-1a hash of the name with bit 5 of every byte set: a letter and its
// other case give the same byte, so names that agree without regard to
// case hash alike (other bytes may meet too; the names are compared).
static uint32_t FullHash(const char* pszName) {
  uint32_t h = 2166136261u;
  for (const unsigned char* p = (const unsigned char*)pszName; *p; p++) h = (h ^ (*p | 0x20u)) * 16777619u;
  return h;
}

// Spreads the hash over the index slots (Fibonacci hashing).
static size_t IndexSlot(uint32_t nFullHash, size_t nMask) {
  return (size_t)((nFullHash * 2654435769u) ^ (nFullHash >> 15)) & nMask;
}

SymbolRecord* SymbolTable::Find(const char* pszName, uint32_t nFullHash) const {
  if (index.empty()) return nullptr;
  size_t nMask = index.size() - 1;
  for (size_t i = IndexSlot(nFullHash, nMask); index[i].pRecord; i = (i + 1) & nMask)
    if (index[i].nHash == nFullHash && SameName(index[i].pRecord->pszName, pszName)) return index[i].pRecord;
  return nullptr;
}

SymbolRecord* SymbolTable::Lookup(const char* pszName) const { return Find(pszName, FullHash(pszName)); }

// Enters a record in the index; a record of the same name already there is
// replaced, so the newest of equal names is found.
bool SymbolTable::IndexRecord(SymbolRecord* p, uint32_t nFullHash) {
  size_t nMask = index.size() - 1;
  size_t i = IndexSlot(nFullHash, nMask);
  for (; index[i].pRecord; i = (i + 1) & nMask) {
    if (index[i].nHash == nFullHash && SameName(index[i].pRecord->pszName, p->pszName)) {
      index[i].pRecord = p;
      return false;
    }
  }
  index[i] = {nFullHash, p};
  nIndexed++;
  return true;
}

// Keeps the index at most half full. False when memory runs out.
bool SymbolTable::GrowIndex() {
  if ((nIndexed + 1) * 2 <= index.size()) return true;
  std::vector<IndexEntry> old;
  old.swap(index);
  try {
    index.assign(old.empty() ? 1024 : old.size() * 2, IndexEntry{0, nullptr});
  } catch (const std::bad_alloc&) {
    index.swap(old);
    return false;
  }
  // Every slot of the old index holds a different name (the newest record
  // of it), so the entries move over without a comparison of names.
  size_t nMask = index.size() - 1;
  for (const IndexEntry& entry : old) {
    if (!entry.pRecord) continue;
    size_t i = IndexSlot(entry.nHash, nMask);
    while (index[i].pRecord) i = (i + 1) & nMask;
    index[i] = entry;
  }
  return true;
}

SymbolRecord* SymbolTable::AddSymbol(const char* pszName, int nKind) {
  return Add(pszName, FullHash(pszName), nKind);
}

SymbolRecord* SymbolTable::Add(const char* pszName, uint32_t nFullHash, int nKind) {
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
  IndexRecord(p, nFullHash);
  return p;
}

// The name's hash is worked out once for the lookup and the new record.
SymbolRecord* SymbolTable::LookupOrAdd(const char* pszName, int nKind) {
  uint32_t nFullHash = FullHash(pszName);
  SymbolRecord* p = Find(pszName, nFullHash);
  return p ? p : Add(pszName, nFullHash, nKind);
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
  index.clear();
  index.shrink_to_fit();
  nIndexed = 0;
}
