// Golden programs: each directory under tests/golden holds a small BASIC
// program with the exact .ASM, .MAC and message (.ER) output it must give.
// Every case is compiled with the real kzlw against the test chip and the
// test macro file, and compared byte for byte.
//
// The banner line (it carries the version) is compared as "@BANNER@", the
// run's directory as "@DIR@", the directory of the cases as "@GOLDEN@". With KZL_GOLDEN_UPDATE=1 in the environment
// the outputs are written into the case directories instead, for review:
// every expected file is derived by hand and must never be taken over from
// such a run unchecked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

const std::string sGoldenDir = std::string(KZL_TEST_DATA) + "/golden";

std::vector<std::string> GoldenCases() {
  std::vector<std::string> asCases;
  for (const auto& entry : fs::directory_iterator(sGoldenDir)) {
    std::string sName = entry.path().filename().string();
    if (entry.is_directory() && fs::exists(entry.path() / (sName + ".bas"))) asCases.push_back(sName);
  }
  std::sort(asCases.begin(), asCases.end());
  return asCases;
}

void ReplaceAll(std::string& s, const std::string& sFrom, const std::string& sTo) {
  if (sFrom.empty()) return;
  for (size_t at = 0; (at = s.find(sFrom, at)) != std::string::npos; at += sTo.size())
    s.replace(at, sFrom.size(), sTo);
}

// The first comment line of a file is the banner.
void MaskBanner(std::string& s) {
  size_t at = s.find("\n; ");
  if (at == std::string::npos) return;
  size_t end = s.find('\n', at + 3);
  s.replace(at + 3, (end == std::string::npos ? s.size() : end) - (at + 3), "@BANNER@");
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, CompilesToTheExpectedFiles) {
  const std::string& sCase = GetParam();
  const std::string sCaseDir = sGoldenDir + "/" + sCase;
  TempDir dir;
  WriteFile(dir.File(sCase + ".bas"), ReadFile(sCaseDir + "/" + sCase + ".bas"));

  std::vector<std::string> asArgs = {KZLW_PATH, "-s", "-e", "-pTESTCHIP", "-i" + sGoldenDir};
  // A case may name its own options (one per line) in place of the library.
  if (FileExists(sCaseDir + "/args")) {
    std::istringstream in(ReadFile(sCaseDir + "/args"));
    for (std::string sArg; std::getline(in, sArg);)
      if (!sArg.empty()) asArgs.push_back(sArg);
  } else {
    asArgs.push_back("-lTESTLIB");
  }
  asArgs.push_back(sCase + ".bas");
  ProcessResult result = RunProcess(asArgs, dir.Path());

  bool bUpdate = getenv("KZL_GOLDEN_UPDATE") != nullptr;
  bool bErrors = false;
  for (const char* pszExt : {".ASM", ".MAC", ".ER"}) {
    SCOPED_TRACE(sCase + pszExt);
    std::string sActual = FileExists(dir.File(sCase + pszExt)) ? ReadFile(dir.File(sCase + pszExt))
                                                                 : "(no file)";
    ReplaceAll(sActual, dir.Path(), "@DIR@");
    ReplaceAll(sActual, sGoldenDir, "@GOLDEN@");
    if (std::string(pszExt) != ".ER") MaskBanner(sActual);
    if (std::string(pszExt) == ".ER") bErrors = sActual.find("ERROR") != std::string::npos;
    std::string sExpectedPath = sCaseDir + "/" + sCase + pszExt;
    if (bUpdate) {
      WriteFile(sExpectedPath, sActual);
      continue;
    }
    ASSERT_TRUE(FileExists(sExpectedPath));
    EXPECT_EQ(sActual, ReadFile(sExpectedPath));
  }
  EXPECT_EQ(result.nExit, bErrors ? 1 : 0) << result.sOut;
}

INSTANTIATE_TEST_SUITE_P(Programs, Golden, ::testing::ValuesIn(GoldenCases()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace

namespace {

// Bad input that must still give complete output: blocks nested 1000 deep
// and more than 10000 generated labels.
TEST(GoldenScale, DeepNestingAndManyLabels) {
  std::string sProgram = "x VAR BYTE\ni VAR BYTE\n";
  for (int n = 0; n < 1000; n++) sProgram += "IF x THEN\n";
  sProgram += "x = 1\n";
  for (int n = 0; n < 1000; n++) sProgram += "ENDIF\n";
  for (int n = 0; n < 5000; n++) sProgram += "FOR i = 1 TO 10\nNEXT\n";
  TempDir dir;
  WriteFile(dir.File("scale.bas"), sProgram);
  ProcessResult result = RunProcess(
      {KZLW_PATH, "-s", "-e", "-pTESTCHIP", "-i" + sGoldenDir, "-lTESTLIB", "scale.bas"}, dir.Path());
  EXPECT_EQ(ReadFile(dir.File("scale.ER")), "");
  EXPECT_EQ(result.nExit, 0) << result.sOut;
  std::string sAsm = ReadFile(dir.File("scale.ASM"));
  // the innermost IF jumps to the last of its 2000 labels; its ENDIF defines it
  EXPECT_NE(sAsm.find("\n\tCMPF?BL\t_x, L01999\n\tMOVE?CB\t001h, _x\n\tLABEL?L\tL01999\t"),
            std::string::npos);
  // labels from L10000 on are written bare, as jump operands and definitions
  EXPECT_NE(sAsm.find("\n\tCMPGT?BCL\t_i, 00Ah, L10000\n\tNEXT?BCL\t_i, 001h, L09999\n\tLABEL?L\tL10000\t"),
            std::string::npos);
  EXPECT_NE(sAsm.find("\tLABEL?L\tL12000\t\n\n\tEND\n"), std::string::npos);
  EXPECT_EQ(sAsm.find("_L1"), std::string::npos);
}

}  // namespace
