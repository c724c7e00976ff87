// The keyword, modifier and generated-name tables. The order of every table
// is the order in which the symbol tables are loaded, which decides what
// Locate finds for a shared kind and what WalkSymbols visits first.
#include "syntax/keywords.h"

#include <utility>

#include "syntax/symbols.h"
#include "syntax/tokens.h"

// Holds the word lists of the language and turns them into a table from kind number to spelling.
// The keyword and generated-name lists are constant arrays, while the modifier lists are composed
// from prefixes and numbers on first use. CommandWord builds its table once by running through the
// lists in load order, so a later word replaces an earlier one of the same kind, and generated
// names fill only the gaps. That table stores pointers into the arrays and modifier lists, which
// therefore must not change after they are built. Moving a row can change the spelling returned
// for a shared kind.
#define COUNT_OF(a) ((int)(sizeof(a) / sizeof((a)[0])))

// Statement words; where the token's name differs from the word, the
// token's name stands as the kind (AND is LAND).
const KeywordEntry aStatementWords[] = {
    {"AND", LAND},       {"ANDNOT", LNAND},   {"ASM", ASM},         {"BANK0", BANK},
    {"BANK1", BANK},     {"BANK2", BANK},     {"BANK3", BANK},      {"BANK4", BANK},
    {"BANK5", BANK},     {"BANK6", BANK},     {"BANK7", BANK},      {"BANK8", BANK},
    {"BANK9", BANK},     {"BANK10", BANK},    {"BANK11", BANK},     {"BANK12", BANK},
    {"BANK13", BANK},    {"BANK14", BANK},    {"BANK15", BANK},     {"BANK16", BANK},
    {"BANK17", BANK},    {"BANK18", BANK},    {"BANK19", BANK},     {"BANK20", BANK},
    {"BANK21", BANK},    {"BANK22", BANK},    {"BANK23", BANK},     {"BANK24", BANK},
    {"BANK25", BANK},    {"BANK26", BANK},    {"BANK27", BANK},     {"BANK28", BANK},
    {"BANK29", BANK},    {"BANK30", BANK},    {"BANK31", BANK},     {"BANKA", BANK},
    {"BIT", BIT},        {"BYTE", BYTE},      {"CALL", CALL},       {"CON", CON},
    {"DATA", DATA},      {"DEFINE", DEFINE},  {"DISABLE", DISABLE}, {"EEPROM", EEPROM},
    {"ELSE", ELSE},      {"ENABLE", ENABLE},  {"ENDASM", ENDASM},   {"ENDIF", ENDIF},
    {"EXT", EXT},        {"FOR", FOR},        {"GOSUB", GOSUB},     {"GOTO", GOTO},
    {"IF", IF},          {"INCLUDE", INCLUDE}, {"INTERRUPT", INTERRUPT}, {"LET", LET},
    {"LIBRARY", LIBRARY}, {"LIST", LIST},     {"MOD", MOD},         {"NEXT", NEXT},
    {"NOT", LNOT},       {"OFF", OFF},        {"ON", ON},           {"OR", LOR},
    {"ORNOT", LNOR},     {"REM", REM},        {"RESUME", RESUME},   {"STEP", STEP},
    {"SYMBOL", SYMBOL},  {"SYSTEM", SYSTEM},  {"THEN", THEN},       {"TO", TO},
    {"USER", USER},      {"VAR", VAR},        {"WEND", WEND},       {"WHILE", WHILE},
    {"WORD", WORD},      {"XOR", LXOR},       {"XORNOT", LNXOR},    {"SELECT", SELECT},
    {"CASE", CASE},      {"IS", IS},
};
// Counted here because the header declares the array without a size, so sizeof cannot be applied
// to it in other files. The header's extern declaration also gives these constants external
// linkage; a const at file level would otherwise be private to this file.
const int nStatementWords = COUNT_OF(aStatementWords);

