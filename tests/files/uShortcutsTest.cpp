/*
 * Checks where shortcut files are placed, what the written entries contain and that each kind is
 * removed on its own. The fixture redirects the home, configuration and data folders to a scratch
 * folder through environment variables, which the code under test looks up, and puts the old
 * values back afterwards.
 */
#include "files/uShortcuts.h"

#include "TestFolders.h"
#include "files/uFiles.h"
#include "services/uMsg.h"
#include "text/uCharset.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// HOME and the XDG folders inside a scratch folder for one test.
class Shortcuts : public ::testing::Test {
  protected:
    TTestFolders Folders;
    TRecordingPresenter Presenter;
    TScopedPresenter Scope{Presenter};
    // Read while the fixture is constructed, before SetUp puts the scratch paths in place;
    // TearDown depends on that order to restore the real values.
    std::string OldHome = Get("HOME"), OldConfig = Get("XDG_CONFIG_HOME"),
                OldData = Get("XDG_DATA_HOME");

    static std::string Get(const char* Name) {
        const char* V = std::getenv(Name);
        return V ? V : "";
    }
    // An empty value removes the variable, because Get reports an unset variable as an empty text.
    static void Put(const char* Name, const std::string& Value) {
        if (Value.empty())
            ::unsetenv(Name);
        else
            ::setenv(Name, Value.c_str(), 1);
    }
    void SetUp() override {
        Put("HOME", Folders.Path + "/home");
        Put("XDG_CONFIG_HOME", Folders.Path + "/config");
        Put("XDG_DATA_HOME", Folders.Path + "/data");
    }
    void TearDown() override {
        Put("HOME", OldHome);
        Put("XDG_CONFIG_HOME", OldConfig);
        Put("XDG_DATA_HOME", OldData);
    }
    std::string Desktop() { return TextToUTF8(ShortcutFile(scDesktop)); }
};

// The desktop folder as the user's folder list names it, else Desktop in the home folder.
TEST_F(Shortcuts, DesktopFolderFollowsTheUsersFolderList) {
    const std::string Home = Folders.Path + "/home";
    EXPECT_EQ(Desktop(), Home + "/Desktop/Daylark.desktop");
    // "$HOME" is replaced by the home folder and an absolute path is taken as it stands. A
    // relative path or a lone quote is refused, which leads back to Desktop in the home folder.
    const struct {
        const char* Line;
        std::string Want;
    } Cases[] = {{"XDG_DESKTOP_DIR=\"$HOME/Plocha\"\n", Home + "/Plocha/Daylark.desktop"},
                 {"# x\nXDG_DESKTOP_DIR=\"/srv/desk\"\n", "/srv/desk/Daylark.desktop"},
                 {"XDG_DESKTOP_DIR=\"$HOME\"\n", Home + "/Daylark.desktop"},
                 {"XDG_DESKTOP_DIR=\"relative\"\n", Home + "/Desktop/Daylark.desktop"},
                 {"XDG_DESKTOP_DIR=\"\n", Home + "/Desktop/Daylark.desktop"}};
    for (const auto& C : Cases) {
        // Each round overwrites the list, so a case sees its own line only.
        WriteBytes(Folders.Path + "/config/user-dirs.dirs", C.Line);
        EXPECT_EQ(Desktop(), C.Want) << C.Line;
    }
}

// The logon entry starts the program minimised; removing a shortcut removes its file only;
// the quick-launch bar has no place here.
TEST_F(Shortcuts, WriteAndRemove) {
    ASSERT_TRUE(SetShortcut(scLogon, true));
    EXPECT_TRUE(ShortcutExists(scLogon));
    std::string Entry;
    ASSERT_TRUE(ReadBufferFromFile(ShortcutFile(scLogon), Entry));
    EXPECT_NE(Entry.find(" -Minimized\n"), std::string::npos);
    // The logon entry takes no files; the start menu entry below ends with the placeholder for
    // them.
    EXPECT_EQ(Entry.find("%F"), std::string::npos);
    ASSERT_TRUE(SetShortcut(scStartMenu, true));
    ASSERT_TRUE(ReadBufferFromFile(ShortcutFile(scStartMenu), Entry));
    EXPECT_NE(Entry.find(" %F\n"), std::string::npos);
    EXPECT_TRUE(SetShortcut(scLogon, false));
    EXPECT_FALSE(ShortcutExists(scLogon));
    EXPECT_TRUE(ShortcutExists(scStartMenu));
    EXPECT_TRUE(ShortcutFile(scQuickLaunch).empty());
    EXPECT_FALSE(SetShortcut(scQuickLaunch, true));
    EXPECT_FALSE(ShortcutExists(scQuickLaunch));
}

} // namespace
