// The INCLUDE statement: a nested parse of another file in the same pass,
// with the job switched to that file and restored afterwards.
#include "parse/include.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/file_search.h"
#include "base/platform.h"
#include "base/reporter.h"
#include "parse/parse_actions.h"
#include "parse/parser.h"
#include "syntax/parse_node.h"
#include "syntax/tokens.h"

// Every file INCLUDE reached in this compile, opened once and reused by
// the second pass: the nodes and symbols built from it read its lines back
// for the source comments, so it stays readable until the compile ends. A
// regular file is read into memory and its system handle closed at once,
// so that hundreds of included files need no handle each.
struct IncludedSource {
  std::string sPath;       // as opened (after the include search)
  FileKey key;             // the system's identity of the file
  bool bHaveKey = false;
  std::string sText;       // the whole file, behind a memory stream
  FILE* fp = nullptr;
};

ParseSession::ParseSession(CompileJob& job, CompileSymbols& symbols, NodeArena& nodes)
    : job(job), symbols(symbols), nodes(nodes) {}

ParseSession::~ParseSession() {
  for (auto& pSource : includedFiles) fclose(pSource->fp);
}

// A file reached again under another spelling is still recognised by the
// identity the system gives an open file.
using FileId = FileKey;

static bool IdOfOpenFile(FILE* fp, FileId* pId) { return fp && GetFileKey(fp, pId); }

// Reads an open regular file whole; false on a read error.
static bool ReadWhole(FILE* fp, std::string* psText) {
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, fp)) > 0) psText->append(buf, n);
  return !ferror(fp);
}

// The stream of an included file: the one opened earlier in this compile
// (it may still be being parsed: the caller rewinds it when it parses it),
// or a new one; null when the file cannot be opened.
static IncludedSource* OpenIncluded(ParseSession& session, const std::string& sPath) {
  for (auto& pSource : session.includedFiles) {
    if (pSource->sPath == sPath) return pSource.get();
  }
  FILE* fp = OpenForReading(sPath);
  if (!fp) return nullptr;
  auto pSource = std::make_unique<IncludedSource>();
  pSource->sPath = sPath;
  pSource->bHaveKey = IdOfOpenFile(fp, &pSource->key);
  pSource->fp = fp;
  if (IsRegularFile(fp) && ReadWhole(fp, &pSource->sText)) {
    if (FILE* fpMemory = OpenMemoryStream(pSource->sText)) {
      fclose(fp);
      pSource->fp = fpMemory;
    }
  }
  session.includedFiles.push_back(std::move(pSource));
  return session.includedFiles.back().get();
}

// A name the include directories do not have (or, with a relative
// directory part, the current directory) is looked for relative to the
// directory of the file that includes it.
static void FindBesideIncludingFile(std::string& sName, const CompileJob& job) {
  std::string sWritten = sName;
  if (FindSourceFile(sName, job) == 0 && FileExists(sName)) return;
  SplitName parts = SplitPath(sWritten);
  SplitName outer = SplitPath(job.pszSourceName);
  bool bAbsolute = !parts.sDrive.empty() || (!parts.sDir.empty() && strchr(pszDirSeparators, parts.sDir[0]));
  if (bAbsolute || outer.sDir.empty()) return;
  if (parts.sExt.empty()) parts.sExt = ".BAS";
  parts.sDrive = outer.sDrive;
  parts.sDir = outer.sDir + parts.sDir;
  std::string sPath = ResolveFileCase(FullPath(JoinPath(parts)));
  if (FileExists(sPath)) sName = sPath;
}

static bool IsBeingParsed(const ParseSession& session, const FileId& id) {
  for (const FileId& other : session.includeChain)
    if (other == id) return true;
  return false;
}

// The outer file's source, name and flags (a LIST ON/OFF of the included
// file ends with it) are back however the nested parse ends, a fatal error
// included: the compile entry then closes the outer file, never an
// included one twice. Whatever else the included file set outlives it: the
// formatted-I/O numbering, the interrupt and debug hooks, the access-bank
// flag, the library names (the chip file names its library that way) and a
// line-continuation mark.
namespace {
struct NestedParse {
  ParseSession& session;
  FILE* fpOuter;
  std::string sOuterName;
  uint16_t wOuterFlags;
  size_t nChainDepth;
  ~NestedParse() {
    CompileJob& job = session.job;
    job.fpSource = fpOuter;
    job.pszSourceName = sOuterName;
    job.wFlags = wOuterFlags;
    session.includeChain.resize(nChainDepth);
  }
};
}  // namespace

