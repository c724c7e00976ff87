// The end-to-end table of the run-time library: BASIC programs with the
// values they leave, and the helpers that compile a program with kzlw, run
// it in gpsim from RAM filled with 0x5A and read variables, SFRs and data
// EEPROM back.  test_runtime_e2e.cpp runs it on the 14-bit chips,
// test_sim_pic18_e2e.cpp on PIC18 parts.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/test_support.h"

// Inline definitions in a named namespace: every test that includes the
// table gets the same helpers, and none is unused in one of them.
namespace e2e {

struct SimResult {
  bool bBuilt = false;
  std::string sLog;                   // compiler and simulator output, for failures
  std::map<std::string, int> mSyms;   // variable name (as in the .ASM) -> address
  std::map<int, int> mRam, mEeprom;
};

// gpsim 0.31 models the 16F84 but not the 16F84A; the code is the same.
inline std::string SimProcessor(const std::string& sChip) {
  if (sChip == "16F84A") return "p16f84";
  std::string s = "p" + sChip;
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

inline std::string PathWithBuild() {
  const char* psz = std::getenv("PATH");
  return std::string("PATH=") + KZL_BUILD_DIR + ":" + (psz ? psz : "/usr/bin:/bin");
}

// Compiles sSource for sChip in dir; returns false (with the log) when no
// .HEX came out.
inline bool Compile(const TempDir& dir, const std::string& sChip, const std::string& sSource,
             std::string& sLog) {
  WriteFile(dir.File("prog.bas"), sSource);
  ProcessResult r = RunProcess({KZLW_PATH, "-p" + sChip, "prog.bas"}, dir.Path(),
                               {PathWithBuild()});
  sLog = r.sOut + r.sErr;
  return FileExists(dir.File("prog.HEX"));
}

inline int Hex(const std::string& s) { return (int)std::stol(s, nullptr, 16); }

// Reads RAM_START, the bank ranges and every variable EQU of the .ASM.
inline void ReadSymbols(const std::string& sAsm, SimResult& res, std::vector<std::pair<int, int>>& banks) {
  std::smatch m;
  int nRamStart = 0;
  if (std::regex_search(sAsm, m, std::regex(R"(RAM_START\s+EQU\s+0([0-9A-F]+)h)"))) nRamStart = Hex(m[1]);
  std::regex reVar(R"((?:^|\n)(\S+)\s+EQU\s+RAM_START \+ 0([0-9A-F]+)h)");
  for (auto it = std::sregex_iterator(sAsm.begin(), sAsm.end(), reVar); it != std::sregex_iterator(); ++it)
    res.mSyms[(*it)[1]] = nRamStart + Hex((*it)[2]);
  std::regex reBank(R"(BANK(?:\d+|A)_START\s+EQU\s+0([0-9A-F]+)h\s*\nBANK(?:\d+|A)_END\s+EQU\s+0([0-9A-F]+)h)");
  for (auto it = std::sregex_iterator(sAsm.begin(), sAsm.end(), reBank); it != std::sregex_iterator(); ++it)
    banks.emplace_back(Hex((*it)[1]), Hex((*it)[2]));
}

// Parses the "dump r" and "dump e" tables of gpsim: rows of an address and
// 16 bytes ("--" for unimplemented cells).  The EEPROM table starts again at 0.
inline void ReadDumps(const std::string& sOut, SimResult& res) {
  std::regex reRow(R"(^(?:\*\*gpsim> )?\s*([0-9a-f]{4}):\s+((?:[0-9a-f-]{2} ){16}))");
  bool bEeprom = false, bAny = false;
  size_t nPos = 0;
  while (nPos < sOut.size()) {
    size_t nEnd = sOut.find('\n', nPos);
    if (nEnd == std::string::npos) nEnd = sOut.size();
    std::string sLine = sOut.substr(nPos, nEnd - nPos);
    nPos = nEnd + 1;
    std::smatch m;
    if (!std::regex_search(sLine, m, reRow)) continue;
    int nBase = Hex(m[1]);
    if (nBase == 0 && bAny) bEeprom = true;
    bAny = true;
    std::string sBytes = m[2];
    for (int k = 0; k < 16; k++) {
      std::string sCell = sBytes.substr(k * 3, 2);
      if (sCell == "--") continue;
      (bEeprom ? res.mEeprom : res.mRam)[nBase + k] = Hex(sCell);
    }
  }
}

inline SimResult CompileAndRun(const std::string& sChip, const std::string& sSource, long nCycles) {
  SimResult res;
  TempDir dir;
  if (!Compile(dir, sChip, sSource, res.sLog)) {
    res.sLog += "\n--- ASM ---\n" + ReadFile(dir.File("prog.ASM"));
    return res;
  }
  res.bBuilt = true;
  std::vector<std::pair<int, int>> banks;
  ReadSymbols(ReadFile(dir.File("prog.ASM")), res, banks);
  std::string sScript;
  for (auto [nLo, nHi] : banks)
    for (int a = nLo; a <= nHi; a++) sScript += "reg(" + std::to_string(a) + ")=0x5a\n";
  sScript += "break c " + std::to_string(nCycles) + "\nrun\ndump r\ndump e\nquit\n";
  WriteFile(dir.File("run.stc"), sScript);
  ProcessResult r = RunProcess({"gpsim", "-i", "-S", "disable", "-p", SimProcessor(sChip), "-c",
                                dir.File("run.stc"), dir.File("prog.HEX")},
                               dir.Path());
  res.sLog += r.sOut.substr(0, 4000);
  ReadDumps(r.sOut, res);
  return res;
}

// A check names what to read and the value expected:
//   "x"  byte variable x      "x:w"  word variable x     "x+4:w" word 4 bytes on
//   "@0x86" a file register    "@0x06&0x1E" with a mask    "ee:5" EEPROM byte 5
struct Check {
  std::string sWhat;
  int nValue;
};

struct E2ECase {
  const char* pszName;
  const char* pszChip;
  const char* pszSource;
  std::vector<Check> checks;
  long nCycles = 200000;
};

inline std::ostream& operator<<(std::ostream& os, const E2ECase& c) { return os << c.pszName; }

inline int ReadValue(const SimResult& res, const std::string& sWhat, std::string& sError) {
  auto Ram = [&](int a) {
    auto it = res.mRam.find(a);
    if (it == res.mRam.end()) sError = "no RAM cell " + std::to_string(a);
    return it == res.mRam.end() ? -1 : it->second;
  };
  std::smatch m;
  if (std::regex_match(sWhat, m, std::regex(R"(ee:(\d+))"))) {
    auto it = res.mEeprom.find(std::stoi(m[1]));
    if (it == res.mEeprom.end()) sError = "no EEPROM cell " + sWhat;
    return it == res.mEeprom.end() ? -1 : it->second;
  }
  if (std::regex_match(sWhat, m, std::regex(R"(@(0x[0-9a-fA-F]+)(?:&(0x[0-9a-fA-F]+))?)"))) {
    int n = Ram(std::stoi(m[1], nullptr, 16));
    return m[2].matched ? n & std::stoi(m[2], nullptr, 16) : n;
  }
  if (!std::regex_match(sWhat, m, std::regex(R"((\w+)(?:\+(\d+))?(:w)?)"))) {
    sError = "bad check " + sWhat;
    return -1;
  }
  auto it = res.mSyms.find("_" + m[1].str());
  if (it == res.mSyms.end()) {
    sError = "no variable " + m[1].str();
    return -1;
  }
  int a = it->second + (m[2].matched ? std::stoi(m[2]) : 0);
  return m[3].matched ? Ram(a) | (Ram(a + 1) << 8) : Ram(a);
}


// Operators at the edges of 16-bit arithmetic.
inline const char* const kArith = R"(
x VAR WORD
y VAR WORD
z VAR WORD
zero VAR WORD
b VAR BYTE
c VAR BYTE
r VAR WORD[16]
x = 65535
y = 1
z = 256
zero = 0
c = 255
r[0] = x + y
r[1] = y - x
r[2] = x * x
r[3] = x ** x
r[4] = z */ z
r[5] = x / z
r[6] = x // z
r[7] = z / zero
r[8] = z // zero
b = z + 5
r[9] = c + c
r[10] = z << 8
r[11] = x >> y
r[12] = x >> 16
r[13] = x * z
r[14] = DIV32 1000
r[15] = -y
END
)";

inline const char* const kLogic = R"(
a VAR WORD
b VAR WORD
t VAR BYTE
f VAR BYTE
r VAR WORD[7]
q VAR BYTE[12]
a = $F0F0
b = $FF00
t = 7
f = 0
r[0] = a & b
r[1] = a | b
r[2] = a ^ b
r[3] = ~a
r[4] = a &/ b
r[5] = a |/ b
r[6] = a ^/ b
q[0] = t AND f
q[1] = t OR f
q[2] = t XOR f
q[3] = NOT f
q[4] = t ANDNOT f
q[5] = t ORNOT f
q[6] = t XORNOT t
q[7] = a < b
q[8] = a >= b
q[9] = a = a
q[10] = a <> b
q[11] = t > f
END
)";

