// End-to-end runs of compiled programs: each BASIC program of the table is
// compiled with kzlw for its chip, assembled by kzasm (run by kzlw along
// PATH), and simulated in gpsim from RAM filled with 0x5A, as a chip powers up
// with unknown RAM.  Then variables, SFRs and data EEPROM are checked.
#include <algorithm>

#include "unit/runtime_e2e_table.h"

using namespace e2e;

namespace {

class RuntimeE2E : public ::testing::TestWithParam<E2ECase> {};

TEST_P(RuntimeE2E, ProgramLeavesExpectedState) {
  const E2ECase& c = GetParam();
  SimResult res = CompileAndRun(c.pszChip, c.pszSource, c.nCycles);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  for (const Check& chk : c.checks) {
    std::string sError;
    int n = ReadValue(res, chk.sWhat, sError);
    EXPECT_EQ(sError, "") << chk.sWhat;
    EXPECT_EQ(n, chk.nValue) << chk.sWhat;
  }
  if (HasFailure()) ADD_FAILURE() << res.sLog;
}

INSTANTIATE_TEST_SUITE_P(Programs, RuntimeE2E, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.pszName); });

// Instruction cycles from label t0 to label t1 of a program, measured with
// breakpoints on the labels (the .COD file gives their addresses).
long CyclesBetweenLabels(const std::string& sSource, std::string& sLog) {
  TempDir dir;
  if (!Compile(dir, "16F877A", sSource, sLog)) return -1;
  WriteFile(dir.File("run.stc"), "break e _t0\nbreak e _t1\nrun\nrun\nquit\n");
  ProcessResult r = RunProcess({"gpsim", "-i", "-S", "disable", "-s", dir.File("prog.COD"), "-c",
                                dir.File("run.stc")},
                               dir.Path());
  sLog += r.sOut;
  std::vector<long> stops;
  std::regex reStop(R"((?:^|\n)0x([0-9A-F]{16}) p16f877a)");
  for (auto it = std::sregex_iterator(r.sOut.begin(), r.sOut.end(), reStop); it != std::sregex_iterator(); ++it)
    stops.push_back(std::stol((*it)[1], nullptr, 16));
  return stops.size() == 2 ? stops[1] - stops[0] : -1;
}

// The type-specialised modules at their edges: each row is an operator, its
// operands (B byte, W word, T bit, C constant, with values) and the
// destination (B, W, T, U, or L for an IF jump).  A left operand that is
// also the destination tests the in-place forms (U: the other bit, also
// after a bit operand); "?" is IF a THEN, "!" NOT a.  Programs of 12 rows run on every chip, the second operand and the
// destinations in other banks where the chip has them.
struct EdgeRow {
  const char* pszOp;
  char a;
  int nA;
  char b;
  int nB;
  char d;
};

