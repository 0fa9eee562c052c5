/*
 * Ties declared file types to the program in the user's desktop by writing text files under the
 * XDG folders and running two helper programs. FileTypeAction is the gate: it checks a type, then
 * hands it to Register, Unregister or Query, which rely on those checks. The text builders and
 * parsers near the end work on strings alone, and the functions around them do the reading and
 * writing. The user's entry doubles as the record of registered types: a change reads its MimeType
 * list, alters one item and writes the entry anew.
 */
#include "files/uFileExt.h"

#include "files/uFiles.h"
#include "files/uProjectInfo.h"
#include "files/uRunProgram.h"
#include "services/uLogger.h"
#include "services/uMsg.h"
#include "text/uCharset.h"

#include <algorithm>
#include <cstdlib>

TFileTypeTools FileTypeTools;

namespace {

// The icon the package installs for the program in the desktop's icon theme.
constexpr std::string_view ProgramIcon = "daylark";

std::string U8(std::u16string_view Text) {
    return TextToUTF8(Text);
}

// The same id names the user's entry, the installed entry and the program in mimeapps.list, so the
// three are matched by plain comparison.
std::string DesktopId() {
    return U8(ApplicationId()) + ".desktop";
}

} // namespace

std::u16string XdgFolder(const char* Variable, const char* Fallback) {
    const char* Value = std::getenv(Variable);
    std::string Dir;
    // A variable that is set but empty fails this test on its terminating zero and takes the
    // fallback, as an unset one does.
    if (Value && Value[0] == '/')
        Dir = Value;
    else if (const char* Home = std::getenv("HOME"))
        Dir = std::string(Home) + "/" + Fallback;
    else
        return {};
    // Dir holds at least a slash here, so back() has a character to look at. HOME=/home/u with
    // ".config" gives "/home/u/.config/".
    if (Dir.back() != '/') Dir += '/';
    return UTF8ToText(Dir);
}

