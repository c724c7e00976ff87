// Special command builders. Each turns the operands the parser found into a
// chain of primitive COMMANDX statements, one macro call each; the chain is
// a left-nested ',' list so that a read into an array element (a command
// writing a temporary, then AIN storing it) shares one temporary sequence.
#include "lower/cmd_builders.h"

#include <cstdio>

#include "base/compile_job.h"
#include "base/reporter.h"
#include "syntax/macro_use.h"
#include "syntax/parse_node.h"
#include "syntax/symbols.h"
#include "syntax/tokens.h"

// Expands one parsed command into a ',' chain of COMMANDX statements, each over a command node
// that has its operands on the left. A builder opens a CommandSeq, sets pnWhere to the operand
// that supplies the source position, appends the setup calls, then the calls for the items that
// ListItems splits off, and returns pnList. Values read into array elements go through CallRead,
// which adds a temporary and an AIN. The builders use up the nodes they are given: some clear or
// move pTarget and use item nodes directly as operands, so one set of operands can be built only
// once.
std::vector<ParseNode*> ListItems(ParseNode* pnList) {
  std::vector<ParseNode*> apn;
  // Walk down the left spine collecting the last items, then reverse:
  // long lists need no recursion.
  ParseNode* pn = pnList;
  // For ','(','(a, b), c) the loop collects c, then b, and stops at a, which is added after it.
  // The reversed copy is a, b, c.
  while (pn && pn->nOp == ',') {
    if (pn->pRight) apn.push_back(pn->pRight);
    pn = pn->pLeft;
  }
  if (pn) apn.push_back(pn);
  return std::vector<ParseNode*>(apn.rbegin(), apn.rend());
}

// Line, file handle and file name travel together, so that a message about a generated node points
// into the right file. Without a source node the position stays as NewNode left it.
static void CopyWhere(ParseNode* pn, const ParseNode* pnFrom) {
  if (!pnFrom) return;
  pn->nLine = pnFrom->nLine;
  pn->pSrcFile = pnFrom->pSrcFile;
  pn->pszFile = pnFrom->pszFile;
}

// The operands that are present, first innermost.
template <typename Range>
static ParseNode* OperandList(NodeArena& nodes, const Range& apnOperands) {
  // The first operand present stays bare and each later one wraps the list so far: {a} gives a,
  // {a, null, b} gives ','(a, b). An absent operand leaves no gap, so its position cannot be
  // recovered from the list.
  ParseNode* pnArgs = nullptr;
  for (ParseNode* pn : apnOperands) {
    if (!pn) continue;
    pnArgs = pnArgs ? nodes.NewNode(',', pnArgs, pn, nullptr) : pn;
  }
  return pnArgs;
}

// The nodes get no source position here; CommandSeq::Call sets it afterwards.
ParseNode* PrimCommand(NodeArena& nodes, int nCmd, std::initializer_list<ParseNode*> apnOperands) {
  return nodes.NewNode(COMMANDX, nodes.NewNode(nCmd, OperandList(nodes, apnOperands), nullptr, nullptr), nullptr,
                 nullptr);
}

ParseNode* GeneratedLabelDef(NodeArena& nodes, SymbolTable& names, int nLabel) {
  ParseNode* pn = nodes.NewNode(LABELDEF, nullptr, nullptr, nullptr);
  pn->pSym = GeneratedLabel(names, nLabel);
  pn->nType = VF_SYSTEM;  // generated labels carry no '_' prefix
  return pn;
}

ParseNode* EmptyStatement(NodeArena& nodes) { return nodes.NewNode(EMPTY, nullptr, nullptr, nullptr); }

// A null node is ignored. The first statement is stored bare and the second one makes the first
// ',' node, so the chain has the shape that ListItems takes apart.
void CommandSeq::Add(ParseNode* pn) {
  if (!pn) return;
  pnList = pnList ? nodes.NewNode(',', pnList, pn, nullptr) : pn;
}

