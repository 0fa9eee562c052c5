// The helper runner and the pieces of the desktop association: what the runner collects and
// when it gives up, the Exec line a program path becomes, the user's choices file with the
// program taken out, and what the user is told when a type or a helper is wrong. Registering
// with the desktop's real tools is driven through the program in tst_FileTypes.

#include "files/uFileExt.h"
#include "TestFolders.h"
#include "files/uProjectInfo.h"
#include "files/uRunProgram.h"
#include "services/uMsg.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>

namespace {

using namespace std::chrono;

// A non-zero exit code is the program's own result, not a failure to run it, so Error stays 0
// while ExitCode is 3. The two streams are kept apart.
TEST(RunProgram, CollectsOutputAndExitCode) {
    const TProgramRun Run = RunProgram({"sh", "-c", "echo out; echo err >&2; exit 3"}, 10000);
    EXPECT_EQ(Run.Error, 0);
    EXPECT_EQ(Run.ExitCode, 3);
    EXPECT_EQ(Run.Output, "out\n");
    EXPECT_EQ(Run.ErrorOutput, "err\n");
}

// printf repeats its format for each further argument, so the brackets in the output show where
// one argument ended and the next began. A split at the blank in "a b" would give [a][b].
TEST(RunProgram, ArgumentsReachTheProgramUntouched) {
    // No shell stands between: blanks, quotes and $ stay in their one argument.
    const TProgramRun Run = RunProgram({"printf", "[%s]", "a b", "$HOME", "'\";x"}, 10000);
    EXPECT_EQ(Run.ExitCode, 0);
    EXPECT_EQ(Run.Output, "[a b][$HOME]['\";x]");
}

// An ExitCode of -1 cannot be mistaken for the exit status of a program that ran, since those are
// 0 to 255. The reason is in Error.
TEST(RunProgram, MissingProgramGivesTheSystemError) {
    const TProgramRun Run = RunProgram({"daylark-no-such-helper"}, 10000);
    EXPECT_EQ(Run.Error, ENOENT);
    EXPECT_EQ(Run.ExitCode, -1);
}

// A million bytes are far more than a pipe holds. If the runner stopped reading once it had
// MaxProgramOutput bytes, head would block until the time-out, or end by a signal if the pipe were
// closed. Exit code 0 shows that the rest was read and dropped.
TEST(RunProgram, LongOutputIsCutAndNeverBlocksTheProgram) {
    const TProgramRun Run = RunProgram({"head", "-c", "1000000", "/dev/zero"}, 10000);
    EXPECT_EQ(Run.ExitCode, 0);
    EXPECT_EQ(Run.Output.size(), MaxProgramOutput);
}

// With sh -c, the argument after the script becomes $0, so Mark reaches touch without being quoted
// into the script. The time-out is 300 ms, the background helper would touch the mark after 1
// second, and the test looks only after 2 more seconds, when a surviving helper would have done
// it.
TEST(RunProgram, TimeOutKillsTheProgramAndWhatItStarted) {
    TTempFolder Folder;
    const std::string Mark = Folder.Path + "/late";
    const auto Start = steady_clock::now();
    // The background helper would leave its mark after the time-out unless it is killed too.
    const TProgramRun Run =
        RunProgram({"sh", "-c", "(sleep 1; touch \"$0\") & sleep 30", Mark}, 300);
    EXPECT_EQ(Run.Error, ETIMEDOUT);
    // The limit lies far below the 30 seconds of the foreground sleep, so a runner that waited for
    // it would fail here, while a slow machine still passes.
    EXPECT_LT(steady_clock::now() - Start, seconds(5));
    ::sleep(2);
    EXPECT_FALSE(std::filesystem::exists(Mark));
}

// The background sleep inherits the output pipe and keeps it open for 3 seconds. A runner waiting
// for the end of the output would take that long; it has to return soon after sh itself has ended,
// hence the limit of 2 seconds.
TEST(RunProgram, AHelperLeftRunningDoesNotHoldTheCallerUp) {
    const auto Start = steady_clock::now();
    const TProgramRun Run = RunProgram({"sh", "-c", "sleep 3 & echo done"}, 10000);
    EXPECT_EQ(Run.ExitCode, 0);
    EXPECT_EQ(Run.Output, "done\n");
    EXPECT_LT(steady_clock::now() - Start, seconds(2));
}

TEST(FileExt, ExecLineQuotesWhatTheDesktopWouldSplitOrExpand) {
    struct TCase {
        std::u16string Program, Exec;
    } Cases[] = {
        {u"/usr/lib/daylark/daylark", u"/usr/lib/daylark/daylark %F"},
        {u"/opt/My Apps/daylark", u"\"/opt/My Apps/daylark\" %F"},
        {u"/opt/a$b`c\"d\\e/daylark", u"\"/opt/a\\$b\\`c\\\"d\\\\e/daylark\" %F"},
        {u"/opt/100%/daylark", u"/opt/100%%/daylark %F"},
        {u"/opt/it's/daylark", u"\"/opt/it's/daylark\" %F"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(DesktopExecLine(C.Program), C.Exec) << TextToUTF8(C.Program);
}

TEST(FileExt, EntryEscapesItsValuesAndListsTheTypes) {
    TFileType T;
    // Captions and programs pair up by index. The first pair describes the program itself; the
    // second becomes an action, whose identifier is its caption without the blanks: "Open With
    // Daylark" gives OpenWithDaylark.
    T.MenuCaptions = {u"Daylark", u"Open With Daylark"};
    // The single backslash of this path is two after DesktopExecLine and four in the finished
    // entry, which the C++ literal below spells with eight.
    T.OpenPrograms = {DesktopExecLine(u"/opt/a\\b/daylark"), u"daylark -Minimized %F"};
    const std::string Entry = DesktopEntryText(T, {"application/x-daylark-places", "text/csv"});
    // The quoting's backslashes are doubled once more by the entry's own escaping.
    EXPECT_NE(Entry.find("\nExec=\"/opt/a\\\\\\\\b/daylark\" %F\n"), std::string::npos) << Entry;
    EXPECT_NE(Entry.find("\nMimeType=application/x-daylark-places;text/csv;\n"), std::string::npos);
    EXPECT_NE(Entry.find("\nActions=OpenWithDaylark;\n"), std::string::npos);
    EXPECT_NE(Entry.find("\n[Desktop Action OpenWithDaylark]\nName=Open With Daylark\n"
                         "Exec=daylark -Minimized %F\n"),
              std::string::npos);
    // Reading the types back ties the writer to the reader: the semicolon that ends the list must
    // not produce an empty last type.
    EXPECT_EQ(DesktopEntryMimeTypes(Entry),
              (std::vector<std::string>{"application/x-daylark-places", "text/csv"}));
}

// The installed entry is merged, not copied. Type, the translated name, Comment and Categories
// stay, in their order. Name, Exec and MimeType are taken out and written anew after them,
// together with Icon and Terminal. The comment line, Actions and the action's group are gone, as T
// has one caption and so no action to offer.
TEST(FileExt, EntryKeepsWhatTheInstalledEntrySaysAboutTheProgram) {
    TFileType T;
    T.MenuCaptions = {u"Daylark"};
    T.OpenPrograms = {u"/home/u/daylark %F"};
    const std::string Installed = "# comment\n[Desktop Entry]\nType=Application\nName=Daylark\n"
                                  "Name[de]=Taglerche\nComment=Sunrise\nExec=daylark %F\n"
                                  "Categories=Science;Astronomy;\nMimeType=application/x-a;\n"
                                  "Actions=New;\n\n[Desktop Action New]\nName=New list\n";
    EXPECT_EQ(DesktopEntryText(T, {"text/csv"}, Installed),
              "[Desktop Entry]\nType=Application\nName[de]=Taglerche\nComment=Sunrise\n"
              "Categories=Science;Astronomy;\nName=Daylark\nExec=/home/u/daylark %F\n"
              "Icon=daylark\nTerminal=false\nMimeType=text/csv;\n");
}

// The a/b in the action's group comes first in the text, so a search for the first MimeType line
// would return the wrong list. Blanks around the equals sign and the semicolons do not become part
// of a type.
TEST(FileExt, EntryTypesComeFromTheMainGroupOnly) {
    EXPECT_EQ(DesktopEntryMimeTypes("[Desktop Action X]\nMimeType=a/b;\n[Desktop Entry]\n"
                                    "Name=D\nMimeType = text/csv ; a/b\n"),
              (std::vector<std::string>{"text/csv", "a/b"}));
    EXPECT_TRUE(DesktopEntryMimeTypes("[Desktop Entry]\nName=D\n").empty());
}

// The line is removed when the program was its sole entry; otherwise just its name is taken out
// and the remaining list ends in a semicolon. Type and program must match in full, and the removed
// associations are left alone, because there the user has said that the program is not wanted.
TEST(FileExt, ChoicesLoseTheProgramAndNothingElse) {
    const std::string Id = "org.example.daylark.desktop";
    struct TCase {
        std::string Before, After;
    } Cases[] = {
        // The program's own line goes.
        {"\n[Default Applications]\ntext/csv=org.example.daylark.desktop\ntext/plain=ed.desktop\n",
         "\n[Default Applications]\ntext/plain=ed.desktop\n"},
        // Another program in the same list stays, as do added associations of others.
        {"[Default Applications]\ntext/csv=org.example.daylark.desktop;calc.desktop;\n"
         "[Added Associations]\ntext/csv=calc.desktop;org.example.daylark.desktop\n",
         "[Default Applications]\ntext/csv=calc.desktop;\n"
         "[Added Associations]\ntext/csv=calc.desktop;\n"},
        // Another type, a removed association and a look-alike name are the user's own.
        {"[Default Applications]\ntext/csvx=org.example.daylark.desktop\n"
         "text/csv=org.example.daylark.desktop.old\n"
         "[Removed Associations]\ntext/csv=org.example.daylark.desktop\n",
         "[Default Applications]\ntext/csvx=org.example.daylark.desktop\n"
         "text/csv=org.example.daylark.desktop.old\n"
         "[Removed Associations]\ntext/csv=org.example.daylark.desktop\n"},
        // Without a final line feed, the last line keeps having none.
        {"[Default Applications]\ntext/csv=a.desktop;org.example.daylark.desktop",
         "[Default Applications]\ntext/csv=a.desktop;"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(MimeAppsWithout(C.Before, "text/csv", Id), C.After) << C.Before;
}

// Points the user's data and config folders into a temporary folder, so that the real desktop
// settings are not touched, records the messages shown, and describes a valid type that each test
// can use or spoil. The real helpers are replaced through the global FileTypeTools.
class FileExtActions : public ::testing::Test {
  protected:
    TTempFolder Folder;
    TRecordingPresenter Presenter;
    TScopedPresenter Scope{Presenter};
    // Copied while the fixture is built, before a test can change the global; TearDown puts it
    // back, so scripts and a short time-out do not leak into later tests.
    TFileTypeTools Saved = FileTypeTools;
    TFileType Type;

    void SetUp() override {
        ::setenv("XDG_DATA_HOME", (Folder.Path + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (Folder.Path + "/config").c_str(), 1);
        Type.FileType = u"dlp";
        Type.MimeType = u"application/x-daylark-places";
        Type.MenuCaptions = {u"Daylark"};
        Type.OpenPrograms = {u"daylark %F"};
        Type.DefinesMimeType = true;
    }
    void TearDown() override { FileTypeTools = Saved; }

    // A stand-in for a helper: a script that runs Body.
    std::string Tool(const std::string& Body, const std::string& Base = "tool") {
        // Calling this again with the same Base overwrites the script. Two helpers that must
        // differ within one test therefore need different names.
        const std::string Name = Folder.Path + "/" + Base;
        WriteBytes(Name, "#!/bin/sh\n" + Body + "\n");
        ::chmod(Name.c_str(), 0755);
        return Name;
    }

    // Fills the parameters into each message, so that the tests compare the sentences the user
    // would read.
    std::vector<std::u16string> Texts() const {
        std::vector<std::u16string> T;
        for (const TMessage& M : Presenter.Messages)
            T.push_back(ReplaceParams(M.Text, M.Param));
        return T;
    }
};

// Each case spoils one thing in a fresh copy of the valid type: a caption without its program, a
// MIME type without a slash or with the semicolon that separates types in an entry, and an
// extension that is empty, holds a path or holds a blank.
TEST_F(FileExtActions, WrongDeclarationsAreRefusedBeforeAnythingIsWritten) {
    struct TCase {
        void (*Spoil)(TFileType&);
        std::u16string Warning;
    } Cases[] = {
        {[](TFileType& T) { T.MenuCaptions.push_back(u"Edit"); }, u"Illegal filetype parameters."},
        {[](TFileType& T) { T.MimeType = u"places"; }, u"Illegal filetype parameters."},
        {[](TFileType& T) { T.MimeType = u"text/csv;x"; }, u"Illegal filetype parameters."},
        {[](TFileType& T) { T.FileType.clear(); }, u"Illegal file extension."},
        {[](TFileType& T) { T.FileType = u"../../evil"; }, u"Illegal file extension."},
        {[](TFileType& T) { T.FileType = u"d p"; }, u"Illegal file extension."},
    };
    for (const TCase& C : Cases) {
        Presenter.Messages.clear();
        TFileType Spoilt = Type;
        C.Spoil(Spoilt);
        EXPECT_FALSE(FileTypeAction(faRegister, Spoilt));
        EXPECT_EQ(Texts(), std::vector<std::u16string>{C.Warning});
        EXPECT_EQ(Presenter.Messages[0].MsgType, mlWarning);
    }
    // No data folder may exist after all the cases, so the declaration has to be checked before
    // the first folder is made.
    EXPECT_FALSE(std::filesystem::exists(Folder.Path + "/data"));
}

TEST_F(FileExtActions, WithoutAHomeNothingIsWrittenAnywhere) {
    // getenv gives null for an unset variable, which must not reach std::string.
    const std::string Home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    // Inside the script $0 is its own path, so running either helper would leave tool.ran beside
    // it. The test looks for that file at the end.
    FileTypeTools.XdgMime = FileTypeTools.UpdateMimeDatabase = Tool("touch \"$0.ran\"");
    const bool Registered = FileTypeAction(faRegister, Type);
    // Put back before the expectations, because the environment belongs to the whole process and
    // later tests may need HOME.
    if (!Home.empty()) ::setenv("HOME", Home.c_str(), 1);
    EXPECT_FALSE(Registered);
    EXPECT_EQ(Texts(), std::vector<std::u16string>{
                           u"The desktop's folders of the user are unknown: HOME is not set."});
    EXPECT_FALSE(std::filesystem::exists(Folder.Path + "/tool.ran"));
}

// Covers four ways to fail: the helper cannot be started, it ends with an error text, it ends
// without one, and it does not end in time. Just the first line of the error output is quoted, so
// "second" does not show up in the message.
TEST_F(FileExtActions, FailingHelpersAreReportedWithWhatTheySaid) {
    const std::u16string Query = u" query default application/x-daylark-places";
    FileTypeTools.XdgMime = "daylark-no-such-helper";
    EXPECT_FALSE(FileTypeAction(faQuery, Type));
    FileTypeTools.XdgMime = Tool("echo 'no such thing' >&2; echo second >&2; exit 4");
    EXPECT_FALSE(FileTypeAction(faQuery, Type));
    FileTypeTools.XdgMime = Tool("exit 5");
    EXPECT_FALSE(FileTypeAction(faQuery, Type));
    FileTypeTools.XdgMime = Tool("sleep 20");
    // Lowered just before the last query, the one that hangs. The 1000 milliseconds appear as 1
    // second in the message.
    FileTypeTools.TimeoutMs = 1000;
    EXPECT_FALSE(FileTypeAction(faQuery, Type));
    // The scripts were written to one path in turn, so the last three messages name the same
    // program.
    const std::u16string Script = UTF8ToText(Folder.Path + "/tool");
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{
                           u"Could not run 'daylark-no-such-helper" + Query +
                               u"': 'Error Code 2 - No such file or directory'",
                           u"'" + Script + Query + u"' failed with exit code '4': 'no such thing'",
                           u"'" + Script + Query + u"' failed with exit code '5'.",
                           u"'" + Script + Query + u"' did not finish within '1' seconds.",
                       }));
    for (const TMessage& M : Presenter.Messages)
        EXPECT_EQ(M.MsgType, mlError);
}

// The answer counts without its line feed but must otherwise equal the entry's name: the same name
// with .old behind it is another program. An empty answer means that no program is set.
TEST_F(FileExtActions, QueryComparesTheAnswerWithTheProgramsEntry) {
    const std::string Id = TextToUTF8(ApplicationId()) + ".desktop";
    struct TCase {
        std::string Answer;
        bool Registered;
    } Cases[] = {
        {Id + "\n", true}, {"", false}, {"other.desktop\n", false}, {Id + ".old\n", false}};
    for (const TCase& C : Cases) {
        FileTypeTools.XdgMime = Tool("printf '%s' '" + C.Answer + "'");
        EXPECT_EQ(FileTypeAction(faQuery, Type), C.Registered) << C.Answer;
    }
    // Not being registered is an ordinary answer, so the three false cases must not bother the
    // user with a message.
    EXPECT_TRUE(Presenter.Messages.empty());
}

// Fixes the order of a registration: the MIME database is updated before the program's entry is
// written and before xdg-mime is called. With the update ending in exit code 1, neither later step
// may leave a trace, and the user gets one message. The update script has its own name, so
// tool.ran could come only from xdg-mime.
TEST_F(FileExtActions, AFailedDatabaseUpdateStopsTheRegistration) {
    FileTypeTools.UpdateMimeDatabase = Tool("exit 1", "update");
    FileTypeTools.XdgMime = Tool("touch \"$0.ran\"");
    EXPECT_FALSE(FileTypeAction(faRegister, Type));
    EXPECT_EQ(Presenter.Messages.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(Folder.Path + "/tool.ran"));
    EXPECT_FALSE(std::filesystem::exists(Folder.Path + "/data/applications"));
}

} // namespace
