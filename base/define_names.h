// The DEFINE names a run-time library reads, from the .DEF file beside its
// macro file: a DEFINE of another name is warned about, a value that does
// not fit its name's kind is an error at the DEFINE's line.
#pragma once

#include <map>
#include <string>

struct CompileJob;
struct Reporter;

// One library's list: upper-case name -> kind ("number", "pin", "text")
// and default ("-" when the name needs no value).
struct DefineNameList {
  std::string sMacroLibrary;  // the macro library the list was read for
  bool bRead = false;         // false: no list (a library without .DEF)
  struct Entry {
    std::string sKind;
    std::string sDefault;
  };
  std::map<std::string, Entry> entries;
};

// Reads "NAME<TAB>kind<TAB>default<TAB>meaning" lines (';' starts a
// comment line) of the .DEF beside the job's macro library into the list,
// unless the list already holds that library's names.
void LoadDefineNames(const CompileJob& job, DefineNameList& list);

// Checks a DEFINE of pszName (any case) with its raw text against the
// list; reports at nLine of pszFile.
void CheckDefine(Reporter& report, const DefineNameList& list, const char* pszName, const std::string& sText, int nLine,
                 const char* pszFile);

// True for a number the assembler reads in its decimal radix: 20, 0x1F,
// 1Fh (its quoted forms cannot be written: ' starts a BASIC comment).
bool IsAssemblerNumber(const std::string& sValue);
