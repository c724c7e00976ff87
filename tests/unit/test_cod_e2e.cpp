// The whole road of -z: the console program compiles a BASIC program, the
// default assembler builds it with the runtime library, the debug pass
// rewrites the .COD file, and the simulator steps the BASIC lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cod/cod_file.h"
#include "support/test_support.h"

namespace {

TEST(CodEndToEnd, SimulatorStepsTheBasicLines) {
  TempDir dir;
  WriteFile(dir.File("blink.bas"),
            "B0 VAR BYTE\n"
            "W1 VAR WORD\n"
            "loop: B0 = B0 + 1\n"
            "W1 = W1 + B0 * 3\n"
            "GOSUB sub1\n"
            "GOTO loop\n"
            "INCLUDE \"sub.bas\"\n");
  WriteFile(dir.File("sub.bas"), "sub1: W1 = 0\nRETURN\n");
  const char* pszPath = getenv("PATH");
  std::string sPath = std::string("PATH=") + KZL_BUILD_DIR + ":" + (pszPath ? pszPath : "/usr/bin:/bin");
  ProcessResult r =
      RunProcess({KZLW_PATH, "-p16F877A", "-z", "blink.bas"}, dir.Path(), {sPath});
  ASSERT_EQ(r.nExit, 0) << r.sOut << r.sErr;
  EXPECT_EQ(r.sOut.find("Error processing COD file"), std::string::npos) << r.sOut;

  CodFile cod(dir.File("blink.COD"), dir.File("blink.COD"));
  ASSERT_EQ(cod.Load(), 0);
  std::vector<std::string> names;
  for (const CodLongSymbol& sym : cod.aLongSymbols) names.push_back(sym.szName);
  for (const char* pszName : {"B0", "W1"})
    EXPECT_NE(std::find(names.begin(), names.end(), pszName), names.end()) << pszName;
  for (const char* pszName : {"_B0", "_W1"})
    EXPECT_EQ(std::find(names.begin(), names.end(), pszName), names.end()) << pszName;
  auto hasFile = [&](const std::string& sBase) {
    return std::any_of(cod.aFileNames.begin(), cod.aFileNames.end(), [&](const std::string& s) {
      return s.size() >= sBase.size() && s.compare(s.size() - sBase.size(), sBase.size(), sBase) == 0;
    });
  };
  EXPECT_TRUE(hasFile("/blink.bas") || hasFile("blink.bas"));
  EXPECT_TRUE(hasFile("sub.bas"));

  // Each step that reaches a new statement shows its BASIC line, in the
  // order the program runs them, and nothing of the macro expansions.
  std::string sSteps;
  for (int i = 0; i < 2000; i++) sSteps += "step\n";
  WriteFile(dir.File("steps.gps"), sSteps + "quit\n");
  r = RunProcess({"gpsim", "-i", "-s", "blink.COD", "-c", "steps.gps"}, dir.Path());
  std::istringstream in(r.sOut);
  std::string sLine, sShown;
  while (std::getline(in, sLine)) {
    size_t nColon = sLine.find(": ");
    if (nColon == 0 || nColon == std::string::npos) continue;
    if (sLine.find_first_not_of("0123456789") != nColon) continue;
    sShown += sLine + "\n";
  }
  const std::string sFirstRound =
      "3: loop: B0 = B0 + 1\n"
      "4: W1 = W1 + B0 * 3\n"
      "5: GOSUB sub1\n"
      "1: sub1: W1 = 0\n"
      "2: RETURN\n"
      "6: GOTO loop\n"
      "3: loop: B0 = B0 + 1\n";
  EXPECT_EQ(sShown.substr(0, sFirstRound.size()), sFirstRound) << r.sOut.substr(0, 2000);
}

TEST(CodEndToEnd, SixteenF84AOpensOnTheModelGpsimHas) {
  // gpsim has no 16F84A; the rewritten debug file names its 16F84, so the
  // file opens as it is and shows the BASIC lines.
  TempDir dir;
  WriteFile(dir.File("prog.bas"), "B0 VAR BYTE\nloop: B0 = B0 + 1\nGOTO loop\n");
  const char* pszPath = getenv("PATH");
  std::string sPath = std::string("PATH=") + KZL_BUILD_DIR + ":" + (pszPath ? pszPath : "/usr/bin:/bin");
  ProcessResult r = RunProcess({KZLW_PATH, "-p16F84A", "-z", "prog.bas"}, dir.Path(), {sPath});
  ASSERT_EQ(r.nExit, 0) << r.sOut << r.sErr;
  std::string sSteps;
  for (int i = 0; i < 300; i++) sSteps += "step\n";
  WriteFile(dir.File("steps.gps"), sSteps + "quit\n");
  r = RunProcess({"gpsim", "-i", "-s", "prog.COD", "-c", "steps.gps"}, dir.Path());
  EXPECT_NE(r.sOut.find(" p16f84 "), std::string::npos) << r.sOut.substr(0, 2000);
  EXPECT_NE(r.sOut.find("\n2: loop: B0 = B0 + 1\n"), std::string::npos) << r.sOut.substr(0, 2000);
}

TEST(CodEndToEnd, DeepDirectoryKeepsTheDebugFileUsable) {
  // File names in the debug file hold 63 characters: a program in a deep
  // directory must still be found again by the pass.
  TempDir dir;
  std::string sDeep = dir.File(std::string(40, 'd') + "/" + std::string(40, 'e'));
  std::filesystem::create_directories(sDeep);
  WriteFile(sDeep + "/prog.bas", "B0 VAR BYTE\nloop: B0 = B0 + 1\nGOTO loop\n");
  ProcessResult r = RunProcess({KZLW_PATH, "-p16F877A", "-z", "prog.bas"}, sDeep);
  ASSERT_EQ(r.nExit, 0) << r.sOut << r.sErr;
  EXPECT_EQ(r.sOut.find("Error processing COD file"), std::string::npos) << r.sOut;
}

}  // namespace
