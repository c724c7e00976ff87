// Declarations: the kinds and fields they give names in pass 1, the work
// they do in pass 2 (aliases, data, ranges, DEFINE texts, library names) and
// their messages, each reported once.
#include "gen/data_output.h"
#include "parser_fixture.h"

namespace {

// Each name stands for one form of placement, so a failing check points to the form that broke.
// The fixture's Sym() looks the record up by its source name once Compile has run.
TEST_F(ParserTest, VariablesTakeTypeDimensionAndPlacement) {
  Compile(
      "B VAR BYTE[1]\nW VAR WORD BANK2\nW2 VAR WORD $30\nF VAR BIT[8] SYSTEM\n"
      "S VAR BYTE BANKA\nE VAR WORD EXT\n");
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(Sym("B")->nCount, 1);
  EXPECT_EQ(Sym("B")->nFlags, VF_BYTE);  // a dimension of 1 makes a scalar
  // BANKn goes into nBank and a bare address into nPosition, with -1 where nothing was written. W
  // therefore ends as 2 and -1, W2 as -1 and 48 ($30).
  EXPECT_EQ(Sym("W")->nBank, 2);
  EXPECT_EQ(Sym("W")->nPosition, -1);
  EXPECT_EQ(Sym("W2")->nBank, -1);
  EXPECT_EQ(Sym("W2")->nPosition, 48);
  EXPECT_EQ(Sym("F")->nFlags, VF_BIT | VF_ARRAY | VF_SYSTEM);
  EXPECT_EQ(Sym("F")->nCount, 8);
  // BANKA has an index of its own in the same field as the numbered banks, and the declaration is
  // also noted on the job, outside the symbol record.
  EXPECT_EQ(Sym("S")->nBank, BANKA_INDEX);
  EXPECT_TRUE(job.bAccessBank);
  EXPECT_EQ(Sym("E")->nFlags, VF_WORD | VF_ALIAS | VF_SYSTEM);
  EXPECT_EQ(Sym("E")->nCount, 2);
  // An EXT variable is its own alias target. Code that follows pAlias must expect a record that
  // points to itself, or it will loop.
  EXPECT_EQ(Sym("E")->pAlias, Sym("E"));
  EXPECT_EQ(Sym("F")->nLine, 4);
  EXPECT_STREQ(Sym("F")->pszFile, "T.BAS");
}

TEST_F(ParserTest, AliasesCopyTheirTargetInPass2) {
  Compile(
      "W VAR WORD\nARR VAR WORD[5]\nLO VAR W.LOWBYTE\nE VAR ARR[3]\nB VAR BYTE\n"
      "SYMBOL SB = B\nHB VAR W.HIGHBYTE\n");
  EXPECT_EQ(Messages(), "");
  SymbolRecord* pLo = Sym("LO");
  // A modifier in the target leaves a record between the alias and the variable: LO points to the
  // implicit W.LOWBYTE, not to W.
  EXPECT_EQ(pLo->pAlias, Sym("W.LOWBYTE"));
  EXPECT_EQ(pLo->nFlags, VF_BYTE | VF_ALIAS);
  EXPECT_EQ(pLo->nByteOffset, 0);
  EXPECT_EQ(Sym("HB")->nByteOffset, 1);  // the implicit alias's offset is kept
  // An indexed target needs no record between: E points straight to ARR. The offset is 3 and not 6
  // although the elements are WORDs, so whoever wants bytes has to scale it. VF_ARRAY comes along
  // from ARR even though E names one element.
  SymbolRecord* pE = Sym("E");
  EXPECT_EQ(pE->pAlias, Sym("ARR"));
  EXPECT_EQ(pE->nByteOffset, 3);  // counted in elements
  EXPECT_EQ(pE->nFlags, VF_WORD | VF_ARRAY | VF_ALIAS);
  EXPECT_EQ(pE->nBank, -1);
  // What a SYMBOL becomes depends on its right side: the variable B makes SB a VARNAME alias,
  // while a number makes a CONNAME, as N shows in ConstantsAndSymbols.
  EXPECT_EQ(Sym("SB")->nKind, VARNAME);
  EXPECT_EQ(Sym("SB")->pAlias, Sym("B"));
}

TEST_F(ParserTest, ConstantsAndSymbols) {
  Compile("X CON 5\nX CON 6\nSYMBOL N = 10\nB VAR BYTE[N]\nE CON EXT\nK CON 7 SYSTEM\n");
  EXPECT_EQ(Messages(), "\nT.BAS\tERROR Line 2: Redefinition of CON X.");
  EXPECT_EQ(Sym("X")->nValue, 6);  // the later statement is in force at the end
  EXPECT_EQ(Sym("B")->nCount, 10);
  EXPECT_EQ(Sym("N")->nKind, CONNAME);  // pass 2 turned the SYMBOL into a constant
  EXPECT_EQ(Sym("E")->nFlags, 0xE04);
  EXPECT_EQ(Sym("K")->nFlags, VF_CONST | VF_WORD | VF_SYSTEM);
}

TEST_F(ParserTest, DefineKeepsTheRawTextOfTheLine) {
  // A second DEFINE of a name is no redefinition: both texts are kept and written. The comment is
  // cut off but the blank before it stays, hence " 20 " with a blank on both sides in the text
  // searched for below.
  Compile("DEFINE OSC 20 ' clock\nDEFINE OSC 4\n");
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(Sym("OSC")->nKind, DEFINENAME);
  FILE* fp = tmpfile();
  job.report.SetOutput(fp);
  WriteDefines(job, tables);
  // Detached before the file is closed, so that the reporter does not keep a dead stream.
  job.report.SetOutput(nullptr);
  // On an update stream a read may follow a write only after a flush or a reposition; rewind does
  // that and goes back to the start.
  rewind(fp);
  std::string s;
  // c is an int so that EOF stays distinct from a byte of value 0xFF.
  for (int c; (c = fgetc(fp)) != EOF;) s += (char)c;
  fclose(fp);
  EXPECT_NE(s.find("#define\t\tOSC\t\t 20 \n"), std::string::npos) << s;
  EXPECT_NE(s.find("#define\t\tOSC\t\t 4"), std::string::npos) << s;
}

TEST_F(ParserTest, BankAndEepromStatementsFillTheRamModel) {
  Compile("BANK0 $20, $7F\nBANKA $0, $5F\nEEPROM $2100, $21FF\n");
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(ram.aBanks[0].nStart, 0x20);
  EXPECT_EQ(ram.aBanks[0].nEnd, 0x7F);
  // The access bank shares the aBanks array with the numbered banks and is reached through
  // BANKA_INDEX.
  EXPECT_EQ(ram.aBanks[BANKA_INDEX].nEnd, 0x5F);
  EXPECT_EQ(ram.nEepromStart, 0x2100);
  EXPECT_EQ(ram.nEepromEnd, 0x21FF);
}

TEST_F(ParserTest, LibraryKeepsBaseNameAndExtension) {
  Compile("LIBRARY \"C:\\LIBS\\MYLIB\"\n");
  EXPECT_EQ(Messages(), "");
  // The directory is dropped and both file names are built from the same base, so one statement
  // sets the object library and the macro library together.
  EXPECT_EQ(job.szLibrary, "MYLIB.LIB");
  EXPECT_EQ(job.szMacroLibrary, "MYLIB.MAC");
}

TEST_F(ParserTest, LibraryOfTheCommandLineWins) {
  // Set before Compile, as a command line would do it. The name already present makes the
  // statement warn and change nothing.
  job.szLibrary = "CMD.LIB";
  Compile("LIBRARY \"OTHER.LIB\"\n");
  EXPECT_EQ(Messages(), "\nT.BAS\tWARNING Line 1: LIBRARY: Command line overrides statement.");
  EXPECT_EQ(job.szLibrary, "CMD.LIB");
}

TEST_F(ParserTest, DataItemsInSourceOrder) {
  // T mixes an @ start, a plain number, sized and parenthesised items, a string and the name of
  // another DATA block; EEPROM then takes T itself as an item. The checks are that all of this is
  // accepted without a message and that T becomes a DATANAME.
  Compile("U DATA 0\nT DATA @5, 1, WORD 2, BYTE(3), 7(2), \"AB\", BYTE U\nEEPROM 4, [1, T]\n");
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(Sym("T")->nKind, DATANAME);
}

struct MessageCase {
  const char* pszSource;
  // The whole message text of a compile, not an excerpt: an extra, lost or reordered message fails
  // the case. Each message starts with a line end and has none after it, so several are simply
  // joined.
  const char* pszMessages;
};

class ParserDeclMessageTest : public ParserTest,
                              public ::testing::WithParamInterface<MessageCase> {};

TEST_P(ParserDeclMessageTest, ReportsOnce) {
  const MessageCase& c = GetParam();
  Compile(c.pszSource);
  EXPECT_EQ(Messages(), c.pszMessages) << c.pszSource;
}

// The source is parsed twice, so a single message here also shows that the other pass kept quiet.
// Ranges must have an end above their start: $A0, $A0 is refused as 160 < 160 would be, and so is
// EEPROM 0, 0. An index that is not constant in an alias gives two messages for one mistake.
INSTANTIATE_TEST_SUITE_P(
    Declarations, ParserDeclMessageTest,
    ::testing::Values(
        MessageCase{"B VAR BYTE[0]\n",
                    "\nT.BAS\tERROR Line 1: Array dimension must be greater than 0."},
        MessageCase{"W VAR WORD 2\n", "\nT.BAS\tERROR Line 1: Bad Variable request address 2."},
        MessageCase{"W VAR WORD\nW VAR BYTE\n", "\nT.BAS\tERROR Line 2: Redefinition of VAR."},
        MessageCase{"W VAR WORD\nV VAR WORD\nW VAR V\n",
                    "\nT.BAS\tERROR Line 3: Variable already an alias"},
        MessageCase{"W VAR WORD\nV VAR W SYSTEM\n",
                    "\nT.BAS\tERROR Line 2: Alias variable can not be SYSTEM."},
        MessageCase{"A VAR WORD[4]\nI VAR BYTE\nE VAR A[I]\n",
                    "\nT.BAS\tERROR Line 3: Variable offset not a constant."
                    "\nT.BAS\tERROR Line 3: Bit array alias of a bit array not supported."},
        MessageCase{"W VAR FOO\n", "\nT.BAS\tERROR Line 1: Bad data type."},
        MessageCase{"W VAR WORD FOO\n", "\nT.BAS\tERROR Line 1: Bad BANK number."},
        MessageCase{"K CON 5 FOO\n", "\nT.BAS\tERROR Line 1: Bad constant predicut."},
        // pass 2 has made S a constant by the second line: no SYMBOL name there
        MessageCase{"SYMBOL S = 1\nSYMBOL S = 2\n",
                    "\nT.BAS\tERROR Line 2: Redefinition of SYMBOL S."
                    "\nT.BAS\tERROR Line 2: Syntax error."},
        MessageCase{"T DATA 1\nT DATA 2\n", "\nT.BAS\tERROR Line 2: Redefinition of DATA T"},
        MessageCase{"T DATA 1, , 3\n",
                    "\nT.BAS\tERROR Line 1: Missing constant in list after comma."},
        MessageCase{"DATA BIT 3\n", "\nT.BAS\tERROR Line 1: Bad DATA size modifier."},
        MessageCase{"EEPROM 0, 0\n", "\nT.BAS\tERROR Line 1: EEPROM start (0) <= EEPROM end (0)."},
        MessageCase{"EEPROM\n", "\nT.BAS\tERROR Line 1: EEPROM statement."},
        MessageCase{"BANK1 $A0, $A0\n", "\nT.BAS\tERROR Line 1: BANK1 End (160) < Start (160)."},
        MessageCase{"BANK1 FOO\n", "\nT.BAS\tERROR Line 1: Bad BANK statement."},
        MessageCase{"$40 $20, $30\n", "\nT.BAS\tERROR Line 1: Bad BANK number."},
        // reported in each pass
        MessageCase{"LIBRARY 5\n",
                    "\nT.BAS\tERROR Line 1: LIBRARY, Bad parameter."
                    "\nT.BAS\tERROR Line 1: LIBRARY, Bad parameter."},
        MessageCase{"B VAR BYTE[4)\n",
                    "\nT.BAS\tERROR Line 1: Mismatched array delimeters [ )"
                    "\nT.BAS\tERROR Line 1: Mismatched array delimeters [ )"}));

}  // namespace
