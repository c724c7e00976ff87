// Symbol tables: 1021 hash buckets (ELF hash of the lower-cased name) and a
// doubly linked list of all records in insertion order.
#include "parser/symbols.h"

#include <cstdlib>
#include <cstring>
#include <new>

// Keeps named records that each table owns, reachable by name through a hash bucket and by kind or
// age through one list. LookupOrAdd searches first and adds only on a miss, so a repeated name
// returns the existing record with its old kind. Every record sits in both chains, which must
// change together. Pointers handed out stay valid until Clear or the destructor frees the records.
SymbolTable MainSymbols;
SymbolTable GeneratedNames;

static inline int LowerAscii(int ch) { return (ch >= 'A' && ch <= 'Z') ? ch + ('a' - 'A') : ch; }

static bool SameName(const char* a, const char* b) {
  for (; *a && *b; a++, b++)
    if (LowerAscii((unsigned char)*a) != LowerAscii((unsigned char)*b)) return false;
  return *a == *b;
}

SymbolTable::~SymbolTable() { Clear(); }

// Case is folded here exactly as in SameName, or equal names could land in different buckets. "AB"
// gives 97 * 16 + 98 = 1650, and 1650 % 1021 = 629.
int SymbolTable::HashName(const char* pszName) {
  uint32_t h = 0;
  for (const unsigned char* p = (const unsigned char*)pszName; *p; p++) {
    h = (h << 4) + (uint32_t)LowerAscii(*p);
    uint32_t g = h & 0xF0000000u;
    if (g) {
      h &= ~g;
      h ^= g >> 24;
    }
  }
  return (int)(h % SYMBOL_BUCKETS);
}

SymbolRecord* SymbolTable::Lookup(const char* pszName) const {
  for (SymbolRecord* p = apBuckets[HashName(pszName)]; p; p = p->pNextInBucket)
    if (SameName(p->pszName, pszName)) return p;
  return nullptr;
}

// Does not look for duplicates, and nBucket must equal HashName(pszName) or Lookup will miss the
// record. Record and name share one block, so a single free releases both. Returns null when
// memory runs out.
SymbolRecord* SymbolTable::AddSymbol(const char* pszName, int nKind, int nBucket) {
  size_t nLen = strlen(pszName);
  void* pMem = malloc(sizeof(SymbolRecord) + nLen + 1);
  if (!pMem) return nullptr;
  SymbolRecord* p = new (pMem) SymbolRecord();  // value-initialised: all zero
  char* pszText = (char*)(p + 1);
  memcpy(pszText, pszName, nLen + 1);
  p->pszName = pszText;
  p->nKind = nKind;
  p->nBucket = nBucket;
  p->pOlder = pNewest;
  if (pNewest) pNewest->pNewer = p;
  pNewest = p;
  if (!pOldest) pOldest = p;
  p->pNextInBucket = apBuckets[nBucket];
  if (apBuckets[nBucket]) apBuckets[nBucket]->pPrevInBucket = p;
  apBuckets[nBucket] = p;
  return p;
}

SymbolRecord* SymbolTable::LookupOrAdd(const char* pszName, int nKind) {
  SymbolRecord* p = Lookup(pszName);
  return p ? p : AddSymbol(pszName, nKind, HashName(pszName));
}

// Starts at the newest record, so the last one loaded wins for a shared kind.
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
  memset(apBuckets, 0, sizeof apBuckets);
}