// Comparison words are spelled differently from their kinds: EQ stands for CMPEQ and NOTEQ for
// CMPNE, so CommandWord(CMPEQ) returns "EQ", not the token's name.
const KeywordEntry aFunctionWords[] = {
    {"ABS", ABS},     {"DIV32", DIV32}, {"COS", COS},     {"DIG", DIG},     {"DCD", DCD},
    {"MIN", MIN},     {"MAX", MAX},     {"NCD", NCD},     {"REV", REV},     {"SIN", SIN},
    {"SQR", SQR},     {"EQ", CMPEQ},    {"LT", CMPLT},    {"GT", CMPGT},    {"CMPT", CMPT},
    {"CMPF", CMPF},   {"NOTEQ", CMPNE}, {"GTEQ", CMPGE},  {"LTEQ", CMPLE},  {"AIN", AIN},
    {"AOUT", AOUT},
};
const int nFunctionWords = COUNT_OF(aFunctionWords);

// Every row here spells its kind's own name. A second word added for one of these kinds would
// become the spelling CommandWord returns if it stands later in load order.
const KeywordEntry aCommandWords[] = {
    {"ADCIN", ADCIN},         {"BRANCH", BRANCH},       {"BRANCHL", BRANCHL},
    {"BUTTON", BUTTON},       {"CLEAR", CLEAR},         {"CLEARWDT", CLEARWDT},
    {"COUNT", COUNT},         {"DDISABLE", DDISABLE},   {"DENABLE", DENABLE},
    {"DTMFOUT", DTMFOUT},     {"END", END},             {"ERASECODE", ERASECODE},
    {"FREQOUT", FREQOUT},     {"HIGH", HIGH},           {"HPWM", HPWM},
    {"I2CREAD", I2CREAD},     {"I2CWRITE", I2CWRITE},   {"IDISABLE", IDISABLE},
    {"IENABLE", IENABLE},     {"INPUT", INPUT},         {"LCDIN", LCDIN},
    {"LOOKDOWN", LOOKDOWN},   {"LOOKDOWN2", LOOKDOWN2}, {"LOOKUP", LOOKUP},
    {"LOOKUP2", LOOKUP2},     {"LOW", LOW},             {"NAP", NAP},
    {"OUTPUT", OUTPUT},       {"PAUSE", PAUSE},         {"PAUSEUS", PAUSEUS},
    {"PEEK", PEEK},           {"PEEKCODE", PEEKCODE},   {"POKE", POKE},
    {"POKECODE", POKECODE},   {"POT", POT},             {"PULSIN", PULSIN},
    {"PULSOUT", PULSOUT},     {"PWM", PWM},             {"RANDOM", RANDOM},
    {"RCTIME", RCTIME},       {"READ", READ},           {"READCODE", READCODE},
    {"RETURN", RETURN},       {"REVERSE", REVERSE},     {"SHIFTIN", SHIFTIN},
    {"SHIFTOUT", SHIFTOUT},   {"SLEEP", SLEEP},         {"SOUND", SOUND},
    {"STOP", STOP},           {"SWAP", SWAP},           {"TOGGLE", TOGGLE},
    {"USBINIT", USBINIT},     {"USBIN", USBIN},         {"USBOUT", USBOUT},
    {"WRITE", WRITE},         {"WRITECODE", WRITECODE}, {"XIN", XIN},
    {"XOUT", XOUT},
};
const int nCommandWords = COUNT_OF(aCommandWords);

