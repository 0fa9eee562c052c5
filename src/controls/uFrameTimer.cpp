/*
 * Steps timers from the event loop's idle time and keeps each on a fixed schedule measured in
 * counter ticks. A started timer wakes the shared idle handler, whose pass calls Step on every
 * registered timer; Step fires when its period is due and reports the wait to its next event, and
 * the shortest wait sets the pause before the next pass. FOldTime is the schedule and moves in
 * whole periods, while the TimWork and TimSleep figures measure what the handlers cost. The shared
 * handler is made on first use and deleted with the last timer.
 */
#include "controls/uFrameTimer.h"

#include "graphics/GraphArith.h"
#include "services/uMsg.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>

namespace {

std::int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TCounterSource CounterSource = SteadyNanoseconds;
std::int64_t CounterFrequency = 1000000000;
TIdleTimer* TheIdleTimer = nullptr;

// How far ahead of its due time an event may fire: 20 ms.
std::int64_t EarlyTolerance() {
    return RoundDiv(CounterFrequency * 40, 2000);
}

bool ApplicationActive() {
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

} // namespace

std::int64_t PerformanceCounter() {
    return CounterSource();
}

std::int64_t PerformanceFrequency() {
    return CounterFrequency;
}

void SetPerformanceCounter(TCounterSource Source, std::int64_t Frequency) {
    // Source and frequency change together, so a null source also restores the nanosecond tick
    // rate.
    CounterSource = Source ? Source : SteadyNanoseconds;
    CounterFrequency = Source ? Frequency : 1000000000;
}

std::int64_t TIdleTimer::TimerNow = 0;

// TFrameTimer.

TFrameTimer::TFrameTimer(QObject* Owner) : QObject(Owner) {
    UpdatePeriod();
    TIdleTimer::Instance()->Add(this);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &TFrameTimer::ApplicationStateChanged);
    TimLeave = PerformanceCounter();
    Start();
}

TFrameTimer::~TFrameTimer() {
    Stop();
    // The last timer to go takes the shared handler with it; the next Instance call makes a new
    // one.
    if (TheIdleTimer) {
        TheIdleTimer->Remove(this);
        if (TheIdleTimer->FTimers.empty()) {
            delete TheIdleTimer;
            TheIdleTimer = nullptr;
        }
    }
}

// Turns FInterval into counter ticks by its unit. At 1000000000 ticks per second, an interval of
// 20 ms and a frequency of 50 both give 20000000. In esCPU mode the value set here is only a
// start, since Step works it out anew from the measured work.
void TFrameTimer::UpdatePeriod() {
    const std::int64_t F = PerformanceFrequency();
    switch (FEventStep) {
    case esInterval:
        FInterval12 = RoundDiv(std::int64_t(FInterval) * F, 1000);
        break;
    case esFrequency:
        FInterval12 = RoundDiv(F, FInterval);
        break;
    case esCPU:
        FInterval12 = FInterval;
        break;
    }
    // Step divides by the period, so it must stay at least 1.
    if (FInterval12 <= 0) FInterval12 = 1;
}

void TFrameTimer::SetInterval(std::uint32_t Value) {
    if (Value == FInterval) return;
    // Zero becomes 1, because the frequency mode divides by FInterval.
    FInterval = Value < 2 ? 1 : Value;
    UpdatePeriod();
}

void TFrameTimer::SetEventStep(TEventStep Value) {
    if (Value == FEventStep) return;
    FEventStep = Value;
    UpdatePeriod();
}

void TFrameTimer::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    FEnabled = Value;
    if (Value)
        Start();
    else
        Stop();
}

void TFrameTimer::SetActiveOnly(bool Value) {
    if (Value == FActiveOnly) return;
    FActiveOnly = Value;
    if (Value && FInitialized && !ApplicationActive()) Suspend();
}

void TFrameTimer::Start() {
    Stop();
    Reset();
    if (!FActiveOnly || ApplicationActive()) Resume();
    FInitialized = true;
    TIdleTimer::Instance()->Wake();
}

void TFrameTimer::Stop() {
    if (!FInitialized) return;
    Suspend();
    FInitialized = false;
}

void TFrameTimer::Suspend() {
    FSuspended = true;
}

void TFrameTimer::Resume() {
    // The schedule restarts at the present time, so time spent suspended does not count as lag.
    FOldTime = FOldTime2 = PerformanceCounter();
    FSuspended = false;
    if (TheIdleTimer) TheIdleTimer->Wake();
}

void TFrameTimer::Reset() {
    FFrameRate = 0;
    FNowFrameRate = 0;
    FOldTime = FOldTime2 = 0;
    FLastLeaveTime = PerformanceCounter();
    TotalLags = 0;
    TimerCount = 0;
    ElapsedTime = 0;
    LagCount = LagCount2 = 0;
    TimLeave = TimSleep = TimWork = CPUUsage = 0;
    TimWork2 = TimSleep2 = CPUUsage2 = 0;
}

void TFrameTimer::ApplicationStateChanged(Qt::ApplicationState State) {
    if (State == Qt::ApplicationActive) {
        DoActivate();
        if (FInitialized && FActiveOnly) Resume();
    } else if (State == Qt::ApplicationInactive) {
        DoDeactivate();
        if (FInitialized && FActiveOnly) Suspend();
    }
}

void TFrameTimer::DoActivate() {
    if (OnActivate) OnActivate(this);
}

void TFrameTimer::DoDeactivate() {
    if (OnDeactivate) OnDeactivate(this);
}

