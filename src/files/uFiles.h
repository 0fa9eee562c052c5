#pragma once
// Where everything lives, the rules for stored file names, folder listing, file-dialog
// filters, whole-file reading and writing, and logged file operations.
//
// Folder variables end with the path separator "/". File names are 16-bit texts in the
// program and cross into the system as UTF-8.

#include "files/uFile.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

struct TStringPair {
    std::u16string Name;
    std::u16string Value;
};

// Set by InitFolders.
extern std::u16string WorkDir;     // the current folder at start
extern std::u16string ExeFileName; // the running program file, as /proc/self/exe names it
extern std::u16string ExeDir;      // its folder; the data folders sit beside the program
extern std::u16string GraphDir;    // ExeDir + "Graphics/"
extern std::u16string SoundsDir;   // ExeDir + "Sounds/"
extern std::u16string DataDir;     // ExeDir + "Data/"
// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute name, else
// ~/.config/.
extern std::u16string AppDataDir;
// The per-user folder of the program: AppDataDir + "Morvex/Daylark/".
extern std::u16string LocalAppDataDir;
// The per-user cache folder of the program: $XDG_CACHE_HOME when it is an absolute name, else
// ~/.cache/, + "Morvex/Daylark/". Only what can be made again lies there; it is not made here.
extern std::u16string CacheDir;
// The private temporary folder: $XDG_RUNTIME_DIR/Daylark/ when that variable is an absolute
// name, else /tmp/Daylark-<uid>/. It is made with mode 0700; a folder of that name owned by
// another user, or a link, is refused and TempDir stays empty.
extern std::u16string TempDir;
// The configuration file and the log: beside the program in portable use (Daylark.ini sits
// there), else in the per-user folder; the log in the subfolder "Log".
extern std::u16string MainIniFile;
extern std::u16string MainLogFile;
// The per-user folder existed at start; false on the first run on this account.
extern bool UserDataExisted;
// The process environment at start, in its order, each entry split at its first "=".
extern std::vector<TStringPair> EnvironmentVariables;

// Sets every variable above from the process and its environment, creating the temporary
// and the per-user folders. The program calls it first thing; calling it again starts over.
void InitFolders();

// Name with its references %NAME% to environment variables with a non-empty value replaced
// (the inserted values are not searched again); a "%" without a closing one ends the
// replacing.
std::u16string ExpandVariables(std::u16string_view Name);
// The absolute form of a stored name: ExpandVariables, then a name that starts with "/" is
// absolute; any other is relative to ExeDir, and the empty name is ExeDir itself.
std::u16string ExpandDir(std::u16string_view Name);
// The storable form of an absolute name: relative to ExeDir when inside it, else with the
// longest leading folder that the value of an environment variable names (HOME, for example)
// written as %NAME%. Only variables whose value is an absolute name of an existing folder
// other than "/" take part; PWD and OLDPWD never do, as they follow the shell's current
// folder.
std::u16string ShortDir(std::u16string_view Name);

// The name without its extension; a dot in a folder name is not an extension.
std::u16string DelFileExt(std::u16string_view Name);
// Text inserted in front of the extension: ("Daylark.log", "1") -> "Daylark1.log".
std::u16string AddAfterName(std::u16string_view Name, std::u16string_view Text);
// The last folder removed from a name ending with "/", keeping the "/"; false and unchanged
// when nothing but the root is left.
bool ParentDir(std::u16string& Dir);
// For an existing file or folder its canonical absolute name (links resolved); any other
// name unchanged.
std::u16string LongFileName(std::u16string_view Name);
bool SameFileName(std::u16string_view A, std::u16string_view B);
// The nearest existing folder of ExpandDir(Name), or the empty text.
std::u16string ExistingFolder(std::u16string_view Name);
bool FileExistsEx(std::u16string_view Name);
bool DirectoryExistsEx(std::u16string_view Name);
// A name ending with "/" is tested as a folder, any other as a file; empty is false.
bool FileOrDirExists(std::u16string_view Name);