inline const char* const kFuncs = R"(
a VAR WORD
a2 VAR WORD
m VAR WORD
x VAR WORD
n VAR BYTE
s VAR BYTE
r VAR WORD[16]
a = 12345
a2 = 1
n = 2
x = 65535
r[0] = a MIN 100
r[1] = a MAX 100
r[2] = a DIG n
r[3] = a DIG 4
r[4] = a DIG 5
r[5] = a2 REV 4
r[6] = NCD a
r[7] = DCD n
r[8] = SQR a
m = -5
r[9] = ABS m
s = 64
r[10] = SIN s
s = 192
r[11] = SIN s
s = 0
r[12] = COS s
r[13] = SQR x
r[14] = NCD a2 - 1
r[15] = ABS a
END
)";

// Bit aliases of modifier bits name the bit they say.
inline const char* const kModifierBits = R"(
w VAR WORD
r VAR BYTE[5]
h3 VAR w.HIGHBYTE.3
l2 VAR w.LOWBYTE.2
b5 VAR w.BYTE1.5
w = $2804
r[0] = h3
r[1] = l2
r[2] = b5
r[3] = w.HIGHBYTE.4
h3 = 0
r[4] = w.HIGHBYTE
END
)";

inline const char* const kBits = R"(
f1 VAR BIT
f2 VAR BIT
fa VAR BIT[12]
i VAR BYTE
b VAR BYTE
r VAR BYTE[6]
f1 = 1
f2 = 0
FOR i = 0 TO 11
  fa[i] = i & 1
NEXT
r[0] = fa[3]
i = 4
r[1] = fa[i]
r[2] = f1 + f2
f2 = f1
r[3] = f2
b = 6
f1 = b
r[4] = f1
IF f2 THEN
  r[5] = 9
ENDIF
END
)";

inline const char* const kControl = R"(
i VAR BYTE
w VAR WORD
n VAR WORD
s VAR WORD
k VAR BYTE
d VAR BYTE
r VAR WORD[10]
s = 0
FOR i = 250 TO 255
  s = s + 1
