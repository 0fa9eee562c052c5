/*
 * Holds the program's folder names and does its file work: expanding and shortening names, listing
 * folders, and reading, writing, copying and deleting files. InitFolders fills the global names
 * and must run first, since ExpandDir puts ExeDir before relative names and ShortDir uses the
 * variables that ReadEnvironment collects. Names are UTF-16 inside the program and pass through
 * SystemName and ProgramName on the way to and from the system. Errors of single system calls
 * mostly go to the user through IOError, while copying and moving ask whether to try again.
 */
#include "files/uFiles.h"

#include "files/uProjectInfo.h"
#include "numbers/uOutputFormat.h"
#include "services/uMsg.h"
#include "text/uCharset.h"
#include "text/uStrings.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// The C library's table of "NAME=value" strings, closed by a null pointer.
extern char** environ;

// Empty until InitFolders has run. The folder names it sets end in a slash, so a file name can be
// appended directly.
std::u16string WorkDir;
std::u16string ExeFileName;
std::u16string ExeDir;
std::u16string GraphDir;
std::u16string SoundsDir;
std::u16string DataDir;
std::u16string AppDataDir;
std::u16string LocalAppDataDir;
std::u16string CacheDir;
std::u16string TempDir;
std::u16string MainIniFile;
std::u16string MainLogFile;
// Whether the per-user folder was there before InitFolders created it.
bool UserDataExisted = false;
std::vector<TStringPair> EnvironmentVariables;

