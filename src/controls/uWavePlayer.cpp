#include "controls/uWavePlayer.h"

#include "text/uCharset.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <algorithm>
#include <type_traits>
#include <mutex>
#include <thread>
#include <utility>

using namespace std::chrono_literals;

bool Playable(const TWave& Wave) {
    const TWaveFormatChunk& F = Wave.Format();
    return Wave.HasData() && F.FormatTag == WaveFormatPCM &&
           (F.BitsPerSample == 8 || F.BitsPerSample == 16) && (F.Channels == 1 || F.Channels == 2) &&
           F.BytesPerSample == F.Channels * F.BitsPerSample / 8 && F.SampleRate >= 1 &&
           F.SampleRate <= PA_RATE_MAX;
}

// What the caller and the player's thread share. The thread holds it too, so a thread left
// behind at the end still finds it.
struct TWavePlayer::TState {
    std::mutex Lock;
    std::condition_variable Wake;
    std::condition_variable Ended;
    std::shared_ptr<const TWave> Next;
    // Raised by every Play and Stop; the thread stops a sound whose number is no longer it.
    std::uint64_t Generation = 0;
    bool Quit = false;
    bool Finished = false;
    // The owner is gone; nothing is reported any more.
    bool Abandoned = false;
    TReport OnUnavailable;
    std::string Library;
};

namespace {

// The functions of the sound library, found by name.
struct TPulse {
    void* Handle = nullptr;
    decltype(&pa_simple_new) New = nullptr;
    decltype(&pa_simple_free) Free = nullptr;
    decltype(&pa_simple_write) Write = nullptr;
    decltype(&pa_simple_drain) Drain = nullptr;
    decltype(&pa_simple_flush) Flush = nullptr;
    decltype(&pa_strerror) StrError = nullptr;

    // Empty when loaded, else why not.
    std::string Load(const std::string& Library) {
        Handle = ::dlopen(Library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!Handle) return "the sound library " + Library + " cannot be loaded";
        auto Find = [this](auto& Function, const char* Name) {
            Function = reinterpret_cast<std::remove_reference_t<decltype(Function)>>(
                ::dlsym(Handle, Name));
            return Function != nullptr;
        };
        if (!(Find(New, "pa_simple_new") && Find(Free, "pa_simple_free") &&
              Find(Write, "pa_simple_write") && Find(Drain, "pa_simple_drain") &&
              Find(Flush, "pa_simple_flush") && Find(StrError, "pa_strerror")))
            return "the sound library " + Library + " lacks a function it should have";
        return {};
    }
};

bool SameSpec(const pa_sample_spec& A, const pa_sample_spec& B) {
    return A.format == B.format && A.rate == B.rate && A.channels == B.channels;
}

// The thread: one connection at a time, kept while sounds of one format follow each other
// and closed when it has been idle for a while, so the server can put the device to sleep.
class TWorker {
  public:
    explicit TWorker(std::shared_ptr<TWavePlayer::TState> State) : S(std::move(State)) {}

    void Run() {
        std::unique_lock L(S->Lock);
        for (;;) {
            const bool Woken = S->Wake.wait_for(L, Connection ? IdleClose : 24h,
                                                [this] { return S->Quit || S->Next; });
            if (S->Quit) break;
            if (!Woken) {
                L.unlock();
                Disconnect();
                L.lock();
                continue;
            }
            std::shared_ptr<const TWave> Wave = std::move(S->Next);
            const std::uint64_t Generation = S->Generation;
            L.unlock();
            PlayOne(*Wave, Generation);
            L.lock();
        }
        L.unlock();
        Disconnect();
        L.lock();
        S->Finished = true;
        S->Ended.notify_all();
    }

  private:
    // Writes are this long, so that a newer sound or a stop is heard within about that time.
    static constexpr auto Slice = 20ms;
    static constexpr auto IdleClose = 3s;

    std::shared_ptr<TWavePlayer::TState> S;
    TPulse Pulse;
    bool Loaded = false;
    bool Unavailable = false; // the library cannot be used: nothing is tried again
    bool Reported = false;
    pa_simple* Connection = nullptr;
    pa_sample_spec Spec{};

