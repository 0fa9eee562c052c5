/*
 * Checks the log from the layout of one line up to the program-wide log, mostly by reading back
 * the bytes of real files in temporary folders. A TLog opens its file when constructed and writes
 * its closing line when destroyed, so tests of complete files end the log's life before they read.
 * The MainLog tests do the same with StartLog and FreeLog, and first take away lines left waiting
 * by earlier tests, since that store is shared by the whole process.
 */
#include "log/uLog.h"

#include "TestFolders.h"
#include "files/uParams.h"
#include "services/uMsg.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

std::size_t Count(const std::string& Text, const std::string& Part) {
    std::size_t N = 0;
    // The search resumes one character after each hit, so overlapping hits count: "aa" is found
    // twice in "aaa".
    for (std::size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1))
        ++N;
    return N;
}

// Local noon of a day, so that the date holds in every time zone.
std::timespec LocalNoon(int Year, int Month, int Day) {
    std::tm Fields{};
    Fields.tm_year = Year - 1900;
    Fields.tm_mon = Month - 1;
    Fields.tm_mday = Day;
    Fields.tm_hour = 12;
    // A negative value lets mktime find out whether daylight saving time applies on that date.
    Fields.tm_isdst = -1;
    return {std::mktime(&Fields), 0};
}

TEST(Log, LineLayout) {
    // 2011-01-17 18:00:00.250 as a date-time value.
    const TDateTime Time = 40560 + (18 * 3600 + 0.25) / 86400;
    // Line breaks and backslashes in the text are escaped, so a message stays on one line and can
    // be told from one that contained a literal \n.
    EXPECT_EQ(LogLine(Time, u"a\nb\\c", mlWarning), u"2011-01-17 18:00:00.250\tW\ta\\nb\\\\c\r\n");
    // The time takes 23 characters and its tab one more, so position 24 is the level letter.
    EXPECT_EQ(LogLine(Time, u"x", mlFatalError).substr(24), u"F\tx\r\n");
    EXPECT_EQ(LogLine(Time, u"x", mlConfirmation).substr(24), u"C\tx\r\n");
}

TEST(Log, LevelFromParameterValue) {
    struct Case {
        const char16_t* Value;
        TMessageLevel Level;
    };
    // A leading 0 switches logging off whatever follows, names match in any letter case, and empty
    // or unknown text falls back to mlInformation.
    for (const Case& C :
         {Case{u"", mlInformation}, Case{u"0", mlNone}, Case{u"0abc", mlNone},
          Case{u"debug", mlDebug}, Case{u"WARNING", mlWarning}, Case{u"none", mlNone},
          Case{u"fatal error", mlInformation}, Case{u"nonsense", mlInformation}})
        EXPECT_EQ(LogLevelFromText(C.Value), C.Level) << TextToUTF8(C.Value);
}

class LogFile : public ::testing::Test {
  protected:
    TTempFolder Folder;
    std::string Path(const std::string& Below) const { return Folder.Path + "/" + Below; }
};

TEST_F(LogFile, LargeLogIsArchivedByItsDate) {
    struct Case {
        std::int64_t Size;
        bool ArchiveTaken; // a file of the archive name exists already
        bool Archived;
    };
    // The limit itself is still allowed: a log is archived from one byte more. In the last case
    // the size would call for it, but the archive name is taken, so the old log is continued.
    for (const Case& C : {Case{LogArchiveSize, false, false}, Case{LogArchiveSize + 1, false, true},
                          Case{5 << 20, true, false}}) {
        SCOPED_TRACE(C.Size);
        // The cases share one folder, so the files of the previous case must go first.
        std::filesystem::remove(Path("Daylark.log"));
        std::filesystem::remove(Path("Daylark_2011-01-17.log"));
        const std::string Old(std::size_t(C.Size), 'o');
        WriteBytes(Path("Daylark.log"), Old);
        if (C.ArchiveTaken) WriteBytes(Path("Daylark_2011-01-17.log"), "taken");
        const std::timespec Day = LocalNoon(2011, 1, 17);
        const std::timespec Times[2] = {Day, Day};
        // The date goes into the archive name, so it is set after the contents are written;
        // writing would move it to today.
        ASSERT_EQ(::utimensat(AT_FDCWD, Path("Daylark.log").c_str(), Times, 0), 0);
        {
            TLog Log(Folder.Name("Daylark.log"), mlInformation, true);
            EXPECT_EQ(Log.FileName(), Folder.Name("Daylark.log"));
        }
        const std::string Now = ReadBytes(Path("Daylark.log"));
        if (C.Archived) {
            EXPECT_EQ(ReadBytes(Path("Daylark_2011-01-17.log")), Old);
            // rfind with position 0 tests only the start of the text. A new file begins with the
            // UTF-8 mark and the heading, while a continued one gets no second heading.
            EXPECT_EQ(Now.rfind("\xEF\xBB\xBF;Local Date Time\tType\tMessage\r\n", 0), 0u);
        } else {
            EXPECT_EQ(Now.rfind(Old, 0), 0u);
            EXPECT_EQ(Count(Now, ";Local Date Time"), 0u);
        }
        EXPECT_EQ(Count(Now, "\tI\tStarted Version "), 1u);
        EXPECT_EQ(Count(Now, "\tI\tFinished\r\n"), 1u);
    }
}