namespace {

// Piece size of content comparison and copying.
constexpr std::size_t PieceSize = 0x20000;

// Environment variables that ShortDir may write into a name: each names an existing folder
// by its absolute name.
std::vector<TStringPair> FolderVariables;

std::u16string Quoted(std::u16string_view Name) {
    return u"\"" + std::u16string(Name) + u"\"";
}

bool IsFolder(const std::string& Name) {
    // stat follows links, so a link to a folder counts as a folder. A missing name or another
    // error gives false without a report.
    struct stat Status {};
    return ::stat(Name.c_str(), &Status) == 0 && S_ISDIR(Status.st_mode);
}

// An XDG variable counts only with an absolute name; a relative one is to be ignored.
std::string AbsoluteVariable(const char* Name) {
    const char* Value = std::getenv(Name);
    return Value && Value[0] == '/' ? std::string(Value) : std::string();
}

std::string HomeFolder() {
    // HOME comes first, then the user database, then "/", so the result is never empty when HOME
    // is missing.
    std::string Home = AbsoluteVariable("HOME");
    if (!Home.empty()) return Home;
    std::vector<char> Buffer(16384);
    passwd Entry{};
    passwd* Found = nullptr;
    // The call also returns 0 when the user has no entry; only Found tells. pw_dir points into
    // Buffer and is copied into the returned string before Buffer goes.
    if (::getpwuid_r(::getuid(), &Entry, Buffer.data(), Buffer.size(), &Found) == 0 && Found)
        return Found->pw_dir;
    return "/";
}

std::u16string ReadExeFileName() {
    std::string Target(256, '\0');
    for (;;) {
        const ssize_t Length = ::readlink("/proc/self/exe", Target.data(), Target.size());
        if (Length < 0) return {};
        // readlink cuts a long name without an error and adds no terminating zero. A result that
        // fills the buffer may be cut, so the buffer doubles, 256 to 512 and on, until room is
        // left over.
        if (std::size_t(Length) < Target.size()) {
            Target.resize(std::size_t(Length));
            return ProgramName(Target);
        }
        Target.resize(Target.size() * 2);
    }
}

// The private temporary folder, made with mode 0700 when missing. A folder of the name that
// is a link, is not a folder, or belongs to another user could be read or changed by that
// user, so it is refused and the program runs without a temporary folder.
std::u16string PrivateTempDir() {
    const std::string Runtime = AbsoluteVariable("XDG_RUNTIME_DIR");
    // Without a runtime folder the name in the shared /tmp carries the user's number, so that two
    // users do not meet in one folder.
    const std::string Folder = Runtime.empty()
                                   ? "/tmp/Daylark-" + std::to_string(::getuid())
                                   : Runtime + "/" + TextToUTF8(ProjectInfo(piInternalName));
    // mkdir is tried without asking first; EEXIST means that something of the name is there, and
    // the tests below decide whether it will do.
    if (::mkdir(Folder.c_str(), 0700) != 0 && errno != EEXIST) {
        IOError(ProgramName(Folder), static_cast<std::uint32_t>(errno));
        return {};
    }
    struct stat Status {};
    // lstat looks at the name itself, so a link shows up as a link and fails the folder test that
    // follows.
    if (::lstat(Folder.c_str(), &Status) != 0) {
        IOError(ProgramName(Folder), static_cast<std::uint32_t>(errno));
        return {};
    }
    if (!S_ISDIR(Status.st_mode) || Status.st_uid != ::getuid()) {
        ErrorMsg(u"Temporary folder %1 is not a folder of this user; it is not used.",
                 {ProgramName(Folder)});
        return {};
    }
    // The umask can take bits from the mode given to mkdir, and an existing folder may have been
    // made with another one, such as 0755; both end up as exactly 0700.
    if ((Status.st_mode & 07777) != 0700 && ::chmod(Folder.c_str(), 0700) != 0) {
        IOError(ProgramName(Folder), static_cast<std::uint32_t>(errno));
        return {};
    }
    return AddBackslash(ProgramName(Folder));
}

void ReadEnvironment() {
    EnvironmentVariables.clear();
    FolderVariables.clear();
    for (char** Entry = environ; Entry && *Entry; ++Entry) {
        const std::string_view Text(*Entry);
        const std::size_t Equal = Text.find('=');
        // An entry without an equals sign becomes a name with an empty value.
        TStringPair Pair{ProgramName(Text.substr(0, Equal)),
                         Equal == Text.npos ? std::u16string()
                                            : ProgramName(Text.substr(Equal + 1))};
        // PWD and OLDPWD follow the shell's current folder, so a name stored with them
        // would point elsewhere in the next run.
        const bool Usable = Pair.Name != u"PWD" && Pair.Name != u"OLDPWD" && !Pair.Name.empty() &&
                            Pair.Name.find(u'%') == Pair.Name.npos && Pair.Value.size() > 1 &&
                            Pair.Value.front() == u'/' && Pair.Value.back() != u'/' &&
                            IsFolder(SystemName(Pair.Value));
        // ShortDir expects a slash right after the value, so values ending in one are left out,
        // "/" among them. A percent sign in the name would break the %NAME% form. The pair is
        // copied here because the next line moves it away.
        if (Usable) FolderVariables.push_back(Pair);
        EnvironmentVariables.push_back(std::move(Pair));
    }
}

std::u16string LowerAscii(std::u16string S) {
    // Folds A to Z only, so the result does not depend on the locale.
    for (char16_t& C : S)
        if (C >= u'A' && C <= u'Z') C = static_cast<char16_t>(C - u'A' + u'a');
    return S;
}

std::u16string Extension(std::u16string_view Name) {
    const std::size_t Dot = Name.rfind(u'.');
    // A leading dot alone makes no extension: ".profile" has none, while "a.tar.gz" has "gz".
    return Dot == Name.npos || Dot == 0 ? std::u16string() : std::u16string(Name.substr(Dot + 1));
}

bool ExtensionListed(std::u16string_view Name, const std::vector<std::u16string>& Extensions) {
    // An empty list lets every name through.
    if (Extensions.empty()) return true;
    const std::u16string Ext = LowerAscii(Extension(Name));
    return std::any_of(Extensions.begin(), Extensions.end(),
                       [&](const std::u16string& E) { return LowerAscii(E) == Ext; });
}

// Folder tells what the name leads to and Link whether the name itself is a link, so a link to a
// folder has both set.
struct TDirEntry {
    std::string Name;
    bool Folder = false;
    bool Link = false;
};

// The visible entries of a folder in the system's order; false after a listing error.
bool FolderEntries(const std::string& Folder, std::vector<TDirEntry>& Entries) {
    // Folder must end in a slash, since entry names are appended to it. Entries read before an
    // error stay in the list, and the callers use them.
    DIR* Dir = ::opendir(Folder.c_str());
    if (!Dir) {
        IOError(ProgramName(Folder), static_cast<std::uint32_t>(errno));
        return false;
    }
    for (;;) {
        // readdir returns null both at the end and on an error, and leaves errno alone at the end.
        // Only an errno cleared before the call tells the two apart.
        errno = 0;
        const dirent* Entry = ::readdir(Dir);
        if (!Entry) break;
        // Skips "." and ".." along with the hidden files; without this a recursive listing would
        // never end.
        if (Entry->d_name[0] == '.') continue;
        TDirEntry Item;
        Item.Name = Entry->d_name;
        Item.Link = Entry->d_type == DT_LNK;
        Item.Folder = Entry->d_type == DT_DIR;
        // The type from readdir saves a system call for plain entries. For a link it does not say
        // where the link leads, and some file systems give no type, so these two cases are looked
        // up.
        if (Entry->d_type == DT_LNK || Entry->d_type == DT_UNKNOWN) {
            struct stat Status {};
            if (::lstat((Folder + Item.Name).c_str(), &Status) == 0)
                Item.Link = S_ISLNK(Status.st_mode);
            Item.Folder = IsFolder(Folder + Item.Name);
        }
        Entries.push_back(std::move(Item));
    }
    // Kept before closedir, which may change errno.
    const int Code = errno;
    ::closedir(Dir);
    if (Code != 0) {
        IOError(ProgramName(Folder), static_cast<std::uint32_t>(Code));
        return false;
    }
    return true;
}

void ListUnsorted(TFileNames& FileNames, const std::string& Folder, const std::u16string& Below,
                  bool SubDirs, bool Dirs, bool Files,
                  const std::vector<std::u16string>& Extensions) {
    std::vector<TDirEntry> Entries;
    // A subfolder that cannot be read is reported and adds what was found, and the listing goes on
    // with the next one.
    FolderEntries(Folder, Entries);
    for (const TDirEntry& Entry : Entries) {
        // Below is the path from the start of the listing, empty or ending in a slash, so the
        // names stay relative while Folder is what the system opens.
        const std::u16string Name = Below + ProgramName(Entry.Name);
        // Decides only whether the entry itself is listed. The descent below does not depend on
        // it, so files in subfolders appear even when folders are not wanted.
        const bool Wanted = Entry.Folder ? Dirs : Files;
        if (Wanted && ExtensionListed(Name, Extensions))
            FileNames.push_back(Entry.Folder ? Name + u"/" : Name);
        // A link to a folder could lead back to where the listing started.
        if (SubDirs && Entry.Folder && !Entry.Link)
            ListUnsorted(FileNames, Folder + Entry.Name + "/", Name + u"/", SubDirs, Dirs, Files,
                         Extensions);
    }
}

bool CopyOnce(const std::string& Source, const std::string& Dest, bool FailIfExists) {
    // The source is opened first, so that a missing one does not create or empty Dest. On failure
    // the reason is left in errno for CopyFileRetry, which is why errno is saved around the close
    // calls.
    const int In = ::open(Source.c_str(), O_RDONLY | O_CLOEXEC);
    if (In < 0) return false;
    struct stat Status {};
    if (::fstat(In, &Status) != 0) {
        const int Code = errno;
        ::close(In);
        errno = Code;
        return false;
    }
    // O_EXCL makes the system refuse an existing Dest in the same step that would create it, so no
    // other program can slip a file in between.
    const int Out =
        ::open(Dest.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (FailIfExists ? O_EXCL : 0),
               Status.st_mode & 0777);
    if (Out < 0) {
        const int Code = errno;
        ::close(In);
        errno = Code;
        return false;
    }
    // The mode given to open is cut by the umask and has no effect on a file that already exists,
    // so the source's permissions are set here in full.
    const bool Ok = ::fchmod(Out, Status.st_mode & 07777) == 0 && CopyFileContent(In, Out);
    const int Code = errno;
    ::close(In);
    // Some file systems report a failed write only at close, so the copy counts as done only when
    // this succeeds too.
    const bool Closed = ::close(Out) == 0;
    // An error of the copying takes precedence; the error of close is passed on only when the
    // copying itself went well.
    errno = Ok ? (Closed ? 0 : errno) : Code;
    return Ok && Closed;
}

} // namespace

