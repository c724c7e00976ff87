// The console side of the compiler: banner, usage text, the include search
// list and the command line. Every derived file name lands in the current
// directory, named after the source's base name.
#include "driver/console.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "driver/compile_job.h"
#include "driver/platform.h"
#include "version.h"

// The usage text, one entry per line; the first names this program.
static const char* const apszUsage[] = {
    "Usage:\tkzlw <Options> <Filename>\n",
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

int ShowBanner(CompilerSettings& settings, const std::string& /*sModulePath*/) {
  // The product strings are built into the program, so there is no
  // version information that could be missing.
  settings.szBanner = std::string(KZL_PRODUCT_NAME) + " " + KZL_PRODUCT_VERSION + ", " + KZL_NOTICE + "\n";
  fputs(settings.szBanner.c_str(), stdout);
  return 0;
}

int ShowUsage() {
  for (const char* pszLine : apszUsage) fputs(pszLine, stdout);
  fflush(stdout);
  return 0;
}

// One entry of the search list, with its separator and the ";" after it.
static void AppendIncludeDir(CompilerSettings& settings, std::string sDir) {
  if (sDir.back() != cDirSeparator) sDir.push_back(cDirSeparator);
  settings.szIncludePaths += sDir;
  settings.szIncludePaths += ';';
}

int BuildIncludePaths(CompilerSettings& settings, const std::string& sModulePath) {
  std::string sCwd = CurrentDirectory();
  if (!sCwd.empty()) AppendIncludeDir(settings, sCwd);
  SplitName module = SplitPath(sModulePath);
  if (!(module.sDrive + module.sDir).empty()) AppendIncludeDir(settings, module.sDrive + module.sDir);
  // KZLINCLUDE is cut at ";"; empty pieces (as after a trailing ";") name
  // no directory and are left out.
  if (const char* pszEnv = getenv("KZLINCLUDE")) {
    std::string sEnv = pszEnv;
    size_t i = 0;
    while (i <= sEnv.size()) {
      size_t j = sEnv.find(';', i);
      if (j == std::string::npos) j = sEnv.size();
      if (j > i) AppendIncludeDir(settings, sEnv.substr(i, j - i));
      i = j + 1;
    }
  }
  return 0;
}

// How the error file is chosen: not at all, named after the source (bare
// -e, for a file name that follows), or as the -e option wrote it.
enum ErrorFileMode { EF_NONE, EF_DEFAULT, EF_NAMED };

// Derives every file name from the source file name.
static void SetSourceFile(CompilerSettings& settings, const std::string& sName, ErrorFileMode eMode) {
  SplitName src = SplitPath(FullPath(sName));
  if (src.sExt.empty()) src.sExt = ".BAS";
  settings.szSourceFile = JoinPath(src);
  std::string sStem = CurrentDirectory() + src.sBase;
  settings.szAsmFile = sStem + ".ASM";
  settings.szMacFile = sStem + ".MAC";
  settings.szAsmErrorFile = sStem + ".ERR";
  settings.szCodFile = sStem + ".COD";
  if (eMode == EF_NONE) settings.szErrorFile.clear();
  else if (eMode == EF_DEFAULT) settings.szErrorFile = sStem + ".ER";
}

// -l: the library keeps its extension (".LIB" when it has none), the macro
// library is the same name with ".MAC".
static void SetLibrary(CompilerSettings& settings, const std::string& sName) {
  SplitName lib = SplitPath(sName);
  std::string sStem = lib.sDrive + lib.sDir + lib.sBase;
  settings.szLibrary = sStem + (lib.sExt.empty() ? std::string(".LIB") : lib.sExt);
  settings.szMacroLibrary = sStem + ".MAC";
}

int ParseCommandLine(CompilerSettings& settings, int argc, char** argv) {
  settings.wFlags |= CF_FOLDCONSTANTS;
  settings.bComments = settings.bVerbose = settings.bCodPass = 0;
  settings.bRunAssembler = 1;
  settings.szProcessor = "KZLPROC";
  settings.szLibrary.clear();
  settings.szMacroLibrary.clear();
  settings.szModulePath = argv[0];
  settings.szAssembler = "kzasm";
  ErrorFileMode eMode = EF_NONE;
  bool bHaveFile = false;

  for (int i = 1; i < argc; i++) {
    std::string sArg = argv[i];
    if (!IsOptionArgument(sArg)) {
      if (bHaveFile) fputs("WARNING: Only one filename allowed on the command line.\n", stdout);
      bHaveFile = true;
      SetSourceFile(settings, sArg, eMode);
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
        settings.bCodPass = 1;
        [[fallthrough]];
      case 'C':
        settings.bComments = 1;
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
        settings.szProcessor = sRest;
        break;
      case 'S':
        settings.bRunAssembler = 0;
        break;
      case 'V':
        settings.bVerbose = 1;
        settings.wFlags |= CF_VERBOSE;
        break;
      default:
        printf("ERROR: Bad command parameter. %s\n", sArg.c_str());
        break;
    }
  }
  if (!bHaveFile) {
    fputs("ERROR: No input file provided.\n", stdout);
    return KZL_NOFILE;
  }
  return 0;
}
