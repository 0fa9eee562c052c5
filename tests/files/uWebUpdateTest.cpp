/*
 * Checks the search for a newer program version, from comparing version texts to replacing a
 * downloaded file. A local test server provides the answers. GetWebVersion fetches the text, or
 * gives "?" and an error, and ReportWebVersion turns that result into a message and returns
 * whether the user wants the download. A recording presenter keeps the messages and supplies the
 * user's answers; short limits keep the failing cases quick.
 */
#include "files/uWebUpdate.h"
#include "files/uProjectVersion.h"

#include "TestFolders.h"
#include "TestHttpServer.h"
#include "services/uMsg.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

TEST(ProjectVersion, CompareVersionOrdersByNumbersComponentByComponent) {
    const struct {
        const char16_t* A;
        const char16_t* B;
        int Expected;
    } Cases[] = {
        {u"1.2.0.10", u"1.2.0.9", 1}, // numbers, not texts
        {u"1.10", u"1.9.5.0", 1},     // missing components count as 0
        {u"1.9.5.0", u"1.10", -1},
        {u"1.2", u"1.2.0.0", 0},
        {u"2", u"1.99.99.99", 1},     // the first difference decides
        {u"1.2.3.4", u"1.2.3.5", -1}, // down to the build
        {u"N/A", u"0.1.0", -1},       // not given: every component 0
        {u"N/A", u"0.0.0.0", 0},
        {u"1.2.3+", u"1.2.3", 0},     // the trailing "+" does not count
        {u" 1.2.3\r\n", u"1.2.3", 0}, // a version file's line end
        {u"1.abc.3", u"1", 0},        // an unreadable component and all after it are 0
        {u"1.abc.3", u"1.0.0.1", -1},
        {u"1.-1.5", u"1", 0},  // out of range reads as unreadable
        {u"1.2*3", u"1.6", 0}, // components are read as expressions
        {u"not a version", u"0.0.0.1", -1},
        {u"", u"0", 0},
        {u"1.2.3.4.9", u"1.2.3.4", 0}, // a fifth component is no part of the version
        {u"2147483647", u"2147483646.9", 1},
    };
    // Each pair is also compared the other way round, where the sign must flip and equality must
    // hold.
    for (const auto& Case : Cases) {
        // The texts are narrowed one character at a time for the trace, which is enough because
        // they are plain ASCII.
        SCOPED_TRACE(std::string(Case.A, Case.A + std::char_traits<char16_t>::length(Case.A)) +
                     " vs " +
                     std::string(Case.B, Case.B + std::char_traits<char16_t>::length(Case.B)));
        EXPECT_EQ(CompareVersion(Case.A, Case.B), Case.Expected);
        EXPECT_EQ(CompareVersion(Case.B, Case.A), -Case.Expected);
    }
}

TEST(ProjectVersion, CheckAtStartIsDueOnlyAfterMoreThanThePeriod) {
    const TDateTime Last = 45000.5;
    // Times are counted in days, so one minute is 1/1440. Exactly 14 days after the last check
    // nothing is due yet; one minute more makes it due.
    const TDateTime Minute = 1.0 / 1440;
    EXPECT_FALSE(UpdateCheckDue(Last, Last + 14, 14));
    EXPECT_TRUE(UpdateCheckDue(Last, Last + 14 + Minute, 14));
    EXPECT_TRUE(UpdateCheckDue(0, Last, 14)); // never checked
    // With a period of 0, any time that has passed since the last check is enough.
    EXPECT_TRUE(UpdateCheckDue(Last, Last + Minute, 0));
    // A clock set back does not make the check due.
    EXPECT_FALSE(UpdateCheckDue(Last, Last - 30, 14));
}

