#pragma once
// The log as the rest of the program sees it: an abstract logger, the one process-wide log
// behind MainLogAdd, and the clock that stamps log lines and messages. The log itself (a
// file, unit uLog) registers here, so that the file layer below it can write to it without
// depending on it.

#include "text/uTypes.h"

#include <cstdint>
#include <ctime>
#include <string>

// The local date and time of a moment given as seconds and nanoseconds since the Unix epoch.
TDateTime UnixTimeToDateTime(const std::timespec& Time);
// The local date and time now.
TDateTime Now();

class TLogger {
  public:
    virtual ~TLogger() = default;
    // Adds a line stamped with the time now.
    virtual void Add(const std::u16string& Line, TMessageLevel MessageLevel) = 0;
    virtual void Add(TDateTime MessageDateTime, const std::u16string& Line,
                     TMessageLevel MessageLevel) = 0;

    // Lines of a lower level are dropped; at mlNone nothing is written.
    TMessageLevel LoggingLevel() const { return FLoggingLevel; }
    void SetLoggingLevel(TMessageLevel Level) { FLoggingLevel = Level; }
    bool Writes(TMessageLevel Level) const {
        return FLoggingLevel != mlNone && Level >= FLoggingLevel;
    }

  protected:
    explicit TLogger(TMessageLevel Level) : FLoggingLevel(Level) {}

  private:
    TMessageLevel FLoggingLevel;
};

// The program's log, or none. Setting it also routes the log lines of the message routines
// to it; the caller keeps ownership.
TLogger* MainLog();
void SetMainLog(TLogger* Log);

// Adds a line to the program's log when there is one.
void MainLogAdd(const std::u16string& Line, TMessageLevel Level);
// True when a line of this level would be written; callers use it to skip building texts.
bool MainLogWrite(TMessageLevel Level);

// Hides the program's log for one scope. The log uses it while it writes its own file, so
// that the file layer's lines about that write do not come back into the log.
class TMainLogHidden {
  public:
    TMainLogHidden();
    ~TMainLogHidden();
    TMainLogHidden(const TMainLogHidden&) = delete;
    TMainLogHidden& operator=(const TMainLogHidden&) = delete;

  private:
    TLogger* Hidden;
};
