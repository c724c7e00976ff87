// The assembler's symbolic debugging file (.COD): fixed 512-byte blocks,
// block 0 a directory of sections. CodFile loads the sections the debug pass
// needs, together with the text of every source file the file names, and
// writes the whole file anew.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum {
  COD_BLOCK = 512,
  COD_CODE_INDEXES = 128,   // code block numbers at the head of the directory
  COD_FILE_FIELD = 64,      // file name record: length byte + 63 characters
  COD_SHORT_NAME_FIELD = 13,
  COD_LOCAL_SCOPE_FIELD = 8,
  COD_LINES_PER_BLOCK = 85,
};

// The largest file the pass reads: a .COD addresses 65536 blocks with its
// 16-bit block numbers; the source files it names are held to the same bound.
constexpr size_t COD_MAX_FILE = size_t(65536) * COD_BLOCK;

// Offsets of the directory fields this file reads or writes.
enum {
  COD_DIR_SOURCE = 256,     // text field of 64 bytes
  COD_DIR_VERSION = 330,    // 20
  COD_DIR_COMPILER = 350,   // 12
  COD_DIR_NOTICE = 362,     // 64
  COD_DIR_SYMTAB = 426,     // short symbols: first block, last block at +2
  COD_DIR_NAMTAB = 430,     // file names
  COD_DIR_LSTTAB = 434,     // line records
  COD_DIR_MEMMAP = 443,
  COD_DIR_LOCALVAR = 447,
  COD_DIR_PROCESSOR = 453,  // 8
  COD_DIR_LSYMTAB = 462,    // long symbols
  COD_DIR_MESSTAB = 466,    // debug messages (never carried over)
};

struct CodLine {
  uint8_t nFile = 0;
  uint8_t nMod = 0;        // modifier flags; 0x80 marks a stepping point
  uint16_t nLine = 0;      // 1-based, 0 for none
  uint16_t nAddr = 0;
  uint8_t bCallMark = 0;   // the mapping pass's own mark, never written
};

struct CodShortSymbol {
  std::string szName;
  uint8_t nType = 0;
  uint16_t wValue = 0;
};

struct CodLongSymbol {
  std::string szName;
  uint8_t nType = 0;
  uint32_t dwValue = 0;    // the four bytes as read, written back unchanged
};

struct CodCodeBlock {
  int nIndex = 0;          // the directory slot it was found under
  std::array<uint8_t, COD_BLOCK> aBytes{};
};

struct CodLocalVar {
  uint32_t dwStart = 0;
  uint32_t dwStop = 0;
  std::string szName;
  uint8_t nType = 0;
  uint16_t wValue = 0;
};

struct CodRange {
  uint16_t wFirst = 0;
  uint16_t wLast = 0;
};

class CodFile {
 public:
  CodFile(std::string szIn, std::string szOut);

  // 0; -4 when the file cannot be opened; -1 when it is truncated or
  // corrupt, names no file, or a named source file cannot be read. A file
  // that is no regular file or larger than COD_MAX_FILE is not read; it is
  // named in szError then.
  int Load();
  // The text of a line of a file; null for line 0 or an unknown file (the
  // caller keeps the text it had). A line past the end gives an error text.
  const std::string* LineText(int nFile, int nLine) const;
  // The number of a file name (exact comparison); a new name is appended.
  int FindOrAddFile(const std::string& szName);
  // Directory texts; -1 (field unchanged) when the text does not fit.
  int SetSourceName(const std::string& szText);
  int SetVersion(const std::string& szText);
  int SetCompilerName(const std::string& szText);
  int SetNotice(const std::string& szText);
  std::string Processor() const;
  int SetProcessor(const std::string& szText);
  // 0, or -4 when the file cannot be created or written.
  int Save();
  // The name a file record gets: the name itself when it fits its field,
  // else a path relative to the output's directory, else the base name.
  std::string StoredFileName(const std::string& szName) const;

  std::string szInPath;
  std::string szOutPath;
  std::array<uint8_t, COD_BLOCK> aDir{};
  std::vector<std::string> aFileNames;
  std::vector<CodShortSymbol> aShortSymbols;
  std::vector<CodLongSymbol> aLongSymbols;
  std::vector<CodCodeBlock> aCodeBlocks;
  std::vector<CodLocalVar> aLocalVars;
  std::vector<CodRange> aMemMap;
  std::vector<CodLine> aLines;
  std::vector<std::vector<std::string>> aSourceText;  // per file name, its lines
  std::string szError;  // the file Load refused and why; empty otherwise
};
