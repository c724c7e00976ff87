// The formatted I/O builders: routine names and numbers, setup lines, the
// count/value/routine lines of each item kind, and their messages.
#include "lower/serial_builders.h"

#include "commands_fixture.h"
#include "lower/cmd_builders.h"

namespace {

using Serial = CommandsTest;

// The number of a generated routine is kept in the nKind field of its symbol. An unregistered name
// gives -1, so a missing routine shows up as a failed comparison and not as a null access.
static int RoutineNumber(const CompileSymbols& symbols, const char* pszName) {
  SymbolRecord* pSym = symbols.generated.Lookup(pszName);
  return pSym ? pSym->nKind : -1;
}

TEST_F(Serial, RoutinesAreNumberedOnFirstUse) {
  // DEBUG DEC4 x, "A"
  ParseNode* pn = BuildSerial2(nodes, job, symbols, DEBUG, nullptr, nullptr, nullptr, nullptr,
                               List({Item("DEC4", Byte("x")), Num('A')}));
  // A formatted item takes three lines: the digit count split off DEC4, the value, and the routine
  // call without operands. The plain item 'A' needs a single line.
  EXPECT_EQ(Code(pn), Lines({"DEBUGCOUNT?C\t004h", "DEBUGNUM?B\t_x", "DEBUGDEC?\t",
                             "DEBUG?C\t041h"}));
  EXPECT_EQ(RoutineNumber(symbols, "DEBUGDEC"), 1025);
  EXPECT_EQ(RoutineNumber(symbols, "DEBUG"), 1026);
  // the same routine in a later statement keeps its number
  Code(BuildSerial2(nodes, job, symbols, DEBUG, nullptr, nullptr, nullptr, nullptr, Item("DEC", Word("y"))));
  EXPECT_EQ(RoutineNumber(symbols, "DEBUGDEC"), 1025);
  // The counter holds the last number handed out. It still stands at DEBUG's 1026, so the second
  // statement did not draw a new one.
  EXPECT_EQ(job.nNextFormatId, 1026);
}

TEST_F(Serial, FormatIdComposesNameAndDigits) {
  // The expected name is command, modifier without its trailing digits, then F for flow and P for
  // parity, in that order. The digits come back separately: ISBIN16 gives DEBUGISBIN and 16.
  struct {
    int nCmd;
    const char* pszMod;
    int bFlow, bParity;
    const char* pszName;
    int nDigits;
  } aCases[] = {
      {SERIN2, "DEC", 1, 1, "SERIN2DECFP", 0}, {HSERIN, "STRC", 0, 0, "HSERINSTRC", 0},
      {LCDOUT, nullptr, 0, 0, "LCDOUT", 0},    {DEBUG, "ISBIN16", 0, 0, "DEBUGISBIN", 16},
      {HSEROUT2, "SHEX5", 0, 0, "HSEROUT2SHEX", 5}, {SEROUT2, "STRN", 1, 0, "SEROUT2STRNF", 0},
  };
  for (const auto& c : aCases) {
    // Starting from -1 makes a count that was never written visible, because names without digits
    // must give 0.
    int nDigits = -1;
    int nId = SerialFormatId(job, symbols, c.nCmd, c.pszMod ? Mod(c.pszMod) : nullptr, c.bFlow, c.bParity,
                             &nDigits);
    EXPECT_EQ(RoutineNumber(symbols, c.pszName), nId) << c.pszName;
    EXPECT_GT(nId, 1024) << c.pszName;
    EXPECT_EQ(nDigits, c.nDigits) << c.pszName;
  }
}

TEST_F(Serial, FormatIdLookupFailuresAreFatal) {
  // The command number is looked up first and matches nothing. The failure writes its message and
  // then leaves by exception, so no id is returned.
  EXPECT_THROW(SerialFormatId(job, symbols, 12345, nullptr, 0, 0, nullptr), CompileAbort);
  // This record is made on the spot. The command is valid this time and it is the modifier name
  // that cannot be found.
  SymbolRecord rUnknown{};
  rUnknown.pszName = "NOSUCHMOD";
  ParseNode* pnMod = nodes.NewSymLeaf(FORMATMOD, &rUnknown, 0);
  EXPECT_THROW(SerialFormatId(job, symbols, DEBUG, pnMod, 0, 0, nullptr), CompileAbort);
  EXPECT_EQ(Errors(), "\nFATAL ERROR: Internal: Locate could not find nCmd = 12345\n"
                      "\nFATAL ERROR: Internal: Lookup could not find nCmd = 257\n");
}

TEST_F(Serial, LongItemListsAreWrittenWhole) {
  // The values run from 0 to 599, and a plain item takes one line, which gives the 600 lines
  // counted below. The last value, 599, is 257h.
  ParseNode* pnItems = Num(0);
  for (int i = 1; i < 600; i++) pnItems = nodes.NewNode(',', pnItems, Num(i), nullptr);
  std::string s = Code(BuildSerial2(nodes, job, symbols, LCDOUT, nullptr, nullptr, nullptr, nullptr, pnItems));
  size_t nLines = 0;
  for (char ch : s) nLines += ch == '\n';
  EXPECT_EQ(nLines, 600u);
  EXPECT_EQ(s.substr(s.rfind('\n')), "\n\tLCDOUT?C\t00257h");
}

TEST_F(Serial, HserinParityLabelGoesToEveryRoutine) {
  ParseNode* pn = BuildSerial2(nodes, job, symbols, HSERIN, nullptr, nullptr, Label("perr"), nullptr,
                               List({Item("DEC", Byte("x")), Byte("y")}));
  // A parity label adds P to both routine names and an L operand to both calls. The count line
  // carries no label, and DEC without digits is written as count 0.
  EXPECT_EQ(Code(pn), Lines({"HSERINCOUNT?C\t000h", "HSERINDECP?BL\t_x, _perr",
                             "HSERINP?BL\t_y, _perr"}));
}

TEST_F(Serial, Serin2SetupWithFlowPinParityAndTimeout) {
  ParseNode* pnPin = Byte("pin");
  // The flow pin hangs on the data pin as its target. It adds an FPIN line and also puts F into
  // the name of the item routine.
  pnPin->pTarget = Byte("fp");
  EXPECT_EQ(Code(BuildSerial2(nodes, job, symbols, SERIN2, pnPin, Num(84), nullptr, nullptr, Byte("x"))),
            Lines({"SERIN2DPIN?B\t_pin", "SERIN2FPIN?B\t_fp", "SERIN2MODE?C\t054h",
                   "SERIN2F?B\t_x"}));
  // With both labels the parity label comes before the timeout label. The parity label changes the
  // routine name to P; the timeout label shows up as an extra L alone.
  EXPECT_EQ(Code(BuildSerial2(nodes, job, symbols, SERIN2, Byte("pin"), Num(84), Label("perr"),
                              List({Num(100), Label("late")}), Item("DEC", Byte("x")))),
            Lines({"SERIN2DPIN?B\t_pin", "SERIN2MODE?C\t054h", "SERIN2TIME?C\t064h",
                   "SERIN2COUNT?C\t000h", "SERIN2DECP?BLL\t_x, _perr, _late"}));
}

TEST_F(Serial, Serout2PaceFlowPinAndTimeout) {
  // The argument after the mode is the pace for SEROUT2, where SERIN2 takes its parity label. A
  // null pace still writes a PACE line with 0, while a null timeout writes no line.
  EXPECT_EQ(Code(BuildSerial2(nodes, job, symbols, SEROUT2, Byte("p"), Num(84), nullptr, nullptr, Byte("x"))),
            Lines({"SEROUT2DPIN?B\t_p", "SEROUT2MODE?C\t054h", "SEROUT2PACE?C\t000h",
                   "SEROUT2?B\t_x"}));
  ParseNode* pnPin = Byte("p");
  pnPin->pTarget = Byte("f");
  EXPECT_EQ(Code(BuildSerial2(nodes, job, symbols, SEROUT2, pnPin, Num(84), Num(10), List({Num(100), Label("over")}),
                              Byte("x"))),
            Lines({"SEROUT2DPIN?B\t_p", "SEROUT2FPIN?B\t_f", "SEROUT2MODE?C\t054h",
                   "SEROUT2PACE?C\t00Ah", "SEROUT2TIME?C\t064h", "SEROUT2F?BL\t_x, _over"}));
}

TEST_F(Serial, NumberSignItems) {
  ParseNode* pnX = Item("DEC", Byte("x"));
  // The value 1 in nModifier is the mark of '#'. For DEBUG it replaces the count, value and
  // routine lines by the single DEBUGD call.
  pnX->nModifier = 1;
  EXPECT_EQ(Code(BuildSerial2(nodes, job, symbols, DEBUG, nullptr, nullptr, nullptr, nullptr, pnX)),
            Lines({"DEBUGD?B\t_x"}));
  // HSERIN has no decimal call: #x is DEC x
  pnX = Item("DEC", Byte("x"));
  pnX->nModifier = 1;
  EXPECT_EQ(Code(BuildSerial2(nodes, job, symbols, HSERIN, nullptr, nullptr, nullptr, nullptr, pnX)),
            Lines({"HSERINCOUNT?C\t000h", "HSERINDEC?B\t_x"}));
  // also when the item came without its DEC modifier
  pnX = Byte("x");
  pnX->nModifier = 1;
  // The mark alone is enough to get the full DEC sequence: count 0, the value, then SEROUT2DEC.
  EXPECT_EQ(Code(BuildSerial2(nodes, job, symbols, SEROUT2, Byte("p"), Num(1), nullptr, nullptr, pnX)),
            Lines({"SEROUT2DPIN?B\t_p", "SEROUT2MODE?C\t001h", "SEROUT2PACE?C\t000h",
                   "SEROUT2COUNT?C\t000h", "SEROUT2NUM?B\t_x", "SEROUT2DEC?\t"}));
}

TEST_F(Serial, WaitItemsShareOneLabelUntilTheSequenceEnds) {
  // HSERIN [WAIT("OK"), DEC x, WAIT("!")]
  ParseNode* pn = BuildSerial2(nodes, job, symbols, 
      HSERIN, nullptr, nullptr, nullptr, nullptr,
      List({Item("WAIT", Num('O')), Item("WAIT", Num('K')), EmptyStatement(nodes),
            Item("DEC", Byte("x")), Item("WAIT", Num('!')), EmptyStatement(nodes)}));
  // The label is defined ahead of the first character, and both 'O' and 'K' refer to it, so a
  // sequence can go back to its own start. The empty statement closes the sequence, which is why
  // '!' gets L00002.
  EXPECT_EQ(Code(pn), Lines({"LABEL L00001", "HSERINWAIT?CL\t04Fh, L00001",
                             "HSERINWAIT?CL\t04Bh, L00001", "HSERINCOUNT?C\t000h",
                             "HSERINDEC?B\t_x", "LABEL L00002", "HSERINWAIT?CL\t021h, L00002"}));
}

TEST_F(Serial, InputModifierAdjustments) {
  ParseNode* pnBuf = Var("buf", VF_BYTE, 8);
  ParseNode* pn = BuildSerial2(nodes, job, symbols, 
      HSERIN, nullptr, nullptr, nullptr, nullptr,
      List({Item("SKIP", Num(4)), Item("STR", pnBuf, Num(4)),
            Item("STRC", Var("buf", VF_BYTE, 8), List({Num(4), Num(13)})),
            Item("WAITSTR", Var("buf", VF_BYTE, 8)),
            Item("WAITSTRN", Var("buf", VF_BYTE, 8), Num(3)),
            Item("HEX2", Element(Var("arr", VF_BYTE, 4), Byte("i")))}));
  // The number of SKIP moves to the count line and the routine has no operand. STRC takes its list
  // as count 4 and end character 0Dh. WAITSTR and WAITSTRN differ in the count line. HEX2 reads
  // into T1 and the AIN then stores it in the element.
  EXPECT_EQ(Code(pn), Lines({"HSERINCOUNT?C\t004h", "HSERINSKIP?\t",
                             "HSERINCOUNT?C\t004h", "HSERINSTR?B\t_buf",
                             "HSERINCOUNT?C\t004h", "HSERINCHAR?C\t00Dh", "HSERINSTRC?B\t_buf",
                             "HSERINWAITSTR?B\t_buf",
                             "HSERINCOUNT?C\t003h", "HSERINWAITSTRN?B\t_buf",
                             "HSERINCOUNT?C\t002h", "HSERINHEX?W\tT1", "AIN?BBB\tT1, _arr, _i"}));
}

TEST_F(Serial, OutputModifierAdjustments) {
  ParseNode* pn = BuildSerial2(nodes, job, symbols, 
      DEBUG, nullptr, nullptr, nullptr, nullptr,
      List({Item("REP", Num('*'), Num(5)), Item("STR", Var("buf", VF_BYTE, 8)),
            Item("STRN", Var("buf", VF_BYTE, 8), Num(3)), Item("SDEC", Word("w")),
            Item("IHEX4", Word("w")), Item("DEC", nodes.NewNode('+', Byte("x"), Num(1), nullptr))}));
  // A STR without a count writes no count line, while a decimal without digits writes 0. SDEC
  // passes its value through SNUM, but IHEX4 uses the ordinary NUM. The sum x + 1 is computed
  // after the count line and before the line that needs T1.
  EXPECT_EQ(Code(pn), Lines({"DEBUGCOUNT?C\t005h", "DEBUGREP?C\t02Ah",
                             "DEBUGSTR?B\t_buf",
                             "DEBUGCOUNT?C\t003h", "DEBUGSTRN?B\t_buf",
                             "DEBUGCOUNT?C\t000h", "DEBUGSNUM?W\t_w", "DEBUGSDEC?\t",
                             "DEBUGCOUNT?C\t004h", "DEBUGNUM?W\t_w", "DEBUGIHEX?\t",
                             "DEBUGCOUNT?C\t000h", "ADD?BCW\t_x, 001h, T1", "DEBUGNUM?W\tT1",
                             "DEBUGDEC?\t"}));
}

TEST_F(Serial, InputPlainItemIntoElementWithTimeout) {
  ParseNode* pn = BuildSerial2(nodes, job, symbols, DEBUGIN, nullptr, nullptr, nullptr, List({Num(100), Label("late")}),
                               List({Element(Var("arr", VF_WORD, 4), Byte("i")), Byte("b")}));
  // The store into the element comes before the next item is read. The timeout is set up once, and
  // its label is then repeated on both reads but not on the AIN.
  EXPECT_EQ(Code(pn), Lines({"DEBUGINTIME?C\t064h", "DEBUGIN?WL\tT1, _late",
                             "AIN?WWB\tT1, _arr, _i", "DEBUGIN?BL\t_b, _late"}));
}

TEST_F(Serial, OneWireLabelAndFormatMessage) {
  ParseNode* pnX = Item("HEX2", Byte("x"));
  // The message takes its line from the item it is about, so the number is planted there.
  pnX->nLine = 8;
  ParseNode* pn = BuildSerial2(nodes, job, symbols, OWOUT, Byte("p"), Num(1), Label("nodev"), nullptr,
                               List({Num(0xCC), pnX}));
  // The label goes on the mode line and the closing OWEND line, not on the items. HEX2 is reported
  // below, yet its count and routine lines are still written.
  EXPECT_EQ(Code(pn), Lines({"OWPIN?B\t_p", "OWMODE?CL\t001h, _nodev", "OWOUT?C\t0CCh",
                             "OWCOUNT?C\t002h", "OWOUTHEX?B\t_x", "OWEND?L\t_nodev"}));
  EXPECT_EQ(Errors(),
            "\nT.BAS\tERROR Line 8: Format modifier HEX2 not valid with OWIN / OWOUT Commands");
  EXPECT_EQ(Code(BuildSerial2(nodes, job, symbols, OWIN, Byte("p"), Num(0), nullptr, nullptr, Byte("x"))),
            Lines({"OWPIN?B\t_p", "OWMODE?C\t000h", "OWIN?B\t_x", "OWEND?\t"}));
}

TEST_F(Serial, UnknownCommandIsReportedAndBuildsOnlyTheEmptyStatement) {
  // SERIN belongs to BuildSerial, so this builder does not know it. The message gets its line
  // number from the item list, here 5.
  ParseNode* pnItem = Byte("x");
  pnItem->nLine = 5;
  ParseNode* pn = BuildSerial2(nodes, job, symbols, SERIN, nullptr, nullptr, nullptr, nullptr, pnItem);
  ASSERT_NE(pn, nullptr);
  EXPECT_EQ(pn->nOp, EMPTY);
  EXPECT_EQ(Errors(), "\nT.BAS\tERROR Line 5: INTERNAL: Bad OP in BuildSerial2");
}

TEST_F(Serial, SerinQualifiersAndItems) {
  ParseNode* pnQ = Byte("q");
  pnQ->nModifier = 1;
  ParseNode* pnC = Byte("c");
  pnC->nModifier = 1;
  ParseNode* pn = BuildSerial(nodes, job, symbols, SERIN, Byte("p"), Num(84), Num(100), Label("late"),
                              List({Num(66), pnQ}),
                              List({Byte("b"), pnC, Element(Var("arr", VF_BYTE, 4), Byte("i"))}));
  // Qualifiers share one generated label defined before the first of them, and each names it ahead
  // of the timeout label. The items after them carry the timeout label alone. The '#' mark adds D
  // to the name in both groups: SERINQD and SERIND.
  EXPECT_EQ(Code(pn), Lines({"SERPIN?B\t_p", "SERMODE?C\t054h", "SERTIME?C\t064h",
                             "LABEL L00001", "SERINQ?CLL\t042h, L00001, _late",
                             "SERINQD?BLL\t_q, L00001, _late", "SERIN?BL\t_b, _late",
                             "SERIND?BL\t_c, _late", "SERIN?WL\tT1, _late",
                             "AIN?BBB\tT1, _arr, _i"}));
  ParseNode* pnX = Byte("x");
  pnX->nModifier = 1;
  // Null timeout and qualifier arguments drop their lines and labels, leaving pin and mode ahead
  // of the items.
  EXPECT_EQ(Code(BuildSerial(nodes, job, symbols, SEROUT, Byte("p"), Num(84), nullptr, nullptr, nullptr,
                             List({pnX, Num(10)}))),
            Lines({"SERPIN?B\t_p", "SERMODE?C\t054h", "SEROUTD?B\t_x", "SEROUT?C\t00Ah"}));
}

}  // namespace