std::string SystemName(std::u16string_view Name) {
    return TextToUTF8(Name);
}

std::u16string ProgramName(std::string_view Name) {
    return UTF8ToText(Name);
}

bool CopyFileContent(int In, int Out) {
    // Copies from the current position of In to its end. Both descriptors stay open and belong to
    // the caller; false leaves the reason in errno.
    std::vector<char> Piece(PieceSize);
    for (;;) {
        const ssize_t Read = ::read(In, Piece.data(), Piece.size());
        if (Read < 0 && errno == EINTR) continue;
        // Zero bytes mean the end of the input, a negative count an error.
        if (Read <= 0) return Read == 0;
        // write may take less than it is given: when 100000 of 131072 bytes are taken, the next
        // round writes the other 31072.
        for (ssize_t Written = 0; Written < Read;) {
            const ssize_t N = ::write(Out, Piece.data() + Written, std::size_t(Read - Written));
            if (N < 0 && errno == EINTR) continue;
            // A write of nothing sets no error code, and trying again could go on for ever, so it
            // is made an input/output error.
            if (N == 0) errno = EIO;
            if (N <= 0) return false;
            Written += N;
        }
    }
}

bool MakeFolderPrivate(std::u16string_view Dir) {
    const std::string Name = SystemName(ExpandDir(Dir));
    struct stat Status {};
    // Nothing to do is a success: the folder is missing, belongs to another user or is already
    // closed to the group and others.
    if (::lstat(Name.c_str(), &Status) != 0 || !S_ISDIR(Status.st_mode) ||
        Status.st_uid != ::geteuid() || (Status.st_mode & 077) == 0)
        return true;
    // Takes away the rights of the group and others and keeps the owner's: 0755 becomes 0700 and
    // 0550 becomes 0500.
    if (::chmod(Name.c_str(), Status.st_mode & 07700) == 0) return true;
    IOError(std::u16string(Dir), static_cast<std::uint32_t>(errno));
    return false;
}