const EdgeRow kEdges[] = {
    {"+", 'B', 255, 'C', 1, 'B'},          {"+", 'B', 255, 'C', 1, 'W'},
    {"+", 'B', 200, 'B', 100, 'W'},        {"+", 'W', 65535, 'C', 1, 'W'},
    {"+", 'W', 300, 'B', 255, 'W'},        {"+", 'W', 255, 'C', 256, 'W'},
    {"+", 'W', 0x80FF, 'W', 0x7F01, 'W'},  {"+", 'B', 7, 'C', 255, 'B'},
    {"+", 'B', 9, 'C', 0, 'B'},            {"+", 'W', 0x00FF, 'B', 1, 'B'},
    {"-", 'W', 256, 'C', 1, 'W'},          {"-", 'B', 0, 'C', 1, 'W'},
    {"-", 'C', 256, 'B', 1, 'W'},          {"-", 'W', 0x1234, 'W', 0x0235, 'W'},
    {"-", 'B', 7, 'C', 255, 'B'},          {"-", 'B', 5, 'B', 5, 'B'},
    {"-", 'W', 0, 'C', 0x0101, 'W'},       {"-", 'W', 0x0100, 'W', 0x00FF, 'W'},
    {"&", 'W', 0xFFFF, 'C', 0x0F0F, 'W'},  {"&", 'B', 0xF3, 'W', 0xFF3C, 'W'},
    {"|", 'B', 0xF0, 'W', 0x0F00, 'W'},    {"^", 'W', 0xFF00, 'C', 0xFFFF, 'W'},
    {"<<", 'B', 0x81, 'C', 1, 'W'},        {"<<", 'B', 0x81, 'C', 1, 'B'},
    {">>", 'W', 0x8001, 'C', 15, 'W'},     {"<<", 'W', 0x8001, 'C', 16, 'W'},
    {">>", 'B', 0x80, 'C', 8, 'B'},        {"<<", 'W', 0x00FF, 'C', 4, 'W'},
    {"=", 'B', 5, 'C', 5, 'L'},            {"=", 'W', 0x0105, 'C', 5, 'L'},
    {"<>", 'W', 0x1234, 'W', 0x1234, 'L'}, {"<>", 'W', 0x1234, 'W', 0x1334, 'L'},
    {"<", 'B', 0, 'C', 1, 'L'},            {"<=", 'W', 65535, 'C', 65535, 'L'},
    {">", 'W', 256, 'B', 255, 'L'},        {">", 'W', 255, 'C', 256, 'L'},
    {">=", 'W', 0, 'W', 1, 'L'},           {">=", 'B', 255, 'C', 255, 'L'},
    {">", 'W', 0xFF00, 'W', 0x00FF, 'L'},  {"<", 'W', 0x01FF, 'W', 0x0200, 'L'},
    {">=", 'W', 0xFF00, 'C', 0xFF01, 'L'}, {">=", 'W', 0xFF01, 'C', 0xFF01, 'L'},
    {"<", 'W', 0xFFFE, 'C', 0xFFFF, 'L'},  {"<=", 'B', 3, 'W', 0xFF03, 'L'},
    {">", 'B', 3, 'W', 2, 'L'},            {"=", 'B', 0, 'W', 0x0100, 'L'},
    {"*", 'B', 0xC3, 'C', 256, 'W'},       {"*", 'W', 0x8001, 'C', 2, 'W'},
    {"*", 'W', 0xABCD, 'C', 1, 'W'},       {"*", 'W', 0xABCD, 'C', 0, 'W'},
    {"*", 'B', 0x63, 'C', 4, 'B'},         {"*", 'W', 0x1234, 'C', 0x0800, 'W'},
    {"*", 'W', 0x0003, 'C', 0x8000, 'W'},  {"*", 'B', 200, 'C', 7, 'W'},
    {"*", 'W', 0x1234, 'C', 0x1000, 'B'},  {"*", 'W', 0x00FF, 'C', 0x0100, 'W'},
    {"*", 'W', 0x1234, 'C', 8, 'B'},       {"-", 'W', 0x0100, 'W', 0xFF01, 'W'},
    {"+", 'W', 0x1280, 'W', 0xFF80, 'W'},  {"+", 'W', 0x01FF, 'C', 0x0101, 'W'},
    {"-", 'W', 0x0000, 'C', 0xFF01, 'W'},  {"+", 'W', 0x00FF, 'C', 0xFF01, 'W'},
    {"-", 'W', 0x0005, 'B', 6, 'W'},       {"<", 'W', 0x0100, 'W', 0xFF01, 'L'},
    {">=", 'W', 0x0005, 'W', 0x0003, 'L'}, {">", 'W', 0x0005, 'W', 0x0003, 'L'},
    {"<=", 'W', 0xFF00, 'W', 0xFFFF, 'L'}, {"-", 'W', 0x8000, 'C', 1, 'W'},
    {"*", 'B', 200, 'C', 300, 'W'},        {"*", 'W', 0x1234, 'W', 0x0101, 'W'},
    {"*", 'B', 255, 'B', 255, 'W'},        {"*", 'W', 300, 'B', 200, 'W'},
    {"*", 'B', 13, 'B', 11, 'B'},          {"*", 'W', 0xFFFF, 'C', 0xFFFF, 'W'},
    {">", 'B', 255, 'C', 255, 'L'},        {"<=", 'B', 255, 'C', 255, 'L'},
    {"<", 'B', 255, 'C', 256, 'L'},        {">=", 'B', 0, 'C', 0, 'L'},
    {"=", 'B', 44, 'C', 300, 'L'},         {"<>", 'B', 44, 'C', 300, 'L'},
    {"<", 'B', 0, 'C', 0, 'L'},            {">=", 'B', 255, 'C', 256, 'L'},
    {"=", 'T', 1, 'C', 1, 'L'},            {"=", 'T', 0, 'C', 1, 'L'},
    {"<>", 'T', 0, 'C', 0, 'L'},           {">", 'T', 1, 'C', 0, 'L'},
    {"<", 'T', 1, 'C', 1, 'L'},            {"<=", 'T', 1, 'C', 256, 'L'},
    {"=", 'T', 0, 'C', 256, 'L'},          {">=", 'C', 1, 'T', 1, 'L'},
    {"<", 'C', 0, 'T', 1, 'L'},            {">", 'T', 0, 'C', 65535, 'L'},
    {"?", 'T', 1, 'C', 0, 'L'},            {"!", 'T', 1, 'C', 0, 'L'},
    {"?", 'B', 0, 'C', 0, 'L'},            {"!", 'B', 0, 'C', 0, 'L'},
    {"?", 'W', 0x0100, 'C', 0, 'L'},       {"!", 'W', 0x0100, 'C', 0, 'L'},
    {">", 'B', 200, 'B', 100, 'B'},        {"=", 'W', 0x1234, 'W', 0x1234, 'W'},
    {"<>", 'W', 0x1234, 'C', 0x1334, 'T'}, {"<", 'B', 0, 'C', 0, 'W'},
    {">=", 'B', 5, 'C', 0, 'T'},           {"<=", 'W', 65535, 'C', 65535, 'B'},
    {">", 'W', 256, 'B', 255, 'T'},        {"=", 'B', 0, 'W', 0x0100, 'B'},
    {"<", 'C', 3, 'B', 4, 'B'},            {">", 'B', 3, 'C', 3, 'T'},
    {"<>", 'B', 7, 'C', 7, 'W'},           {"<", 'W', 0x01FF, 'W', 0x0200, 'T'},
    {"MIN", 'B', 200, 'B', 100, 'B'},      {"MAX", 'B', 200, 'B', 100, 'W'},
    {"MAX", 'B', 100, 'B', 200, 'B'},      {"MIN", 'B', 100, 'B', 100, 'W'},
    {"MIN", 'B', 5, 'C', 5, 'B'},          {"MIN", 'B', 7, 'C', 300, 'W'},
    {"MAX", 'B', 7, 'C', 300, 'W'},        {"MAX", 'B', 7, 'C', 300, 'B'},
    {"MAX", 'B', 255, 'C', 0, 'B'},        {"MIN", 'B', 0, 'C', 255, 'W'},
    {"MAX", 'B', 9, 'C', 10, 'B'},         {"MIN", 'B', 11, 'C', 10, 'B'},
    {"^", 'T', 1, 'C', 1, 'T'},            {"^", 'T', 0, 'C', 3, 'T'},
    {"^", 'T', 1, 'C', 2, 'T'},            {"&", 'T', 1, 'C', 2, 'T'},
    {"&", 'T', 1, 'C', 1, 'T'},            {"|", 'T', 0, 'C', 1, 'T'},
    {"|", 'T', 0, 'C', 0, 'T'},            {"!", 'T', 0, 'C', 0, 'T'},
    {"^", 'T', 1, 'C', 1, 'U'},            {"^", 'T', 1, 'C', 0, 'U'},
    {"&", 'T', 0, 'C', 1, 'U'},            {"|", 'T', 1, 'C', 0, 'U'},
    {"!", 'T', 1, 'C', 0, 'U'},            {"!", 'T', 0, 'C', 0, 'U'},
    {"=", 'W', 0x1234, 'W', 0x1234, 'L'},  {"=", 'W', 0x1234, 'W', 0x1334, 'L'},
    {"=", 'W', 0x1235, 'W', 0x1234, 'L'},  {"<>", 'W', 0x1235, 'C', 0x1234, 'L'},
    {"<>", 'B', 5, 'W', 0x0005, 'L'},      {"=", 'W', 0x0005, 'B', 5, 'L'},
    {"=", 'C', 0, 'W', 0x0100, 'L'},       {"<>", 'W', 0x00FF, 'C', 0x00FF, 'L'},
    {"=", 'W', 0x0034, 'C', 0x1234, 'L'},  {"<>", 'W', 0x1234, 'C', 0x1234, 'L'},
    {"<", 'W', 0x0105, 'C', 0x10, 'L'},    {"<", 'W', 0x0005, 'C', 0x10, 'L'},
    {">=", 'W', 0x0100, 'C', 0xFF, 'L'},   {">", 'C', 5, 'W', 0x0100, 'L'},
    {"<", 'C', 200, 'W', 0x00C8, 'L'},     {"<", 'C', 200, 'W', 0x0100, 'L'},
    {"<=", 'W', 0x00FF, 'B', 255, 'L'},    {"<", 'B', 3, 'W', 0x0100, 'W'},
    {"//", 'W', 54321, 'C', 10, 'W'},      {"//", 'W', 65535, 'C', 128, 'W'},
    {"//", 'B', 255, 'C', 7, 'B'},         {"//", 'W', 65535, 'C', 129, 'W'},
    {"//", 'B', 250, 'C', 7, 'W'},         {"//", 'W', 1000, 'C', 1, 'W'},
    {"=", 'T', 1, 'T', 1, 'L'},            {"=", 'T', 0, 'T', 1, 'L'},
    {"<>", 'T', 1, 'T', 0, 'L'},           {"<>", 'T', 0, 'T', 0, 'L'},
    {">", 'T', 1, 'T', 0, 'L'},            {">", 'T', 1, 'T', 1, 'L'},
    {"<", 'T', 0, 'T', 1, 'L'},            {"<", 'T', 1, 'T', 1, 'L'},
    {">=", 'T', 0, 'T', 1, 'L'},           {">=", 'T', 1, 'T', 0, 'L'},
    {"<=", 'T', 1, 'T', 0, 'L'},           {"<=", 'T', 0, 'T', 0, 'L'},
    {"/", 'W', 65535, 'W', 40000, 'W'},    {"//", 'W', 65535, 'W', 40000, 'W'},
    {"/", 'W', 65535, 'W', 32768, 'W'},    {"//", 'W', 65534, 'W', 32769, 'W'},
    {"//", 'W', 40000, 'W', 65535, 'W'},   {"/", 'W', 65535, 'W', 65535, 'W'},
    {"/", 'W', 54321, 'W', 7, 'W'},        {"//", 'W', 54321, 'B', 10, 'B'},
    {"*", 'B', 0, 'B', 255, 'W'},          {"*", 'B', 255, 'B', 1, 'W'},
    {"*", 'B', 128, 'B', 2, 'B'},          {"*", 'B', 0x81, 'C', 0x81, 'W'},
};

