#include "files/uFile.h"

#include "files/uFiles.h"
#include "numbers/uOutputFormat.h"
#include "services/uMsg.h"
#include "services/uStatistics.h"
#include "text/uCharset.h"
#include "text/uStrings.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::string_view_literals;

namespace {

// Indexed by TFileCharset.
constexpr std::array<std::string_view, fcGB18030 + 1> Marks = {
    ""sv,
    "\xEF\xBB\xBF"sv,
    "\xFE\xFF"sv,
    "\xFF\xFE"sv,
    "\x00\x00\xFE\xFF"sv,
    "\xFF\xFE\x00\x00"sv,
    "+/v8"sv,
    "+/v9"sv,
    "+/v+"sv,
    "+/v/"sv,
    "\xF7\x64\x4C"sv,
    "\xDD\x73\x66\x73"sv,
    "\x0E\xFE\xFF"sv,
    "\xFB\xEE\x28"sv,
    "\xFB\xEE\x28\xFF"sv,
    "\x84\x31\x95\x33"sv,
};

void Debug(const std::u16string& Line) {
    MainLogAdd(Line, mlDebug);
}

std::string UTF16LEBytes(std::u16string_view Text) {
    std::string Bytes;
    Bytes.reserve(Text.size() * 2);
    for (char16_t C : Text) {
        Bytes += static_cast<char>(C & 0xFF);
        Bytes += static_cast<char>(C >> 8);
    }
    return Bytes;
}

// Byte pairs as code units, low byte first; a last odd byte is dropped.
std::u16string UTF16LEText(std::string_view Bytes) {
    std::u16string Text;
    Text.reserve(Bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < Bytes.size(); i += 2)
        Text += static_cast<char16_t>(std::uint8_t(Bytes[i]) | std::uint8_t(Bytes[i + 1]) << 8);
    return Text;
}

// A renamed file survives a crash only once its folder entry is on the disk too. Some file
// systems cannot flush a folder; the rename itself has happened either way.
void SyncFolderOf(const std::u16string& FileName) {
    const std::string Folder = SystemName(FileName.substr(0, FileName.rfind(u'/') + 1));
    const int Handle = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Handle < 0) return;
    ::fsync(Handle);
    ::close(Handle);
}

} // namespace

std::u16string FileModeName(TFileMode Mode) {
    static const std::vector<std::u16string> Names =
        EnumToStrings({"fmReadOnly", "fmRewrite", "fmAppend", "fmReadAndWrite"});
    return Names.at(Mode);
}

std::string_view ByteOrderMark(TFileCharset Charset) {
    return Marks.at(Charset);
}

TFile::TFile() = default;

TFile::~TFile() {
    if (!Opened()) return;
    Warning(u"Forcing close of file %1.", {FTempFileName});
    Close(true, true);
}

template <class TCall> bool TFile::Retried(TCall Call) {
    for (;;) {
        if (Call()) return true;
        const int Code = errno;
        if (Code == EINTR) continue;
        std::u16string Name = FTempFileName;
        if (!IOErrorRetry(Name, static_cast<std::uint32_t>(Code))) return false;
    }
}

bool TFile::Open(std::u16string_view FileName, TFileMode Mode, std::uint32_t Flags) {
    if (Opened()) {
        Warning(u"Forcing close file %1.", {std::u16string(FileName)});
        Close(true, false);
    }
    FFileName = FileName;
    FFilePos = 0;
    FFileBegin = 0;
    FFileSize = 0;
    FMode = Mode;
    DropWindow();
    FBuffer.reset();
    FTargetName.clear();
    FUnnamedTemp = false;
    FWriteFailed = false;

    const std::u16string Expanded = ExpandDir(FileName);
    const bool Protected = FProtection && (Mode == fmRewrite || Mode == fmReadAndWrite);
    if (Protected) {
        if (!PrepareProtected(Expanded)) return false;
    } else {
        FTempFileName = Expanded;
    }
    if (MainLogWrite(mlDebug)) Debug(u"Opening for " + FileModeName(Mode) + u" " + FTempFileName);
    if (!(Protected ? OpenTemporary() : OpenHandle(Mode))) return false;

    struct stat Status {};
    if (::fstat(FHandle, &Status) == 0) {
        FFileSize = Status.st_size;
        SetPermissions(Status.st_mode);
    }
    if (Protected && Mode == fmReadAndWrite && !CopyTargetContent()) {
        Close(false, true);
        return false;
    }
    if (Flags & ffSequentialScan) ::posix_fadvise(FHandle, 0, 0, POSIX_FADV_SEQUENTIAL);

    switch (Mode) {
    case fmRewrite:
        Truncate();
        WriteMark(Flags);
        break;
    case fmAppend:
        if (FFileSize > 0)
            FFilePos = FFileSize;
        else
            WriteMark(Flags);
        break;
    case fmReadOnly:
    case fmReadAndWrite:
        if (!(Flags & (ffNoByteOrderMark | ffUnbuffered))) DetectMark();
        break;
    }
    return true;
}