// Numbered variants such as SERIN and SERIN2 have kinds of their own, unlike the BANK words, which
// all share one kind and cannot be told apart by it.
const KeywordEntry aIOWords[] = {
    {"DEBUG", DEBUG},       {"DEBUGIN", DEBUGIN},   {"HSERIN", HSERIN},     {"HSEROUT", HSEROUT},
    {"HSERIN2", HSERIN2},   {"HSEROUT2", HSEROUT2}, {"LCDOUT", LCDOUT},     {"OWIN", OWIN},
    {"OWOUT", OWOUT},       {"SERIN", SERIN},       {"SERIN2", SERIN2},     {"SEROUT", SEROUT},
    {"SEROUT2", SEROUT2},   {"REP", REP},           {"SKIP", SKIP},         {"STR", STR},
    {"STRC", STRC},         {"STRN", STRN},         {"WAIT", WAIT},         {"WAITSTR", WAITSTR},
    {"WAITSTRN", WAITSTRN},
};
const int nIOWords = COUNT_OF(aIOWords);

// Last of the five keyword tables that BuildCommandWords enters, so a kind repeated here would
// take its spelling from this table.
const KeywordEntry aFurtherIOWords[] = {
    {"AUXIO", AUXIO},       {"GET", GET},           {"PUT", PUT},           {"POLLIN", POLLIN},
    {"POLLOUT", POLLOUT},   {"POLLMODE", POLLMODE}, {"POLLRUN", POLLRUN},   {"POLLWAIT", POLLWAIT},
};
const int nFurtherIOWords = COUNT_OF(aFurtherIOWords);

