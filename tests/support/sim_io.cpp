/*
 * Compiles a BASIC program, runs it in gpsim under a generated command script, and turns gpsim's
 * text output back into numbers. SimRun goes in a fixed order: the .ASM gives the variable
 * addresses and the bank ranges, the script needs those ranges to fill RAM, and the RAM dump and
 * trace log are parsed once gpsim has ended. Pin and Var run nothing; they work from the maps
 * SimRun filled. Register names are lower-cased on both sides so that the script, the trace and
 * the lookups agree.
 */
#include "support/sim_io.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "support/test_support.h"

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// Expects at least one hex digit, since stol throws without one; the patterns below capture only
// digits.
int Hex(const std::string& s) { return (int)std::stol(s, nullptr, 16); }

std::string PathWithBuild() {
  const char* psz = std::getenv("PATH");
  return std::string("PATH=") + KZL_BUILD_DIR + ":" + (psz ? psz : "/usr/bin:/bin");
}

// Every watched register, with the TRIS register of each watched port.
std::vector<std::string> Watched(const SimRequest& req) {
  std::vector<std::string> regs;
  for (const std::string& s : req.watch) {
    std::string r = Lower(s);
    regs.push_back(r);
    // "portb" has five characters, so its last one makes "trisb"; Pin needs both registers to
    // rebuild a level.
    if (r.size() == 5 && r.rfind("port", 0) == 0) regs.push_back("tris" + r.substr(4));
  }
  // unique drops only neighbours that are equal, hence the sort. Watching both "PORTB" and "trisb"
  // would otherwise list trisb twice.
  std::sort(regs.begin(), regs.end());
  regs.erase(std::unique(regs.begin(), regs.end()), regs.end());
  return regs;
}

// RAM_START and the variables' EQUs of the .ASM, and the bank ranges.
void ReadSymbols(const std::string& sAsm, SimResult& res, std::vector<std::pair<int, int>>& banks) {
  std::smatch m;
  int nRamStart = 0;
  // The 0 before the captured digits is the assembler's leading zero. With RAM_START EQU 020h, a
  // variable at RAM_START + 005h gets address 0x20 + 5 = 0x25.
  if (std::regex_search(sAsm, m, std::regex(R"(RAM_START\s+EQU\s+0([0-9A-F]+)h)"))) nRamStart = Hex(m[1]);
  std::regex reVar(R"((?:^|\n)(\S+)\s+EQU\s+RAM_START \+ 0([0-9A-F]+)h)");
  for (auto it = std::sregex_iterator(sAsm.begin(), sAsm.end(), reVar); it != std::sregex_iterator(); ++it)
    res.syms[(*it)[1]] = nRamStart + Hex((*it)[2]);
  // A bank counts only when its END line directly follows its START line.
  std::regex reBank(R"(BANK\d+_START\s+EQU\s+0([0-9A-F]+)h\s*\nBANK\d+_END\s+EQU\s+0([0-9A-F]+)h)");
  for (auto it = std::sregex_iterator(sAsm.begin(), sAsm.end(), reBank); it != std::sregex_iterator(); ++it)
    banks.emplace_back(Hex((*it)[1]), Hex((*it)[2]));
}

std::string StimulusScript(const SimStimulus& s, int nIndex) {
  std::ostringstream os;
  std::string sName = "kzs" + std::to_string(nIndex);
  os << "stimulus asynchronous_stimulus\ninitial_state " << s.nInitial << "\nstart_cycle 0\n{ ";
  // gpsim's parser needs at least one pair: a steady level gets one that
  // changes nothing.
  if (s.edges.empty()) os << "1, " << s.nInitial;
  // Edges (100, 0) and (200, 1) come out as "100, 0, 200, 1".
  for (size_t i = 0; i < s.edges.size(); i++)
    os << (i ? ", " : "") << s.edges[i].nCycle << ", " << s.edges[i].nLevel;
  // The index in both names keeps several stimuli in one script apart.
  os << " }\nname " << sName << "\nend\nnode kzn" << nIndex << "\nattach kzn" << nIndex << " "
     << sName << " " << s.sPin << "\n";
  return os.str();
}

// The "dump r" table: rows of an address and 16 bytes ("--" unimplemented).
void ReadRam(const std::string& sOut, SimResult& res) {
  // The prompt may stand before a row. Each cell is two characters and a space, so cell k starts
  // at k * 3.
  std::regex reRow(R"(^(?:\*\*gpsim> )?\s*([0-9a-f]{4}):\s+((?:[0-9a-f-]{2} ){16}))");
  std::istringstream in(sOut);
  std::string sLine;
  while (std::getline(in, sLine)) {
    std::smatch m;
    if (!std::regex_search(sLine, m, reRow)) continue;
    int nBase = Hex(m[1]);
    std::string sBytes = m[2];
    for (int k = 0; k < 16; k++) {
      std::string sCell = sBytes.substr(k * 3, 2);
      // An unimplemented address gets no entry, which Var reports as unknown.
      if (sCell != "--") res.ram[nBase + k] = Hex(sCell);
    }
  }
}

// gpsim's trace log: an instruction line starts with its cycle in hex, the
// lines below it tell what it read and wrote.
void ReadTrace(const std::string& sTrace, const std::vector<std::string>& regs, SimResult& res) {
  std::regex reInstr(R"(^0x([0-9A-Fa-f]+) )");
  std::regex reWrote(R"(^\s+Wrote: 0x([0-9A-Fa-f]+) to (\w+)\()");
  std::istringstream in(sTrace);
  std::string sLine;
  long nCycle = 0;
  while (std::getline(in, sLine)) {
    std::smatch m;
    if (std::regex_search(sLine, m, reInstr)) {
      // The cycle holds for the "Wrote:" lines that follow, until the next instruction line
      // replaces it.
      nCycle = std::stol(m[1], nullptr, 16);
    } else if (std::regex_search(sLine, m, reWrote)) {
      std::string sReg = Lower(m[2]);
      if (std::find(regs.begin(), regs.end(), sReg) != regs.end())
        res.writes[sReg].push_back({nCycle, Hex(m[1])});
    }
  }
}

}  // namespace

