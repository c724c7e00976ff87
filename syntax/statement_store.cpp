// Packed statements. A statement's nodes are numbered in the order they are
// packed, the root 0. Each node is written as: a mask of the fields that
// differ from their defaults (the line and the file from the node packed
// before it), its kind, one byte with a 2-bit tag per child slot (left,
// right, target, extra: none, a node packed after this one, or a node
// numbered already, whose number follows), then the fields of the mask.
// Numbers are written 7 bits a byte. Nodes are packed depth first from an
// explicit stack, so no tree depth can exhaust the machine stack.
#include "syntax/statement_store.h"

#include <algorithm>
#include <cstring>

namespace {

enum : uint32_t {
  HAS_TYPE = 1u << 0,
  HAS_TEMP = 1u << 1,
  HAS_MODIFIER = 1u << 2,
  HAS_SYM = 1u << 3,
  HAS_TEXT = 1u << 4,
  HAS_VALUE = 1u << 5,
  NEW_LINE = 1u << 6,
  NEW_POSITION = 1u << 7,
  HAS_DEPTH = 1u << 8,
  HAS_NONCONST = 1u << 9,
};

enum { TAG_NONE = 0, TAG_NEW = 1, TAG_SEEN = 2 };

// The writers of Add put a node's bytes straight into room made for the
// largest node: a mask, a kind, the tags, four child numbers and the ten
// fields, each number at most five bytes, each pointer eight.
constexpr size_t MAX_NODE_BYTES = 5 + 5 + 1 + 4 * 5 + 8 * 5 + 2 * sizeof(void*);

template <typename T>
uint8_t* PutPointer(uint8_t* p, T* pValue) {
  memcpy(p, &pValue, sizeof pValue);
  return p + sizeof pValue;
}

// Statements of up to this many nodes find a node's number by a look at
// the nodes numbered so far; larger ones through the address table.
constexpr size_t SMALL_STATEMENT = 16;

template <typename T>
T* GetPointer(const uint8_t*& p) {
  T* pResult;
  memcpy(&pResult, p, sizeof pResult);
  p += sizeof pResult;
  return pResult;
}

}  // namespace

void StatementStore::Reserve(size_t nMore) {
  if (nBytes + nMore <= nRoom) return;
  size_t nNewRoom = std::max(nRoom * 2, nBytes + nMore);
  // Not value-initialised: the new room stays untouched until it is used.
  std::unique_ptr<uint8_t[]> newBytes(new uint8_t[nNewRoom]);
  if (nBytes) memcpy(newBytes.get(), bytes.get(), nBytes);
  bytes = std::move(newBytes);
  nRoom = nNewRoom;
}

uint32_t StatementStore::PositionIndex(FILE* fp, const char* pszFile) {
  for (size_t i = 0; i < positions.size(); i++)
    if (positions[i].first == fp && positions[i].second == pszFile) return static_cast<uint32_t>(i);
  positions.emplace_back(fp, pszFile);
  return static_cast<uint32_t>(positions.size() - 1);
}

static size_t SlotOf(const ParseNode* pn, size_t nMask) {
  auto n = reinterpret_cast<uintptr_t>(pn);
  return static_cast<size_t>((n >> 4) * 0x9E3779B97F4A7C15ull >> 16) & nMask;
}

bool StatementStore::FindIndex(const ParseNode* pn, uint32_t* pnIndex) const {
  size_t nMask = indexTable.size() - 1;
  for (size_t i = SlotOf(pn, nMask);; i = (i + 1) & nMask) {
    if (!indexTable[i].first) return false;
    if (indexTable[i].first == pn) {
      *pnIndex = indexTable[i].second;
      return true;
    }
  }
}

void StatementStore::AddIndex(const ParseNode* pn, uint32_t nIndex) {
  // Half full at most: grow and put the entries in again.
  if ((usedSlots.size() + 1) * 2 > indexTable.size()) {
    std::vector<std::pair<const ParseNode*, uint32_t>> old;
    for (size_t i : usedSlots) old.push_back(indexTable[i]);
    indexTable.assign(std::max<size_t>(64, indexTable.size() * 2), {nullptr, 0});
    usedSlots.clear();
    for (const auto& entry : old) AddIndex(entry.first, entry.second);
  }
  size_t nMask = indexTable.size() - 1;
  size_t i = SlotOf(pn, nMask);
  while (indexTable[i].first) i = (i + 1) & nMask;
  indexTable[i] = {pn, nIndex};
  usedSlots.push_back(i);
}

