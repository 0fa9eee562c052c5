/*
 * Checks the parsers for the system's memory, process, processor and release texts on fixed
 * samples, then reads the real machine once. The parsers take a text and return a filled record,
 * so cut or damaged input can be tried without the system's files. A numeric figure that cannot be
 * read is -1, which keeps it apart from a true 0. Processor usage is worked out from two parsed
 * readings.
 */
#include "files/uSysInfoData.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(SysInfoData, MemInfoTakesCompleteLinesAndLeavesOddOnesUnknown) {
    const std::string Good = "MemTotal:       16318412 kB\n"
                             "MemFree:         1203340 kB\n"
                             "MemAvailable:    9876544 kB\n"
                             "HugePages_Total:       0\n"
                             "CommitLimit:    10256404 kB\n"
                             "Committed_AS:   12345678 kB\n";
    // Figures in kB are returned in bytes, and a line without a unit is taken as bytes: "MemFree:
    // 1024" gives 1024. A line counts only when its end is present. 9007199254740993 is 2^53 + 1
    // and fits in 64 bits, but times 1024 it is 2^63 + 1024, past the signed range, so it stays
    // unknown. The random bytes need the s suffix, or the text would end at its first zero byte.
    const struct {
        const char* Name;
        std::string Text;
        std::int64_t Total, Free, Available;
    } Cases[] = {
        {"whole", Good, 16318412LL * 1024, 1203340LL * 1024, 9876544LL * 1024},
        // Cut in the middle of a line: "MemAvailable:    98" is no figure.
        {"cut", Good.substr(0, Good.find("9876544") + 2), 16318412LL * 1024, 1203340LL * 1024, -1},
        {"cut before the unit", "MemTotal:       16318412"s, -1, -1, -1},
        {"empty", "", -1, -1, -1},
        {"no colon, odd unit, no digits", "MemTotal 5 kB\nMemFree: 7 MB\nMemAvailable: kB\n", -1,
         -1, -1},
        {"beyond 64 bits", "MemTotal: 99999999999999999999 kB\nMemFree: 9007199254740993 kB\n", -1,
         -1, -1},
        {"CR LF and tabs", "MemTotal:\t2048 kB\r\nMemFree: 1024\r\n", 2048 * 1024, 1024, -1},
        {"random bytes", "\x00\xff:\n:\n\n::kB\nMemFree:\x00 3 kB\n"s, -1, -1, -1},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TMemInfo M = ParseMemInfo(Case.Text);
        EXPECT_EQ(M.MemTotal, Case.Total);
        EXPECT_EQ(M.MemFree, Case.Free);
        EXPECT_EQ(M.MemAvailable, Case.Available);
    }
    // CommitLimit stands just before this line in the sample and must not be taken for it.
    EXPECT_EQ(ParseMemInfo(Good).CommittedAS, 12345678LL * 1024);
}

TEST(SysInfoData, ProcessStatusGivesTheMemoryFigures) {
    // The sample ends in the middle of a line: the unfinished last entry must not disturb the
    // figures before it.
    const TProcessMemory P = ParseProcStatus("Name:\tdaylark\nVmPeak:\t  300000 kB\n"
                                             "VmSize:\t  250000 kB\nVmHWM:\t   90000 kB\n"
                                             "VmRSS:\t   80000 kB\nRssAnon:\t   50000 kB\n"
                                             "RssFile:\t   30000 kB\nVmData:\t   60000 kB\n"
                                             "VmStk:\t     132 kB\nVmSwap:\t       0 kB\n"
                                             "Threads:\t4\nVmLib:");
    EXPECT_EQ(P.VmPeak, 300000 * 1024);
    EXPECT_EQ(P.VmSize, 250000 * 1024);
    EXPECT_EQ(P.VmRSS, 80000 * 1024);
    // 50000 kB of anonymous and 30000 kB of file pages make up the 80000 kB resident.
    EXPECT_EQ(P.RssAnon + P.RssFile, P.VmRSS);
    EXPECT_EQ(P.VmStk, 132 * 1024);
    EXPECT_EQ(P.VmSwap, 0);
}

TEST(SysInfoData, CpuInfoDescribesTheFirstProcessorAndCountsAll) {
    const std::string Block = "vendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 158\n"
                              "model name\t: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\n"
                              "stepping\t: 10\ncpu MHz\t\t: 3192.002\n\n";
    // The second processor names another vendor and family, which must not replace those of the
    // first. The third is cut off after its number line, yet it is counted, since the "processor"
    // lines alone make the count.
    const TCpuInfo C =
        ParseCpuInfo("processor\t: 0\n" + Block + "processor\t: 1\n" +
                     "vendor_id\t: AuthenticAMD\ncpu family\t: 23\n\n" + "processor\t: 2\nvendor_");
    EXPECT_EQ(C.Processors, 3);
    EXPECT_EQ(C.Vendor, "GenuineIntel");
    EXPECT_EQ(C.Family, 6);
    EXPECT_EQ(C.Model, 158);
    EXPECT_EQ(C.Stepping, 10);
    EXPECT_EQ(C.ModelName, "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz");
    EXPECT_EQ(C.MHz, 3192);
    // 4294967296000 is 1000 times 2^32, so cutting it to 32 bits would give a believable 0; it has
    // to come out as unknown instead.
    const TCpuInfo Odd = ParseCpuInfo("cpu family\t: six\nmodel\t: 4294967296000\n");
    EXPECT_EQ(Odd.Family, -1);
    EXPECT_EQ(Odd.Model, -1);
    EXPECT_EQ(Odd.Processors, 0);
}

