/*
 * Checks the watch over files changed outside the program. Entries are added with a reload
 * routine; an activation compares last-write times with the remembered ones, asks about a changed
 * file and calls its routine on consent. The list of watched files outlives a test, so the fixture
 * empties it afterwards. Questions go to a recording presenter, whose queued answers decide what
 * is reloaded.
 */
#include "files/uWatch.h"

#include "TestFolders.h"
#include "services/uMsg.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Gives the file a last-write time of its own, so that no test depends on the clock's
// resolution.
void Touch(const std::string& Path, std::time_t Seconds) {
    // The write comes first, because it would itself set the time to now.
    WriteBytes(Path, "x");
    const timespec Times[2] = {{Seconds, 0}, {Seconds, 0}};
    ::utimensat(AT_FDCWD, Path.c_str(), Times, 0);
}

class WatchTest : public ::testing::Test {
  protected:
    // The reload routines added by Add hold a pointer to this fixture, so no entry may outlive it.
    void TearDown() override {
        while (!WatchedFiles().empty())
            WatchRemoveFile(WatchedFiles().front().FileName);
    }
    void Add(const std::string& Name) {
        WatchAddFile(Folder.Name(Name),
                     [this](const std::u16string& File) { Reloaded.push_back(TextToUTF8(File)); });
    }
    std::string Path(const std::string& Name) const { return Folder.Path + "/" + Name; }

    TTempFolder Folder;
    TRecordingPresenter Presenter;
    TScopedPresenter Scope{Presenter};
    std::vector<std::string> Reloaded;
};

// Answers are positions among "&Yes", "Yes to &All", "&No", "N&o to All".
TEST_F(WatchTest, YesToAllReloadsEveryChangedFileWithOneQuestion) {
    Touch(Path("a.ini"), 1000);
    Touch(Path("b.ini"), 1000);
    Add("a.ini");
    Add("b.ini");
    // The mark alone raises no question: the file's time has not moved, so the first activation
    // stays silent.
    WatchSetChanged(Folder.Name("b.ini"), true);
    WatchActivated();
    EXPECT_TRUE(Presenter.Messages.empty());

    Touch(Path("a.ini"), 2000);
    Touch(Path("b.ini"), 2000);
    // One answer is enough for both files, and they are reloaded in the order they were added.
    Presenter.Answers = {1};
    WatchActivated();
    ASSERT_EQ(Presenter.Messages.size(), 1u);
    const std::u16string& Text = Presenter.Messages[0].Text;
    EXPECT_TRUE(Text.starts_with(Folder.Name("a.ini") + u"\nhas been modified "));
    EXPECT_TRUE(Text.ends_with(u" outside of the application\nReload it?"));
    EXPECT_EQ(Reloaded, (std::vector<std::string>{Path("a.ini"), Path("b.ini")}));
}

TEST_F(WatchTest, NoToAllLeavesTheOthersForTheNextActivation) {
    Touch(Path("a.ini"), 1000);
    Touch(Path("b.ini"), 1000);
    Add("a.ini");
    Add("b.ini");
    WatchSetChanged(Folder.Name("b.ini"), true);
    Touch(Path("a.ini"), 2000);
    Touch(Path("b.ini"), 2000);
    Presenter.Answers = {3};
    WatchActivated();
    EXPECT_EQ(Presenter.Messages.size(), 1u);
    EXPECT_TRUE(Reloaded.empty());

    // The new time of a.ini was remembered when its question was answered, so only b.ini is asked
    // about now. Its text also mentions the application because of the mark set above.
    Presenter.Answers = {0};
    WatchActivated();
    ASSERT_EQ(Presenter.Messages.size(), 2u);
    EXPECT_TRUE(Presenter.Messages[1].Text.ends_with(
        u" outside of the application and with the application\nReload it?"));
    EXPECT_EQ(Reloaded, (std::vector<std::string>{Path("b.ini")}));
}

TEST_F(WatchTest, FileThatAppearsLaterIsOnlyRememberedAndRemovedFileIsNotAsked) {
    Add("late.ini");
    // A file that does not exist is entered with time 0. Its first real time is then stored
    // without a question, as there was no earlier content to reload.
    EXPECT_EQ(WatchedFiles().back().LastWriteTime.tv_sec, 0);
    Touch(Path("late.ini"), 1000);
    WatchActivated();
    EXPECT_TRUE(Presenter.Messages.empty());
    EXPECT_EQ(WatchedFiles().back().LastWriteTime.tv_sec, 1000);

    WatchRemoveFile(Folder.Name("late.ini"));
    Touch(Path("late.ini"), 3000);
    WatchActivated();
    EXPECT_TRUE(Presenter.Messages.empty());
    EXPECT_TRUE(WatchedFiles().empty());
}

TEST_F(WatchTest, ReloadRoutineMayRemoveEntriesAndErrorsAreLogged) {
    Touch(Path("a.ini"), 1000);
    Touch(Path("b.ini"), 1000);
    WatchAddFile(Folder.Name("a.ini"), [this](const std::u16string&) {
        // The routine shortens the list while the activation is still working through it, then
        // fails; neither may stop the activation or lose the entry of a.ini.
        WatchRemoveFile(Folder.Name("b.ini"));
        throw std::runtime_error("reload failed");
    });
    Add("b.ini");
    Touch(Path("a.ini"), 2000);
    Touch(Path("b.ini"), 2000);
    struct TLines : TLogger {
        TLines() : TLogger(mlDebug) {}
        void Add(const std::u16string& Line, TMessageLevel Level) override {
            if (Level == mlFatalError) Fatal.push_back(Line);
        }
        void Add(TDateTime, const std::u16string& Line, TMessageLevel Level) override {
            Add(Line, Level);
        }
        std::vector<std::u16string> Fatal;
    } Log;
    SetMainLog(&Log);
    // The second answer would serve a question about b.ini; the single message shows that it was
    // not asked.
    Presenter.Answers = {0, 0};
    WatchActivated();
    // The logger is a local object, so it is taken out of use before it goes out of scope.
    SetMainLog(nullptr);
    EXPECT_TRUE(Reloaded.empty());
    EXPECT_EQ(WatchedFiles().size(), 1u);
    EXPECT_EQ(Presenter.Messages.size(), 1u);
    EXPECT_EQ(Log.Fatal, (std::vector<std::u16string>{u"reload failed in class 'TWatchedFile'"}));
}

} // namespace