// Both the COMMANDX and the command node under it get the position of pnWhere, while the operands
// keep their own. The command node comes back so that a caller can still change its nOp once it is
// in the chain, as BuildI2C does for the last item.
ParseNode* CommandSeq::Call(int nCmd, std::initializer_list<ParseNode*> apnOperands) {
  ParseNode* pnStmt = PrimCommand(nodes, nCmd, apnOperands);
  CopyWhere(pnStmt, pnWhere);
  CopyWhere(pnStmt->pLeft, pnWhere);
  Add(pnStmt);
  return pnStmt->pLeft;
}

bool IndexNeedsOneTemp(const ParseNode* pn) {
  if (!pn || IsOperandKind(pn->nOp)) return true;
  // With leaves i and 1, i + 1 passes, but (i + 1) * 2 fails because its left side is itself an
  // operation. An operation with a single child fails too, since both children are required.
  return pn->pLeft && pn->pRight && IsOperandKind(pn->pLeft->nOp) && IsOperandKind(pn->pRight->nOp);
}

// The operand vector is a copy, so putting the temporary in place of the element does not change
// the caller's list. iOut must be a valid index into it.
ParseNode* CommandSeq::CallRead(int nCmd, std::vector<ParseNode*> apnOperands, size_t iOut,
                                int nTempType) {
  ParseNode* pnOut = apnOperands[iOut];
  // Any other target, a plain variable for instance, is handed to the command directly, and the
  // result is then the same as that of Call.
  bool bElement = pnOut && pnOut->nOp == AOUT;
  if (bElement) {
    ParseNode* pnTemp = nodes.NewNode(TEMPVAR, nullptr, nullptr, nullptr);
    pnTemp->nType = nTempType;
    apnOperands[iOut] = pnTemp;
  }
  ParseNode* pnCmd = nodes.NewNode(nCmd, OperandList(nodes, apnOperands), nullptr, nullptr);
  ParseNode* pnStmt = nodes.NewNode(COMMANDX, pnCmd, nullptr, nullptr);
  CopyWhere(pnStmt, pnWhere);
  CopyWhere(pnCmd, pnWhere);
  Add(pnStmt);
  if (bElement) {
    // An AIN without a value stores the temporary allocated just before its
    // own. That holds while nothing after the command's temporary needs one
    // but the index, and the index needs one at most; otherwise another
    // temporary would take the place, so the AIN names the read temporary.
    bool bShortForm = IndexNeedsOneTemp(pnOut->pRight);
    // Operands behind the output can take temporaries after the one that is read. A SHIFTIN
    // element with the bit count n + 1 has an operation there, so its AIN must name the temporary;
    // with the count 8 the short form stays.
    for (size_t i = iOut + 1; i < apnOperands.size(); i++)
      if (apnOperands[i] && !IsOperandKind(apnOperands[i]->nOp) && apnOperands[i]->nOp != LABELNAME)
        bShortForm = false;
    // The store takes over the array and index nodes of the AOUT; the AOUT node itself does not
    // enter the chain.
    ParseNode* pnStore = nodes.NewNode(AIN, pnOut->pLeft, pnOut->pRight, nullptr);
    // By now this slot holds the temporary, not the element.
    if (!bShortForm) pnStore->pTarget = apnOperands[iOut];
    Add(pnStore);
  }
  // This is the reading command even when an AIN follows it in the chain, so a caller that changes
  // nOp changes the read and not the store.
  return pnCmd;
}

// Type code of the array an element operand reads.
static int ElementType(const ParseNode* pnElement) {
  const ParseNode* pnArray = pnElement->pLeft;
  // The type is 0 when the array node or its symbol is missing, which callers treat as a type
  // other than BYTE.
  return pnArray && pnArray->pSym ? (pnArray->pSym->nFlags & VF_TYPEMASK) : 0;
}

static int SymbolType(const ParseNode* pn) {
  return pn && pn->pSym ? (pn->pSym->nFlags & VF_TYPEMASK) : 0;
}

