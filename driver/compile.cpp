// The compile entry: copies the arguments into the one job, prepares the
// line that includes the chip file, opens the files and runs the fixed pass
// sequence. A fatal error anywhere in it lands in the catch of KZLCompile.
#include "driver/compile.h"

#include <cstdlib>
#include <new>

#include "base/file_search.h"
#include "base/platform.h"
#include "base/ram_model.h"
#include "base/reporter.h"
#include "driver/build_variant.h"
#include "driver/console.h"
#include "gen/codegen.h"
#include "lex/scanner.h"
#include "link/libpass.h"
#include "parse/hints.h"
#include "parse/parser.h"
#include "syntax/parse_node.h"
#include "syntax/statement_store.h"
#include "syntax/symbols.h"

// Cuts the search list at ";" into directories that each end in the
// separator; empty pieces are skipped.
static int SplitIncludeDirs(CompileJob* pJob) {
  pJob->ppszIncludeDirs.clear();
  const std::string& sList = pJob->pszIncludePaths;
  size_t i = 0;
  while (i <= sList.size()) {
    size_t j = sList.find(';', i);
    if (j == std::string::npos) j = sList.size();
    if (j > i) {
      std::string sDir = sList.substr(i, j - i);
      if (sDir.back() != cDirSeparator) sDir.push_back(cDirSeparator);
      pJob->ppszIncludeDirs.push_back(sDir);
    }
    i = j + 1;
  }
  pJob->nIncludeDirs = (int)pJob->ppszIncludeDirs.size();
  return 0;
}

// Looks for the chip file and prepares the INCLUDE line that feeds it ahead
// of the program in both passes; the line is prepared even when the file is
// missing. The chip's name takes the letter case of the file found
// (-p16f877a finds 16F877A.BAS), so that the .INC the assembly file names
// is found on a case-sensitive file system as well.
static int PrepareProcessorInclude(CompileJob* pJob) {
  SplitIncludeDirs(pJob);
  int nResult = 0;
  std::string sName = pJob->pszProcessor;
  if (FindSourceFile(sName, *pJob) != 0) {
    pJob->report.Error("Unable to find -p<pic> processor file %s.BAS", pJob->pszProcessor.c_str());
    pJob->report.Console("\nThe chip names are those of the NAME.BAS files with a NAME.INC beside them; "
            "%s -p? lists them.", bReducedBuild ? "kzl" : "kzlw");
    nResult = KZL_NOFILE;
  } else if (SplitPath(pJob->pszProcessor).sDir.empty() && FileExists(sName)) {
    pJob->pszProcessor = SplitPath(sName).sBase;
  }
  pJob->szAutoInclude = "INCLUDE\t\"" + pJob->pszProcessor + ".BAS\"\t'Automaticly included by KZL.\n";
  return nResult;
}

static int CloseJob(CompileJob* pJob) {
  // The reporter must not keep writing into files closed here.
  pJob->report.SetOutput(nullptr);
  pJob->report.SetErrorStream(nullptr);
  if (pJob->fpSource) fclose(pJob->fpSource);
  if (pJob->fpOutput) fclose(pJob->fpOutput);
  if (pJob->fpError && pJob->fpError != stdout) fclose(pJob->fpError);
  pJob->fpSource = pJob->fpOutput = pJob->fpError = nullptr;
  pJob->report.sourceLines.clear();
  for (std::string* ps : {&pJob->pszModulePath, &pJob->pszSourceName, &pJob->pszAsmFile, &pJob->pszMacFile,
                          &pJob->pszErrorFile, &pJob->pszAssembler, &pJob->pszProcessor, &pJob->szLibrary,
                          &pJob->szMacroLibrary, &pJob->pszIncludePaths, &pJob->pszBanner,
                          &pJob->szAutoInclude}) {
    ps->clear();
    ps->shrink_to_fit();
  }
  if (pJob->report.nErrors > 0) pJob->nStatus = KZL_ERROR;
  return pJob->nStatus;
}

// A file that failed to open: report it, close what is open, -1.
static int FailOpen(CompileJob* pJob, const char* pszWhat, const std::string& sName) {
  pJob->report.Error("%s %s", pszWhat, sName.c_str());
  return CloseJob(pJob);
}

