// The operator table and its index by node kind.
#include "syntax/operators.h"

#include <array>

#include "syntax/tokens.h"

namespace {

// Folding keeps 32 bits; the caller cuts the result to 16. A shift by 32
// or more moves every bit out, as the library's shift by 16 or more does.
std::optional<uint32_t> FoldMul(uint32_t l, uint32_t r) { return l * r; }
std::optional<uint32_t> FoldAdd(uint32_t l, uint32_t r) { return l + r; }
std::optional<uint32_t> FoldSub(uint32_t l, uint32_t r) { return l - r; }
std::optional<uint32_t> FoldDiv(uint32_t l, uint32_t r) {
  if (r == 0) return std::nullopt;
  return l / r;
}
std::optional<uint32_t> FoldAnd(uint32_t l, uint32_t r) { return l & r; }
std::optional<uint32_t> FoldOr(uint32_t l, uint32_t r) { return l | r; }
std::optional<uint32_t> FoldXor(uint32_t l, uint32_t r) { return l ^ r; }
std::optional<uint32_t> FoldShiftLeft(uint32_t l, uint32_t r) { return r < 32 ? l << r : 0; }
std::optional<uint32_t> FoldShiftRight(uint32_t l, uint32_t r) { return r < 32 ? l >> r : 0; }

// A binary operator, a comparison (a test with its negation and LOOKDOWN2
// number), a unary operator.
constexpr OperatorInfo Binary(int nKind, const char* pszMacro, bool bInfix, FoldFunction fold = nullptr) {
  return {.nKind = nKind, .pszMacro = pszMacro, .bInfix = bInfix, .fold = fold};
}
constexpr OperatorInfo Compare(int nKind, const char* pszMacro, int nNegation, int nLookdownTest) {
  return {.nKind = nKind, .pszMacro = pszMacro, .bBoolean = true, .bInfix = true,
          .nNegation = nNegation, .nLookdownTest = nLookdownTest};
}
constexpr OperatorInfo Unary(int nKind, const char* pszMacro, bool bBoolean = false, int nNegation = 0) {
  return {.nKind = nKind, .pszMacro = pszMacro, .bUnary = true, .bBoolean = bBoolean, .nNegation = nNegation};
}

constexpr bool INFIX = true;

constexpr OperatorInfo aOperators[] = {
    Binary('*', "MUL", INFIX, FoldMul),
    Binary('+', "ADD", INFIX, FoldAdd),
    Binary('-', "SUB", INFIX, FoldSub),
    Binary('/', "DIV", INFIX, FoldDiv),
    Binary(AND, "AND", INFIX, FoldAnd),
    Binary(OR, "OR", INFIX, FoldOr),
    Binary(XOR, "XOR", INFIX, FoldXor),
    Binary(SHIFTL, "SHIFTL", INFIX, FoldShiftLeft),
    Binary(SHIFTR, "SHIFTR", INFIX, FoldShiftRight),
    Binary(NAND, "NAND", INFIX),
    Binary(NOR, "NOR", INFIX),
    Binary(NXOR, "NXOR", INFIX),
    Binary(LAND, "LAND", INFIX),
    Binary(LOR, "LOR", INFIX),
    Binary(LXOR, "LXOR", INFIX),
    Binary(LNAND, "LNAND", INFIX),
    Binary(LNOR, "LNOR", INFIX),
    Binary(LNXOR, "LNXOR", INFIX),
    Binary(MULHIGH, "MULHIGH", INFIX),
    Binary(MULMID, "MULMID", INFIX),
    Binary(MOD, "MOD", INFIX),
    Binary(MIN, "MIN", INFIX),
    Binary(MAX, "MAX", INFIX),
    Binary(DIG, "DIG", INFIX),
    Binary(REV, "REV", INFIX),
    Compare(CMPEQ, "CMPEQ", CMPNE, 0),
    Compare(CMPNE, "CMPNE", CMPEQ, 1),
    Compare(CMPGT, "CMPGT", CMPLE, 2),
    Compare(CMPLT, "CMPLT", CMPGE, 3),
    Compare(CMPLE, "CMPLE", CMPGT, 4),
    Compare(CMPGE, "CMPGE", CMPLT, 5),
    // Array element read (array, index) and store (array, index, value).
    Binary(AOUT, "AOUT", !INFIX),
    Binary(AIN, "AIN", !INFIX),
    // The step of a FOR loop, up and down: counter, step and loop top.
    Binary(NEXTX, "NEXT", !INFIX),
    Binary(NEXTM, "NEXTM", !INFIX),
    Unary('~', "NOT"),
    Unary(UMINUS, "UMINUS"),
    Unary(ABS, "ABS"),
    Unary(COS, "COS"),
    Unary(SIN, "SIN"),
    Unary(DCD, "DCD"),
    Unary(NCD, "NCD"),
    Unary(SQR, "SQR"),
    Unary(DIV32, "DIV32"),
    // NOT has no test with the opposite outcome of its own.
    Unary(LNOT, "LNOT", true),
    // The tests of one operand: jump when it is true, when it is false.
    Unary(CMPT, "CMPT", true, CMPF),
    Unary(CMPF, "CMPF", true, CMPT),
};

// The position of each kind's record in aOperators, -1 for other kinds. A
// kind listed twice stops the build (a throw cannot be evaluated here).
constexpr auto aIndex = [] {
  std::array<int8_t, NODEKIND_LIMIT> a{};
  a.fill(-1);
  for (size_t i = 0; i < std::size(aOperators); i++) {
    if (a[aOperators[i].nKind] >= 0) throw "operator kind listed twice";
    a[aOperators[i].nKind] = static_cast<int8_t>(i);
  }
  return a;
}();

}  // namespace

const OperatorInfo* FindOperator(int nKind) {
  if (nKind < 0 || nKind >= NODEKIND_LIMIT || aIndex[nKind] < 0) return nullptr;
  return &aOperators[aIndex[nKind]];
}

std::span<const OperatorInfo> AllOperators() { return aOperators; }
