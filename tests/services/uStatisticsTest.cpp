#include "services/uStatistics.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The record is process-wide, so its whole life runs in one test, in the order of a run.
TEST(Statistics, RecordThroughARun) {
    // A configuration without the record: its defaults are read back unchanged.
    StatisticsRead(StatisticsToRead());
    TStatistics S = Statistics();
    EXPECT_EQ(S.RunCount, 1u);
    EXPECT_TRUE(IsFirstRun());
    EXPECT_EQ(S.RunTime, 0);

    TStatistics Stored;
    Stored.Version = u"0.0.9";
    Stored.RunCount = 7;
    Stored.RunTime = 3600000;
    Stored.ReadCount = 10;
    Stored.ReadBytes = 1000;
    Stored.WriteCount = 3;
    Stored.WriteBytes = 300;
    StatisticsRead(Stored);
    EXPECT_EQ(Statistics().RunCount, 8u);
    EXPECT_FALSE(IsFirstRun());
    EXPECT_EQ(StatisticsToRead().Version, u"");
    // A record without the keys read later in the same process is still a first run.
    EXPECT_EQ(StatisticsToRead().RunCount, 0u);
    EXPECT_EQ(StatisticsToRead().RunTime, 0);

    CountRead(50);
    CountWrite(7);
    S = Statistics();
    EXPECT_EQ(S.ReadCount, 11u);
    EXPECT_EQ(S.ReadBytes, 1050);
    EXPECT_EQ(S.WriteCount, 4u);
    EXPECT_EQ(S.WriteBytes, 307);

    // The run's own share is measured on the tick clock: wait until the run has lasted a
    // few milliseconds, then bracket the save with readings of the clock.
    auto RunSoFar = [] { return std::int64_t(std::uint32_t(TickCount() - StartTickCount())); };
    while (RunSoFar() < 5)
        std::this_thread::yield();
    const std::int64_t Before = RunSoFar();
    const TStatistics First = StatisticsToSave(u"1.2.3");
    const std::int64_t After = RunSoFar();
    EXPECT_EQ(First.Version, u"1.2.3");
    EXPECT_GE(First.RunTime, 3600000 + Before);
    EXPECT_LE(First.RunTime, 3600000 + After);
    // A second save counts this run from the stored total again, not on top of the first.
    const TStatistics Second = StatisticsToSave(u"1.2.3");
    EXPECT_LE(Second.RunTime - First.RunTime, 1000);
    EXPECT_EQ(Second.RunCount, 8u);
}

} // namespace
