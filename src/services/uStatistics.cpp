#include "services/uStatistics.h"

#include <atomic>
#include <ctime>

namespace {

// The file layer may count from a background thread while the main thread reads or saves
// the record, so the counters are atomic; nothing orders them against each other.
std::atomic<std::uint32_t> ReadCountValue{0};
std::atomic<std::int64_t> ReadBytesValue{0};
std::atomic<std::uint32_t> WriteCountValue{0};
std::atomic<std::int64_t> WriteBytesValue{0};

// Main thread only.
std::u16string Version;
std::uint32_t RunCount = 0;
std::int64_t RunTime = 0;
// Total running time of the earlier runs, as read from the record.
std::int64_t RunTimeBase = 0;

const std::uint32_t StartTicks = TickCount();

} // namespace

std::uint32_t TickCount() {
    std::timespec Time{};
    clock_gettime(CLOCK_MONOTONIC, &Time);
    return static_cast<std::uint32_t>(std::uint64_t(Time.tv_sec) * 1000 +
                                      std::uint64_t(Time.tv_nsec) / 1000000);
}

std::uint32_t StartTickCount() {
    return StartTicks;
}

void CountRead(std::int64_t Bytes) {
    ReadCountValue.fetch_add(1, std::memory_order_relaxed);
    ReadBytesValue.fetch_add(Bytes, std::memory_order_relaxed);
}

void CountWrite(std::int64_t Bytes) {
    WriteCountValue.fetch_add(1, std::memory_order_relaxed);
    WriteBytesValue.fetch_add(Bytes, std::memory_order_relaxed);
}

TStatistics Statistics() {
    TStatistics S;
    S.Version = Version;
    S.RunCount = RunCount;
    S.RunTime = RunTime;
    S.ReadCount = ReadCountValue.load(std::memory_order_relaxed);
    S.ReadBytes = ReadBytesValue.load(std::memory_order_relaxed);
    S.WriteCount = WriteCountValue.load(std::memory_order_relaxed);
    S.WriteBytes = WriteBytesValue.load(std::memory_order_relaxed);
    return S;
}

bool IsFirstRun() {
    return RunCount < 2;
}

TStatistics StatisticsToSave(const std::u16string& ProductVersion) {
    // The difference of two wrapping 32-bit readings is right across one wrap.
    RunTime = RunTimeBase + std::uint32_t(TickCount() - StartTicks);
    Version = ProductVersion;
    return Statistics();
}

TStatistics StatisticsToRead() {
    // What a record without these keys means: no earlier run. The file counters keep what
    // this run has counted so far.
    TStatistics S = Statistics();
    S.Version.clear();
    S.RunCount = 0;
    S.RunTime = 0;
    return S;
}

void StatisticsRead(const TStatistics& Stored) {
    Version = Stored.Version;
    RunCount = Stored.RunCount + 1;
    RunTime = Stored.RunTime;
    RunTimeBase = Stored.RunTime;
    ReadCountValue.store(Stored.ReadCount, std::memory_order_relaxed);
    ReadBytesValue.store(Stored.ReadBytes, std::memory_order_relaxed);
    WriteCountValue.store(Stored.WriteCount, std::memory_order_relaxed);
    WriteBytesValue.store(Stored.WriteBytes, std::memory_order_relaxed);
}
