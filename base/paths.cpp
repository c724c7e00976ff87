// Splitting file names into drive, directory, base name and extension, by
// the separators the platform module names.
#include "base/platform.h"

SplitName SplitPath(const std::string& sPath) {
  SplitName parts;
  std::string sRest = sPath;
  if (bDriveLetters && sRest.size() >= 2 && sRest[1] == ':') {
    parts.sDrive = sRest.substr(0, 2);
    sRest = sRest.substr(2);
  }
  size_t nSlash = sRest.find_last_of(pszDirSeparators);
  std::string sFile = sRest;
  if (nSlash != std::string::npos) {
    parts.sDir = sRest.substr(0, nSlash + 1);
    sFile = sRest.substr(nSlash + 1);
  }
  size_t nDot = sFile.find_last_of('.');
  if (nDot != std::string::npos && nDot > 0) {
    parts.sBase = sFile.substr(0, nDot);
    parts.sExt = sFile.substr(nDot);
  } else {
    parts.sBase = sFile;
  }
  return parts;
}

std::string JoinPath(const SplitName& parts) { return parts.sDrive + parts.sDir + parts.sBase + parts.sExt; }