ParseNode* IncludeFile(ParseSession& session, TokenScanner& scanner, char* pszName, bool bPass2) {
  CompileJob& job = session.job;
  std::string sName = pszName ? pszName : "";
  free(pszName);
  // A name that is not found stays as written (and fails to open below).
  FindBesideIncludingFile(sName, job);
  sName = PlatformFileCase(sName);
  const char* pszFile = session.symbols.fileNames.Keep(sName);

  size_t nChainDepth = session.includeChain.size();
  FileId outer;
  if (session.includeChain.empty() && IdOfOpenFile(job.fpSource, &outer)) session.includeChain.push_back(outer);
  bool bParsed = false;
  ParseNode* pnIncluded = nullptr;
  IncludedSource* pSource = OpenIncluded(session, pszFile);
  FILE* fp = pSource ? pSource->fp : nullptr;
  bool bHaveId = pSource && pSource->bHaveKey;
  FileId id = bHaveId ? pSource->key : FileId();
  if (bHaveId && IsBeingParsed(session, id)) {
    // Including a file that is still being parsed would never end.
    session.includeChain.resize(nChainDepth);
    if (bPass2)
      job.report.ErrorWithEcho(job.fpSource, scanner.nLine, job.pszSourceName.c_str(),
                            "INCLUDE file %s is already being included.", pszFile);
  } else if (fp) {
    if (bHaveId) session.includeChain.push_back(id);
    NestedParse nested{session, job.fpSource, job.pszSourceName, job.wFlags, nChainDepth};
    rewind(fp);
    job.fpSource = fp;
    job.pszSourceName = sName;
    ParseFile(session, &pnIncluded);
    bParsed = true;
  } else {
    session.includeChain.resize(nChainDepth);
    if (bPass2)
      job.report.ErrorWithEcho(job.fpSource, scanner.nLine, job.pszSourceName.c_str(),
                            "Unable to open INCLUDE file %s.", pszFile);
  }

  if (!bPass2) return nullptr;
  // The included statements stand where the INCLUDE statement stood.
  ParseNode* pnResult = session.nodes.NewNode(EMPTY, nullptr, nullptr, nullptr);
  if (bParsed && pnIncluded) *pnResult = *pnIncluded;
  return pnResult;
}

ParseNode* ParseSession::StoreStatement(ParseNode* pnStatement) {
  if (pnStatement) pStore->Add(pnStatement);
  // The tables keep pointers to the nodes of DATA, EEPROM and DEFINE
  // statements: those nodes stay. Every other node of the statement is
  // free once it is packed.
  size_t nTableItems = tables.ItemCount();
  if (nTableItems == nStoreTableItems) nodes.Release(storeMark);
  storeMark = nodes.Mark();
  nStoreTableItems = nTableItems;
  return pStore->Count() ? pStore->ListMark() : nullptr;
}

// One parse of the scanner's file; the main file's parser streams its
// statements into the session's store in pass 2.
static int RunParser(ParseSession& session, TokenScanner& scanner, ParseNode** ppStatements, bool bMainFile) {
  Parser parser(session, scanner);
  if (bMainFile) {
    parser.SetMainFile();
    session.storeMark = session.nodes.Mark();
    session.nStoreTableItems = session.tables.ItemCount();
  }
  int nResult = parser.Run();
  *ppStatements = parser.Statements();
  return nResult;
}

static int ParseOpenFile(ParseSession& session, ParseNode** ppStatements, bool bMainFile) {
  CompileJob& job = session.job;
  SourceScanner scanner(job, session.symbols.names, job.fpSource, job.fpOutput, 256);
  if (job.bFeedAutoInclude) {
    scanner.SetString(job.szAutoInclude.c_str());
    job.bFeedAutoInclude = false;
  }
  return RunParser(session, scanner, ppStatements, bMainFile);
}

int ParseFile(ParseSession& session, ParseNode** ppStatements) {
  return ParseOpenFile(session, ppStatements, false);
}

// Pass 2 starts with the source-comment setting the compile began with, not
// the one a LIST statement of pass 1 left behind; a note left by the other
// pass is dropped.
static void BeginPass(ParseSession& session) {
  CompileJob& job = session.job;
  if (job.nPass < 1) {
    session.wInitialListing = job.wFlags & CF_SOURCECOMMENTS;
  } else {
    job.wFlags = (uint16_t)((job.wFlags & ~CF_SOURCECOMMENTS) | session.wInitialListing);
  }
  job.report.NoteForLine(nullptr, 0, "");
}

int ParseProgram(ParseSession& session) {
  BeginPass(session);
  return ParseOpenFile(session, &session.pProgram, true);
}

int ParseProgram(ParseSession& session, TokenScanner& scanner) {
  BeginPass(session);
  return RunParser(session, scanner, &session.pProgram, true);
}