    void Report(const std::string& Reason) {
        if (std::exchange(Reported, true)) return;
        std::lock_guard L(S->Lock);
        if (!S->Abandoned && S->OnUnavailable) S->OnUnavailable(UTF8ToText(Reason));
    }

    bool Current(std::uint64_t Generation) {
        std::lock_guard L(S->Lock);
        return !S->Quit && S->Generation == Generation;
    }

    void Disconnect() {
        if (Connection) Pulse.Free(Connection);
        Connection = nullptr;
    }

    bool Connect(const pa_sample_spec& Wanted) {
        if (Connection && SameSpec(Spec, Wanted)) return true;
        Disconnect();
        if (!Loaded) {
            Loaded = true;
            if (const std::string Why = Pulse.Load(S->Library); !Why.empty()) {
                Unavailable = true;
                Report(Why);
            }
        }
        if (Unavailable) return false;
        // A short target buffer: the server asks for the samples as it plays them, and a
        // stop or a newer sound is not kept waiting behind seconds of buffered sound.
        pa_buffer_attr Attr;
        Attr.maxlength = std::uint32_t(-1);
        Attr.tlength = std::uint32_t(BytesPerSecond(Wanted) / 10);
        Attr.prebuf = std::uint32_t(-1);
        Attr.minreq = std::uint32_t(-1);
        Attr.fragsize = std::uint32_t(-1);
        int Error = 0;
        Connection = Pulse.New(nullptr, "Daylark", PA_STREAM_PLAYBACK, nullptr, "Sound", &Wanted,
                               nullptr, &Attr, &Error);
        if (!Connection) {
            Report(std::string("the sound server cannot be reached (") + Pulse.StrError(Error) + ")");
            return false;
        }
        Spec = Wanted;
        return true;
    }

    static std::size_t BytesPerSecond(const pa_sample_spec& Spec) {
        return std::size_t(Spec.rate) * Spec.channels * (Spec.format == PA_SAMPLE_U8 ? 1 : 2);
    }

    void PlayOne(const TWave& Wave, std::uint64_t Generation) {
        const TWaveFormatChunk& F = Wave.Format();
        pa_sample_spec Wanted{};
        Wanted.format = F.BitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
        Wanted.rate = F.SampleRate;
        Wanted.channels = std::uint8_t(F.Channels);
        if (!Connect(Wanted)) return;
        const std::size_t Block = F.BytesPerSample;
        const std::size_t Step = std::max<std::size_t>(
            Block, BytesPerSecond(Wanted) * Slice.count() / 1000 / Block * Block);
        const std::uint8_t* P = Wave.Data();
        const std::size_t Size = std::size_t(Wave.DataBytes()) / Block * Block;
        int Error = 0;
        for (std::size_t Done = 0; Done < Size; Done += Step) {
            if (!Current(Generation)) {
                Pulse.Flush(Connection, &Error);
                return;
            }
            if (Pulse.Write(Connection, P + Done, std::min(Step, Size - Done), &Error) < 0) {
                // The server went away; the next sound connects again.
                Disconnect();
                return;
            }
        }
        if (Current(Generation)) Pulse.Drain(Connection, &Error);
    }
};

} // namespace

TWavePlayer::TWavePlayer(TReport OnUnavailable, std::string Library)
    : FState(std::make_shared<TState>()) {
    FState->OnUnavailable = std::move(OnUnavailable);
    FState->Library = std::move(Library);
    std::thread([State = FState] { TWorker(State).Run(); }).detach();
}

TWavePlayer::~TWavePlayer() {
    std::unique_lock L(FState->Lock);
    FState->Quit = true;
    FState->Next.reset();
    FState->Wake.notify_all();
    // A thread that is playing sees the request within one slice; one still connecting to a
    // server that does not answer is not waited for.
    FState->Ended.wait_for(L, 500ms, [this] { return FState->Finished; });
    FState->Abandoned = true;
}

void TWavePlayer::Play(std::shared_ptr<const TWave> Wave) {
    if (!Wave || !Playable(*Wave)) return;
    std::lock_guard L(FState->Lock);
    FState->Next = std::move(Wave);
    ++FState->Generation;
    FState->Wake.notify_all();
}

void TWavePlayer::Stop() {
    std::lock_guard L(FState->Lock);
    FState->Next.reset();
    ++FState->Generation;
}
