/*
 * Checks the INI configuration from the raw bytes of its file up to the routines that share it.
 * Tests write a file or set keys, then compare what the typed readers return, which keys a write
 * leaves and what reaches the log. The fixture gives each test its own file and a presenter that
 * records messages and supplies answers. Near the end the registered routines are followed through
 * their whole life: the read at registration, the periodic save, the reload after an outside
 * change and the save at unregistration.
 */
#include "files/uConfigFile.h"

#include "TestFolders.h"
#include "files/uWatch.h"
#include "numbers/uParserMsg.h"
#include "services/uMsg.h"
#include "services/uStatistics.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const std::string Bom = "\xEF\xBB\xBF";

// The order of the members matters: Folders sets the XDG variables before a test body builds a
// configuration, and Presenter must exist before Scope and outlive it.
class ConfigTest : public ::testing::Test {
  protected:
    std::string Path() const { return Folders.Path + "/Test.ini"; }
    std::u16string Name() const { return Folders.Name("Test.ini"); }

    TTestFolders Folders;
    TRecordingPresenter Presenter;
    TScopedPresenter Scope{Presenter};
};

TEST_F(ConfigTest, ReadsTheLineSyntax) {
    WriteBytes(Path(),
               "x=1\r\n[Options\n[Options] x\ra = b\na=b=c\n\n;c\nplain\n[Options]\na=second\n");
    TConfigFile Config(Name());
    // The line x=1 stands before any section and is lost. "[Options" needs no closing bracket, and
    // "[Options] x" keeps its inner one in the name. The two sections called Options are not
    // merged, which makes three.
    ASSERT_EQ(Config.SectionCount(), 3);
    EXPECT_EQ(Config.GetSectionName(0), u"Options");
    EXPECT_EQ(Config.GetSectionName(1), u"Options] x");
    EXPECT_FALSE(Config.ValueExists(u"Options", u"x"));
    const TIniSection& S = Config.Sections()[1];
    // The keys are "a ", "a", ";c" and "plain": spaces around "=" belong to the name and the
    // value, only the first "=" splits, and a line without "=" is a key with an empty value. The
    // blank line adds nothing.
    ASSERT_EQ(S.KeyCount(), 4);
    EXPECT_EQ(S.Keys[0].Name, u"a ");
    EXPECT_EQ(S.Keys[0].Value, u" b");
    EXPECT_EQ(Config.ReadString(u"Options] x", u"a", u"?"), u"b=c");
    EXPECT_EQ(Config.ReadString(u"Options] x", u";c", u"?"), u"");
    EXPECT_EQ(Config.ReadString(u"Options] x", u"plain", u"?"), u"");
    EXPECT_EQ(Config.ReadString(u"Options", u"a", u"?"), u"?"); // the first "Options" has none
    EXPECT_EQ(Config.ReadString(u"None", u"a", u"default"), u"default");
    EXPECT_TRUE(Config.FileSaved());
}

TEST_F(ConfigTest, WritesUtf8WithMarkAndLeavesAnUnchangedFileAlone) {
    {
        TConfigFile Config(Name());
        Config.WriteString(u"A", u"x", u"1");
        Config.WriteString(u"B", u"Name", u"Plze\u0148");
        // Key y joins section A although B was written in between, so the saved file has x and y
        // together.
        Config.WriteString(u"A", u"y", u"");
        EXPECT_FALSE(Config.FileSaved());
    } // the destructor saves
    EXPECT_EQ(ReadBytes(Path()), Bom + "\r\n[A]\r\nx=1\r\ny=\r\n\r\n[B]\r\nName=Plze\xC5\x88\r\n");

    // An old time stamp shows whether the file gets written. Storing the value that is already
    // there is no change, so SaveToFile must leave the time at 1000.
    const timespec Old[2] = {{1000, 0}, {1000, 0}};
    ::utimensat(AT_FDCWD, Path().c_str(), Old, 0);
    TConfigFile Config(Name());
    Config.WriteString(u"A", u"x", u"1");
    Config.SaveToFile();
    EXPECT_TRUE(Config.FileSaved());
    struct stat Info {};
    ::stat(Path().c_str(), &Info);
    EXPECT_EQ(Info.st_mtim.tv_sec, 1000);
}

