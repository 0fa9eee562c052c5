/*
 * Maps a kind of shortcut to the path of a desktop entry file, and tests, writes or removes that
 * file. ShortcutFile is the one place where the path is made, and both ShortcutExists and
 * SetShortcut go through it, so they agree on the file. No state is kept in memory: an empty path
 * means there is no place for the shortcut.
 */
#include "files/uShortcuts.h"

#include "files/uFileExt.h"
#include "files/uFiles.h"
#include "files/uProjectInfo.h"
#include "services/uMsg.h"
#include "text/uCharset.h"

#include <sys/stat.h>

#include <cstdlib>
#include <sstream>
#include <string_view>

namespace {

std::u16string EntryName() {
    return ProjectInfo(piProductName) + u".desktop";
}

// The user's desktop folder as the desktop names it (it may be translated, "Plocha"): the line
// XDG_DESKTOP_DIR="$HOME/..." of the user's folder list, else "Desktop" in the home folder.
std::u16string DesktopFolder() {
    const char* Home = std::getenv("HOME");
    // A home that is unset or not absolute gives an empty folder, which ShortcutFile passes on as
    // "no place".
    if (!Home || Home[0] != '/') return {};
    const std::u16string List = ConfigHome() + u"user-dirs.dirs";
    std::string Bytes;
    std::string Dir = std::string(Home) + "/Desktop";
    if (FileExistsEx(List) && ReadBufferFromFile(List, Bytes)) {
        std::istringstream Lines(Bytes);
        for (std::string Line; std::getline(Lines, Line);) {
            constexpr std::string_view Key = "XDG_DESKTOP_DIR=\"";
            if (!Line.starts_with(Key)) continue;
            // The last quote of the line closes the value. In a line without a closing quote this
            // finds the opening one, inside Key, and an empty value ends right at Key.size(); both
            // keep the default folder.
            const std::size_t End = Line.rfind('"');
            if (End <= Key.size()) break;
            std::string Value = Line.substr(Key.size(), End - Key.size());
            // With the home "/home/u", "$HOME/Plocha" becomes "/home/u/Plocha": the 5 skips
            // "$HOME" and keeps the slash. A value of another form, such as a relative path,
            // leaves the default.
            if (Value == "$HOME")
                Dir = Home;
            else if (Value.starts_with("$HOME/"))
                Dir = std::string(Home) + Value.substr(5);
            else if (Value.starts_with("/"))
                Dir = Value;
            break;
        }
    }
    return UTF8ToText(Dir) + u"/";
}

} // namespace

std::u16string ShortcutFile(TShortcut Shortcut) {
    std::u16string Dir;
    switch (Shortcut) {
    case scStartMenu:
        Dir = DataHome();
        if (!Dir.empty()) Dir += u"applications/";
        break;
    case scDesktop:
        Dir = DesktopFolder();
        break;
    case scLogon:
        Dir = ConfigHome();
        if (!Dir.empty()) Dir += u"autostart/";
        break;
    case scQuickLaunch:
        break;
    }
    return Dir.empty() ? Dir : Dir + EntryName();
}

bool ShortcutExists(TShortcut Shortcut) {
    const std::u16string File = ShortcutFile(Shortcut);
    return !File.empty() && FileExistsEx(File);
}

std::string ShortcutEntryText(TShortcut Shortcut) {
    std::u16string Exec = DesktopExecLine(ExeFileName);
    // The desktop's files field is no use at logon: the program starts minimised instead.
    if (Shortcut == scLogon) {
        // Erases from the field to the end of the line, so the switch must be added afterwards or
        // it would be cut off too.
        const std::size_t Field = Exec.rfind(u" %F");
        if (Field != std::u16string::npos) Exec.erase(Field);
        Exec += u" -Minimized";
    }
    std::string Text = "[Desktop Entry]\nType=Application\nVersion=1.5\n";
    Text += "Name=" + TextToUTF8(ProjectInfo(piProductName)) + "\n";
    Text += "Comment=" + TextToUTF8(ProjectInfo(piFileDescription)) + "\n";
    Text += "Exec=" + TextToUTF8(Exec) + "\n";
    Text += "Icon=daylark\nTerminal=false\n";
    if (Shortcut != scLogon) Text += "Categories=Utility;Science;Astronomy;\n";
    return Text;
}

bool SetShortcut(TShortcut Shortcut, bool Present) {
    const std::u16string File = ShortcutFile(Shortcut);
    // Without a path, only clearing the quick-launch shortcut counts as done; the other kinds fail
    // whether they are to be set or cleared.
    if (File.empty()) return !Present && Shortcut == scQuickLaunch;
    // Removing a shortcut that is not there succeeds, so clearing an option twice is no error.
    if (!Present) return !FileExistsEx(File) || DeleteFileLogged(File);
    const std::u16string Dir = File.substr(0, File.rfind(u'/') + 1);
    if (!CreateDirTree(Dir, 0700) || !WriteBufferToFile(File, ShortcutEntryText(Shortcut)))
        return false;
    // A desktop starts a launcher on the desktop only when it may be run.
    if (Shortcut == scDesktop) ::chmod(TextToUTF8(File).c_str(), 0755);
    return true;
}