static int OpenJobFiles(CompileJob* pJob) {
  pJob->nStatus = KZL_NOFILE;
  // The source may be found under another letter case of its name.
  pJob->pszSourceName = ResolveFileCase(pJob->pszSourceName);
  pJob->fpSource = OpenForReading(pJob->pszSourceName);
  if (!pJob->fpSource) return FailOpen(pJob, "Unable to open file", pJob->pszSourceName);
  pJob->fpOutput = fopen(pJob->pszAsmFile.c_str(), "w+");
  if (!pJob->fpOutput) return FailOpen(pJob, "Unable to open file", pJob->pszAsmFile);
  if (!pJob->pszErrorFile.empty()) {
    pJob->fpError = fopen(pJob->pszErrorFile.c_str(), "w+");
    if (!pJob->fpError) return FailOpen(pJob, "Unable to open file", pJob->pszErrorFile);
  } else {
    pJob->fpError = stdout;
  }
  // The macro-selection file exists, empty, from here on (the reduced build
  // leaves it to the library pass).
  if (!bReducedBuild) {
    FILE* fpMac = fopen(pJob->pszMacFile.c_str(), "w");
    if (!fpMac) return FailOpen(pJob, "Unable to create file", pJob->pszMacFile);
    fclose(fpMac);
    pJob->pszMacFile = ShortPath(pJob->pszMacFile);
  }
  pJob->nStatus = 0;
  return 0;
}

static int WriteEnd(CompileJob* pJob) {
  pJob->report.WriteText("\n");
  pJob->report.WriteIndented("END");
  pJob->report.WriteText("\n");
  return 0;
}

// The pass names reach the console only in verbose mode.
static void PassLine(CompileJob* pJob, const char* pszText) {
  if (pJob->wFlags & CF_VERBOSE) pJob->report.Console("%s", pszText);
}

static int RunPasses(CompileJob* pJob, CompileSymbols& symbols, MacroFileCache& macroFiles) {
  if (pJob->wFlags & CF_VERBOSE) pJob->report.Console("Pass %d: ", pJob->nPass + 1);
  // The parser's result is not looked at: errors only show in the status.
  // The nodes of the compile's trees, made by the parses, the command
  // builders and the code generation, go together at the end.
  NodeArena nodes;
  ParseSession session(*pJob, symbols, nodes);
  // Pass 2 packs each statement as soon as it is complete.
  StatementStore program;
  session.pStore = &program;
  pJob->bFeedAutoInclude = true;
  ParseProgram(session);

  pJob->nPass = 1;
  rewind(pJob->fpSource);
  if (pJob->wFlags & CF_VERBOSE) pJob->report.Console("\nPass %d: ", pJob->nPass + 1);
  pJob->bFeedAutoInclude = true;
  ParseProgram(session);
  // A program with errors gets its errors only.
  if (pJob->report.nErrors == 0) WarnUnusedLabels(symbols.names, pJob->report);

  int nResult = WriteAsmHeader(pJob);
  PassLine(pJob, "\nCode Gen: ");
  if (nResult == 0) nResult = session.pProgram ? CodeGen(*pJob, symbols, nodes, session.tables, session.ram, program) : -1;
  if (nResult == 0) nResult = WriteEnd(pJob);
  PassLine(pJob, "\nMacro Pass: ");
  if (nResult == 0) LibraryPass(pJob, symbols.names, macroFiles);

  int nStatus = CloseJob(pJob);
  PassLine(pJob, "\n");
  return nStatus;
}

// The job's own copies of the arguments 1 to 11, the flags and the callback.
static void CopyArguments(CompileJob* pJob, const char* const apszArgs[11], int nFlags,
                          KZLNotifyFn pfnNotify) {
  pJob->wFlags = (uint16_t)(nFlags & 0xFFFF);
  pJob->nNextFormatId = 1024;
  pJob->nIntState = pJob->nDebugState = -1;
  // The file names take the platform's case; the assembler, the processor
  // and the banner keep theirs.
  pJob->pszModulePath = PlatformFileCase(apszArgs[0]);
  pJob->pszSourceName = PlatformFileCase(apszArgs[1]);
  pJob->pszAsmFile = PlatformFileCase(apszArgs[2]);
  pJob->pszMacFile = PlatformFileCase(apszArgs[3]);
  pJob->pszErrorFile = PlatformFileCase(apszArgs[4]);
  pJob->pszAssembler = apszArgs[5];
  pJob->pszProcessor = apszArgs[6];
  pJob->szLibrary = PlatformFileCase(apszArgs[7]);
  pJob->szMacroLibrary = PlatformFileCase(apszArgs[8]);
  pJob->pszIncludePaths = PlatformFileCase(apszArgs[9]);
  pJob->pszBanner = apszArgs[10];
  // The banner goes into a one-line comment.
  for (char& c : pJob->pszBanner) {
    if (c == '\n') c = ' ';
  }
  pJob->pfnNotify = pfnNotify ? pfnNotify : PlatformNotify;  // stored, never called by the compile
}

