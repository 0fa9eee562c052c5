/*
 * Collects figures about the processor, memory, system and disk into plain records. ReadSystemFile
 * fetches a kernel text, a parser turns it into a record, and functions such as FillSysInfo and
 * MemoryFigures join the two; the parsers touch no files themselves. FillSysInfo takes the
 * kernel's processor data first and then lets the processor's own identification replace part of
 * it. MeasureCPUUsage remembers its last reading between calls, so its result depends on when it
 * was called before.
 */
#include "files/uSysInfoData.h"

#include "files/uFiles.h"
#include "text/uCharset.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <malloc.h>
#include <memory>
#include <new>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
// Set only for x86, where the identification instruction and the time-stamp counter exist.
// Elsewhere FillSysInfo keeps the values from /proc/cpuinfo and MeasureCPUFrequency returns false.
#define DAYLARK_HAS_CPUID 1
#endif

namespace {

bool IsBlank(char C) {
    return C == ' ' || C == '\t' || C == '\r';
}

std::string_view Trim(std::string_view S) {
    while (!S.empty() && IsBlank(S.front()))
        S.remove_prefix(1);
    while (!S.empty() && IsBlank(S.back()))
        S.remove_suffix(1);
    return S;
}

// Calls Take(key, value) for every complete line "key: value". A last line without its
// line end may have been cut short, so it is not taken.
template <typename F> void ForEachField(std::string_view Text, F Take) {
    // The finished line is dropped in the loop's step, so a "continue" in the body moves on as
    // well and cannot loop forever.
    for (std::size_t End; (End = Text.find('\n')) != std::string_view::npos;
         Text.remove_prefix(End + 1)) {
        const std::string_view Line = Text.substr(0, End);
        // The first colon divides the line, so a value may hold further colons.
        const std::size_t Colon = Line.find(':');
        if (Colon == std::string_view::npos) continue;
        Take(Trim(Line.substr(0, Colon)), Trim(Line.substr(Colon + 1)));
    }
}

// A decimal count at the start of Value and what follows it; -1 without digits or beyond
// the 64-bit range.
std::int64_t LeadingCount(std::string_view& Value) {
    std::int64_t N = 0;
    std::size_t I = 0;
    for (; I < Value.size() && Value[I] >= '0' && Value[I] <= '9'; ++I) {
        const int Digit = Value[I] - '0';
        // Tested before multiplying, because signed overflow is undefined. After
        // 922337203685477580 a digit 7 still fits, giving the 64-bit maximum, while an 8 is
        // refused. Value is shortened only on success, so after -1 it is unchanged.
        if (N > (std::numeric_limits<std::int64_t>::max() - Digit) / 10) return -1;
        N = N * 10 + Digit;
    }
    if (I == 0) return -1;
    Value.remove_prefix(I);
    return N;
}

// "123 kB" in bytes; a plain count as it stands; anything else -1.
std::int64_t Bytes(std::string_view Value) {
    const std::int64_t N = LeadingCount(Value);
    if (N < 0) return -1;
    Value = Trim(Value);
    if (Value.empty()) return N;
    // "16 kB" gives 16384. The limit is checked before the multiplication, and a unit other than
    // "kB" makes the figure unknown.
    if (Value != "kB" || N > std::numeric_limits<std::int64_t>::max() / 1024) return -1;
    return N * 1024;
}

// The whole value must be a number that fits an int: "6" gives 6, while "6x" gives -1.
int SmallCount(std::string_view Value) {
    const std::int64_t N = LeadingCount(Value);
    return N >= 0 && N <= std::numeric_limits<int>::max() && Trim(Value).empty() ? int(N) : -1;
}

std::u16string Text(std::string_view S) {
    return UTF8ToText(S);
}

} // namespace