bool TFile::PrepareProtected(const std::u16string& Expanded) {
    // A link is followed, so that the new content replaces the file it points to and the
    // link itself stays.
    FTargetName = Expanded;
    struct stat Status {};
    if (::lstat(SystemName(Expanded).c_str(), &Status) == 0 && S_ISLNK(Status.st_mode))
        if (char* Real = ::realpath(SystemName(Expanded).c_str(), nullptr)) {
            FTargetName = ProgramName(Real);
            std::free(Real);
        }
    // Until the copy exists, messages name the file the user asked for.
    FTempFileName = FTargetName;
    const std::string Target = SystemName(FTargetName);
    if (::stat(Target.c_str(), &Status) != 0) return true;
    // A folder, a device, a pipe or a socket is never replaced by a regular file: putting
    // the saved list in place of /dev/null would break the system, and a pipe has no content
    // to protect.
    if (!S_ISREG(Status.st_mode)) {
        IOErrorMessage(FTargetName, u"Is not a regular file; nothing was saved to it.");
        return false;
    }
    // A write-protected file stays as it is, although its folder would let it be replaced.
    // O_NONBLOCK: should the name have turned into a pipe meanwhile, the test does not wait
    // for a reader.
    return Retried([&] {
        const int Probe = ::open(Target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (Probe < 0) return false;
        ::close(Probe);
        return true;
    });
}

bool TFile::OpenTemporary() {
    const std::string Folder = SystemName(FTargetName.substr(0, FTargetName.rfind(u'/') + 1));
    const mode_t Mode = InPrivateFolder(FTargetName) ? PrivateFileMode : 0666;
    return Retried([&] {
        // A file without a name takes no name of the user's, cannot be reached through a
        // link planted in the folder, and vanishes with the process should it be killed.
        FHandle = ::open(Folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, Mode);
        FUnnamedTemp = FHandle >= 0;
        if (FUnnamedTemp) return true;
        // File systems that cannot make unnamed files say so with one of these.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
        std::string Name;
        FHandle = CreateUnique([&](const std::string& Candidate) {
            Name = Candidate;
            return ::open(Candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          Mode);
        });
        if (FHandle < 0) return false;
        FTempFileName = ProgramName(Name);
        return true;
    });
}

int TFile::CreateUnique(const std::function<int(const std::string&)>& Create) const {
    // The file's own name cut to leave room for the marks within the longest name a folder
    // entry may have.
    constexpr std::size_t MaxBaseBytes = 200;
    constexpr std::string_view Letters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 Random{std::random_device{}()};
    const std::size_t Slash = FTargetName.rfind(u'/');
    const std::string Folder = SystemName(FTargetName.substr(0, Slash + 1));
    const std::string Base = SystemName(FTargetName.substr(Slash + 1)).substr(0, MaxBaseBytes);
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        std::string Name = Folder + "." + Base + ".";
        for (int I = 0; I < 6; ++I)
            Name += Letters[Random() % Letters.size()];
        const int Result = Create(Name);
        if (Result >= 0 || errno != EEXIST) return Result;
    }
    return -1;
}

void TFile::SetPermissions(unsigned OpenedMode) {
    if (FMode == fmReadOnly) return;
    mode_t Mode = OpenedMode & 07777;
    // The new content of a file keeps the permissions of the file it replaces.
    struct stat Target {};
    if (!FTargetName.empty() && ::stat(SystemName(FTargetName).c_str(), &Target) == 0)
        Mode = Target.st_mode & 07777;
    if (InPrivateFolder(FFileName)) Mode &= ~mode_t(077);
    if (Mode != (OpenedMode & 07777)) ::fchmod(FHandle, Mode);
}