bool InPrivateFolder(std::u16string_view FileName) {
    // Every name starts with an empty text, so before InitFolders the answer would be true without
    // the first test. The comparison is by text and does not resolve links.
    return !LocalAppDataDir.empty() && ExpandDir(FileName).starts_with(LocalAppDataDir);
}

void InitFolders() {
    // With a null buffer the C library allocates the name itself, so it has to be freed here.
    if (char* Current = ::getcwd(nullptr, 0)) {
        WorkDir = AddBackslash(ProgramName(Current));
        std::free(Current);
    }
    ExeFileName = ReadExeFileName();
    const std::size_t Slash = ExeFileName.rfind(u'/');
    // The slash stays in ExeDir. When the program's own name cannot be read, the working folder
    // takes its place.
    ExeDir = Slash == ExeFileName.npos ? WorkDir : ExeFileName.substr(0, Slash + 1);
    GraphDir = ExeDir + u"Graphics/";
    SoundsDir = ExeDir + u"Sounds/";
    DataDir = ExeDir + u"Data/";

    TempDir = PrivateTempDir();

    const std::string Config = AbsoluteVariable("XDG_CONFIG_HOME");
    AppDataDir = AddBackslash(ProgramName(Config.empty() ? HomeFolder() + "/.config" : Config));
    const std::u16string& InternalName = ProjectInfo(piInternalName);
    LocalAppDataDir = AppDataDir + ProjectInfo(piCompanyName) + u"/" + InternalName + u"/";
    const std::string Cache = AbsoluteVariable("XDG_CACHE_HOME");
    CacheDir = AddBackslash(ProgramName(Cache.empty() ? HomeFolder() + "/.cache" : Cache)) +
               ProjectInfo(piCompanyName) + u"/" + InternalName + u"/";
    // Must be asked before the folder is created below, or it would be true at every start.
    UserDataExisted = DirectoryExistsEx(LocalAppDataDir);
    // The per-user folder holds the names of the user's files and his command lines: only he
    // reads it. A folder an older version made open to others is closed as well.
    if (!UserDataExisted)
        CreateDirTree(LocalAppDataDir, PrivateFolderMode);
    else
        MakeFolderPrivate(LocalAppDataDir);

    ReadEnvironment();

    // An ini file next to the program makes the installation portable: settings and log then stay
    // in the program's folder, though the per-user folder has been made by then.
    const std::u16string PortableIni = ExeDir + InternalName + u".ini";
    const bool Portable = FileExistsEx(PortableIni);
    const std::u16string& Home = Portable ? ExeDir : LocalAppDataDir;
    MainIniFile = Home + InternalName + u".ini";
    MainLogFile = Home + u"Log/" + InternalName + u".log";
}