TMemInfo ParseMemInfo(std::string_view Text) {
    TMemInfo M;
    ForEachField(Text, [&M](std::string_view Key, std::string_view Value) {
        // Converted before the key is known; for lines with other keys the result is simply
        // dropped. If a key is repeated, the later line wins, even when its value does not read.
        const std::int64_t N = Bytes(Value);
        if (Key == "MemTotal")
            M.MemTotal = N;
        else if (Key == "MemFree")
            M.MemFree = N;
        else if (Key == "MemAvailable")
            M.MemAvailable = N;
        else if (Key == "SwapTotal")
            M.SwapTotal = N;
        else if (Key == "SwapFree")
            M.SwapFree = N;
        else if (Key == "CommitLimit")
            M.CommitLimit = N;
        else if (Key == "Committed_AS")
            M.CommittedAS = N;
    });
    return M;
}

TProcessMemory ParseProcStatus(std::string_view Text) {
    TProcessMemory P;
    ForEachField(Text, [&P](std::string_view Key, std::string_view Value) {
        // Lines of text, such as the process name, give -1 here and match none of the keys below.
        const std::int64_t N = Bytes(Value);
        if (Key == "VmSize")
            P.VmSize = N;
        else if (Key == "VmPeak")
            P.VmPeak = N;
        else if (Key == "VmRSS")
            P.VmRSS = N;
        else if (Key == "VmHWM")
            P.VmHWM = N;
        else if (Key == "RssAnon")
            P.RssAnon = N;
        else if (Key == "RssFile")
            P.RssFile = N;
        else if (Key == "VmData")
            P.VmData = N;
        else if (Key == "VmStk")
            P.VmStk = N;
        else if (Key == "VmSwap")
            P.VmSwap = N;
    });
    return P;
}

TCpuInfo ParseCpuInfo(std::string_view Text) {
    TCpuInfo C;
    ForEachField(Text, [&C](std::string_view Key, std::string_view Value) {
        if (Key == "processor") {
            ++C.Processors;
            return;
        }
        // The fields of the first processor describe all of them.
        if (C.Processors > 1) return;
        // The tests for an empty or negative field keep the first value that reads, if a key comes
        // twice for one processor.
        if (Key == "vendor_id" && C.Vendor.empty())
            C.Vendor = Value;
        else if (Key == "model name" && C.ModelName.empty())
            C.ModelName = Value;
        else if (Key == "cpu family" && C.Family < 0)
            C.Family = SmallCount(Value);
        else if (Key == "model" && C.Model < 0)
            C.Model = SmallCount(Value);
        else if (Key == "stepping" && C.Stepping < 0)
            C.Stepping = SmallCount(Value);
        else if (Key == "cpu MHz" && C.MHz == 0) {
            // Only the whole megahertz count: "2400.123" gives 2400, and the rest of the value is
            // ignored. A count of 1000000 or more leaves MHz at 0.
            const std::int64_t Whole = LeadingCount(Value);
            if (Whole >= 0 && Whole < 1000000) C.MHz = double(Whole);
        }
    });
    return C;
}

TCpuTimes ParseProcStat(std::string_view Text) {
    TCpuTimes T;
    const std::size_t End = Text.find('\n');
    // The blank in "cpu " matters: it tells the line of totals from those of single processors,
    // such as "cpu0". A first line without its line end is refused, since its last counter may be
    // cut short.
    if (End == std::string_view::npos || !Text.starts_with("cpu ")) return T;
    std::string_view Line = Text.substr(4, End - 4);
    // user nice system idle iowait irq softirq steal; the guest times are in user already.
    std::uint64_t Times[8] = {};
    int Count = 0;
    // Each count leaves the blank behind it in Line, so the line is trimmed again before the next.
    // Reading stops at eight counters or at the first that does not read.
    while (Count < 8) {
        Line = Trim(Line);
        const std::int64_t N = LeadingCount(Line);
        if (N < 0) break;
        Times[Count++] = std::uint64_t(N);
    }
    // The idle time is the fourth counter, so fewer than four give no usable reading. Later
    // counters may be missing and then count as 0.
    if (Count < 4) return T;
    for (int I = 0; I < Count; ++I)
        T.Total += Times[I];
    // Waiting for input or output counts as idle. "cpu 100 0 50 800 50 0 0 0" gives Total 1000 and
    // Idle 850.
    T.Idle = Times[3] + Times[4];
    T.Valid = true;
    return T;
}