bool TFile::CopyTargetContent() {
    const std::string Target = SystemName(FTargetName);
    return Retried([&] {
        const int In = ::open(Target.c_str(), O_RDONLY | O_CLOEXEC);
        // A new file has nothing to copy.
        if (In < 0) return errno == ENOENT;
        const bool Ok = ::ftruncate(FHandle, 0) == 0 && ::lseek(FHandle, 0, SEEK_SET) == 0 &&
                        CopyFileContent(In, FHandle);
        const int Code = errno;
        ::close(In);
        errno = Code;
        struct stat Status {};
        if (Ok && ::fstat(FHandle, &Status) == 0) FFileSize = Status.st_size;
        return Ok;
    });
}

bool TFile::OpenHandle(TFileMode Mode) {
    int OpenFlags = O_CLOEXEC;
    switch (Mode) {
    case fmReadOnly:
        OpenFlags |= O_RDONLY;
        break;
    case fmAppend:
        // Appending at the end whatever the position, so that another process adding to the
        // same file (a log) never has its lines overwritten.
        OpenFlags |= O_RDWR | O_CREAT | O_APPEND;
        break;
    case fmRewrite:
    case fmReadAndWrite:
        OpenFlags |= O_RDWR | O_CREAT;
        break;
    }
    const mode_t CreateMode = InPrivateFolder(FTempFileName) ? PrivateFileMode : 0666;
    const std::string Name = SystemName(FTempFileName);
    return Retried([&] {
        FHandle = ::open(Name.c_str(), OpenFlags, CreateMode);
        return FHandle >= 0;
    });
}

void TFile::DetectMark() {
    // A shorter file is padded with spaces, which end no mark.
    char Head[4] = {' ', ' ', ' ', ' '};
    ssize_t Read;
    do
        Read = ::pread(FHandle, Head, sizeof Head, 0);
    while (Read < 0 && errno == EINTR);
    if (Read > 0) CountRead(Read);
    FCharset = FDefaultCharset;
    std::size_t Longest = 0;
    for (int C = fcUTF8; C <= fcGB18030; ++C) {
        const std::string_view Mark = Marks[C];
        if (Mark.size() > Longest && std::memcmp(Head, Mark.data(), Mark.size()) == 0) {
            Longest = Mark.size();
            FCharset = TFileCharset(C);
        }
    }
    FFileBegin = std::int64_t(Longest);
    FFileSize -= FFileBegin;
    Seek(0);
}

bool TFile::WriteMark(std::uint32_t Flags) {
    const std::string_view Mark = Marks.at(FCharset);
    if ((Flags & ffNoByteOrderMark) || Mark.empty()) return true;
    std::size_t Done;
    if (!SysWrite(Mark.data(), Mark.size(), Done)) return false;
    FFileBegin = std::int64_t(Mark.size());
    FFilePos = 0;
    FFileSize = 0;
    return true;
}

bool TFile::SysRead(void* Buf, std::size_t Count, std::size_t& Done) {
    auto* Bytes = static_cast<char*>(Buf);
    Done = 0;
    const bool Ok = Retried([&] {
        while (Done < Count) {
            const ssize_t N =
                ::pread(FHandle, Bytes + Done, Count - Done, FFileBegin + FFilePos + Done);
            if (N < 0) return false;
            if (N == 0) break;
            Done += std::size_t(N);
        }
        return true;
    });
    FFilePos += std::int64_t(Done);
    if (!Ok) return false;
    CountRead(std::int64_t(Done));
    if (Done == Count) {
        if (MainLogWrite(mlDebug))
            Debug(u"Reading " + BytesToText(std::int64_t(Count), ofIO) + u" from " + FTempFileName);
        return true;
    }
    Warning(u"Reading only " + BytesToText(std::int64_t(Done), ofIO) + u"/" +
            BytesToText(std::int64_t(Count), ofIO) + u" from " + FTempFileName);
    return false;
}