// Internal command names, then the formatted I/O sub-command names.
// I2CCOUNT stands twice; the second load finds the first.
const KeywordEntry aGeneratedNames[] = {
    {"BRGOTO", BRGOTO},             {"BRLGOTO", BRLGOTO},           {"BUTTONDEL", BUTTONDEL},
    {"BUTTONDS", BUTTONDS},         {"BUTTONPIN", BUTTONPIN},       {"BUTTONRATE", BUTTONRATE},
    {"BUTTONTS", BUTTONTS},         {"COMMANDX", COMMANDX},         {"DCALL", DCALL},
    {"DTMFOFFTIME", DTMFOFFTIME},   {"DTMFONTIME", DTMFONTIME},     {"DTMFPIN", DTMFPIN},
    {"FREQOUTPIN", FREQOUTPIN},     {"FREQOUTTIME", FREQOUTTIME},   {"I2CCLOCK", I2CCLOCK},
    {"I2CDATA", I2CDATA},           {"I2CREADS", I2CREADS},         {"I2CWRITES", I2CWRITES},
    {"I2CCOUNT", I2CCOUNT},         {"I2CREADSTR", I2CREADSTR},     {"I2CWRITESTR", I2CWRITESTR},
    {"I2CREADSTRS", I2CREADSTRS},   {"I2CWRITESTRS", I2CWRITESTRS}, {"I2CCOUNT", I2CCOUNT},
    {"ICALL", ICALL},               {"LCDINA", LCDINA},             {"LD2RET", LD2RET},
    {"LDRET", LDRET},               {"LU2RET", LU2RET},             {"LURET", LURET},
    {"NEXTM", NEXTM},               {"NEXTX", NEXTX},               {"ONDEBUG", ONDEBUG},
    {"ONINT", ONINT},               {"SHIFTCLOCK", SHIFTCLOCK},     {"SHIFTDATA", SHIFTDATA},
    {"SHIFTMODE", SHIFTMODE},       {"SOUNDPIN", SOUNDPIN},         {"XINTIME", XINTIME},
    {"XOUTHOUSE", XOUTHOUSE},       {"XOUTKEY", XOUTKEY},           {"XDPIN", XDPIN},
    {"XZPIN", XZPIN},
    {"DEBUGCOUNT", DEBUGCOUNT},     {"DEBUGD", DEBUGD},             {"DEBUGINCHAR", DEBUGINCHAR},
    {"DEBUGINCOUNT", DEBUGINCOUNT}, {"DEBUGIND", DEBUGIND},         {"DEBUGINTIME", DEBUGINTIME},
    {"DEBUGNUM", DEBUGNUM},         {"DEBUGSNUM", DEBUGSNUM},       {"HSERINCHAR", HSERINCHAR},
    {"HSERINCOUNT", HSERINCOUNT},   {"HSERINNUM", HSERINNUM},       {"HSERINTIME", HSERINTIME},
    {"HSEROUTCHAR", HSEROUTCHAR},   {"HSEROUTCOUNT", HSEROUTCOUNT}, {"HSEROUTD", HSEROUTD},
    {"HSEROUTNUM", HSEROUTNUM},     {"HSEROUTSNUM", HSEROUTSNUM},   {"HSEROUTPACE", HSEROUTPACE},
    {"HSEROUTTIME", HSEROUTTIME},   {"HSERIN2CHAR", HSERIN2CHAR},   {"HSERIN2COUNT", HSERIN2COUNT},
    {"HSERIN2NUM", HSERIN2NUM},     {"HSERIN2TIME", HSERIN2TIME},   {"HSEROUT2CHAR", HSEROUT2CHAR},
    {"HSEROUT2COUNT", HSEROUT2COUNT}, {"HSEROUT2D", HSEROUT2D},     {"HSEROUT2NUM", HSEROUT2NUM},
    {"HSEROUT2SNUM", HSEROUT2SNUM}, {"HSEROUT2PACE", HSEROUT2PACE}, {"HSEROUT2TIME", HSEROUT2TIME},
    {"LCDOUTCOUNT", LCDOUTCOUNT},   {"LCDOUTD", LCDOUTD},           {"LCDOUTNUM", LCDOUTNUM},
    {"LCDOUTSNUM", LCDOUTSNUM},     {"OWIND", OWIND},               {"OWCOUNT", OWCOUNT},
    {"OWEND", OWEND},               {"OWMODE", OWMODE},             {"OWOUTD", OWOUTD},
    {"OWPIN", OWPIN},               {"OWINCHAR", OWINCHAR},         {"OWOUTCHAR", OWOUTCHAR},
    {"SERIN2CHAR", SERIN2CHAR},     {"SERIN2COUNT", SERIN2COUNT},   {"SERIN2DPIN", SERIN2DPIN},
    {"SERIN2FPIN", SERIN2FPIN},     {"SERIN2MODE", SERIN2MODE},     {"SERIN2NUM", SERIN2NUM},
    {"SERIN2TIME", SERIN2TIME},     {"SERIND", SERIND},             {"SERINQ", SERINQ},
    {"SERINQD", SERINQD},           {"SERMODE", SERMODE},           {"SEROUT2CHAR", SEROUT2CHAR},
    {"SEROUT2COUNT", SEROUT2COUNT}, {"SEROUT2DPIN", SEROUT2DPIN},   {"SEROUT2FPIN", SEROUT2FPIN},
    {"SEROUT2MODE", SEROUT2MODE},   {"SEROUT2NUM", SEROUT2NUM},     {"SEROUT2SNUM", SEROUT2SNUM},
    {"SEROUT2PACE", SEROUT2PACE},   {"SEROUT2TIME", SEROUT2TIME},   {"SEROUTD", SEROUTD},
    {"SERPIN", SERPIN},             {"SERTIME", SERTIME},
};
// Counts rows, not distinct names: both I2CCOUNT rows are included.
const int nGeneratedNames = COUNT_OF(aGeneratedNames);

// Bit modifiers of one byte of a word: .<prefix>0 to .<prefix>7 and
// .<prefix>BIT0 to .<prefix>BIT7.
static void AddByteBits(std::vector<ModifierEntry>& v, const std::string& sPrefix, int nByte) {
  // Two loops rather than one keep all the plain digits ahead of the BIT spellings in load order.
  // With prefix ".BYTE1." and n = 3 the entry is ".BYTE1.3", byte 1 and bit 3, which is bit 11 of
  // the word. The mask is VF_WORD alone because the prefix picks one byte out of a word.
  for (int n = 0; n < 8; n++) v.push_back({sPrefix + std::to_string(n), VF_BIT, nByte, n, VF_WORD});
  for (int n = 0; n < 8; n++)
    v.push_back({sPrefix + "BIT" + std::to_string(n), VF_BIT, nByte, n, VF_WORD});
}

