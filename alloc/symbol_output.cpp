// The symbols without storage of their own: aliases become EQU lines
// relative to their target (bits become #define lines naming a register and
// a bit), and named constants become EQU lines with their value.
#include <string>

#include "alloc/alloc_internal.h"
#include "alloc/var_allocator.h"
#include "base/asm_names.h"
#include "base/compile_job.h"
#include "base/reporter.h"

// The alias lines keep their columns: a SYSTEM name has a blank where a
// program name has its prefix.
static const char* PrefixOf(const SymbolRecord* pSym) {
  return (pSym->nFlags & VF_SYSTEM) ? " " : AsmPrefix(false);
}

static void WriteBitAlias(const CompileJob& job, const SymbolRecord* pSym, const SymbolRecord* pTarget) {
  job.report.Write("\n#define %s%-16s\t%s%s", PrefixOf(pSym), AsmDots(pSym->pszName).c_str(), PrefixOf(pTarget),
        AsmDots(pTarget->pszName).c_str());
  // A bit of a bit is the target itself: its name already holds register
  // and bit (a modifier alias's offsets too), so nothing is added.
  if ((pTarget->nFlags & VF_TYPEMASK) == VF_BIT) return;
  if (pSym->nByteOffset != 0) {
    job.report.WriteText(" + ");
    job.report.WriteHexValue((unsigned)pSym->nByteOffset);
  }
  int nBytes = pSym->nBitOffset / 8, nBit = pSym->nBitOffset % 8;
  if (nBytes != 0) {
    job.report.WriteText(" + ");
    job.report.WriteHexValue((unsigned)nBytes);
  }
  job.report.WriteComma();
  job.report.WriteHexValue((unsigned)nBit);
}

static void WriteStorageAlias(const CompileJob& job, const SymbolRecord* pSym, const SymbolRecord* pTarget) {
  std::string sTarget = pTarget->pszName;
  size_t nDot = sTarget.find('.');
  if (nDot != std::string::npos) sTarget.resize(nDot);
  if ((job.wFlags & CF_SOURCECOMMENTS) && pSym->nLine && pSym->pSrcFile && pSym->pszFile)
    job.report.ListSourceLine(pSym->pSrcFile, pSym->nLine, pSym->pszFile);
  job.report.Write("\n%s%-16s\t\tEQU\t%s%s", PrefixOf(pSym), AsmDots(pSym->pszName).c_str(), PrefixOf(pTarget),
        sTarget.c_str());
  if (pSym->nByteOffset != 0) {
    // A word alias counts its offset in words.
    job.report.WriteText(" + ");
    job.report.WriteHexValue((unsigned)(pSym->nByteOffset * AllocTypeSize(pSym->nFlags)));
  }
}

static void WriteAlias(const CompileJob& job, SymbolRecord* pSym) {
  const SymbolRecord* pTarget = pSym->pAlias;
  if (!pTarget) return;  // an alias whose declaration failed has nothing to name
  if ((pSym->nFlags & VF_TYPEMASK) == VF_BIT)
    WriteBitAlias(job, pSym, pTarget);
  else
    WriteStorageAlias(job, pSym, pTarget);
}

void VarAllocator::WriteAliases() {
  // Program aliases and packed bits by class, then the packed SYSTEM bits
  // (and EXT bits, which carry the same flags).
  auto write = [this](SymbolRecord* pSym) { WriteAlias(job, pSym); };
  for (int nFlags : aStandardOrder) WalkExact(pSymTab, VARNAME, nFlags | VF_ALIAS, write);
  WalkExact(pSymTab, VARNAME, VF_SYSTEM | VF_ALIAS | VF_BIT, write);
}

void VarAllocator::WriteConstants() {
  if (!pSymTab->Locate(CONNAME)) return;
  job.report.NewLines(1);
  job.report.WriteComment("Constants.");
  for (int nFlags : {(int)(VF_CONST | VF_SYSTEM | VF_WORD), (int)(VF_CONST | VF_WORD)})
    WalkExact(pSymTab, CONNAME, nFlags, [this](SymbolRecord* p) {
      job.report.Write("\n%s%-16s\t\tEQU\t%s", AsmPrefix(p->nFlags & VF_SYSTEM), p->pszName, AsmHexWord(p->nValue).c_str());
    });
}