NEXT
r[0] = s
r[1] = i
s = 0
FOR w = 10 TO 0 STEP -2
  s = s + 1
NEXT
r[2] = s
r[3] = w
s = 0
FOR w = 65534 TO 65535
  s = s + 1
NEXT
r[4] = s + w
s = 0
n = 0
WHILE n < 5
  n = n + 1
  s = s + n
WEND
r[5] = s
k = 3
SELECT CASE k
CASE 1
  d = 10
CASE 2, 3
  d = 20
CASE ELSE
  d = 30
END SELECT
r[6] = d
GOSUB sub1
r[7] = n
FOR i = 1 TO 10
NEXT
r[8] = i
k = 1
BRANCH k, [b0, b1, b2]
r[9] = 99
GOTO done
b0:
r[9] = 100
GOTO done
b1:
r[9] = 101
GOTO done
b2:
r[9] = 102
done:
STOP
sub1:
GOSUB sub2
n = n + 1
RETURN
sub2:
GOSUB sub3
n = n * 2
RETURN
sub3:
n = 7
RETURN
)";

inline const char* const kCommands = R"(
DATA 10, 20
EEPROM [30, 40]
i VAR BYTE
v VAR BYTE
w VAR WORD
a VAR WORD
u VAR WORD
x VAR BYTE
y VAR BYTE
r VAR WORD[12]
i = 2
v = 99
LOOKUP i, [10, 20, 30, 40], v
r[0] = v
i = 9
LOOKUP i, [10, 20], v
r[1] = v
LOOKDOWN 30, [10, 20, 30], v
r[2] = v
LOOKDOWN 31, [10, 20, 30], v
r[3] = v
a = 1000
i = 1
LOOKUP2 i, [100, a + 1, 3000], w
r[4] = w
LOOKDOWN2 500, > [1000, 600, 400, 100], w
r[5] = w
x = 5
y = 250
SWAP x, y
r[6] = x
r[7] = y
u = 1
RANDOM u
r[8] = u
WRITE 5, 300
READ 5, v
r[9] = v
w = $FFFF
READ 1, w
r[10] = w
POKE $1EF, 123
PEEK $1EF, v
r[11] = v
END
)";

inline const char* const kPins = R"(
p VAR BYTE
HIGH 1
LOW 2
p = 3
HIGH p
TOGGLE 4
INPUT 5
OUTPUT 6
REVERSE 7
HIGH 8
p = 9
LOW p
PORTB.0 = 1
END
)";

inline const char* const kClear = R"(
x VAR WORD
y VAR BYTE
z VAR BYTE BANK3
x = 500
y = 7
z = 9
CLEAR
y = y + 1
END
)";

// TMR0 overflows every 256 cycles; the handler counts five interrupts and
// then turns the timer's interrupt off.
inline const char* const kInterrupt = R"(
cnt VAR BYTE
done VAR BYTE
cnt = 0
done = 0
OPTION_REG = $D8
INTCON = $A0
ON INTERRUPT GOTO isr
spin:
IF cnt < 5 THEN spin
done = 1
END
DISABLE
isr:
cnt = cnt + 1
INTCON.2 = 0
IF cnt = 5 THEN INTCON.5 = 0
RESUME
ENABLE
)";

// The same small program on every chip: arithmetic, an array, EEPROM, a
// table, and pin 8 (PORTC.0 or PORTA.0).
inline const char* const kChip = R"(
a VAR WORD
b VAR BYTE
t VAR BYTE[8]
i VAR BYTE
v VAR BYTE
a = 1234
b = 56
FOR i = 0 TO 7
  t[i] = i * i
NEXT
a = a * b / 7 + t[7]
WRITE 3, b
READ 3, v
LOOKUP 2, [7, 8, 9], i
HIGH 8
END
)";

// Code beyond the first 2K words: a block of NOPs pushes the rest of the
// program into the next page; jumps and calls cross back and forth.
inline const char* const kPages = R"(
x VAR WORD
y VAR BYTE
k VAR BYTE
z VAR BYTE
x = 1
GOTO far
back:
x = x + 1000
k = 0
BRANCH k, [fin]
fin:
END
ASM
	fill 0, 2100
ENDASM
far:
GOSUB sub
LOOKUP 1, [5, 6, 7], y
k = 2
LOOKUP k, [8, 9, 10], z
k = 3
LOOKUP k, [8, 9, 10], z
x = x * 3
GOTO back
sub:
x = x + 1
RETURN
)";

// Bubble sort of 16 bytes: computed indexes on both sides of assignments.
inline const char* const kSort = R"(
n VAR BYTE[16]
i VAR BYTE
j VAR BYTE
t VAR BYTE
FOR i = 0 TO 15
  n[i] = 200 - i * 3
NEXT
FOR i = 0 TO 14
  FOR j = 0 TO 14 - i
    IF n[j] > n[j + 1] THEN
      t = n[j]
      n[j] = n[j + 1]
      n[j + 1] = t
    ENDIF
  NEXT
NEXT
END
)";

// Operands of every kind and bank: bits, bytes and words in banks 1 to 3,
// an array in bank 3 behind IRP, byte truncation, constant pairs, label
// destinations of arithmetic and of an array element.
inline const char* const kMixed = R"(
b1 VAR BYTE BANK1
w2 VAR WORD BANK2
a3 VAR WORD[4] BANK3
f2 VAR BIT BANK2
c VAR BYTE
i VAR BYTE
r VAR WORD[8] BANK1
b1 = 200
w2 = 1000
f2 = 1
i = 2
a3[i] = w2 + b1
r[0] = a3[i] - f2
r[1] = f2 + f2
c = w2 + 300
r[2] = c
r[3] = 500 - b1
r[4] = 7 MOD 3
r[5] = 0
IF b1 - 200 THEN nojump
r[5] = 1
nojump:
IF a3[i] THEN yes
r[6] = 0
GOTO after
yes:
r[6] = 5
after:
f2 = b1 > w2
r[7] = f2 + 10
END
)";