TEST_F(ConfigTest, AnotherByteOrderMarkIsReadAsAnsi) {
    // FE FF is the mark of UTF-16, yet single bytes follow. The mark must be dropped, or the first
    // line would not begin with "[" and section S would not be found.
    WriteBytes(Path(), "\xFE\xFF[S]\nk=\xE8\n"); // windows-1250 c with caron
    TConfigFile Config(Name());
    EXPECT_EQ(Config.ReadString(u"S", u"k", u""), u"\u010D");
}

TEST_F(ConfigTest, IntegersFollowTheIntegerRule) {
    // The comma in "1,000" is passed over, and in " -+-5x" the two minus signs cancel and the x
    // ends the number. Text without digits gives 0, while an empty value gives the default 77. The
    // last case needs more than 32 bits.
    struct Case {
        std::u16string Stored;
        std::int64_t Expected;
    } Cases[] = {{u"1,000", 1000}, {u" -+-5x", 5},  {u"abc", 0},
                 {u"", 77},        {u"\t-12", -12}, {u"4294967296", 4294967296}};
    TConfigFile Config(Name());
    for (const Case& C : Cases) {
        Config.WriteString(u"N", u"k", C.Stored);
        EXPECT_EQ(Config.ReadNum(u"N", u"k", std::int64_t(77)), C.Expected) << TextToUTF8(C.Stored);
    }
    // 300 does not fit a byte and is not refused: 300 - 256 leaves 44.
    Config.WriteString(u"N", u"k", u"300");
    std::uint8_t Byte = 1;
    Config.RWNum(u"N", u"k", Byte, false);
    EXPECT_EQ(Byte, 44); // cut to eight bits
    bool Flag = false;
    // Any stored number but 0 should count as true, here 2; writing true gives back the plain 1.
    Config.WriteString(u"N", u"b", u"2");
    Config.RWBool(u"N", u"b", Flag, false);
    EXPECT_TRUE(Flag);
    Config.RWBool(u"N", u"b", Flag, true);
    EXPECT_EQ(Config.ReadString(u"N", u"b", u""), u"1");
}

TEST_F(ConfigTest, RealsAreExpressions) {
    TConfigFile Config(Name());
    // 30/60 is worked out before the sum, giving 14.5. MAX and min stand for the ends of the
    // accepted range, and an empty value leaves the default 3.
    struct Case {
        std::u16string Stored;
        long double Expected;
    } Cases[] = {{u"14+30/60", 14.5L}, {u"MAX", 1.1e4932L}, {u"min", -1.1e4932L}, {u"", 3}};
    for (const Case& C : Cases) {
        Config.WriteString(u"R", u"v", C.Stored);
        EXPECT_EQ(Config.ReadNum(u"R", u"v", 3.0L), C.Expected) << TextToUTF8(C.Stored);
    }

    double Value = 0.1;
    // The text must be the short form of the double, not its long double expansion, and reading it
    // back must give exactly the same double.
    Config.RWNum(u"R", u"w", Value, true);
    EXPECT_EQ(Config.ReadString(u"R", u"w", u""), u"0.1");
    Value = 0;
    Config.RWNum(u"R", u"w", Value, false);
    EXPECT_EQ(Value, 0.1);
}

// Keeps the warnings the configuration writes to the log.
class TWarnings : public TLogger {
  public:
    // Installs itself as the main log for its lifetime. The destructor sets the log to null and
    // not to the one before, so two of these must not be alive together.
    TWarnings() : TLogger(mlWarning) { SetMainLog(this); }
    ~TWarnings() override { SetMainLog(nullptr); }
    // Both forms end in the other Add, where Writes drops the levels this logger does not take;
    // the time is not kept.
    void Add(const std::u16string& Line, TMessageLevel Level) override { Add(0, Line, Level); }
    void Add(TDateTime, const std::u16string& Line, TMessageLevel Level) override {
        if (Writes(Level)) Lines.push_back(Line);
    }
    std::vector<std::u16string> Lines;
};

