// Paths, case-insensitive lookup and option marks of the platform module.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/platform.h"
#include "support/test_support.h"

namespace {

TEST(Platform, FullPathNormalisesSegments) {
  std::string sCwd = CurrentDirectory();
  ASSERT_FALSE(sCwd.empty());
  // The relative case below appends to sCwd directly, so the closing slash is needed to get
  // "x/z.bas" into that directory.
  EXPECT_EQ(sCwd.back(), '/');
  struct Case {
    std::string sIn, sOut;
  };
  // A ".." at the root stays at the root, and a closing slash survives. The last row compares two
  // calls: a bare ".." must give the same path as one spelled out from the current directory.
  const Case cases[] = {
      {"/a/./b/../c.bas", "/a/c.bas"},
      {"/../../x", "/x"},
      {"//a//b", "/a/b"},
      {"/a/b/", "/a/b/"},
      {"/", "/"},
      {"x/./y/../z.bas", sCwd + "x/z.bas"},
      {"..", FullPath(sCwd + "..")},
  };
  for (const Case& c : cases) EXPECT_EQ(FullPath(c.sIn), c.sOut) << c.sIn;
}

TEST(Platform, SplitPathParts) {
  struct Case {
    std::string sIn, sDir, sBase, sExt;
  };
  // Only the last dot of the file name starts the extension; a dot in a directory or at the start
  // of the name does not.
  const Case cases[] = {
      {"/d/x.tar.gz", "/d/", "x.tar", ".gz"},
      {"prog", "", "prog", ""},
      {"dir.v/name", "dir.v/", "name", ""},
      {".hidden", "", ".hidden", ""},
      {"a/b/", "a/b/", "", ""},
      {"FOO.", "", "FOO", "."},
  };
  for (const Case& c : cases) {
    SplitName s = SplitPath(c.sIn);
    EXPECT_EQ(s.sDrive, "") << c.sIn;
    EXPECT_EQ(s.sDir, c.sDir) << c.sIn;
    EXPECT_EQ(s.sBase, c.sBase) << c.sIn;
    EXPECT_EQ(s.sExt, c.sExt) << c.sIn;
    // Joining must restore the input exactly, which is why "FOO." keeps its lone dot as extension.
    EXPECT_EQ(JoinPath(s), c.sIn);
  }
}

TEST(Platform, ResolveFileCaseFallsBackWithoutCase) {
  TempDir dir;
  WriteFile(dir.File("16F877A.BAS"), "x");
  WriteFile(dir.File("defs.bas"), "x");
  // These two names differ only in case, so the test needs a case-sensitive file system.
  WriteFile(dir.File("Both.bas"), "x");
  WriteFile(dir.File("both.bas"), "x");
  EXPECT_EQ(ResolveFileCase(dir.File("16f877a.bas")), dir.File("16F877A.BAS"));
  EXPECT_EQ(ResolveFileCase(dir.File("DEFS.BAS")), dir.File("defs.bas"));
  EXPECT_EQ(ResolveFileCase(dir.File("both.bas")), dir.File("both.bas"));  // exact name wins
  // Without a match, or without the directory, the path comes back unchanged.
  EXPECT_EQ(ResolveFileCase(dir.File("none.bas")), dir.File("none.bas"));
  EXPECT_EQ(ResolveFileCase(dir.File("nodir/x.bas")), dir.File("nodir/x.bas"));
  FILE* fp = OpenResolved(dir.File("DeFs.BaS"), "r");
  ASSERT_NE(fp, nullptr);
  fclose(fp);
}

TEST(Platform, OptionMarks) {
  EXPECT_TRUE(IsOptionArgument("-s"));
  EXPECT_TRUE(IsOptionArgument("-"));
  EXPECT_TRUE(IsOptionArgument("-i/usr/lib"));
  EXPECT_TRUE(IsOptionArgument("/s"));
  EXPECT_TRUE(IsOptionArgument("/p16F84"));
  // an absolute path is a file name, not a slash option
  EXPECT_FALSE(IsOptionArgument("/home/u/blink.bas"));
  EXPECT_FALSE(IsOptionArgument("blink.bas"));
  EXPECT_FALSE(IsOptionArgument(""));
}

TEST(Platform, ModulePathIsThisProgram) {
  std::string sPath = ModulePath();
  ASSERT_FALSE(sPath.empty());
  EXPECT_EQ(sPath[0], '/');
  // Compares file identity, not spelling, so a path through a symbolic link passes too.
  EXPECT_TRUE(std::filesystem::equivalent(sPath, "/proc/self/exe"));
}

}  // namespace
