// The include-directory search and the file names kept for the whole compile.
#include "base/file_search.h"

#include "base/platform.h"

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = (char)(c - ('a' - 'A'));
  return s;
}

int FindSourceFile(std::string& sName, const CompileJob& job) {
  SplitName parts = SplitPath(sName);
  if (parts.sExt.empty()) parts.sExt = ".BAS";
  if (!parts.sDrive.empty() || !parts.sDir.empty()) {
    // A name with a directory is taken as it stands, found or not.
    sName = ResolveFileCase(FullPath(JoinPath(parts)));
    return 0;
  }
  size_t nDirs = job.ppszIncludeDirs.size();
  if (job.nIncludeDirs >= 0 && (size_t)job.nIncludeDirs < nDirs) nDirs = (size_t)job.nIncludeDirs;
  for (size_t i = 0; i < nDirs; i++) {
    SplitName dir = SplitPath(job.ppszIncludeDirs[i]);
    if (dir.sDir.empty()) continue;  // a drive without a directory is not used
    SplitName path = parts;
    path.sDrive = dir.sDrive;
    path.sDir = dir.sDir;
    std::string sPath = ResolveFileCase(FullPath(JoinPath(path)));
    if (FileExists(sPath)) {
      sName = sPath;
      return 0;
    }
  }
  return 1;
}

const char* FileNameSet::Keep(const std::string& sName) {
  if (pLast && *pLast == sName) return pLast->c_str();
  pLast = &*names.insert(sName).first;
  return pLast->c_str();
}

std::string ReadStream(FILE* fp, uintmax_t nSizeHint) {
  std::string sText;
  size_t nUsed = 0;
  size_t nFirst = nSizeHint > 0 && nSizeHint < (uintmax_t(1) << 31) ? size_t(nSizeHint) + 1 : size_t(1) << 16;
  for (;;) {
    sText.resize(nUsed ? nUsed * 2 : nFirst);
    size_t nRead = fread(sText.data() + nUsed, 1, sText.size() - nUsed, fp);
    nUsed += nRead;
    if (nUsed < sText.size()) break;
  }
  sText.resize(nUsed);
  return sText;
}
