// The statements of a program between the parse and the code: each tree is
// packed into bytes as soon as it is complete, so that its nodes can go back
// to the arena, and unpacked into fresh nodes when the code is written. A
// node takes about a tenth of its size packed; the program's statements
// never need to be nodes all at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "syntax/parse_node.h"

// Numbers 7 bits a byte, low bits first: PutNumber writes one into room
// the caller has made (at most five bytes), PackNumber appends one (also for
// what the code generator keeps of each statement).
inline uint8_t* PutNumber(uint8_t* p, uint32_t n) {
  while (n >= 0x80) {
    *p++ = static_cast<uint8_t>(n | 0x80);
    n >>= 7;
  }
  *p++ = static_cast<uint8_t>(n);
  return p;
}

inline void PackNumber(std::vector<uint8_t>& out, uint32_t n) {
  uint8_t aBytes[5];
  out.insert(out.end(), aBytes, PutNumber(aBytes, n));
}

inline uint32_t UnpackNumber(const uint8_t*& p) {
  uint32_t n = *p++;
  if (n < 0x80) return n;
  n &= 0x7F;
  for (int nShift = 7;; nShift += 7) {
    uint32_t b = *p++;
    n |= (b & 0x7F) << nShift;
    if (b < 0x80) return n;
  }
}

class StatementStore {
 public:
  // Packs a statement tree (any size, nodes shared within it kept shared).
  // The symbols and texts it points to must outlive the store.
  void Add(const ParseNode* pnStatement);
  size_t Count() const { return starts.size(); }
  // Statement i in fresh nodes of the arena; *pNodes receives every node of
  // it in the order of the packing (the root first), the same order each time.
  ParseNode* Unpack(NodeArena& arena, size_t i, std::vector<ParseNode*>* pNodes) const;
  // A node that stands for the list of stored statements in the grammar's
  // value of a statement list (never looked into).
  ParseNode* ListMark() { return &listMark; }

 private:
  // The packed statements are bytes[0, nBytes); the rest, up to nRoom, is
  // room for more that nothing has written to yet (its pages are not
  // taken until they are written).
  std::unique_ptr<uint8_t[]> bytes;
  size_t nBytes = 0;
  size_t nRoom = 0;
  std::vector<size_t> starts;  // where each statement's bytes begin
  // The source positions met so far (few: one per file).
  std::vector<std::pair<FILE*, const char*>> positions;
  ParseNode listMark;
  // Scratch of Add: the statement's nodes in the order they are numbered;
  // a statement of many nodes also finds them by address through an
  // open-addressed table.
  std::vector<const ParseNode*> numbered;
  std::vector<std::pair<const ParseNode*, uint32_t>> indexTable;
  std::vector<size_t> usedSlots;
  std::vector<const ParseNode*> pending;
  // Scratch of Unpack.
  mutable std::vector<ParseNode*> unpackStack;

  // Makes room for nMore bytes after the packed ones.
  void Reserve(size_t nMore);
  uint32_t PositionIndex(FILE* fp, const char* pszFile);
  uint32_t Number(const ParseNode* pn);
  bool FindNumber(const ParseNode* pn, uint32_t* pnIndex) const;
  bool FindIndex(const ParseNode* pn, uint32_t* pnIndex) const;
  void AddIndex(const ParseNode* pn, uint32_t nIndex);
  void ClearIndex();
  uint8_t* PackNode(uint8_t* pOut, const ParseNode* pn, int nPrevLine,
                    const std::pair<FILE*, const char*>& prevPosition);
};
