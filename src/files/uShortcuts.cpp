#include "files/uShortcuts.h"

#include "files/uFileExt.h"
#include "files/uFiles.h"
#include "files/uProjectInfo.h"
#include "files/uRunProgram.h"
#include "services/uMsg.h"
#include "text/uCharset.h"

#include <sys/stat.h>

#include <cstdlib>

namespace {

// How long the desktop's folder query may take before the usual folder is assumed.
constexpr int UserDirTimeoutMs = 5000;

std::u16string EntryName() {
    return ProjectInfo(piProductName) + u".desktop";
}

// The user's desktop folder as the desktop names it (it may be translated, "Plocha"), else
// "Desktop" in the home folder.
std::u16string DesktopFolder() {
    const TProgramRun Run = RunProgram({"xdg-user-dir", "DESKTOP"}, UserDirTimeoutMs);
    std::string Dir = Run.Error == 0 && Run.ExitCode == 0 ? Run.Output : std::string();
    while (!Dir.empty() && (Dir.back() == '\n' || Dir.back() == '\r'))
        Dir.pop_back();
    if (Dir.empty() || Dir[0] != '/') {
        const char* Home = std::getenv("HOME");
        if (!Home || Home[0] != '/') return {};
        Dir = std::string(Home) + "/Desktop";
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
    if (File.empty()) return !Present && Shortcut == scQuickLaunch;
    if (!Present) return !FileExistsEx(File) || DeleteFileLogged(File);
    const std::u16string Dir = File.substr(0, File.rfind(u'/') + 1);
    if (!CreateDirTree(Dir, 0700) || !WriteBufferToFile(File, ShortcutEntryText(Shortcut)))
        return false;
    // A desktop starts a launcher on the desktop only when it may be run.
    if (Shortcut == scDesktop) ::chmod(TextToUTF8(File).c_str(), 0755);
    return true;
}