// The pins come first, then the control byte, the address bytes and the data items. Errors in the
// data items are reported, but the statements are still built. Without data items the chain ends
// after the address, and no command is changed to an ending variant.
ParseNode* BuildI2C(NodeArena& nodes, CompileJob& job, int nCmd, ParseNode* pnData, ParseNode* pnClock, ParseNode* pnControl,
                    ParseNode* pnAddress, ParseNode* pnItems, ParseNode* pnLabel) {
  bool bRead = nCmd == I2CREAD;
  int nLine = pnData ? pnData->nLine : 0;
  CommandSeq seq{nodes};
  seq.pnWhere = pnData;
  seq.Call(I2CDATA, {pnData});
  seq.Call(I2CCLOCK, {pnClock});
  seq.Call(I2CWRITE, {pnControl, pnLabel});  // the control byte is always written
  // Address bytes are written for I2CREAD as well; only the data items depend on the direction.
  for (ParseNode* pn : ListItems(pnAddress)) seq.Call(I2CWRITE, {pn, pnLabel});

  ParseNode* pnLast = nullptr;
  bool bLastCounted = false;
  for (ParseNode* pn : ListItems(pnItems)) {
    bool bStr = pn->nModifier == STR;
    // Reset for each item, so that after the loop the flag speaks of the last item alone and not
    // of an earlier counted string.
    bLastCounted = false;
    if (bRead && pn->nOp == AOUT) {
      if (bStr)
        job.report.ErrorFileLine(nLine, job.pszSourceName.c_str(),
                      "\"STR\" modifier can not be used with an array offset expression.");
      pn->pTarget = nullptr;
      // Only a BYTE array gets a byte temporary. Every other type, also an unknown one, is read
      // into a word.
      int nTemp = ElementType(pn) == VF_BYTE ? VF_BYTE : VF_WORD;
      pnLast = seq.CallRead(I2CREAD, {pn, pnLabel}, 0, nTemp);
      continue;
    }
    if (!bStr) {
      pnLast = seq.Call(bRead ? I2CREAD : I2CWRITE, {pn, pnLabel});
      continue;
    }
    if (pn->nOp != VARNAME) {
      job.report.ErrorFileLine(nLine, job.pszSourceName.c_str(), "\"STR\" modifier can only be used with a variable.");
    } else {
      int nType = SymbolType(pn);
      if (nType != VF_BYTE && nType != VF_WORD)
        job.report.ErrorFileLine(nLine, job.pszSourceName.c_str(),
                      "\"STR\" modifier can only be used with a BYTE or WORD variable.");
    }
    // The count needs a call of its own ahead of the string call.
    if (pn->pTarget) {
      seq.Call(I2CCOUNT, {pn->pTarget});
      bLastCounted = true;
    }
    // The count has been taken out of pTarget by now, so the field can be reused for what pExtra
    // holds before the variable becomes an operand.
    pn->pTarget = pn->pExtra;
    pnLast = seq.Call(bRead ? I2CREADSTR : I2CWRITESTR, {pn, pnLabel});
  }

  // The last data item is sent with the variant that ends the transfer.
  if (pnLast) {
    // pnLast already sits in the chain, so changing its nOp changes the emitted call. Reading a
    // and b gives I2CREAD a, then I2CREADS b. A string without a count keeps its plain code.
    switch (pnLast->nOp) {
      case I2CREAD: pnLast->nOp = I2CREADS; break;
      case I2CWRITE: pnLast->nOp = I2CWRITES; break;
      case I2CREADSTR: if (bLastCounted) pnLast->nOp = I2CREADSTRS; break;
      case I2CWRITESTR: if (bLastCounted) pnLast->nOp = I2CWRITESTRS; break;
      default: break;
    }
  }
  return seq.pnList;
}

// The calls do not follow the parameter order: the state, which is passed after the variable, is
// set before BUTTON. The label goes with the variable on the final call and drops out when it is
// null.
ParseNode* BuildButton(NodeArena& nodes, int, ParseNode* pnPin, ParseNode* pnDown, ParseNode* pnDelay,
                       ParseNode* pnRate, ParseNode* pnVar, ParseNode* pnState,
                       ParseNode* pnLabel) {
  CommandSeq seq{nodes};
  seq.pnWhere = pnPin;
  seq.Call(BUTTONPIN, {pnPin});
  seq.Call(BUTTONDS, {pnDown});
  seq.Call(BUTTONDEL, {pnDelay});
  seq.Call(BUTTONRATE, {pnRate});
  seq.Call(BUTTONTS, {pnState});
  seq.Call(BUTTON, {pnVar, pnLabel});
  return seq.pnList;
}

