#include "shell/uEndSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> EndSignals = {SIGTERM, SIGINT, SIGHUP};
std::array<struct sigaction, 3> Earlier{};
bool Watching = false;
// The pipe lives as long as the process: a handler may run at any moment, also while the
// watch is being taken down.
int Pipe[2] = {-1, -1};
QSocketNotifier* Notifier = nullptr;
std::function<void(int)> Handler;
bool Handled = false;

extern "C" void OnEndSignal(int Signal) {
    const int SavedErrno = errno;
    const unsigned char Byte = static_cast<unsigned char>(Signal);
    // A full pipe already holds a signal waiting to be read, so a lost byte loses nothing.
    [[maybe_unused]] const ssize_t Written = write(Pipe[1], &Byte, 1);
    errno = SavedErrno;
}

void ReadPipe() {
    unsigned char Bytes[16];
    int First = 0;
    for (ssize_t N; (N = read(Pipe[0], Bytes, sizeof Bytes)) > 0;)
        if (First == 0) First = Bytes[0];
    if (First == 0 || Handled || !Handler) return;
    Handled = true;
    Handler(First);
}

} // namespace

void WatchEndSignals(std::function<void(int Signal)> OnSignal) {
    Handler = std::move(OnSignal);
    Handled = false;
    if (Pipe[0] < 0 && pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    if (!Notifier) {
        Notifier = new QSocketNotifier(Pipe[0], QSocketNotifier::Read);
        QObject::connect(Notifier, &QSocketNotifier::activated, [] { ReadPipe(); });
    }
    if (Watching) return;
    struct sigaction Action {};
    Action.sa_handler = OnEndSignal;
    sigemptyset(&Action.sa_mask);
    // Calls the signal interrupts are restarted, so that no read or write of the program
    // fails half-way because of it.
    Action.sa_flags = SA_RESTART;
    for (std::size_t I = 0; I < EndSignals.size(); ++I) {
        sigaction(EndSignals[I], nullptr, &Earlier[I]);
        if (Earlier[I].sa_handler != SIG_IGN) sigaction(EndSignals[I], &Action, nullptr);
    }
    Watching = true;
}

void UnwatchEndSignals() {
    if (Watching)
        for (std::size_t I = 0; I < EndSignals.size(); ++I)
            sigaction(EndSignals[I], &Earlier[I], nullptr);
    Watching = false;
    delete Notifier;
    Notifier = nullptr;
    Handler = nullptr;
    if (Pipe[0] >= 0) {
        unsigned char Bytes[16];
        while (read(Pipe[0], Bytes, sizeof Bytes) > 0) {
        }
    }
}
