// A process killed at any moment of a protected rewrite leaves the complete old or the
// complete new content, never a mixture or a cut file.

#include "uFile.h"

#include "TestFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// About 4 MiB of numbered lines, different for every generation.
std::string Content(int Generation) {
    std::string Text;
    for (int Line = 0; Line < 80000; ++Line)
        Text += "generation " + std::to_string(Generation) + " line " + std::to_string(Line) +
                " of the place list\r\n";
    return Text;
}

// Rewrites the file in a child process, line by line through the text window, and kills
// the child after DelayUs (never when negative). Returns true when the child was killed
// before it finished.
bool RewriteInChild(const std::u16string& FileName, const std::string& Text, long DelayUs) {
    const pid_t Pid = ::fork();
    if (Pid == 0) {
        TFile File;
        File.SetCharset(fcAnsi);
        if (!File.Open(FileName, fmRewrite)) ::_exit(2);
        for (std::size_t Start = 0; Start < Text.size();) {
            const std::size_t End = Text.find('\n', Start) + 1;
            if (!File.WriteNoConversion(std::string_view(Text).substr(Start, End - Start)))
                ::_exit(3);
            Start = End;
        }
        ::_exit(File.Close() ? 0 : 4);
    }
    if (DelayUs >= 0) {
        ::usleep(useconds_t(DelayUs));
        ::kill(Pid, SIGKILL);
    }
    int Status = 0;
    ::waitpid(Pid, &Status, 0);
    return WIFSIGNALED(Status);
}

TEST(ProtectedRewrite, KilledAtRandomMomentsLeavesOldOrNew) {
    TTempFolder Folder;
    const std::u16string Name = Folder.Name("World.csv");
    const std::string Path = Folder.Path + "/World.csv";

    std::string Current = Content(0);
    WriteBytes(Path, Current);
    // One undisturbed rewrite measures how long a rewrite takes here.
    const auto Begin = std::chrono::steady_clock::now();
    ASSERT_FALSE(RewriteInChild(Name, Content(1), -1));
    const long FullUs = long(std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now() - Begin)
                                 .count());
    Current = Content(1);
    ASSERT_EQ(ReadBytes(Path), Current);

    std::mt19937 Random(20110117);
    std::uniform_int_distribution<long> Delay(0, FullUs * 5 / 4);
    int Killed = 0, Replaced = 0;
    for (int Generation = 2; Generation < 32; ++Generation) {
        const std::string Next = Content(Generation);
        Killed += RewriteInChild(Name, Next, Delay(Random));
        const std::string After = ReadBytes(Path);
        ASSERT_TRUE(After == Current || After == Next)
            << "generation " << Generation << ": " << After.size() << " bytes";
        if (After == Next) {
            ++Replaced;
            Current = Next;
        }
    }
    EXPECT_GT(Killed, 0);
    EXPECT_GT(Replaced, 0);
}

} // namespace
