/*
 * Formats log entries, writes them to a file or a buffer, and owns the program's one log object.
 * StartLog creates the TLog, makes it the main log and then replays the lines collected before it
 * existed; FreeLog undoes this. Entries pass the level check in Add, become one line in LogLine
 * and reach WriteText, which either writes to FFile at once or gathers text in FData for Flush.
 * OpenAppend, WriteText and Flush hide the main log while they use the file, so that work on the
 * log file does not itself produce log lines.
 */
#include "log/uLog.h"

#include "files/uEscape.h"
#include "files/uFiles.h"
#include "files/uParams.h"
#include "files/uProjectInfo.h"
#include "numbers/uOutputFormat.h"
#include "services/uMsg.h"
#include "text/uCharset.h"
#include "text/uStrings.h"

#include <cstdlib>
#include <memory>

namespace {

// Names tried for the log: the name itself, then with 1, 12, ... 12345678 before the
// extension.
constexpr int LogNameAttempts = 9;

// Null before StartLog and after FreeLog.
std::unique_ptr<TLog> Log;

} // namespace

std::u16string LogLine(TDateTime LogTime, const std::u16string& Line, TMessageLevel Level) {
    return DateTimeToText(LogTime, 3, ofIO) + u'\t' + MessageLevelName(Level).substr(0, 1) + u'\t' +
           AddEscape(Line, true) + u"\r\n";
}

TLog::TLog(const std::u16string& FileName, TMessageLevel LogLevel, bool DirectWrite)
    : TLogger(LogLevel), FDirectWrite(DirectWrite) {
    std::u16string Name = FileName, Digits;
    bool Opened = false;
    for (int Attempt = 0; Attempt < LogNameAttempts && !Opened; ++Attempt) {
        // Digits grows with each attempt and is put into the original FileName, not into the
        // previous candidate, so the third retry uses 123.
        if (Attempt > 0) Digits += static_cast<char16_t>(u'0' + Attempt);
        Name = AddAfterName(FileName, Digits);
        Opened = OpenAppend(Name);
    }
    // FFileName stays empty here, which is how FileName() reports that no file is in use.
    if (!Opened) return;
    FFileName = Name;

    // A file of exactly LogArchiveSize bytes is kept. The modification time is read before the
    // move, as it supplies the date in the archive name, and the file is closed before it is
    // renamed.
    if (FFile.FileSize() > LogArchiveSize) {
        std::timespec Modified{};
        GetFileModified(Name, Modified);
        FFile.Close();
        const std::u16string Archive = DelFileExt(Name) + u"_" +
                                       DateToText(FileTimeToDateTime(Modified), ofIO) +
                                       Name.substr(DelFileExt(Name).size());
        // With the archive name taken already the log goes on growing in the same file.
        if (!FileExistsEx(Archive)) MoveFileRetry(Name, Archive);
        // This opens a fresh file after a successful move, or the old one again if it is still
        // there.
        if (!OpenAppend(Name)) {
            FFileName.clear();
            return;
        }
    }
    // Only an empty file gets the column titles, so later runs do not repeat them. They bypass Add
    // and therefore the level check.
    if (FFile.FileSize() == 0) WriteText(u";Local Date Time\tType\tMessage\r\n");
    Add(u"Started Version " + ProjectInfo(piFileVersion), mlInformation);
}

TLog::~TLog() {
    // Added before Flush, so in buffered mode this last line still reaches the file. It passes the
    // level check like other entries.
    Add(u"Finished", mlInformation);
    if (FFile.Opened()) {
        Flush();
        FFile.Close(true, false);
    }
}

bool TLog::OpenAppend(const std::u16string& Name) {
    // The file layer's own lines about opening the log cannot go into it yet.
    TMainLogHidden Hidden;
    return FFile.Open(Name, fmAppend, ffSequentialScan);
}

void TLog::Add(const std::u16string& Line, TMessageLevel MessageLevel) {
    Add(Now(), Line, MessageLevel);
}

void TLog::Add(TDateTime LogTime, const std::u16string& Line, TMessageLevel MessageLevel) {
    if (!Writes(MessageLevel)) return;
    WriteText(LogLine(LogTime, Line, MessageLevel));
}

void TLog::WriteText(const std::u16string& Text) {
    if (Text.empty()) return;
    if (!FDirectWrite) {
        FData += Text;
        return;
    }
    if (!FFile.Opened()) return;
    const std::string Bytes = TextToUTF8(Text);
    TMainLogHidden Hidden;
    FFile.BlockWrite(Bytes.data(), Bytes.size());
}

void TLog::Flush() {
    if (!FFile.Opened()) return;
    TMainLogHidden Hidden;
    // Clearing FData keeps a second Flush from writing the same lines again. With direct writing
    // there is no pending text, and just the file's buffers are flushed.
    if (!FDirectWrite) {
        FFile.Write(FData);
        FData.clear();
    }
    FFile.FlushFileBuffers();
}

TMessageLevel LogLevelFromText(const std::u16string& Value) {
    if (Value.empty()) return mlInformation;
    // Only the first character counts here, so "0" and "0x" both switch logging off.
    if (Value.front() == u'0') return mlNone;
    const std::u16string Name = FirstUpper(Value);
    for (int Level = mlConfirmation; Level <= mlNone; ++Level)
        if (MessageLevelName(TMessageLevel(Level)) == Name) return TMessageLevel(Level);
    return mlInformation;
}

void StartLog() {
    // The assignment below would destroy an earlier log only after the new one was built, so two
    // objects would have the file open at once.
    FreeLog();
    // The log records file names and command lines, so only the user may read it.
    const std::u16string LogDir = MainLogFile.substr(0, MainLogFile.rfind(u'/') + 1);
    if (CreateDirLogged(LogDir, PrivateFolderMode)) MakeFolderPrivate(LogDir);
    Log = std::make_unique<TLog>(MainLogFile, mlInformation, true);
    SetMainLog(Log.get());
    // These lines keep their original times, so they may be older than the "Started Version" line
    // above them.
    for (const TUnloggedLine& Line : TakeUnloggedLines())
        Log->Add(Line.DateTime, Line.Text, Line.Level);
    // StartLog may run again after FreeLog; the parameter and the exit handler are registered just
    // once per process.
    static bool Registered = false;
    if (!Registered) {
        Registered = true;
        std::u16string Names;
        for (int Level = mlConfirmation; Level <= mlNone; ++Level)
            Names += (Names.empty() ? u"" : u"|") + MessageLevelName(TMessageLevel(Level));
        RegisterParam(u"Log", u"Logging level: Log[" + Names + u"]",
                      [](const std::u16string& Value) {
                          // Reads the global at the time of the call, so it reaches the current
                          // log and does nothing when there is none.
                          if (Log) Log->SetLoggingLevel(LogLevelFromText(Value));
                      });
        // A log still open when the program exits is closed then and ends with "Finished".
        std::atexit(FreeLog);
    }
}

void FreeLog() {
    if (!Log) return;
    // Detached first, so nothing can log through the object while it is being destroyed.
    // "Finished" is still written, because the destructor calls its own Add.
    SetMainLog(nullptr);
    Log.reset();
}