TEST(SysInfoData, UsageIsTheBusyShareBetweenTwoReadings) {
    // The columns of A add up to 1000 and those of B to 2000. Idle time grows from 700 to 1300,
    // which leaves 400 busy of 1000. The result is in hundredths of a percent, hence 4000.
    const TCpuTimes A = ParseProcStat("cpu  100 0 100 700 100 0 0 0 0 0\ncpu0 1 2 3 4\n");
    const TCpuTimes B = ParseProcStat("cpu  400 0 200 1300 100 0 0 0 0 0\n");
    ASSERT_TRUE(A.Valid && B.Valid);
    EXPECT_EQ(CPUUsageBetween(A, B), 4000); // 400 busy of 1000
    EXPECT_EQ(CPUUsageBetween(B, A), 0);    // counters that went back
    EXPECT_EQ(CPUUsageBetween(A, A), 0);
    // A reading needs the summary line "cpu" with enough figures and its line end; the line of a
    // single processor does not stand in for it.
    for (const char* Odd : {"", "cpu  1 2 3\n", "cpu0 1 2 3 4 5\n", "cpu  1 2 3 4", "intr 5\n"})
        EXPECT_FALSE(ParseProcStat(Odd).Valid) << Odd;
}

TEST(SysInfoData, ProcessorNamesByVendorFamilyAndModel) {
    // Neighbouring models mark where a name changes, as 7 and 8 in Intel family 5 or 14 and 15 in
    // family 6. A known vendor keeps its prefix even when the model has no name, while an unlisted
    // vendor gives plain "Unknown". The space at the end of the UMC vendor text is part of its
    // twelve characters.
    const struct {
        const char* Vendor;
        int Family, Model;
        const char16_t* Name;
    } Cases[] = {
        {"AuthenticAMD", 5, 3, u"AMD K5"},
        {"AuthenticAMD", 5, 9, u"AMD K6-III"},
        {"AuthenticAMD", 5, 5, u"AMD Unknown"},
        {"AuthenticAMD", 6, 3, u"AMD Duron"},
        {"AuthenticAMD", 6, 4, u"AMD Thunderbird"},
        {"AuthenticAMD", 15, 1, u"AMD Unknown"},
        {"GenuineIntel", 4, 8, u"Intel i486DX4"},
        {"GenuineIntel", 5, 7, u"Intel Pentium"},
        {"GenuineIntel", 5, 8, u"Intel Pentium MMX"},
        {"GenuineIntel", 6, 8, u"Intel Pentium III E"},
        {"GenuineIntel", 6, 14, u"Intel Pentium 4"},
        {"GenuineIntel", 6, 15, u"Intel Dual Core"},
        {"GenuineIntel", 15, 6, u"Intel Pentium(R) D CPU"},
        {"GenuineIntel", 15, 5, u"Intel Pentium 4"},
        {"GenuineIntel", 2, 0, u"Intel "},
        {"GenuineIntel", 7, 0, u"Intel Unknown"},
        {"UMC UMC UMC ", 4, 1, u"UMC "},
        {"HygonGenuine", 15, 1, u"Unknown"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(CPUName(Case.Vendor, Case.Family, Case.Model), Case.Name)
            << Case.Vendor << " " << Case.Family << " " << Case.Model;
}

TEST(SysInfoData, OperatingSystemNameFromOsRelease) {
    EXPECT_EQ(ParseOsRelease("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 "
                             "(bookworm)\"\nID=debian\n"),
              "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(ParseOsRelease("PRETTY_NAME=Plain"), "Plain");
    // Quotes are removed only as a pair, so a lone one stays as the value.
    EXPECT_EQ(ParseOsRelease("PRETTY_NAME=\"\nID=x"), "\"");
    EXPECT_EQ(ParseOsRelease("ID=x\n"), "");
    TOSInfo OS;
    OS.SysName = "Linux";
    OS.Release = "6.1.0";
    OS.Machine = "x86_64";
    // With no pretty name the kernel's text stands alone; once there is one, the same text moves
    // into brackets behind it.
    EXPECT_EQ(OSIdText(OS), u"Linux 6.1.0 x86_64");
    OS.PrettyName = "Debian GNU/Linux 12 (bookworm)";
    EXPECT_EQ(OSIdText(OS), u"Debian GNU/Linux 12 (bookworm) (Linux 6.1.0 x86_64)");
}

TEST(SysInfoData, ThisMachineGivesPlausibleFigures) {
    TSysInfo Info;
    // The real figures differ from machine to machine, so only signs and relations between them
    // are checked.
    FillSysInfo(Info);
    EXPECT_GT(Info.MS.MemTotal, 0);
    EXPECT_LE(Info.MS.MemAvailable, Info.MS.MemTotal);
    EXPECT_GE(Info.LogicalProcessorCount, 1);
    EXPECT_FALSE(Info.OS.SysName.empty());
    const TMemoryFigures M = MemoryFigures();
    EXPECT_GT(M.Process.VmRSS, 0);
    EXPECT_GE(M.Process.VmSize, M.Process.VmRSS);
#ifndef __SANITIZE_ADDRESS__
    // The C library's allocator counts what it holds; the address sanitizer's reports nothing.
    EXPECT_GT(M.HeapInUse, 0);
#endif
    const TDiskSpace Disk = DiskSpace(u"/");
    EXPECT_GT(Disk.Total, 0);
    EXPECT_LE(Disk.Free, Disk.Total);
    EXPECT_EQ(DiskSpace(u"/no/such/folder").Total, -1);
}

} // namespace
