// Formatted I/O builders. A statement becomes its setup calls, then per item
// an optional count call (C), an optional value call (V) and the call of
// the item's routine; input items read into array elements go through a
// temporary that an AIN stores.
#include "lower/serial_builders.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/compile_job.h"
#include "base/reporter.h"
#include "lower/cmd_builders.h"
#include "syntax/keywords.h"
#include "syntax/macro_use.h"
#include "syntax/parse_node.h"
#include "syntax/symbols.h"
#include "syntax/tokens.h"

// Turns formatted I/O statements into chains of primitive calls. BuildSerial2 finds the command's
// row in aSerialCommands, emits the setup calls and then, for each item, the count, value and
// routine calls. SerialFormatId supplies the routine's number: it joins command word, modifier
// name without digits and the flow and parity letters, and numbers each distinct name once, so
// DEC2 and DEC4 share a routine and differ only in the digit count. BuildSerial handles the
// simpler SERIN and SEROUT, which need no such numbers. Both clear links in the item nodes, so a
// list can be built only once.
int SerialFormatId(CompileJob& job, CompileSymbols& symbols, int nCmd, const ParseNode* pnMod, int bFlowPin, int bParity, int* pnDigits) {
  const char* pszCmd = CommandWord(nCmd);
  if (!pszCmd) job.report.Fatal("Internal: Locate could not find nCmd = %d", nCmd);
  std::string sName = pszCmd;
  int nDigits = 0;
  if (pnMod) {
    SymbolRecord* pMod = pnMod->pSym ? symbols.names.Lookup(pnMod->pSym->pszName) : nullptr;
    if (!pMod) job.report.Fatal("Internal: Lookup could not find nCmd = %d", nCmd);
    // DEC4 is the base DEC with 4 digits; names without digits have 0.
    const char* pszMod = pMod->pszName;
    size_t nBase = strcspn(pszMod, "0123456789");
    sName.append(pszMod, nBase);
    nDigits = atoi(pszMod + nBase);
  }
  // The fixed order of the letters gives each combination one name. DEC4 with flow pin and parity
  // adds DECFP to the command word, and the 4 leaves through pnDigits.
  if (bFlowPin) sName += 'F';
  if (bParity) sName += 'P';
  if (pnDigits) *pnDigits = nDigits;

  SymbolRecord* pSym = symbols.generated.LookupOrAdd(sName.c_str(), NEWNAME);
  if (!pSym) job.report.OutOfMemoryLine(pnMod ? pnMod->nLine : 0);
  // For these names nKind holds the routine number itself, with NEWNAME marking a record that has
  // none yet.
  if (pSym->nKind == NEWNAME) pSym->nKind = ++job.nNextFormatId;  // numbered on first use
  return pSym->nKind;
}

// What each command writes for an item. 0 means it has no such call.
struct SerialCommand {
  int nCmd;
  // Decides whether plain items are read through CallRead or sent with Call.
  bool bInput;
  int nCount;    // C: the count or digit count
  int nNum;      // V of output commands: the value to send
  // Used in place of nNum when the modifier's name contains an S.
  int nSignedNum;
  int nChar;     // V of input STRC items: the end character
  int nDecimal;  // the single call of a '#' item
};

static const SerialCommand aSerialCommands[] = {
    {DEBUG, false, DEBUGCOUNT, DEBUGNUM, DEBUGSNUM, 0, DEBUGD},
    {DEBUGIN, true, DEBUGINCOUNT, 0, 0, DEBUGINCHAR, DEBUGIND},
    {HSERIN, true, HSERINCOUNT, 0, 0, HSERINCHAR, 0},
    {HSEROUT, false, HSEROUTCOUNT, HSEROUTNUM, HSEROUTSNUM, 0, HSEROUTD},
    {HSERIN2, true, HSERIN2COUNT, 0, 0, HSERIN2CHAR, 0},
    {HSEROUT2, false, HSEROUT2COUNT, HSEROUT2NUM, HSEROUT2SNUM, 0, HSEROUT2D},
    {LCDOUT, false, LCDOUTCOUNT, LCDOUTNUM, LCDOUTSNUM, 0, LCDOUTD},
    {SERIN2, true, SERIN2COUNT, 0, 0, SERIN2CHAR, 0},
    {SEROUT2, false, SEROUT2COUNT, SEROUT2NUM, SEROUT2SNUM, 0, 0},
    {OWIN, true, OWCOUNT, 0, 0, OWINCHAR, OWIND},
    {OWOUT, false, OWCOUNT, 0, 0, 0, OWOUTD},
};

