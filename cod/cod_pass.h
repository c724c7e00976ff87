// The debug-information pass: rewrites the assembler's .COD file so that a
// debugger steps the BASIC source.
#pragma once

#include <string>

struct CompilerSettings;
class CodFile;

// 0, -1, -3 or -4.
int CodPass(const CompilerSettings& settings);

// Re-points the line records of the program's code to the BASIC lines of
// the source comments, thins out the stepping marks and drops the
// underscore of declared variables. 0, or -1 when the listing has no line
// record, no file, or lacks the library's goto init, init or main line.
int MapSource(CodFile& cod);

// Tests on the text of a line record.
bool IsSourceComment(const std::string& szText);
std::string CommentFileName(const std::string& szText);
int CommentLineNumber(const std::string& szText);
// The name before "var" in a variable's source comment.
bool CommentDeclaredVar(const std::string& szText, std::string& szName);
bool IsCallText(const std::string& szText);
bool IsMainText(const std::string& szText);
bool IsInitText(const std::string& szText);
bool IsGotoInitText(const std::string& szText);