int RunCompile(const char* const apszArgs[11], int nFlags, KZLNotifyFn pfnNotify,
               MacroFileCache& macroFiles, CompileSummary& summary) {
  for (int i = 0; i < 11; i++) {
    if (!apszArgs[i]) return 0;
  }
  // The source, assembly and macro-selection file names.
  if (!*apszArgs[1] || !*apszArgs[2] || !*apszArgs[3]) return 0;

  CompileJob job;
  CompileJob* pJob = &job;
  try {
    CopyArguments(pJob, apszArgs, nFlags, pfnNotify);
    if (PrepareProcessorInclude(pJob) == 0) {
      // The keywords are entered before any file is opened; memory that runs
      // out there is the fatal error of every failed allocation.
      CompileSymbols symbols;
      pJob->nStatus = 0;
      if (OpenJobFiles(pJob) == 0) {
        pJob->report.SetOutput(pJob->fpOutput);
        pJob->report.SetErrorStream(pJob->fpError);
        RunPasses(pJob, symbols, macroFiles);
      }
    } else {
      pJob->nStatus = KZL_NOFILE;
    }
  } catch (const FatalFault& fault) {
    // Found where no reporter was at hand: reported here.
    try {
      pJob->report.Fatal("%s", fault.sMessage.c_str());
    } catch (const CompileAbort&) {
    }
  } catch (const CompileAbort&) {
    // Fatal error: the rest of the sequence is skipped.
  } catch (const std::bad_alloc&) {
    // Memory ran out outside the places that check for it.
    try {
      pJob->report.OutOfMemory();
    } catch (const CompileAbort&) {
    }
  }
  int nStatus = CloseJob(pJob);
  summary.nWarnings = pJob->report.nWarnings;
  summary.bConsoleLineOpen = pJob->report.bConsoleLineOpen;
  return nStatus;
}

// The macro files read by the compiles of the exported entry: an editor
// calls it many times in one process, and the entry has no object of the
// caller to keep them in. This cache is process-wide on purpose: it holds
// the files' texts only, and a file that changed is read again.
static MacroFileCache EntryMacroFiles;

extern "C" int KZL_CALL KZLCompile(const char* pszModulePath, const char* pszSourceFile,
                                   const char* pszAsmFile, const char* pszMacFile, const char* pszErrorFile,
                                   const char* pszAssembler, const char* pszProcessor, const char* pszLibrary,
                                   const char* pszMacroLibrary, const char* pszIncludePaths,
                                   const char* pszBanner, int nFlags, KZLNotifyFn pfnNotify) {
  const char* apszArgs[] = {pszModulePath, pszSourceFile,   pszAsmFile,      pszMacFile,
                            pszErrorFile,  pszAssembler,    pszProcessor,    pszLibrary,
                            pszMacroLibrary, pszIncludePaths, pszBanner};
  CompileSummary summary;
  return RunCompile(apszArgs, nFlags, pfnNotify, EntryMacroFiles, summary);
}

int CompileFromSettings(const CompilerSettings& settings, MacroFileCache& macroFiles,
                        CompileSummary& summary) {
  const char* apszArgs[] = {settings.szModulePath.c_str(), settings.szSourceFile.c_str(),
                            settings.szAsmFile.c_str(),    settings.szMacFile.c_str(),
                            settings.szErrorFile.c_str(),  settings.szAssembler.c_str(),
                            settings.szProcessor.c_str(),  settings.szLibrary.c_str(),
                            settings.szMacroLibrary.c_str(), settings.szIncludePaths.c_str(),
                            settings.szBanner.c_str()};
  return RunCompile(apszArgs, settings.wFlags, nullptr, macroFiles, summary);
}