void StatementStore::ClearIndex() {
  for (size_t i : usedSlots) indexTable[i] = {nullptr, 0};
  usedSlots.clear();
}

// The number of a node met before in this statement.
bool StatementStore::FindNumber(const ParseNode* pn, uint32_t* pnIndex) const {
  if (numbered.size() > SMALL_STATEMENT) return FindIndex(pn, pnIndex);
  for (size_t i = 0; i < numbered.size(); i++) {
    if (numbered[i] == pn) {
      *pnIndex = static_cast<uint32_t>(i);
      return true;
    }
  }
  return false;
}

// Numbers a node met for the first time.
uint32_t StatementStore::Number(const ParseNode* pn) {
  uint32_t nIndex = static_cast<uint32_t>(numbered.size());
  numbered.push_back(pn);
  if (numbered.size() == SMALL_STATEMENT + 1) {
    // The statement outgrows the look along the list: every node so far
    // goes into the address table.
    if (indexTable.empty()) indexTable.assign(64, {nullptr, 0});
    for (uint32_t i = 0; i < numbered.size(); i++) AddIndex(numbered[i], i);
  } else if (numbered.size() > SMALL_STATEMENT) {
    AddIndex(pn, nIndex);
  }
  return nIndex;
}

// Writes one node at pOut; its children met for the first time are numbered
// and go onto the pending stack, the left one on top.
uint8_t* StatementStore::PackNode(uint8_t* pOut, const ParseNode* pn, int nPrevLine,
                                  const std::pair<FILE*, const char*>& prevPosition) {
  uint32_t nMask = 0;
  if (pn->nType) nMask |= HAS_TYPE;
  if (pn->nTemp) nMask |= HAS_TEMP;
  if (pn->nModifier) nMask |= HAS_MODIFIER;
  if (pn->pSym) nMask |= HAS_SYM;
  if (pn->pszText) nMask |= HAS_TEXT;
  if (pn->nValue) nMask |= HAS_VALUE;
  if (pn->nLine != nPrevLine) nMask |= NEW_LINE;
  if (pn->pSrcFile != prevPosition.first || pn->pszFile != prevPosition.second) nMask |= NEW_POSITION;
  if (pn->nDepth != 1) nMask |= HAS_DEPTH;
  if (pn->nNonConstOperands) nMask |= HAS_NONCONST;
  pOut = PutNumber(pOut, nMask);
  pOut = PutNumber(pOut, static_cast<uint32_t>(pn->nOp));

  const ParseNode* apChildren[4] = {pn->pLeft, pn->pRight, pn->pTarget, pn->pExtra};
  uint32_t anSeen[4];
  const ParseNode* apNew[4];
  int nNew = 0;
  uint8_t cTags = 0;
  for (int k = 0; k < 4; k++) {
    const ParseNode* pnChild = apChildren[k];
    if (!pnChild) continue;
    int nTag = TAG_SEEN;
    if (!FindNumber(pnChild, &anSeen[k])) {
      nTag = TAG_NEW;
      Number(pnChild);
      apNew[nNew++] = pnChild;
    }
    cTags |= static_cast<uint8_t>(nTag << (2 * k));
  }
  // The new children are packed left first.
  while (nNew > 0) pending.push_back(apNew[--nNew]);
  *pOut++ = cTags;
  for (int k = 0; k < 4; k++)
    if (((cTags >> (2 * k)) & 3) == TAG_SEEN) pOut = PutNumber(pOut, anSeen[k]);

  if (nMask & HAS_TYPE) pOut = PutNumber(pOut, static_cast<uint32_t>(pn->nType));
  if (nMask & HAS_TEMP) pOut = PutNumber(pOut, static_cast<uint32_t>(pn->nTemp));
  if (nMask & HAS_MODIFIER) pOut = PutNumber(pOut, static_cast<uint32_t>(pn->nModifier));
  if (nMask & HAS_SYM) pOut = PutPointer(pOut, pn->pSym);
  if (nMask & HAS_TEXT) pOut = PutPointer(pOut, pn->pszText);
  if (nMask & HAS_VALUE) pOut = PutNumber(pOut, static_cast<uint32_t>(pn->nValue));
  if (nMask & NEW_LINE) pOut = PutNumber(pOut, static_cast<uint32_t>(pn->nLine));
  if (nMask & NEW_POSITION) pOut = PutNumber(pOut, PositionIndex(pn->pSrcFile, pn->pszFile));
  if (nMask & HAS_DEPTH) pOut = PutNumber(pOut, static_cast<uint32_t>(pn->nDepth));
  if (nMask & HAS_NONCONST) pOut = PutNumber(pOut, static_cast<uint32_t>(pn->nNonConstOperands));
  return pOut;
}