TEST_F(ConfigTest, AValueTheReaderRejectsKeepsTheDefaultAndIsLoggedOnce) {
    // Each of these once ended the reading with an error no caller caught.
    enum TKind { Real, Date, DateTime };
    struct Case {
        TKind Kind;
        std::u16string Stored;
        std::u16string Complaint;
    } Cases[] = {
        {Real, u"abc", u"Undeclared identifier 'abc'"},
        {Real, u"1/0", u"Value INF out of range"},
        {Real, u"ln(0)", u"Floating point division by zero"},
        {Real, u"@", u"Illegal character in input file: '@' ($40)"},
        {Date, u"2011-02-30", u"Invalid date '2011-02-30'."},
        {DateTime, u"2011-13-01 12:00", u"Invalid date '2011-13-01'."},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(TextToUTF8(C.Stored));
        TConfigFile Config(Name());
        TWarnings Log;
        Config.WriteString(u"Options", u"Key", C.Stored);
        switch (C.Kind) {
        case Real: {
            // The two ways of reading differ in where the default comes from: RWNum leaves the
            // variable at 2.5, RWFGF returns the 7 passed to it.
            double Value = 2.5;
            Config.RWNum(u"Options", u"Key", Value, false);
            EXPECT_EQ(Value, 2.5);
            EXPECT_EQ(Config.RWFGF(u"Options", u"Key", 0, 7, false), 7);
            break;
        }
        case Date:
            EXPECT_EQ(Config.ReadDate(u"Options", u"Key", 7), 7);
            break;
        case DateTime:
            EXPECT_EQ(Config.ReadDateTime(u"Options", u"Key", 7), 7);
            break;
        }
        ASSERT_FALSE(Log.Lines.empty());
        // The line names the file, section, key and stored text, then the reason, then the
        // outcome. The Real cases read the key twice, so the test looks at the first line and does
        // not count them.
        const std::u16string& Line = Log.Lines[0];
        EXPECT_TRUE(Line.starts_with(Name() + u" [Options] Key=" + C.Stored + u": "))
            << TextToUTF8(Line);
        EXPECT_NE(Line.find(C.Complaint), std::u16string::npos) << TextToUTF8(Line);
        EXPECT_TRUE(Line.ends_with(u"; the setting keeps its current value"));
        EXPECT_TRUE(Presenter.Messages.empty()); // no dialog per key
    }

    // A huge broken value is quoted shortened.
    TConfigFile Config(Name());
    TWarnings Log;
    Config.WriteString(u"Options", u"Key", std::u16string(100000, u'x'));
    // 100000 characters are stored, but the whole log line, file name included, must stay below
    // 1000.
    EXPECT_EQ(Config.ReadNum(u"Options", u"Key", 3.0L), 3);
    ASSERT_EQ(Log.Lines.size(), 1u);
    EXPECT_LT(Log.Lines[0].size(), 1000u);
}

TEST_F(ConfigTest, ListsOfCountAndNumberedKeys) {
    // A missing number leaves an empty entry, so keys 0 and 2 with a count of 3 give a, empty, c.
    // Of two keys named 0 the first counts, and 01 is not taken for 1. A count that is negative or
    // no number gives an empty list, and one above Limit is cut to it, both without a warning.
    struct Case {
        const char* Stored; // the section's keys, one a line
        std::int32_t Limit;
        std::vector<std::u16string> Expected;
        bool Logged;
    } Cases[] = {
        {"Count=2\n0=a\n1=b\n", 50, {u"a", u"b"}, false},
        {"Count=3\n0=a\n2=c\n", 50, {u"a", u"", u"c"}, false},
        {"1=b\n0=a\nCount=2\n", 50, {u"a", u"b"}, false}, // any order of keys
        {"Count=2\n0=a\n0=second\n01=x\n1=b\n", 50, {u"a", u"b"}, false},
        {"Count=3\n0=a\n1=b\n2=c\n", 2, {u"a", u"b"}, false},
        {"Count=-5\n0=a\n", 50, {}, false},
        {"Count=abc\n0=a\n", 50, {}, false},
        // A count beyond the keys of the section reads only as far as they reach.
        {"Count=2147483647\n0=a\n1=b\n", TConfigFile::MaxListCount, {u"a", u"b", u""}, true},
        {"Count=10000000\n0=a\n", TConfigFile::MaxListCount, {u"a", u""}, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Stored);
        // The constructor reads the file, so each case must be written before its Config is made.
        WriteBytes(Path(), std::string("[F]\n") + C.Stored);
        TConfigFile Config(Name());
        TWarnings Log;
        EXPECT_EQ(Config.ReadList(u"F", u"Count", u"", 0, C.Limit), C.Expected);
        EXPECT_EQ(!Log.Lines.empty(), C.Logged);
    }

    // An absent count gives the default; the entries are read as far as they reach.
    TConfigFile Config(Name());
    Config.WriteString(u"L", u"Line0", u"x");
    // No LineCount is stored, so the default of 2 applies: Line0 gives x and the absent Line1 an
    // empty text. In a section that does not exist the default of 1 still gives one empty entry.
    EXPECT_EQ(Config.ReadList(u"L", u"LineCount", u"Line", 2),
              (std::vector<std::u16string>{u"x", u""}));
    EXPECT_EQ(Config.ReadList(u"None", u"LineCount", u"Line", 1),
              (std::vector<std::u16string>{u""}));
}

