// The frame timer against a counter the test moves by hand (10 000 000 ticks a second), and
// once on the real event loop.

#include "controls/uFrameTimer.h"
#include "services/uMsg.h"

#include <QElapsedTimer>
#include <QtTest>

#include <stdexcept>

namespace {

// Drives TFrameTimer through the shared TIdleTimer without real waiting. A test sets FakeNow to a
// chosen moment, mostly reckoned from SchedulePoint(), calls IdlePass() in place of the event
// loop, and then reads the event count, the lag or the next schedule point. The fake counter goes
// in before a test and comes out after it, so timers made inside a test start from FakeNow. Only
// the last test returns to the default counter and lets events arrive by themselves.
constexpr std::int64_t Frequency = 10000000;
constexpr std::int64_t Ms = Frequency / 1000;
std::int64_t FakeNow = 0;
std::int64_t FakeCounter() {
    return FakeNow;
}

// Lives at namespace scope because the log sink is a plain function; a test that reads it has to
// clear it first.
std::vector<std::u16string> LoggedLines;
void RecordLog(const std::u16string& Text, TMessageLevel Level) {
    if (Level == mlFatalError) LoggedLines.push_back(Text);
}

} // namespace

class TestFrameTimer : public QObject {
    Q_OBJECT

  private slots:
    // QtTest calls this before every test and every data row, so time moved by one of them does
    // not reach the next.
    void init() {
        FakeNow = 1000 * Frequency;
        SetPerformanceCounter(FakeCounter, Frequency);
    }
    void cleanup() { SetPerformanceCounter(nullptr, 0); }

    void periods_data() {
        QTest::addColumn<int>("Step");
        QTest::addColumn<int>("Interval");
        QTest::addColumn<qint64>("Period");
        QTest::newRow("default second") << int(esInterval) << 1000 << qint64(10000000);
        QTest::newRow("interval 0 gives 1 ms") << int(esInterval) << 0 << qint64(10000);
        // With esFrequency the interval counts events per second: 10 000 000 / 25 gives 400 000
        // ticks.
        QTest::newRow("25 per second") << int(esFrequency) << 25 << qint64(400000);
        QTest::newRow("3 per second, rounded") << int(esFrequency) << 3 << qint64(3333333);
    }
    void periods() {
        QFETCH(int, Step);
        QFETCH(int, Interval);
        QFETCH(qint64, Period);
        TFrameTimer Timer;
        Timer.SetEventStep(TEventStep(Step));
        Timer.SetInterval(std::uint32_t(Interval));
        QCOMPARE(Timer.Period(), Period);
    }

    // Three and a half periods pass before the timer is looked at. The missed steps collapse into
    // one event with a LagCount of 3, and the schedule point moves by whole periods, not to the
    // present moment, so later events stay on the original grid.
    void lateStepFiresOnceAndKeepsTheGrid() {
        TFrameTimer Timer;
        Timer.SetInterval(100);
        int Events = 0;
        Timer.OnTimer = [&](TFrameTimer*) { ++Events; };
        const std::int64_t Start = Timer.SchedulePoint(), Period = 100 * Ms;
        FakeNow = Start + Period * 7 / 2;
        QVERIFY(!TIdleTimer::Instance()->IdlePass());
        QCOMPARE(Events, 1);
        QCOMPARE(Timer.LagCount, 3u);
        QCOMPARE(Timer.SchedulePoint(), Start + 3 * Period);
        // The next event is due half a period later.
        QCOMPARE(TIdleTimer::Instance()->MinWait(), Period / 2);
        QCOMPARE(TIdleTimer::Instance()->NextWaitMs(), 25);
    }

    void earlyTolerance_data() {
        QTest::addColumn<int>("MsBeforeDue");
        QTest::addColumn<int>("Events");
        QTest::newRow("15 ms early fires") << 15 << 1;
        QTest::newRow("25 ms early waits") << 25 << 0;
    }
    void earlyTolerance() {
        QFETCH(int, MsBeforeDue);
        QFETCH(int, Events);
        TFrameTimer Timer;
        Timer.SetInterval(100);
        int Count = 0;
        Timer.OnTimer = [&](TFrameTimer*) { ++Count; };
        // The interval is 100 ms, so 15 ms before due means 85 ms after the schedule point, and 25
        // ms means 75.
        FakeNow = Timer.SchedulePoint() + (100 - MsBeforeDue) * Ms;
        TIdleTimer::Instance()->IdlePass();
        QCOMPARE(Count, Events);
    }