// A byte array element read again with FSR still at it (after a byte
// operation on another variable): not when the index changed in between
// (as the destination of the read or of an operation), nor after a label a
// jump reaches with FSR elsewhere; the element is read again, so a write
// through an alias shows; a word destination; an array in bank 3.
inline const char* const kElementReads = R"(
a VAR BYTE[8]
c VAR BYTE[8] BANK3
e VAR a[2]
i VAR BYTE
j VAR BYTE
s VAR BYTE
v VAR BYTE
wv VAR WORD
r VAR BYTE[8]
FOR i = 0 TO 7
  a[i] = 7 - i
  c[i] = i + 100
NEXT
i = 2
v = a[i]
s = s + v
r[0] = a[i]
i = 1
i = a[i]
r[1] = a[i]
i = 3
v = a[i]
i = i + v
r[2] = a[i]
i = 2
v = a[i]
e = e + 1
r[3] = a[i]
i = 5
wv = a[i]
r[4] = a[i]
i = 6
v = c[i]
s = s ^ v
r[5] = c[i]
j = 0
i = 4
v = a[j]
GOTO past
v = a[i]
past:
r[6] = a[i]
END
)";

// BRANCH through its jump table: the first and the last entry, a key past
// the entries (the statement after BRANCH runs), a word key in bank 1 whose
// high byte is set.
inline const char* const kBranchTable = R"(
k VAR BYTE
w VAR WORD BANK1
r VAR BYTE[5]
FOR k = 0 TO 3
  BRANCH k, [c0, c1, c2]
  r[k] = 9
  GOTO nxt
c0:
  r[k] = 10
  GOTO nxt
c1:
  r[k] = 11
  GOTO nxt
c2:
  r[k] = 12
nxt:
NEXT
w = 257
BRANCH w, [d0, d1]
r[4] = 1
GOTO fin
d0:
d1:
r[4] = 2
fin:
END
)";

// Word array elements through a byte or word index: constant, byte and
// word values stored (a byte's high byte cleared over RAM's 0x5A), read
// into words and bytes, an array in bank 3 behind IRP, the index as the
// destination of its own element.
inline const char* const kWordArrays = R"(
a VAR WORD[4]
c VAR WORD[3] BANK3
i VAR BYTE
k VAR WORD
b VAR BYTE
w VAR WORD
r VAR WORD[8]
i = 1
k = 2
a[0] = 1000
a[i] = 770
w = 60000
a[k] = w
b = 200
a[3] = b
c[i] = w
c[0] = b
r[0] = a[0]
r[1] = a[i]
r[2] = a[k]
r[3] = a[3]
r[4] = c[i]
b = a[k]
r[5] = b
r[6] = c[0]
i = a[i]
r[7] = i
END
)";

// GOSUB seven deep with a library routine at the bottom (the eighth stack
// level), BRANCHL, LOOKDOWN2 with an operator, CALL of an assembler routine.
inline const char* const kNesting = R"(
x VAR WORD
y VAR BYTE
k VAR BYTE
v VAR BYTE
x = 3
GOSUB g1
k = 2
BRANCHL k, [m0, m1, m2]
y = 1
GOTO m3
m0:
y = 10
GOTO m3
m1:
y = 11
GOTO m3
m2:
y = 12
m3:
v = 9
LOOKDOWN2 x, < [100, 5000, 2000], v
CALL asmsub
END
g1:
GOSUB g2
RETURN
g2:
GOSUB g3
RETURN
g3:
GOSUB g4
RETURN
g4:
GOSUB g5
RETURN
g5:
GOSUB g6
RETURN
g6:
GOSUB g7
RETURN
g7:
x = x * 1000
RETURN
ASM
_asmsub
	bcf	STATUS, RP0
	bcf	STATUS, RP1
	incf	_y, F
	return
ENDASM
)";

// DATA and EEPROM with start addresses, a label, words and a skip.
inline const char* const kEeprom = R"(
DATA 10, 20
EEPROM 8, [30, 40]
tbl DATA @16, 5, 6
DATA WORD 1000, (2), 7
x VAR BYTE
READ tbl + 1, x
END
)";

// SELECT CASE on an expression with IS items and an array value; TOGGLE of
// a bit twice; RESUME with a label after each of 12 TMR0 interrupts (more
// than the 8 levels of the hardware stack: a return address left behind by
// each would overflow it, and gpsim stops there).
inline const char* const kSelect = R"(
a VAR BYTE
b VAR BYTE
arr VAR WORD[3]
i VAR BYTE
r VAR BYTE[4]
hits VAR BYTE
a = 3
b = 4
SELECT CASE a * b
CASE IS < 10
  r[0] = 1
CASE 11, 12, 13
  r[0] = 2
CASE ELSE
  r[0] = 3
END SELECT
arr[2] = 700
i = 2
SELECT CASE arr[i]
CASE 100
  r[1] = 1
CASE IS > 500
  r[1] = 2
END SELECT
TOGGLE PORTB.4
TOGGLE PORTB.4
hits = 0
TMR0 = 250
OPTION_REG = $D8
INTCON = $A0
ON INTERRUPT GOTO isr
spin:
GOTO spin
back:
r[2] = hits
IF hits < 12 THEN
  TMR0 = 250
  INTCON = $A0
  GOTO spin
