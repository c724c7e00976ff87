// A parse bench: fresh tables, the program written to a file, both parser
// passes run over it as the compile runs them, the messages captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "base/compile_job.h"
#include "base/ram_model.h"
#include "base/reporter.h"
#include "lex/scanner.h"
#include "lower/data_tables.h"
#include "parse/parser.h"
#include "support/tree_printer.h"
#include "syntax/macro_use.h"
#include "syntax/parse_node.h"
#include "syntax/symbols.h"

class ParserTest : public ::testing::Test {
 protected:
  // The compile job of the test; the reporter reports for it.
  CompileJob job;
  std::optional<CompileSymbols> symbols;
  std::optional<NodeArena> nodes;  // the nodes of the compilation's trees
  void SetUp() override { Reset(); }
  void TearDown() override {
    if (fpSource) fclose(fpSource);
    fpSource = nullptr;
    job.report.SetErrorStream(nullptr);
    if (fpErr) fclose(fpErr);
    fpErr = nullptr;
    nodes.reset();
    job = CompileJob();
  }
  // A new compilation: a fresh job, symbol tables and node arena.
  void Reset() {
    pProgram = nullptr;
    nodes.emplace();
    symbols.emplace();
    job = CompileJob();
    job.wFlags = CF_FOLDCONSTANTS;
    job.pszSourceName = "T.BAS";
  }

 public:
  // Runs both passes over sSource; the results of the two Parse calls.
  int nResult1 = -1, nResult2 = -1;
  void Compile(const std::string& sSource, uint16_t wExtraFlags = 0) {
    job.wFlags |= wExtraFlags;
    fpSource = tmpfile();
    fwrite(sSource.data(), 1, sSource.size(), fpSource);
    rewind(fpSource);
    job.fpSource = fpSource;
    fpErr = tmpfile();
    job.report.SetErrorStream(fpErr);
    try {
      ParseSession session(job, *symbols, *nodes);
      job.nPass = 0;
      {
        SourceScanner scanner(job, symbols->names, fpSource, stdout, 256);
        nResult1 = ParseProgram(session, scanner);
      }
      rewind(fpSource);
      job.nPass = 1;
      {
        SourceScanner scanner(job, symbols->names, fpSource, stdout, 256);
        nResult2 = ParseProgram(session, scanner);
      }
      pProgram = session.pProgram;
      tables = session.tables;
      ram = session.ram;
    } catch (const CompileAbort&) {
      bAborted = true;
    }
  }
  // The statement tree of the program.
  std::string Tree() const { return TreeText(pProgram); }
  std::string Messages() {
    fflush(fpErr);
    rewind(fpErr);
    std::string s;
    int c;
    while ((c = fgetc(fpErr)) != EOF) s += (char)c;
    return s;
  }
  // Parses sSource and gives the tree; fails the test on any message.
  std::string Parsed(const std::string& sSource) {
    Compile(sSource);
    EXPECT_EQ(Messages(), "") << sSource;
    return Tree();
  }
  SymbolRecord* Sym(const char* pszName) const { return symbols->names.Lookup(pszName); }

  FILE* fpSource = nullptr;
  FILE* fpErr = nullptr;
  bool bAborted = false;
  // The statement list of the program (pass 2).
  ParseNode* pProgram = nullptr;
  // Its DATA and DEFINE statements.
  DataTables tables;
  // The banks and EEPROM range its statements gave.
  RamModel ram;
};

// The last statement of a statement sequence.
inline const ParseNode* LastStatement(const ParseNode* pn) {
  return pn && pn->nOp == ';' ? pn->pRight : pn;
}