std::string SimProcessor(const std::string& sChip) {
  if (sChip == "16F84A") return "p16f84";
  return "p" + Lower(sChip);
}

// All results are read into res before returning, because dir deletes its files on leaving.
// Without a .HEX the run stops early: bBuilt stays false and the maps stay empty.
SimResult SimRun(const SimRequest& req) {
  SimResult res;
  TempDir dir;
  WriteFile(dir.File("prog.bas"), req.sSource);
  ProcessResult rc = RunProcess({KZLW_PATH, "-p" + req.sChip, "prog.bas"}, dir.Path(), {PathWithBuild()});
  res.sLog = rc.sOut + rc.sErr;
  if (FileExists(dir.File("prog.ERR"))) res.sErr = ReadFile(dir.File("prog.ERR"));
  if (!FileExists(dir.File("prog.HEX"))) {
    res.sLog += "\n--- ERR ---\n" + res.sErr;
    return res;
  }
  res.bBuilt = true;
  std::vector<std::pair<int, int>> banks;
  ReadSymbols(ReadFile(dir.File("prog.ASM")), res, banks);
  // RAM starts as 0x5A everywhere, as a chip powers up with unknown RAM.
  std::string sScript;
  // Both ends of a bank are included: 0x20 to 0x7F gives 96 lines.
  for (auto [nLo, nHi] : banks)
    for (int a = nLo; a <= nHi; a++) sScript += "reg(" + std::to_string(a) + ")=0x5a\n";
  for (size_t i = 0; i < req.stimuli.size(); i++) sScript += StimulusScript(req.stimuli[i], (int)i);
  for (const std::string& s : req.extra) sScript += s + "\n";
  std::vector<std::string> regs = Watched(req);
  for (const std::string& r : regs) sScript += "log w " + r + "\n";
  if (!regs.empty()) sScript += "log on " + dir.File("trace.log") + "\n";
  // The order matters: the breakpoint must be set before run, and the dump must follow it to show
  // the final RAM.
  sScript += "break c " + std::to_string(req.nCycles) + "\nrun\n";
  if (!regs.empty()) sScript += "log off\n";
  sScript += "dump r\nquit\n";
  WriteFile(dir.File("run.stc"), sScript);
  ProcessResult r = RunProcess({"gpsim", "-i", "-S", "disable", "-p", SimProcessor(req.sChip), "-c",
                                dir.File("run.stc"), dir.File("prog.HEX")},
                               dir.Path());
  // Only the log is cut short; ReadRam gets the whole output.
  res.sLog += r.sOut.substr(0, 4000) + r.sErr.substr(0, 2000);
  ReadRam(r.sOut, res);
  // With nothing watched there is no trace file; ReadFile then returns an empty text and no writes
  // are added.
  ReadTrace(ReadFile(dir.File("trace.log")), regs, res);
  return res;
}

std::vector<SimEdge> SimResult::Pin(char cPort, int nBit, int nFloat) const {
  std::string sPort = std::string("port") + cPort, sTris = std::string("tris") + cPort;
  // Merge the latch and TRIS writes in cycle order (a stable merge keeps
  // the order of writes within one cycle).
  struct Ev {
    long nCycle;
    bool bTris;
    int nValue;
  };
  std::vector<Ev> evs;
  auto Add = [&](const std::string& sReg, bool bTris) {
    auto it = writes.find(sReg);
    if (it == writes.end()) return;
    for (const SimWrite& w : it->second) evs.push_back({w.nCycle, bTris, w.nValue});
  };
  Add(sPort, false);
  // Unlike the TRIS register, the latch is not added by Watched, so a test has to list it in
  // watch.
  Add(std::string("lat") + cPort, false);  // the PIC18's output latch, where watched
  Add(sTris, true);
  std::stable_sort(evs.begin(), evs.end(), [](const Ev& a, const Ev& b) { return a.nCycle < b.nCycle; });
  // PIC pins are inputs after reset, so the pin shows nFloat until a TRIS write clears its bit.
  bool bInput = true;
  int nLatch = 0;
  // The entry at cycle 0 also means out.back() is valid from the first event on.
  std::vector<SimEdge> out{{0, nFloat}};
  for (const Ev& e : evs) {
    if (e.bTris)
      bInput = (e.nValue >> nBit) & 1;
    else
      nLatch = (e.nValue >> nBit) & 1;
    int nLevel = bInput ? nFloat : nLatch;
    // Latch writes to an input pin are remembered but give no edge. For bit 0 with nFloat 1: PORTB
    // = 0 at cycle 5 changes nothing, TRISB = 0xFE at cycle 10 adds the edge (10, 0).
    if (nLevel != out.back().nLevel) out.push_back({e.nCycle, nLevel});
  }
  return out;
}

// The name must match the .ASM in letter case. A real value is never negative, so -1 is free to
// mean unknown.
int SimResult::Var(const std::string& sName, bool bWord) const {
  auto it = syms.find(sName);
  if (it == syms.end()) return -1;
  auto lo = ram.find(it->second), hi = ram.find(it->second + 1);
  if (lo == ram.end() || (bWord && hi == ram.end())) return -1;
  // Words are stored low byte first: 0x34 followed by 0x12 gives 0x1234.
  return bWord ? lo->second | (hi->second << 8) : lo->second;
}
