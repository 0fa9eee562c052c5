/*
 * Exercises TFile and the whole-file helpers on real files in a test folder, from byte order
 * marks, charsets and line reading to locks, statistics and saving through a copy that replaces
 * the target at close. Most tests plant bytes, run one operation and compare three things: its
 * result, the bytes left on disk and the messages shown. The FileTest fixture supplies the folder
 * and a presenter that records messages and can answer their buttons, so failing calls return
 * instead of waiting for a user. Tests that change process-wide limits or signal handling put them
 * back before they check results.
 */
#include "files/uFile.h"

#include "TestFolders.h"
#include "files/uFiles.h"
#include "services/uMsg.h"
#include "services/uStatistics.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace {

using namespace std::string_literals;

// Keeps the log lines the file layer writes.
class TLineRecorder : public TLogger {
  public:
    // Makes itself the main log for its lifetime. The destructor must sign it off, or the file
    // layer would go on logging to a destroyed object; a main log set earlier is not restored.
    explicit TLineRecorder(TMessageLevel Level) : TLogger(Level) { SetMainLog(this); }
    ~TLineRecorder() override { SetMainLog(nullptr); }
    void Add(const std::u16string& Line, TMessageLevel Level) override { Add(0, Line, Level); }
    void Add(TDateTime, const std::u16string& Line, TMessageLevel Level) override {
        // The level test keeps the recorder as selective as a real log, which lets a test check
        // that raising the level silences the transfer lines.
        if (Writes(Level)) Lines.push_back(Line);
    }
    // Compares whole lines, so a test has to give the full text including the file name.
    bool Has(const std::u16string& Line) const {
        return std::find(Lines.begin(), Lines.end(), Line) != Lines.end();
    }
    std::vector<std::u16string> Lines;
};

class FileTest : public ::testing::Test {
  protected:
    TTestFolders Folders;
    TRecordingPresenter Presenter;
    TScopedPresenter Scope{Presenter};

    // Name and Path lead to the same file: Name is the UTF-16 form that TFile takes, Path the byte
    // string for system calls.
    std::u16string Name(const std::string& Below) const { return Folders.Name(Below); }
    std::string Path(const std::string& Below) const { return Folders.Path + "/" + Below; }

    // Uses EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns lines.
    std::vector<std::u16string> ReadLines(const std::string& File, TFileCharset* Found = nullptr) {
        TFile F;
        EXPECT_TRUE(F.Open(Name(File), fmReadOnly));
        // Asked after Open, since it is Open that looks at the mark and sets the charset.
        if (Found) *Found = F.Charset();
        std::vector<std::u16string> Lines;
        for (std::u16string Line; F.Readln(Line);)
            Lines.push_back(Line);
        EXPECT_TRUE(F.Close());
        return Lines;
    }
};

TEST_F(FileTest, MarksAreDetectedAndSkipped) {
    struct Case {
        std::string Bytes;
        TFileCharset Charset;
        // Counts the bytes behind the mark: the first case has 8 bytes, 3 of them the mark, which
        // leaves 5.
        std::int64_t Size;
        std::vector<std::u16string> Lines;
    };
    // FF FE starts both the UTF-16 and the UTF-32 little-endian mark, so the two zero bytes must
    // decide for the longer one. The UTF-7 mark needs its fourth character: "+/v" alone is plain
    // text. A file with just a mark has no lines, like an empty one.
    for (const Case& C : std::vector<Case>{
             {"\xEF\xBB\xBF\xC5\x99\x61\r\n", fcUTF8, 5, {u"\u0159a"}},
             {"\xFF\xFE"
              "a\0\r\0\n\0\x59\x01"s,
              fcUTF16LE,
              8,
              {u"a", u"\u0159"}},
             {"\xFE\xFF\0a"s, fcUTF16BE, 2, {u""}},
             {"\xFF\xFE\0\0text"s, fcUTF32LE, 4, {u""}},
             {"+/v8-", fcUTF7a, 1, {u""}},
             {"\xE9t\xE9", fcAnsi, 3, {u"\u00E9t\u00E9"}},
             {"+/v", fcAnsi, 3, {u"+/v"}},
             {"\xEF\xBB\xBF", fcUTF8, 0, {}},
             {"", fcAnsi, 0, {}},
         }) {
        SCOPED_TRACE(C.Bytes);
        WriteBytes(Path("m"), C.Bytes);
        TFile F;
        ASSERT_TRUE(F.Open(Name("m"), fmReadOnly));
        EXPECT_EQ(F.Charset(), C.Charset);
        EXPECT_EQ(F.FileSize(), C.Size);
        std::vector<std::u16string> Lines;
        for (std::u16string Line; F.Readln(Line);)
            Lines.push_back(Line);
        EXPECT_TRUE(F.Close());
        EXPECT_EQ(Lines, C.Lines);
    }
    // Only the charsets that can be read as text come without a warning.
    ASSERT_EQ(Presenter.Messages.size(), 3u);
    // The three warnings belong to UTF-16 big-endian, UTF-32 and UTF-7. Such a file still opens
    // and gives a single empty line.
    EXPECT_EQ(Presenter.Messages[0].Text, u"Unsupported charset in file %1");
    EXPECT_EQ(Presenter.Messages[0].Param, std::vector<std::u16string>{Name("m")});
}

