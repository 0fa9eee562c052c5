/*
 * Checks how the program finds its folders and how it handles paths, file names, dialog filters,
 * listings and file operations. Each folder test starts on a fresh tree of test folders whose
 * set-up has already filled the global folder names, while a recording presenter collects the
 * messages shown. Tests that change environment variables or the folders themselves call
 * InitFolders again, because the globals keep their old values until then. The listing tests add
 * files to the same tree and pass through one helper that calls ReadDir.
 */
#include "files/uFiles.h"

#include "TestFolders.h"
#include "services/uMsg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace {

std::string Narrow(const std::u16string& Text) {
    return TextToUTF8(Text);
}

// Uses lstat, so a link reports its own mode and not that of its target. A path that can't be read
// gives 0, which no expected mode here equals.
mode_t ModeOf(const std::string& Path) {
    struct stat Status {};
    return ::lstat(Path.c_str(), &Status) == 0 ? Status.st_mode & 07777 : 0;
}

// The order of the members matters: Scope refers to Presenter and so must come after it, and is
// destroyed before it. Folders comes first, so messages shown while it is built are not in
// Presenter.
class FoldersTest : public ::testing::Test {
  protected:
    TTestFolders Folders;
    TRecordingPresenter Presenter;
    TScopedPresenter Scope{Presenter};
};

