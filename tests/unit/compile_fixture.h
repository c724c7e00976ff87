// A compilation for a test: a fresh job (its file named T.BAS), symbol
// tables and node arena, the assembly text and the messages written into
// temporary files.
// The benches of the scanner, the reporter, the code generation and the
// command builders build on it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "base/compile_job.h"
#include "base/reporter.h"
#include "syntax/parse_node.h"
#include "syntax/symbols.h"

class CompileTest : public ::testing::Test {
 protected:
  CompileTest() {
    if (!fpOut || !fpErr) throw std::runtime_error("no temporary file for the test's output");
    job.pszSourceName = "T.BAS";
    job.report.SetOutput(fpOut);
    job.report.SetErrorStream(fpErr);
  }
  ~CompileTest() override {
    job.report.SetOutput(nullptr);
    job.report.SetErrorStream(nullptr);
    if (fpOut) fclose(fpOut);
    if (fpErr) fclose(fpErr);
  }

  // The compile job of the test; the reporter reports for it.
  CompileJob job;
  CompileSymbols symbols;
  NodeArena nodes;  // the nodes of the test's trees
  FILE* fpOut = tmpfile();
  FILE* fpErr = tmpfile();
};