// Either flag makes the mark ordinary content, so the size is 3 + 3 = 6 bytes.
TEST_F(FileTest, MarkDetectionCanBeTurnedOff) {
    WriteBytes(Path("m"), "\xEF\xBB\xBF"
                          "abc");
    for (std::uint32_t Flags : {ffNoByteOrderMark, ffUnbuffered}) {
        TFile F;
        ASSERT_TRUE(F.Open(Name("m"), fmReadOnly, Flags));
        EXPECT_EQ(F.FileSize(), 6);
        EXPECT_EQ(F.Charset(), fcUTF8); // the constructor's charset, not a detected one
    }
}

// A line feed ends a line, and carriage returns are dropped wherever they stand, so "c\rd" reads
// as "cd". A final line feed closes the last line and does not open an empty one: "a\n" is one
// line, "a\n\n" two.
TEST_F(FileTest, LineEnds) {
    struct Case {
        std::string Bytes;
        std::vector<std::string> Lines;
    };
    for (const Case& C : std::vector<Case>{
             {"a\r\nb\nc\rd", {"a", "b", "cd"}},
             {"a\n", {"a"}},
             {"a\n\n", {"a", ""}},
             {"\n", {""}},
             {"", {}},
         }) {
        WriteBytes(Path("l"), C.Bytes);
        TFile F;
        F.SetDefaultCharset(fcAnsi);
        ASSERT_TRUE(F.Open(Name("l"), fmReadOnly));
        std::vector<std::string> Lines;
        for (std::string Line; F.ReadlnNoConversion(Line);)
            Lines.push_back(Line);
        EXPECT_EQ(Lines, C.Lines) << C.Bytes;
    }
}

// The Czech line fits windows-1250 and survives in each charset. The third line does not: its two
// Japanese characters and the emoji become question marks, and the emoji gives a single one
// although it takes two UTF-16 units.
TEST_F(FileTest, TextRoundTripsThroughEveryCharset) {
    const std::vector<std::u16string> Lines = {
        u"P\u0159\u00EDli\u0161 \u017Elu\u0165ou\u010Dk\u00FD", u"", u"\u65E5\u672C \U0001F600",
        u"end"};
    struct Case {
        TFileCharset Charset;
        std::string Mark;
        std::u16string ThirdLine; // what survives of the characters outside windows-1250
    };
    for (const Case& C : {Case{fcAnsi, "", u"?? ?"}, Case{fcUTF8, "\xEF\xBB\xBF", Lines[2]},
                          Case{fcUTF16LE, "\xFF\xFE", Lines[2]}}) {
        SCOPED_TRACE(int(C.Charset));
        {
            // The inner block ends the writer's life before the file is read back, and Close has
            // to succeed first because the new content appears under the name only then.
            TFile F;
            F.SetCharset(C.Charset);
            ASSERT_TRUE(F.Open(Name("t"), fmRewrite));
            for (const std::u16string& Line : Lines)
                ASSERT_TRUE(F.Writeln(Line));
            ASSERT_TRUE(F.Close());
        }
        EXPECT_EQ(ReadBytes(Path("t")).substr(0, C.Mark.size()), C.Mark);
        TFileCharset Found;
        std::vector<std::u16string> Expected = Lines;
        Expected[2] = C.ThirdLine;
        EXPECT_EQ(ReadLines("t", &Found), Expected);
        EXPECT_EQ(Found, C.Charset);
    }
}