int EdgeValue(const EdgeRow& e) {
  std::string op = e.pszOp;
  long a = e.nA, b = e.nB, v = 0;
  if (op == "+") v = a + b;
  if (op == "-") v = a - b;
  if (op == "&") v = a & b;
  if (op == "|") v = a | b;
  if (op == "^") v = a ^ b;
  if (op == "*") v = a * b;
  if (op == "/") v = a / b;
  if (op == "//") v = a % b;
  if (op == "<<") v = b >= 16 ? 0 : a << b;
  if (op == ">>") v = b >= 16 ? 0 : a >> b;
  if (op == "=") v = a == b;
  if (op == "<>") v = a != b;
  if (op == "<") v = a < b;
  if (op == "<=") v = a <= b;
  if (op == ">") v = a > b;
  if (op == ">=") v = a >= b;
  if (op == "MIN") v = std::min(a, b);
  if (op == "MAX") v = std::max(a, b);
  if (op == "?") v = a != 0;
  if (op == "!") v = a == 0;
  return int(v & (e.d == 'B' ? 0xFF : e.d == 'T' || e.d == 'U' ? 1 : 0xFFFF));
}

// One row as BASIC statements that leave the result in r[k].
std::string EdgeStatements(const EdgeRow& e, int k) {
  auto Operand = [](char kind, int n, const char* pszByte, const char* pszWord, const char* pszBit,
                    std::string& sSet) {
    if (kind == 'C') return std::to_string(n);
    std::string sVar = kind == 'B' ? pszByte : kind == 'W' ? pszWord : pszBit;
    sSet += sVar + " = " + std::to_string(n) + "\n";
    return sVar;
  };
  std::string sSet;
  std::string op = e.pszOp;
  std::string sA = Operand(e.a, e.nA, "b1", "w1", "t1", sSet);
  std::string sExpr = op == "?" ? sA : op == "!" ? "NOT " + sA : sA + " " + op + " " +
                                                                     Operand(e.b, e.nB, "b2", "w2", "t2", sSet);
  std::string sR = "r[" + std::to_string(k) + "] = ";
  if (e.d == 'L') return sSet + "dw = 0\nIF " + sExpr + " THEN dw = 1\n" + sR + "dw\n";
  auto Dst = [&](char kind, const char* pszIn, const char* pszOut) { return e.a == kind ? pszIn : pszOut; };
  std::string sDst = e.d == 'B'   ? Dst('B', "b1", "db")
                     : e.d == 'T' ? Dst('T', "t1", "dt")
                     : e.d == 'U' ? "dt"
                                  : Dst('W', "w1", "dw");
  return sSet + sDst + " = " + sExpr + "\n" + sR + sDst + "\n";
}

