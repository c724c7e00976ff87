// Names as a user writes them: DEFINE names in any case checked against the
// library's list, and the lines the .ASM gets for them and for bit aliases.
// Runs the console program with the real runtime files, compile only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// Compiles short sources with the console program and looks for exact lines, tabs and padding
// included, in its messages and in the assembly file. CompileOnly gives each source a scratch
// directory of its own and returns the process result and the assembly text by value in a Build,
// so the tests can examine both after that directory object is gone.
struct Build {
  ProcessResult r;
  std::string sAsm;
};

Build CompileOnly(const std::string& sSource, std::vector<std::string> args = {}) {
  TempDir dir;
  WriteFile(dir.File("prog.bas"), sSource);
  // The caller's options end up between -s and the source name.
  args.insert(args.begin(), {KZLW_PATH, "-s"});
  args.push_back("prog.bas");
  Build b;
  b.r = RunProcess(args, dir.Path());
  b.sAsm = ReadFile(dir.File("prog.ASM"));
  return b;
}

TEST(DefineNames, AnyCaseWarningForUnknownNamesErrorForBadValues) {
  Build b = CompileOnly("DEFINE osc 20\nDEFINE Kz_No_Config\n' spelt wrong\nDEFINE OSK 20\n");
  EXPECT_EQ(b.r.nExit, 0) << b.r.sOut;
  // The name is written in capitals whatever the source used, and the blank before the value is
  // kept. A DEFINE without a value still gets its tabs.
  EXPECT_NE(b.sAsm.find("\n#define\t\tOSC\t\t 20\n"), std::string::npos) << b.sAsm;
  EXPECT_NE(b.sAsm.find("\n#define\t\tKZ_NO_CONFIG\t\t\n"), std::string::npos) << b.sAsm;
  EXPECT_NE(b.r.sOut.find("prog.bas\tWARNING Line 4: DEFINE OSK: the library does not read this name.\n"),
            std::string::npos)
      << b.r.sOut;
  EXPECT_EQ(b.r.sOut.find("Line 1"), std::string::npos) << b.r.sOut;

  const char* const apszBad[] = {"20MHz", "", "0x", "1G"};
  for (const char* pszValue : apszBad) {
    // The trailing comment must not become part of the value quoted in the message.
    b = CompileOnly("x VAR BYTE\nDEFINE OSC " + std::string(pszValue) + " ' clock\n");
    EXPECT_EQ(b.r.nExit, 1) << pszValue;
    EXPECT_NE(b.r.sOut.find("prog.bas\tERROR Line 2: DEFINE OSC: bad value \"" + std::string(pszValue) +
                            "\" (expected a number).\n"),
              std::string::npos)
        << b.r.sOut;
  }
  // Decimal, 0x and trailing h forms all count as numbers.
  for (const char* pszValue : {"20", "0x14", "14h", "0ah"}) {
    b = CompileOnly("DEFINE OSC " + std::string(pszValue) + "\n");
    EXPECT_EQ(b.r.nExit, 0) << pszValue << b.r.sOut;
  }
}

TEST(DefineNames, LibraryWithoutAListWarnsAboutNothing) {
  // The same 20MHz that OSC refuses passes through here untouched.
  Build b = CompileOnly("DEFINE anything 20MHz\n", {"-pTESTCHIP", "-i" KZL_TEST_DATA "/golden", "-lTESTLIB"});
  EXPECT_EQ(b.r.nExit, 0) << b.r.sOut;
  EXPECT_EQ(b.r.sOut.find("DEFINE"), std::string::npos) << b.r.sOut;
  EXPECT_NE(b.sAsm.find("\n#define\t\tANYTHING\t\t 20MHz\n"), std::string::npos) << b.sAsm;
}

TEST(BitAliases, AliasOfAModifierBitNamesThatBit) {
  Build b = CompileOnly("w VAR WORD\nh3 VAR w.HIGHBYTE.3\nb5 VAR w.BYTE1.5\n");
  EXPECT_EQ(b.r.nExit, 0) << b.r.sOut;
  EXPECT_NE(b.sAsm.find("\n#define _h3              \t_w_HIGHBYTE_3\n"), std::string::npos) << b.sAsm;
  EXPECT_NE(b.sAsm.find("\n#define _b5              \t_w_BYTE1_5\n"), std::string::npos) << b.sAsm;
  // The alias resolves in two steps: _h3 stands for _w_HIGHBYTE_3, which is bit 3 of the byte at
  // offset 1 in w.
  EXPECT_NE(b.sAsm.find("\n#define _w_HIGHBYTE_3    \t_w + 001h, 003h\n"), std::string::npos) << b.sAsm;
}

}  // namespace
