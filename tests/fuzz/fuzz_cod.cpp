// Fuzz target of the debug-information pass: the input is a .COD file,
// read, mapped and rewritten in place. The files the seed names by relative
// path sit beside it, so a file table that survives mutation still finds
// text to map.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/reporter.h"
#include "base/settings.h"
#include "cod/cod_pass.h"

namespace fs = std::filesystem;

namespace {

void WriteBytes(const std::string& sPath, const void* pData, size_t nSize) {
  FILE* fp = fopen(sPath.c_str(), "wb");
  if (!fp) abort();
  if (nSize && fwrite(pData, 1, nSize, fp) != nSize) abort();
  fclose(fp);
}

// A fresh directory with the files the seed's file table names: the
// program's .ASM, .MAC and source (cod_files/) and the runtime's chip and
// library files.
CompilerSettings MakeFuzzDir() {
  // TMPDIR may name a memory file system for a long campaign.
  const char* pszTmp = getenv("TMPDIR");
  std::string sTemplate = std::string(pszTmp && *pszTmp ? pszTmp : "/tmp") + "/kzlfuzz.XXXXXX";
  char* szTemplate = sTemplate.data();
  if (!mkdtemp(szTemplate)) abort();
  fs::path dir = szTemplate;
  for (const fs::directory_entry& e : fs::directory_iterator(KZL_FUZZ_DATA "/cod_files"))
    fs::copy_file(e.path(), dir / e.path().filename());
  for (const fs::directory_entry& e : fs::directory_iterator(KZL_RUNTIME_DIR)) {
    std::string sExt = e.path().extension().string();
    if (sExt == ".INC" || sExt == ".LIB") fs::copy_file(e.path(), dir / e.path().filename());
  }
  CompilerSettings s;
  s.szCodFile = (dir / "blink.cod").string();
  s.szSourceFile = (dir / "blink.bas").string();
  s.szModulePath = "/opt/kzl/kzlw";
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  static const CompilerSettings s = MakeFuzzDir();
  WriteBytes(s.szCodFile, pData, nSize);
  CodPass(s);
  return 0;
}