TEST_F(ConfigTest, DatesAndTimes) {
    TConfigFile Config(Name());
    // An absent key gives 0 here, not the default 5. The default comes back once the key exists
    // with an empty value, as the next two lines show.
    EXPECT_EQ(Config.ReadDateTime(u"D", u"t", 5), 0);
    Config.WriteString(u"D", u"t", u"");
    EXPECT_EQ(Config.ReadDateTime(u"D", u"t", 5), 5);
    // The whole part counts days and the fraction is the part of the day, so .5 is noon.
    TDateTime Value = 40560.5; // 2011-01-17 12:00
    Config.RWDateTime(u"D", u"t", Value, true);
    EXPECT_EQ(Config.ReadString(u"D", u"t", u""), u"2011-01-17 12:00:00");
    Value = 0;
    Config.RWDateTime(u"D", u"t", Value, false);
    EXPECT_EQ(Value, 40560.5);
    // Date 0 stands for no date and is stored as an empty text, which then reads as the caller's
    // default 7.
    Config.WriteDate(u"D", u"d", 0);
    EXPECT_EQ(Config.ReadString(u"D", u"d", u"?"), u"");
    EXPECT_EQ(Config.ReadDate(u"D", u"d", 7), 7);
}

TEST_F(ConfigTest, ListsTextsPointsAndEnumerations) {
    TConfigFile Config(Name());
    std::vector<std::u16string> Lines{u"1", u"2", u"3", u"4", u"5"};
    Config.RWStrings(u"L", Lines, true);
    // The second, shorter list must remove Line2 to Line4 of the first, or old lines would stay in
    // the file.
    Lines = {u"a", u"b"};
    Config.RWStrings(u"L", Lines, true);
    std::vector<std::u16string> Keys;
    Config.ReadSection(u"L", Keys);
    EXPECT_EQ(Keys, (std::vector<std::u16string>{u"LineCount=2", u"Line0=a", u"Line1=b"}));

    TFileNames Files{u"/a", u"/b", u"/c"};
    Config.RWFileNames(u"F", u"", Files, true);
    Files = {u"/x"};
    Config.RWFileNames(u"F", u"", Files, true);
    // Keys still holds the lines of section L; ReadSection replaces them instead of adding to
    // them.
    Config.ReadSection(u"F", Keys);
    EXPECT_EQ(Keys, (std::vector<std::u16string>{u"Count=1", u"0=/x"}));

    // A value has to fit on one line of the file, so line ends become \r and \n in letters. The
    // backslash is doubled, or a real "\n" in the text could not be told from a line end.
    std::u16string Text = u"a\r\nb\\c \u0148";
    Config.RWMultilineString(u"M", u"t", Text, true);
    EXPECT_EQ(Config.ReadString(u"M", u"t", u""), u"a\\r\\nb\\\\c \u0148");
    Text.clear();
    Config.RWMultilineString(u"M", u"t", Text, false);
    EXPECT_EQ(Text, u"a\r\nb\\c \u0148");

    TPoint Point{3, -4};
    Config.RWPoint(u"P", u"p", Point, true);
    EXPECT_EQ(Config.ReadString(u"P", u"p", u""), u"3;-4");
    // Without a ";" only X is given: it becomes 10, and Y keeps the -4 it had.
    Config.WriteString(u"P", u"p", u"10");
    Config.RWPoint(u"P", u"p", Point, false);
    EXPECT_EQ(Point.X, 10);
    EXPECT_EQ(Point.Y, -4);

    static constexpr std::u16string_view States[] = {u"wsNormal", u"wsMinimized", u"wsMaximized"};
    std::uint8_t State = 2;
    Config.RWEnum(u"E", u"TWindowState", States, State, true);
    EXPECT_EQ(Config.ReadString(u"E", u"WindowState", u""), u"wsMaximized");
    // The key is the type name without its T. A value may be stored by name or by number. The
    // cases share State: "bad" is expected to give 0, which the case before it has already set.
    for (auto [Stored, Expected] : {std::pair{u"wsMinimized", 1}, {u"0", 0}, {u"bad", 0}}) {
        Config.WriteString(u"E", u"WindowState", Stored);
        Config.RWEnum(u"E", u"TWindowState", States, State, false);
        EXPECT_EQ(State, Expected);
    }
}

