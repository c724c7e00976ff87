// A code-generation test bench: fresh tables, the assembly and error streams
// captured, and short constructors for hand-built trees.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/compile_job.h"
#include "compile_fixture.h"
#include "base/reporter.h"
#include "gen/codegen.h"
#include "lower/data_tables.h"
#include "gen/expr_code.h"
#include "support/test_support.h"
#include "syntax/macro_use.h"
#include "syntax/parse_node.h"
#include "syntax/symbols.h"

class CodeGenTest : public CompileTest {
 protected:
  // The DATA and DEFINE statements the generated code writes out.
  DataTables tables;
  void SetUp() override { job.nPass = 1; }

 public:
  // What was written since the last call.
  std::string Out() {
    std::string s = StreamText(fpOut);
    fclose(fpOut);
    fpOut = tmpfile();
    job.report.SetOutput(fpOut);
    return s;
  }
  std::string Errors() {
    std::string s = StreamText(fpErr);
    fclose(fpErr);
    fpErr = tmpfile();
    job.report.SetErrorStream(fpErr);
    return s;
  }

  // Symbols and leaves.
  SymbolRecord* Sym(const char* pszName, int nKind, int nFlags, int nValue = 0) {
    SymbolRecord* p = symbols.names.LookupOrAdd(pszName, nKind);
    p->nKind = nKind;
    p->nFlags = nFlags;
    p->nValue = static_cast<uint16_t>(nValue);
    return p;
  }
  ParseNode* Var(const char* pszName, int nFlags = VF_BYTE, int nIndex = 0) {
    return nodes.NewSymLeaf(VARNAME, Sym(pszName, VARNAME, nFlags), nIndex);
  }
  ParseNode* Num(int n) { return nodes.NewLeaf(NUMBER, n); }
  ParseNode* Label(const char* pszName) {
    return nodes.NewSymLeaf(LABELNAME, Sym(pszName, LABELNAME, 0), 0);
  }
  ParseNode* Bin(int nOp, ParseNode* l, ParseNode* r) { return nodes.NewNode(nOp, l, r, nullptr); }
  ParseNode* Let(ParseNode* pnDest, ParseNode* pnValue) { return Bin('=', pnDest, pnValue); }
  ParseNode* Stmt(int nOp, ParseNode* pnLeft = nullptr, int nLine = 1) {
    ParseNode* pn = nodes.NewNode(nOp, pnLeft, nullptr, nullptr);
    pn->nLine = nLine;
    pn->pszFile = "T.BAS";
    return pn;
  }
  // A command node with its keyword entered under the command number.
  ParseNode* Command(const char* pszName, int nCmd, ParseNode* pnList,
                            ParseNode* pnExtra = nullptr) {
    Sym(pszName, nCmd, 0);
    return nodes.NewNode(COMMANDX, nodes.NewNode(nCmd, pnList, pnExtra, nullptr), nullptr, nullptr);
  }
  // Statements in order as one left-nested sequence.
  ParseNode* Seq(std::initializer_list<ParseNode*> apStmts) {
    ParseNode* pnSeq = nullptr;
    for (ParseNode* pn : apStmts) pnSeq = pnSeq ? Bin(';', pnSeq, pn) : pn;
    return pnSeq;
  }
  ParseNode* List(std::initializer_list<ParseNode*> apItems) {
    ParseNode* pnList = nullptr;
    for (ParseNode* pn : apItems) pnList = pnList ? Bin(',', pnList, pn) : pn;
    return pnList;
  }
  // Temporaries then code, as the code walk runs them.
 protected:
  void Gen(ParseNode* pn) {
    gs.nCurTemp = 0;
    AllocTemps(gs, pn, false);
    GenNode(gs, pn);
  }
  int UseCount(const char* pszMacro) {
    SymbolRecord* p = symbols.names.Lookup(pszMacro);
    return p && p->nKind == MACRONAME ? p->nUseCount : 0;
  }

  GenState gs{job, symbols, nodes};  // the code generation of the test's trees
};
