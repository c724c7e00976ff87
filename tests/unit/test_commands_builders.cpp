// The special command builders: the macro lines written for their trees,
// and their messages.
#include "lower/cmd_builders.h"

#include "lex/scanner.h"
#include "parse/parse_actions.h"

#include "commands_fixture.h"

namespace {

using Builders = CommandsTest;

// The parse that collects declarations calls no builder: the commands that
// take generated labels take none, and builder messages wait for pass 2.
TEST_F(Builders, NothingIsBuiltInThePassThatCollectsDeclarations) {
  // Pass 0 stands for the declaration pass here. The empty POKECODE in the source below would be
  // reported if its builder ran, so the empty error text further down shows that it did not.
  job.nPass = 0;
  FILE* fpSource = tmpfile();
  fputs("i VAR BYTE\nv VAR BYTE\na:\nSOUND 1, [1, 2]\nBRANCH i, [a]\nLOOKUP i, [1, 2], v\n"
        "POKECODE\nSERIN 1, 2, 100, a, [\"x\"], v\nDEBUG DEC v\n",
        fpSource);
  // Switching a stream from writing to reading needs a repositioning call in between, and the
  // scanner has to start at the first line.
  rewind(fpSource);
  ParseSession session(job, symbols, nodes);
  SourceScanner scanner(job, symbols.names, fpSource, nullptr, 256);
  EXPECT_EQ(ParseProgram(session, scanner), 0);
  fclose(fpSource);
  EXPECT_EQ(session.pProgram, nullptr);
  EXPECT_EQ(Errors(), "");
  // NewLabel itself takes a number, so this check works once. A result of 1 means that SOUND,
  // BRANCH, LOOKUP and the SERIN qualifier consumed nothing before it.
  EXPECT_EQ(job.NewLabel(), 1);  // no label was taken
  EXPECT_EQ(symbols.generated.Lookup("DEBUGDEC"), nullptr);  // no routine was numbered
}

TEST_F(Builders, I2CReadSendsControlAndAddressThenReadsWithFinalVariant) {
  // Control byte and address go out through I2CWRITE although the command reads. The last item of
  // the list, b2, gets the I2CREADS form and the ones before it get I2CREAD.
  ParseNode* pn = BuildI2C(nodes, job, I2CREAD, Byte("pd"), Byte("pc"), Num(0xA0), Byte("addr"),
                           List({Byte("b1"), Byte("b2")}), nullptr);
  EXPECT_EQ(Code(pn), Lines({"I2CDATA?B\t_pd", "I2CCLOCK?B\t_pc", "I2CWRITE?C\t0A0h",
                             "I2CWRITE?B\t_addr", "I2CREAD?B\t_b1", "I2CREADS?B\t_b2"}));
  EXPECT_EQ(Errors(), "");
}

TEST_F(Builders, I2CWriteWithLabelStrCountsAndAddressList) {
  // The tree is put together by hand, as no parser runs here: nModifier marks the item as STR and
  // pTarget carries the count after the backslash.
  ParseNode* pnBuf = Var("buf", VF_BYTE, 8);
  pnBuf->nModifier = STR;
  pnBuf->pTarget = Num(4);  // STR buf\4
  // The label is appended to each write line but not to the pin, clock and count lines. An address
  // list gives one write per element, and the count 4 becomes an I2CCOUNT line just ahead of the
  // string it belongs to.
  ParseNode* pn = BuildI2C(nodes, job, I2CWRITE, Byte("pd"), Byte("pc"), Num(0xA0), List({Num(1), Num(2)}),
                           List({Num(7), pnBuf}), Label("fail"));
  EXPECT_EQ(Code(pn), Lines({"I2CDATA?B\t_pd", "I2CCLOCK?B\t_pc", "I2CWRITE?CL\t0A0h, _fail",
                             "I2CWRITE?CL\t001h, _fail", "I2CWRITE?CL\t002h, _fail",
                             "I2CWRITE?CL\t007h, _fail", "I2CCOUNT?C\t004h",
                             "I2CWRITESTRS?BL\t_buf, _fail"}));
  EXPECT_EQ(Errors(), "");
}

TEST_F(Builders, I2CStrWithoutCountKeepsItsPrimitiveAndNoItemsChangeNothing) {
  ParseNode* pnBuf = Var("buf", VF_WORD, 4);
  pnBuf->nModifier = STR;
  // With no count there is no I2CCOUNT line, and the last item does not switch to the final
  // variant: it stays I2CWRITESTR where the counted string became I2CWRITESTRS.
  EXPECT_EQ(Code(BuildI2C(nodes, job, I2CWRITE, Byte("pd"), Byte("pc"), Num(0xA0), nullptr, pnBuf, nullptr)),
            Lines({"I2CDATA?B\t_pd", "I2CCLOCK?B\t_pc", "I2CWRITE?C\t0A0h",
                   "I2CWRITESTR?W\t_buf"}));
  // A null item list is accepted. The control byte stays the last line written and keeps its
  // ordinary I2CWRITE name.
  EXPECT_EQ(Code(BuildI2C(nodes, job, I2CREAD, Byte("pd"), Byte("pc"), Num(0xA1), nullptr, nullptr, nullptr)),
            Lines({"I2CDATA?B\t_pd", "I2CCLOCK?B\t_pc", "I2CWRITE?C\t0A1h"}));
}

TEST_F(Builders, I2CReadIntoArrayElementThroughTemporaryOfTheArraysWidth) {
  // Each element is read into a temporary first and stored by an AIN line directly after. The type
  // letter follows the array: B for bb, W for ww. The final variant goes by the item's place in
  // the list, so ww gets I2CREADS even though its AIN comes later.
  ParseNode* pn = BuildI2C(nodes, job, I2CREAD, Byte("pd"), Byte("pc"), Num(0xA0), nullptr,
                           List({Element(Var("bb", VF_BYTE, 4), Byte("i")),
                                 Element(Var("ww", VF_WORD, 4), Byte("j"))}),
                           nullptr);
  EXPECT_EQ(Code(pn), Lines({"I2CDATA?B\t_pd", "I2CCLOCK?B\t_pc", "I2CWRITE?C\t0A0h",
                             "I2CREAD?B\tT1", "AIN?BBB\tT1, _bb, _i", "I2CREADS?W\tT3",
                             "AIN?WWB\tT3, _ww, _j"}));
}

TEST_F(Builders, I2CStrMessagesAtTheDataPinLineAndTheBuildGoesOn) {
  ParseNode* pnPin = Byte("pd");
  // BuildI2C takes no line argument. The 12 planted on the data pin is therefore what the messages
  // have to show.
  pnPin->nLine = 12;
  ParseNode* pnElem = Element(Var("bb", VF_BYTE, 4), Byte("i"));
  pnElem->nModifier = STR;
  ParseNode* pnExpr = nodes.NewNode('+', Byte("x"), Num(1), nullptr);
  pnExpr->nModifier = STR;
  ParseNode* pnBit = Var("flag", VF_BIT);
  pnBit->nModifier = STR;
  // An error must not cut the build short, so both calls still return a tree. The first gives one
  // message for the indexed element, the second gives two, in list order: the expression, then the
  // bit.
  EXPECT_NE(BuildI2C(nodes, job, I2CREAD, pnPin, Byte("pc"), Num(0xA0), nullptr, pnElem, nullptr), nullptr);
  EXPECT_NE(BuildI2C(nodes, job, I2CWRITE, pnPin, Byte("pc"), Num(0xA0), nullptr, List({pnExpr, pnBit}),
                     nullptr),
            nullptr);
  EXPECT_EQ(Errors(),
            "\nT.BAS\tERROR Line 12: \"STR\" modifier can not be used with an array offset "
            "expression."
            "\nT.BAS\tERROR Line 12: \"STR\" modifier can only be used with a variable."
            "\nT.BAS\tERROR Line 12: \"STR\" modifier can only be used with a BYTE or WORD "
            "variable.");
  EXPECT_EQ(job.report.nErrors, 3);
}

TEST_F(Builders, FixedSequences) {
  // The output order differs from the argument order. The sixth argument, 1, is written as
  // BUTTONTS before the closing line, which joins the fifth and seventh, b and go.
  EXPECT_EQ(Code(BuildButton(nodes, BUTTON, Num(0), Num(0), Num(255), Num(10), Byte("b"), Num(1),
                             Label("go"))),
            Lines({"BUTTONPIN?C\t000h", "BUTTONDS?C\t000h", "BUTTONDEL?C\t0FFh",
                   "BUTTONRATE?C\t00Ah", "BUTTONTS?C\t001h", "BUTTON?BL\t_b, _go"}));
  // Constants up to 0FFh are written with three digits and larger ones with five: 1000 becomes
  // 003E8h and 440 becomes 001B8h. Without a second frequency the last line has one operand.
  EXPECT_EQ(Code(BuildFreqout(nodes, FREQOUT, Byte("p"), Num(1000), Num(440), nullptr)),
            Lines({"FREQOUTPIN?B\t_p", "FREQOUTTIME?C\t003E8h", "FREQOUT?C\t001B8h"}));
  EXPECT_EQ(Code(BuildFreqout(nodes, FREQOUT, Byte("p"), Num(10), Num(440), Word("f2"))),
            Lines({"FREQOUTPIN?B\t_p", "FREQOUTTIME?C\t00Ah", "FREQOUT?CW\t001B8h, _f2"}));
}

TEST_F(Builders, SoundPairsNotesAndDurations) {
  // Items are taken two at a time as note and duration. Three items leave 70 without a partner,
  // and its duration is filled in as 1.
  EXPECT_EQ(Code(BuildSound(nodes, SOUND, Byte("p"), List({Num(60), Num(10), Num(70)}))),
            Lines({"SOUNDPIN?B\t_p", "SOUND?CC\t03Ch, 00Ah", "SOUND?CC\t046h, 001h"}));
}

TEST_F(Builders, ShiftBitsDefaultAndReadsIntoElements) {
  // An item without a backslash count is shifted with 8 bits.
  EXPECT_EQ(Code(BuildShift(nodes, SHIFTOUT, Byte("d"), Byte("c"), Num(0), Byte("x"))),
            Lines({"SHIFTDATA?B\t_d", "SHIFTCLOCK?B\t_c", "SHIFTMODE?C\t000h",
                   "SHIFTOUT?BC\t_x, 008h"}));
  ParseNode* pnW = Word("w");
  pnW->pTarget = Num(12);  // w\12
  ParseNode* pnElem = Element(Var("arr", VF_BYTE, 4), Byte("i"));
  // The explicit count 12 is written as 00Ch, while the element has none and falls back to 8. The
  // element is read with a W line into T1 although the array holds bytes, unlike I2CREAD, which
  // follows the array's type.
  EXPECT_EQ(Code(BuildShift(nodes, SHIFTIN, Byte("d"), Byte("c"), Num(2), List({pnW, pnElem}))),
            Lines({"SHIFTDATA?B\t_d", "SHIFTCLOCK?B\t_c", "SHIFTMODE?C\t002h",
                   "SHIFTIN?WC\t_w, 00Ch", "SHIFTIN?WC\tT1, 008h", "AIN?BBB\tT1, _arr, _i"}));
}

// An index that needs temporaries of its own must not take the place of
// the temporary the command read into.
TEST_F(Builders, ReadIntoElementWithADeepIndexStoresTheReadTemporary) {
  // The index (a + b) * (c + e) has an operation on both sides of the product and so needs T2 and
  // T3 at once. T1 already holds the value read, and the AIN must still name T1 as its source.
  ParseNode* pnIndex = nodes.NewNode('*', nodes.NewNode('+', Byte("a"), Byte("b"), nullptr),
                               nodes.NewNode('+', Byte("c"), Byte("e"), nullptr), nullptr);
  ParseNode* pnElem = Element(Var("arr", VF_BYTE, 10), pnIndex);
  EXPECT_EQ(Code(BuildCommandList(nodes, LCDIN, nullptr, pnElem)),
            Lines({"LCDIN?W\tT1", "ADD?BBW\t_a, _b, T2", "ADD?BBW\t_c, _e, T3",
                   "MUL?WWW\tT2, T3, T3", "AIN?WBW\tT1, _arr, T3"}));
  // so must a bit count computed after it
  pnElem = Element(Var("arr", VF_BYTE, 10), Byte("i"));
  // The count n + 1 has to be computed before the SHIFTIN line that uses it, yet T1 is already set
  // aside for the value read. The sum therefore lands in T2 and the store still takes T1.
  pnElem->pTarget = nodes.NewNode('+', Byte("n"), Num(1), nullptr);
  EXPECT_EQ(Code(BuildShift(nodes, SHIFTIN, Byte("d"), Byte("c"), Num(0), pnElem)),
            Lines({"SHIFTDATA?B\t_d", "SHIFTCLOCK?B\t_c", "SHIFTMODE?C\t000h",
                   "ADD?BCW\t_n, 001h, T2", "SHIFTIN?WW\tT1, T2", "AIN?WBB\tT1, _arr, _i"}));
  // one operation over leaves keeps the short form
  pnElem = Element(Var("arr", VF_BYTE, 10), nodes.NewNode('+', Byte("a"), Num(1), nullptr));
  // Compare the first letter of the AIN with the cases above: the short form names T1 as B, the
  // others name it as W.
  EXPECT_EQ(Code(BuildCommandList(nodes, LCDIN, nullptr, pnElem)),
            Lines({"LCDIN?W\tT1", "ADD?BCW\t_a, 001h, T2", "AIN?BBW\tT1, _arr, T2"}));
}

// Item lists have no fixed capacity: every item of a long list is written.
TEST_F(Builders, LongItemListsAreWrittenWhole) {
  // Each step makes the list so far the left child of a new comma node. This yields the values 0
  // to 299 in a tree nested 299 levels deep on the left.
  ParseNode* pnItems = Num(0);
  for (int i = 1; i < 300; i++) pnItems = nodes.NewNode(',', pnItems, Num(i), nullptr);
  std::string s = Code(BuildXout(nodes, XOUT, Byte("d"), Byte("z"), pnItems));
  // The last value, 299, is 12Bh. It has neither key nor repeat of its own, so 0 and 2 are filled
  // in.
  EXPECT_NE(s.find("XOUTHOUSE?C\t0012Bh\n\tXOUTKEY?C\t000h\n\tXOUT?C\t002h"), std::string::npos);
  size_t nLines = 0;
  for (char ch : s) nLines += ch == '\n';
  // Each line of the generated text begins with a newline, so counting newlines counts lines: two
  // for the pins and three for each of the 300 items, 902 in all.
  EXPECT_EQ(nLines, 2u + 3u * 300u);
}

TEST_F(Builders, DtmfoutTimesDefaultOrGiven) {
  // Null times are replaced by 200 (0C8h) for the tone and 50 (032h) for the pause.
  EXPECT_EQ(Code(BuildDtmfout(nodes, DTMFOUT, Byte("p"), nullptr, nullptr, List({Num(1), Num(2)}))),
            Lines({"DTMFPIN?B\t_p", "DTMFONTIME?C\t0C8h", "DTMFOFFTIME?C\t032h",
                   "DTMFOUT?C\t001h", "DTMFOUT?C\t002h"}));
  // Given times replace the defaults one by one and may be constants or variables. A single item
  // does not need a list node around it.
  EXPECT_EQ(Code(BuildDtmfout(nodes, DTMFOUT, Byte("p"), Num(100), Word("gap"), Num(9))),
            Lines({"DTMFPIN?B\t_p", "DTMFONTIME?C\t064h", "DTMFOFFTIME?W\t_gap",
                   "DTMFOUT?C\t009h"}));
}

TEST_F(Builders, BranchCountsLabelsAndDefinesItsOwn) {
  // The count operand is the length of the label list, and the generated label is defined right
  // behind the table. The job is shared by both calls, so the second one continues with L00002.
  EXPECT_EQ(Code(BuildBranch(nodes, job, symbols, BRANCH, Byte("i"), List({Label("a"), Label("b"), Label("c")}))),
            Lines({"BRANCH?BCL\t_i, 003h, L00001", "BRGOTO?L\t_a", "BRGOTO?L\t_b",
                   "BRGOTO?L\t_c", "LABEL L00001"}));
  EXPECT_EQ(Code(BuildBranch(nodes, job, symbols, BRANCHL, Byte("i"), Label("a"))),
            Lines({"BRANCHL?BCL\t_i, 001h, L00002", "BRLGOTO?L\t_a", "LABEL L00002"}));
}

TEST_F(Builders, LookupFamilies) {
  // Table entries are written as C whatever their size, so 300 appears as 0012Ch in a LURET?C
  // line. The letter for the output variable is appended last.
  EXPECT_EQ(Code(BuildLookup(nodes, job, symbols, LOOKUP, Byte("i"), List({Num(5), Num(300)}), Byte("v"), 0, 1)),
            Lines({"LOOKUP?BCLB\t_i, 002h, L00001, _v", "LURET?C\t005h", "LURET?C\t0012Ch",
                   "LABEL L00001"}));
  EXPECT_EQ(Code(BuildLookup(nodes, job, symbols, LOOKDOWN, Byte("i"), Num(5), Word("v"), 0, 1)),
            Lines({"LOOKDOWN?BCLW\t_i, 001h, L00002, _v", "LDRET?C\t005h", "LABEL L00002"}));
  EXPECT_EQ(Code(BuildLookup(nodes, job, symbols, LOOKUP2, Byte("i"), Word("x"), Word("v"), 0, 1)),
            Lines({"LOOKUP2?BCLW\t_i, 001h, L00003, _v", "LU2RET?W\t_x", "LABEL L00003"}));
  // The comparison code 3 is written between the label and the output for LOOKDOWN2. The other
  // three commands are passed 0 in that position and their lines show no such operand.
  EXPECT_EQ(Code(BuildLookup(nodes, job, symbols, LOOKDOWN2, Byte("i"), List({Num(10), Num(20)}), Word("v"), 3, 1)),
            Lines({"LOOKDOWN2?BCLCW\t_i, 002h, L00004, 003h, _v", "LD2RET?C\t00Ah",
                   "LD2RET?C\t014h", "LABEL L00004"}));
}

TEST_F(Builders, LookupAcceptsTwoHundredFiftySixValues) {
  // The first value plus 255 appended ones make 256, which is exactly the limit.
  ParseNode* pnList = Num(0);
  for (int i = 1; i < 256; i++) pnList = nodes.NewNode(',', pnList, Num(i), nullptr);
  ParseNode* pn = BuildLookup(nodes, job, symbols, LOOKUP, Byte("i"), pnList, Byte("v"), 0, 4);
  std::string s = Code(pn);
  EXPECT_EQ(Errors(), "");
  // Searching backwards from position 0 can match just at the start, so this tests that the text
  // begins with the command line. The count 256 is 00100h.
  EXPECT_EQ(s.rfind("\n\tLOOKUP?BCLB\t_i, 00100h, L00001, _v", 0), 0u);
  EXPECT_NE(s.find("LURET?C\t0FFh\n\n\tLABEL?L\tL00001\t"), std::string::npos);
  // one more is refused, and no label is taken for it
  pnList = nodes.NewNode(',', pnList, Num(1), nullptr);
  EXPECT_EQ(BuildLookup(nodes, job, symbols, LOOKUP, Byte("i"), pnList, Byte("v"), 0, 4)->nOp, EMPTY);
  EXPECT_EQ(Errors(), "\nT.BAS\tERROR Line 4: Maximum (256) parameters exceeded in LOOKUP / LOOKDOWN.");
  // The accepted call took L00001. Getting 2 here shows that the limit is checked before a label
  // is drawn.
  EXPECT_EQ(job.NewLabel(), 2);
}

TEST_F(Builders, LookupOutputMustBeAPlainVariable) {
  // A constant and an indexed element are both refused. LOOKUP does not go through a temporary and
  // an AIN line as the reading commands do.
  EXPECT_EQ(BuildLookup(nodes, job, symbols, LOOKUP, Byte("i"), Num(1), Num(3), 0, 9)->nOp, EMPTY);
  EXPECT_EQ(BuildLookup(nodes, job, symbols, LOOKUP, Byte("i"), Num(1), Element(Var("a", VF_BYTE, 3), Byte("j")), 0, 9)
                ->nOp,
            EMPTY);
  EXPECT_EQ(Errors(), "\nT.BAS\tERROR Line 9: Output parameter must be a variable."
                      "\nT.BAS\tERROR Line 9: Output parameter must be a variable.");
}

TEST_F(Builders, LcdinPokecodeAndTheirEmptyStatements) {
  EXPECT_EQ(Code(BuildCommandList(nodes, LCDIN, nullptr, List({Byte("a"),
                                                         Element(Var("arr", VF_WORD, 4), Byte("i"))}))),
            Lines({"LCDIN?B\t_a", "LCDIN?W\tT1", "AIN?WWB\tT1, _arr, _i"}));
  // The optional address argument adds one LCDINA line ahead of the items; a null there, as in the
  // case above, adds nothing.
  EXPECT_EQ(Code(BuildCommandList(nodes, LCDIN, Num(0x40), Byte("a"))),
            Lines({"LCDINA?C\t040h", "LCDIN?B\t_a"}));
  EXPECT_EQ(Code(BuildPokecode(nodes, job, POKECODE, List({Num(1), Num(0x3FFF)}), 2)),
            Lines({"POKECODE?C\t001h", "POKECODE?C\t03FFFh"}));
  EXPECT_EQ(BuildPokecode(nodes, job, POKECODE, nullptr, 2)->nOp, EMPTY);
  EXPECT_EQ(Errors(), "\nT.BAS\tERROR Line 2: POKECODE Requires at least one parameter.");
}

TEST_F(Builders, UsbChecksBufferAndCount) {
  ParseNode* pnBuf = Var("buf", VF_BYTE, 8);
  EXPECT_EQ(Code(BuildUsb(nodes, job, USBIN, Num(1), pnBuf, Byte("cnt"), Label("busy"), nullptr, 5)),
            Lines({"USBIN?CBBL\t001h, _buf, _cnt, _busy"}));
  // A plain byte variable passes as a buffer as well as an array. USBOUT also takes a constant
  // count, while USBIN needs a variable for it.
  EXPECT_EQ(Code(BuildUsb(nodes, job, USBOUT, Num(1), Byte("one"), Num(8), Label("busy"), nullptr, 5)),
            Lines({"USBOUT?CBCL\t001h, _one, 008h, _busy"}));
  EXPECT_EQ(Errors(), "");
  // a word buffer and a constant count of USBIN: both reported, nothing built
  EXPECT_EQ(BuildUsb(nodes, job, USBIN, Num(1), Word("w"), Num(8), Label("busy"), nullptr, 6)->nOp, EMPTY);
  // The count 8 is fine for USBOUT, so this call adds one message. The USBIN call adds two, since
  // the count is still checked after the buffer has failed.
  EXPECT_EQ(BuildUsb(nodes, job, USBOUT, Num(1), Num(3), Num(8), Label("busy"), nullptr, 7)->nOp, EMPTY);
  EXPECT_EQ(Errors(),
            "\nT.BAS\tERROR Line 6: Parameter #2 must be a byte variable or byte array."
            "\nT.BAS\tERROR Line 6: Parameter #3 must be a variable."
            "\nT.BAS\tERROR Line 7: Parameter #2 must be a byte variable or byte array.");
}

TEST_F(Builders, XoutDefaultsAndXinTimeout) {
  ParseNode* pnHouse = Byte("h");
  pnHouse->pTarget = Byte("k");           // h\k
  ParseNode* pnHouse2 = Num(2);
  pnHouse2->pTarget = Num(3);             // 2\3\4
  // House, key and repeat form a chain of pTarget links: the key hangs on the house node and the
  // repeat on the key node.
  pnHouse2->pTarget->pTarget = Num(4);
  // Missing links are filled in one at a time. The bare 1 gets key 0 and repeat 2, h\k gets repeat
  // 2 alone, and 2\3\4 gets nothing.
  EXPECT_EQ(Code(BuildXout(nodes, XOUT, Byte("d"), Byte("z"), List({Num(1), pnHouse, pnHouse2}))),
            Lines({"XDPIN?B\t_d", "XZPIN?B\t_z", "XOUTHOUSE?C\t001h", "XOUTKEY?C\t000h",
                   "XOUT?C\t002h", "XOUTHOUSE?B\t_h", "XOUTKEY?B\t_k", "XOUT?C\t002h",
                   "XOUTHOUSE?C\t002h", "XOUTKEY?C\t003h", "XOUT?C\t004h"}));
  // The timeout label is appended to each XIN line. The AIN that stores T1 carries none, as it is
  // a plain move after the read.
  EXPECT_EQ(Code(BuildXin(nodes, XIN, Byte("d"), Byte("z"), List({Num(100), Label("late")}),
                          List({Word("v"), Element(Var("arr", VF_WORD, 4), Byte("i"))}))),
            Lines({"XDPIN?B\t_d", "XZPIN?B\t_z", "XINTIME?C\t064h", "XIN?WL\t_v, _late",
                   "XIN?WL\tT1, _late", "AIN?WWB\tT1, _arr, _i"}));
  EXPECT_EQ(Code(BuildXin(nodes, XIN, Byte("d"), Byte("z"), nullptr, Word("v"))),
            Lines({"XDPIN?B\t_d", "XZPIN?B\t_z", "XIN?W\t_v"}));
}

// With verbose output a refused USB command shows its source line once.
TEST_F(Builders, UsbErrorsEchoTheLineWhenVerbose) {
  FILE* fpSource = tmpfile();
  fputs("x VAR WORD\nUSBIN 1, x, 5, go\n", fpSource);
  rewind(fpSource);
  job.wFlags |= CF_VERBOSE;
  testing::internal::CaptureStdout();
  BuildUsb(nodes, job, USBIN, Num(1), Word("x"), Num(5), Label("go"), fpSource, 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nLine 00002:\tUSBIN 1, x, 5, go");
  // The word buffer and the constant count are two errors, yet the captured text holds the source
  // line once.
  EXPECT_EQ(job.report.nErrors, 2);
  fclose(fpSource);
}

// The generic builder's output operand must be one of its operands; when
// it is not, the command keeps its operands and the AIN still follows.
TEST_F(Builders, OutVarNotAmongTheOperandsIsAnInternalError) {
  ParseNode* pnOut = Element(Var("arr", VF_BYTE, 4), Byte("i"));
  // The stream stays empty, as nothing is parsed. It exists because the scanner, and through it
  // the parser, needs one to be constructed.
  FILE* fpSource = tmpfile();
  ParseSession session(job, symbols, nodes);
  SourceScanner scanner(job, symbols.names, fpSource, nullptr, 256);
  Parser parser(session, scanner);
  ParseNode* pn = parser.BuildCommandOutVar(pnOut, 6, READ, Num(5), Byte("x"));
  fclose(fpSource);
  EXPECT_EQ(Errors(), "\nT.BAS\tERROR Line 6: INTERNAL: BuildCommandOutVar, pnVar not matched.");
  // Since no operand matches pnOut, none is replaced by a temporary: READ still names _x, and the
  // AIN names T1 as its source.
  EXPECT_EQ(Code(pn), Lines({"READ?CB\t005h, _x", "AIN?BBB\tT1, _arr, _i"}));
}

}  // namespace
