// The chip files of runtime/ as the chip tests see them, and the smoke
// program each chip is built (and, where gpsim models it, run) with.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace chips {

struct Chip {
  std::string sName;                     // as given to -p: "16F877A"
  std::vector<std::pair<int, int>> banks;  // BANKn of the .BAS: n and its last address
  bool bEeprom = false;                  // an EEPROM line in the .BAS
  int nPages = 1;                        // KZ_PAGES of the .INC
  std::string sPortLo, sPortHi;          // the ports of pins 0-7 and 8-15
  int nBitLo = 1, nBitHi = 2;            // a bit of each that the smoke program drives
  std::string sSim;                      // gpsim model ("p16f877a"), empty when none
  std::string sLayout;                   // what the library's code depends on (see Layout)
};

inline std::string Runtime() { return std::string(KZL_SOURCE_DIR) + "/runtime/"; }

// A bit of a port's bit list ("0-7", "4-7", "0-3, 5"): the preferred one
// when the port has it, else the lowest.
inline int PickBit(const std::string& sBits, int nPrefer) {
  std::vector<int> have;
  std::regex reRun(R"((\d)(?:-(\d))?)");
  for (auto it = std::sregex_iterator(sBits.begin(), sBits.end(), reRun); it != std::sregex_iterator(); ++it)
    for (int n = std::stoi((*it)[1]); n <= std::stoi((*it)[(*it)[2].matched ? 2 : 1]); n++) have.push_back(n);
  if (have.empty() || std::find(have.begin(), have.end(), nPrefer) != have.end()) return nPrefer;
  return have.front();
}

// The memory layout and core family of a chip as the library sees them: the
// number of banks, EEPROM or not, and the chip's answers to the library's
// questions in its .INC (pages, bank bits, common RAM, enhanced core, extra
// initialisation; on a PIC18 the end of code and of the access RAM). Parts
// alike in these build alike.
inline std::string Layout(const Chip& c, const std::string& sInc) {
  std::string s = std::to_string(c.banks.size()) + (c.bEeprom ? " EE" : "");
  std::regex reSymbol(R"((?:^|\n)(KZ_\w+)\s+EQU\s+(\S+))");
  for (auto it = std::sregex_iterator(sInc.begin(), sInc.end(), reSymbol); it != std::sregex_iterator(); ++it)
    for (const char* psz : {"KZ_RPBITS", "KZ_PAGES", "KZ_IRP", "KZ_UNBANK_LO", "KZ_ENHANCED", "KZ_INIT_MORE",
                            "KZ_CODE_END", "KZ_ACCESS_HI"})
      if ((*it)[1] == psz) s += " " + (*it)[1].str() + "=" + (*it)[2].str();
  return s;
}

inline Chip ReadChip(const std::string& sName) {
  Chip c;
  c.sName = sName;
  std::string sBas = ReadFile(Runtime() + sName + ".BAS");
  std::string sInc = ReadFile(Runtime() + sName + ".INC");
  std::smatch m;
  std::regex reBank(R"((?:^|\n)BANK(\d+)\s+\$[0-9A-F]+, \$([0-9A-F]+))");
  for (auto it = std::sregex_iterator(sBas.begin(), sBas.end(), reBank); it != std::sregex_iterator(); ++it)
    c.banks.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2], nullptr, 16));
  c.bEeprom = std::regex_search(sBas, std::regex(R"((?:^|\n)EEPROM\s)"));
  if (std::regex_search(sBas, m, std::regex(R"(' gpsim model: (p\w+))"))) c.sSim = m[1];
  if (std::regex_search(sInc, m, std::regex(R"(KZ_PAGES\s+EQU\s+(\d+))"))) c.nPages = std::stoi(m[1]);
  c.sLayout = Layout(c, sInc);
  if (std::regex_search(sBas, m, std::regex(R"(' Pins 0-7: (\w+)\.([-, 0-9]+) \| 8-15: (\w+)\.([-, 0-9]+))"))) {
    c.sPortLo = m[1];
    c.sPortHi = m[3];
    c.nBitLo = PickBit(m[2], 1);
    c.nBitHi = PickBit(m[4], 2);
  }
  return c;
}

// Every 14-bit chip file of runtime/: those named by a part number (the
// library's own files and the default chip start with KZ), PIC18 parts
// (library KZLPIC18) left to their own tests.
inline std::vector<Chip> AllChips() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Runtime())) {
    std::string sFile = entry.path().filename().string();
    if (entry.path().extension() != ".BAS" || !std::isdigit((unsigned char)sFile[0])) continue;
    if (ReadFile(entry.path().string()).find("LIBRARY \"KZLPIC18\"") != std::string::npos) continue;
    names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  std::vector<Chip> out;
  for (const std::string& s : names) out.push_back(ReadChip(s));
  return out;
}