TEST_F(LogFile, UnopenableNamesAreSkipped) {
    // A folder in the way of each name: Daylark.log, Daylark1.log, Daylark12.log, ...
    std::string Digits;
    for (int Blocked = 0; Blocked < 9; ++Blocked) {
        // Digits are appended, not counted up, so the names run 1, 12, 123.
        if (Blocked > 0) Digits += char('0' + Blocked);
        // The log opened below made the next name a file; it becomes a folder in its turn.
        std::filesystem::remove(Path("Daylark" + Digits + ".log"));
        std::filesystem::create_directory(Path("Daylark" + Digits + ".log"));
        // With three names blocked the fourth is used, which shows that the search goes on past
        // the first alternative.
        if (Blocked == 2) {
            TLog Log(Folder.Name("Daylark.log"), mlInformation, true);
            EXPECT_EQ(Log.FileName(), Folder.Name("Daylark123.log"));
        }
    }
    TLog Log(Folder.Name("Daylark.log"), mlInformation, true);
    EXPECT_EQ(Log.FileName(), u"");
    // After nine blocked names the log has no file; adding a line must still return normally.
    Log.Add(u"lost", mlError);
}

TEST_F(LogFile, LinesWaitUntilFlushWhenNotWritingDirectly) {
    TLog Log(Folder.Name("w.log"), mlInformation, false);
    Log.Add(u"kept back", mlWarning);
    // Only the mark is on disk yet; everything else waits in memory.
    EXPECT_EQ(ReadBytes(Path("w.log")), "\xEF\xBB\xBF");
    Log.Flush();
    EXPECT_EQ(Count(ReadBytes(Path("w.log")), "\tW\tkept back\r\n"), 1u);
}

TEST(MainLog, MessagesAndFileLinesFollowTheLoggingLevel) {
    TTestFolders Folders;
    TRecordingPresenter Presenter;
    TScopedPresenter Scope(Presenter);
    // Messages of earlier tests, raised without a log, are not this log's business.
    TakeUnloggedLines();
    StartLog();
    ASSERT_NE(MainLog(), nullptr);
    const std::u16string Probe = Folders.Name("probe.txt");
    WriteBytes(Folders.Path + "/probe.txt", "x");
    std::string Bytes;

    // Read at the starting level, this file leaves no line; the same read after -Log=Debug does,
    // hence the count of 1 below.
    ReadBufferFromFile(Probe, Bytes);
    ErrorMsg(u"first\nsecond");
    ProcessParam(u"-Log=Debug", WorkDir);
    EXPECT_TRUE(MainLogWrite(mlDebug));
    ReadBufferFromFile(Probe, Bytes);
    ProcessParam(u"--log=0", WorkDir);
    ErrorMsg(u"not logged");
    // Without a value the parameter brings back the ordinary level. Logging would otherwise still
    // be off in FreeLog, and the closing line checked at the end would be missing.
    ProcessParam(u"-Log", WorkDir);
    FreeLog();
    EXPECT_EQ(MainLog(), nullptr);
    ErrorMsg(u"after the log");

    const std::string Log = ReadBytes(TextToUTF8(MainLogFile));
    const std::string Opening = "\tD\tOpening for Read Only " + Folders.Path + "/probe.txt\r\n";
    EXPECT_EQ(Count(Log, Opening), 1u);
    EXPECT_EQ(Count(Log, "\tE\tfirst\\nsecond\r\n"), 1u);
    EXPECT_EQ(Count(Log, "not logged"), 0u);
    EXPECT_EQ(Count(Log, "after the log"), 0u);
    // The log's own writes never show up as file lines in it.
    EXPECT_EQ(Count(Log, "Daylark.log"), 0u);
    EXPECT_TRUE(Log.ends_with("\tI\tFinished\r\n"));
}

// The folders are checked before the log can start; what went wrong there is written when it
// does, after its start line, and only once.
TEST(MainLog, MessagesFromBeforeTheLogAreWrittenWhenItStarts) {
    TTestFolders Folders;
    TRecordingPresenter Presenter;
    TScopedPresenter Scope(Presenter);
    TakeUnloggedLines();
    ErrorMsg(u"Temporary folder %1 is not a folder of this user; it is not used.", {u"/run/x"});
    Warning(u"early warning");
    StartLog();
    FreeLog();
    // The second start continues the same file; had the waiting messages not been removed by the
    // first, they would appear twice.
    StartLog();
    FreeLog();
    const std::string Log = ReadBytes(TextToUTF8(MainLogFile));
    const std::size_t Refused =
        Log.find("\tE\tTemporary folder '/run/x' is not a folder of this user; it is not used.\r\n");
    ASSERT_NE(Refused, std::string::npos) << Log;
    // If the start line were absent, find would return npos, the largest value, and this check
    // would fail as well.
    EXPECT_LT(Log.find("\tI\tStarted Version "), Refused);
    EXPECT_EQ(Count(Log, "\tW\tearly warning\r\n"), 1u);
    EXPECT_EQ(Count(Log, "Temporary folder '/run/x'"), 1u);
}

} // namespace
