#pragma once
// TFile: every file the program reads or writes goes through it. It keeps 64-bit content
// positions, detects and writes byte-order marks, reads and writes text lines in ANSI
// (windows-1250), UTF-8 or UTF-16LE through a 128 KiB window, logs every transfer at debug
// level, counts it in the usage statistics, and offers the user a retry of every failing
// system call.
//
// Protected rewrites: a file opened to be rewritten (fmRewrite, fmReadAndWrite) is written
// to a new file in the same folder that has no name while it is written; where the file
// system cannot make unnamed files, it has a unique hidden name ".name.XXXXXX" made with
// O_EXCL and removed on every failure. A normal Close flushes it to the disk and only then
// renames it over the real file. A crash or kill at any moment therefore leaves either the
// complete old or the complete new content, and the copy never takes, removes or waits for
// a name of the user's. A rewrite during which a write failed is dropped at Close. Only a
// regular file that may be written is rewritten: a folder, device, pipe or socket is refused
// with a message, never replaced and never waited on, and so is a write-protected file.
//
// Files made in the per-user folder (InPrivateFolder) are readable by the user only.

#include "services/uLogger.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using TFileName = std::u16string;
using TFileNames = std::vector<TFileName>;

enum TFileMode : std::uint8_t { fmReadOnly, fmRewrite, fmAppend, fmReadAndWrite };

// "Read Only", "Rewrite", "Append", "Read And Write".
std::u16string FileModeName(TFileMode Mode);

// Charsets by their byte-order mark. Only fcAnsi, fcUTF8 and fcUTF16LE can be read or written
// as text; the others are recognised so that their mark is skipped and reported.
enum TFileCharset : std::uint8_t {
    fcAnsi, // no mark
    fcUTF8,
    fcUTF16BE,
    fcUTF16LE,
    fcUTF32BE,
    fcUTF32LE,
    fcUTF7a,
    fcUTF7b,
    fcUTF7c,
    fcUTF7d,
    fcUTF1,
    fcUTFEBCDIC,
    fcSCSU,
    fcBOCU1,
    fcBOCU1b,
    fcGB18030
};

// The mark bytes of a charset; empty for fcAnsi.
std::string_view ByteOrderMark(TFileCharset Charset);

// Flags of Open. The sequential hint is passed to the system as access advice; the other two
// are read by TFile itself.
inline constexpr std::uint32_t ffNoByteOrderMark = 0x00000008; // neither detect nor write one
inline constexpr std::uint32_t ffSequentialScan = 0x08000000;
inline constexpr std::uint32_t ffUnbuffered = 0x20000000; // a read opening detects no mark

// Permission bits of the files only the user may read.
inline constexpr unsigned PrivateFileMode = 0600;

class TFile {
  public:
    TFile();
    // Still open: the warning "Forcing close of file %1." and a forced close, which leaves
    // a protected file as it was.
    ~TFile();
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    // Text charset; fcUTF8 after construction. Opening for reading sets it from the mark.
    TFileCharset Charset() const { return FCharset; }
    void SetCharset(TFileCharset Charset) { FCharset = Charset; }
    // Charset taken when a file opened for reading has no mark; fcAnsi after construction.
    TFileCharset DefaultCharset() const { return FDefaultCharset; }
    void SetDefaultCharset(TFileCharset Charset) { FDefaultCharset = Charset; }
    // Rewrite through a temporary file; true after construction.
    bool Protection() const { return FProtection; }
    void SetProtection(bool Protection) { FProtection = Protection; }
    // Delete the file at Close (a protected rewrite is then dropped, the old file kept).
    bool DeleteAfterClose() const { return FDeleteAfterClose; }
    void SetDeleteAfterClose(bool Delete) { FDeleteAfterClose = Delete; }

    int Handle() const { return FHandle; }
    bool Opened() const { return FHandle >= 0; }
    // The file as the caller named it, and the file actually open: the temporary file of a
    // protected rewrite, else the expanded name.
    const TFileName& FileName() const { return FFileName; }
    const TFileName& TempFileName() const { return FTempFileName; }
    // Positions and sizes count content bytes, after a detected or written mark.
    std::int64_t FilePos() const { return FFilePos; }
    std::int64_t FileSize() const { return FFileSize; }
    bool Eof() const { return FFilePos >= FFileSize; }

    // fmReadOnly needs an existing file; the writing modes create a missing one. fmRewrite
    // empties the file and writes the mark of Charset; fmAppend goes to the end, writing the
    // mark into an empty file; fmReadOnly and fmReadAndWrite detect the mark.
    bool Open(std::u16string_view FileName, TFileMode Mode, std::uint32_t Flags = ffSequentialScan);
    bool Close(bool ChangeDate = true, bool Forced = false);

