// The parser driver: the session every parse of a compile shares, and one
// LALR(1) parse of a file over its scanner.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "base/compile_job.h"

// A parse that stopped early leaves the rest of its file unread.
struct ParseStop {
  int nLine;
  std::string sMessage;
};

// What the parses of one compile share, whichever file and pass they read:
// the job, the stops of pass 1 not yet reported, the source-comment setting
// the compile began with, and the line of an ASM block not yet named by a
// source-line wrapper. The compile entry (or a test) makes one per compile.
struct ParseSession {
  explicit ParseSession(CompileJob& job) : job(job) {}
  CompileJob& job;
  // By file name: a file whose pass-1 parse stopped, reported in pass 2.
  std::map<std::string, ParseStop> passOneStops;
  uint16_t wInitialListing = 0;
  int nPendingAsmLine = 0;  // 0 = none
};

class TokenScanner;

// One parse of job.fpSource with a fresh scanner and parser (also the nested
// parse of an INCLUDE); the chip file's INCLUDE line is fed first when
// job.bFeedAutoInclude is set. 0 = input accepted, 1 = parse abandoned.
int ParseFile(ParseSession& session);
// The parse of a pass's main file, over job.fpSource or the scanner given.
int ParseProgram(ParseSession& session);
int ParseProgram(ParseSession& session, TokenScanner& scanner);