ENDIF
END
DISABLE
isr:
hits = hits + 1
INTCON = 0
RESUME back
)";

// RANDOM runs through all 65535 non-zero values before it repeats.
inline const char* const kRandom = R"(
u VAR WORD
n VAR WORD
u = 1
n = 0
again:
RANDOM u
n = n + 1
IF u <> 1 THEN again
END
)";

// A MOD right after the DIV of the same operands takes the remainder the
// division left, unless the quotient was stored over an operand.
inline const char* const kDivMod = R"(
x VAR WORD
y VAR WORD
z VAR WORD
q VAR WORD
r VAR WORD[4]
x = 100
q = x / 7
r[0] = x // 7
x = x / 7
r[1] = x // 7
z = 0
y = 1000 / z
r[2] = 1000 // z
y = 1000 / 9
r[3] = 1000 // 9
END
)";

// RANDOM on a byte steps a sequence of period 255 (0 stays 0).
inline const char* const kRandomByte = R"(
u VAR BYTE
n VAR WORD
z VAR BYTE
u = 1
n = 0
z = 0
RANDOM z
again:
RANDOM u
n = n + 1
IF u <> 1 THEN again
END
)";

// RESUME label 20 times from a timer interrupt: no return address may stay
// behind on the 8-level stack, so the GOSUB at the end still returns.
inline const char* const kResumeLabel = R"(
cnt VAR BYTE
done VAR BYTE
cnt = 0
done = 0
OPTION_REG = $D8
INTCON = $A0
ON INTERRUPT GOTO isr
spin:
IF cnt < 20 THEN spin
INTCON = 0
GOSUB s1
END
s1:
GOSUB s2
RETURN
s2:
done = done + 1
RETURN
DISABLE
isr:
cnt = cnt + 1
INTCON.2 = 0
RESUME spin
ENABLE
)";

// The waiting commands finish: NAP 0 (18 ms) and SLEEP 1 (1 s) at 4 MHz.
inline const char* const kWaits = R"(
x VAR BYTE
x = 1
NAP 0
x = 2
SLEEP 1
x = 3
CLEARWDT
PAUSEUS 100
x = 4
END
)";

// LOOKUP tables: byte, word and constant keys, byte and word results, keys
// at and beyond the item count (the variable keeps its value; a word key
// with a high byte), key and result in bank 1 or in different banks (the
// bank after the table), and a table of 130 entries read in a loop: more
// than 256 bytes on a PIC18, so its reads carry into the address's high byte.
inline const std::string kLookup = [] {
  std::string s = R"(
i VAR BYTE
k VAR WORD
v VAR BYTE
w VAR WORD
bad VAR BYTE
r VAR BYTE[9]
kb VAR BYTE BANK1
vb VAR BYTE BANK1
vc VAR BYTE BANK2
kb = 2
LOOKUP kb, [5, 6, 7], vb
r[6] = vb
kb = 7
vb = 99
LOOKUP kb, [5, 6, 7], vb
r[7] = vb
vc = 98
LOOKUP kb, [5, 6, 7], vc
r[8] = vc
i = 3
LOOKUP i, [11, 22, 33, 44, 55], v
r[0] = v
k = 4
w = 1000
LOOKUP k, [11, 22, 33, 44, 55], w
r[1] = w
k = $104
w = 77
LOOKUP k, [1, 2, 3, 4, 5], w
r[2] = w
i = 5
v = 66
LOOKUP i, [1, 2, 3, 4, 5], v
r[3] = v
LOOKUP 1, [201, 202], v
r[4] = v
v = 9
LOOKUP 2, [201, 202], v
r[5] = v
bad = 0
FOR i = 0 TO 129
w = 1000
LOOKUP i, [)";
  for (int i = 0; i < 130; i++) s += (i ? ", " : "") + std::to_string(255 - i);
  return s + R"(], w
IF w <> 255 - i THEN bad = bad + 1
NEXT
END
)";
}();