// The smoke program: a variable in every bank above 0 (at the bank's last
// byte) besides those of bank 0, an array filled and summed in loops, a
// GOSUB, PAUSE, a pin of each port driven high and read back, an EEPROM
// write and read where there is EEPROM, and jumps across a code page where
// there is more than one.  It needs 7 bytes of RAM (a compiler temporary
// included): the 16F83 has no more beside the library's own.  Values left
// (see SmokeChecks): bN = 4 + N, s = 4 + the two driven bits read back,
// i = 77 (set last, from EEPROM where there is EEPROM).
inline std::string SmokeProgram(const Chip& c) {
  std::string s;
  for (auto [b, nEnd] : c.banks) {
    char szAt[16];
    std::snprintf(szAt, sizeof szAt, "$%X", nEnd);
    if (b > 0) s += "b" + std::to_string(b) + " VAR BYTE " + szAt + "\n";
  }
  s += "arr VAR BYTE[2]\ni VAR BYTE\ns VAR WORD\n";
  s += "s = 0\nFOR i = 0 TO 1\n  arr[i] = i * 3\nNEXT\n";
  s += "FOR i = 0 TO 1\n  s = s + arr[i]\nNEXT\nGOSUB addone\n";
  for (auto [b, nEnd] : c.banks)
    if (b > 0) s += "b" + std::to_string(b) + " = s + " + std::to_string(b) + "\n";
  s += "PAUSE 1\nHIGH " + std::to_string(c.nBitLo) + "\nHIGH " + std::to_string(8 + c.nBitHi) + "\n";
  s += "i = " + c.sPortLo + " & " + std::to_string(1 << c.nBitLo) + "\ns = s + i\n";
  s += "i = " + c.sPortHi + " & " + std::to_string(1 << c.nBitHi) + "\ns = s + i\n";
  if (c.nPages > 1) s += "GOTO far\n";
  s += "back:\n";
  s += c.bEeprom ? "WRITE 5, 77\nREAD 5, i\n" : "i = 77\n";
  s += "END\naddone:\ns = s + 1\nRETURN\n";
  if (c.nPages > 1) s += "ASM\n\tfill 0, 2100\nENDASM\nfar:\nGOSUB addone\ns = s - 1\nGOTO back\n";
  return s;
}

struct Expect {
  std::string sWhat;  // a byte variable, "s" the word, "ee:5" an EEPROM byte
  int nValue;
};

inline std::vector<Expect> SmokeChecks(const Chip& c) {
  std::vector<Expect> v = {{"s", 4 + (1 << c.nBitLo) + (1 << c.nBitHi)}, {"i", 77}};
  for (auto [b, nEnd] : c.banks)
    if (b > 0) v.push_back({"b" + std::to_string(b), 4 + b});
  if (c.bEeprom) v.push_back({"ee:5", 77});
  return v;
}

inline std::string PathWithBuild() {
  const char* psz = std::getenv("PATH");
  return std::string("PATH=") + KZL_BUILD_DIR + ":" + (psz ? psz : "/usr/bin:/bin");
}

// Compiles and assembles sProgram for c in dir as prog.bas; "" when a .HEX
// came out and gpasm said nothing, else the log.
inline std::string Build(const Chip& c, const std::string& sProgram, const TempDir& dir) {
  WriteFile(dir.File("prog.bas"), sProgram);
  ProcessResult r = RunProcess({KZLW_PATH, "-p" + c.sName, "prog.bas"}, dir.Path(), {PathWithBuild()});
  if (FileExists(dir.File("prog.HEX")) && !FileExists(dir.File("prog.ERR"))) return "";
  return r.sOut + r.sErr + ReadFile(dir.File("prog.ERR"));
}

// The parts a smoke test runs on: with KZL_ALL_CHIPS=1 in the environment
// every one of them, else one of each layout (see Layout; the first by name,
// one that gpsim models where the layout has such a part), which keeps the
// suite's time down on a small machine.
inline std::vector<Chip> Selected(const std::vector<Chip>& all) {
  const char* psz = std::getenv("KZL_ALL_CHIPS");
  if (psz && std::string(psz) == "1") return all;
  std::vector<Chip> out;
  for (const Chip& c : all) {
    auto it = std::find_if(out.begin(), out.end(), [&](const Chip& o) { return o.sLayout == c.sLayout; });
    if (it == out.end())
      out.push_back(c);
    else if (it->sSim.empty() && !c.sSim.empty())
      *it = c;
  }
  return out;
}

// Runs fn(chip) for every chip, a few at a time, and returns the results in
// the order of the chips.
template <typename R, typename F>
std::vector<R> ForEachChip(const std::vector<Chip>& all, F fn) {
  size_t nAtOnce = std::max(2u, std::thread::hardware_concurrency());
  std::vector<R> out;
  for (size_t i = 0; i < all.size(); i += nAtOnce) {
    std::vector<std::future<R>> runs;
    for (size_t k = i; k < all.size() && k < i + nAtOnce; k++)
      runs.push_back(std::async(std::launch::async, fn, std::cref(all[k])));
    for (auto& f : runs) out.push_back(f.get());
  }
  return out;
}

}  // namespace chips