// Returns null for a command without a row; BuildSerial2 then reports an error and returns only
// its EMPTY statement.
static const SerialCommand* FindSerialCommand(int nCmd) {
  for (const SerialCommand& sc : aSerialCommands)
    if (sc.nCmd == nCmd) return &sc;
  return nullptr;
}

// The line of a list: its own, else its first item's.
static int ListLine(ParseNode* pnList) {
  if (!pnList) return 0;
  if (pnList->nLine) return pnList->nLine;
  std::vector<ParseNode*> apn = ListItems(pnList);
  return apn.empty() ? 0 : apn[0]->nLine;
}

// A '#' item of a command without a decimal call of its own is a DEC item.
static ParseNode* DecModifier(NodeArena& nodes, SymbolTable& names, const ParseNode* pnItem) {
  SymbolRecord* pDec = names.Lookup("DEC");
  if (!pDec) ThrowFatal("Internal: Lookup could not find nCmd = %d", FORMATMOD);
  ParseNode* pn = nodes.NewSymLeaf(FORMATMOD, pDec, 0);
  pn->nLine = pnItem->nLine;
  return pn;
}

// The role of pnThird depends on the command: the parity operand for the input commands except
// OWIN, the pace for SEROUT2, and an operand of both OWMODE and OWEND for OWIN and OWOUT.
ParseNode* BuildSerial2(NodeArena& nodes, CompileJob& job, CompileSymbols& symbols, int nCmd, ParseNode* pnPin, ParseNode* pnMode, ParseNode* pnThird,
                        ParseNode* pnTimeout, ParseNode* pnItems) {
  CommandSeq seq{nodes};
  seq.pnWhere = pnPin ? pnPin : pnItems;
  // Keeps the chain from being null for a command such as DEBUG, which has no setup call and may
  // have no items.
  seq.Add(EmptyStatement(nodes));
  const SerialCommand* pSc = FindSerialCommand(nCmd);
  if (!pSc) {
    job.report.ErrorFileLine(ListLine(pnItems), job.pszSourceName.c_str(), "INTERNAL: Bad OP in BuildSerial2");
    return seq.pnList;
  }

  // The flow pin hangs on the data pin's pTarget and must be fetched before that link is cut on
  // the next line.
  ParseNode* pnFlow = (nCmd == SERIN2 || nCmd == SEROUT2) && pnPin ? pnPin->pTarget : nullptr;
  if (pnPin) pnPin->pTarget = nullptr;
  bool bParity = pnThird && (nCmd == DEBUGIN || nCmd == HSERIN || nCmd == HSERIN2 || nCmd == SERIN2);
  ParseNode* pnParity = bParity ? pnThird : nullptr;
  // The timeout is either ','(time, label) or a time alone. In the second case the label is null
  // and drops out of the item calls.
  bool bTimePair = pnTimeout && pnTimeout->nOp == ',';
  ParseNode* pnTime = bTimePair ? pnTimeout->pLeft : pnTimeout;
  ParseNode* pnTimeLabel = bTimePair ? pnTimeout->pRight : nullptr;

  switch (nCmd) {
    case DEBUGIN: if (pnTimeout) seq.Call(DEBUGINTIME, {pnTime}); break;
    case HSERIN: if (pnTimeout) seq.Call(HSERINTIME, {pnTime}); break;
    case HSERIN2: if (pnTimeout) seq.Call(HSERIN2TIME, {pnTime}); break;
    case SERIN2:
      seq.Call(SERIN2DPIN, {pnPin});
      if (pnFlow) seq.Call(SERIN2FPIN, {pnFlow});
      seq.Call(SERIN2MODE, {pnMode});
      if (pnTimeout) seq.Call(SERIN2TIME, {pnTime});
      break;
    case SEROUT2:
      seq.Call(SEROUT2DPIN, {pnPin});
      if (pnFlow) seq.Call(SEROUT2FPIN, {pnFlow});
      seq.Call(SEROUT2MODE, {pnMode});
      // The pace call is made even when no pace was written, with the value 0.
      seq.Call(SEROUT2PACE, {pnThird ? pnThird : nodes.NewLeaf(NUMBER, 0)});
      if (pnTimeout) seq.Call(SEROUT2TIME, {pnTime});
      break;
    case OWIN:
    case OWOUT:
      seq.Call(OWPIN, {pnPin});
      seq.Call(OWMODE, {pnMode, pnThird});
      break;
    default: break;
  }

  int bFlow = pnFlow != nullptr;
  int nWaitLabel = 0;  // the label a run of WAIT items goes back to
  for (ParseNode* pnItem : ListItems(pnItems)) {
    if (pnItem->nOp == EMPTY) {  // ends a WAIT sequence
      nWaitLabel = 0;
      continue;
    }
    // A '#' item of a command with a decimal call needs that one call and nothing else; a modifier
    // in pTarget is dropped.
    if (pnItem->nModifier && pSc->nDecimal) {
      pnItem->pTarget = nullptr;
      seq.Call(pSc->nDecimal, {pnItem});
      continue;
    }
    ParseNode* pnMod = pnItem->pTarget;
    // Commands whose nDecimal is 0, such as SERIN2 and SEROUT2, get here with a '#' item and
    // format it as DEC, unless the item has a modifier of its own.
    if (!pnMod && pnItem->nModifier) pnMod = DecModifier(nodes, symbols.names, pnItem);
    pnItem->pTarget = nullptr;
    if (!pnMod) {
      // Without a modifier the routine's name is the command word with only the flow and parity
      // letters.
      int nRoutine = SerialFormatId(job, symbols, nCmd, nullptr, bFlow, bParity, nullptr);
      if (pSc->bInput)
        seq.CallRead(nRoutine, {pnItem, pnParity, pnTimeLabel}, 0, VF_WORD);
      else
        seq.Call(nRoutine, {pnItem, pnParity, pnTimeLabel});
      continue;
    }

    SymbolRecord* pModSym = pnMod->pSym;
    int nKind = pModSym ? pModSym->nKind : FORMATMOD;
    if (nKind == FORMATMOD && (nCmd == OWIN || nCmd == OWOUT))
      job.report.ErrorWithEcho(job.fpSource, pnItem->nLine, job.pszSourceName.c_str(),
                 "Format modifier %s not valid with OWIN / OWOUT Commands",
                 pModSym ? pModSym->pszName : "");
    if (nKind == WAIT) {
      // The first WAIT of a run defines the label and the following ones share it, so WAIT a, WAIT
      // b gives one definition and two calls that name it. An item with another modifier ends the
      // run, and the next WAIT makes a new label.
      if (!nWaitLabel) {
        nWaitLabel = job.NewLabel();
        seq.Add(GeneratedLabelDef(nodes, symbols.names, nWaitLabel));
      }
    } else {
      nWaitLabel = 0;
    }

    int nDigits = 0;
    int nRoutine = SerialFormatId(job, symbols, nCmd, pnMod, bFlow, bParity, &nDigits);
    ParseNode* pnExtra = pnItem->pExtra;
    pnItem->pExtra = nullptr;
    // pExtra is a count alone or ','(count, second argument).
    bool bPair = pnExtra && pnExtra->nOp == ',';
    ParseNode* pnCount = pnExtra ? (bPair ? pnExtra->pLeft : pnExtra) : nullptr;
    ParseNode* pnArg2 = bPair ? pnExtra->pRight : nullptr;

    ParseNode* pnValue = pnItem;
    ParseNode* pnSecond = nullptr;
    int nC = pSc->nCount;
    // The S test also matches names such as STR and SKIP, but their cases below set nV themselves.
    int nV = strpbrk(pModSym ? pModSym->pszName : "", "Ss") ? pSc->nSignedNum : pSc->nNum;
    switch (nKind) {
      case REP: nV = 0; break;
      case SKIP:
        // The item of a SKIP is the count itself, so there is no value left for the routine.
        pnCount = pnItem;
        pnValue = nullptr;
        nV = 0;
        break;
      case WAIT:
      case WAITSTR:
        nC = 0;
        break;
      case STR:
      case STRC:
      case STRN:
        // For strings the item moves to the second operand, and the value becomes the second
        // argument, which STRC input sends as the end character. On output only STRN keeps its
        // count call.
        pnValue = pnArg2;
        pnSecond = pnItem;
        if (pSc->bInput)
          nV = nKind == STRC ? pSc->nChar : 0;
        else {
          nV = 0;
          if (nKind != STRN) nC = 0;
        }
        break;
      default: break;
    }
    // A written count wins over the digits in the modifier's name. DEC4 without a count sends 4,
    // and plain DEC sends 0.
    if (nC) seq.Call(nC, {pnCount ? pnCount : nodes.NewLeaf(NUMBER, nDigits)});
    // A value sent by its own call must not reach the routine a second time. DEBUG with DEC4 x
    // gives DEBUGCOUNT 4, DEBUGNUM x and then the routine without a value.
    if (nV) {
      seq.Call(nV, {pnValue});
      pnValue = nullptr;
    }
    // The temporary is for an element that receives input; the values of WAIT and WAITSTR are
    // passed on as they stand.
    bool bThroughTemp = pSc->bInput && !nV && pnValue && pnValue->nOp == AOUT &&
                        nKind != SKIP && nKind != STRC && nKind != WAIT && nKind != WAITSTR;
    ParseNode* pnWait = nWaitLabel ? LabelNode(nodes, symbols.names, nWaitLabel) : nullptr;
    if (bThroughTemp)
      seq.CallRead(nRoutine, {pnValue, pnSecond, pnWait, pnParity, pnTimeLabel}, 0, VF_WORD);
    else
      seq.Call(nRoutine, {pnValue, pnSecond, pnWait, pnParity, pnTimeLabel});
  }

  // Closes the statement after the last item, also when there were no items. The node of pnThird
  // is shared with the OWMODE call, so a change made through one is seen by both.
  if (nCmd == OWIN || nCmd == OWOUT) seq.Call(OWEND, {pnThird});
  return seq.pnList;
}