std::int32_t CPUUsageBetween(const TCpuTimes& Before, const TCpuTimes& After) {
    // Total must have grown: this rules out a division by zero and, together with the test of
    // Idle, a wrap-around in the unsigned subtractions below.
    if (!Before.Valid || !After.Valid || After.Total <= Before.Total || After.Idle < Before.Idle)
        return 0;
    const double Total = double(After.Total - Before.Total);
    const double Idle = double(After.Idle - Before.Idle);
    // If Total grew by 200 and Idle by 150, this is 10000 - 7500 = 2500, or 25 percent. Idle can
    // grow by more than Total when another counter falls, hence the clamp below; the 0.5 rounds to
    // the nearest unit.
    const double Busy = 10000.0 - Idle * 10000.0 / Total;
    return Busy < 0 ? 0 : Busy > 10000 ? 10000 : std::int32_t(Busy + 0.5);
}

std::u16string CPUName(std::string_view Vendor, int Family, int Model) {
    if (Vendor == "AuthenticAMD") {
        std::u16string Name = u"AMD ";
        if (Family == 5) {
            if (Model >= 0 && Model < 4) return Name + u"K5";
            if (Model == 6 || Model == 7) return Name + u"K6";
            if (Model == 8) return Name + u"K6-II";
            if (Model == 9) return Name + u"K6-III";
        } else if (Family == 6) {
            if (Model >= 0 && Model < 3) return Name + u"Athlon";
            if (Model == 4 || Model == 5) return Name + u"Thunderbird";
            // Takes in every model of this family not matched above, an unknown -1 included.
            return Name + u"Duron";
        }
        return Name + u"Unknown";
    }
    if (Vendor == "GenuineIntel") {
        std::u16string Name = u"Intel ";
        switch (Family) {
        case 0:
        case 1:
        case 2:
        case 3:
            // These families give the vendor alone, with its trailing blank.
            return Name;
        case 4:
            if (Model == 0) return Name + u"i486DX";
            if (Model == 3) return Name + u"i486DX2";
            if (Model == 8) return Name + u"i486DX4";
            break;
        case 5:
            if ((Model >= 0 && Model <= 2) || Model == 7) return Name + u"Pentium";
            if (Model == 4 || Model == 8) return Name + u"Pentium MMX";
            break;
        case 6:
            if (Model == 0 || Model == 1) return Name + u"Pentium Pro";
            if (Model == 3 || Model == 5) return Name + u"Pentium II";
            if (Model == 6) return Name + u"Celeron";
            if (Model == 7) return Name + u"Pentium III";
            if (Model == 8) return Name + u"Pentium III E";
            if (Model >= 9 && Model <= 14) return Name + u"Pentium 4";
            // The catch-all of family 6, so it must stay behind the tests for single models; model
            // 15, for example, ends here.
            return Name + u"Dual Core";
        case 15:
            return Name + (Model > 5 ? u"Pentium(R) D CPU" : u"Pentium 4");
        default:
            break;
        }
        return Name + u"Unknown";
    }
    // The vendor text is compared in full, with the blank that ends "UMC UMC UMC ". The
    // identification instruction delivers that blank and FillSysInfo keeps it, whereas
    // ForEachField trims it off.
    static const struct {
        std::string_view Vendor;
        const char16_t* Name;
    } Others[] = {{"CyrixInstead", u"Cyrix "},
                  {"NexGenDriven", u"NexGen "},
                  {"CentaurHauls", u"Centaur "},
                  {"RiseRiseRise", u"Rise "},
                  {"UMC UMC UMC ", u"UMC "}};
    for (const auto& Other : Others)
        if (Vendor == Other.Vendor) return Other.Name;
    return u"Unknown";
}