TEST_F(FileTest, BadBytesBecomeReplacementCharacters) {
    // A cut UTF-8 sequence and a stray continuation byte; a UTF-16 file of odd length.
    WriteBytes(Path("u8"), "\xEF\xBB\xBF"
                           "a\xC3(\x80z");
    // C3 announces a second byte, but "(" cannot be one. The lone C3 is replaced and the bracket
    // kept; the stray 80 is replaced by itself.
    EXPECT_EQ(ReadLines("u8"), std::vector<std::u16string>{u"a\uFFFD(\uFFFDz"});
    WriteBytes(Path("u16"), "\xFF\xFEx\0y"s);
    // The last byte is half a UTF-16 unit. It is dropped without a replacement character.
    EXPECT_EQ(ReadLines("u16"), std::vector<std::u16string>{u"x"});
}

TEST_F(FileTest, LinesCrossTheWindow) {
    // A line longer than the 128 KiB window, then one whose line end is the last byte of
    // the third window (position 393215).
    const std::string Long(300000, 'x');
    // The first line takes 300000 + 2 bytes, so this one starts at 300002 and its 93213 characters
    // end at 393214. The line feed is then the last byte of the third window, and "tail" begins in
    // a window not yet loaded.
    const std::string Edge(393215 - 300002, 'y');
    WriteBytes(Path("w"), Long + "\r\n" + Edge + "\n" + "tail");
    TFile F;
    ASSERT_TRUE(F.Open(Name("w"), fmReadOnly));
    std::string Line;
    ASSERT_TRUE(F.ReadlnNoConversion(Line));
    EXPECT_EQ(Line, Long);
    ASSERT_TRUE(F.ReadlnNoConversion(Line));
    EXPECT_EQ(Line, Edge);
    ASSERT_TRUE(F.ReadlnNoConversion(Line));
    EXPECT_EQ(Line, "tail");
    // The last line counts without a line feed of its own; after it the result is false.
    EXPECT_FALSE(F.ReadlnNoConversion(Line));
}

TEST_F(FileTest, PositionsBeyondFourGiB) {
    // 5 GiB + 7 needs more than 32 bits. An offset cut to 32 bits would land at 1 GiB + 7 and the
    // size below would come out wrong.
    const std::int64_t Far = (std::int64_t(5) << 30) + 7;
    TFile F;
    // Without protection the file itself is written, not a copy. Seeking past the end leaves a
    // hole, so on usual file systems the huge size takes little disk space.
    F.SetProtection(false);
    ASSERT_TRUE(F.Open(Name("big"), fmReadAndWrite));
    ASSERT_TRUE(F.Seek(Far));
    ASSERT_TRUE(F.BlockWrite("xyz", 3));
    EXPECT_EQ(F.FileSize(), Far + 3);
    ASSERT_TRUE(F.Seek(Far + 1));
    char Back[2];
    ASSERT_TRUE(F.BlockRead(Back, 2));
    EXPECT_EQ(std::string(Back, 2), "yz");
    EXPECT_TRUE(F.Eof());
    EXPECT_TRUE(F.Close());
}

// The three bytes that exist are consumed although the call reports failure, so a caller cannot
// simply repeat the read: the position is already 3.
TEST_F(FileTest, ShortReadWarns) {
    WriteBytes(Path("s"), "abc");
    TFile F;
    ASSERT_TRUE(F.Open(Name("s"), fmReadOnly));
    char Buf[10];
    EXPECT_FALSE(F.BlockRead(Buf, 10));
    EXPECT_EQ(F.FilePos(), 3);
    ASSERT_EQ(Presenter.Messages.size(), 1u);
    EXPECT_EQ(Presenter.Messages[0].Text, u"Reading only 3 bytes/10 bytes from " + Name("s"));
}

