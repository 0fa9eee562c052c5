#pragma once
// Figures about the machine and the running program for the diagnostics windows, read from
// the kernel's text files (/proc/cpuinfo, /proc/meminfo, /proc/stat, /proc/self/status), the
// processor's identification, uname and /etc/os-release. The parsers take the text of a file
// and tolerate whatever it holds: a missing, cut-off or malformed line leaves its figure
// unknown (-1) and never stops the rest.

#include <cstdint>
#include <string>
#include <string_view>

// /proc/meminfo, in bytes.
struct TMemInfo {
    std::int64_t MemTotal = -1;
    std::int64_t MemFree = -1;
    std::int64_t MemAvailable = -1;
    std::int64_t SwapTotal = -1;
    std::int64_t SwapFree = -1;
    std::int64_t CommitLimit = -1;
    std::int64_t CommittedAS = -1;
};
TMemInfo ParseMemInfo(std::string_view Text);

// The memory figures of one process from /proc/<pid>/status, in bytes.
struct TProcessMemory {
    std::int64_t VmSize = -1;  // address space reserved
    std::int64_t VmPeak = -1;  // largest VmSize so far
    std::int64_t VmRSS = -1;   // resident in RAM
    std::int64_t VmHWM = -1;   // largest VmRSS so far
    std::int64_t RssAnon = -1; // resident own data
    std::int64_t RssFile = -1; // resident mapped files
    std::int64_t VmData = -1;  // data segments and heap
    std::int64_t VmStk = -1;   // main thread's stack
    std::int64_t VmSwap = -1;  // swapped out
};
TProcessMemory ParseProcStatus(std::string_view Text);

// The first processor of /proc/cpuinfo and the number of processors listed.
struct TCpuInfo {
    std::string Vendor;    // "vendor_id", 12 characters on x86
    std::string ModelName; // "model name"
    int Family = -1;
    int Model = -1;
    int Stepping = -1;
    int Processors = 0;
    double MHz = 0;
};
TCpuInfo ParseCpuInfo(std::string_view Text);

// The processor time counters of the first line of /proc/stat, in clock ticks.
struct TCpuTimes {
    std::uint64_t Idle = 0;
    std::uint64_t Total = 0;
    bool Valid = false;
};
TCpuTimes ParseProcStat(std::string_view Text);
// The share of time the processors were busy between two readings, in hundredths of a
// percent (0..10000); 0 when the readings do not allow it.
std::int32_t CPUUsageBetween(const TCpuTimes& Before, const TCpuTimes& After);

// The processor's name from its vendor text and the family and model of its signature.
std::u16string CPUName(std::string_view Vendor, int Family, int Model);

// The operating system: uname and the distribution's name.
struct TOSInfo {
    std::string SysName, Release, Version, Machine;
    std::string PrettyName; // PRETTY_NAME of /etc/os-release, unquoted
};
// PRETTY_NAME of an os-release text, its quotes removed; empty when absent.
std::string ParseOsRelease(std::string_view Text);
// "Debian GNU/Linux 12 (Linux 6.1.0 x86_64)".
std::u16string OSIdText(const TOSInfo& OS);

// The machine record of the System Info window.
struct TSysInfo {
    // Processor signature: stepping in bits 0-3, model in bits 4-7, family in bits 8-11.
    std::uint32_t CPU = 0;
    std::uint32_t CPU2 = 0; // the feature word of the identification
    std::string CPUStr;     // the vendor text
    std::int32_t LogicalProcessorCount = 1;
    std::int64_t CPUFrequency = 0;          // Hz, measured
    std::int64_t CPUPower = 0;              // Hz, not measured on this platform
    std::uint32_t PerformanceFrequency = 0; // Hz of the clock the measurement uses
    std::int32_t CPUUsage = 0;              // hundredths of a percent
    TMemInfo MS;
    TOSInfo OS;
    std::string CPUModelName; // the kernel's name of the processor
};

// The whole of a small system file, at most Limit bytes; empty when it cannot be read.
std::string ReadSystemFile(const char* FileName, std::size_t Limit = 4 << 20);

// Fills everything but the frequency and the usage.
void FillSysInfo(TSysInfo& Info);
// Measures the usage since the previous call (the first call measures from the start of the
// machine).
void MeasureCPUUsage(TSysInfo& Info);
// Times a loop of writes over a buffer of 2^SizeIndex 32-bit entries with the processor's
// time-stamp counter against the monotonic clock. False where there is no such counter;
// the figures are then 0.
bool MeasureCPUFrequency(TSysInfo& Info, int SizeIndex);

// Space of the file system that holds a folder, in bytes; -1 when unknown.
struct TDiskSpace {
    std::int64_t Total = -1;
    std::int64_t Free = -1; // available to the user
};
TDiskSpace DiskSpace(const std::u16string& Folder);

// Memory figures of the running program: its status and its allocator.
struct TMemoryFigures {
    TProcessMemory Process;
    std::int64_t HeapInUse = -1; // bytes the allocator has handed out
    std::int64_t HeapFree = -1;  // free bytes the allocator keeps
    std::int64_t MemAvailable = -1;
};
TMemoryFigures MemoryFigures();