bool TFile::SysWrite(const void* Buf, std::size_t Count, std::size_t& Done) {
    const auto* Bytes = static_cast<const char*>(Buf);
    Done = 0;
    const bool Ok = Retried([&] {
        while (Done < Count) {
            const ssize_t N = FMode == fmAppend ? ::write(FHandle, Bytes + Done, Count - Done)
                                                : ::pwrite(FHandle, Bytes + Done, Count - Done,
                                                           FFileBegin + FFilePos + Done);
            if (N < 0) return false;
            if (N == 0) break;
            Done += std::size_t(N);
        }
        return true;
    });
    if (FMode == fmAppend) {
        const off_t End = ::lseek(FHandle, 0, SEEK_CUR);
        FFilePos = End >= 0 ? End - FFileBegin : FFilePos + std::int64_t(Done);
    } else {
        FFilePos += std::int64_t(Done);
    }
    FFileSize = std::max(FFileSize, FFilePos);
    FWriteFailed = FWriteFailed || !Ok || Done != Count;
    if (!Ok) return false;
    CountWrite(std::int64_t(Done));
    if (Done == Count) {
        if (MainLogWrite(mlDebug))
            Debug(u"Writing " + BytesToText(std::int64_t(Count), ofIO) + u" to " + FTempFileName);
        return true;
    }
    Warning(u"Writing only " + BytesToText(std::int64_t(Done), ofIO) + u"/" +
            BytesToText(std::int64_t(Count), ofIO) + u" to " + FTempFileName);
    return false;
}

bool TFile::Seek(std::int64_t Pos) {
    return Retried([&] {
        if (::lseek(FHandle, FFileBegin + Pos, SEEK_SET) < 0) return false;
        FFilePos = Pos;
        return true;
    });
}

bool TFile::BlockRead(void* Buf, std::size_t Count) {
    if (!SaveBuffer()) return false;
    std::size_t Done;
    return SysRead(Buf, Count, Done);
}

bool TFile::BlockWrite(const void* Buf, std::size_t Count) {
    if (!SaveBuffer()) return false;
    // The window may hold bytes this write replaces.
    DropWindow();
    std::size_t Done;
    return SysWrite(Buf, Count, Done);
}

bool TFile::FillWrite(std::int64_t Count) {
    const std::vector<char> Zeros(std::size_t(std::min(Count, FBufferSize)), 0);
    while (Count > 0) {
        const std::size_t Piece = std::size_t(std::min<std::int64_t>(Count, FBufferSize));
        if (!BlockWrite(Zeros.data(), Piece)) return false;
        Count -= std::int64_t(Piece);
    }
    return true;
}

bool TFile::Truncate() {
    if (!SaveBuffer()) return false;
    DropWindow();
    if (!Retried([&] { return ::ftruncate(FHandle, FFileBegin + FFilePos) == 0; })) {
        FWriteFailed = true;
        return false;
    }
    FFileSize = FFilePos;
    return true;
}

bool TFile::FlushFileBuffers() {
    return SaveBuffer() && Retried([&] { return ::fsync(FHandle) == 0; });
}

bool TFile::Lock(std::int64_t From, std::int64_t Count) {
    // Locks of the open file description: unlike process-wide record locks they are not
    // lost when the program closes some other handle of the same file.
    struct flock Range {};
    Range.l_type = FMode == fmReadOnly ? F_RDLCK : F_WRLCK;
    Range.l_whence = SEEK_SET;
    Range.l_start = From;
    Range.l_len = Count;
    return Retried([&] { return ::fcntl(FHandle, F_OFD_SETLK, &Range) == 0; });
}

bool TFile::UnLock(std::int64_t From, std::int64_t Count) {
    struct flock Range {};
    Range.l_type = F_UNLCK;
    Range.l_whence = SEEK_SET;
    Range.l_start = From;
    Range.l_len = Count;
    return Retried([&] { return ::fcntl(FHandle, F_OFD_SETLK, &Range) == 0; });
}

void TFile::DropWindow() {
    FBufStart = NoWindow;
    FBufEnd = 0;
    FNeedSaveBuffer = false;
}