// A null second frequency drops out of the operand list, so FREQOUT then has one operand instead
// of two.
ParseNode* BuildFreqout(NodeArena& nodes, int, ParseNode* pnPin, ParseNode* pnTime, ParseNode* pnFreq1,
                        ParseNode* pnFreq2) {
  CommandSeq seq{nodes};
  seq.pnWhere = pnPin;
  seq.Call(FREQOUTPIN, {pnPin});
  seq.Call(FREQOUTTIME, {pnTime});
  seq.Call(FREQOUT, {pnFreq1, pnFreq2});
  return seq.pnList;
}

ParseNode* BuildShift(NodeArena& nodes, int nCmd, ParseNode* pnData, ParseNode* pnClock, ParseNode* pnMode,
                      ParseNode* pnItems) {
  CommandSeq seq{nodes};
  seq.pnWhere = pnData;
  seq.Call(SHIFTDATA, {pnData});
  seq.Call(SHIFTCLOCK, {pnClock});
  seq.Call(SHIFTMODE, {pnMode});
  for (ParseNode* pn : ListItems(pnItems)) {
    // The count must be read before pTarget is cleared. An item without one gets 8, so x becomes
    // the operands x, 8 and x\4 becomes x, 4.
    ParseNode* pnBits = pn->pTarget ? pn->pTarget : nodes.NewLeaf(NUMBER, 8);
    pn->pTarget = nullptr;
    if (nCmd == SHIFTIN)
      seq.CallRead(SHIFTIN, {pn, pnBits}, 0, VF_WORD);
    else
      seq.Call(SHIFTOUT, {pn, pnBits});
  }
  return seq.pnList;
}

ParseNode* BuildDtmfout(NodeArena& nodes, int, ParseNode* pnPin, ParseNode* pnOnTime, ParseNode* pnOffTime,
                        ParseNode* pnTones) {
  CommandSeq seq{nodes};
  seq.pnWhere = pnPin;
  seq.Call(DTMFPIN, {pnPin});
  // Both times are set on each statement: a missing on time becomes 200 and a missing off time 50.
  seq.Call(DTMFONTIME, {pnOnTime ? pnOnTime : nodes.NewLeaf(NUMBER, 200)});
  seq.Call(DTMFOFFTIME, {pnOffTime ? pnOffTime : nodes.NewLeaf(NUMBER, 50)});
  for (ParseNode* pn : ListItems(pnTones)) seq.Call(DTMFOUT, {pn});
  return seq.pnList;
}

ParseNode* BuildSound(NodeArena& nodes, int, ParseNode* pnPin, ParseNode* pnItems) {
  CommandSeq seq{nodes};
  seq.pnWhere = pnPin;
  seq.Call(SOUNDPIN, {pnPin});
  // The items a, b, c give SOUND a, b and then SOUND c, 1.
  std::vector<ParseNode*> apn = ListItems(pnItems);
  // Notes and durations in pairs; a note left over plays for 1.
  for (size_t i = 0; i < apn.size(); i += 2)
    seq.Call(SOUND, {apn[i], i + 1 < apn.size() ? apn[i + 1] : nodes.NewLeaf(NUMBER, 1)});
  return seq.pnList;
}

// Builds a head call, one entry per label and a closing label. The label number is taken first
// because the head call refers to the label that is defined last.
ParseNode* BuildBranch(NodeArena& nodes, CompileJob& job, CompileSymbols& symbols, int nCmd, ParseNode* pnIndex, ParseNode* pnLabels) {
  std::vector<ParseNode*> apn = ListItems(pnLabels);
  int nLabel = job.NewLabel();
  CommandSeq seq{nodes};
  seq.pnWhere = pnIndex;
  // The count must equal the number of entry calls that follow. Three targets give a head with 3,
  // three BRGOTO or BRLGOTO calls and the label definition.
  seq.Call(nCmd, {pnIndex, nodes.NewLeaf(NUMBER, (int)apn.size()), LabelNode(nodes, symbols.names, nLabel)});
  int nGoto = nCmd == BRANCHL ? BRLGOTO : BRGOTO;
  for (ParseNode* pn : apn) seq.Call(nGoto, {pn});
  seq.Add(GeneratedLabelDef(nodes, symbols.names, nLabel));
  return seq.pnList;
}