TEST(SpecialisedModules, EdgesOnEveryChip) {
  const size_t kRows = 12;
  for (const char* pszChip : {"16F84A", "16F628A", "16F877A", "16F88"}) {
    bool bBanks = std::string(pszChip) != "16F84A";
    for (size_t nFirst = 0; nFirst < std::size(kEdges); nFirst += kRows) {
      std::string sSource = "b1 VAR BYTE\nw1 VAR WORD\nt1 VAR BIT\nr VAR WORD[12]\n";
      sSource += bBanks ? "b2 VAR BYTE BANK1\nw2 VAR WORD BANK1\nt2 VAR BIT BANK1\ndb VAR BYTE BANK2\n"
                          "dw VAR WORD BANK2\ndt VAR BIT BANK2\n"
                        : "b2 VAR BYTE\nw2 VAR WORD\nt2 VAR BIT\ndb VAR BYTE\ndw VAR WORD\ndt VAR BIT\n";
      size_t nEnd = std::min(nFirst + kRows, std::size(kEdges));
      for (size_t i = nFirst; i < nEnd; i++) sSource += EdgeStatements(kEdges[i], int(i - nFirst));
      sSource += "END\n";
      SimResult res = CompileAndRun(pszChip, sSource, 20000);
      ASSERT_TRUE(res.bBuilt) << pszChip << "\n" << sSource << res.sLog;
      for (size_t i = nFirst; i < nEnd; i++) {
        std::string sError;
        int n = ReadValue(res, "r+" + std::to_string(2 * (i - nFirst)) + ":w", sError);
        EXPECT_EQ(n, EdgeValue(kEdges[i])) << pszChip << ": " << EdgeStatements(kEdges[i], 0) << sError;
      }
    }
  }
}