std::string ParseOsRelease(std::string_view Text) {
    // Unlike ForEachField, this also takes a last line without a line end: End is then npos and
    // the step empties Text, which ends the loop.
    for (std::size_t End; !Text.empty();
         Text.remove_prefix(End == Text.npos ? Text.size() : End + 1)) {
        End = Text.find('\n');
        std::string_view Line = Trim(Text.substr(0, End));
        if (!Line.starts_with("PRETTY_NAME=")) continue;
        // 12 is the length of "PRETTY_NAME=".
        Line.remove_prefix(12);
        // Quotes go only as a matching pair. The size test keeps a lone quote from being taken as
        // both ends, which would make the length below wrap around.
        if (Line.size() >= 2 && (Line.front() == '"' || Line.front() == '\'') &&
            Line.back() == Line.front())
            Line = Line.substr(1, Line.size() - 2);
        return std::string(Line);
    }
    return {};
}

std::u16string OSIdText(const TOSInfo& OS) {
    std::u16string Kernel = Text(OS.SysName);
    if (!OS.Release.empty()) Kernel += u" " + Text(OS.Release);
    if (!OS.Machine.empty()) Kernel += u" " + Text(OS.Machine);
    // Without a distribution name the kernel's text stands alone, not in brackets.
    if (OS.PrettyName.empty()) return Kernel;
    return Text(OS.PrettyName) + u" (" + Kernel + u")";
}

std::string ReadSystemFile(const char* FileName, std::size_t Limit) {
    // The kernel's files report a size of 0, so they are read until their end.
    std::string Content;
    const int Handle = open(FileName, O_RDONLY | O_CLOEXEC);
    if (Handle < 0) return Content;
    char Buffer[8192];
    while (Content.size() < Limit) {
        // Asks for no more than is left of Limit, so the result cannot exceed it. A short read is
        // normal and the loop goes on; a read broken by a signal is repeated; any other error ends
        // the loop and keeps what has arrived.
        const ssize_t Got = read(Handle, Buffer, std::min(sizeof Buffer, Limit - Content.size()));
        if (Got < 0 && errno == EINTR) continue;
        if (Got <= 0) break;
        Content.append(Buffer, std::size_t(Got));
    }
    close(Handle);
    return Content;
}

void FillSysInfo(TSysInfo& Info) {
    const TCpuInfo Cpu = ParseCpuInfo(ReadSystemFile("/proc/cpuinfo"));
    Info.CPUStr = Cpu.Vendor;
    Info.CPUModelName = Cpu.ModelName;
    // Unknown parts (-1) count as 0, and each part is cut to its four bits. Family 6, model 158
    // and stepping 10 give 0x6EA, since 158 & 15 is 14.
    Info.CPU = std::uint32_t(std::max(Cpu.Stepping, 0) & 15) |
               std::uint32_t(std::max(Cpu.Model, 0) & 15) << 4 |
               std::uint32_t(std::max(Cpu.Family, 0) & 15) << 8;
#ifdef DAYLARK_HAS_CPUID
    unsigned A = 0, B = 0, C = 0, D = 0;
    if (__get_cpuid(0, &A, &B, &C, &D)) {
        char Vendor[12];
        // The vendor text lies in the registers in the order B, D, C: "Genu", "ineI", "ntel". It
        // has no terminating zero, so the length is given to assign.
        std::memcpy(Vendor, &B, 4);
        std::memcpy(Vendor + 4, &D, 4);
        std::memcpy(Vendor + 8, &C, 4);
        Info.CPUStr.assign(Vendor, 12);
        if (__get_cpuid(1, &A, &B, &C, &D)) {
            // The whole signature word replaces the one built above, so bits beyond the family may
            // be set as well.
            Info.CPU = A;
            Info.CPU2 = D;
        }
    }
#endif
    const long Online = sysconf(_SC_NPROCESSORS_ONLN);
    // If the system does not tell, the processors listed in /proc/cpuinfo are counted, and at
    // least one is assumed.
    Info.LogicalProcessorCount = Online > 0 ? std::int32_t(Online) : std::max(Cpu.Processors, 1);
    Info.MS = ParseMemInfo(ReadSystemFile("/proc/meminfo"));
    utsname Name{};
    if (uname(&Name) == 0) {
        Info.OS.SysName = Name.sysname;
        Info.OS.Release = Name.release;
        Info.OS.Version = Name.version;
        Info.OS.Machine = Name.machine;
    }
    Info.OS.PrettyName = ParseOsRelease(ReadSystemFile("/etc/os-release", 65536));
}