ParseNode* BuildLookup(NodeArena& nodes, CompileJob& job, CompileSymbols& symbols, int nCmd, ParseNode* pnIndex, ParseNode* pnList, ParseNode* pnVar,
                       int nCompare, int nLine) {
  enum { MAX_LOOKUP_ITEMS = 256 };
  // An array element with a computed index is an AOUT, not a VARNAME, and is turned away here as
  // well.
  if (!pnVar || pnVar->nOp != VARNAME) {
    job.report.ErrorFileLine(nLine, job.pszSourceName.c_str(), "Output parameter must be a variable.");
    return EmptyStatement(nodes);
  }
  std::vector<ParseNode*> apn = ListItems(pnList);
  // 256 items pass and 257 are refused. Both checks come before NewLabel, so a refused statement
  // uses up no label number.
  if (apn.size() > MAX_LOOKUP_ITEMS) {
    job.report.ErrorFileLine(nLine, job.pszSourceName.c_str(), "Maximum (%d) parameters exceeded in LOOKUP / LOOKDOWN.",
                  (int)MAX_LOOKUP_ITEMS);
    return EmptyStatement(nodes);
  }
  int nLabel = job.NewLabel();
  CommandSeq seq{nodes};
  seq.pnWhere = pnIndex;
  // This must match the number of entry calls made from apn below.
  ParseNode* pnCount = nodes.NewLeaf(NUMBER, (int)apn.size());
  // Only LOOKDOWN2 has the comparison code, placed between the label and the variable; for the
  // other commands nCompare is ignored.
  if (nCmd == LOOKDOWN2)
    seq.Call(nCmd, {pnIndex, pnCount, LabelNode(nodes, symbols.names, nLabel), nodes.NewLeaf(NUMBER, nCompare),
                    pnVar});
  else
    seq.Call(nCmd, {pnIndex, pnCount, LabelNode(nodes, symbols.names, nLabel), pnVar});
  // Each head command has its own entry code. The last choice catches everything but the first
  // three, so nCmd must be one of the four lookup commands.
  int nRet = nCmd == LOOKUP ? LURET : nCmd == LOOKDOWN ? LDRET : nCmd == LOOKUP2 ? LU2RET : LD2RET;
  for (ParseNode* pn : apn) seq.Call(nRet, {pn});
  seq.Add(GeneratedLabelDef(nodes, symbols.names, nLabel));
  return seq.pnList;
}

ParseNode* BuildCommandList(NodeArena& nodes, int nCmd, ParseNode* pnAddress, ParseNode* pnVars) {
  CommandSeq seq{nodes};
  seq.pnWhere = pnAddress;
  // The EMPTY statement keeps the chain from being null when there is neither an address nor a
  // variable.
  if (pnAddress)
    seq.Call(LCDINA, {pnAddress});
  else
    seq.Add(EmptyStatement(nodes));
  for (ParseNode* pn : ListItems(pnVars)) seq.CallRead(nCmd, {pn}, 0, VF_WORD);
  return seq.pnList;
}

ParseNode* BuildPokecode(NodeArena& nodes, CompileJob& job, int nCmd, ParseNode* pnList, int nLine) {
  std::vector<ParseNode*> apn = ListItems(pnList);
  if (apn.empty()) {
    job.report.ErrorFileLine(nLine, job.pszSourceName.c_str(), "POKECODE Requires at least one parameter.");
    return EmptyStatement(nodes);
  }
  CommandSeq seq{nodes};
  // Reading apn[0] relies on the empty list having returned above.
  seq.pnWhere = apn[0];
  seq.Add(EmptyStatement(nodes));
  for (ParseNode* pn : apn) seq.Call(nCmd, {pn});
  return seq.pnList;
}