bool TFile::SaveBuffer() {
    if (!FNeedSaveBuffer) return true;
    const std::int64_t Pos = FFilePos;
    FFilePos = FBufStart;
    const std::int64_t Last = std::min(FBufEnd, FFileSize - 1);
    std::size_t Done;
    const bool Ok = SysWrite(FBuffer.get(), std::size_t(Last - FBufStart + 1), Done);
    FFilePos = Pos;
    if (Ok) FNeedSaveBuffer = false;
    return Ok;
}

bool TFile::MoveWindow(bool Load) {
    if (!SaveBuffer()) return false;
    if (!FBuffer) FBuffer = std::make_unique<std::uint8_t[]>(std::size_t(FBufferSize));
    if (!Load) {
        FBufStart = FFilePos;
        FBufEnd = FBufStart + FBufferSize - 1;
        return true;
    }
    FBufStart = FFilePos / FBufferSize * FBufferSize;
    FBufEnd = std::min(FBufStart + FBufferSize - 1, FFileSize - 1);
    const std::int64_t Pos = FFilePos;
    FFilePos = FBufStart;
    std::size_t Done;
    const bool Ok = SysRead(FBuffer.get(), std::size_t(FBufEnd - FBufStart + 1), Done);
    FFilePos = Pos;
    if (!Ok) {
        DropWindow();
        return false;
    }
    // Bytes past the end of the file stay zero should a write leave a gap there.
    std::memset(FBuffer.get() + Done, 0, std::size_t(FBufferSize) - Done);
    return true;
}

bool TFile::ReadlnNoConversion(std::string& Line) {
    Line.clear();
    if (Eof()) return false;
    const bool Wide = FCharset == fcUTF16LE;
    while (FFilePos < FFileSize) {
        if (FFilePos < FBufStart || FFilePos > FBufEnd)
            if (!MoveWindow(true)) return false;
        const std::int64_t Last = std::min(FBufEnd, FFileSize - 1);
        const std::uint8_t* Start = FBuffer.get() + (FFilePos - FBufStart);
        const std::size_t Avail = std::size_t(Last - FFilePos + 1);
        if (!Wide) {
            const auto* Lf = static_cast<const std::uint8_t*>(std::memchr(Start, '\n', Avail));
            const std::size_t Take = Lf ? std::size_t(Lf - Start) : Avail;
            for (std::size_t i = 0; i < Take; ++i)
                if (Start[i] != '\r') Line += static_cast<char>(Start[i]);
            FFilePos += std::int64_t(Take) + (Lf ? 1 : 0);
            if (Lf) break;
            continue;
        }
        // Code units sit at even content positions; a unit cut by the window or the end of
        // the file is taken byte by byte.
        if (FFilePos % 2 == 0 && Avail >= 2) {
            const std::uint8_t Low = Start[0], High = Start[1];
            FFilePos += 2;
            if (High == 0 && Low == '\r') continue;
            if (High == 0 && Low == '\n') break;
            Line += static_cast<char>(Low);
            Line += static_cast<char>(High);
        } else {
            Line += static_cast<char>(Start[0]);
            ++FFilePos;
        }
    }
    return true;
}

std::u16string TFile::ConvertLine(const std::string& Raw) const {
    switch (FCharset) {
    case fcAnsi:
        return AnsiToText(Raw);
    case fcUTF8:
        return UTF8ToText(Raw);
    case fcUTF16LE:
        return UTF16LEText(Raw);
    default:
        return {};
    }
}

bool TFile::Readln(std::u16string& Line) {
    std::string Raw;
    const bool Result = ReadlnNoConversion(Raw);
    Line = ConvertLine(Raw);
    if (Result && FCharset != fcAnsi && FCharset != fcUTF8 && FCharset != fcUTF16LE)
        Warning(u"Unsupported charset in file %1", {FFileName});
    return Result;
}

bool TFile::Readln(std::string& Line) {
    const bool Result = ReadlnNoConversion(Line);
    if (FCharset == fcUTF8) {
        Line = TextToAnsi(UTF8ToText(Line));
    } else if (FCharset != fcAnsi) {
        Line.clear();
        if (Result) Warning(u"Unsupported charset in file %1", {FFileName});
    }
    return Result;
}