std::u16string DataHome() {
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::u16string ConfigHome() {
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

namespace {

// The extension goes into the file name as it is, so Type must have passed ValidExtension: without
// slashes and dots it cannot change the folder.
std::u16string PackageFile(const TFileType& Type) {
    return DataHome() + u"mime/packages/daylark-" + Type.FileType + u".xml";
}

std::u16string EntryFile() {
    return DataHome() + u"applications/" + UTF8ToText(DesktopId());
}

// The ranges are spelled out so that the locale has no say. An inner dot is refused too, so
// "tar.gz" is no valid extension.
bool ValidExtension(std::u16string_view Ext) {
    return !Ext.empty() && std::all_of(Ext.begin(), Ext.end(), [](char16_t C) {
        return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9') ||
               C == u'-' || C == u'_' || C == u'+';
    });
}

// "media/subtype" of printable characters without blanks, separators or markup, so that it
// reads the same in a MIME package, an entry's list and a command line.
bool ValidMimeType(std::u16string_view Mime) {
    // Exactly one slash with text on both sides: "/csv", "text/" and "a/b/c" all fail here.
    const std::size_t Slash = Mime.find(u'/');
    if (Slash == 0 || Slash == Mime.npos || Slash + 1 == Mime.size() ||
        Mime.find(u'/', Slash + 1) != Mime.npos)
        return false;
    // A semicolon would split the entry's list in two, and an equals sign would cut the key of a
    // mimeapps.list line short.
    return std::all_of(Mime.begin(), Mime.end(), [](char16_t C) {
        return C > u' ' && C < 0x7F &&
               std::u16string_view(u";=\"'<>&\\,").find(C) == std::u16string_view::npos;
    });
}

// The first line of a helper's error output, for the user.
std::u16string FirstLine(const std::string& Text) {
    // Without a line feed, find gives npos and substr takes the whole text.
    std::string Line = Text.substr(0, Text.find('\n'));
    while (!Line.empty() && (Line.back() == '\r' || Line.back() == ' '))
        Line.pop_back();
    return UTF8ToText(Line);
}

// Runs a helper; a helper that cannot be run, does not end in its time or fails is reported.
bool RunTool(const std::vector<std::string>& Argv, std::string* Output = nullptr) {
    const std::u16string Command = ProgramRunText(Argv);
    MainLogAdd(u"Run " + Command, mlDebug);
    const TProgramRun Run = RunProgram(Argv, FileTypeTools.TimeoutMs);
    // A timeout arrives in Run.Error as well, so it is picked out before the general case, which
    // would call it a program that could not be run.
    if (Run.Error == ETIMEDOUT) {
        ErrorMsg(u"%1 did not finish within %2 seconds.",
                 {Command, UTF8ToText(std::to_string(FileTypeTools.TimeoutMs / 1000))});
        return false;
    }
    if (Run.Error != 0) {
        ErrorMsg(u"Could not run %1: %2", {Command, ErrorCodeToStr(std::uint32_t(Run.Error))});
        return false;
    }
    if (Run.ExitCode != 0) {
        const std::u16string Said = FirstLine(Run.ErrorOutput);
        if (Said.empty())
            ErrorMsg(u"%1 failed with exit code %2.",
                     {Command, UTF8ToText(std::to_string(Run.ExitCode))});
        else
            ErrorMsg(u"%1 failed with exit code %2: %3",
                     {Command, UTF8ToText(std::to_string(Run.ExitCode)), Said});
        return false;
    }
    // Output is filled only after success; on a failure the caller's string stays as it was.
    if (Output) *Output = Run.Output;
    return true;
}

// The types an existing entry of the user's lists; none when there is no entry.
std::vector<std::string> EntryMimeTypes() {
    std::string Entry;
    // A missing entry is the normal state before the first registration, so it is tested for and
    // not opened.
    if (!FileExistsEx(EntryFile()) || !ReadBufferFromFile(EntryFile(), Entry)) return {};
    return DesktopEntryMimeTypes(Entry);
}

// The entry installed with the program in the system's data folders, first one found; empty
// when there is none.
std::string InstalledEntry() {
    const char* Dirs = std::getenv("XDG_DATA_DIRS");
    // An unset or empty variable stands for the two usual system folders.
    std::string_view Rest = Dirs && *Dirs ? Dirs : "/usr/local/share:/usr/share";
    while (!Rest.empty()) {
        const std::size_t End = Rest.find(':');
        const std::string_view Dir = Rest.substr(0, End);
        // The last folder has no colon after it; the rest is then used up whole, which ends the
        // loop. "/a:/b" gives "/a", then "/b".
        Rest.remove_prefix(End == Rest.npos ? Rest.size() : End + 1);
        // Skips relative names and the empty items that doubled colons leave.
        if (!Dir.starts_with('/')) continue;
        const std::u16string Name = UTF8ToText(std::string(Dir) + "/applications/" + DesktopId());
        std::string Entry;
        if (FileExistsEx(Name) && ReadBufferFromFile(Name, Entry)) return Entry;
    }
    return {};
}

// The old entry is replaced as a whole, so MimeTypes must be the complete list and not just the
// type being changed. Name, Exec lines and actions come from Type.
bool WriteEntry(const TFileType& Type, const std::vector<std::string>& MimeTypes) {
    const std::u16string Folder = DataHome() + u"applications";
    return CreateDirTree(Folder) &&
           WriteBufferToFile(EntryFile(), DesktopEntryText(Type, MimeTypes, InstalledEntry()));
}

bool UpdateMimeDatabase() {
    // The helper gets the whole MIME folder, so the same call serves after a package is written
    // and after one is deleted.
    return RunTool({FileTypeTools.UpdateMimeDatabase, U8(DataHome() + u"mime")});
}

// Each step builds on the one before: the package defines the MIME type, the entry lists it, and
// the default then points to that entry. The first failure ends the chain and leaves the finished
// steps in place.
bool Register(const TFileType& Type) {
    if (Type.DefinesMimeType &&
        !(CreateDirTree(DataHome() + u"mime/packages") &&
          WriteBufferToFile(PackageFile(Type), MimePackageText(Type)) && UpdateMimeDatabase()))
        return false;
    std::vector<std::string> MimeTypes = EntryMimeTypes();
    const std::string Mime = U8(Type.MimeType);
    // Registering a type again adds no second copy to the list.
    if (std::find(MimeTypes.begin(), MimeTypes.end(), Mime) == MimeTypes.end())
        MimeTypes.push_back(Mime);
    return WriteEntry(Type, MimeTypes) &&
           RunTool({FileTypeTools.XdgMime, "default", DesktopId(), Mime});
}

// The program no longer the default of the type in the user's choices.
bool RemoveDefault(const std::string& Mime) {
    const std::u16string MimeApps = ConfigHome() + u"mimeapps.list";
    std::string Text;
    // Without the file the user has made no choices, so there is nothing to remove and the result
    // is success.
    if (!FileExistsEx(MimeApps)) return true;
    if (!ReadBufferFromFile(MimeApps, Text)) return false;
    const std::string Without = MimeAppsWithout(Text, Mime, DesktopId());
    // An unchanged text is not written back, so a list that never named the program keeps its
    // modification time.
    return Without == Text || WriteBufferToFile(MimeApps, Without);
}

// The type off the program's entry; the entry goes with its last type.
bool RemoveFromEntry(const TFileType& Type, const std::string& Mime) {
    if (!FileExistsEx(EntryFile())) return true;
    std::vector<std::string> MimeTypes = EntryMimeTypes();
    const auto Listed = std::find(MimeTypes.begin(), MimeTypes.end(), Mime);
    // A type not listed counts as removed, which lets Unregister be repeated after it stopped
    // halfway.
    if (Listed == MimeTypes.end()) return true;
    MimeTypes.erase(Listed);
    // With the user's entry gone, the desktop sees the installed one again.
    if (MimeTypes.empty()) return DeleteFileLogged(EntryFile());
    return WriteEntry(Type, MimeTypes);
}

// Takes the pieces away in the reverse order of Register, so that the default and the entry no
// longer name the type when its package goes.
bool Unregister(const TFileType& Type) {
    const std::string Mime = U8(Type.MimeType);
    if (!RemoveDefault(Mime) || !RemoveFromEntry(Type, Mime)) return false;
    // Only a type the program defines has a package; when there is none to delete, the database
    // stays valid and the helper is not run.
    if (!Type.DefinesMimeType || !FileExistsEx(PackageFile(Type))) return true;
    return DeleteFileLogged(PackageFile(Type)) && UpdateMimeDatabase();
}

bool Query(const TFileType& Type) {
    std::string Output;
    if (!RunTool({FileTypeTools.XdgMime, "query", "default", U8(Type.MimeType)}, &Output))
        return false;
    // The helper prints the entry's file name and a line feed, which FirstLine cuts off. An empty
    // answer, meaning no default, equals no id and gives false.
    return FirstLine(Output) == UTF8ToText(DesktopId());
}

// A value as a desktop entry stores it: backslash and line breaks escaped.
std::string DesktopValue(std::u16string_view Text) {
    // Going byte by byte is enough, since the bytes of a longer UTF-8 character are all 0x80 or
    // above and match none of the cases. An Exec line gets its quoting backslashes doubled here:
    // \$ is stored as \\$.
    std::string Value;
    for (char C : U8(Text)) {
        switch (C) {
        case '\\':
            Value += "\\\\";
            break;
        case '\n':
            Value += "\\n";
            break;
        case '\r':
            Value += "\\r";
            break;
        case '\t':
            Value += "\\t";
            break;
        default:
            Value += C;
        }
    }
    return Value;
}

std::string XmlText(std::u16string_view Text) {
    // Both kinds of quotes are replaced because the result also goes into attribute values. The
    // source is read once, so the "&" of an inserted entity is not escaped again.
    std::string Xml;
    for (char C : U8(Text)) {
        switch (C) {
        case '&':
            Xml += "&amp;";
            break;
        case '<':
            Xml += "&lt;";
            break;
        case '>':
            Xml += "&gt;";
            break;
        case '"':
            Xml += "&quot;";
            break;
        case '\'':
            Xml += "&apos;";
            break;
        default:
            Xml += C;
        }
    }
    return Xml;
}

// The name of an action in the entry: its caption with everything but letters, digits and
// "-" removed, as the desktop allows in action names.
std::string ActionName(std::u16string_view Caption, std::size_t Index) {
    std::string Name;
    for (char C : U8(Caption))
        if ((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '-')
            Name += C;
    // "Open (new)" becomes "Opennew"; a caption with no usable character falls back on its index,
    // such as "Action2".
    return Name.empty() ? "Action" + std::to_string(Index) : Name;
}

// The result is a view into the same text. A carriage return is dropped at the end only, so that
// files with CR LF line ends parse like others.
std::string_view Trimmed(std::string_view S) {
    while (!S.empty() && (S.front() == ' ' || S.front() == '\t'))
        S.remove_prefix(1);
    while (!S.empty() && (S.back() == ' ' || S.back() == '\t' || S.back() == '\r'))
        S.remove_suffix(1);
    return S;
}

// The lines of a text, each without its line feed.
std::vector<std::string_view> Lines(std::string_view Text) {
    // A final line feed opens no further line: "a\nb\n" gives two lines, "a\n\nb" three. The views
    // point into Text, which must outlive them.
    std::vector<std::string_view> Result;
    while (!Text.empty()) {
        const std::size_t End = Text.find('\n');
        Result.push_back(Text.substr(0, End));
        if (End == Text.npos) break;
        Text.remove_prefix(End + 1);
    }
    return Result;
}

std::vector<std::string> SplitList(std::string_view Value) {
    std::vector<std::string> Items;
    while (!Value.empty()) {
        const std::size_t End = Value.find(';');
        const std::string_view Item = Trimmed(Value.substr(0, End));
        // Empty items are dropped and the closing semicolon is optional: "a; ;b;" gives "a" and
        // "b".
        if (!Item.empty()) Items.emplace_back(Item);
        if (End == Value.npos) break;
        Value.remove_prefix(End + 1);
    }
    return Items;
}

} // namespace

bool ProgramEntryInstalled() {
    return !InstalledEntry().empty();
}

std::vector<TFileType>& FileTypes() {
    // Built at the first call, so the list is ready whichever static object asks for it first.
    static std::vector<TFileType> Types;
    return Types;
}

void AddFileType(const std::u16string& FileType, const std::u16string& Caption,
                 const std::u16string& Icon, const std::vector<std::u16string>& OpenPrograms,
                 const std::vector<std::u16string>& MenuCaptions, const std::u16string& MimeType,
                 bool DefinesMimeType) {
    // Nothing is checked here; a malformed type is kept and refused later by FileTypeAction.
    // Exists stays false until RefreshFileTypes runs.
    TFileType T;
    T.FileType = FileType;
    T.FileTypeCaption = Caption;
    T.Icon = Icon;
    T.OpenPrograms = OpenPrograms;
    T.MenuCaptions = MenuCaptions;
    T.MimeType = MimeType;
    T.DefinesMimeType = DefinesMimeType;
    FileTypes().push_back(std::move(T));
}

void ClearFileTypes() {
    FileTypes().clear();
}

bool FileTypeAction(TFileTypeAction Action, const TFileType& Type) {
    // DesktopEntryText counts by the captions and reads the programs with the same index, so
    // unequal lists would send it past the end.
    if (Type.MenuCaptions.size() != Type.OpenPrograms.size() || !ValidMimeType(Type.MimeType)) {
        Warning(u"Illegal filetype parameters.");
        return false;
    }
    if (!ValidExtension(Type.FileType)) {
        Warning(u"Illegal file extension.");
        return false;
    }
    // Without a home folder there is no place of the user's to write to or clean.
    if (Action != faQuery && (DataHome().empty() || ConfigHome().empty())) {
        ErrorMsg(u"The desktop's folders of the user are unknown: HOME is not set.");
        return false;
    }
    switch (Action) {
    case faRegister:
        return Register(Type);
    case faUnregister:
        return Unregister(Type);
    case faQuery:
        return Query(Type);
    }
    return false;
}

int RefreshFileTypes() {
    int Registered = 0;
    for (TFileType& T : FileTypes()) {
        // A query that fails, or a type that is refused, also counts as not registered. The helper
        // runs once for each valid type, one after the other.
        T.Exists = FileTypeAction(faQuery, T);
        Registered += T.Exists ? 1 : 0;
    }
    return Registered;
}

std::u16string DesktopExecLine(std::u16string_view Program) {
    // A literal percent sign is doubled so that it is no field code.
    std::u16string Arg;
    for (char16_t C : Program) {
        Arg += C;
        if (C == u'%') Arg += u'%';
    }
    static constexpr std::u16string_view Reserved = u" \t\n\"'\\><~|&;$*?#()`";
    // A name without reserved characters needs no quotes: /usr/bin/tool gives "/usr/bin/tool %F".
    if (Arg.find_first_of(Reserved) == Arg.npos) return Arg + u" %F";
    std::u16string Quoted = u"\"";
    for (char16_t C : Arg) {
        // Inside the quotes only these four need a backslash; a blank stands as it is. The name
        // /opt/my app/a$b becomes "/opt/my app/a\$b" with its quotes, then %F.
        if (C == u'"' || C == u'`' || C == u'$' || C == u'\\') Quoted += u'\\';
        Quoted += C;
    }
    // The field code stays outside the quotes, because the desktop entry rules do not allow one
    // inside a quoted argument.
    return Quoted + u"\" %F";
}

std::string MimePackageText(const TFileType& Type) {
    std::string Xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" +
        XmlText(Type.MimeType) + "\">\n";
    if (!Type.FileTypeCaption.empty())
        Xml += "    <comment>" + XmlText(Type.FileTypeCaption) + "</comment>\n";
    if (!Type.Icon.empty()) Xml += "    <icon name=\"" + XmlText(Type.Icon) + "\"/>\n";
    Xml += "    <glob pattern=\"*." + XmlText(Type.FileType) +
           "\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
    return Xml;
}

std::string DesktopEntryText(const TFileType& Type, const std::vector<std::string>& MimeTypes,
                             std::string_view Installed) {
    std::string Entry = "[Desktop Entry]\nType=Application\n";
    bool Main = false;
    for (std::string_view Line : Lines(Installed)) {
        const std::string_view Bare = Trimmed(Line);
        if (Bare.starts_with('[')) {
            // Only the main group carries over. The installed entry's action groups are dropped,
            // since the actions are written anew from Type.
            Main = Bare == "[Desktop Entry]";
            continue;
        }
        const std::size_t Equals = Bare.find('=');
        if (!Main || Equals == Bare.npos) continue;
        // The key keeps its language suffix, so "Name[de]" differs from "Name" and the translated
        // name is carried over.
        const std::string_view Key = Trimmed(Bare.substr(0, Equals));
        // These keys are written by this function or left out on purpose of the Exec line: with
        // DBusActivatable=true the desktop would start the program over D-Bus and pass that line
        // by.
        static constexpr std::string_view Own[] = {"Type",     "Name",    "Exec",
                                                   "TryExec",  "Icon",    "Terminal",
                                                   "MimeType", "Actions", "DBusActivatable"};
        if (std::find(std::begin(Own), std::end(Own), Key) == std::end(Own))
            Entry += std::string(Bare) + "\n";
    }
    if (!Type.MenuCaptions.empty()) {
        Entry += "Name=" + DesktopValue(Type.MenuCaptions[0]) + "\n";
        Entry += "Exec=" + DesktopValue(Type.OpenPrograms[0]) + "\n";
    }
    Entry += "Icon=" + std::string(ProgramIcon) + "\nTerminal=false\nMimeType=";
    for (const std::string& M : MimeTypes)
        Entry += M + ";";
    Entry += "\n";
    // A key belongs to the group heading above it, so the action groups are collected apart and
    // added after the last key of the main group.
    std::string Actions, Groups;
    // Starts at 1 because the first caption and program are already the entry's Name and Exec.
    for (std::size_t I = 1; I < Type.MenuCaptions.size(); ++I) {
        const std::string Name = ActionName(Type.MenuCaptions[I], I);
        Actions += Name + ";";
        Groups += "\n[Desktop Action " + Name + "]\nName=" + DesktopValue(Type.MenuCaptions[I]) +
                  "\nExec=" + DesktopValue(Type.OpenPrograms[I]) + "\n";
    }
    if (!Actions.empty()) Entry += "Actions=" + Actions + "\n";
    return Entry + Groups;
}

std::vector<std::string> DesktopEntryMimeTypes(std::string_view Entry) {
    bool Main = false;
    for (std::string_view Line : Lines(Entry)) {
        Line = Trimmed(Line);
        if (Line.starts_with('[')) {
            Main = Line == "[Desktop Entry]";
            continue;
        }
        const std::size_t Equals = Line.find('=');
        // The first MimeType key of the main group decides; one in an action group is passed over.
        if (Main && Equals != Line.npos && Trimmed(Line.substr(0, Equals)) == "MimeType")
            return SplitList(Line.substr(Equals + 1));
    }
    return {};
}

std::string MimeAppsWithout(std::string_view MimeApps, std::string_view MimeType,
                            std::string_view DesktopId) {
    std::string Result;
    bool Choices = false;
    const std::vector<std::string_view> All = Lines(MimeApps);
    for (std::size_t I = 0; I < All.size(); ++I) {
        const std::string_view Line = All[I];
        // True only for a last line that had no line feed, so that the result neither gains nor
        // loses one at its end.
        const bool Last = I + 1 == All.size() && !MimeApps.ends_with('\n');
        const std::string_view Bare = Trimmed(Line);
        // A heading switches the state and is then copied like other lines. In the remaining
        // groups, such as "[Removed Associations]", nothing is changed.
        if (Bare.starts_with('['))
            Choices = Bare == "[Default Applications]" || Bare == "[Added Associations]";
        const std::size_t Equals = Bare.find('=');
        if (Choices && Equals != Bare.npos && Trimmed(Bare.substr(0, Equals)) == MimeType) {
            std::vector<std::string> Programs = SplitList(Bare.substr(Equals + 1));
            const auto Gone = std::remove(Programs.begin(), Programs.end(), DesktopId);
            // The line is rebuilt only when the program was in it; otherwise it is copied below
            // with its own spacing. Without x.desktop, "text/csv=x.desktop;y.desktop" becomes
            // "text/csv=y.desktop;", and the next program moves up to first choice.
            if (Gone != Programs.end()) {
                Programs.erase(Gone, Programs.end());
                if (Programs.empty()) continue;
                std::string Kept = std::string(MimeType) + "=";
                for (const std::string& P : Programs)
                    Kept += P + ";";
                Result += Kept + (Last ? "" : "\n");
                continue;
            }
        }
        Result.append(Line);
        if (!Last) Result += '\n';
    }
    return Result;
}
