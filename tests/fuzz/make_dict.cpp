// Writes the fuzzing dictionary of the compile target from the compiler's
// own keyword tables, so it follows every change of the language's words:
// the keywords, commands and I/O words, the variable and format modifiers,
// the operators, and the names of the files the target puts beside the
// program.
#include <cstdio>
#include <string>

#include "syntax/keywords.h"

namespace {

void Entry(const std::string& s) {
  std::string sQuoted = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') sQuoted += '\\';
    if (c == '\n') sQuoted += "\\x0a";
    else sQuoted += c;
  }
  printf("%s\"\n", sQuoted.c_str());
}

void Table(const KeywordEntry* aEntries, int nCount) {
  for (int i = 0; i < nCount; i++) Entry(aEntries[i].pszName);
}

}  // namespace

int main() {
  Table(aStatementWords, nStatementWords);
  Table(aFunctionWords, nFunctionWords);
  Table(aCommandWords, nCommandWords);
  Table(aIOWords, nIOWords);
  Table(aFurtherIOWords, nFurtherIOWords);
  for (const ModifierEntry& m : VariableModifiers()) Entry("." + m.sName);
  for (const std::string& s : FormatModifiers()) Entry(s);
  for (const char* psz : {"<<", ">>", "<>", "<=", ">=", "==", "!=", "&", "|", "^", "~", "**", "*/",
                          "//", "&/", "|/", "^/", "[", "]", "(", ")", ",", ":", "@", "#", "\"", "'",
                          "\n", "INCLUDE \"A.BAS\"\n", "INCLUDE \"B.BAS\"\n", "LIST ON\n", "LIST OFF\n",
                          "x VAR BYTE\n", "w VAR WORD\n", "b VAR BIT\n", "0x", "$", "%"})
    Entry(psz);
  return 0;
}