// Appends to FileNames the entries of the folder ExpandDir(Path). Hidden entries (names
// starting with ".") are left out. Folders are listed when Dirs, with "/" appended, files
// when Files; with a non-empty Extensions list (without the dot, compared in lower case)
// only entries with one of those extensions. With SubDirs every folder is listed
// recursively, the names carrying their path below Path; links are listed but never
// followed into. Sort orders the top folder by the user's collation, files first.
void ReadDir(TFileNames& FileNames, std::u16string_view Path, bool SubDirs, bool Dirs, bool Files,
             const std::vector<std::u16string>& Extensions, bool Sort);

// File-dialog filters as "Description (*.a;*.b)|*.a;*.b"; an extension containing "." is
// taken as a whole pattern.
std::u16string MakeFilter(std::u16string_view Description,
                          const std::vector<std::u16string>& Extensions);
// "All Files (*)|*".
std::u16string AllFilesFilter();
// "Sound Wave (*.wav)|*.wav".
std::u16string SoundFilter();
// With several extensions first "Any (a, b)|*.a;*.b|", then one filter per extension with
// its description, then AllFilesFilter.
std::u16string MakeFilters(const std::vector<std::u16string>& Extensions,
                           const std::vector<std::u16string>& Descriptions);

// The content bytes of a file, after any byte-order mark. False when it cannot be read.
bool ReadBufferFromFile(std::u16string_view FileName, std::string& Bytes);
// The bytes as the whole new content, without a mark, written through a protected rewrite.
bool WriteBufferToFile(std::u16string_view FileName, std::string_view Bytes);
// The content as text: UTF-8 after a UTF-8 mark, UTF-16LE after its mark, ANSI otherwise.
bool ReadStringFromFile(std::u16string_view FileName, std::u16string& Text);
// The name is a regular file and its content after any mark is exactly Bytes.
bool SameFileContent(std::u16string_view FileName, std::string_view Bytes);
// Text in Charset (fcAnsi or fcUTF8; others give the warning "Unsupported charset." and no
// bytes). Without Append an unchanged file is left alone (its date too); otherwise a new or
// empty file gets the charset's mark and the file is rewritten through a protected rewrite.
// With Append the bytes go to the end.
bool WriteStringToFile(std::u16string_view FileName, std::u16string_view Text, bool Append,
                       TFileCharset Charset);

// Copies the content and the permission bits. The user is offered a retry while it fails;
// FailIfExists refuses an existing destination.
bool CopyFileRetry(std::u16string_view Source, std::u16string_view Dest, bool FailIfExists);
// Renames, replacing an existing destination, with a retry offer while it fails. Both names
// must lie on one file system.
bool MoveFileRetry(std::u16string_view Source, std::u16string_view Dest);
bool DeleteFileLogged(std::u16string_view FileName);
// True when the folder exists or was made; false for the empty name. A folder made here gets
// the permission bits Mode, less the process's umask.
bool CreateDirLogged(std::u16string_view Dir, unsigned Mode = 0777);
// Every missing folder of the name made, from the root on, each with Mode.
bool CreateDirTree(std::u16string_view Dir, unsigned Mode = 0777);
// Creation (zero where the file system keeps none), access and modification times.
bool GetFileTimes(std::u16string_view FileName, std::timespec& Created, std::timespec& Accessed,
                  std::timespec& Modified);
bool GetFileModified(std::u16string_view FileName, std::timespec& Modified);
// A file time as a local date and time.
TDateTime FileTimeToDateTime(const std::timespec& FileTime);

// Copies the rest of the open file In to the open file Out; false with errno set when a
// read or a write fails.
bool CopyFileContent(int In, int Out);
// Permission bits of folders only the user may enter: the per-user folder and the log's.
inline constexpr unsigned PrivateFolderMode = 0700;
// Takes the rights of group and others off a folder of this user; true when nothing needed
// doing.
bool MakeFolderPrivate(std::u16string_view Dir);
// The name lies in the per-user folder, whose files (configuration, log, document lists)
// record what the user opened and typed; the file layer makes such files readable by the
// user only.
bool InPrivateFolder(std::u16string_view FileName);

// A file name in the form the system takes, and back.
std::string SystemName(std::u16string_view Name);
std::u16string ProgramName(std::string_view Name);
