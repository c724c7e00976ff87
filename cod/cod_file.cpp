// The .COD file reader and writer. The whole file is read into memory and
// every section is taken apart from there with bounds checks, so a truncated
// or corrupt file ends in an error result, never in a read past its end.
#include "cod/cod_file.h"

#include <cstdio>
#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Record layouts inside a section block.
constexpr int SHORT_SYM_SIZE = 16;
constexpr int LONG_SYM_FIXED = 7;  // length byte, type, one more byte, 32-bit value
constexpr int FILE_REC_SIZE = 64;
constexpr int LINE_REC_SIZE = 6;
constexpr int MEMMAP_REC_SIZE = 4;
constexpr int LOCAL_REC_SIZE = 32;
constexpr int LOCAL_NAME_OFFSET = 16;

uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void Put16(uint8_t* p, unsigned w) {
  p[0] = uint8_t(w);
  p[1] = uint8_t(w >> 8);
}

void Put32(uint8_t* p, uint32_t dw) {
  for (int i = 0; i < 4; i++) p[i] = uint8_t(dw >> (8 * i));
}

// A length-prefixed text of a field of nField bytes; false when the length
// byte claims more than the field holds.
bool GetText(const uint8_t* p, int nField, std::string& szOut) {
  if (p[0] > nField - 1) return false;
  szOut.assign(reinterpret_cast<const char*>(p + 1), p[0]);
  return true;
}

// Writes a text into a field; a text that does not fit leaves the field
// with an empty text (length 0).
void PutText(uint8_t* p, int nField, const std::string& szText) {
  if (int(szText.size()) > nField - 1) return;
  p[0] = uint8_t(szText.size());
  for (size_t i = 0; i < szText.size(); i++) p[1 + i] = uint8_t(szText[i]);
}

// The whole input file and its blocks.
struct Image {
  std::vector<uint8_t> aBytes;

  // Block n, or null when the file does not hold it completely.
  const uint8_t* Block(unsigned n) const {
    size_t nOffset = size_t(n) * COD_BLOCK;
    if (nOffset + COD_BLOCK > aBytes.size()) return nullptr;
    return aBytes.data() + nOffset;
  }
};

enum class ReadResult { Ok, CannotOpen, NotRegular, TooLarge, ReadError };

const char* Why(ReadResult r) {
  switch (r) {
    case ReadResult::CannotOpen: return "cannot be opened";
    case ReadResult::NotRegular: return "is not a regular file";
    case ReadResult::TooLarge: return "is larger than 32 MB";
    default: return "cannot be read";
  }
}

// Reads a whole regular file of at most COD_MAX_FILE bytes. Devices, pipes
// and directories are refused before a read (a file table may name
// /dev/zero), and the read stops past the limit (a file may grow meanwhile).
ReadResult ReadWholeFile(const std::string& szPath, std::vector<uint8_t>& aOut) {
  std::error_code ec;
  if (!fs::exists(szPath, ec)) return ReadResult::CannotOpen;
  if (!fs::is_regular_file(szPath, ec)) return ReadResult::NotRegular;
  FILE* fp = fopen(szPath.c_str(), "rb");
  if (!fp) return ReadResult::CannotOpen;
  uint8_t buf[4096];
  size_t n;
  while (aOut.size() <= COD_MAX_FILE && (n = fread(buf, 1, sizeof buf, fp)) > 0)
    aOut.insert(aOut.end(), buf, buf + n);
  bool bError = ferror(fp) != 0;
  fclose(fp);
  if (aOut.size() > COD_MAX_FILE) return ReadResult::TooLarge;
  return bError ? ReadResult::ReadError : ReadResult::Ok;
}

// Calls fnBlock for every block of the section whose first and last block
// numbers sit at nDirOffset; a section whose first block is 0 is absent.
// False when the range is inverted or a block lies past the file's end.
template <typename Fn>
bool ForEachBlock(const Image& img, const std::array<uint8_t, COD_BLOCK>& aDir, int nDirOffset,
                  Fn fnBlock) {
  unsigned nFirst = Get16(&aDir[nDirOffset]), nLast = Get16(&aDir[nDirOffset + 2]);
  if (nFirst == 0) return true;
  if (nLast < nFirst) return false;
  for (unsigned n = nFirst; n <= nLast; n++) {
    const uint8_t* pBlock = img.Block(n);
    if (!pBlock || !fnBlock(pBlock)) return false;
  }
  return true;
}

