// The parser driver: the session every parse of a compile shares, and one
// LALR(1) parse of a file over its scanner.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/compile_job.h"
#include "base/platform.h"
#include "base/ram_model.h"
#include "lower/data_tables.h"
#include "syntax/parse_node.h"
#include "syntax/statement_store.h"
#include "syntax/symbols.h"

struct IncludedSource;
struct ParseNode;

// A parse that stopped early leaves the rest of its file unread.
struct ParseStop {
  int nLine;
  std::string sMessage;
};

// What the parses of one compile share, whichever file and pass they read:
// the job, the symbol tables, the program's statement list, DATA/DEFINE tables and RAM model, the files INCLUDE opened and the
// chain of files being parsed, the stops of pass 1 not yet reported, the
// source-comment setting the compile began with, and the line of an ASM
// block not yet named by a source-line wrapper. The compile entry (or a
// test) makes one per compile; it lives until the code is written, since
// the source comments read the included files' lines back.
struct ParseSession {
  ParseSession(CompileJob& job, CompileSymbols& symbols, NodeArena& nodes);
  ~ParseSession();  // closes the included files
  ParseSession(const ParseSession&) = delete;
  ParseSession& operator=(const ParseSession&) = delete;
  CompileJob& job;
  CompileSymbols& symbols;
  // The nodes and texts of the compile's trees.
  NodeArena& nodes;
  // The main file's statement list, built by pass 2.
  ParseNode* pProgram = nullptr;
  // The program's EEPROM/DATA and DEFINE statements, recorded by pass 2.
  DataTables tables;
  // The chip's banks and EEPROM range, as its BANK and EEPROM statements give them.
  RamModel ram;
  // Every file INCLUDE reached, opened once and reused by pass 2.
  std::vector<std::unique_ptr<IncludedSource>> includedFiles;
  // The files being parsed right now, outermost first, by the identity the
  // system gives an open file.
  std::vector<FileKey> includeChain;
  // By file name: a file whose pass-1 parse stopped, reported in pass 2.
  std::map<std::string, ParseStop> passOneStops;
  uint16_t wInitialListing = 0;
  int nPendingAsmLine = 0;  // 0 = none
  // Where pass 2 keeps the main file's statements when the compile asks for
  // it (null: they form the tree in pProgram). Each statement is packed as
  // soon as it is complete and its nodes go back to the arena, unless the
  // DATA/DEFINE tables took some of them.
  StatementStore* pStore = nullptr;
  // The statement list's value in the grammar: the store's list mark once
  // it holds a statement.
  ParseNode* StoreStatement(ParseNode* pnStatement);
  NodeArenaMark storeMark;   // the arena where the statement being parsed began
  size_t nStoreTableItems = 0;  // table entries when it began
};

class TokenScanner;

// One parse of job.fpSource with a fresh scanner and parser (also the nested
// parse of an INCLUDE); the chip file's INCLUDE line is fed first when
// job.bFeedAutoInclude is set. Its statement list (pass 2) goes to
// *ppStatements. 0 = input accepted, 1 = parse abandoned.
int ParseFile(ParseSession& session, ParseNode** ppStatements);
// The parse of a pass's main file, over job.fpSource or the scanner given;
// its statement list goes to session.pProgram.
int ParseProgram(ParseSession& session);
int ParseProgram(ParseSession& session, TokenScanner& scanner);