TEST_F(ConfigTest, WindowPlacementKeepsNormalBoundsOfAMaximizedWindow) {
    TConfigFile Config(Name());
    TFormPos Pos{0, 10, 20, 300, 200};
    // The two flags say whether the window can be sized and whether to save. A fixed window stores
    // its position alone, with no size and no state.
    RWFormPos(Config, u"fFixed", Pos, false, true);
    std::vector<std::u16string> Keys;
    Config.ReadSection(u"fFixed", Keys);
    EXPECT_EQ(Keys, (std::vector<std::u16string>{u"Left=10", u"Top=20"}));

    RWFormPos(Config, u"fSized", Pos, true, true);
    Pos = {1, 50, 60, 700, 500}; // minimized: stored as a normal window
    RWFormPos(Config, u"fSized", Pos, true, true);
    // Only WindowState changes in the file. The bounds 50, 60, 700 and 500 come from the minimized
    // step before, so a later start can restore the window to them.
    Pos = {2, 0, 0, 1920, 1080}; // maximized: the normal bounds of the file stay
    RWFormPos(Config, u"fSized", Pos, true, true);
    Config.ReadSection(u"fSized", Keys);
    EXPECT_EQ(Keys, (std::vector<std::u16string>{u"WindowState=wsMaximized", u"Width=700",
                                                 u"Height=500", u"Left=50", u"Top=60"}));
    TFormPos Read{0, 1, 2, 3, 4};
    RWFormPos(Config, u"fSized", Read, true, false);
    EXPECT_EQ(Read.WindowState, 2);
    EXPECT_EQ(Read.Left, 50);
    EXPECT_EQ(Read.Top, 60);
    EXPECT_EQ(Read.Width, 700);
    EXPECT_EQ(Read.Height, 500);
    TFormPos Missing{0, 1, 2, 3, 4}; // absent keys keep the given defaults
    RWFormPos(Config, u"fNone", Missing, true, false);
    EXPECT_EQ(Missing.Left, 1);
    EXPECT_EQ(Missing.Height, 4);
}

// MenuItemKey cuts a number at the end, with the "_" before it. ComponentKey cuts a leading
// control type such as Edit or ComboBox and then keeps the number, so ComboBoxItems1 gives Items1;
// a name without such a type loses its number, as Map2 does.
TEST(ConfigKeys, KeysFromControlNames) {
    struct Case {
        std::u16string Name, MenuKey, ComponentKey;
    } Cases[] = {{u"Map2", u"Map", u"Map"},
                 {u"Sort_12", u"Sort", u"Sort"},
                 {u"EditCX", u"EditCX", u"CX"},
                 {u"ComboBoxItems1", u"ComboBoxItems", u"Items1"},
                 {u"FlatButtonUp", u"FlatButtonUp", u"Up"},
                 {u"cbIgnoreCaseSensitive", u"cbIgnoreCaseSensitive", u"cbIgnoreCaseSensitive"}};
    for (const Case& C : Cases) {
        EXPECT_EQ(MenuItemKey(C.Name), C.MenuKey);
        EXPECT_EQ(ComponentKey(C.Name), C.ComponentKey);
    }
}