class WebUpdate : public ::testing::Test {
  protected:
    // Short time-outs keep the silent server's case quick.
    static THttpLimits Quick(std::size_t MaxBytes = 1024) {
        THttpLimits Limits;
        Limits.ConnectTimeout = 2000ms;
        // The silent server's case has to wait this out in full.
        Limits.TotalTimeout = 700ms;
        Limits.MaxBytes = MaxBytes;
        return Limits;
    }
    void SetUp() override { ResetMessageList(); }

    TTestHttpServer Server;
    // Declared before Scope, which refers to it and must be destroyed first.
    TRecordingPresenter Recorder;
    TScopedPresenter Scope{Recorder};
};

// The talkative check from a fetch to what the user is told.
TEST_F(WebUpdate, ServerAnswersBecomeTheRightMessage) {
    Server.Serve("/newer/version.txt", "0.2.0.1\n");
    // The version follows a byte order mark and ends in CR LF, neither of which may count. The
    // literal is split because the hex escape would otherwise take in the "0" after it.
    Server.Serve("/same/version.txt", "\xEF\xBB\xBF"
                                      "0.1.0\r\n");
    Server.Serve("/older/version.txt", "0.0.9");
    Server.Serve("/odd/version.txt", "<html>");
    // One byte more than the limit that Quick sets by default.
    Server.Serve("/large/version.txt", std::string(1025, '1'));
    // "missing" and "silent" are not registered above: the first is answered with status 404, the
    // second runs into the time-out. "<html>" has no readable component, so it compares as 0 and
    // is reported as an older version.
    const struct {
        const char* Folder;
        TMessageLevel Level; // mlNone: nothing shown
        std::u16string Text;
    } Cases[] = {
        {"newer", mlConfirmation,
         u"New version 0.2.0.1 is available. Your version is 0.1.0. Do you want to download it?"},
        {"same", mlInformation, u"You are using the latest version 0.1.0."},
        {"older", mlWarning, u"You are using newer version 0.1.0 that version 0.0.9 on the web!"},
        {"odd", mlWarning, u"You are using newer version 0.1.0 that version <html> on the web!"},
        {"missing", mlWarning, u"'The server answered with the status 404', can not receive "},
        {"large", mlWarning, u"'The answer is larger than 1024 bytes', can not receive "},
        {"silent", mlWarning, u"'Operation timed out after "},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Folder);
        Recorder.Messages.clear();
        const std::u16string Base = Server.Root() + UTF8ToText(Case.Folder) + u"/";
        std::u16string Web, Error;
        const auto Start = std::chrono::steady_clock::now();
        const bool Got = GetWebVersion(Base, Web, Error, Quick());
        // Far above the 700 ms limit, so a slow machine does not fail the test, but a fetch that
        // ignores the limit does.
        EXPECT_LT(std::chrono::steady_clock::now() - Start, 5s);
        EXPECT_EQ(Got, Error.empty());
        if (!Got) {
            EXPECT_EQ(Web, u"?");
        }
        // Only the newer version asks a question. The answer No makes the result false there, and
        // the other messages give false by themselves.
        Recorder.Answers = {1}; // No
        EXPECT_FALSE(ReportWebVersion(true, Base, Web, Error, u"0.1.0"));
        ASSERT_EQ(Recorder.Messages.size(), 1u);
        const TMessage& Shown = Recorder.Messages[0];
        EXPECT_EQ(Shown.MsgType, Case.Level);
        const std::u16string Text = ReplaceParams(Shown.Text, Shown.Param);
        // Only the beginning is compared, as the time-out message goes on with measured figures.
        EXPECT_EQ(Text.substr(0, Case.Text.size()), Case.Text);
        if (!Got) {
            // The end of the message is the quoted address: 14 is the opening quote, the 11
            // characters of "version.txt" and the closing "'!".
            EXPECT_EQ(Text.substr(Text.size() - (Base.size() + 14)),
                      u"'" + Base + u"version.txt'!");
        }
    }
}

