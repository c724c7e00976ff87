// The console side of the compiler: banner, usage text, the include search
// list and the command line. Every derived file name lands in the current
// directory, named after the source's base name.
#include "driver/console.h"

#include <cctype>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "base/compile_job.h"
#include "base/platform.h"
#include "driver/build_variant.h"

// The usage text, one entry per line; the first names this program. The
// reduced build has no -z line.
static const char* const apszUsage[] = {
    bReducedBuild ? "Usage:\tkzl <Options> <Filename>\n" : "Usage:\tkzlw <Options> <Filename>\n",
    "\n",
    "\tOptions:\n",
    "\t-a<assembler>  Use a different assembler.\n",
    "\t-c             Insert source comments into compiled output.\n",
    "\t-e<err file>   Output errors to file.\n",
    "\t-h or -?       Display command line help on the screen.\n",
    "\t-i             Set include paths.\n",
    "\t-l<library>    Use alternate library.\n",
    "\t-o<asm param>  Pass command line parameter to assembler.\n",
    "\t-p<pic>        Generate output for PICxxxxx e.g. -p16F84.\n",
    "\t-s             Supress assembler (compile only).\n",
    "\t-v             Verbose mode.\n",
    "\t-z             Process COD debugging information.\n",
    "\n",
    "The slash (/) character may be used instead of the dash.\n",
    "Multiple command-line options may be separated by a space.\n",
    "However, no space should intervene between an option and\n",
    "its argument. Multiple options of the same type may be used.\n",
};

int ShowBanner(CompilerSettings& settings, const std::string& sModulePath) {
  std::string asText[3];
  int r = ReadVersionStrings(sModulePath, asText);
  if (r != 0) return r;
  settings.szBanner = asText[0] + " " + asText[1] + ", " + asText[2] + "\n";
  fputs(settings.szBanner.c_str(), stdout);
  return 0;
}

// The lines come from the program's resources where it has them, else from
// the copy above.
int ShowUsage() {
  std::vector<std::string> asLines;
  if (!bReducedBuild && LoadUsageLines(&asLines)) {
    for (const std::string& sLine : asLines) fputs(sLine.c_str(), stdout);
    fflush(stdout);
    return 0;
  }
  for (const char* pszLine : apszUsage) {
    if (bReducedBuild && pszLine[1] == '-' && pszLine[2] == 'z') continue;
    fputs(pszLine, stdout);
  }
  fflush(stdout);
  return 0;
}

// The reduced build keeps the search list in a buffer of fixed size: a list
// that would outgrow it is refused.
static bool IncludeListFits(const CompilerSettings& settings, size_t nMore) {
  if (!bReducedBuild || settings.szIncludePaths.size() + nMore <= REDUCED_MAX_INCLUDE_LIST) return true;
  printf("ERROR: Include path list longer than %d characters.\n", REDUCED_MAX_INCLUDE_LIST);
  return false;
}

// One entry of the search list, with its separator and the ";" after it.
static int AppendIncludeDir(CompilerSettings& settings, std::string sDir) {
  if (sDir.back() != cDirSeparator) sDir.push_back(cDirSeparator);
  if (!IncludeListFits(settings, sDir.size() + 1)) return KZL_NOMEMORY;
  settings.szIncludePaths += sDir;
  settings.szIncludePaths += ';';
  return 0;
}

int BuildIncludePaths(CompilerSettings& settings, const std::string& sModulePath) {
  std::string sCwd = CurrentDirectory();
  if (!sCwd.empty() && AppendIncludeDir(settings, sCwd) != 0) return KZL_NOMEMORY;
  SplitName module = SplitPath(sModulePath);
  std::string sModuleDir = module.sDrive + module.sDir;
  if (!sModuleDir.empty() && AppendIncludeDir(settings, sModuleDir) != 0) return KZL_NOMEMORY;
  // KZLINCLUDE is cut at ";"; empty pieces (as after a trailing ";") name
  // no directory and are left out.
  if (const char* pszEnv = getenv("KZLINCLUDE")) {
    std::string sEnv = pszEnv;
    size_t i = 0;
    while (i <= sEnv.size()) {
      size_t j = sEnv.find(';', i);
      if (j == std::string::npos) j = sEnv.size();
      if (j > i && AppendIncludeDir(settings, sEnv.substr(i, j - i)) != 0) return KZL_NOMEMORY;
      i = j + 1;
    }
  }
  return 0;
}

// How the error file is chosen: not at all, named after the source (bare
// -e, for a file name that follows), or as the -e option wrote it.
enum ErrorFileMode { EF_NONE, EF_DEFAULT, EF_NAMED };

// The reduced build holds full paths in buffers of fixed size: a longer path
// is refused. The current directory counts without its closing separator.
static bool PathFits(const std::string& sPath) {
  size_t nLen = sPath.size();
  if (nLen > 1 && sPath.back() == cDirSeparator) nLen--;
  if (!bReducedBuild || nLen <= REDUCED_MAX_PATH) return true;
  printf("ERROR: Path longer than %d characters. %s\n", REDUCED_MAX_PATH, sPath.c_str());
  return false;
}