// Every label is entered with bank 0 selected and IRP clear, so the first
// bank 0 operand after it selects nothing: each way into a label must leave
// that state.  Before every label the code below selects another bank (and
// IRP through an array in bank 2); after it a bank 0 variable or a bank 0
// array element through FSR is written, which lands elsewhere when the way
// in forgot the selection.  Ways in: falling through from banks 1-3, GOTO,
// word, byte and bit compare-and-branch (bits in bank 3 are tested in W),
// the FOR tests and NEXT (byte counter in bank 2, word counter in bank 3
// wrapping past 65535, a step of -2 in bank 1), GOSUB and the code after
// it (the subroutine returns from bank 2 with IRP set), the BRANCH table, a
// LOOKUP key out of range and the jump after its store, an HSERIN timeout,
// and jumps across a code page.  Banks: sBank1..3 name the qualifiers (empty
// where the chip has fewer banks); sIo the timeout statement; sFill what
// pushes the second half past 2K words.
inline std::string LabelBanksSource(const std::string& sBank1, const std::string& sBank2,
                                    const std::string& sBank3, const std::string& sIo,
                                    const std::string& sFill) {
  return R"(
r VAR BYTE[20]
a0 VAR BYTE[4]
i VAR BYTE
j VAR BYTE
n VAR BYTE
x VAR BYTE
b1 VAR BYTE )" + sBank1 + R"(
k1 VAR BYTE )" + sBank1 + R"(
b2 VAR BYTE )" + sBank2 + R"(
c2 VAR BYTE )" + sBank2 + R"(
a2 VAR BYTE[4] )" + sBank2 + R"(
w3 VAR WORD )" + sBank3 + R"(
t3 VAR BIT )" + sBank3 + R"(
i = 1
b1 = 1
fall1:
r[0] = 10
b2 = 2
fall2:
r[1] = 11
w3 = 3
fall3:
r[2] = 12
a2[i] = 7
b2 = 5
GOTO g1
r[3] = 99
g1:
a0[i] = 13
r[3] = 13
IF w3 > 2 THEN c1
r[4] = 99
c1:
r[4] = 14
IF b2 <> 5 THEN c2x
a2[i] = 6
r[5] = 15
c2x:
t3 = 1
IF t3 THEN bt1
r[6] = 99
bt1:
r[6] = 16
IF t3 = 0 THEN bt2
r[7] = 17
bt2:
IF t3 = 1 THEN bt3
r[7] = 99
bt3:
n = 0
FOR c2 = 1 TO 5
  n = n + 1
NEXT
r[8] = n
FOR w3 = 65530 TO 65535
  n = n + 1
NEXT
r[9] = n
FOR k1 = 10 TO 0 STEP -2
  n = n + 1
NEXT
r[10] = n
b1 = 9
j = 3
GOSUB sub1
a0[j] = 21
k1 = 1
BRANCH k1, [br0, br1]
r[13] = 99
GOTO brx
br0:
r[13] = 98
GOTO brx
br1:
r[13] = 20
brx:
k1 = 5
b2 = 3
LOOKUP k1, [1, 2], b2
r[14] = 21
r[12] = b2
k1 = 1
LOOKUP k1, [30, 31], b2
r[15] = 22
r[19] = b2
b2 = 7
)" + sIo + R"(
r[16] = 99
tmo:
r[16] = 23
b2 = 8
GOTO far
back:
r[18] = 25
END
)" + sFill + R"(
far:
r[17] = 24
a2[i] = 9
IF b2 = 8 THEN back
END
sub1:
r[11] = 19
a2[i] = 8
b2 = 9
RETURN
)";
}

// Array accesses next to the element FSR points at: FSR stepped with
// incf/decf after a read of n[j], across an index computed as j + 1 and a
// compare (whose jump clears IRP), for reads and writes; an index j + 2 and
// a write in between fall back to the full addressing.
inline const char* const kNeighbourBody = R"(
i VAR BYTE
j VAR BYTE
t VAR BYTE
x VAR BYTE
y VAR BYTE
r VAR BYTE[8]
FOR i = 0 TO 9
  n[i] = 200 - i * 3
NEXT
FOR i = 0 TO 8
  FOR j = 0 TO 8 - i
    IF n[j] > n[j + 1] THEN
      t = n[j]
      n[j] = n[j + 1]
      n[j + 1] = t
    ENDIF
  NEXT
NEXT
j = 3
x = n[j]
y = n[j + 1]
r[0] = n[j]
n[j] = y
r[1] = n[j + 2]
n[j + 1] = x
r[2] = n[j + 1]
r[3] = n[j]
x = n[j]
n[j] = x + 1
r[4] = n[j + 1]
r[5] = n[j]
END
)";
inline const std::string kNeighbours = std::string("n VAR BYTE[10] BANK2") + kNeighbourBody;
// Sorted: 173, 176, ..., 200; then n[3] and n[4] swapped, n[3] + 1.
inline const std::vector<Check> kNeighbourChecks = {
    {"n+0", 173}, {"n+2", 179}, {"n+9", 200}, {"r+0", 182}, {"r+1", 188}, {"r+2", 182},
    {"r+3", 185}, {"r+4", 182}, {"r+5", 186}, {"n+3", 186}, {"n+4", 182}, {"n+5", 188}};

inline const std::vector<Check> kLabelBankChecks = {
    {"r+0", 10}, {"r+1", 11}, {"r+2", 12}, {"r+3", 13}, {"a0+1", 13}, {"r+4", 14}, {"r+5", 15},
    {"r+6", 16}, {"r+7", 17}, {"r+8", 5}, {"r+9", 11}, {"r+10", 17}, {"r+11", 19}, {"r+12", 3},
    {"r+13", 20}, {"r+14", 21}, {"r+15", 22}, {"r+19", 31}, {"r+16", 23}, {"r+17", 24},
    {"r+18", 25}, {"a2+1", 9}, {"a0+3", 21}};

inline const std::string kFar = "ASM\n\tfill 0, 2100\nENDASM";
inline const std::string kTimeout = "HSERIN 1, tmo, [x]";
inline const std::string kLabelBanks = LabelBanksSource("BANK1", "BANK2", "BANK3", kTimeout, "");
inline const std::string kLabelBanksFar = LabelBanksSource("BANK1", "BANK2", "BANK3", kTimeout, kFar);
inline const std::string kLabelBanks628 = LabelBanksSource("BANK1", "BANK2", "BANK2", kTimeout, "");
inline const std::string kLabelBanks84 = LabelBanksSource("", "", "", "GOTO tmo", "");
inline const std::string kLabelBanksNoUsart = LabelBanksSource("BANK1", "BANK2", "BANK3", "GOTO tmo", kFar);

