// Fuzz target of the compile entry: the input is a program text, compiled
// for the default chip with the runtime files of the build tree. Two small
// files beside it (A.BAS, B.BAS) are there for INCLUDE to find; the
// dictionary names them. Each run starts from the clean state the entry
// promises its callers.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kzl.h"

namespace {

struct FuzzDir {
  std::string sDir, sSource, sAsm, sMac, sErr, sIncludes;
};

void WriteText(const std::string& sPath, const void* pData, size_t nSize) {
  FILE* fp = fopen(sPath.c_str(), "wb");
  if (!fp) abort();
  if (nSize && fwrite(pData, 1, nSize, fp) != nSize) abort();
  fclose(fp);
}

FuzzDir MakeFuzzDir() {
  // TMPDIR may name a memory file system for a long campaign.
  const char* pszTmp = getenv("TMPDIR");
  std::string sTemplate = std::string(pszTmp && *pszTmp ? pszTmp : "/tmp") + "/kzlfuzz.XXXXXX";
  char* szTemplate = sTemplate.data();
  if (!mkdtemp(szTemplate)) abort();
  FuzzDir d;
  d.sDir = szTemplate;
  d.sSource = d.sDir + "/FUZZ.BAS";
  d.sAsm = d.sDir + "/FUZZ.ASM";
  d.sMac = d.sDir + "/FUZZ.MAC";
  d.sErr = d.sDir + "/FUZZ.ERR";
  d.sIncludes = d.sDir + ";" KZL_RUNTIME_DIR ";";
  const std::string sA = "a VAR BYTE\nsubA: a = a + 1\nRETURN\n";
  const std::string sB = "INCLUDE \"A.BAS\"\nbw VAR WORD\nbw = bw * 3\n";
  WriteText(d.sDir + "/A.BAS", sA.data(), sA.size());
  WriteText(d.sDir + "/B.BAS", sB.data(), sB.size());
  return d;
}

const FuzzDir& TheFuzzDir() {
  static const FuzzDir d = MakeFuzzDir();
  return d;
}

void Compile(const uint8_t* pData, size_t nSize) {
  const FuzzDir& d = TheFuzzDir();
  WriteText(d.sSource, pData, nSize);
  KZLCompile(KZL_RUNTIME_DIR "/kzlw", d.sSource.c_str(), d.sAsm.c_str(), d.sMac.c_str(), d.sErr.c_str(),
             "kzasm", "KZLPROC", "", "", d.sIncludes.c_str(), "fuzz", KZL_CF_FOLDCONSTANTS, nullptr);
}

}  // namespace

// One compile before the first input: it reads the library's large macro
// file, which the process keeps, so that one-time cost never counts towards
// an input's time limit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Compile(nullptr, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  Compile(pData, nSize);
  return 0;
}