// Derives every file name from the source file name; false when a path
// does not fit.
static bool SetSourceFile(CompilerSettings& settings, const std::string& sName, ErrorFileMode eMode) {
  SplitName src = SplitPath(FullPath(sName));
  if (src.sExt.empty()) src.sExt = ".BAS";
  settings.szSourceFile = JoinPath(src);
  std::string sCwd = CurrentDirectory();
  if (!PathFits(settings.szSourceFile) || !PathFits(sCwd)) return false;
  std::string sStem = sCwd + src.sBase;
  settings.szAsmFile = sStem + ".ASM";
  settings.szMacFile = sStem + ".MAC";
  settings.szAsmErrorFile = sStem + ".ERR";
  settings.szCodFile = sStem + ".COD";
  if (eMode == EF_NONE) settings.szErrorFile.clear();
  else if (eMode == EF_DEFAULT) settings.szErrorFile = sStem + ".ER";
  return true;
}

// -l: the library keeps its extension (".LIB" when it has none), the macro
// library is the same name with ".MAC".
static void SetLibrary(CompilerSettings& settings, const std::string& sName) {
  SplitName lib = SplitPath(sName);
  std::string sStem = lib.sDrive + lib.sDir + lib.sBase;
  settings.szLibrary = sStem + (lib.sExt.empty() ? std::string(".LIB") : lib.sExt);
  settings.szMacroLibrary = sStem + ".MAC";
}

// -p?: the chips found in the include search list, one line each. A chip
// is a NAME.BAS with a NAME.INC beside it; the library's own files (KZL...)
// are left out.
static void ListChips(const CompilerSettings& settings) {
  std::set<std::string> names;
  const std::string& sList = settings.szIncludePaths;
  for (size_t i = 0; i <= sList.size();) {
    size_t j = std::min(sList.find(';', i), sList.size());
    std::error_code ec;
    std::filesystem::path dir(sList.substr(i, j - i));
    i = j + 1;
    if (dir.empty()) continue;
    // The error-code forms throw nothing: an unreadable directory is skipped.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      std::filesystem::path file = it->path();
      std::string sStem = file.stem().string();
      if (file.extension() != ".BAS" || sStem.rfind("KZL", 0) == 0) continue;
      if (std::filesystem::exists(dir / (sStem + ".INC"), ec)) names.insert(sStem);
    }
  }
  fputs("Chips (-p<name>, any letter case):\n", stdout);
  for (const std::string& sName : names) printf("  %s\n", sName.c_str());
  fflush(stdout);
}

static void BadParameter(const std::string& sArg) { printf("ERROR: Bad command parameter. %s\n", sArg.c_str()); }

int ParseCommandLine(CompilerSettings& settings, int argc, char** argv) {
  settings.wFlags |= CF_FOLDCONSTANTS;
  settings.bComments = settings.bVerbose = settings.bCodPass = false;
  settings.bRunAssembler = true;
  settings.szProcessor = "KZLPROC";
  settings.szLibrary.clear();
  settings.szMacroLibrary.clear();
  settings.szModulePath = argv[0];
  settings.szAssembler = pszDefaultAssembler;
  ErrorFileMode eMode = EF_NONE;
  bool bHaveFile = false;

  for (int i = 1; i < argc; i++) {
    std::string sArg = argv[i];
    if (!IsOptionArgument(sArg)) {
      if (bHaveFile) fputs("WARNING: Only one filename allowed on the command line.\n", stdout);
      bHaveFile = true;
      if (!SetSourceFile(settings, sArg, eMode)) return KZL_NOFILE;
      continue;
    }
    // The letter after the mark picks the option; the rest is its argument
    // (ignored by the options that take none: -verbose acts as -v).
    std::string sRest = sArg.size() > 2 ? sArg.substr(2) : std::string();
    switch (toupper((unsigned char)(sArg.size() > 1 ? sArg[1] : '\0'))) {
      case 'A':
        settings.szAssembler = sRest;
        settings.wFlags |= CF_ALTASSEMBLER;
        break;
      case 'Z':
        if (bReducedBuild) {
          BadParameter(sArg);
          break;
        }
        settings.bCodPass = true;
        [[fallthrough]];
      case 'C':
        settings.bComments = true;
        settings.wFlags |= CF_SOURCECOMMENTS;
        break;
      case 'E':
        if (sRest.empty()) {
          eMode = EF_DEFAULT;
        } else {
          settings.szErrorFile = sRest;
          eMode = EF_NAMED;
        }
        break;
      case 'H':
      case '?':
        ShowUsage();
        return PCL_USAGE_SHOWN;
      case 'I':
        if (!IncludeListFits(settings, sRest.size() + 1)) return KZL_NOMEMORY;
        settings.szIncludePaths += ';';
        settings.szIncludePaths += sRest;
        break;
      case 'L':
        SetLibrary(settings, sRest);
        break;
      case 'O':
        // Parameters beyond the table's room are dropped without a word.
        if (settings.apszAsmParams.size() < MAX_ASM_PARAMS) settings.apszAsmParams.push_back("/" + sRest);
        break;
      case 'P':
        if (sRest == "?") {
          ListChips(settings);
          return PCL_USAGE_SHOWN;
        }
        settings.szProcessor = sRest;
        break;
      case 'S':
        settings.bRunAssembler = false;
        break;
      case 'V':
        settings.bVerbose = true;
        settings.wFlags |= CF_VERBOSE;
        break;
      default:
        BadParameter(sArg);
        break;
    }
  }
  if (!bHaveFile) {
    fputs("ERROR: No input file provided.\n", stdout);
    return KZL_NOFILE;
  }
  return 0;
}