// FOR at the top of the type with constant steps.
const char* kForEdges = R"(
b VAR BYTE
w VAR WORD
n VAR BYTE
m VAR BYTE
k VAR BYTE
n = 0
FOR b = 250 TO 255 STEP 5
  n = n + 1
NEXT
m = 0
FOR w = 65530 TO 65535 STEP 3
  m = m + 1
NEXT
k = 0
FOR k = 3 TO 0 STEP -2
NEXT
END
)";

TEST(SpecialisedModules, ForAtTheTopOfTheType) {
  SimResult res = CompileAndRun("16F877A", kForEdges, 20000);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  std::string sError;
  EXPECT_EQ(ReadValue(res, "n", sError), 2);
  EXPECT_EQ(ReadValue(res, "b", sError), 4);
  EXPECT_EQ(ReadValue(res, "m", sError), 2);
  EXPECT_EQ(ReadValue(res, "w:w", sError), 0);
  EXPECT_EQ(ReadValue(res, "k", sError), 255);
  EXPECT_EQ(sError, "");
}

// FOR/NEXT with a byte counter: a NEXT of step 1 that tests the counter
// itself against the loop's constant or byte limit and jumps past the test
// at the top, beside the loops that keep the test at the top (other steps,
// a variable step, a limit of 255).  Each row: the loop line, its body
// (which counts passes in c), the passes and the counter after the loop.
struct ForRow {
  const char* pszFor;
  const char* pszBody;
  int nPasses;
  int nAfter;
};

