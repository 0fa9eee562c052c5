#pragma once
// A cumulative record of the program's own use: starts, total running time, and the reads
// and writes of the file layer. The record lives in the configuration file; its reading and
// writing go through StatisticsToRead / StatisticsRead and StatisticsToSave, so that the
// configuration file's read-or-write routine keeps the key list in one place.

#include <cstdint>
#include <string>

// The record as stored, in the order of its keys in the section "Statistics".
struct TStatistics {
    std::u16string Version;       // product version of the program that last saved it
    std::uint32_t RunCount = 0;   // starts, the current one included
    std::int64_t RunTime = 0;     // milliseconds of all runs up to the last save
    std::uint32_t ReadCount = 0;  // successful reads of the file layer, all runs
    std::int64_t ReadBytes = 0;   // bytes those reads brought
    std::uint32_t WriteCount = 0; // successful writes of the file layer, all runs
    std::int64_t WriteBytes = 0;  // bytes those writes took
};

// A monotonic millisecond clock, 32 bits wide and wrapping after about 49.7 days.
std::uint32_t TickCount();
// The clock's value when the program started.
std::uint32_t StartTickCount();

// The file layer counts every successful read and write here. Any thread may count.
void CountRead(std::int64_t Bytes);
void CountWrite(std::int64_t Bytes);

// The record as it stands now.
TStatistics Statistics();
bool IsFirstRun();

// Before saving: RunTime becomes the total of the earlier runs plus this run so far, and the
// record takes the version of the program that saves it. Saving twice never counts this run
// twice.
TStatistics StatisticsToSave(const std::u16string& ProductVersion);
// Before reading: the defaults for the keys, those of a record with no earlier run (the file
// counters keep what this run has counted so far).
TStatistics StatisticsToRead();
// After reading: the stored totals replace the counters and this start is counted. Each
// reading counts it again, as a re-read configuration is a fresh record.
void StatisticsRead(const TStatistics& Stored);
