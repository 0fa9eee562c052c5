// A first and a second start of a program using the folders, the configuration and the log,
// each in a process of its own.

#include "TestFolders.h"
#include "TestProcess.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <sys/stat.h>

namespace {

// Every test here runs this program through RunStart, checks the key=value lines it prints and
// then reads the files it left under the TTestFolders path. State passes from one start to the
// next only through those files, since each start is a new process.
const std::string Probe = FILES_PROBE;

// A failed exit code is recorded without stopping, so the caller still gets the values printed so
// far. A key that was never printed reads as an empty string through operator[], which fails the
// comparison instead of crashing.
std::map<std::string, std::string> RunStart(const std::string& Program) {
    TChild Child = StartChild(Program, {"start"});
    std::istringstream Output(ReadChildOutput(Child));
    EXPECT_EQ(WaitChild(Child), 0);
    std::map<std::string, std::string> Values;
    for (std::string Line; std::getline(Output, Line);) {
        // Splits at the first equals sign only, so "log=/a=b" gives the key "log" and the value
        // "/a=b". Lines without one are dropped.
        const std::size_t Equal = Line.find('=');
        if (Equal != std::string::npos) Values[Line.substr(0, Equal)] = Line.substr(Equal + 1);
    }
    return Values;
}

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t Count(const std::string& Text, const std::string& Part) {
    std::size_t N = 0;
    for (std::size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1))
        ++N;
    return N;
}

TEST(FirstStart, CreatesUserFolderAndLogThatTheNextStartFinds) {
    TTestFolders Folders;
    // The first start must find no user folder, or "existed" could not be 0.
    std::filesystem::remove_all(Folders.Path + "/config");
    const std::string User = Folders.Path + "/config/Morvex/Daylark/";

    auto First = RunStart(Probe);
    EXPECT_EQ(First["existed"], "0");
    EXPECT_EQ(First["ini"], User + "Daylark.ini");
    EXPECT_EQ(First["log"], User + "Log/Daylark.log");
    EXPECT_EQ(First["temp"], Folders.Path + "/run/Daylark/");
    EXPECT_EQ(First["earlier"], "0");
    const std::string Log = ReadBytes(User + "Log/Daylark.log");
    // With position 0, rfind can match only at the very start, so a result of 0 means that the log
    // begins with the byte order mark and the header line.
    EXPECT_EQ(Log.rfind("\xEF\xBB\xBF;Local Date Time\tType\tMessage\r\n", 0), 0u);
    EXPECT_EQ(Count(Log, "\tI\tStarted Version "), 1u);
    EXPECT_EQ(Count(Log, "\tI\tProbe run\r\n"), 1u);
    EXPECT_TRUE(Log.ends_with("\tI\tFinished\r\n"));
    EXPECT_EQ(First["runs"], "1");
    // Nothing is stored yet, so the probe gets back its own default; it then writes "written by
    // run 1", which the second start must read.
    EXPECT_EQ(First["note"], "first");
    const std::string Ini = ReadBytes(User + "Daylark.ini");
    // The statistics are written when they are unregistered, after the probe's note.
    EXPECT_EQ(Ini.rfind("\xEF\xBB\xBF\r\n[Probe]\r\nNote=written by run 1\r\n\r\n"
                        "[Statistics]\r\nVersion=",
                        0),
              0u)
        << Ini;
    EXPECT_NE(Ini.find("\r\nRunCount=1\r\n"), std::string::npos);

    auto Second = RunStart(Probe);
    EXPECT_EQ(Second["existed"], "1");
    // The probe looks for the earlier line before it starts its own log, so a 1 here can only come
    // from the first run.
    EXPECT_EQ(Second["earlier"], "1");
    const std::string Grown = ReadBytes(User + "Log/Daylark.log");
    // The old log must be an unchanged prefix of the new one: a start appends and writes no second
    // header.
    EXPECT_EQ(Grown.rfind(Log, 0), 0u);
    EXPECT_EQ(Count(Grown, ";Local Date Time"), 1u);
    EXPECT_EQ(Count(Grown, "\tI\tStarted Version "), 2u);
    EXPECT_EQ(Second["runs"], "2");
    EXPECT_EQ(Second["note"], "written by run 1");
    EXPECT_NE(ReadBytes(User + "Daylark.ini").find("\r\nRunCount=2\r\n"), std::string::npos);
}

// Permission bits of a file or folder.
unsigned ModeOf(const std::string& Name) {
    // A failed stat gives 01000, which equals none of the expected modes, so a missing file fails
    // the comparison.
    struct stat Status {};
    return ::stat(Name.c_str(), &Status) == 0 ? Status.st_mode & 07777 : 01000;
}

// The per-user folder and the log hold file names and command lines: only the user reads
// them, from the first start on, and a start closes what an older version left open.
TEST(FirstStart, UserFolderConfigurationAndLogAreTheUsersOnly) {
    TTestFolders Folders;
    std::filesystem::remove_all(Folders.Path + "/config");
    const std::string User = Folders.Path + "/config/Morvex/Daylark/";
    // The children inherit this mask. Under 022, plain creation with 0666 or 0777 would give 0644
    // or 0755, so the expected modes cannot come from the mask alone.
    const mode_t OldMask = ::umask(022);
    struct Case {
        std::string Name;
        unsigned Mode;
    };
    const std::vector<Case> Cases = {
        {User, 0700},
        {User + "Log/", 0700},
        {User + "Daylark.ini", 0600},
        {User + "Log/Daylark.log", 0600},
    };
    RunStart(Probe);
    for (const Case& C : Cases)
        EXPECT_EQ(ModeOf(C.Name), C.Mode) << "first start: " << C.Name;
    // Opens the entries to group and others, 0700 becoming 0755 and 0600 becoming 0655, for the
    // next start to close again.
    for (const Case& C : Cases)
        ::chmod(C.Name.c_str(), C.Mode | 055);
    RunStart(Probe);
    for (const Case& C : Cases)
        EXPECT_EQ(ModeOf(C.Name), C.Mode) << "next start: " << C.Name;
    ::umask(OldMask);
}

TEST(FirstStart, PortableUseKeepsEverythingBesideTheProgram) {
    TTestFolders Folders;
    const std::string Beside = Folders.Path + "/portable/";
    std::filesystem::create_directory(Beside);
    std::filesystem::copy_file(Probe, Beside + "probe");
    // The file is empty but present beside the copied probe, and the start is expected to use it
    // in place of the one in the user folder.
    WriteBytes(Beside + "Daylark.ini", "");

    auto Values = RunStart(Beside + "probe");
    EXPECT_EQ(Values["ini"], Beside + "Daylark.ini");
    EXPECT_EQ(Values["log"], Beside + "Log/Daylark.log");
    EXPECT_NE(ReadBytes(Beside + "Log/Daylark.log").find("\tProbe run\r\n"), std::string::npos);
    EXPECT_EQ(Values["runs"], "1");
    EXPECT_NE(ReadBytes(Beside + "Daylark.ini").find("\r\n[Statistics]\r\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Folders.Path + "/config/Morvex/Daylark/Daylark.ini"));
}

} // namespace