TEST_F(WebUpdate, QuietCheckShowsNothingForTheSameVersionAndYesAsksForTheDownload) {
    Server.Serve("/v/version.txt", "0.1.0");
    std::u16string Web, Error;
    ASSERT_TRUE(GetWebVersion(Server.Root() + u"v/", Web, Error, Quick()));
    // The same answer is shown as information in the talkative form; the quiet form drops it.
    EXPECT_FALSE(ReportWebVersion(false, Server.Root(), Web, Error, u"0.1.0"));
    EXPECT_TRUE(Recorder.Messages.empty());

    // An unreachable server is reported in the quiet form too.
    EXPECT_FALSE(ReportWebVersion(false, Server.Root(), u"?", u"Could not connect", u"0.1.0"));
    ASSERT_EQ(Recorder.Messages.size(), 1u);
    EXPECT_EQ(Recorder.Messages[0].MsgType, mlWarning);

    Recorder.Answers = {0}; // Yes
    // Yes to the question is what makes the result true, and the quiet form asks it too.
    EXPECT_TRUE(ReportWebVersion(false, Server.Root(), u"1.0", u"", u"0.1.0"));
    EXPECT_EQ(PackageAddress(u"https://example.org/", u"Daylark"),
              u"https://example.org/Daylark.zip");
}

TEST_F(WebUpdate, UnreachableServerFailsWithinTheConnectTimeOut) {
    // A port that was just free and has no listener.
    std::u16string Root;
    {
        // The inner block ends the server's life and frees its port, while Root keeps the address
        // for the fetch below.
        TTestHttpServer Closed;
        Root = Closed.Root();
    }
    std::u16string Web, Error;
    EXPECT_FALSE(GetWebVersion(Root, Web, Error, Quick()));
    EXPECT_EQ(Web, u"?");
    EXPECT_FALSE(Error.empty());
}

TEST_F(WebUpdate, OnlyWebAddressesAreFetched) {
    TTempFolder Folder;
    std::ofstream(Folder.Path + "/version.txt") << "9.9";
    std::u16string Web, Error;
    EXPECT_FALSE(GetWebVersion(u"file://" + Folder.Name(), Web, Error, Quick()));
    EXPECT_EQ(Web, u"?");
}

TEST_F(WebUpdate, DownloadReplacesTheFileOnlyWhenComplete) {
    TTempFolder Folder;
    const std::string Target = Folder.Path + "/Daylark.zip";
    // The temporary stream is closed at the end of the statement, so the old content is on disk
    // before the download starts.
    std::ofstream(Target) << "old";
    Server.Serve("/Daylark.zip", std::string(3000, 'z'));
    std::u16string Error;
    // Too large, and missing: the old file stays and nothing else is left in the folder.
    EXPECT_FALSE(
        DownloadFile(Server.Root() + u"Daylark.zip", UTF8ToText(Target), Error, Quick(2999)));
    EXPECT_EQ(Error, u"The answer is larger than 2999 bytes");
    EXPECT_FALSE(DownloadFile(Server.Root() + u"Other.zip", UTF8ToText(Target), Error, Quick()));
    EXPECT_EQ(ReadBytes(Target), "old");
    // The count includes files under other names, so a partly written download left behind would
    // make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path),
                            std::filesystem::directory_iterator()),
              1);

    // A limit of exactly the file's size is enough; 2999 was one byte short.
    EXPECT_TRUE(
        DownloadFile(Server.Root() + u"Daylark.zip", UTF8ToText(Target), Error, Quick(3000)));
    // The same variable still held the error of the failed download, so success has to empty it.
    EXPECT_TRUE(Error.empty());
    EXPECT_EQ(ReadBytes(Target), std::string(3000, 'z'));
    struct stat Info {};
    ASSERT_EQ(::stat(Target.c_str(), &Info), 0);
    // The new file can be read and written by its owner only.
    EXPECT_EQ(Info.st_mode & 0777, 0600u);
}

} // namespace