std::u16string ExpandVariables(std::u16string_view Name) {
    std::u16string Result(Name);
    std::size_t From = 0;
    for (;;) {
        const std::size_t Open = Result.find(u'%', From);
        if (Open == Result.npos) break;
        const std::size_t Close = Result.find(u'%', Open + 1);
        // A percent sign without a partner stays as it is.
        if (Close == Result.npos) break;
        const std::u16string Variable = Result.substr(Open + 1, Close - Open - 1);
        const char* Value = Variable.empty() ? nullptr : std::getenv(SystemName(Variable).c_str());
        // A variable that is unset or empty is left in the name with its percent signs, as is
        // "%%".
        if (Value && *Value) {
            const std::u16string Text = ProgramName(Value);
            Result.replace(Open, Close - Open + 1, Text);
            // The search goes on after the inserted text, so percent signs in a value are not
            // expanded in turn and a variable that names itself cannot loop.
            From = Open + Text.size();
        } else {
            From = Close + 1;
        }
    }
    return Result;
}

std::u16string ExpandDir(std::u16string_view Name) {
    if (Name.empty()) return ExeDir;
    std::u16string Result = ExpandVariables(Name);
    // Result is not empty here, because ExpandVariables leaves empty variables unexpanded.
    // Relative names are completed with the program's folder, not with the current one.
    return Result.front() == u'/' ? Result : ExeDir + Result;
}

std::u16string ShortDir(std::u16string_view Name) {
    // The reverse of ExpandDir: names below the program's folder become relative, and the folder
    // itself becomes the empty name, which ExpandDir turns back.
    if (!ExeDir.empty() && Name.starts_with(ExeDir))
        return std::u16string(Name.substr(ExeDir.size()));
    const TStringPair* Best = nullptr;
    for (const TStringPair& Variable : FolderVariables) {
        const std::u16string& Value = Variable.Value;
        // The value must end where a part of the name ends: /home/u leads /home/u and /home/u/a,
        // but not /home/u2/a.
        const bool Leads =
            Name.starts_with(Value) && (Name.size() == Value.size() || Name[Value.size()] == u'/');
        if (Leads && (!Best || Value.size() > Best->Value.size())) Best = &Variable;
    }
    if (!Best) return std::u16string(Name);
    return u"%" + Best->Name + u"%" + std::u16string(Name.substr(Best->Value.size()));
}

std::u16string DelFileExt(std::u16string_view Name) {
    // Start is where the file name begins, so that a dot in a folder's name is not taken for an
    // extension: "/a.d/file" stays whole.
    const std::size_t Slash = Name.rfind(u'/');
    const std::size_t Start = Slash == Name.npos ? 0 : Slash + 1;
    const std::size_t Dot = Name.rfind(u'.');
    // A dot that opens the file name marks a hidden file, not an extension.
    if (Dot == Name.npos || Dot <= Start) return std::u16string(Name);
    return std::u16string(Name.substr(0, Dot));
}

std::u16string AddAfterName(std::u16string_view Name, std::u16string_view Text) {
    const std::u16string Base = DelFileExt(Name);
    // DelFileExt returns a leading part of Name, so the rest from its length on is the extension
    // with its dot: "list.txt" with "-1" gives "list-1.txt".
    return Base + std::u16string(Text) + std::u16string(Name.substr(Base.size()));
}

bool ParentDir(std::u16string& Dir) {
    // Dir must end in a slash. "/" and the empty name have no parent, and Dir stays unchanged on
    // false.
    if (Dir.size() < 2 || Dir.back() != u'/') return false;
    // The search starts before the closing slash: "/a/b/" finds the one after "a" and becomes
    // "/a/".
    const std::size_t Slash = Dir.rfind(u'/', Dir.size() - 2);
    if (Slash == Dir.npos) return false;
    Dir.resize(Slash + 1);
    return true;
}

std::u16string LongFileName(std::u16string_view Name) {
    // realpath resolves links and dots but needs an existing file; for any other name the text
    // comes back as it was given. The result is allocated and freed below.
    char* Real = ::realpath(SystemName(Name).c_str(), nullptr);
    if (!Real) return std::u16string(Name);
    std::u16string Result = ProgramName(Real);
    std::free(Real);
    // realpath drops a closing slash, which marks a folder's name here, so it is put back.
    if (Name.ends_with(u'/')) AddBackslash(Result);
    return Result;
}

bool SameFileName(std::u16string_view A, std::u16string_view B) {
    // Names of missing files are compared as texts, since LongFileName cannot resolve them.
    return LongFileName(A) == LongFileName(B);
}

std::u16string ExistingFolder(std::u16string_view Name) {
    std::u16string Folder = LongFileName(ExpandDir(Name));
    // Cuts off what follows the last slash; a name that ends in a slash stays whole. When only /a
    // exists, "/a/b/c.txt" becomes "/a/b/" here and "/a/" in the loop.
    Folder.resize(Folder.rfind(u'/') + 1);
    while (!DirectoryExistsEx(Folder))
        if (!ParentDir(Folder)) return {};
    return Folder;
}

