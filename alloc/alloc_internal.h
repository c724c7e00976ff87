// Helpers shared by the allocator's source files: sizes, symbol walks by
// exact flag value, and the two class orders.
#pragma once

#include "syntax/symbols.h"
#include "syntax/tokens.h"

// Bytes of one element of a type code: bit 1, byte 1, word 2.
inline int AllocTypeSize(int nFlags) { return (nFlags & VF_TYPEMASK) == VF_WORD ? 2 : 1; }

// Size of a variable in bytes (for a bit variable: its number of bits).
inline int VarSize(const SymbolRecord* pSym) { return AllocTypeSize(pSym->nFlags) * pSym->nCount; }

// Calls fn on every symbol of kind nKind whose nFlags is exactly nFlags,
// oldest first. Symbols added by fn join the end of the walk.
template <typename Fn>
void WalkExact(const SymbolTable* pTab, int nKind, int nFlags, Fn fn) {
  struct Ctx {
    int nKind;
    int nFlags;
    Fn* pFn;
  } ctx{nKind, nFlags, &fn};
  pTab->WalkSymbols(
      [](SymbolRecord* pSym, void* pData) -> int {
        Ctx* c = (Ctx*)pData;
        if (pSym->nKind == c->nKind && pSym->nFlags == c->nFlags) (*c->pFn)(pSym);
        return 0;
      },
      &ctx);
}

// The class orders of the placement walks (word arrays, byte arrays, bit
// arrays, words, bytes, bits) and the access-bank order (scalars first).
inline const int aStandardOrder[6] = {0x104, 0x102, 0x101, 0x004, 0x002, 0x001};
inline const int aAccessOrder[6] = {0x004, 0x002, 0x001, 0x104, 0x102, 0x101};

// A class walk: every value of the order with VF_SYSTEM added, then every
// value without it. Bit classes are left out unless bWithBits.
template <typename Fn>
void WalkClasses(const SymbolTable* pTab, const int* pOrder, bool bWithBits, Fn fn) {
  for (int nSystem : {(int)VF_SYSTEM, 0})
    for (int k = 0; k < 6; k++) {
      if (!bWithBits && (pOrder[k] & VF_TYPEMASK) == VF_BIT) continue;
      WalkExact(pTab, VARNAME, pOrder[k] | nSystem, fn);
    }
}
