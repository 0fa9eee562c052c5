#pragma once
// Timers stepped from the application's idle time instead of the platform's timer events.
// One shared TIdleTimer runs an idle pass whenever the event loop has nothing pending: it
// steps every running TFrameTimer against the high-resolution counter and then lets the loop
// wait about half the time to the next due event (at most 40 ms, none below 2 ms). A timer
// keeps a fixed schedule: a late step fires once and skips the missed periods.

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

// The counter all timers measure with, and its ticks per second. The program uses the steady
// clock in nanoseconds; a test can put in a clock of its own, and a null source puts the
// steady clock back.
using TCounterSource = std::int64_t (*)();
std::int64_t PerformanceCounter();
std::int64_t PerformanceFrequency();
void SetPerformanceCounter(TCounterSource Source, std::int64_t Frequency);

enum TEventStep : std::uint8_t { esInterval, esFrequency, esCPU };

class TFrameTimer;
using TFrameTimerEvent = std::function<void(TFrameTimer* Sender)>;

class TFrameTimer : public QObject {
    Q_OBJECT

  public:
    explicit TFrameTimer(QObject* Owner = nullptr);
    ~TFrameTimer() override;

    bool ActiveOnly() const { return FActiveOnly; }
    void SetActiveOnly(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    std::uint32_t Interval() const { return FInterval; }
    void SetInterval(std::uint32_t Value);
    TEventStep EventStep() const { return FEventStep; }
    void SetEventStep(TEventStep Value);
    // Events per second times 1000, over the last full second.
    std::uint32_t FrameRate() const { return FFrameRate; }
    // The period in counter ticks.
    std::int64_t Period() const { return FInterval12; }
    bool Started() const { return FInitialized; }
    bool Suspended() const { return FSuspended; }
    // The due time of the last event.
    std::int64_t SchedulePoint() const { return FOldTime; }

    void Start();
    void Stop();
    void Suspend();
    void Resume();
    void Reset();
    // One step at the counter reading Now; TIdleTimer calls it in its idle pass.
    void Step(std::int64_t Now);

    TFrameTimerEvent OnTimer;
    std::function<void(TFrameTimer*)> OnActivate, OnDeactivate;

    std::uint32_t TimerCount = 0;
    std::int64_t ElapsedTime = 0;
    std::uint32_t LagCount = 0;
    std::uint32_t LagCount2 = 0;
    std::int64_t TimLeave = 0;
    std::int64_t TimSleep = 0;
    std::int64_t TimWork = 0;
    std::int64_t CPUUsage = 0;
    std::int64_t TimWork2 = 0;
    std::int64_t TimSleep2 = 0;
    std::int64_t CPUUsage2 = 0;

  protected:
    virtual void DoActivate();
    virtual void DoDeactivate();
    virtual void DoTimer();

  private:
    friend class TIdleTimer;
    void UpdatePeriod();
    void ApplicationStateChanged(Qt::ApplicationState State);

    bool FActiveOnly = false;
    bool FEnabled = true;
    bool FSuspended = false;
    std::uint32_t FFrameRate = 0;
    bool FInitialized = false;
    TEventStep FEventStep = esInterval;
    std::uint32_t FInterval = 1000;
    std::int64_t FInterval12 = 1;
    std::uint32_t FNowFrameRate = 0;
    std::int64_t FOldTime = 0;
    std::int64_t FOldTime2 = 0;
    std::int64_t FLastLeaveTime = 0;
    std::uint32_t TotalLags = 0;
};

// The shared idle handler; it exists exactly while at least one TFrameTimer exists.
class TIdleTimer : public QObject {
    Q_OBJECT

  public:
    static TIdleTimer* Instance();
    // The counter reading of the current step, for OnTimer handlers.
    static std::int64_t TimerNow;

    // One idle pass over every timer. Returns Done: no timer ran, so the loop may wait for
    // the next event. Otherwise NextWaitMs is how long the loop waits before the next pass.
    bool IdlePass();
    std::int64_t MinWait() const { return FMinWait; }
    int NextWaitMs() const { return FNextWaitMs; }
    const std::vector<TFrameTimer*>& Timers() const { return FTimers; }
    // Schedules an idle pass; timers call it when they start or resume.
    void Wake();

  private:
    friend class TFrameTimer;
    TIdleTimer();
    ~TIdleTimer() override;
    void Add(TFrameTimer* Timer);
    void Remove(TFrameTimer* Timer);

    std::vector<TFrameTimer*> FTimers;
    std::int64_t FMinWait = std::numeric_limits<std::int64_t>::max();
    std::int64_t FLastIdleEnd = 0;
    int FNextWaitMs = 0;
    QTimer FIdle;
};