// Splits a file's text at line feeds; a last line without line feed counts
// when it is not empty. A carriage return before the line feed is dropped,
// as reading in text mode would.
std::vector<std::string> SplitLines(const std::vector<uint8_t>& aText) {
  std::vector<std::string> aOut;
  std::string szLine;
  for (uint8_t c : aText) {
    if (c == '\n') {
      if (!szLine.empty() && szLine.back() == '\r') szLine.pop_back();
      aOut.push_back(std::move(szLine));
      szLine.clear();
    } else {
      szLine.push_back(char(c));
    }
  }
  if (!szLine.empty()) aOut.push_back(std::move(szLine));
  return aOut;
}

// The directory of a path, or "." for a bare name.
fs::path DirectoryOf(const std::string& szPath) {
  fs::path dir = fs::path(szPath).parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

}  // namespace

CodFile::CodFile(std::string szIn, std::string szOut)
    : szInPath(std::move(szIn)), szOutPath(std::move(szOut)) {}

int CodFile::Load() {
  Image img;
  szError.clear();
  ReadResult r = ReadWholeFile(szInPath, img.aBytes);
  if (r == ReadResult::CannotOpen) return -4;
  if (r != ReadResult::Ok) {
    szError = szInPath + " " + Why(r);
    return -1;
  }
  const uint8_t* pDir = img.Block(0);
  if (!pDir) return -1;
  std::copy(pDir, pDir + COD_BLOCK, aDir.begin());

  bool bOk = ForEachBlock(img, aDir, COD_DIR_SYMTAB, [&](const uint8_t* p) {
    for (int i = 0; i < COD_BLOCK / SHORT_SYM_SIZE; i++) {
      const uint8_t* r = p + i * SHORT_SYM_SIZE;
      if (r[0] == 0) continue;
      CodShortSymbol sym;
      if (!GetText(r, COD_SHORT_NAME_FIELD, sym.szName)) return false;
      sym.nType = r[13];
      sym.wValue = Get16(r + 14);
      aShortSymbols.push_back(std::move(sym));
    }
    return true;
  });

  // Long symbols are packed; a length byte of 0 or the block's end ends a block.
  bOk = bOk && ForEachBlock(img, aDir, COD_DIR_LSYMTAB, [&](const uint8_t* p) {
    int nPos = 0;
    while (nPos < COD_BLOCK && p[nPos] != 0) {
      int nLen = p[nPos];
      if (nPos + nLen + LONG_SYM_FIXED > COD_BLOCK) return false;
      CodLongSymbol sym;
      sym.szName.assign(reinterpret_cast<const char*>(p + nPos + 1), nLen);
      sym.nType = p[nPos + 1 + nLen];
      sym.dwValue = Get32(p + nPos + 3 + nLen);
      aLongSymbols.push_back(std::move(sym));
      nPos += nLen + LONG_SYM_FIXED;
    }
    return true;
  });

  bOk = bOk && ForEachBlock(img, aDir, COD_DIR_NAMTAB, [&](const uint8_t* p) {
    for (int i = 0; i < COD_BLOCK / FILE_REC_SIZE; i++) {
      const uint8_t* r = p + i * FILE_REC_SIZE;
      if (r[0] == 0) continue;
      std::string szName;
      if (!GetText(r, COD_FILE_FIELD, szName)) return false;
      aFileNames.push_back(std::move(szName));
    }
    return true;
  });

  for (int i = 0; bOk && i < COD_CODE_INDEXES; i++) {
    unsigned nBlock = Get16(&aDir[2 * i]);
    if (nBlock == 0) continue;
    const uint8_t* p = img.Block(nBlock);
    if (!p) return -1;
    CodCodeBlock block;
    block.nIndex = i;
    std::copy(p, p + COD_BLOCK, block.aBytes.begin());
    aCodeBlocks.push_back(block);
  }

  bOk = bOk && ForEachBlock(img, aDir, COD_DIR_LOCALVAR, [&](const uint8_t* p) {
    for (int i = 0; i < COD_BLOCK / LOCAL_REC_SIZE; i++) {
      const uint8_t* r = p + i * LOCAL_REC_SIZE;
      if (r[0] == 0) continue;
      CodLocalVar var;
      var.dwStart = Get32(r + 8);
      var.dwStop = Get32(r + 12);
      if (!GetText(r + LOCAL_NAME_OFFSET, COD_SHORT_NAME_FIELD, var.szName)) return false;
      var.nType = r[29];
      var.wValue = Get16(r + 30);
      aLocalVars.push_back(std::move(var));
    }
    return true;
  });

  bOk = bOk && ForEachBlock(img, aDir, COD_DIR_MEMMAP, [&](const uint8_t* p) {
    for (int i = 0; i < COD_BLOCK / MEMMAP_REC_SIZE; i++) {
      CodRange range{Get16(p + 4 * i), Get16(p + 4 * i + 2)};
      if (range.wFirst != 0 || range.wLast != 0) aMemMap.push_back(range);
    }
    return true;
  });

  // Every line record of every block enters the list, zero ones too.
  bOk = bOk && ForEachBlock(img, aDir, COD_DIR_LSTTAB, [&](const uint8_t* p) {
    for (int i = 0; i < COD_LINES_PER_BLOCK; i++) {
      const uint8_t* r = p + i * LINE_REC_SIZE;
      CodLine line;
      line.nFile = r[0];
      line.nMod = r[1];
      line.nLine = Get16(r + 2);
      line.nAddr = Get16(r + 4);
      aLines.push_back(line);
    }
    return true;
  });
  if (!bOk || aFileNames.empty()) return -1;

  // The text of every named file; a relative name is taken from the
  // directory of the .COD file, where the assembler ran.
  fs::path dir = DirectoryOf(szInPath);
  for (const std::string& szName : aFileNames) {
    fs::path path(szName);
    if (path.is_relative()) path = dir / path;
    std::vector<uint8_t> aText;
    r = ReadWholeFile(path.string(), aText);
    if (r != ReadResult::Ok) {
      szError = path.string() + " " + Why(r);
      return -1;
    }
    aSourceText.push_back(SplitLines(aText));
  }
  return 0;
}