bool FileExistsEx(std::u16string_view Name) {
    struct stat Status {};
    // Whatever exists and is no folder counts, so pipes and devices do too.
    return ::stat(SystemName(ExpandDir(Name)).c_str(), &Status) == 0 && !S_ISDIR(Status.st_mode);
}

bool DirectoryExistsEx(std::u16string_view Name) {
    return IsFolder(SystemName(ExpandDir(Name)));
}

bool FileOrDirExists(std::u16string_view Name) {
    if (Name.empty()) return false;
    // The closing slash says which kind is meant, in the same way as ReadDir marks the folders it
    // lists.
    return Name.back() == u'/' ? DirectoryExistsEx(Name) : FileExistsEx(Name);
}

void ReadDir(TFileNames& FileNames, std::u16string_view Path, bool SubDirs, bool Dirs, bool Files,
             const std::vector<std::u16string>& Extensions, bool Sort) {
    // Names are added to what FileNames already holds, relative to Path, with folders ending in a
    // slash.
    const std::string Folder = SystemName(AddBackslash(ExpandDir(Path)));
    if (!Sort) {
        ListUnsorted(FileNames, Folder, {}, SubDirs, Dirs, Files, Extensions);
    } else {
        std::vector<TDirEntry> Entries;
        FolderEntries(Folder, Entries);
        // Folders stay in whatever their names are, because their content may still be wanted.
        std::erase_if(Entries, [&](const TDirEntry& E) {
            return !E.Folder && !ExtensionListed(ProgramName(E.Name), Extensions);
        });
        // strcoll compares by the collation of the user's locale; names are UTF-8 as the
        // locale's texts are.
        std::stable_sort(Entries.begin(), Entries.end(),
                         [](const TDirEntry& A, const TDirEntry& B) {
                             return std::strcoll(A.Name.c_str(), B.Name.c_str()) < 0;
                         });
        // Only this level is sorted. The content of a subfolder follows right after its folder, in
        // the system's order.
        for (const TDirEntry& Entry : Entries) {
            const std::u16string Name = ProgramName(Entry.Name);
            if (!Entry.Folder) {
                if (Files) FileNames.push_back(Name);
                continue;
            }
            if (Dirs) FileNames.push_back(Name + u"/");
            if (SubDirs && !Entry.Link)
                ListUnsorted(FileNames, Folder + Entry.Name + "/", Name + u"/", SubDirs, Dirs,
                             Files, Extensions);
        }
    }
    if (MainLogWrite(mlDebug))
        MainLogAdd(NumToText(std::int64_t(FileNames.size()), ofDisplay) +
                       u" files found in folder " + std::u16string(Path) + u".",
                   mlDebug);
}

std::u16string MakeFilter(std::u16string_view Description,
                          const std::vector<std::u16string>& Extensions) {
    std::u16string List;
    for (const std::u16string& Ext : Extensions) {
        if (!List.empty()) List += u';';
        // A whole pattern ("*", "*.*", "a.b") is taken as it is.
        const bool Pattern = Ext.find_first_of(u".*") != Ext.npos;
        List += Pattern ? Ext : u"*." + Ext;
    }
    // The label, a bar and the patterns: "Texts" with "txt" and "*.md" gives "Texts
    // (*.txt;*.md)|*.txt;*.md".
    return std::u16string(Description) + u" (" + List + u")|" + List;
}

std::u16string AllFilesFilter() {
    return MakeFilter(u"All Files", {u"*"});
}

std::u16string SoundFilter() {
    return MakeFilter(u"Sound Wave", {u"wav"});
}

std::u16string MakeFilters(const std::vector<std::u16string>& Extensions,
                           const std::vector<std::u16string>& Descriptions) {
    std::u16string Result;
    // A joint filter comes first when there is more than one extension: "a" and "b" give "Any (a,
    // b)|*.a;*.b|".
    if (Extensions.size() > 1) {
        std::u16string Names, Patterns;
        for (const std::u16string& Ext : Extensions) {
            if (!Names.empty()) {
                Names += u", ";
                Patterns += u';';
            }
            Names += Ext;
            Patterns += u"*." + Ext;
        }
        Result = u"Any (" + Names + u")|" + Patterns + u"|";
    }
    for (std::size_t i = 0; i < Extensions.size(); ++i) {
        // Descriptions may be the shorter list; extensions beyond its end get an empty
        // description.
        const std::u16string Description = i < Descriptions.size() ? Descriptions[i] : u"";
        Result += Description + u" (*." + Extensions[i] + u")|*." + Extensions[i] + u"|";
    }
    return Result + AllFilesFilter();
}

