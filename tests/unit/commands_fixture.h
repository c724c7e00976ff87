// Shared by the command-builder tests: hand-built operand trees, and the
// macro lines the code generator writes for a builder's result.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "base/compile_job.h"
#include "compile_fixture.h"
#include "base/reporter.h"
#include "gen/codegen.h"
#include "gen/expr_code.h"
#include "support/test_support.h"
#include "syntax/macro_use.h"
#include "syntax/parse_node.h"
#include "syntax/symbols.h"
#include "syntax/tokens.h"

class CommandsTest : public CompileTest {
 protected:
  void SetUp() override { job.nPass = 1; }  // builders build in the second pass only

  std::string Errors() { return StreamText(fpErr); }

  // The code of a builder's result, as CodeGen writes a statement.
  std::string Code(ParseNode* pn) {
    fflush(fpOut);
    long nStart = ftell(fpOut);
    // Each statement's temporaries start afresh; open blocks stay open.
    gs.nCurTemp = gs.nMaxTemp = 0;
    gs.selectTemps.clear();
    AllocTemps(gs, pn, false);
    GenNode(gs, pn);
    std::string s = StreamText(fpOut);
    fseek(fpOut, 0, SEEK_END);
    return s.substr((size_t)nStart);
  }

  // Expected text: each macro line starts with a line feed and a tab; an
  // entry starting with "LABEL " is a label definition node.
  static std::string Lines(std::initializer_list<const char*> aLines) {
    std::string s;
    for (const char* psz : aLines) {
      std::string sLine = psz;
      if (sLine.rfind("LABEL ", 0) == 0)
        s += "\n\n\tLABEL?L\t" + sLine.substr(6) + "\t";
      else
        s += "\n\t" + sLine;
    }
    return s;
  }

  ParseNode* Num(int n) { return nodes.NewLeaf(NUMBER, n); }
  // A variable of the given type (an array when nCount > 1).
  ParseNode* Var(const char* pszName, int nType, int nCount = 1) {
    SymbolRecord* pSym = symbols.names.LookupOrAdd(pszName, VARNAME);
    pSym->nKind = VARNAME;
    pSym->nFlags = nType | (nCount > 1 ? VF_ARRAY : 0);
    pSym->nCount = nCount;
    return nodes.NewSymLeaf(VARNAME, pSym, 0);
  }
  ParseNode* Byte(const char* pszName) { return Var(pszName, VF_BYTE); }
  ParseNode* Word(const char* pszName) { return Var(pszName, VF_WORD); }
  // arr[index] with a computed index.
  ParseNode* Element(ParseNode* pnArray, ParseNode* pnIndex) {
    return nodes.NewNode(AOUT, pnArray, pnIndex, nullptr);
  }
  ParseNode* Label(const char* pszName) {
    SymbolRecord* pSym = symbols.names.LookupOrAdd(pszName, LABELNAME);
    pSym->nKind = LABELNAME;
    return nodes.NewSymLeaf(LABELNAME, pSym, 0);
  }
  // A left-nested ',' list, first item innermost.
  ParseNode* List(std::initializer_list<ParseNode*> apn) {
    ParseNode* pnList = nullptr;
    for (ParseNode* pn : apn) pnList = pnList ? nodes.NewNode(',', pnList, pn, nullptr) : pn;
    return pnList;
  }
  // A modifier leaf of an I/O item: the keyword's symbol by name.
  ParseNode* Mod(const char* pszName) {
    SymbolRecord* pSym = symbols.names.Lookup(pszName);
    EXPECT_NE(pSym, nullptr) << pszName;
    return nodes.NewSymLeaf(FORMATMOD, pSym, 0);
  }
  // An item with a modifier and its arguments.
  ParseNode* Item(const char* pszMod, ParseNode* pnItem, ParseNode* pnExtra = nullptr) {
    pnItem->pTarget = Mod(pszMod);
    pnItem->pExtra = pnExtra;
    return pnItem;
  }

  GenState gs{job, symbols, nodes};  // the code generation of the test's statements
};