const std::string* CodFile::LineText(int nFile, int nLine) const {
  static const std::string szOutOfRange = "ERROR: Line number of of range.";
  if (nLine <= 0 || nFile < 0 || nFile >= int(aSourceText.size())) return nullptr;
  const std::vector<std::string>& aText = aSourceText[nFile];
  if (nLine > int(aText.size())) return &szOutOfRange;
  return &aText[nLine - 1];
}

int CodFile::FindOrAddFile(const std::string& szName) {
  for (size_t i = 0; i < aFileNames.size(); i++)
    if (aFileNames[i] == szName) return int(i);
  aFileNames.push_back(szName);
  aSourceText.emplace_back();  // no text for an appended name
  return int(aFileNames.size()) - 1;
}

// Replaces a directory text field, cleared first; a text too long for the
// field is refused and the field stays as it was.
static int SetDirText(std::array<uint8_t, COD_BLOCK>& aDir, int nOffset, int nField,
                      const std::string& szText) {
  if (int(szText.size()) > nField - 1) return -1;
  std::fill(aDir.begin() + nOffset, aDir.begin() + nOffset + nField, 0);
  PutText(&aDir[nOffset], nField, szText);
  return 0;
}

int CodFile::SetSourceName(const std::string& szText) {
  return SetDirText(aDir, COD_DIR_SOURCE, 64, szText);
}

int CodFile::SetVersion(const std::string& szText) {
  return SetDirText(aDir, COD_DIR_VERSION, 20, szText);
}

int CodFile::SetCompilerName(const std::string& szText) {
  return SetDirText(aDir, COD_DIR_COMPILER, 12, szText);
}

int CodFile::SetNotice(const std::string& szText) {
  return SetDirText(aDir, COD_DIR_NOTICE, 64, szText);
}

std::string CodFile::Processor() const {
  std::string szText;
  return GetText(&aDir[COD_DIR_PROCESSOR], 8, szText) ? szText : std::string();
}

int CodFile::SetProcessor(const std::string& szText) {
  return SetDirText(aDir, COD_DIR_PROCESSOR, 8, szText);
}

std::string CodFile::StoredFileName(const std::string& szName) const {
  const size_t nMax = COD_FILE_FIELD - 1;
  if (szName.size() <= nMax) return szName;
  fs::path path(szName);
  if (path.is_absolute()) {
    std::error_code ec;
    fs::path dir = fs::absolute(DirectoryOf(szOutPath), ec).lexically_normal();
    if (!ec) {
      std::string szRel = path.lexically_normal().lexically_relative(dir).string();
      if (!szRel.empty() && szRel.size() <= nMax) return szRel;
    }
  }
  // Cut as a last resort: a wrong name, but the file numbers after it hold.
  std::string szBase = path.filename().string();
  return szBase.substr(0, nMax);
}

namespace {

// The output image, built block by block.
struct Writer {
  std::vector<uint8_t> aBytes = std::vector<uint8_t>(COD_BLOCK, 0);

  unsigned NextBlock() const { return unsigned(aBytes.size() / COD_BLOCK); }
  uint8_t* NewBlock() {
    aBytes.resize(aBytes.size() + COD_BLOCK, 0);
    return aBytes.data() + aBytes.size() - COD_BLOCK;
  }
};

// Writes a section of fixed-size records, nPerBlock to a block, and records
// its first and last block in the directory (0, 0 when it has no record).
template <typename T, typename Fn>
void WriteRecords(Writer& w, std::array<uint8_t, COD_BLOCK>& aDir, int nDirOffset,
                  const std::vector<T>& aRecs, int nPerBlock, int nSize, Fn fnPut) {
  unsigned nFirst = 0, nLast = 0;
  uint8_t* pBlock = nullptr;
  for (size_t i = 0; i < aRecs.size(); i++) {
    if (i % nPerBlock == 0) {
      nLast = w.NextBlock();
      if (!nFirst) nFirst = nLast;
      pBlock = w.NewBlock();
    }
    fnPut(pBlock + (i % nPerBlock) * nSize, aRecs[i]);
  }
  Put16(&aDir[nDirOffset], nFirst);
  Put16(&aDir[nDirOffset + 2], nLast);
}

}  // namespace

