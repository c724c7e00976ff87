// Symbol tables: every name the compiler knows (keywords, modifiers, the
// program's names, used macro names) and the generated internal names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/file_search.h"

// Type codes (low byte of nFlags) and flags above them.
enum : int {
  VF_BIT = 1,
  VF_BYTE = 2,
  VF_WORD = 4,
  VF_TYPEMASK = 0xFF,
  VF_ARRAY = 0x100,
  VF_ALIAS = 0x200,
  VF_SYSTEM = 0x400,
  VF_CONST = 0x800,
};

struct SymbolRecord {
  const char* pszName;  // stored in the same allocation, right after the record
  int nKind;            // the token the scanner returns for the name
  int nUseCount;        // macro names: calls written; library pass: found count
  SymbolRecord* pOlder;
  SymbolRecord* pNewer;
  int nFlags;           // type code and VF_ flags
  int nCount;           // elements of a variable; bytes of an EXT variable
  bool bModifierAlias;  // the implicit alias made for a modifier reference
  int nByteOffset;
  int nBitOffset;
  int nModMask;         // modifiers: type codes they apply to
  int nBank;            // requested bank, 16 = access bank, -1 none
  int nPosition;        // requested address, -1 none
  uint16_t nValue;      // value of a constant
  SymbolRecord* pAlias; // alias target; an EXT variable points to itself
  int nLine;            // line of the declaration
  FILE* pSrcFile;       // open source file of the declaration
  const char* pszFile;  // name of that file
  bool bLabelUsed;      // labels: named by a jump or an ASM block
};

typedef int (*SymbolWalkFn)(SymbolRecord* pSym, void* pData);

class SymbolTable {
 public:
  SymbolTable() = default;
  ~SymbolTable();
  SymbolTable(const SymbolTable&) = delete;
  SymbolTable& operator=(const SymbolTable&) = delete;

  SymbolRecord* Lookup(const char* pszName) const;
  // A new record, also when the name is there already (the newest is found).
  SymbolRecord* AddSymbol(const char* pszName, int nKind);
  SymbolRecord* LookupOrAdd(const char* pszName, int nKind);
  SymbolRecord* Locate(int nKind) const;
  int WalkSymbols(SymbolWalkFn pfn, void* pData) const;
  SymbolRecord* Newest() const { return pNewest; }
  // Frees every record: the table is empty again.
  void Clear();

 private:
  // A slot of the index: the record's full hash beside it, so that a probe
  // past another name compares the hashes without touching that record.
  struct IndexEntry {
    uint32_t nHash;
    SymbolRecord* pRecord;
  };

  SymbolRecord* Find(const char* pszName, uint32_t nFullHash) const;
  SymbolRecord* Add(const char* pszName, uint32_t nFullHash, int nKind);
  bool IndexRecord(SymbolRecord* p, uint32_t nFullHash);
  bool GrowIndex();

  // Lookups go through an open-addressed index over the name's hash, which
  // grows with the table (hundreds of thousands of labels).
  std::vector<IndexEntry> index;
  size_t nIndexed = 0;
  SymbolRecord* pNewest = nullptr;
  SymbolRecord* pOldest = nullptr;
};

// The names of one compile: its symbol tables and the names of the files it
// reads. Making them enters the keyword, modifier and format-modifier tables
// into `names` and the internal command names into `generated`
// (std::bad_alloc when a record cannot be made); the compile entry (or a
// test) makes one per compile and hands it on.
struct CompileSymbols {
  CompileSymbols();
  CompileSymbols(const CompileSymbols&) = delete;
  CompileSymbols& operator=(const CompileSymbols&) = delete;
  // Keywords, modifiers, the program's names and labels, the macro names written.
  SymbolTable names;
  // Internal command names and the formatted I/O routines' names.
  SymbolTable generated;
  // The file names the records and parse nodes point to.
  FileNameSet fileNames;
};