TEST_F(ConfigTest, RegisteredRoutinesReadWriteAndReloadAfterAnOutsideChange) {
    WriteBytes(Path(), Bom + "[Options]\r\nCount=5\r\n");
    std::int32_t Count = 1;
    int Calls = 0;
    const auto Routine = [&](TConfigFile& Config, bool Save) {
        ++Calls;
        Config.RWNum(u"Options", u"Count", Count, Save);
    };
    {
        TConfigFile Config(Name());
        // Registration calls the routine at once with Save false, which takes the 5 from the file.
        // The address of Count is the key under which it is removed later.
        Config.RegisterRW(&Count, [&](bool Save) { Routine(Config, Save); });
        EXPECT_EQ(Count, 5);
        Count = 6;
        // Tick takes the time in milliseconds as an argument, so the test can pass the minute
        // between saves without waiting: 59 s is too early, 61 s saves.
        Config.Tick(TickCount() + 59000);
        EXPECT_NE(ReadBytes(Path()).find("Count=5"), std::string::npos);
        Config.Tick(TickCount() + 61000); // the periodic save writes and starts watching
        EXPECT_NE(ReadBytes(Path()).find("Count=6"), std::string::npos);
        ASSERT_EQ(WatchedFiles().size(), 1u);

        WriteBytes(Path(), Bom + "[Options]\r\nCount=9\r\n");
        // A time stamp far from that of the save makes the outside change visible even if both
        // writes fall into one step of the file system's clock.
        const timespec Later[2] = {{2000000000, 0}, {2000000000, 0}};
        ::utimensat(AT_FDCWD, Path().c_str(), Later, 0);
        // Answer 0 accepts the reload, so the routine reads 9 over the 6 in memory.
        Presenter.Answers = {0};
        WatchActivated();
        EXPECT_EQ(Count, 9);
        Count = 10;
        // Unregistering calls the routine a last time with Save true, so the 10 set just before is
        // stored.
        Config.UnregisterRW(&Count, [&](bool Save) { Routine(Config, Save); });
        int Stray = 0;
        // The address of Stray was not registered, yet the routine passed in is still called once
        // to save.
        Config.UnregisterRW(&Stray, [&](bool Save) { Stray += Save; });
        EXPECT_EQ(Stray, 1);
        Config.Tick(TickCount() + 200000);
    }
    EXPECT_TRUE(WatchedFiles().empty());
    // The destructor of Config has written the file and ended the watching. The later Tick made no
    // call, as no routine was left.
    EXPECT_EQ(ReadBytes(Path()), Bom + "\r\n[Options]\r\nCount=10\r\n");
    EXPECT_EQ(Calls, 4); // registration, periodic save, reload, unregistration
}

TEST_F(ConfigTest, StatisticsCountStartsAndKeepTheirKeys) {
    {
        TConfigFile Config(Name());
        RWStatistics(&Config, false);
        // Reading the statistics counts the start itself: without a file 0 becomes 1, and further
        // down the stored 7 becomes 8.
        EXPECT_EQ(Statistics().RunCount, 1u);
        EXPECT_TRUE(IsFirstRun());
        RWStatistics(&Config, true);
        std::vector<std::u16string> Keys;
        Config.ReadSection(u"Statistics", Keys);
        ASSERT_EQ(Keys.size(), 7u);
        EXPECT_EQ(Keys[1], u"RunCount=1");
    }
    // Must come after the block above, whose Config saves in its destructor and would overwrite
    // this text.
    WriteBytes(Path(), "[Statistics]\nRunCount=7\nRunTime=3600000\n");
    TConfigFile Config(Name());
    RWStatistics(&Config, false);
    EXPECT_EQ(Statistics().RunCount, 8u);
    EXPECT_FALSE(IsFirstRun());
    RWStatistics(&Config, true);
    // The time of the current run is added to the stored 3600000, so the sum can only be bounded
    // from below.
    EXPECT_GE(Config.ReadNum(u"Statistics", u"RunTime", std::int64_t(0)), 3600000);
}

} // namespace