bool TFile::WriteNoConversion(const void* Line, std::size_t LineLength) {
    const auto* Bytes = static_cast<const std::uint8_t*>(Line);
    while (LineLength > 0) {
        if (FFilePos < FBufStart || FFilePos > FBufEnd) {
            // Writing inside the content first reads the window, so that the write-back
            // never puts stale bytes around the new ones.
            if (!MoveWindow(FFilePos < FFileSize)) return false;
            FBufEnd = FBufStart + FBufferSize - 1;
        }
        const std::size_t Piece = std::min(LineLength, std::size_t(FBufEnd - FFilePos + 1));
        std::memcpy(FBuffer.get() + (FFilePos - FBufStart), Bytes, Piece);
        FNeedSaveBuffer = true;
        FFilePos += std::int64_t(Piece);
        FFileSize = std::max(FFileSize, FFilePos);
        Bytes += Piece;
        LineLength -= Piece;
    }
    return true;
}

bool TFile::WriteNoConversion(std::string_view Line) {
    return WriteNoConversion(Line.data(), Line.size());
}

bool TFile::Write(std::u16string_view Line) {
    if (Line.empty()) return true;
    switch (FCharset) {
    case fcAnsi:
        return WriteNoConversion(TextToAnsi(Line));
    case fcUTF8:
        return WriteNoConversion(TextToUTF8(Line));
    case fcUTF16LE:
        return WriteNoConversion(UTF16LEBytes(Line));
    default:
        Warning(u"Unsupported charset in file %1", {FFileName});
        return false;
    }
}

bool TFile::Write(std::string_view Line) {
    if (Line.empty()) return true;
    if (FCharset == fcAnsi) return WriteNoConversion(Line);
    return Write(AnsiToText(Line));
}

bool TFile::Writeln(std::u16string_view Line) {
    return Write(std::u16string(Line) + u"\r\n");
}

bool TFile::Writeln(std::string_view Line) {
    return Write(std::string(Line) + "\r\n");
}

bool TFile::Close(bool ChangeDate, bool Forced) {
    if (!Opened()) {
        Warning(u"Cannot again close file %1.", {FTempFileName});
        return false;
    }
    if (MainLogWrite(mlDebug)) Debug(u"Closing " + FTempFileName);
    bool Ok = SaveBuffer();
    DropWindow();
    FBuffer.reset();
    if (ChangeDate && FMode != fmReadOnly) {
        const std::timespec Times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
        ::futimens(FHandle, Times);
    }
    const bool Protected = !FTargetName.empty();
    // A rewrite that lost bytes on the way is never put in place of the old file. The new
    // content must be on the disk before its name replaces the old file's.
    const bool Replaced = Protected && !Forced && !FDeleteAfterClose && Ok && !FWriteFailed &&
                          Retried([&] { return ::fsync(FHandle) == 0; }) && PutInPlace();
    // A failed close must not be repeated: the handle is gone either way, and another
    // thread may already have been given its number.
    if (::close(FHandle) != 0) {
        IOError(FTempFileName, static_cast<std::uint32_t>(errno));
        Ok = false;
    }
    FHandle = -1;
    if (Protected) {
        if (Replaced)
            SyncFolderOf(FTargetName);
        else if (!FUnnamedTemp)
            DeleteFileLogged(FTempFileName);
        return Forced || FDeleteAfterClose ? Ok : Replaced && Ok;
    }
    if (FDeleteAfterClose) DeleteFileLogged(FTempFileName);
    return Ok;
}

bool TFile::PutInPlace() {
    if (!FUnnamedTemp) return MoveFileRetry(FTempFileName, FTargetName);
    // An unnamed file can be given a name only while it is open, and never over an existing
    // file; so it is linked under a unique hidden name and renamed from there. That name
    // exists only between the two calls.
    const std::string Handle = "/proc/self/fd/" + std::to_string(FHandle);
    std::string Name;
    const bool Linked = Retried([&] {
        return CreateUnique([&](const std::string& Candidate) {
                   Name = Candidate;
                   return ::linkat(AT_FDCWD, Handle.c_str(), AT_FDCWD, Candidate.c_str(),
                                   AT_SYMLINK_FOLLOW);
               }) == 0;
    });
    if (!Linked) return false;
    if (MoveFileRetry(ProgramName(Name), FTargetName)) return true;
    ::unlink(Name.c_str());
    return false;
}