// The same bit can be recorded in two ways. ".12" is stored as byte 0, bit 12, counted across the
// whole word, while ".BYTE1.4" is stored as byte 1, bit 4, counted within its byte. Code that
// reads an entry has to combine nByte * 8 + nBit to get 12 from both.
static std::vector<ModifierEntry> BuildVariableModifiers() {
  std::vector<ModifierEntry> v;
  const int nByteOrWord = VF_BYTE | VF_WORD;
  // Bits 0 to 7 exist in bytes and words alike, bits 8 to 15 only in words: ".7" gets both type
  // codes, ".8" just VF_WORD.
  for (int n = 0; n < 16; n++)
    v.push_back({"." + std::to_string(n), VF_BIT, 0, n, n <= 7 ? nByteOrWord : VF_WORD});
  for (int n = 0; n < 16; n++)
    v.push_back({".BIT" + std::to_string(n), VF_BIT, 0, n, n <= 7 ? nByteOrWord : VF_WORD});
  v.push_back({".LOWBIT", VF_BIT, 0, 0, nByteOrWord});
  v.push_back({".HIGHBIT", VF_BIT, 1, 7, nByteOrWord});
  AddByteBits(v, ".BYTE0.", 0);
  AddByteBits(v, ".BYTE1.", 1);
  v.push_back({".BYTE1.LOWBIT", VF_BIT, 1, 0, VF_WORD});
  v.push_back({".BYTE1.HIGH", VF_BIT, 1, 7, VF_WORD});  // spelled without BIT
  AddByteBits(v, ".LOWBYTE.", 0);
  v.push_back({".LOWBYTE.LOWBIT", VF_BIT, 0, 0, VF_WORD});
  v.push_back({".LOWBYTE.HIGHBIT", VF_BIT, 0, 7, VF_WORD});
  AddByteBits(v, ".HIGHBYTE.", 1);
  v.push_back({".HIGHBYTE.LOWBIT", VF_BIT, 1, 0, VF_WORD});
  v.push_back({".HIGHBYTE.HIGHBIT", VF_BIT, 1, 7, VF_WORD});
  // These four select a whole byte, so nType is VF_BYTE and nBit stays 0 without meaning a bit
  // position.
  v.push_back({".BYTE0", VF_BYTE, 0, 0, VF_WORD});
  v.push_back({".LOWBYTE", VF_BYTE, 0, 0, VF_WORD});
  v.push_back({".BYTE1", VF_BYTE, 1, 0, VF_WORD});
  // As the last modifier entered, this is the spelling CommandWord gives for VARMOD. An entry
  // appended after it would take that place.
  v.push_back({".HIGHBYTE", VF_BYTE, 1, 0, VF_WORD});
  return v;
}

// Built on the first call and kept until the program ends, so the reference stays valid.
// BuildCommandWords relies on this, since it keeps c_str pointers into these strings.
const std::vector<ModifierEntry>& VariableModifiers() {
  static const std::vector<ModifierEntry> v = BuildVariableModifiers();
  return v;
}

// DEC and HEX alone and with 1 to 5, BIN alone and with 1 to 16, each under
// the prefixes none, S, I and IS.
static std::vector<std::string> BuildFormatModifiers() {
  // The prefix goes in front of the base name and the digit count behind it: "IS", "HEX" and 4
  // make "ISHEX4". The empty prefix comes first, so the plain names precede the prefixed ones.
  static const char* const apszPrefixes[] = {"", "S", "I", "IS"};
  struct Base {
    const char* pszName;
    int nMaxDigits;
  };
  // Each base yields its bare name plus one per digit count, under four prefixes: 4 * (6 + 6 + 17)
  // = 116 names. Raising a limit here lengthens the list by four names per step.
  static const Base aBases[] = {{"DEC", 5}, {"HEX", 5}, {"BIN", 16}};
  std::vector<std::string> v;
  // All prefixes of one base are finished before the next base starts: DEC, DEC1 to DEC5, SDEC and
  // so on, ending with ISBIN16, which is therefore the word for FORMATMOD.
  for (const Base& base : aBases)
    for (const char* pszPrefix : apszPrefixes) {
      std::string sName = std::string(pszPrefix) + base.pszName;
      v.push_back(sName);
      for (int n = 1; n <= base.nMaxDigits; n++) v.push_back(sName + std::to_string(n));
    }
  return v;
}