const ForRow kForRows[] = {
    {"n = 0\nFOR i = 0 TO 0", "c = c + 1", 1, 1},
    {"FOR i = 250 TO 254", "c = c + 1", 5, 255},
    {"FOR i = 250 TO 255", "c = c + 1", 6, 0},
    {"FOR i = 5 TO 3", "c = c + 1", 0, 5},
    {"n = 254\nFOR i = 252 TO n", "c = c + 1", 3, 255},
    {"n = 255\nFOR i = 253 TO n", "c = c + 1", 3, 0},
    {"FOR i = 0 TO 9", "c = c + 1\nIF i = 3 THEN i = 255", 4, 0},
    {"FOR i = 0 TO 9", "c = c + 1\nIF i = 3 THEN i = 200", 4, 201},
    {"s = 3\nFOR i = 0 TO 10 STEP s", "c = c + 1", 4, 12},
    {"n = 7\nFOR i = 0 TO n", "c = c + 1\nn = 3", 4, 4},
    {"FOR i = 0 TO 3", "FOR j = 0 TO 2\nc = c + 1\nNEXT", 12, 4},
    {"FOR i = 0 TO 254 STEP 2", "c = c + 1", 128, 0},
    {"n = 40\nFOR i = 250 TO 300 - n", "c = c + 1", 6, 0},
    {"n = 50\nFOR i = 200 TO 10 - n", "c = c + 1", 56, 0},
    {"n = 58\nFOR i = 0 TO 60 - n", "c = c + 1", 3, 3},
    {"s = 100\nFOR i = 0 TO 255 STEP s", "c = c + 1", 3, 44},
    {"s = 0\nFOR i = 254 TO 255 STEP s", "c = c + 1\nIF c = 5 THEN s = 1", 6, 0},
    {"s = 3\nFOR i = 10 TO 0 STEP -s", "c = c + 1", 4, 254},
};

TEST(SpecialisedModules, ByteForLoopsOnEveryChip) {
  const size_t kRows = 12;  // per program: the 16F84A's RAM
  for (const char* pszChip : {"16F84A", "16F628A", "16F877A", "16F88"}) {
    bool bBanks = std::string(pszChip) != "16F84A";
    for (size_t nFirst = 0; nFirst < std::size(kForRows); nFirst += kRows) {
      size_t nEnd = std::min(nFirst + kRows, std::size(kForRows));
      std::string sSource = bBanks ? "i VAR BYTE BANK1\nn VAR BYTE BANK2\n" : "i VAR BYTE\nn VAR BYTE\n";
      sSource += "j VAR BYTE\ns VAR BYTE\nc VAR BYTE\nr VAR BYTE[24]\n";
      for (size_t k = nFirst; k < nEnd; k++) {
        const ForRow& f = kForRows[k];
        sSource += std::string("c = 0\n") + f.pszFor + "\n" + f.pszBody + "\nNEXT\nr[" +
                   std::to_string(2 * (k - nFirst)) + "] = c\nr[" + std::to_string(2 * (k - nFirst) + 1) + "] = i\n";
      }
      sSource += "END\n";
      SimResult res = CompileAndRun(pszChip, sSource, 40000);
      ASSERT_TRUE(res.bBuilt) << pszChip << "\n" << sSource << res.sLog;
      for (size_t k = nFirst; k < nEnd; k++) {
        std::string sError;
        EXPECT_EQ(ReadValue(res, "r+" + std::to_string(2 * (k - nFirst)), sError), kForRows[k].nPasses)
            << pszChip << ": " << kForRows[k].pszFor << sError;
        EXPECT_EQ(ReadValue(res, "r+" + std::to_string(2 * (k - nFirst) + 1), sError), kForRows[k].nAfter)
            << pszChip << ": " << kForRows[k].pszFor << sError;
      }
    }
  }
}