ParseNode* BuildUsb(NodeArena& nodes, CompileJob& job, int nCmd, ParseNode* pnOp1, ParseNode* pnBuffer, ParseNode* pnCount,
                    ParseNode* pnLabel, FILE* fpSource, int nLine) {
  // The two checks run independently, so one statement can report both parameters before it is
  // given up.
  bool bFailed = false;
  if (!pnBuffer || pnBuffer->nOp != VARNAME || SymbolType(pnBuffer) != VF_BYTE) {
    job.report.ErrorFileLine(nLine, job.pszSourceName.c_str(), "Parameter #%d must be a byte variable or byte array.", 2);
    bFailed = true;
  }
  // USBIN needs a variable for the count; USBOUT is not held to this.
  if (nCmd == USBIN && !IsVariableNode(pnCount)) {
    job.report.ErrorFileLine(nLine, job.pszSourceName.c_str(), "Parameter #%d must be a variable.", 3);
    bFailed = true;
  }
  if (bFailed) {
    // The source line is echoed once, after the messages for both parameters.
    if (job.wFlags & CF_VERBOSE) job.report.EchoSourceLine(fpSource, nLine);
    return EmptyStatement(nodes);
  }
  CommandSeq seq{nodes};
  seq.pnWhere = pnOp1;
  seq.Call(nCmd, {pnOp1, pnBuffer, pnCount, pnLabel});
  return seq.pnList;
}

ParseNode* BuildXout(NodeArena& nodes, int, ParseNode* pnData, ParseNode* pnZero, ParseNode* pnItems) {
  CommandSeq seq{nodes};
  seq.pnWhere = pnData;
  seq.Call(XDPIN, {pnData});
  seq.Call(XZPIN, {pnZero});
  for (ParseNode* pnHouse : ListItems(pnItems)) {
    // Key and repeat hang on the house in a chain and must both be fetched before the links are
    // cut, since each node then becomes an operand of its own call. A house alone is sent with key
    // 0 and repeat 2; house\5 is sent with key 5 and repeat 2.
    ParseNode* pnKey = pnHouse->pTarget;
    ParseNode* pnRepeat = pnKey ? pnKey->pTarget : nullptr;
    pnHouse->pTarget = nullptr;
    if (pnKey) pnKey->pTarget = nullptr;
    seq.Call(XOUTHOUSE, {pnHouse});
    seq.Call(XOUTKEY, {pnKey ? pnKey : nodes.NewLeaf(NUMBER, 0)});
    seq.Call(XOUT, {pnRepeat ? pnRepeat : nodes.NewLeaf(NUMBER, 2)});
  }
  return seq.pnList;
}

ParseNode* BuildXin(NodeArena& nodes, int, ParseNode* pnData, ParseNode* pnZero, ParseNode* pnTimeout,
                    ParseNode* pnVars) {
  // The timeout part is ','(timeout, label); after an undefined label the
  // parser passes the label alone.
  ParseNode* pnTime = pnTimeout;
  ParseNode* pnLabel = nullptr;
  // The pair is split here because the time belongs to XINTIME and the label to each XIN call.
  if (pnTimeout && pnTimeout->nOp == ',') {
    pnTime = pnTimeout->pLeft;
    pnLabel = pnTimeout->pRight;
  } else if (pnTimeout && pnTimeout->nOp == LABELNAME) {
    // A label alone must not be taken for a time, so no XINTIME call is made for it.
    pnTime = nullptr;
    pnLabel = pnTimeout;
  }
  CommandSeq seq{nodes};
  seq.pnWhere = pnData;
  seq.Call(XDPIN, {pnData});
  seq.Call(XZPIN, {pnZero});
  if (pnTime) seq.Call(XINTIME, {pnTime});
  // A null label drops out, leaving the variable as the only operand.
  for (ParseNode* pn : ListItems(pnVars)) seq.CallRead(XIN, {pn, pnLabel}, 0, VF_WORD);
  return seq.pnList;
}