// The interrupt handler's label and a RESUME label are entered in bank 0
// with IRP clear, however the interrupted code left them, and so is the
// statement after an interrupt check that a plain RESUME returns to: the
// loop and the handler write an array in bank 2 (IRP set) and a word in
// bank 3 before each check and before RESUME (odd counts RESUME from bank
// 2, even ones RESUME spin); the handler's and the loop's statements write
// bank 0 variables and a bank 0 array through FSR.
inline std::string LabelBanksIrqSource(const std::string& sBank2, const std::string& sBank3) {
  return R"(
cnt VAR BYTE
done VAR BYTE
i VAR BYTE
j VAR BYTE
h VAR BYTE[4]
a2 VAR BYTE[4] )" + sBank2 + R"(
b2 VAR BYTE )" + sBank2 + R"(
w3 VAR WORD )" + sBank3 + R"(
cnt = 0
done = 0
i = 1
j = 2
h[1] = 0
OPTION_REG = $D8
INTCON = $A0
ON INTERRUPT GOTO isr
spin:
h[j] = cnt
a2[i] = cnt
w3 = w3 + 1
IF cnt < 10 THEN spin
INTCON = 0
done = 1
END
DISABLE
isr:
h[i] = h[i] + 1
cnt = cnt + 1
a2[j] = cnt
INTCON.2 = 0
IF cnt = 10 THEN INTCON.5 = 0
IF cnt & 1 THEN odd
RESUME spin
odd:
b2 = cnt
RESUME
ENABLE
)";
}

inline const std::vector<Check> kLabelBankIrqChecks = {
    {"cnt", 10}, {"h+1", 10}, {"h+2", 10}, {"a2+1", 10}, {"a2+2", 10}, {"done", 1}};
inline const std::string kLabelBanksIrq = LabelBanksIrqSource("BANK2", "BANK3");
inline const std::string kLabelBanksIrq628 = LabelBanksIrqSource("BANK2", "BANK2");
inline const std::string kLabelBanksIrq84 = LabelBanksIrqSource("", "");