TEST_F(FileTest, ProtectedRewriteReplacesOnlyAtClose) {
    WriteBytes(Path("p.csv"), "old");
    ::chmod(Path("p.csv").c_str(), 0640);
    // No name of the copy shows in the folder, while the new content is written or after.
    const auto FolderSize = [&] {
        // Counts the names in the folder, which would show a copy under whatever name it had.
        return std::distance(std::filesystem::directory_iterator(Folders.Path), {});
    };
    const auto Before = FolderSize();
    {
        TFile F;
        ASSERT_TRUE(F.Open(Name("p.csv"), fmRewrite));
        ASSERT_TRUE(F.Write(u"new"));
        ASSERT_TRUE(F.FlushFileBuffers());
        // Flushing pushes out the new content, yet the name still leads to the old file; the
        // exchange happens in Close.
        EXPECT_EQ(ReadBytes(Path("p.csv")), "old");
        EXPECT_EQ(FolderSize(), Before);
        ASSERT_TRUE(F.Close());
    }
    // Without a charset chosen, the text is written as UTF-8 with its mark.
    EXPECT_EQ(ReadBytes(Path("p.csv")), "\xEF\xBB\xBFnew");
    struct stat Status {};
    ASSERT_EQ(::stat(Path("p.csv").c_str(), &Status), 0);
    // The new file takes over the permissions of the one it replaces, 0640 here, instead of those
    // a newly created file would get.
    EXPECT_EQ(Status.st_mode & 07777, 0640u);
    EXPECT_EQ(FolderSize(), Before);

    // Left open, the object is forced closed: the old content stays and the copy goes.
    {
        TFile F;
        ASSERT_TRUE(F.Open(Name("p.csv"), fmRewrite));
        // This write succeeds, but without a call to Close it never reaches the target. The
        // destructor drops it and reports that it had to.
        ASSERT_TRUE(F.Write(u"never"));
    }
    EXPECT_EQ(ReadBytes(Path("p.csv")), "\xEF\xBB\xBFnew");
    EXPECT_EQ(FolderSize(), Before);
    ASSERT_EQ(Presenter.Messages.size(), 1u);
    EXPECT_EQ(Presenter.Messages[0].Text, u"Forcing close of file %1.");
}

TEST_F(FileTest, ReadAndWriteWorksOnACopy) {
    WriteBytes(Path("rw"), "\xEF\xBB\xBF"
                           "abcdef");
    TFile F;
    ASSERT_TRUE(F.Open(Name("rw"), fmReadAndWrite));
    EXPECT_EQ(F.FileSize(), 6);
    // Positions are counted from behind the mark: 2 is byte 5 of the file, so XY replaces "cd" and
    // the mark stays whole.
    ASSERT_TRUE(F.Seek(2));
    ASSERT_TRUE(F.WriteNoConversion("XY"));
    EXPECT_EQ(ReadBytes(Path("rw")), "\xEF\xBB\xBF"
                                     "abcdef");
    ASSERT_TRUE(F.Close());
    EXPECT_EQ(ReadBytes(Path("rw")), "\xEF\xBB\xBF"
                                     "abXYef");
}

// The save has to find the link's target and replace that. Renaming a new file onto the link's own
// name would turn the link into a regular file and leave the target old.
TEST_F(FileTest, RewriteThroughALinkKeepsTheLink) {
    WriteBytes(Path("target"), "old");
    ASSERT_EQ(::symlink("target", Path("link").c_str()), 0);
    ASSERT_TRUE(WriteBufferToFile(Name("link"), "new"));
    EXPECT_EQ(ReadBytes(Path("target")), "new");
    struct stat Status {};
    ASSERT_EQ(::lstat(Path("link").c_str(), &Status), 0);
    EXPECT_TRUE(S_ISLNK(Status.st_mode));
}

TEST_F(FileTest, PlantedTemporaryLinkIsNotFollowed) {
    // Someone able to write into the folder points the temporary name at another file.
    WriteBytes(Path("victim"), "keep");
    // Opening ~doc for writing in the ordinary way would follow this link and put the content into
    // victim.
    ASSERT_EQ(::symlink(Path("victim").c_str(), Path("~doc").c_str()), 0);
    ASSERT_TRUE(WriteBufferToFile(Name("doc"), "content"));
    EXPECT_EQ(ReadBytes(Path("victim")), "keep");
    EXPECT_EQ(ReadBytes(Path("doc")), "content");
}

