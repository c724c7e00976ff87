// The library's DEFINE names (see define_names.h).
#include "base/define_names.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "base/compile_job.h"
#include "base/file_search.h"
#include "base/platform.h"
#include "base/reporter.h"

// Reads a tab-separated .DEF file, found under the macro library's path with the extension
// swapped, into a table keyed by upper-cased name, and checks DEFINE lines against that table.
// LoadDefineNames fills the list and CheckDefine consults it; until a file has been opened,
// CheckDefine accepts everything silently.
static std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// The fields of a line split at tabs.
static std::vector<std::string> Fields(const std::string& sLine) {
  // Empty fields are kept, so "A\t\tB" gives three, and even an empty line gives one; the caller
  // relies on that when it reads fields[0].
  std::vector<std::string> fields;
  size_t i = 0;
  for (;;) {
    size_t j = sLine.find('\t', i);
    fields.push_back(Trim(sLine.substr(i, j == std::string::npos ? std::string::npos : j - i)));
    if (j == std::string::npos) return fields;
    i = j + 1;
  }
}

void LoadDefineNames(const CompileJob& job, DefineNameList& list) {
  // The name is stored before the file is opened, so a failed open is not retried for the same
  // library.
  if (list.sMacroLibrary == job.szMacroLibrary && !list.sMacroLibrary.empty()) return;
  list = DefineNameList();
  list.sMacroLibrary = job.szMacroLibrary;
  if (job.szMacroLibrary.empty()) return;
  std::string sMacro = job.szMacroLibrary;
  FindSourceFile(sMacro, job);
  SplitName name = SplitPath(sMacro);
  name.sExt = ".DEF";
  FILE* fp = OpenForReading(ResolveFileCase(JoinPath(name)));
  if (!fp) return;
  list.bRead = true;
  std::string sLine;
  int c;
  do {
    c = fgetc(fp);
    // End of file falls through like a newline, so a last line without one is still stored.
    if (c != EOF && c != '\n') {
      sLine.push_back((char)c);
      continue;
    }
    std::vector<std::string> fields = Fields(sLine);
    // Blank lines, ";" lines and lines without a tab are skipped; a repeated name overwrites the
    // earlier entry.
    if (!fields[0].empty() && fields[0][0] != ';' && fields.size() >= 2)
      list.entries[UpperAscii(fields[0])] = {fields[1], fields.size() >= 3 ? fields[2] : std::string()};
    sLine.clear();
  } while (c != EOF);
  fclose(fp);
}

static bool AllOf(const std::string& s, size_t nFrom, size_t nTo, int (*pfnIs)(int)) {
  // An empty range fails, so an empty string never counts as a number.
  if (nFrom >= nTo) return false;
  for (size_t i = nFrom; i < nTo; i++)
    if (!pfnIs((unsigned char)s[i])) return false;
  return true;
}

bool IsAssemblerNumber(const std::string& sValue) {
  std::string s = UpperAscii(sValue);
  size_t n = s.size();
  if (AllOf(s, 0, n, isdigit)) return true;
  if (n > 2 && s[0] == '0' && s[1] == 'X') return AllOf(s, 2, n, isxdigit);
  // The leading digit is required: "0FFh" passes, "FFh" does not.
  if (n > 1 && s[n - 1] == 'H' && isdigit((unsigned char)s[0])) return AllOf(s, 0, n - 1, isxdigit);
  return false;
}

static bool IsName(const std::string& s) {
  if (s.empty() || !(isalpha((unsigned char)s[0]) || s[0] == '_')) return false;
  for (char c : s)
    if (!(isalnum((unsigned char)c) || c == '_')) return false;
  return true;
}

void CheckDefine(Reporter& report, const DefineNameList& list, const char* pszName, const std::string& sText, int nLine,
                 const char* pszFile) {
  if (!list.bRead) return;
  std::string sName = UpperAscii(pszName);
  auto it = list.entries.find(sName);
  if (it == list.entries.end()) {
    report.WarningFileLine(nLine, pszFile, "DEFINE %s: the library does not read this name.", sName.c_str());
    return;
  }
  std::string sValue = Trim(sText);
  const DefineNameList::Entry& entry = it->second;
  // A non-empty value of any kind other than "number" or "pin" passes unchecked; an empty one
  // passes only where the default is "-".
  bool bGood = true;
  if (sValue.empty())
    bGood = entry.sDefault == "-";
  else if (entry.sKind == "number")
    bGood = IsAssemblerNumber(sValue);
  else if (entry.sKind == "pin")
    bGood = IsName(sValue);
  if (!bGood)
    report.ErrorFileLine(nLine, pszFile, "DEFINE %s: bad value \"%s\" (expected a %s).", sName.c_str(), sValue.c_str(),
                  entry.sKind == "pin" ? "port register name" : entry.sKind.c_str());
}