    bool Seek(std::int64_t Pos);
    bool SeekBegin() { return Seek(0); }
    bool SeekEnd() { return Seek(FFileSize); }
    // Transfers at the current position, past the text window. A short transfer is a
    // warning and gives false.
    bool BlockRead(void* Buf, std::size_t Count);
    bool BlockWrite(const void* Buf, std::size_t Count);
    // Count zero bytes.
    bool FillWrite(std::int64_t Count);
    // Ends the file at the current position.
    bool Truncate();
    // Writes the window back and asks the system to put the file on the disk.
    bool FlushFileBuffers();
    // A byte range locked against other processes' locks (advisory record locks).
    bool Lock(std::int64_t From, std::int64_t Count);
    bool UnLock(std::int64_t From, std::int64_t Count);

    // The raw bytes of the next line: CR is dropped, LF ends the line, and so does the end of
    // the file. In fcUTF16LE the same holds for whole code units. False at the end.
    bool ReadlnNoConversion(std::string& Line);
    // The next line in ANSI (fcAnsi as it is, fcUTF8 converted).
    bool Readln(std::string& Line);
    bool Readln(std::u16string& Line);
    // Bytes placed through the text window; false when a write-back failed.
    bool WriteNoConversion(const void* Line, std::size_t LineLength);
    bool WriteNoConversion(std::string_view Line);
    // Text converted to the charset; an ANSI text is taken as windows-1250.
    bool Write(std::string_view Line);
    bool Write(std::u16string_view Line);
    bool Writeln(std::string_view Line);
    bool Writeln(std::u16string_view Line);

  private:
    // Window size of text access, 128 KiB.
    static constexpr std::int64_t FBufferSize = 0x20000;
    // FBufStart at this value: no window.
    static constexpr std::int64_t NoWindow = INT64_MAX;

    TFileCharset FCharset = fcUTF8;
    bool FProtection = true;
    TFileCharset FDefaultCharset = fcAnsi;
    bool FDeleteAfterClose = false;
    int FHandle = -1;
    TFileName FFileName;
    TFileName FTempFileName;
    // The real file a protected rewrite replaces at Close; empty when not protected.
    std::u16string FTargetName;
    // The copy of a protected rewrite has no name (FTempFileName is then FTargetName).
    bool FUnnamedTemp = false;
    // A write or truncation of this opening failed, so its content is incomplete.
    bool FWriteFailed = false;
    TFileMode FMode = fmReadOnly;
    std::unique_ptr<std::uint8_t[]> FBuffer;
    std::int64_t FBufStart = NoWindow;
    std::int64_t FBufEnd = 0;
    bool FNeedSaveBuffer = false;
    std::int64_t FFileBegin = 0;
    std::int64_t FFilePos = 0;
    std::int64_t FFileSize = 0;

    // Runs Call until it succeeds, offering the user a retry of each failure. False when the
    // user chose ignore (or nobody answered).
    template <class TCall> bool Retried(TCall Call);
    bool OpenHandle(TFileMode Mode);
    // Checks the target of a protected rewrite: missing, or a regular file that may be
    // written.
    bool PrepareProtected(const std::u16string& Expanded);
    // Opens the copy of a protected rewrite in the target's folder.
    bool OpenTemporary();
    // Create(name) for fresh hidden names beside the target until it succeeds or fails for
    // another reason than an existing name; its result (a handle, 0 or -1 with errno).
    int CreateUnique(const std::function<int(const std::string&)>& Create) const;
    // The permissions a newly opened writing handle should have (see the top of the file).
    void SetPermissions(unsigned OpenedMode);
    // fmReadAndWrite works on a copy of the old content.
    bool CopyTargetContent();
    // Gives the flushed copy the target's name; still open, as an unnamed copy must be.
    bool PutInPlace();
    void DetectMark();
    bool WriteMark(std::uint32_t Flags);
    // Reads or writes at the current position, advancing it; Logged adds the debug line or
    // the warning of a short transfer.
    bool SysRead(void* Buf, std::size_t Count, std::size_t& Done);
    bool SysWrite(const void* Buf, std::size_t Count, std::size_t& Done);
    bool SaveBuffer();
    void DropWindow();
    // Makes the window cover FFilePos; Load reads its bytes from the file.
    bool MoveWindow(bool Load);
    bool CloseHandle(bool ChangeDate, bool Commit);
    std::u16string ConvertLine(const std::string& Raw) const;
};
