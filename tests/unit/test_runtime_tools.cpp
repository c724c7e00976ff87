// The assembler wrapper kzasm and the example programs, run as real
// processes with the built compiler and the real gpasm.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

const std::string kKzasm = std::string(KZL_BUILD_DIR) + "/kzasm";

std::string PathWithBuild() {
  const char* psz = std::getenv("PATH");
  return std::string("PATH=") + KZL_BUILD_DIR + ":" + (psz ? psz : "/usr/bin:/bin");
}

const char* kGoodAsm =
    "\tLIST p=16f84a\n\tINCLUDE \"p16f84a.inc\"\n\tORG 0\n\tmovlw 5\n\tgoto $\n\tEND\n";

TEST(Kzasm, CleanAssemblyLeavesUpperCaseFilesAndNoErrorFile) {
  TempDir dir;
  WriteFile(dir.File("ok.ASM"), kGoodAsm);
  WriteFile(dir.File("ok.ERR"), "stale messages of an earlier run\n");
  ProcessResult r = RunProcess({kKzasm, "ok.ASM"}, dir.Path());
  EXPECT_EQ(r.nExit, 0) << r.sOut << r.sErr;
  for (const char* psz : {"ok.HEX", "ok.COD", "ok.LST"}) EXPECT_TRUE(FileExists(dir.File(psz))) << psz;
  for (const char* psz : {"ok.ERR", "ok.hex", "ok.cod", "ok.lst", "ok.err"})
    EXPECT_FALSE(FileExists(dir.File(psz))) << psz;
}

TEST(Kzasm, ErrorsGoToTheErrorFileAndFailTheRun) {
  TempDir dir;
  WriteFile(dir.File("bad.ASM"), "\tLIST p=16f84a\n\tORG 0\n\tmovlw\n\tnosuchop 1\n\tEND\n");
  WriteFile(dir.File("bad.HEX"), "stale\n");
  ProcessResult r = RunProcess({kKzasm, "/Q", "bad.ASM"}, dir.Path());
  EXPECT_NE(r.nExit, 0);
  EXPECT_EQ(r.sOut, "");  // /Q: nothing echoed
  std::string sErr = ReadFile(dir.File("bad.ERR"));
  EXPECT_NE(sErr.find("bad.ASM:3:"), std::string::npos) << sErr;
  EXPECT_NE(sErr.find("bad.ASM:4:"), std::string::npos) << sErr;
  EXPECT_FALSE(FileExists(dir.File("bad.HEX")));
}

TEST(Kzasm, OptionsReachTheAssemblerAndUnknownOnesAreRefused) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("inc"));
  WriteFile(dir.File("inc/val.inc"), "VALUE EQU 7\n");
  WriteFile(dir.File("opt.ASM"),
            "\tLIST p=16f84a\n\tINCLUDE \"val.inc\"\n\tORG 0\n\tmovlw VALUE + EXTRA\n\tEND\n");
  ProcessResult r = RunProcess({kKzasm, "/I" + dir.File("inc"), "/DEXTRA=2", "opt.ASM"}, dir.Path());
  EXPECT_EQ(r.nExit, 0) << r.sOut << r.sErr;
  EXPECT_NE(ReadFile(dir.File("opt.HEX")).find("0930"), std::string::npos);  // movlw 9

  r = RunProcess({kKzasm, "/Z", "opt.ASM"}, dir.Path());
  EXPECT_EQ(r.nExit, 2);
  EXPECT_NE(r.sErr.find("unknown option /Z"), std::string::npos) << r.sErr;
}

// The build without page selection (KZ_ONEPAGE) is kept only when all its
// code lies in the first 2K words, whichever build the wrapper tries first:
// it guesses from the count of macro calls.
TEST(Kzasm, OnePageBuildOnlyWhenTheCodeFitsTheFirstPage) {
  struct Case {
    int nFill;
    int nCalls;
    const char* pszMarker;  // movlw 1 (one-page build) or movlw 2
  };
  for (const Case& c : {Case{16, 0, "0130"}, Case{0x900, 0, "0230"}, Case{16, 800, "0130"},
                        Case{0x900, 800, "0230"}}) {
    TempDir dir;
    std::string sAsm = "\tLIST p=16f877a, r=dec\nNOP?\tmacro\n\tnop\n\tendm\n\tORG 0\n"
                       "\tifdef KZ_ONEPAGE\n\tmovlw 1\n\telse\n\tmovlw 2\n\tendif\n";
    for (int i = 0; i < c.nCalls; i++) sAsm += "\tNOP?\n";
    sAsm += "\tfill 0, " + std::to_string(c.nFill) + "\n\tEND\n";
    WriteFile(dir.File("pg.ASM"), sAsm);
    ProcessResult r = RunProcess({kKzasm, "pg.ASM"}, dir.Path());
    ASSERT_EQ(r.nExit, 0) << r.sOut << r.sErr;
    std::string sHex = ReadFile(dir.File("pg.HEX"));
    size_t nAt = sHex.find("\n:10000000");  // the data record at address 0
    ASSERT_NE(nAt, std::string::npos) << sHex;
    EXPECT_EQ(sHex.substr(nAt + 10, 4), c.pszMarker) << c.nFill << " " << c.nCalls;
  }
}