// Names beside the target belong to the user, whatever they look like: a save neither
// removes them nor is stopped by them.
TEST_F(FileTest, SavingLeavesTheUsersNamesBesideTheTargetAlone) {
    struct Case {
        const char* What;
        std::function<void(const std::string&)> Plant;
        std::function<bool(const std::string&)> Intact;
    };
    const std::vector<Case> Cases = {
        {"a file of the user's named like a copy",
         [](const std::string& P) { WriteBytes(P, "mine"); },
         [](const std::string& P) { return ReadBytes(P) == "mine"; }},
        {"a name the user may not remove, as another user's in a shared folder",
         [](const std::string& P) {
             std::filesystem::create_directory(P);
             WriteBytes(P + "/inside", "theirs");
         },
         [](const std::string& P) { return ReadBytes(P + "/inside") == "theirs"; }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        std::filesystem::remove_all(Path("~notes.csv"));
        C.Plant(Path("~notes.csv"));
        ASSERT_TRUE(WriteStringToFile(Name("notes.csv"), u"new", false, fcAnsi));
        EXPECT_EQ(ReadBytes(Path("notes.csv")), "new");
        EXPECT_TRUE(C.Intact(Path("~notes.csv")));
        EXPECT_TRUE(Presenter.Messages.empty());
    }
}

// Saving onto a folder, a pipe or a socket replaces nothing and waits for nobody, through
// either whole-file writer; a link to one is the same.
TEST_F(FileTest, OnlyARegularFileIsReplaced) {
    // A save that waits for a reader of the pipe ends the test here rather than hang it.
    ::alarm(30);
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir(Path("folder").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(Path("pipe").c_str(), Path("link").c_str()), 0);
    const int Socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    // Address starts out all zeros and at most one byte less than the array is copied, so the path
    // keeps its ending zero. The bind that follows creates the name in the folder.
    std::strncpy(Address.sun_path, Path("socket").c_str(), sizeof Address.sun_path - 1);
    ASSERT_EQ(::bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);

    struct Case {
        const char* Name;
        // For the link this is the pipe: the link is resolved before the kind of file is checked,
        // and the user is told the name that is really in the way.
        const char* Target; // what the message names
        mode_t Type;
    };
    const std::function<bool(const std::u16string&)> Writers[] = {
        [](const std::u16string& N) { return WriteBufferToFile(N, "binary"); },
        [](const std::u16string& N) { return WriteStringToFile(N, u"text", false, fcUTF8); },
    };
    for (const Case& C : {Case{"pipe", "pipe", S_IFIFO}, Case{"folder", "folder", S_IFDIR},
                          Case{"socket", "socket", S_IFSOCK}, Case{"link", "pipe", S_IFIFO}})
        for (const auto& Write : Writers) {
            SCOPED_TRACE(C.Name);
            // Both writers run for each name, so the list is emptied before each call to count one
            // message per call.
            Presenter.Messages.clear();
            EXPECT_FALSE(Write(Name(C.Name)));
            ASSERT_EQ(Presenter.Messages.size(), 1u);
            const TMessage& M = Presenter.Messages[0];
            EXPECT_EQ(ReplaceParams(M.Text, M.Param),
                      u"Is not a regular file; nothing was saved to it.\n'" + Name(C.Target) +
                          u"'");
            struct stat Status {};
            // stat follows links, so the case of the link checks that the pipe behind it is still
            // a pipe.
            ASSERT_EQ(::stat(Path(C.Name).c_str(), &Status), 0);
            EXPECT_EQ(Status.st_mode & S_IFMT, C.Type);
        }
    ::close(Socket);
    ::alarm(0);
}

TEST_F(FileTest, AFailedWriteLeavesTheOldFile) {
    WriteBytes(Path("full"), "old content");
    const auto Before = std::distance(std::filesystem::directory_iterator(Folders.Path), {});
    // A file size limit makes the write stop midway, as a full disk would.
    rlimit Limit{};
    ::getrlimit(RLIMIT_FSIZE, &Limit);
    // Only the soft limit is lowered. The hard limit stays, so an ordinary process may raise the
    // soft one again afterwards.
    rlimit Small = Limit;
    Small.rlim_cur = 100;
    // Going over the limit sends SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with error 27 instead, which is what the message below shows.
    const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &Small);
    // 1000 bytes against a limit of 100: the limit can stop the write after part of the content is
    // out. The limit and the signal handler are restored before the first expectation, because
    // gtest may have to write too.
    const bool Written = WriteBufferToFile(Name("full"), std::string(1000, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &Limit);
    std::signal(SIGXFSZ, OldHandler);

    EXPECT_FALSE(Written);
    EXPECT_EQ(ReadBytes(Path("full")), "old content");
    // The same number of names as before: the unfinished copy has gone as well.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folders.Path), {}), Before);
    ASSERT_EQ(Presenter.Messages.size(), 1u);
    EXPECT_EQ(Presenter.Messages[0].Text, u"Error Code 27 - File too large\n%1");
}

// The answers are indexes into the message's buttons: 0 is Retry, 1 is Ignore. Two messages
// therefore mean two attempts, the second one given up.
TEST_F(FileTest, FailingCallsOfferRetryAndIgnore) {
    // Retry once, then ignore: the open is tried twice and gives false.
    Presenter.Answers = {0, 1};
    TFile F;
    EXPECT_FALSE(F.Open(Name("missing"), fmReadOnly));
    ASSERT_EQ(Presenter.Messages.size(), 2u);
    const TMessage& M = Presenter.Messages[0];
    EXPECT_EQ(M.Text, u"Error Code 2 - No such file or directory\n%1");
    EXPECT_EQ(M.Param, std::vector<std::u16string>{Name("missing")});
    EXPECT_EQ(M.Buttons, (std::vector<std::u16string>{u"&Retry", u"&Ignore"}));
    EXPECT_TRUE(M.Retry);
    EXPECT_FALSE(F.Opened());

    Presenter.Messages.clear();
    // The failed open left nothing to close, so Close gives false and says so instead of passing
    // over it.
    EXPECT_FALSE(F.Close());
    ASSERT_EQ(Presenter.Messages.size(), 1u);
    EXPECT_EQ(Presenter.Messages[0].Text, u"Cannot again close file %1.");
}

TEST_F(FileTest, LockExcludesOtherHolders) {
    WriteBytes(Path("lock"), "0123456789");
    TFile A, B;
    // Both objects must work on the file itself. With protection each would write to a copy of its
    // own, and their locks would not meet.
    A.SetProtection(false);
    B.SetProtection(false);
    ASSERT_TRUE(A.Open(Name("lock"), fmReadAndWrite));
    ASSERT_TRUE(B.Open(Name("lock"), fmReadAndWrite));
    // A range is a start and a length: this holds bytes 0 to 4. The request for 2 and 3 overlaps
    // it and fails; 5 to 9 is free. The two objects exclude each other although they live in one
    // process, so a lock must belong to the opened file. Traditional POSIX record locks belong to
    // the process and would let both in.
    ASSERT_TRUE(A.Lock(0, 5));
    EXPECT_FALSE(B.Lock(2, 2)); // nobody answers the retry offer: ignore
    EXPECT_EQ(Presenter.Messages.size(), 1u);
    EXPECT_TRUE(B.Lock(5, 5));
    ASSERT_TRUE(A.UnLock(0, 5));
    EXPECT_TRUE(B.Lock(2, 2));
}

TEST_F(FileTest, TransfersAreLoggedAndCounted) {
    WriteBytes(Path("d"), "abcd");
    TLineRecorder Log(mlDebug);
    // The counters run on through the whole program, so the test compares differences and not
    // totals.
    const TStatistics Before = Statistics();
    {
        TFile F;
        ASSERT_TRUE(F.Open(Name("d"), fmReadAndWrite));
        char Buf[4];
        ASSERT_TRUE(F.BlockRead(Buf, 4));
        ASSERT_TRUE(F.BlockWrite("ef", 2));
        ASSERT_TRUE(F.Close());
    }
    const TStatistics After = Statistics();
    EXPECT_TRUE(Log.Has(u"Opening for Read And Write " + Name("d")));
    EXPECT_TRUE(Log.Has(u"Reading 4 bytes from " + Name("d")));
    EXPECT_TRUE(Log.Has(u"Writing 2 bytes to " + Name("d")));
    EXPECT_TRUE(Log.Has(u"Closing " + Name("d")));
    // The mark test reads too; BlockRead adds one read of 4 bytes.
    EXPECT_EQ(After.ReadCount - Before.ReadCount, 2u);
    // The mark test reads all 4 bytes of this short file and BlockRead reads them again, which
    // makes 8. The copying behind the protected open is not counted.
    EXPECT_EQ(After.ReadBytes - Before.ReadBytes, 8);
    EXPECT_EQ(After.WriteCount - Before.WriteCount, 1u);
    EXPECT_EQ(After.WriteBytes - Before.WriteBytes, 2);

    Log.Lines.clear();
    // The transfer lines are debug messages, so at this level the read below leaves the log empty.
    Log.SetLoggingLevel(mlInformation);
    std::string Bytes;
    ASSERT_TRUE(ReadBufferFromFile(Name("d"), Bytes));
    // The two bytes were written at position 4, where the read before them had stopped, so they
    // extend the file.
    EXPECT_EQ(Bytes, "abcdef");
    EXPECT_TRUE(Log.Lines.empty());
}

TEST_F(FileTest, ModeNamesAndMarks) {
    EXPECT_EQ(FileModeName(fmReadOnly), u"Read Only");
    EXPECT_EQ(FileModeName(fmRewrite), u"Rewrite");
    EXPECT_EQ(FileModeName(fmAppend), u"Append");
    EXPECT_EQ(FileModeName(fmReadAndWrite), u"Read And Write");
    // The s suffix matters: this mark begins with zero bytes, and as a plain literal it would end
    // before its first character.
    EXPECT_EQ(ByteOrderMark(fcUTF32BE), "\0\0\xFE\xFF"s);
    EXPECT_EQ(ByteOrderMark(fcAnsi), "");
}

// The first call creates the file and puts the mark in front. The second finds content there; a
// mark written then would land in the middle of the text.
TEST_F(FileTest, AppendAddsNoMarkToAFileWithContent) {
    ASSERT_TRUE(WriteStringToFile(Name("a.txt"), u"one\n", true, fcUTF8));
    ASSERT_TRUE(WriteStringToFile(Name("a.txt"), u"two\n", true, fcUTF8));
    EXPECT_EQ(ReadBytes(Path("a.txt")), "\xEF\xBB\xBFone\ntwo\n");
}

TEST_F(FileTest, UnchangedContentIsNotRewritten) {
    ASSERT_TRUE(WriteStringToFile(Name("s.csv"), u"x\u00E9", false, fcUTF8));
    EXPECT_EQ(ReadBytes(Path("s.csv")), "\xEF\xBB\xBFx\xC3\xA9");
    // A time long past makes a rewrite visible, as it would set the present time. Two saves within
    // one clock step could otherwise look like none.
    const std::timespec Old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path("s.csv").c_str(), Old, 0), 0);
    ASSERT_TRUE(WriteStringToFile(Name("s.csv"), u"x\u00E9", false, fcUTF8));
    std::timespec Modified{};
    ASSERT_TRUE(GetFileModified(Name("s.csv"), Modified));
    EXPECT_EQ(Modified.tv_sec, 1000000000);
    // Changed content is written, and the charset of this call decides the form: the former UTF-8
    // mark is gone and one byte remains.
    ASSERT_TRUE(WriteStringToFile(Name("s.csv"), u"y", false, fcAnsi));
    EXPECT_EQ(ReadBytes(Path("s.csv")), "y");
    // This helper refuses UTF-16, though TFile itself can write it, and the refusal must leave the
    // existing content in place.
    EXPECT_FALSE(WriteStringToFile(Name("s.csv"), u"z", false, fcUTF16LE));
    EXPECT_EQ(ReadBytes(Path("s.csv")), "y");
}