// IRP across a loop and a multiply: the loop goes on past its test with
// the IRP the test had (the NEXT puts it back after an array in bank 2),
// and a multiply routine leaves it as it was, as does the jump around a
// division routine assembled at its first use.
const char* kLoopIrp = R"(
i VAR BYTE
k VAR BYTE
t VAR BYTE
lo VAR BYTE[4]
lo2 VAR BYTE[4]
lo3 VAR BYTE[4]
hi VAR BYTE[4] BANK2
k = 3
FOR i = 0 TO 3
  lo[i] = i + 1
  hi[i] = i + 5
NEXT
FOR i = 0 TO 3
  t = hi[i] * k
  lo2[i] = t
NEXT
i = 2
t = hi[i] // 5
lo3[i] = t
END
)";

TEST(SpecialisedModules, LoopsAndMultipliesKeepIrp) {
  for (const char* pszChip : {"16F628A", "16F877A"}) {
    SimResult res = CompileAndRun(pszChip, kLoopIrp, 20000);
    ASSERT_TRUE(res.bBuilt) << pszChip << res.sLog;
    for (int k = 0; k < 4; k++) {
      std::string sError, sAt = "+" + std::to_string(k);
      EXPECT_EQ(ReadValue(res, "lo" + sAt, sError), k + 1) << pszChip << sError;
      EXPECT_EQ(ReadValue(res, "hi" + sAt, sError), k + 5) << pszChip << sError;
      EXPECT_EQ(ReadValue(res, "lo2" + sAt, sError), 3 * (k + 5)) << pszChip << sError;
    }
    std::string sError;
    EXPECT_EQ(ReadValue(res, "lo3+2", sError), 7 % 5) << pszChip << sError;
  }
}

// A word whose high byte the module just above cleared (AND of a byte with
// a constant, a byte array element read into a word) added to or taken
// from a word in place as a byte: the carry and borrow into the high byte.
struct ZeroHighRow {
  const char* pszStatements;  // leave the result in r
  int nValue;
};

const ZeroHighRow kZeroHighRows[] = {
    {"w = $00FF\nb = 1\nw = w + (b & 1)\nr = w", 0x0100},
    {"w = $0100\nb = 5\nw = w - (b & 7)\nr = w", 0x00FB},
    {"w = $FFFF\nb = $FF\nw = w + (b & $FF0F)\nr = w", 0x000E},
    {"w = $FFF0\ni = 2\na[2] = 200\nv = a[i]\nw = w + v\nr = w", 0x00B8},
    {"w = $FFF0\ni = 2\na[2] = 200\nv = a[i]\nw = w + v\nr = v", 200},
    {"w = 0\nb = 1\nv = w - (b & 1)\nr = v", 0xFFFF},
    {"w = $1280\nb = $81\nw = w - (b & $F0)\nr = w", 0x1200},
    {"w = $00FF\nv = 54321\nw = w + (v // 10)\nr = w", 0x0100},
    {"w = $0100\nb = 250\nw = w - (b // 7)\nr = w", 0x00FB},
};