inline const std::vector<E2ECase> kCases = {
    {"Arithmetic", "16F877A", kArith,
     {{"r+0:w", 0}, {"r+2:w", 2}, {"r+4:w", 1}, {"r+6:w", 0xFFFE}, {"r+8:w", 256},
      {"r+10:w", 255}, {"r+12:w", 255}, {"r+14:w", 0xFFFF}, {"r+16:w", 256}, {"b", 5},
      {"r+18:w", 510}, {"r+20:w", 0}, {"r+22:w", 0x7FFF}, {"r+24:w", 0}, {"r+26:w", 0xFF00},
      {"r+28:w", 16776}, {"r+30:w", 0xFFFF}}},
    {"Logic", "16F877A", kLogic,
     {{"r+0:w", 0xF000}, {"r+2:w", 0xFFF0}, {"r+4:w", 0x0FF0}, {"r+6:w", 0x0F0F},
      {"r+8:w", 0x0FFF}, {"r+10:w", 0x000F}, {"r+12:w", 0xF00F}, {"q+0", 0}, {"q+1", 1},
      {"q+2", 1}, {"q+3", 1}, {"q+4", 1}, {"q+5", 0}, {"q+6", 1}, {"q+7", 1}, {"q+8", 0},
      {"q+9", 1}, {"q+10", 1}, {"q+11", 1}}},
    {"Functions", "16F877A", kFuncs,
     {{"r+0:w", 100}, {"r+2:w", 12345}, {"r+4:w", 3}, {"r+6:w", 1}, {"r+8:w", 0},
      {"r+10:w", 8}, {"r+12:w", 14}, {"r+14:w", 4}, {"r+16:w", 111}, {"r+18:w", 5},
      {"r+20:w", 127}, {"r+22:w", 0xFF81}, {"r+24:w", 127}, {"r+26:w", 255}, {"r+28:w", 0},
      {"r+30:w", 12345}}},
    {"ModifierBitAliases", "16F877A", kModifierBits,
     {{"r+0", 1}, {"r+1", 1}, {"r+2", 1}, {"r+3", 0}, {"r+4", 0x20}}},
    {"Bits", "16F877A", kBits,
     {{"r+0", 1}, {"r+1", 0}, {"r+2", 1}, {"r+3", 1}, {"r+4", 0}, {"r+5", 9}}},
    {"ControlBlocks", "16F877A", kControl,
     {{"r+0:w", 6}, {"r+2:w", 0}, {"r+4:w", 6}, {"r+6:w", 65534}, {"r+8:w", 2}, {"r+10:w", 15},
      {"r+12:w", 20}, {"r+14:w", 15}, {"r+16:w", 11}, {"r+18:w", 101}}},
    {"Commands", "16F877A", kCommands,
     {{"r+0:w", 30}, {"r+2:w", 30}, {"r+4:w", 2}, {"r+6:w", 2}, {"r+8:w", 1001}, {"r+10:w", 2},
      {"r+12:w", 250}, {"r+14:w", 5}, {"r+16:w", 0xB400}, {"r+18:w", 44}, {"r+20:w", 20},
      {"r+22:w", 123}, {"ee:0", 10}, {"ee:1", 20}, {"ee:2", 30}, {"ee:3", 40}, {"ee:5", 44},
      {"@0x1EF", 123}}},
    {"Pins", "16F877A", kPins,
     {{"@0x86", 0x21}, {"@0x06&0x1E", 0x1A}, {"@0x87&0x03", 0x00}, {"@0x07&0x03", 0x01}}},
    {"Clear", "16F877A", kClear, {{"x:w", 0}, {"y", 1}, {"z", 0}}},
    {"Interrupt", "16F877A", kInterrupt, {{"cnt", 5}, {"done", 1}}},
    {"Interrupt16F84A", "16F84A", kInterrupt, {{"cnt", 5}, {"done", 1}}},
    {"Interrupt16F88", "16F88", kInterrupt, {{"cnt", 5}, {"done", 1}}},
    {"Chip16F84A", "16F84A", kChip, {{"a:w", 558}, {"v", 56}, {"i", 9}, {"@0x85&0x01", 0}, {"@0x05&0x01", 1}}},
    {"Chip16F628A", "16F628A", kChip, {{"a:w", 558}, {"v", 56}, {"i", 9}, {"@0x85&0x01", 0}, {"@0x05&0x01", 1}}},
    {"Chip16F877A", "16F877A", kChip, {{"a:w", 558}, {"v", 56}, {"i", 9}, {"@0x87&0x01", 0}, {"@0x07&0x01", 1}}},
    {"Chip16F88", "16F88", kChip, {{"a:w", 558}, {"v", 56}, {"i", 9}, {"@0x85&0x01", 0}, {"@0x05&0x01", 1}}},
    {"Pages16F877A", "16F877A", kPages, {{"x:w", 1006}, {"y", 6}, {"z", 10}}},
    {"Pages16F88", "16F88", kPages, {{"x:w", 1006}, {"y", 6}, {"z", 10}}},
    {"Waits", "16F628A", kWaits, {{"x", 4}}, 1300000},
    {"RandomPeriod", "16F877A", kRandom, {{"n:w", 65535}, {"u:w", 1}}, 8000000},
    {"SelectToggleResume", "16F877A", kSelect,
     {{"r+0", 2}, {"r+1", 2}, {"r+2", 12}, {"@0x86&0x10", 0}, {"@0x06&0x10", 0}, {"@0x0B&0x80", 0x80}}},
    {"EepromImage", "16F88", kEeprom,
     {{"ee:0", 10}, {"ee:1", 20}, {"ee:8", 30}, {"ee:9", 40}, {"ee:16", 5}, {"ee:17", 6},
      {"ee:18", 0xE8}, {"ee:19", 0x03}, {"ee:22", 7}, {"x", 6}}},
    {"MixedOperands", "16F877A", kMixed,
     {{"a3+4:w", 1200}, {"r+0:w", 1199}, {"r+2:w", 2}, {"r+4:w", 20}, {"r+6:w", 300}, {"r+8:w", 1},
      {"r+10:w", 1}, {"r+12:w", 5}, {"r+14:w", 10}}},
    {"MixedOperands16F628A", "16F628A", kMixed,
     {{"a3+4:w", 1200}, {"r+0:w", 1199}, {"r+2:w", 2}, {"r+4:w", 20}, {"r+6:w", 300}, {"r+8:w", 1},
      {"r+10:w", 1}, {"r+12:w", 5}, {"r+14:w", 10}}},
    {"NestingAndJumps", "16F877A", kNesting, {{"x:w", 3000}, {"y", 13}, {"v", 1}}},
    {"DivModPairs", "16F877A", kDivMod,
     {{"q:w", 14}, {"r+0:w", 2}, {"x:w", 14}, {"r+2:w", 0}, {"r+4:w", 1000}, {"y:w", 111},
      {"r+6:w", 1}}},
    {"RandomByte", "16F628A", kRandomByte, {{"n:w", 255}, {"u", 1}, {"z", 0}}, 400000},
    {"ResumeLabel", "16F877A", kResumeLabel, {{"cnt", 20}, {"done", 1}}, 400000},
    {"ResumeLabel16F84A", "16F84A", kResumeLabel, {{"cnt", 20}, {"done", 1}}, 400000},
    {"BubbleSort", "16F88", kSort, {{"n+0", 155}, {"n+1", 158}, {"n+7", 176}, {"n+14", 197}, {"n+15", 200}}},
    {"ElementReadAgain", "16F877A", kElementReads,
     {{"r+0", 5}, {"r+1", 1}, {"r+2", 0}, {"r+3", 6}, {"r+4", 2}, {"r+5", 106}, {"r+6", 3}, {"wv:w", 2}}},
    {"BranchTable", "16F877A", kBranchTable, {{"r+0", 10}, {"r+1", 11}, {"r+2", 12}, {"r+3", 9}, {"r+4", 1}}},
    {"WordArrays", "16F877A", kWordArrays,
     {{"r+0:w", 1000}, {"r+2:w", 770}, {"r+4:w", 60000}, {"r+6:w", 200}, {"r+8:w", 60000}, {"r+10:w", 96},
      {"r+12:w", 200}, {"r+14:w", 2}}},
    {"LookupTables", "16F877A", kLookup.c_str(),
     {{"r+0", 44}, {"r+1", 55}, {"r+2", 77}, {"r+3", 66}, {"r+4", 202}, {"r+5", 9}, {"r+6", 7}, {"r+7", 99},
      {"r+8", 98}, {"bad", 0}, {"i", 130},
      {"w:w", 126}}},
    {"NeighbourElements", "16F877A", kNeighbours.c_str(), kNeighbourChecks},
    {"LabelBanks", "16F877A", kLabelBanks.c_str(), kLabelBankChecks},
    {"LabelBanksFar", "16F877A", kLabelBanksFar.c_str(), kLabelBankChecks},
    {"LabelBanks16F88", "16F88", kLabelBanksFar.c_str(), kLabelBankChecks},
    {"LabelBanks16F628A", "16F628A", kLabelBanks628.c_str(), kLabelBankChecks},
    {"LabelBanks16F84A", "16F84A", kLabelBanks84.c_str(), kLabelBankChecks},
    {"LabelBanksIrq", "16F877A", kLabelBanksIrq.c_str(), kLabelBankIrqChecks, 400000},
    {"LabelBanksIrq16F88", "16F88", kLabelBanksIrq.c_str(), kLabelBankIrqChecks, 400000},
    {"LabelBanksIrq16F628A", "16F628A", kLabelBanksIrq628.c_str(), kLabelBankIrqChecks, 400000},
    {"LabelBanksIrq16F84A", "16F84A", kLabelBanksIrq84.c_str(), kLabelBankIrqChecks, 400000},
};


}  // namespace e2e