    // IdlePass() returns true only when no enabled timer needs the loop to keep going; enabling
    // one of the two is enough to turn it false.
    void disabledTimersLetTheLoopWait() {
        TFrameTimer A, B;
        A.SetEnabled(false);
        B.SetEnabled(false);
        QVERIFY(TIdleTimer::Instance()->IdlePass());
        QCOMPARE(TIdleTimer::Instance()->NextWaitMs(), 0);
        B.SetEnabled(true);
        QVERIFY(!TIdleTimer::Instance()->IdlePass());
    }

    void activeOnlyPausesWithoutABurst() {
        TFrameTimer Timer;
        Timer.SetInterval(10);
        Timer.SetActiveOnly(true);
        int Events = 0;
        Timer.OnTimer = [&](TFrameTimer*) { ++Events; };
        // Emitting the signal directly spares the test a real change of window focus.
        emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        FakeNow += 1000 * Ms;
        TIdleTimer::Instance()->IdlePass();
        QCOMPARE(Events, 0);
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        FakeNow += 10 * Ms;
        TIdleTimer::Instance()->IdlePass();
        QCOMPARE(Events, 1);
        // The paused second is dropped from the schedule. Had it counted, the lag would be about
        // 101 steps of 10 ms.
        QCOMPARE(Timer.LagCount, 1u);
    }

    void exceptionIsLoggedAndTheTimerGoesOn() {
        TRecordingPresenter Recorder;
        TScopedPresenter Scope(Recorder);
        LoggedLines.clear();
        SetMessageLogSink(RecordLog);
        TFrameTimer Timer;
        Timer.SetInterval(10);
        int Events = 0;
        Timer.OnTimer = [&](TFrameTimer*) {
            // The counter goes up before the throw, so only the first event fails.
            if (++Events == 1) throw std::runtime_error("Tick failed");
        };
        FakeNow += 10 * Ms;
        TIdleTimer::Instance()->IdlePass();
        FakeNow += 10 * Ms;
        TIdleTimer::Instance()->IdlePass();
        QCOMPARE(Events, 2);
        // The step whose handler threw is counted as well.
        QCOMPARE(Timer.TimerCount, 2u);
        SetMessageLogSink(nullptr);
        QVERIFY(Recorder.Messages.empty());
        QCOMPARE(LoggedLines, std::vector<std::u16string>{u"Tick failed in class 'TFrameTimer'"});
    }

    void figures() {
        TFrameTimer Timer;
        Timer.SetInterval(100);
        // The handler's work is simulated by moving the clock 25 ms while it runs.
        Timer.OnTimer = [](TFrameTimer*) { FakeNow += 25 * Ms; };
        for (int I = 0; I < 12; ++I) {
            FakeNow = Timer.SchedulePoint() + 100 * Ms;
            TIdleTimer::Instance()->IdlePass();
        }
        // 25 ms of work in every 100 ms cycle.
        QCOMPARE(Timer.CPUUsage, 250);
        QCOMPARE(Timer.CPUUsage2, 250);
        QVERIFY(Timer.FrameRate() > 9000 && Timer.FrameRate() < 11000);
    }

    void sharedIdleTimerLivesWithTheTimers() {
        {
            TFrameTimer A;
            QCOMPARE(TIdleTimer::Instance()->Timers().size(), std::size_t(1));
        }
        // A has left the list on destruction, so B is found there alone.
        TFrameTimer B;
        QCOMPARE(TIdleTimer::Instance()->Timers().size(), std::size_t(1));
    }

    void runsOnTheEventLoop() {
        // Must come before the timer is made: nothing would move the fake counter here.
        SetPerformanceCounter(nullptr, 0);
        TFrameTimer Timer;
        Timer.SetInterval(20);
        int Events = 0;
        QElapsedTimer Clock;
        Clock.start();
        Timer.OnTimer = [&](TFrameTimer*) { ++Events; };
        // Five events arrive from the event loop, and never closer than the 20 ms interval.
        QTRY_VERIFY_WITH_TIMEOUT(Events >= 5, 10000);
        // Five events have four gaps between them, hence 80 ms at least.
        QVERIFY2(Clock.elapsed() >= 4 * 20, qPrintable(QString::number(Clock.elapsed())));
    }
};

QTEST_MAIN(TestFrameTimer)
#include "tst_FrameTimer.moc"