TEST_F(FoldersTest, XdgFoldersAreUsed) {
    const std::u16string Config = Folders.Name("config/Morvex/Daylark/");
    EXPECT_EQ(AppDataDir, Folders.Name("config/"));
    EXPECT_EQ(LocalAppDataDir, Config);
    // The settings folder was missing when the test folders were set up, and that first set-up
    // created it.
    EXPECT_FALSE(UserDataExisted);
    EXPECT_TRUE(DirectoryExistsEx(Config));
    EXPECT_EQ(MainIniFile, Config + u"Daylark.ini");
    EXPECT_EQ(MainLogFile, Config + u"Log/Daylark.log");
    EXPECT_EQ(TempDir, Folders.Name("run/Daylark/"));
    EXPECT_EQ(ModeOf(Folders.Path + "/run/Daylark"), 0700u);

    // readlink writes no closing zero. The zeroed buffer and the size less one keep the text
    // terminated.
    char Exe[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", Exe, sizeof Exe - 1), 0);
    EXPECT_EQ(ExeFileName, UTF8ToText(Exe));
    EXPECT_EQ(ExeDir + u"files_tests", ExeFileName);
    EXPECT_EQ(GraphDir, ExeDir + u"Graphics/");

    // The second run finds the settings folder made by the first, so only the flag changes and
    // nothing is reported.
    InitFolders();
    EXPECT_TRUE(UserDataExisted);
    EXPECT_TRUE(Presenter.Messages.empty());
}

TEST_F(FoldersTest, WithoutXdgVariablesHomeAndTmpAreUsed) {
    const std::string Home = Folders.Path + "/home";
    ::mkdir(Home.c_str(), 0700);
    const char* OldHome = std::getenv("HOME");
    // Copied before HOME is set, as setenv may invalidate the pointer that getenv returned.
    const std::string SavedHome = OldHome ? OldHome : "";
    ::setenv("HOME", Home.c_str(), 1);
    const std::string Tmp = "/tmp/Daylark-" + std::to_string(::getuid());
    // This folder lies outside the test tree and its name depends only on the user, so it may
    // exist before the test. It is removed at the end only if the test made it.
    const bool TmpExisted = ::access(Tmp.c_str(), F_OK) == 0;
    // Relative names in XDG variables are to be ignored.
    for (const char* Config : {"", "relative/config"}) {
        ::setenv("XDG_CONFIG_HOME", Config, 1);
        ::unsetenv("XDG_RUNTIME_DIR");
        // Both rounds must give the same folders: an empty and a relative XDG_CONFIG_HOME each
        // fall back to .config below HOME, and a missing runtime folder to /tmp.
        InitFolders();
        EXPECT_EQ(LocalAppDataDir, UTF8ToText(Home) + u"/.config/Morvex/Daylark/");
        EXPECT_EQ(TempDir, UTF8ToText(Tmp) + u"/");
        EXPECT_EQ(ModeOf(Tmp), 0700u);
    }
    if (!TmpExisted) ::rmdir(Tmp.c_str());
    ::setenv("HOME", SavedHome.c_str(), 1);
}

// Takes one temporary folder through three states: own but too open, owned by another user, and
// replaced by a link. Only the first is repaired; the other two leave TempDir empty.
TEST_F(FoldersTest, ForeignOrLooseTempFolder) {
    const std::string Temp = Folders.Path + "/run/Daylark";
    ::chmod(Temp.c_str(), 0755);
    InitFolders();
    EXPECT_EQ(ModeOf(Temp), 0700u) << "an own folder is made private";
    EXPECT_FALSE(TempDir.empty());

    // Giving a folder to another user needs root, so the test stops here under an ordinary
    // account.
    ASSERT_EQ(::chown(Temp.c_str(), 65534, 65534), 0);
    InitFolders();
    EXPECT_TRUE(TempDir.empty());
    ::rmdir(Temp.c_str());
    // The link leads to a folder made for this test, so the refusal comes from its being a link
    // and not from its target.
    ASSERT_EQ(::symlink((Folders.Path + "/config").c_str(), Temp.c_str()), 0);
    InitFolders();
    EXPECT_TRUE(TempDir.empty());
    // One message for the foreign folder and one for the link; tightening the mode from 0755 to
    // 0700 is silent.
    ASSERT_EQ(Presenter.Messages.size(), 2u);
    EXPECT_EQ(Presenter.Messages[0].Text,
              u"Temporary folder %1 is not a folder of this user; it is not used.");
    EXPECT_EQ(Presenter.Messages[0].Param, std::vector<std::u16string>{UTF8ToText(Temp)});
}

TEST_F(FoldersTest, PortableUseIsDecidedByTheIniBesideTheProgram) {
    // The program folder is the test's own; the folder test with the probe program covers
    // a real portable start.
    EXPECT_FALSE(FileExistsEx(ExeDir + u"Daylark.ini"));
    // rfind with start 0 can match only at the beginning, so this tests that the ini path starts
    // with the settings folder.
    EXPECT_NE(MainIniFile.rfind(LocalAppDataDir, 0), std::u16string::npos);
}

TEST_F(FoldersTest, ExpandAndShortDir) {
    const std::string Data = Folders.Path + "/data";
    ::mkdir(Data.c_str(), 0700);
    ::setenv("DAYLARK_TEST_DATA", Data.c_str(), 1);
    ::setenv("DAYLARK_TEST_REF", "%HOME%", 1);
    // PWD follows the shell; TMPDIR would name the folder of every temporary test folder.
    const std::string Pwd = Folders.Path + "/pwd";
    ::mkdir(Pwd.c_str(), 0700);
    ::setenv("PWD", Pwd.c_str(), 1);
    ::unsetenv("TMPDIR");
    InitFolders();
    const std::u16string D = UTF8ToText(Data);
    struct Case {
        std::u16string Stored;
        std::u16string Expanded;
    };
    // These rows are only expanded, as shortening need not give the stored text back. A result
    // that is still relative gets ExeDir in front: an unknown variable stays as text, so
    // %NOSUCH%/x ends up below the program folder, while %DAYLARK_TEST_DATA%/x is already
    // absolute.
    for (const Case& C : std::vector<Case>{
             {u"", ExeDir},
             {u"a.txt", ExeDir + u"a.txt"},
             {u"Maps/Basic.jpg", ExeDir + u"Maps/Basic.jpg"},
             {u"/etc/x", u"/etc/x"},
             {u"%DAYLARK_TEST_DATA%/x", D + u"/x"},
             {u"%NOSUCH%/x", ExeDir + u"%NOSUCH%/x"},
             {u"%DAYLARK_TEST_REF%/x", ExeDir + u"%HOME%/x"}, // values are not expanded again
             {u"50%", ExeDir + u"50%"},
             {u"%%DAYLARK_TEST_DATA%", ExeDir + u"%%DAYLARK_TEST_DATA%"},
         })
        EXPECT_EQ(ExpandDir(C.Stored), C.Expanded) << Narrow(C.Stored);

    // These rows must survive both directions. ShortDir replaces a value only where a folder name
    // ends: with the data folder at /t/data, the path /t/database/x stays whole. The last row
    // shows that PWD is not used for shortening although its value fits.
    for (const Case& C : std::vector<Case>{
             {u"a.txt", ExeDir + u"a.txt"},
             {u"%DAYLARK_TEST_DATA%/x.csv", D + u"/x.csv"},
             {u"%DAYLARK_TEST_DATA%", D},
             {D + u"base/x", D + u"base/x"}, // a longer folder name is not that folder
             {u"%XDG_CONFIG_HOME%/a", Folders.Name("config/a")}, // the longest value wins
             {u"/nowhere/x", u"/nowhere/x"},
             {UTF8ToText(Pwd) + u"/x", UTF8ToText(Pwd) + u"/x"},
         }) {
        EXPECT_EQ(ShortDir(C.Expanded), C.Stored) << Narrow(C.Expanded);
        EXPECT_EQ(ExpandDir(C.Stored), C.Expanded) << Narrow(C.Stored);
    }
    ::unsetenv("DAYLARK_TEST_DATA");
    ::unsetenv("DAYLARK_TEST_REF");
}

TEST(FileNames, Parts) {
    struct Case {
        std::u16string Name, WithoutExt, WithDigit;
    };
    // The extension starts at the last dot of the last path part, and a leading dot starts none.
    // So x.tar.gz loses only .gz and becomes x.tar1.gz, while the dot in /a.b/c belongs to a
    // folder and the digit goes to the end.
    for (const Case& C : std::vector<Case>{
             {u"/a/Daylark.log", u"/a/Daylark", u"/a/Daylark1.log"},
             {u"/a.b/c", u"/a.b/c", u"/a.b/c1"},
             {u"/a/.hidden", u"/a/.hidden", u"/a/.hidden1"},
             {u"x.tar.gz", u"x.tar", u"x.tar1.gz"},
         }) {
        EXPECT_EQ(DelFileExt(C.Name), C.WithoutExt);
        EXPECT_EQ(AddAfterName(C.Name, u"1"), C.WithDigit);
    }
    for (const auto& [Dir, Parent, Result] :
         std::vector<std::tuple<std::u16string, std::u16string, bool>>{
             {u"/a/b/", u"/a/", true}, {u"/a/", u"/", true}, {u"/", u"/", false}}) {
        // ParentDir changes its argument in place, hence the copy. At the root it returns false
        // and leaves the name as it was.
        std::u16string D = Dir;
        EXPECT_EQ(ParentDir(D), Result);
        EXPECT_EQ(D, Parent);
    }
}

TEST(FileDialogFilters, Texts) {
    EXPECT_EQ(MakeFilter(u"Place lists", {u"csv", u"dlp"}),
              u"Place lists (*.csv;*.dlp)|*.csv;*.dlp");
    EXPECT_EQ(AllFilesFilter(), u"All Files (*)|*");
    EXPECT_EQ(SoundFilter(), u"Sound Wave (*.wav)|*.wav");
    // Labels and patterns alternate between the bars. Several extensions get a joint "Any" entry
    // in front; a single one, as below, does not.
    EXPECT_EQ(
        MakeFilters({u"csv", u"dlp"}, {u"Text", u"Binary"}),
        u"Any (csv, dlp)|*.csv;*.dlp|Text (*.csv)|*.csv|Binary (*.dlp)|*.dlp|All Files (*)|*");
    EXPECT_EQ(MakeFilters({u"wav"}, {u"Sound"}), u"Sound (*.wav)|*.wav|All Files (*)|*");
}

class ReadDirTest : public FoldersTest {
  protected:
    // The tree holds one of each special case: an upper-case extension, a hidden file, a hidden
    // folder, two levels of subfolders and a link to a folder.
    void SetUp() override {
        const std::string& P = Folders.Path;
        for (const char* Dir : {"/list", "/list/sub", "/list/sub/deep", "/list/.hid"})
            ::mkdir((P + Dir).c_str(), 0700);
        for (const char* File : {"/list/b.CSV", "/list/a.txt", "/list/.hidden.csv",
                                 "/list/sub/c.txt", "/list/sub/deep/d.csv"})
            WriteBytes(P + File, "x");
        ::symlink((P + "/list/sub").c_str(), (P + "/list/link").c_str());
    }
    TFileNames List(bool SubDirs, bool Dirs, bool Files, std::vector<std::u16string> Ext,
                    bool Sort) {
        // The entry already in the list shows that ReadDir appends and sorts only what it added.
        // If the whole list were sorted, "a.txt" would move ahead of "kept" and the check of the
        // front would fail.
        TFileNames Names{u"kept"};
        ReadDir(Names, Folders.Name("list"), SubDirs, Dirs, Files, Ext, Sort);
        EXPECT_EQ(Names.front(), u"kept");
        Names.erase(Names.begin());
        // Unsorted names come in whatever order the file system gives, so they are sorted here to
        // be comparable.
        if (!Sort) std::sort(Names.begin(), Names.end());
        return Names;
    }
};

TEST_F(ReadDirTest, Listings) {
    EXPECT_EQ(List(false, false, true, {}, true), (TFileNames{u"a.txt", u"b.CSV"}));
    EXPECT_EQ(List(false, true, true, {}, true),
              (TFileNames{u"a.txt", u"b.CSV", u"link/", u"sub/"}));
    // The extension matches without regard to case, the hidden csv file is left out, and names are
    // relative to the listed folder.
    EXPECT_EQ(List(true, false, true, {u"csv"}, false), (TFileNames{u"b.CSV", u"sub/deep/d.csv"}));
    // The link is listed like a folder but not entered, or link/c.txt would appear too.
    EXPECT_EQ(List(true, true, true, {}, false),
              (TFileNames{u"a.txt", u"b.CSV", u"link/", u"sub/", u"sub/c.txt", u"sub/deep/",
                          u"sub/deep/d.csv"}));
    EXPECT_EQ(List(true, false, true, {u"txt"}, true), (TFileNames{u"a.txt", u"sub/c.txt"}));
    EXPECT_TRUE(Presenter.Messages.empty());
    TFileNames Names;
    // A missing folder leaves the list untouched and gives one message.
    ReadDir(Names, Folders.Name("nothing"), false, false, true, {}, false);
    EXPECT_TRUE(Names.empty());
    EXPECT_EQ(Presenter.Messages.size(), 1u);
}

TEST_F(FoldersTest, FileOperations) {
    const std::u16string Tree = Folders.Name("t/u/v/");
    ASSERT_TRUE(CreateDirTree(Tree));
    EXPECT_TRUE(DirectoryExistsEx(Tree));
    EXPECT_FALSE(CreateDirLogged(u""));
    EXPECT_TRUE(FileOrDirExists(Tree));
    // The closing slash decides what is looked for: with it a folder, without it a file. The
    // folder v therefore doesn't count here.
    EXPECT_FALSE(FileOrDirExists(Folders.Name("t/u/v")));

    WriteBytes(Folders.Path + "/src", "data");
    ::chmod((Folders.Path + "/src").c_str(), 0604);
    ASSERT_TRUE(CopyFileRetry(Folders.Name("src"), Tree + u"dst", true));
    EXPECT_EQ(ReadBytes(Folders.Path + "/t/u/v/dst"), "data");
    // 0604 is unlike the mode a new file usually gets, so a match shows that the mode was copied.
    EXPECT_EQ(ModeOf(Folders.Path + "/t/u/v/dst"), 0604u);
    // An existing destination is refused when asked; nobody answers, so no retry.
    EXPECT_FALSE(CopyFileRetry(Folders.Name("src"), Tree + u"dst", true));
    ASSERT_EQ(Presenter.Messages.size(), 1u);
    EXPECT_EQ(Presenter.Messages[0].Text, u"Error Code 17 - File exists\nDuring copying file \n" +
                                              Folders.Name("src") + u"\nto\n" + Tree + u"dst");

    ASSERT_TRUE(MoveFileRetry(Tree + u"dst", Folders.Name("moved")));
    EXPECT_TRUE(FileExistsEx(Folders.Name("moved")));
    EXPECT_TRUE(SameFileName(Folders.Name("moved"), Folders.Name("t/../moved")));
    // Climbs from the missing path until a folder exists: x, deeper and gone are dropped, and t/u/
    // remains.
    EXPECT_EQ(ExistingFolder(Folders.Name("t/u/gone/deeper/x")), Folders.Name("t/u/"));
    ASSERT_TRUE(DeleteFileLogged(Folders.Name("moved")));
    EXPECT_FALSE(DeleteFileLogged(Folders.Name("moved")));
    // Here the file name travels as a parameter, so the text keeps its %1, unlike the copy message
    // above.
    EXPECT_EQ(Presenter.Messages.back().Text, u"Error Code 2 - No such file or directory\n%1");

    // The access time comes first, then the modification time. They differ by half a second, so
    // swapped fields or lost fractions would show.
    const std::timespec Times[2] = {{1295265600, 0}, {1295265600, 500000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (Folders.Path + "/src").c_str(), Times, 0), 0);
    std::timespec Created{}, Accessed{}, Modified{};
    ASSERT_TRUE(GetFileTimes(Folders.Name("src"), Created, Accessed, Modified));
    EXPECT_EQ(Modified.tv_sec, 1295265600);
    EXPECT_EQ(Modified.tv_nsec, 500000000);
    EXPECT_EQ(Accessed.tv_sec, 1295265600);
}

} // namespace
