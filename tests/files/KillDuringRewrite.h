#pragma once
// Kills a process at random moments of a rewrite and checks that the file holds the complete
// old or the complete new content afterwards, never a mixture or a cut file.

#include "TestFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

// Runs Rewrite (true on success) in a child process and kills the child after DelayUs (never
// when negative). Returns true when the child was killed before it finished.
inline bool RewriteInChild(const std::function<bool()>& Rewrite, long DelayUs) {
    const pid_t Pid = ::fork();
    if (Pid == 0) ::_exit(Rewrite() ? 0 : 4);
    if (DelayUs >= 0) {
        ::usleep(useconds_t(DelayUs));
        ::kill(Pid, SIGKILL);
    }
    int Status = 0;
    ::waitpid(Pid, &Status, 0);
    return WIFSIGNALED(Status);
}

// Rewrite(Generation) writes the content of that generation to Path, whose bytes are then
// Expected(Generation); generation 0 must be in place already. One undisturbed rewrite to
// generation 1 measures how long a rewrite takes, then generations 2..31 are each killed at a
// random moment up to a quarter beyond that. On a busy machine later rewrites take longer
// than the measured one, so until one of them gets through, the range grows by a quarter at
// each generation.
inline void KillDuringRewrites(const std::string& Path, const std::function<bool(int)>& Rewrite,
                               const std::function<std::string(int)>& Expected) {
    ASSERT_EQ(ReadBytes(Path), Expected(0));
    const auto Begin = std::chrono::steady_clock::now();
    ASSERT_FALSE(RewriteInChild([&] { return Rewrite(1); }, -1));
    const long FullUs = long(std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now() - Begin)
                                 .count());
    std::string Current = Expected(1);
    ASSERT_EQ(ReadBytes(Path), Current);

    std::mt19937 Random(20110117);
    long MaxUs = FullUs * 5 / 4;
    int Killed = 0, Replaced = 0;
    for (int Generation = 2; Generation < 32; ++Generation) {
        const std::string Next = Expected(Generation);
        const long DelayUs = std::uniform_int_distribution<long>(0, MaxUs)(Random);
        Killed += RewriteInChild([&] { return Rewrite(Generation); }, DelayUs);
        if (Replaced == 0) MaxUs += MaxUs / 4 + 1;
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
