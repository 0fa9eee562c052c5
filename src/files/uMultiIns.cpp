#include "files/uMultiIns.h"

#include "files/uFiles.h"
#include "services/uMsg.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using TClock = std::chrono::steady_clock;

// How long a later start waits for the running instance, from its first attempt to the
// answer.
constexpr auto AnswerTimeout = std::chrono::seconds(5);
// How long the running instance keeps one later start's connection at most. Longer than the
// later start waits, so that a start still waiting is never cut off.
constexpr auto ConnectionTimeout = std::chrono::seconds(10);
// A later start that finds the running instance not yet or no longer listening tries again
// after this pause.
constexpr auto RetryPause = std::chrono::milliseconds(50);
// Later starts answered at the same time; more wait in the listen queue.
constexpr std::size_t MaxConnections = 8;
constexpr int ListenQueue = 8;
constexpr std::size_t LengthBytes = 4;

// The running instance has the whole command line.
constexpr char HaveIt = '1';
// The later start confirms: carry it out.
constexpr char CarryOut = '2';

// FNV-1a: a short fixed-length name from the program's path, which may be too long for a
// socket name itself.
std::string PathHash(const std::string& Path) {
    std::uint64_t Hash = 14695981039346656037ull;
    for (unsigned char C : Path) {
        Hash ^= C;
        Hash *= 1099511628211ull;
    }
    char Text[17];
    std::snprintf(Text, sizeof Text, "%016llx", static_cast<unsigned long long>(Hash));
    return Text;
}

bool SocketAddress(const std::string& Name, sockaddr_un& Address) {
    Address = sockaddr_un{};
    Address.sun_family = AF_UNIX;
    if (Name.size() >= sizeof Address.sun_path) return false;
    std::memcpy(Address.sun_path, Name.c_str(), Name.size() + 1);
    return true;
}

bool SameUser(int Handle) {
    ucred Peer{};
    socklen_t Size = sizeof Peer;
    return ::getsockopt(Handle, SOL_SOCKET, SO_PEERCRED, &Peer, &Size) == 0 &&
           Peer.uid == ::getuid();
}

int MillisecondsUntil(TClock::time_point Deadline) {
    const auto Left =
        std::chrono::ceil<std::chrono::milliseconds>(Deadline - TClock::now()).count();
    return int(std::clamp<decltype(Left)>(Left, 0, 1000000));
}

// Waits until Handle is ready for Events; false when the deadline passed first.
bool WaitUntil(int Handle, short Events, TClock::time_point Deadline) {
    for (;;) {
        pollfd Poll{Handle, Events, 0};
        const int Result = ::poll(&Poll, 1, MillisecondsUntil(Deadline));
        if (Result > 0) return true;
        if (Result == 0 || errno != EINTR) return false;
    }
}

class THandle {
  public:
    explicit THandle(int Handle = -1) : FHandle(Handle) {}
    ~THandle() { Close(); }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    THandle(THandle&& Other) noexcept : FHandle(std::exchange(Other.FHandle, -1)) {}
    THandle& operator=(THandle&& Other) noexcept {
        if (this != &Other) {
            Close();
            FHandle = std::exchange(Other.FHandle, -1);
        }
        return *this;
    }
    int Get() const { return FHandle; }
    bool Valid() const { return FHandle >= 0; }
    void Close() {
        if (FHandle >= 0) ::close(FHandle);
        FHandle = -1;
    }

  private:
    int FHandle;
};