void TFrameTimer::DoTimer() {
    if (!OnTimer) return;
    try {
        OnTimer(this);
    } catch (const std::exception& E) {
        Fatal(E, "TFrameTimer");
    }
}

void TFrameTimer::Step(std::int64_t Now) {
    // A timer that returns here leaves FMinWait alone, so it does not keep the idle passes going.
    if (!FEnabled || (FSuspended && FActiveOnly) || !FInitialized) return;
    const std::int64_t F = PerformanceFrequency();
    TIdleTimer::TimerNow = Now;
    TimSleep = Now - TimLeave;
    ElapsedTime = Now - FOldTime;
    if (FEventStep == esCPU) {
        if (FInterval == 0) FInterval = 1;
        // FInterval is a percentage here: the period is stretched until the last handler's work
        // fills that share of it. Work of 2 ms at 25 percent gives a period of 8 ms.
        FInterval12 = std::max<std::int64_t>((100 * TimWork + FInterval / 2) / FInterval, 1);
    }
    // After an early event FOldTime can lie ahead of Now. The test for a positive elapsed time
    // then holds back a second event until that due time has passed.
    if (ElapsedTime > 0 && ElapsedTime + EarlyTolerance() >= FInterval12) {
        ++FNowFrameRate;
        if (Now - FOldTime2 >= F) {
            FFrameRate =
                std::uint32_t(RoundDiv(std::int64_t(FNowFrameRate) * F * 1000, Now - FOldTime2));
            FNowFrameRate = 0;
            FOldTime2 = Now;
        }
        // Counts the whole periods passed, at least one for an early event. With a period of 100
        // ms and 350 ms elapsed it is 3: two lags are added, the schedule moves on by 300 ms and
        // the next event is due 50 ms from now.
        LagCount = std::uint32_t(std::max<std::int64_t>(ElapsedTime / FInterval12, 1));
        if (LagCount > 1) TotalLags += LagCount - 1;
        FOldTime += std::int64_t(LagCount) * FInterval12;
        // From here on it is the real time since the previous event began, which is what the
        // handler reads.
        ElapsedTime = Now - FLastLeaveTime;
        FLastLeaveTime = Now;
        DoTimer();
        const std::int64_t After = PerformanceCounter();
        TimLeave = After;
        TimWork = After - Now;
        TIdleTimer::TimerNow = After;
        // In thousandths: 5 ms of work after 15 ms of sleep gives 250.
        if (TimWork + TimSleep > 0) CPUUsage = RoundDiv(1000 * TimWork, TimWork + TimSleep);
        TimWork2 += TimWork;
        TimSleep2 += TimSleep;
        if (TimWork2 + TimSleep2 >= F) {
            CPUUsage2 = RoundDiv(1000 * TimWork2, TimWork2 + TimSleep2);
            LagCount2 = TotalLags;
            TotalLags = 0;
            TimWork2 = TimSleep2 = 0;
        }
        ++TimerCount;
    }
    if (TheIdleTimer) {
        const std::int64_t Wait = FOldTime + FInterval12 - TIdleTimer::TimerNow;
        TheIdleTimer->FMinWait = std::min(TheIdleTimer->FMinWait, Wait);
    }
}

// TIdleTimer.

TIdleTimer* TIdleTimer::Instance() {
    if (!TheIdleTimer) TheIdleTimer = new TIdleTimer;
    return TheIdleTimer;
}

TIdleTimer::TIdleTimer() {
    FLastIdleEnd = PerformanceCounter();
    // A zero-interval single shot runs once the event loop has handled what is pending: the
    // idle pass. Its interval is the wait after a pass.
    FIdle.setSingleShot(true);
    connect(&FIdle, &QTimer::timeout, this, [this] {
        // When the pass reports that no timer ran, nothing is scheduled until Wake is called.
        if (!IdlePass()) FIdle.start(FNextWaitMs);
    });
}

TIdleTimer::~TIdleTimer() = default;

void TIdleTimer::Add(TFrameTimer* Timer) {
    FTimers.push_back(Timer);
}

void TIdleTimer::Remove(TFrameTimer* Timer) {
    auto It = std::find(FTimers.begin(), FTimers.end(), Timer);
    if (It != FTimers.end()) FTimers.erase(It);
}

void TIdleTimer::Wake() {
    // Cuts a running wait short but leaves a pass that is already due at once in its place.
    if (!FIdle.isActive() || FIdle.interval() > 0) FIdle.start(0);
}

bool TIdleTimer::IdlePass() {
    FMinWait = std::numeric_limits<std::int64_t>::max();
    // A copy: an OnTimer handler may free a timer.
    const std::vector<TFrameTimer*> Timers = FTimers;
    // Each timer gets a fresh counter reading, as the handlers before it took time.
    for (TFrameTimer* Timer : Timers)
        if (std::find(FTimers.begin(), FTimers.end(), Timer) != FTimers.end())
            Timer->Step(PerformanceCounter());
    FLastIdleEnd = PerformanceCounter();
    if (FMinWait == std::numeric_limits<std::int64_t>::max()) {
        FNextWaitMs = 0;
        return true;
    }
    // Half the wait in milliseconds: 60 ms gives 30, 200 ms is capped at 40, and 3 ms or an
    // overdue event gives 0.
    const std::int64_t Ms = FMinWait * 500 / PerformanceFrequency();
    FNextWaitMs = Ms >= 2 ? int(std::min<std::int64_t>(Ms, 40)) : 0;
    return false;
}