int CodFile::Save() {
  Writer w;
  std::fill(aDir.begin(), aDir.begin() + 2 * COD_CODE_INDEXES, 0);

  for (const CodCodeBlock& block : aCodeBlocks) {
    Put16(&aDir[2 * block.nIndex], w.NextBlock());
    uint8_t* p = w.NewBlock();
    std::copy(block.aBytes.begin(), block.aBytes.end(), p);
  }

  WriteRecords(w, aDir, COD_DIR_MEMMAP, aMemMap, COD_BLOCK / MEMMAP_REC_SIZE, MEMMAP_REC_SIZE,
               [](uint8_t* r, const CodRange& range) {
                 Put16(r, range.wFirst);
                 Put16(r + 2, range.wLast);
               });

  WriteRecords(w, aDir, COD_DIR_SYMTAB, aShortSymbols, COD_BLOCK / SHORT_SYM_SIZE, SHORT_SYM_SIZE,
               [](uint8_t* r, const CodShortSymbol& sym) {
                 PutText(r, COD_SHORT_NAME_FIELD, sym.szName);
                 r[13] = sym.nType;
                 Put16(r + 14, sym.wValue);
               });

  // Long symbols are packed; one that does not fit the rest of a block
  // starts the next.
  unsigned nFirst = 0, nLast = 0;
  int nPos = COD_BLOCK;
  uint8_t* pBlock = nullptr;
  for (const CodLongSymbol& sym : aLongSymbols) {
    size_t nLen = std::min<size_t>(sym.szName.size(), 255);
    if (nPos + int(nLen) + LONG_SYM_FIXED > COD_BLOCK) {
      nLast = w.NextBlock();
      if (!nFirst) nFirst = nLast;
      pBlock = w.NewBlock();
      nPos = 0;
    }
    uint8_t* r = pBlock + nPos;
    r[0] = uint8_t(nLen);
    std::copy(sym.szName.begin(), sym.szName.begin() + nLen, r + 1);
    r[1 + nLen] = sym.nType;
    r[2 + nLen] = 0;
    Put32(r + 3 + nLen, sym.dwValue);
    nPos += int(nLen) + LONG_SYM_FIXED;
  }
  Put16(&aDir[COD_DIR_LSYMTAB], nFirst);
  Put16(&aDir[COD_DIR_LSYMTAB + 2], nLast);

  WriteRecords(w, aDir, COD_DIR_NAMTAB, aFileNames, COD_BLOCK / FILE_REC_SIZE, FILE_REC_SIZE,
               [this](uint8_t* r, const std::string& szName) {
                 PutText(r, COD_FILE_FIELD, StoredFileName(szName));
               });

  WriteRecords(w, aDir, COD_DIR_LSTTAB, aLines, COD_LINES_PER_BLOCK, LINE_REC_SIZE,
               [](uint8_t* r, const CodLine& line) {
                 r[0] = line.nFile;
                 r[1] = line.nMod;
                 Put16(r + 2, line.nLine);
                 Put16(r + 4, line.nAddr);
               });

  WriteRecords(w, aDir, COD_DIR_LOCALVAR, aLocalVars, COD_BLOCK / LOCAL_REC_SIZE, LOCAL_REC_SIZE,
               [](uint8_t* r, const CodLocalVar& var) {
                 PutText(r, COD_LOCAL_SCOPE_FIELD, "__LOCAL");
                 Put32(r + 8, var.dwStart);
                 Put32(r + 12, var.dwStop);
                 PutText(r + LOCAL_NAME_OFFSET, COD_SHORT_NAME_FIELD, var.szName);
                 r[29] = var.nType;
                 Put16(r + 30, var.wValue);
               });

  Put16(&aDir[COD_DIR_MESSTAB], 0);
  Put16(&aDir[COD_DIR_MESSTAB + 2], 0);
  std::copy(aDir.begin(), aDir.end(), w.aBytes.begin());

  FILE* fp = fopen(szOutPath.c_str(), "wb");
  if (!fp) return -4;
  bool bOk = fwrite(w.aBytes.data(), 1, w.aBytes.size(), fp) == w.aBytes.size();
  bOk = (fclose(fp) == 0) && bOk;
  return bOk ? 0 : -4;
}
