// The installed compiler: programs and runtime files in PREFIX/lib/kzl,
// links in PREFIX/bin. A program started through its link still finds the
// chip files and the assembler in its own directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

TEST(Install, ProgramsWorkThroughTheirLinks) {
  TempDir prefix, work;
  ProcessResult r = RunProcess({KZL_CMAKE, "--install", KZL_BUILD_DIR, "--prefix", prefix.Path()}, work.Path());
  ASSERT_EQ(r.nExit, 0) << r.sOut << r.sErr;
  for (const char* pszProg : {"kzlw", "kzl", "kzasm"}) {
    std::string sLink = prefix.Path() + "/bin/" + pszProg;
    ASSERT_TRUE(std::filesystem::is_symlink(sLink)) << sLink;
    EXPECT_EQ(std::filesystem::canonical(sLink),
              std::filesystem::canonical(prefix.Path() + "/lib/kzl/" + pszProg));
  }
  EXPECT_TRUE(FileExists(prefix.Path() + "/lib/kzl/16F877A.BAS"));
  EXPECT_TRUE(FileExists(prefix.Path() + "/lib/kzl/KZLPIC14.MAC"));
  EXPECT_TRUE(FileExists(prefix.Path() + "/lib/libkzl.so"));

  // Neither the working directory nor KZLINCLUDE has the runtime files:
  // only the programs' own directory does. kzlw runs the assembler too.
  WriteFile(work.File("prog.bas"), "led VAR PORTB.0\nloop: TOGGLE led\nPAUSE 100\nGOTO loop\n");
  std::string sPath = "PATH=" + prefix.Path() + "/bin:/usr/bin:/bin";
  r = RunProcess({prefix.Path() + "/bin/kzlw", "-p16F877A", "prog.bas"}, work.Path(), {"KZLINCLUDE", sPath});
  EXPECT_EQ(r.nExit, 0) << r.sOut << r.sErr;
  EXPECT_TRUE(FileExists(work.File("prog.HEX"))) << r.sOut << r.sErr;
  std::string sAsm = ReadFile(work.File("prog.ASM"));
  r = RunProcess({"kzl", "-s", "-p16F877A", "prog.bas"}, work.Path(), {"KZLINCLUDE", sPath});
  EXPECT_EQ(r.nExit, 0) << r.sOut;
  EXPECT_EQ(ReadFile(work.File("prog.ASM")), sAsm);

  // The installed header is plain C.
  WriteFile(work.File("use.c"), "#include <kzl.h>\nKZLCompileFn pfn = KZLCompile;\n");
  r = RunProcess({KZL_CC, "-fsyntax-only", "-Wall", "-Werror", "-I" + prefix.Path() + "/include", "use.c"},
                 work.Path());
  EXPECT_EQ(r.nExit, 0) << r.sErr;
}

}  // namespace