// A program longer than the chip's program memory: gpasm only warns, so the
// wrapper turns it into an error and leaves no .HEX.
TEST(Kzasm, ProgramTooLargeForTheChipGivesNoHex) {
  TempDir dir;
  WriteFile(dir.File("big.bas"), "x VAR BYTE\nx = 1\nASM\n\tfill 0, 1100\nENDASM\nx = 2\nEND\n");
  ProcessResult r = RunProcess({KZLW_PATH, "-p16F84A", "big.bas"}, dir.Path(),
                               {PathWithBuild()});
  EXPECT_NE(ReadFile(dir.File("big.ERR")).find("does not fit the program memory"), std::string::npos)
      << r.sOut << r.sErr;
  EXPECT_FALSE(FileExists(dir.File("big.HEX")));
}

// Every module of the macro file, invoked once with operands of its letters,
// assembles without a message; all support routines are pulled in on the way.
TEST(MacroFile, EveryModuleAssembles) {
  std::istringstream in(ReadFile(std::string(KZL_BUILD_DIR) + "/KZLPIC14.MAC"));
  std::string sLine;
  std::vector<std::string> names;
  std::map<std::string, std::string> modules;  // name -> module text without ENDMOD
  std::regex reHead(R"(^(\S+)\tmacro\b.*)");
  std::smatch m;
  while (std::getline(in, sLine)) {
    if (std::regex_match(sLine, m, reHead)) names.push_back(m[1]);
    if (!names.empty() && sLine != "\tENDMOD") modules[names.back()] += sLine + "\n";
  }
  // Modules of commands that no chip has the hardware for are an assembly
  // error naming the chip: their body starts with the chip test.  Items a
  // command does not support are an error on every chip (no test at all).
  // (The listing switches around the modules' branches do not count.)
  std::erase_if(names, [&](const std::string& s) {
    std::string sText = std::regex_replace(modules[s], std::regex("\n\t(no)?list(?=\n)"), "");
    return (sText.find("\n\tifdef\t__16F84A\n\terror") != std::string::npos &&
            sText.find("\tifndef") == std::string::npos) ||
           (sText.find("\n\terror\t") != std::string::npos && sText.find("\tif") == std::string::npos);
  });
  ASSERT_GT(names.size(), 2000u);

  const std::string sHead =
      "\tINCLUDE\t\"16F877A.INC\"\n"
      "BANK0_START EQU 020h\nBANK0_END EQU 07Fh\nBANK1_START EQU 0A0h\nBANK1_END EQU 0EFh\n"
      "BANK2_START EQU 0110h\nBANK2_END EQU 016Fh\nBANK3_START EQU 0190h\nBANK3_END EQU 01EFh\n"
      "KZR0 EQU 020h\nKZR1 EQU 022h\nKZR2 EQU 024h\nKZR3 EQU 026h\nKZPROD EQU 028h\n"
      "KZKEY EQU 02Ch\nKZCNT EQU 02Eh\nKZTMP EQU 02Fh\nKZTMP2 EQU 030h\nKZFLAGS EQU 031h\n"
      "KZSSTAT EQU 032h\nKZSPIN EQU 033h\nKZSFPIN EQU 034h\nKZSDLY EQU 035h\nKZSMODE EQU 037h\n"
      "KZSCNT EQU 038h\nKZSTIME EQU 039h\nKZDEV EQU 03Ah\nKZWSAVE EQU 07Fh\n_b EQU 0A0h\n_w EQU 0110h\nKZ01 EQU 0190h\n"
      "#define _f KZ01, 003h\n#define LCD_RWREG PORTB\n"
      "\tINCLUDE\t\"all.MAC\"\n\tINCLUDE\t\"KZLPIC14.LIB\"\n";
  const size_t kChunk = 150;  // invocations per assembly, to stay within 8K words
  struct Chunk {
    std::string sMac, sCode, sFirst;
  };
  std::vector<Chunk> chunks;
  int nLabel = 0;
  for (size_t nFirst = 0; nFirst < names.size(); nFirst += kChunk) {
    // Table entries need a table head before them.
    Chunk c{modules["LOOKUP?CCLB"], "\tLOOKUP?CCLB\t003h, 003h, _lab, _b\n", names[nFirst]};
    for (size_t i = nFirst; i < names.size() && i < nFirst + kChunk; i++) {
      const std::string& sName = names[i];
      if (sName != "LOOKUP?CCLB") c.sMac += modules[sName];
      std::string sLetters = sName.substr(sName.find('?') + 1), sOps;
      for (size_t k = 0; k < sLetters.size(); k++) {
        std::string sOp;
        switch (sLetters[k]) {
          case 'B': sOp = "_b"; break;
          case 'W': sOp = "_w"; break;
          case 'T': sOp = "_f"; break;
          case 'C':  // HPWM checks its constant channel and frequency
            sOp = sName.rfind("HPWM?", 0) != 0 ? "003h" : k == 0 ? "001h" : k == 2 ? "003E8h" : "040h";
            break;
          default:  // labels: LABEL?L and the check of ONINT?LL define theirs
            sOp = (sName == "LABEL?L" || (sName == "ONINT?LL" && k == 1))
                      ? "kzt" + std::to_string(++nLabel) : "_lab";
        }
        sOps += (sOps.empty() ? "" : ", ") + sOp;
      }
      c.sCode += "\t" + sName + "\t" + sOps + "\n";
    }
    chunks.push_back(c);
  }
  // The assemblies run four at a time.
  auto Assemble = [&](const Chunk& c) {
    TempDir dir;
    WriteFile(dir.File("all.MAC"), c.sMac);
    WriteFile(dir.File("all.ASM"), sHead + c.sCode + "_lab\n\tnop\n\tEND\n");
    ProcessResult r = RunProcess({kKzasm, "/Q", "all.ASM"}, dir.Path());
    std::string sErr = FileExists(dir.File("all.ERR")) ? ReadFile(dir.File("all.ERR")) : "";
    return std::make_pair(r.nExit, sErr.substr(0, 3000));
  };
  for (size_t i = 0; i < chunks.size(); i += 4) {
    std::vector<std::future<std::pair<int, std::string>>> runs;
    for (size_t k = i; k < chunks.size() && k < i + 4; k++)
      runs.push_back(std::async(std::launch::async, Assemble, std::cref(chunks[k])));
    for (size_t k = 0; k < runs.size(); k++) {
      auto [nExit, sErr] = runs[k].get();
      EXPECT_EQ(nExit, 0) << chunks[i + k].sFirst << "...\n" << sErr;
      EXPECT_EQ(sErr, "") << chunks[i + k].sFirst;
    }
  }
}