TEST_F(FileTest, SameFileContent) {
    // The mark is skipped in the comparison. The length exceeds two windows of 128 KiB, so a
    // difference in the last character is found only if the comparison goes on through the later
    // windows.
    WriteBytes(Path("c"), "\xEF\xBB\xBF" + std::string(300000, 'q'));
    EXPECT_TRUE(SameFileContent(Name("c"), std::string(300000, 'q')));
    EXPECT_FALSE(SameFileContent(Name("c"), std::string(299999, 'q') + "r"));
    EXPECT_FALSE(SameFileContent(Name("c"), std::string(300001, 'q')));
    // A missing file differs even from empty content, and asking about it shows no message.
    EXPECT_FALSE(SameFileContent(Name("none"), ""));
    EXPECT_TRUE(Presenter.Messages.empty());
}

// The mark chooses the charset, and without one the bytes are read as windows-1250, where 9A is
// U+0161. The last case gives the same character from the UTF-16 bytes 61 01, low byte first.
TEST_F(FileTest, ReadStringFromFileByMark) {
    for (const auto& [Bytes, Text] : std::vector<std::pair<std::string, std::u16string>>{
             {"\xEF\xBB\xBF\xC3\xA9", u"\u00E9"},
             {"\xE9\x9A", u"\u00E9\u0161"},
             {"\xFF\xFE\x61\x01"s, u"\u0161"},
         }) {
        WriteBytes(Path("r"), Bytes);
        std::u16string Read;
        ASSERT_TRUE(ReadStringFromFile(Name("r"), Read));
        EXPECT_EQ(Read, Text);
    }
}

} // namespace
