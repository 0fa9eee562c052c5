#pragma once
// The file types the program declares, and their association with the program in the user's
// desktop, so that opening a place list from the file manager starts Daylark with it.
//
// The desktop keeps associations in files of the user's own (the freedesktop conventions):
// - a type the program defines itself is described by a MIME package,
//   $XDG_DATA_HOME/mime/packages/daylark-<extension>.xml, compiled into the user's MIME
//   database by update-mime-database; a type the desktop already knows (text/csv) is never
//   redefined, so that its description stays the desktop's;
// - the program's entry, $XDG_DATA_HOME/applications/<application id>.desktop, names the
//   program to run and lists every type registered in its MimeType key; it has the id of the
//   entry the package installs, so that the user's one takes its place while it exists (and
//   keeps what the installed one says about the program);
// - the default program of each type is set with "xdg-mime default", which writes the user's
//   $XDG_CONFIG_HOME/mimeapps.list.
// A type counts as registered when "xdg-mime query default" names the program's entry.
// Registering writes these pieces; unregistering removes the program from them and deletes
// what no other type of the program still needs.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum TFileTypeAction : std::uint8_t { faRegister, faUnregister, faQuery };

struct TFileType {
    // The extension without the dot.
    std::u16string FileType;
    std::u16string FileTypeCaption;
    // The icon of the type: a name of the desktop's icon theme.
    std::u16string Icon;
    // Registered, as last checked.
    bool Exists = false;
    // The program's actions on a file of the type, each with its Exec line (DesktopExecLine).
    // The first is what opening the file does; further ones are offered as actions of the
    // program's entry.
    std::vector<std::u16string> MenuCaptions;
    std::vector<std::u16string> OpenPrograms;
    // The desktop's name of the type, and whether the program defines it.
    std::u16string MimeType;
    bool DefinesMimeType = false;
};

// The helper programs and how long each may take; tests put their own in.
struct TFileTypeTools {
    std::string UpdateMimeDatabase = "update-mime-database";
    std::string XdgMime = "xdg-mime";
    int TimeoutMs = 30000;
};
extern TFileTypeTools FileTypeTools;

// The declared types in the order of declaration.
std::vector<TFileType>& FileTypes();
void AddFileType(const std::u16string& FileType, const std::u16string& Caption,
                 const std::u16string& Icon, const std::vector<std::u16string>& OpenPrograms,
                 const std::vector<std::u16string>& MenuCaptions, const std::u16string& MimeType,
                 bool DefinesMimeType);
void ClearFileTypes();

// Registers, unregisters or queries Type. Unequal numbers of captions and programs, or a MIME
// type that is no "media/subtype" name, give the warning "Illegal filetype parameters."; an
// empty extension, or one with characters other than letters, digits, "-", "_" and "+", the
// warning "Illegal file extension."; then nothing is done and the result is false. A file or a
// helper program that fails is reported to the user and makes the result false; the query is
// true when the type is registered.
bool FileTypeAction(TFileTypeAction Action, const TFileType& Type);

// Queries every declared type into its Exists; returns how many are registered.
int RefreshFileTypes();

// A folder of the user's from an XDG variable, ending in "/": its value when it is an absolute
// name (the conventions ignore any other), else Fallback under the home folder; empty without
// a home folder.
std::u16string XdgFolder(const char* Variable, const char* Fallback);
// $XDG_DATA_HOME and $XDG_CONFIG_HOME.
std::u16string DataHome();
std::u16string ConfigHome();

// The package installed the program's entry in the system's application folders.
bool ProgramEntryInstalled();

// The Exec line that runs Program with the files to open: the program quoted as the desktop
// reads it when it holds a blank or another reserved character, then the field code of the
// file list.
std::u16string DesktopExecLine(std::u16string_view Program);

// The pieces written, as texts, for the tests and for the writer.
std::string MimePackageText(const TFileType& Type);
// The user's entry takes the place of the installed one while it exists, so the keys that
// describe the program (its comment, categories, keywords, translated names) carry over from
// Installed, the installed entry's text when there is one.
std::string DesktopEntryText(const TFileType& Type, const std::vector<std::string>& MimeTypes,
                             std::string_view Installed = {});
// The MIME types listed in the MimeType key of an entry's main group.
std::vector<std::string> DesktopEntryMimeTypes(std::string_view Entry);
// A mimeapps.list without DesktopId among the defaults and added associations of MimeType;
// a line left with no program goes, everything else stays as it was.
std::string MimeAppsWithout(std::string_view MimeApps, std::string_view MimeType,
                            std::string_view DesktopId);
