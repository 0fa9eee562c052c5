#include "services/uLogger.h"

#include "services/uMsg.h"

namespace {

TLogger* Log = nullptr;

// Serial day of 1 January 1970 in the TDateTime count, which starts on 30 December 1899.
constexpr double UnixEpochSerialDay = 25569;
constexpr double SecondsPerDay = 86400;

} // namespace

TDateTime UnixTimeToDateTime(const std::timespec& Time) {
    std::tm Local{};
    localtime_r(&Time.tv_sec, &Local);
    // The local time is the moment moved by the zone's offset at that moment, daylight
    // saving included.
    const double LocalSeconds = double(Time.tv_sec + Local.tm_gmtoff) + Time.tv_nsec / 1e9;
    return UnixEpochSerialDay + LocalSeconds / SecondsPerDay;
}

TDateTime Now() {
    std::timespec Time{};
    clock_gettime(CLOCK_REALTIME, &Time);
    return UnixTimeToDateTime(Time);
}

TLogger* MainLog() {
    return Log;
}

void SetMainLog(TLogger* NewLog) {
    Log = NewLog;
    SetMessageLogSink(NewLog ? MainLogAdd : nullptr);
}

void MainLogAdd(const std::u16string& Line, TMessageLevel Level) {
    if (Log) Log->Add(Line, Level);
}

bool MainLogWrite(TMessageLevel Level) {
    return Log && Log->Writes(Level);
}

TMainLogHidden::TMainLogHidden() : Hidden(Log) {
    Log = nullptr;
}

TMainLogHidden::~TMainLogHidden() {
    Log = Hidden;
}
