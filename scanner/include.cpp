// The INCLUDE statement: a nested parse of another file in the same pass,
// with the job switched to that file and restored afterwards.
#include <cstdlib>
#include <utility>
#include <vector>

#include "diagnostics/reporter.h"
#include "driver/compile.h"
#include "driver/platform.h"
#include "expr/parse_node.h"
#include "scanner/source.h"
#include "scanner/tokens.h"

// Files opened by INCLUDE stay open: the nodes built from them read their
// lines back for the source comments. Each pass opens them again.
static std::vector<FILE*> aIncludedFiles;

// The files being parsed right now, outermost first, by the identity the
// system gives an open file, so that a file reached again under another
// spelling is still recognised.
using FileId = FileKey;
static std::vector<FileId> aIncludeChain;

static bool IdOfOpenFile(FILE* fp, FileId* pId) { return fp && GetFileKey(fp, pId); }

static bool IsBeingParsed(const FileId& id) {
  for (const FileId& other : aIncludeChain)
    if (other == id) return true;
  return false;
}

// Puts the job back as it was before the nested parse, except the parser
// state that outlives an included file: the formatted-I/O numbering, the
// interrupt and debug hooks, the access-bank flag, and the library names
// that a LIBRARY statement of the included file chose (the chip file names
// its library that way). So the outer file's source, name and flags
// (LIST ON/OFF) are back.
static void RestoreJob(CompileJob& job, const CompileJob& saved) {
  int nNextFormatId = job.nNextFormatId;
  int nIntState = job.nIntState;
  const char* pszIntLabel = job.pszIntLabel;
  int nDebugState = job.nDebugState;
  const char* pszDebugLabel = job.pszDebugLabel;
  int bAccessBank = job.bAccessBank;
  std::string sLibrary = job.szLibrary, sMacroLibrary = job.szMacroLibrary;
  // The outer scanner may still be reading the auto-include line: its text
  // keeps its storage.
  std::string sAutoInclude;
  sAutoInclude.swap(job.szAutoInclude);
  job = saved;
  job.szAutoInclude.swap(sAutoInclude);
  job.nNextFormatId = nNextFormatId;
  job.nIntState = nIntState;
  job.pszIntLabel = pszIntLabel;
  job.nDebugState = nDebugState;
  job.pszDebugLabel = pszDebugLabel;
  job.bAccessBank = bAccessBank;
  job.szLibrary = sLibrary;
  job.szMacroLibrary = sMacroLibrary;
}

// Restores the job and the chain however the nested parse ends, a fatal
// error included: the compile entry then closes the outer file, never an
// included one twice.
namespace {
struct NestedParse {
  CompileJob& job;
  const CompileJob& saved;
  size_t nChainDepth;
  ~NestedParse() {
    RestoreJob(job, saved);
    aIncludeChain.resize(nChainDepth);
  }
};
}  // namespace

ParseNode* IncludeFile(CompileJob& job, TokenScanner& scanner, char* pszName) {
  const CompileJob saved = job;
  std::string sName = pszName ? pszName : "";
  free(pszName);
  // A name that is not found stays as written (and fails to open below).
  FindSourceFile(sName, job);
  sName = PlatformFileCase(sName);
  const char* pszFile = PermanentFileName(sName);

  size_t nChainDepth = aIncludeChain.size();
  FileId outer;
  if (aIncludeChain.empty() && IdOfOpenFile(job.fpSource, &outer)) aIncludeChain.push_back(outer);
  bool bParsed = false;
  FILE* fp = OpenForReading(pszFile);
  FileId id;
  bool bHaveId = IdOfOpenFile(fp, &id);
  if (bHaveId && IsBeingParsed(id)) {
    // Including a file that is still being parsed would never end.
    fclose(fp);
    aIncludeChain.resize(nChainDepth);
    ErrorPass2(job.fpSource, scanner.nLine, job.pszSourceName.c_str(),
               "INCLUDE file %s is already being included.", pszFile);
  } else if (fp) {
    aIncludedFiles.push_back(fp);
    if (bHaveId) aIncludeChain.push_back(id);
    NestedParse nested{job, saved, nChainDepth};
    job.fpSource = fp;
    job.pszSourceName = sName;
    ProgramList = nullptr;
    ParseFile(&job);
    bParsed = true;
  } else {
    aIncludeChain.resize(nChainDepth);
    Warning("Unable to open INCLUDE file %s.", pszFile);
  }

  if (job.nPass < 1) return nullptr;
  // The included statements stand where the INCLUDE statement stood.
  ParseNode* pnResult = NewNode(EMPTY, nullptr, nullptr, nullptr);
  if (bParsed && ProgramList) *pnResult = *ProgramList;
  return pnResult;
}

void CloseIncludedFiles() {
  for (FILE* fp : aIncludedFiles) fclose(fp);
  aIncludedFiles.clear();
  aIncludeChain.clear();
}