void MeasureCPUUsage(TSysInfo& Info) {
    // One reading is shared by all callers: each call ends the interval that the next one
    // measures, whichever window makes it. Nothing locks it, so calls must not overlap.
    static TCpuTimes Last;
    const TCpuTimes Now = ParseProcStat(ReadSystemFile("/proc/stat", 65536));
    // The kernel's counters start at 0 with the machine, so a valid reading of zeros stands in for
    // the missing earlier one.
    Info.CPUUsage = CPUUsageBetween(Last.Valid ? Last : TCpuTimes{0, 0, true}, Now);
    // A failed reading is stored too: this call then gives 0, and the next measures from the start
    // of the machine again.
    Last = Now;
}

bool MeasureCPUFrequency(TSysInfo& Info, int SizeIndex) {
    // Cleared first, so that each early return below leaves both figures at 0.
    Info.CPUFrequency = 0;
    Info.PerformanceFrequency = 0;
#ifdef DAYLARK_HAS_CPUID
    // Keeps the shift below defined. Index 40 still means 4 TiB, so the allocation may well fail;
    // it then gives a null pointer instead of throwing.
    if (SizeIndex < 0 || SizeIndex > 40) return false;
    const std::size_t Entries = std::size_t(1) << SizeIndex;
    std::unique_ptr<std::uint32_t[]> Buffer(new (std::nothrow) std::uint32_t[Entries]);
    if (!Buffer) return false;
    // Entries is a power of two, so the mask wraps the index: with SizeIndex 10 it is 1023, and
    // write 1025 goes to entry 1.
    const std::size_t Mask = Entries - 1;
    const auto Start = std::chrono::steady_clock::now();
    const std::uint64_t TscStart = __rdtsc();
    for (std::uint32_t I = 0; I < 4194303; ++I)
        static_cast<volatile std::uint32_t*>(Buffer.get())[I & Mask] = I;
    const std::uint64_t Ticks = __rdtsc() - TscStart;
    const auto Ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now() - Start)
                        .count();
    if (Ns <= 0) return false;
    Info.PerformanceFrequency = 1000000000;
    // Ticks per nanosecond, scaled to a second: 3000000 ticks in 1000000 ns give 3000000000 Hz. In
    // floating point the product cannot overflow as a 64-bit integer could.
    Info.CPUFrequency = std::int64_t(double(Ticks) * 1e9 / double(Ns));
    return true;
#else
    (void)SizeIndex;
    return false;
#endif
}

TDiskSpace DiskSpace(const std::u16string& Folder) {
    TDiskSpace Space;
    struct statvfs S {};
    if (statvfs(SystemName(Folder).c_str(), &S) != 0) return Space;
    // Both block counts are in units of f_frsize; f_bsize is only the preferred transfer size and
    // may differ.
    Space.Total = std::int64_t(S.f_blocks) * std::int64_t(S.f_frsize);
    Space.Free = std::int64_t(S.f_bavail) * std::int64_t(S.f_frsize);
    return Space;
}

TMemoryFigures MemoryFigures() {
    TMemoryFigures F;
    F.Process = ParseProcStatus(ReadSystemFile("/proc/self/status", 65536));
    const struct mallinfo2 Heap = mallinfo2();
    // Large blocks are mapped on their own and not counted in uordblks, so they are added from
    // hblkhd.
    F.HeapInUse = std::int64_t(Heap.uordblks + Heap.hblkhd);
    F.HeapFree = std::int64_t(Heap.fordblks);
    F.MemAvailable = ParseMemInfo(ReadSystemFile("/proc/meminfo", 65536)).MemAvailable;
    return F;
}