TEST(SpecialisedModules, WordsWithAClearedHighByte) {
  for (const char* pszChip : {"16F84A", "16F877A"}) {
    bool bBanks = std::string(pszChip) != "16F84A";
    std::string sSource = bBanks ? "w VAR WORD BANK1\n" : "w VAR WORD\n";
    sSource += "v VAR WORD\nb VAR BYTE\ni VAR BYTE\na VAR BYTE[4]\nr VAR WORD\nq VAR WORD[8]\n";
    for (size_t k = 0; k < std::size(kZeroHighRows); k++)
      sSource += std::string(kZeroHighRows[k].pszStatements) + "\nq[" + std::to_string(k) + "] = r\n";
    sSource += "END\n";
    SimResult res = CompileAndRun(pszChip, sSource, 20000);
    ASSERT_TRUE(res.bBuilt) << pszChip << "\n" << sSource << res.sLog;
    for (size_t k = 0; k < std::size(kZeroHighRows); k++) {
      std::string sError;
      EXPECT_EQ(ReadValue(res, "q+" + std::to_string(2 * k) + ":w", sError), kZeroHighRows[k].nValue)
          << pszChip << ": " << kZeroHighRows[k].pszStatements << sError;
    }
  }
}

// The neighbour-element program of the shared table (its array in bank 2
// there, also on the PIC18) with the array in the other banks, on the
// enhanced core too.
const struct {
  const char* pszChip;
  const char* pszBank;
} kNeighbourRows[] = {
    {"16F84A", ""}, {"16F628A", " BANK2"}, {"16F877A", ""}, {"16F877A", " BANK1"}, {"16F877A", " BANK3"},
    {"16F1709", " BANK2"},
};

TEST(SpecialisedModules, NeighbourElementsInEveryBank) {
  for (const auto& row : kNeighbourRows) {
    std::string sSource = std::string("n VAR BYTE[10]") + row.pszBank + kNeighbourBody;
    SimResult res = CompileAndRun(row.pszChip, sSource, 40000);
    ASSERT_TRUE(res.bBuilt) << row.pszChip << row.pszBank << res.sLog;
    for (const Check& chk : kNeighbourChecks) {
      std::string sError;
      EXPECT_EQ(ReadValue(res, chk.sWhat, sError), chk.nValue) << row.pszChip << row.pszBank << " " << chk.sWhat
                                                              << sError;
    }
  }
}

// Every benchmark kernel of bench/ that names its result ("' result: res =
// N") still computes it.
TEST(BenchKernels, ComputeTheirResults) {
  int nSeen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(KZL_SOURCE_DIR) + "/bench")) {
    if (entry.path().extension() != ".bas") continue;
    std::string sSource = ReadFile(entry.path().string());
    std::smatch m;
    if (!std::regex_search(sSource, m, std::regex(R"(' result: res = (\d+))"))) continue;
    nSeen++;
    SimResult res = CompileAndRun("16F877A", sSource, 3000000);
    ASSERT_TRUE(res.bBuilt) << entry.path() << res.sLog;
    std::string sError;
    EXPECT_EQ(ReadValue(res, "res:w", sError), std::stoi(m[1])) << entry.path() << sError;
  }
  EXPECT_GE(nSeen, 8);
}

TEST(RuntimeTiming, PauseAndPauseusKeepTheClock) {
  struct {
    int nOsc;
    const char* pszWait;
    long nExpected;  // instruction cycles
    long nTolerance;
  } const cases[] = {
      {4, "PAUSE 10", 10000, 100},      // 1%
      {20, "PAUSE 10", 50000, 500},     // 1%
      {4, "PAUSEUS 1000", 1000, 40},    // 16 us steps plus the call
      {20, "PAUSEUS 1000", 5000, 60},   // 2 us steps plus the call
      {1, "PAUSEUS 1000", 250, 30},     // 64 us steps plus the call
      {2, "PAUSEUS 1000", 500, 30},     // 32 us steps plus the call
      {3, "PAUSEUS 1000", 750, 30},     // 16 us steps plus the call
      {1, "PAUSE 10", 2500, 25},
  };
  for (const auto& c : cases) {
    std::string sSource = "DEFINE OSC " + std::to_string(c.nOsc) + "\nx VAR BYTE\nx = 0\nt0:\n" +
                          c.pszWait + "\nt1:\nx = 1\nEND\n";
    std::string sLog;
    long n = CyclesBetweenLabels(sSource, sLog);
    EXPECT_NEAR(n, c.nExpected, c.nTolerance) << c.pszWait << " at " << c.nOsc << " MHz\n" << sLog;
  }
}

}  // namespace