// The list is complete before its reference is returned and is const from then on; growing it
// later could move the strings and leave dangling pointers in the command-word table.
const std::vector<std::string>& FormatModifiers() {
  static const std::vector<std::string> v = BuildFormatModifiers();
  return v;
}

// Each kind's word, filled in load order so that a kind several words share
// keeps the word loaded last (the newest record, which Locate finds); the
// generated names fill the kinds no keyword or modifier has.
static std::vector<const char*> BuildCommandWords() {
  // One slot per kind, with null meaning that no word has been found yet. The later steps test for
  // that null.
  std::vector<const char*> apszWords(NODEKIND_LIMIT, nullptr);
  // Overwrites whatever the slot holds, which is how the last word loaded wins: BANK is entered 33
  // times and ends as "BANKA". Kinds outside the table are skipped, so they cannot write past its
  // end.
  const auto Enter = [&apszWords](int nKind, const char* pszName) {
    if (nKind >= 0 && nKind < NODEKIND_LIMIT) apszWords[(size_t)nKind] = pszName;
  };
  // This order has to match the load order of the symbol table, or CommandWord and Locate would
  // name different words for a shared kind.
  const std::pair<const KeywordEntry*, int> aTables[] = {
      {aStatementWords, nStatementWords}, {aFunctionWords, nFunctionWords}, {aCommandWords, nCommandWords},
      {aIOWords, nIOWords},               {aFurtherIOWords, nFurtherIOWords}};
  for (const auto& [pEntries, nEntries] : aTables)
    for (int i = 0; i < nEntries; i++) Enter(pEntries[i].nKind, pEntries[i].pszName);
  // The loop variable must be a reference. With a copy, c_str would point into a string destroyed
  // at the end of each turn.
  for (const ModifierEntry& mod : VariableModifiers()) Enter(VARMOD, mod.sName.c_str());
  for (const std::string& sName : FormatModifiers()) Enter(FORMATMOD, sName.c_str());
  // Generated names are gathered apart so that the test below sees keywords and modifiers only.
  // Written straight into apszWords, the first generated name of a kind would block later ones;
  // this way the last one wins, as it does for keywords.
  std::vector<const char*> apszGenerated(NODEKIND_LIMIT, nullptr);
  for (int i = 0; i < nGeneratedNames; i++) {
    int nKind = aGeneratedNames[i].nKind;
    if (nKind >= 0 && nKind < NODEKIND_LIMIT && !apszWords[(size_t)nKind])
      apszGenerated[(size_t)nKind] = aGeneratedNames[i].pszName;
  }
  // Only slots still empty take a generated name, and a kind with neither stays null.
  for (size_t n = 0; n < apszWords.size(); n++)
    if (!apszWords[n]) apszWords[n] = apszGenerated[n];
  return apszWords;
}

// The table is built on the first call, and later calls only index it. Negative numbers and those
// from NODEKIND_LIMIT up return null, as do kinds without a word, so callers must check before
// using the text. The text belongs to the tables and must not be freed.
const char* CommandWord(int nCmd) {
  static const std::vector<const char*> apszWords = BuildCommandWords();
  return nCmd >= 0 && nCmd < NODEKIND_LIMIT ? apszWords[(size_t)nCmd] : nullptr;
}