// The checked-in macro file and chip files are what their generators write.
TEST(GeneratedFiles, MatchTheirGenerators) {
  TempDir dir;
  std::string sSrc = KZL_SOURCE_DIR;
  for (const char* pszTool : {"/tools/gen_macros.py", "/tools/gen_chips.py"}) {
    ProcessResult r = RunProcess({"python3", sSrc + pszTool, dir.Path()}, dir.Path());
    ASSERT_EQ(r.nExit, 0) << pszTool << r.sErr;
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    std::string sName = entry.path().filename().string();
    EXPECT_TRUE(ReadFile(entry.path().string()) == ReadFile(sSrc + "/runtime/" + sName))
        << sName << " differs from its generator's output: run the generator and commit";
  }
  // Every chip file in runtime/ (named by its part number) comes from the
  // generator: none is left over from a part it no longer writes.
  for (const auto& entry : std::filesystem::directory_iterator(sSrc + "/runtime")) {
    std::string sName = entry.path().filename().string();
    bool bChip = entry.path().extension() == ".BAS" || entry.path().extension() == ".INC";
    if (bChip && std::isdigit((unsigned char)sName[0])) {
      EXPECT_TRUE(FileExists(dir.File(sName))) << sName << " is not written by tools/gen_chips.py";
    }
  }
}

TEST(Examples, EveryExampleBuildsForTheDefaultChip) {
  std::string sExamples = std::string(KZL_SOURCE_DIR) + "/examples";
  int nSeen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(sExamples)) {
    if (entry.path().extension() != ".bas") continue;
    nSeen++;
    TempDir dir;
    std::string sName = entry.path().filename().string();
    WriteFile(dir.File(sName), ReadFile(entry.path().string()));
    ProcessResult r = RunProcess({KZLW_PATH, sName}, dir.Path(), {PathWithBuild()});
    std::string sBase = entry.path().stem().string();
    EXPECT_TRUE(FileExists(dir.File(sBase + ".HEX"))) << sName << "\n" << r.sOut << r.sErr;
    EXPECT_FALSE(FileExists(dir.File(sBase + ".ERR"))) << ReadFile(dir.File(sBase + ".ERR"));
  }
  EXPECT_GT(nSeen, 0);
}

}  // namespace