bool ReadBufferFromFile(std::u16string_view FileName, std::string& Bytes) {
    Bytes.clear();
    TFile File;
    if (!File.Open(FileName, fmReadOnly, ffSequentialScan)) return false;
    Bytes.resize(std::size_t(File.FileSize()));
    const bool Ok = File.BlockRead(Bytes.data(), Bytes.size());
    // Close stands first so that it also runs after a failed read; the other way round && would
    // skip it.
    return File.Close() && Ok;
}

bool WriteBufferToFile(std::u16string_view FileName, std::string_view Bytes) {
    TFile File;
    File.SetCharset(fcAnsi);
    if (!File.Open(FileName, fmRewrite, ffSequentialScan)) return false;
    const bool Ok = File.BlockWrite(Bytes.data(), Bytes.size()) && File.Truncate();
    return File.Close() && Ok;
}

bool ReadStringFromFile(std::u16string_view FileName, std::u16string& Text) {
    Text.clear();
    TFile File;
    if (!File.Open(FileName, fmReadOnly, ffSequentialScan)) return false;
    std::string Bytes(std::size_t(File.FileSize()), '\0');
    const bool Ok = File.BlockRead(Bytes.data(), Bytes.size());
    // The bytes are read unchanged and decoded here, by the charset the opened file reports.
    switch (File.Charset()) {
    case fcUTF8:
        Text = UTF8ToText(Bytes);
        break;
    case fcUTF16LE:
        // The low byte comes first: 0xAC 0x20 gives U+20AC. The casts keep bytes from 0x80 up from
        // turning negative, and an odd last byte is dropped.
        for (std::size_t i = 0; i + 1 < Bytes.size(); i += 2)
            Text += static_cast<char16_t>(std::uint8_t(Bytes[i]) | std::uint8_t(Bytes[i + 1]) << 8);
        break;
    default:
        Text = AnsiToText(Bytes);
    }
    return File.Close() && Ok;
}

bool SameFileContent(std::u16string_view FileName, std::string_view Bytes) {
    // A missing file is simply different; only an existing one is opened and may be
    // reported. Only a regular file has content to compare: opening a pipe to read would
    // wait for a writer.
    struct stat Status {};
    if (::stat(SystemName(ExpandDir(FileName)).c_str(), &Status) != 0 || !S_ISREG(Status.st_mode))
        return false;
    TFile File;
    if (!File.Open(FileName, fmReadOnly, ffSequentialScan)) return false;
    // Files of another length are different without any reading.
    bool Same = File.FileSize() == std::int64_t(Bytes.size());
    std::vector<char> Piece(PieceSize);
    for (std::size_t Done = 0; Same && Done < Bytes.size(); Done += PieceSize) {
        // The last piece is shorter: 300000 bytes are compared as 131072, 131072 and 37856.
        const std::size_t Count = std::min(PieceSize, Bytes.size() - Done);
        Same = File.BlockRead(Piece.data(), Count) &&
               std::memcmp(Piece.data(), Bytes.data() + Done, Count) == 0;
    }
    File.Close();
    return Same;
}

bool WriteStringToFile(std::u16string_view FileName, std::u16string_view Text, bool Append,
                       TFileCharset Charset) {
    std::string Bytes;
    if (Charset == fcAnsi) {
        Bytes = TextToAnsi(Text);
    } else if (Charset == fcUTF8) {
        Bytes = TextToUTF8(Text);
    } else {
        // Writing nothing would empty the file; it is left as it is.
        Warning(u"Unsupported charset.");
        return false;
    }
    // A file that already has this content is not written, so its modification time stays.
    // Appending always writes.
    if (!Append && SameFileContent(FileName, Bytes)) return true;
    TFile File;
    File.SetCharset(Charset);
    if (!File.Open(FileName, Append ? fmAppend : fmRewrite, ffSequentialScan)) return false;
    // The text has been encoded above, so it must not be converted a second time.
    const bool Ok = File.WriteNoConversion(Bytes);
    return File.Close() && Ok;
}