void StatementStore::Add(const ParseNode* pnStatement) {
  starts.push_back(nBytes);
  if (numbered.size() > SMALL_STATEMENT) ClearIndex();
  numbered.clear();
  Number(pnStatement);
  pending.assign(1, pnStatement);
  int nPrevLine = 0;
  std::pair<FILE*, const char*> prevPosition{nullptr, nullptr};
  while (!pending.empty()) {
    const ParseNode* pn = pending.back();
    pending.pop_back();
    // Room for the largest node, which the buffer keeps when it grows.
    Reserve(MAX_NODE_BYTES);
    nBytes = static_cast<size_t>(PackNode(bytes.get() + nBytes, pn, nPrevLine, prevPosition) - bytes.get());
    nPrevLine = pn->nLine;
    prevPosition = {pn->pSrcFile, pn->pszFile};
  }
}

ParseNode* StatementStore::Unpack(NodeArena& arena, size_t i, std::vector<ParseNode*>* pNodes) const {
  std::vector<ParseNode*>& nodes = *pNodes;
  nodes.clear();
  const uint8_t* p = bytes.get() + starts[i];
  ParseNode* pnRoot = arena.NewBlankNode();
  nodes.push_back(pnRoot);
  std::vector<ParseNode*>& stack = unpackStack;
  stack.assign(1, pnRoot);
  int nPrevLine = 0;
  std::pair<FILE*, const char*> prevPosition{nullptr, nullptr};
  while (!stack.empty()) {
    ParseNode* pn = stack.back();
    stack.pop_back();
    uint32_t nMask = UnpackNumber(p);
    pn->nOp = static_cast<int>(UnpackNumber(p));
    uint8_t cTags = *p++;
    if (cTags) {
      ParseNode** appSlots[4] = {&pn->pLeft, &pn->pRight, &pn->pTarget, &pn->pExtra};
      ParseNode* apNew[4];
      int nNew = 0;
      for (int k = 0; k < 4; k++) {
        switch ((cTags >> (2 * k)) & 3) {
          case TAG_NEW: {
            ParseNode* pnChild = arena.NewBlankNode();
            nodes.push_back(pnChild);
            apNew[nNew++] = pnChild;
            *appSlots[k] = pnChild;
            break;
          }
          case TAG_SEEN:
            *appSlots[k] = nodes[UnpackNumber(p)];
            break;
          default:
            break;
        }
      }
      // The new children are unpacked left first.
      while (nNew > 0) stack.push_back(apNew[--nNew]);
    }

    if (nMask & HAS_TYPE) pn->nType = static_cast<int>(UnpackNumber(p));
    if (nMask & HAS_TEMP) pn->nTemp = static_cast<int>(UnpackNumber(p));
    if (nMask & HAS_MODIFIER) pn->nModifier = static_cast<int>(UnpackNumber(p));
    if (nMask & HAS_SYM) pn->pSym = GetPointer<SymbolRecord>(p);
    if (nMask & HAS_TEXT) pn->pszText = GetPointer<const char>(p);
    if (nMask & HAS_VALUE) pn->nValue = static_cast<int>(UnpackNumber(p));
    pn->nLine = (nMask & NEW_LINE) ? static_cast<int>(UnpackNumber(p)) : nPrevLine;
    if (nMask & NEW_POSITION) prevPosition = positions[UnpackNumber(p)];
    pn->pSrcFile = prevPosition.first;
    pn->pszFile = prevPosition.second;
    if (nMask & HAS_DEPTH) pn->nDepth = static_cast<int>(UnpackNumber(p));
    if (nMask & HAS_NONCONST) pn->nNonConstOperands = static_cast<int>(UnpackNumber(p));
    nPrevLine = pn->nLine;
  }
  return pnRoot;
}