// Emits pin, mode and optional timeout, then the qualifiers, then one call per item. A null
// pnLabel drops out of the operand lists.
ParseNode* BuildSerial(NodeArena& nodes, CompileJob& job, CompileSymbols& symbols, int nCmd, ParseNode* pnPin, ParseNode* pnMode, ParseNode* pnTimeout,
                       ParseNode* pnLabel, ParseNode* pnQualifiers, ParseNode* pnItems) {
  CommandSeq seq{nodes};
  seq.pnWhere = pnPin;
  seq.Call(SERPIN, {pnPin});
  seq.Call(SERMODE, {pnMode});
  if (pnTimeout) seq.Call(SERTIME, {pnTimeout});

  std::vector<ParseNode*> apnQual = ListItems(pnQualifiers);
  // No label number is used up when there are no qualifiers.
  if (!apnQual.empty()) {
    // A character that does not match starts the qualifiers again.
    int nLabel = job.NewLabel();
    seq.Add(GeneratedLabelDef(nodes, symbols.names, nLabel));
    for (ParseNode* pn : apnQual)
      seq.Call(pn->nModifier ? SERINQD : SERINQ, {pn, LabelNode(nodes, symbols.names, nLabel), pnLabel});
  }

  bool bIn = nCmd == SERIN;
  for (ParseNode* pn : ListItems(pnItems)) {
    // A '#' item, marked by nModifier, selects the decimal variant of the call.
    int nItemCmd = bIn ? (pn->nModifier ? SERIND : SERIN) : (pn->nModifier ? SEROUTD : SEROUT);
    pn->pTarget = nullptr;
    if (bIn)
      seq.CallRead(nItemCmd, {pn, pnLabel}, 0, VF_WORD);
    else
      seq.Call(nItemCmd, {pn, pnLabel});
  }
  return seq.pnList;
}