bool CopyFileRetry(std::u16string_view Source, std::u16string_view Dest, bool FailIfExists) {
    const std::u16string From = ExpandDir(Source), To = ExpandDir(Dest);
    if (MainLogWrite(mlDebug))
        MainLogAdd(u"Copy file " + Quoted(From) + u" to " + Quoted(To), mlDebug);
    for (;;) {
        if (CopyOnce(SystemName(From), SystemName(To), FailIfExists)) return true;
        // Read right after the failed copy, before another call can change errno.
        const std::u16string Error = ErrorCodeToStr(static_cast<std::uint32_t>(errno));
        if (!ErrorRetryConfirmed(Error + u"\nDuring copying file \n" + From + u"\nto\n" + To))
            return false;
    }
}

bool MoveFileRetry(std::u16string_view Source, std::u16string_view Dest) {
    const std::u16string From = ExpandDir(Source), To = ExpandDir(Dest);
    if (MainLogWrite(mlDebug))
        MainLogAdd(u"Move file " + Quoted(From) + u" to " + Quoted(To), mlDebug);
    for (;;) {
        // An existing file at the target is replaced in one step. A move to another file system
        // fails, since rename does not copy.
        if (::rename(SystemName(From).c_str(), SystemName(To).c_str()) == 0) return true;
        const std::u16string Error = ErrorCodeToStr(static_cast<std::uint32_t>(errno));
        if (!ErrorRetryConfirmed(Error + u"\n" + From + u"\n" + To)) return false;
    }
}

bool DeleteFileLogged(std::u16string_view FileName) {
    const std::u16string Name = ExpandDir(FileName);
    if (MainLogWrite(mlDebug)) MainLogAdd(u"Delete file " + Quoted(Name), mlDebug);
    // A link is removed itself, not the file it leads to. A missing file is an error and reported,
    // so callers that allow for one ask FileExistsEx first.
    if (::unlink(SystemName(Name).c_str()) == 0) return true;
    IOError(Name, static_cast<std::uint32_t>(errno));
    return false;
}

bool CreateDirLogged(std::u16string_view Dir, unsigned Mode) {
    if (Dir.empty()) return false;
    const std::string Name = SystemName(ExpandDir(Dir));
    if (IsFolder(Name)) return true;
    // Another program may create the folder between the test and this call; that counts as success
    // as long as it is a folder. The umask can reduce Mode.
    if (::mkdir(Name.c_str(), Mode) == 0 || (errno == EEXIST && IsFolder(Name))) return true;
    IOError(std::u16string(Dir), static_cast<std::uint32_t>(errno));
    return false;
}

bool CreateDirTree(std::u16string_view Dir, unsigned Mode) {
    const std::u16string Name = ExpandDir(Dir);
    // Starts at 1 to pass the root's slash: for "/a/b/c" the loop makes "/a/" and "/a/b/", and the
    // last call makes "/a/b/c". Folders already there keep their mode.
    for (std::size_t Slash = Name.find(u'/', 1); Slash != Name.npos;
         Slash = Name.find(u'/', Slash + 1))
        if (!CreateDirLogged(Name.substr(0, Slash + 1), Mode)) return false;
    return CreateDirLogged(Name, Mode);
}

bool GetFileTimes(std::u16string_view FileName, std::timespec& Created, std::timespec& Accessed,
                  std::timespec& Modified) {
    // All three times are zero when the call fails.
    Created = Accessed = Modified = std::timespec{};
    struct statx Status {};
    const std::u16string Name = ExpandDir(FileName);
    if (::statx(AT_FDCWD, SystemName(Name).c_str(), 0, STATX_BTIME | STATX_ATIME | STATX_MTIME,
                &Status) != 0) {
        IOError(Name, static_cast<std::uint32_t>(errno));
        return false;
    }
    const auto Time = [](const statx_timestamp& T) { return std::timespec{T.tv_sec, T.tv_nsec}; };
    // Not every file system records the creation time; the mask tells whether it was delivered,
    // and without it Created stays zero.
    if (Status.stx_mask & STATX_BTIME) Created = Time(Status.stx_btime);
    Accessed = Time(Status.stx_atime);
    Modified = Time(Status.stx_mtime);
    return true;
}

bool GetFileModified(std::u16string_view FileName, std::timespec& Modified) {
    std::timespec Created{}, Accessed{};
    return GetFileTimes(FileName, Created, Accessed, Modified);
}

TDateTime FileTimeToDateTime(const std::timespec& FileTime) {
    return UnixTimeToDateTime(FileTime);
}
