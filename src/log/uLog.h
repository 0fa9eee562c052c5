#pragma once
// The program's log: one UTF-8 text file with a byte-order mark, appended to across runs,
// one tab-separated line per entry: local date and time with milliseconds, the level's
// first letter, and the text with line breaks written as "\n". A log that has grown past
// 4 MiB is moved aside at start to a name with its last date, Daylark_2011-01-17.log.

#include "files/uFile.h"
#include "services/uLogger.h"

#include <string>

class TLog : public TLogger {
  public:
    // Opens FileName for appending; when it cannot be opened, Daylark1.log, Daylark12.log,
    // and so on are tried, nine names in all, and without any the log writes nothing.
    // DirectWrite writes every line at once, so that nothing is lost if the program ends
    // abruptly; otherwise lines wait for Flush.
    TLog(const std::u16string& FileName, TMessageLevel LogLevel, bool DirectWrite);
    // Adds "Finished" and closes the file.
    ~TLog() override;
    TLog(const TLog&) = delete;
    TLog& operator=(const TLog&) = delete;

    void Add(const std::u16string& Line, TMessageLevel MessageLevel) override;
    void Add(TDateTime LogTime, const std::u16string& Line, TMessageLevel MessageLevel) override;
    void Flush();

    // The file actually used; empty when none could be opened.
    const std::u16string& FileName() const { return FFileName; }

  private:
    std::u16string FData;
    std::u16string FFileName;
    TFile FFile;
    bool FDirectWrite;

    bool OpenAppend(const std::u16string& Name);
    void WriteText(const std::u16string& Text);
};

// The size past which the log is moved aside at start.
inline constexpr std::int64_t LogArchiveSize = 4194304;

// The line of one entry, CR LF included.
std::u16string LogLine(TDateTime LogTime, const std::u16string& Line, TMessageLevel Level);

// Creates the program's log in MainLogFile at the level mlInformation, makes it MainLog and
// registers the command-line parameter "Log" that sets its level. FreeLog closes it; a log
// still open when the program exits is closed then.
void StartLog();
void FreeLog();

// The level a value of the parameter "Log" stands for: empty gives mlInformation, a value
// starting with "0" gives mlNone, otherwise the value with its first letter capitalised and
// the rest in lower case is compared with the level names, mlInformation when none fits.
TMessageLevel LogLevelFromText(const std::u16string& Value);
