#include "files/uRunProgram.h"

#include "text/uCharset.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;

// Both ends of a pipe, closed when it goes out of scope.
struct TPipe {
    int Fd[2] = {-1, -1};
    bool Open() { return ::pipe2(Fd, O_CLOEXEC) == 0; }
    void CloseEnd(int I) {
        if (Fd[I] >= 0) ::close(Fd[I]);
        Fd[I] = -1;
    }
    ~TPipe() {
        CloseEnd(0);
        CloseEnd(1);
    }
};

// One read from Fd, keeping at most MaxProgramOutput bytes in Into; the read's result.
ssize_t ReadOnce(int Fd, std::string& Into) {
    char Buffer[4096];
    ssize_t N;
    do
        N = ::read(Fd, Buffer, sizeof Buffer);
    while (N < 0 && errno == EINTR);
    if (N > 0) {
        const std::size_t Room = MaxProgramOutput - std::min(Into.size(), MaxProgramOutput);
        Into.append(Buffer, std::min(std::size_t(N), Room));
    }
    return N;
}

// Reads what is waiting on Fd; false at the end of the stream.
bool ReadSome(int Fd, std::string& Into) {
    const ssize_t N = ReadOnce(Fd, Into);
    return N > 0 || (N < 0 && errno == EAGAIN);
}

// Reaps the child without waiting; true when it has ended, with its exit code in Run.
bool Reaped(pid_t Pid, TProgramRun& Run) {
    int Status = 0;
    const pid_t Done = ::waitpid(Pid, &Status, WNOHANG);
    if (Done == 0) return false;
    if (Done < 0) {
        if (errno == EINTR) return false;
        Run.Error = errno;
        return true;
    }
    Run.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    return true;
}

} // namespace

TProgramRun RunProgram(const std::vector<std::string>& Argv, int TimeoutMs) {
    TProgramRun Run;
    if (Argv.empty()) {
        Run.Error = EINVAL;
        return Run;
    }
    TPipe Out, Err;
    if (!Out.Open() || !Err.Open()) {
        Run.Error = errno;
        return Run;
    }
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&Actions, Out.Fd[1], 1);
    posix_spawn_file_actions_adddup2(&Actions, Err.Fd[1], 2);
    // A group of its own, so that a time-out stops the helpers a script starts as well; and
    // the signals as a fresh program expects them, whatever this process blocks or ignores.
    posix_spawnattr_t Attr;
    posix_spawnattr_init(&Attr);
    sigset_t Signals;
    sigemptyset(&Signals);
    posix_spawnattr_setsigmask(&Attr, &Signals);
    sigaddset(&Signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&Attr, &Signals);
    posix_spawnattr_setpgroup(&Attr, 0);
    posix_spawnattr_setflags(&Attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                        POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> Args;
    for (const std::string& A : Argv)
        Args.push_back(const_cast<char*>(A.c_str()));
    Args.push_back(nullptr);
    pid_t Pid = 0;
    const int Spawned = posix_spawnp(&Pid, Args[0], &Actions, &Attr, Args.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    posix_spawnattr_destroy(&Attr);
    Out.CloseEnd(1);
    Err.CloseEnd(1);
    if (Spawned != 0) {
        Run.Error = Spawned;
        return Run;
    }
    ::fcntl(Out.Fd[0], F_SETFL, O_NONBLOCK);
    ::fcntl(Err.Fd[0], F_SETFL, O_NONBLOCK);

    const TClock::time_point Deadline = TClock::now() + std::chrono::milliseconds(TimeoutMs);
    bool OutOpen = true, ErrOpen = true, Ended = false;
    // The output is read while the program runs, so that it never blocks on a full pipe; a
    // helper it leaves behind holding the pipes open does not keep the caller waiting once
    // the program itself has ended.
    while (!Ended) {
        const auto Left =
            std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - TClock::now());
        if (Left.count() <= 0) break;
        pollfd Fds[2] = {{OutOpen ? Out.Fd[0] : -1, POLLIN, 0},
                         {ErrOpen ? Err.Fd[0] : -1, POLLIN, 0}};
        ::poll(Fds, 2, int(std::min<long long>(Left.count(), 20)));
        if (OutOpen && Fds[0].revents) OutOpen = ReadSome(Out.Fd[0], Run.Output);
        if (ErrOpen && Fds[1].revents) ErrOpen = ReadSome(Err.Fd[0], Run.ErrorOutput);
        Ended = Reaped(Pid, Run);
    }
    if (!Ended) {
        ::kill(-Pid, SIGKILL);
        while (::waitpid(Pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        Run.Error = ETIMEDOUT;
        Run.ExitCode = -1;
        return Run;
    }
    // What the program wrote just before it ended.
    while (OutOpen && ReadOnce(Out.Fd[0], Run.Output) > 0) {
    }
    while (ErrOpen && ReadOnce(Err.Fd[0], Run.ErrorOutput) > 0) {
    }
    return Run;
}

std::u16string ProgramRunText(const std::vector<std::string>& Argv) {
    std::u16string Text;
    for (const std::string& A : Argv) {
        if (!Text.empty()) Text += u' ';
        Text += UTF8ToText(A);
    }
    return Text;
}