// The running instance's side: a worker that accepts later starts, reads their command
// lines within the bounds and keeps the confirmed ones for the user-interface thread.
class TListener {
  public:
    // Listens on SocketName; null when that fails.
    static std::unique_ptr<TListener> Create(const std::string& SocketName) {
        sockaddr_un Address;
        if (!SocketAddress(SocketName, Address)) return nullptr;
        // The lock is held, so a socket of this name is left over from an instance that
        // ended without removing it.
        ::unlink(SocketName.c_str());
        THandle Listen(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        THandle Stop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        THandle Notify(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        if (!Listen.Valid() || !Stop.Valid() || !Notify.Valid() ||
            ::bind(Listen.Get(), reinterpret_cast<const sockaddr*>(&Address), sizeof Address) !=
                0 ||
            ::listen(Listen.Get(), ListenQueue) != 0)
            return nullptr;
        return std::unique_ptr<TListener>(
            new TListener(std::move(Listen), std::move(Stop), std::move(Notify)));
    }

    ~TListener() {
        Signal(FStop);
        FWorker.join();
    }

    int Handle() const { return FNotify.Get(); }

    // Clears the notification; the command lines stay waiting.
    void ClearNotice() {
        std::uint64_t Count;
        [[maybe_unused]] const ssize_t Read = ::read(FNotify.Get(), &Count, sizeof Count);
    }

    // The confirmed command lines so far, oldest first.
    std::vector<TForwardedCommandLine> Take() {
        ClearNotice();
        std::lock_guard Guard(FLock);
        return std::exchange(FWaiting, {});
    }

  private:
    struct TConnection {
        THandle Handle;
        TClock::time_point Deadline;
        std::string Bytes;
        TForwardedCommandLine Line;
        bool Answered = false;
    };

    THandle FListen;
    THandle FStop;
    THandle FNotify;
    std::mutex FLock;
    std::vector<TForwardedCommandLine> FWaiting;
    std::thread FWorker;

    TListener(THandle Listen, THandle Stop, THandle Notify)
        : FListen(std::move(Listen)), FStop(std::move(Stop)), FNotify(std::move(Notify)) {
        FWorker = std::thread([this] { Run(); });
    }

    void Run() {
        std::vector<TConnection> Connections;
        std::vector<pollfd> Polls;
        for (;;) {
            const TClock::time_point Now = TClock::now();
            std::erase_if(Connections, [Now](const TConnection& C) { return C.Deadline <= Now; });
            Polls.assign(
                {{FStop.Get(), POLLIN, 0},
                 {FListen.Get(), short(Connections.size() < MaxConnections ? POLLIN : 0), 0}});
            int Timeout = -1;
            for (const TConnection& C : Connections) {
                Polls.push_back({C.Handle.Get(), POLLIN, 0});
                const int Left = MillisecondsUntil(C.Deadline);
                Timeout = Timeout < 0 ? Left : std::min(Timeout, Left);
            }
            if (::poll(Polls.data(), Polls.size(), Timeout) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (Polls[0].revents) return;
            for (std::size_t I = Connections.size(); I-- > 0;)
                if (Polls[I + 2].revents && !Step(Connections[I]))
                    Connections.erase(Connections.begin() + std::ptrdiff_t(I));
            if (Polls[1].revents & POLLIN) Accept(Connections);
        }
    }

    void Accept(std::vector<TConnection>& Connections) {
        THandle Handle(::accept4(FListen.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!Handle.Valid() || !SameUser(Handle.Get())) return;
        Connections.push_back({std::move(Handle), TClock::now() + ConnectionTimeout, {}, {}});
    }

    // Reads what the later start sent; false when the exchange is over.
    bool Step(TConnection& C) {
        char Piece[4096];
        const ssize_t N = ::recv(C.Handle.Get(), Piece, sizeof Piece, 0);
        if (N < 0) return errno == EINTR || errno == EAGAIN;
        // The end of the connection before the confirmation: the later start gave up.
        if (N == 0) return false;
        if (C.Answered) {
            if (N == 1 && Piece[0] == CarryOut) Keep(std::move(C.Line));
            return false;
        }
        C.Bytes.append(Piece, std::size_t(N));
        switch (ReadCommandLineMessage(C.Bytes, C.Line)) {
        case msIncomplete:
            return true;
        case msInvalid:
            return false;
        case msComplete:
            break;
        }
        C.Bytes = {};
        C.Answered = true;
        return ::send(C.Handle.Get(), &HaveIt, 1, MSG_NOSIGNAL) == 1;
    }

    void Keep(TForwardedCommandLine Line) {
        {
            std::lock_guard Guard(FLock);
            FWaiting.push_back(std::move(Line));
        }
        Signal(FNotify);
    }

    // An event counter cannot overflow from the few signals given here, so the write
    // succeeds.
    static void Signal(const THandle& Event) {
        const std::uint64_t One = 1;
        [[maybe_unused]] const ssize_t Written = ::write(Event.Get(), &One, sizeof One);
    }
};

enum TForwardResult {
    frCarriedOver, // the running instance has the line and carries it out
    frNotReached,  // nobody listens, or the exchange broke off: the instance starts or ends
    frNoAnswer     // the running instance did not answer in time
};

// One attempt at handing the message to the running instance.
TForwardResult Forward(const std::string& SocketName, const std::string& Message,
                       TClock::time_point Deadline) {
    sockaddr_un Address;
    if (!SocketAddress(SocketName, Address)) return frNotReached;
    // Non-blocking, so that a full listen queue or a full socket buffer of a stopped instance
    // cannot hold this start beyond its deadline.
    THandle Handle(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!Handle.Valid() ||
        ::connect(Handle.Get(), reinterpret_cast<const sockaddr*>(&Address), sizeof Address) != 0 ||
        !SameUser(Handle.Get()))
        return frNotReached;
    for (std::size_t Sent = 0; Sent < Message.size();) {
        if (!WaitUntil(Handle.Get(), POLLOUT, Deadline)) return frNoAnswer;
        const ssize_t N =
            ::send(Handle.Get(), Message.data() + Sent, Message.size() - Sent, MSG_NOSIGNAL);
        if (N < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (N <= 0) return frNotReached;
        Sent += std::size_t(N);
    }
    char Answer = 0;
    for (;;) {
        if (!WaitUntil(Handle.Get(), POLLIN, Deadline)) return frNoAnswer;
        const ssize_t N = ::recv(Handle.Get(), &Answer, 1, 0);
        if (N < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (N != 1 || Answer != HaveIt) return frNotReached;
        break;
    }
    return ::send(Handle.Get(), &CarryOut, 1, MSG_NOSIGNAL) == 1 ? frCarriedOver : frNotReached;
}

// A folder no other user can write into, so that nobody else can place the lock or the
// socket there.
bool PrivateFolder(const std::u16string& Folder) {
    struct stat Status {};
    return !Folder.empty() && ::lstat(SystemName(Folder).c_str(), &Status) == 0 &&
           S_ISDIR(Status.st_mode) && Status.st_uid == ::getuid() && (Status.st_mode & 022) == 0;
}

std::unique_ptr<TListener> Listener;
THandle LockHandle;
std::string SocketName;
TCommandLineReceiver Receiver;
bool Ready = false;

// Opens the lock in the first folder that can hold the guard: the private temporary folder,
// else the per-user settings folder. The later starts of the same account choose alike.
bool OpenLock(const std::string& ProgramHash) {
    for (const std::u16string* Folder : {&TempDir, &LocalAppDataDir}) {
        if (!PrivateFolder(*Folder)) continue;
        const std::string Base = SystemName(*Folder) + "Instance-" + ProgramHash;
        LockHandle = THandle(
            ::open((Base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!LockHandle.Valid()) continue;
        SocketName = Base + ".socket";
        return true;
    }
    return false;
}

} // namespace

std::string CommandLineMessage(const std::u16string& WorkDir,
                               std::span<const std::u16string> Items) {
    std::string Bytes(LengthBytes, '\0');
    Bytes += SystemName(WorkDir) + '\0';
    for (const std::u16string& Item : Items)
        Bytes += SystemName(Item) + '\0';
    const std::uint64_t Length = Bytes.size() - LengthBytes;
    for (std::size_t I = 0; I < LengthBytes; ++I)
        Bytes[I] = char((Length >> (8 * I)) & 0xFF);
    return Bytes;
}

TMessageState ReadCommandLineMessage(std::string_view Bytes, TForwardedCommandLine& Line) {
    if (Bytes.size() < LengthBytes) return msIncomplete;
    std::uint32_t Length = 0;
    for (std::size_t I = LengthBytes; I-- > 0;)
        Length = Length << 8 | std::uint8_t(Bytes[I]);
    if (Length == 0 || Length > MaxCommandLineBytes) return msInvalid;
    const std::string_view Body = Bytes.substr(LengthBytes);
    if (Body.size() < Length) return msIncomplete;
    if (Body.size() > Length || Body.back() != '\0') return msInvalid;
    Line = {};
    for (std::size_t Start = 0; Start < Body.size();) {
        const std::size_t End = Body.find('\0', Start);
        std::u16string Field = ProgramName(Body.substr(Start, End - Start));
        if (Start == 0)
            Line.WorkDir = std::move(Field);
        else
            Line.Items.push_back(std::move(Field));
        Start = End + 1;
    }
    return msComplete;
}

bool InitInstance(std::span<const std::u16string> Items, TCommandLineReceiver NewReceiver) {
    DoneInstance();
    if (!OpenLock(PathHash(SystemName(LongFileName(ExeFileName))))) {
        ErrorMsg(u"No private folder can hold the instance guard; the program may run more "
                 u"than once.");
        return true;
    }
    const std::string Message = CommandLineMessage(WorkDir, Items);
    const TClock::time_point Deadline = TClock::now() + AnswerTimeout;
    for (;;) {
        if (::flock(LockHandle.Get(), LOCK_EX | LOCK_NB) == 0) break;
        if (Message.size() - LengthBytes > MaxCommandLineBytes) {
            LockHandle.Close();
            ErrorMsg(u"The command line is too long to hand to the running instance of the "
                     u"program.");
            return false;
        }
        const TForwardResult Result = Forward(SocketName, Message, Deadline);
        if (Result == frCarriedOver) {
            LockHandle.Close();
            return false;
        }
        if (Result == frNoAnswer || TClock::now() >= Deadline) {
            LockHandle.Close();
            Warning(u"The running instance of the program does not answer; this start ends "
                    u"without it.");
            return false;
        }
        std::this_thread::sleep_for(RetryPause);
    }
    // The lock stands for the running instance: the system releases it however that
    // instance ends, so a crash never blocks later starts.
    Receiver = std::move(NewReceiver);
    Listener = TListener::Create(SocketName);
    if (!Listener) Warning(u"Later starts of the program cannot reach this one.");
    return true;
}

void InstanceReady() {
    Ready = true;
    ReceiveCommandLines();
}

int InstanceHandle() {
    return Listener ? Listener->Handle() : -1;
}

void ReceiveCommandLines() {
    if (!Listener) return;
    if (!Ready) {
        Listener->ClearNotice();
        return;
    }
    for (const TForwardedCommandLine& Line : Listener->Take())
        if (Receiver) Receiver(Line.WorkDir, Line.Items);
}

void DoneInstance() {
    if (Listener) {
        Listener.reset();
        ::unlink(SocketName.c_str());
    }
    LockHandle.Close();
    Receiver = nullptr;
    Ready = false;
}
