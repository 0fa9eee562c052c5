#include "files/uMultiIns.h"

#include "files/uFiles.h"
#include "services/uMsg.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A command line longer than this is not taken: nothing a user types comes near it.
constexpr std::size_t MaxMessageBytes = 1 << 20;
// How long each side waits for the other before giving up.
constexpr int TimeoutMs = 5000;
// A start that finds the running instance still setting up tries to reach it this often,
// 50 ms apart.
constexpr int ConnectAttempts = 100;
constexpr char Acknowledgement = '1';

int ListenHandle = -1;
int LockHandle = -1;
std::string SocketName;
TCommandLineReceiver Receiver;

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

bool WaitFor(int Handle, short Events) {
    pollfd Poll{Handle, Events, 0};
    int Result;
    do
        Result = ::poll(&Poll, 1, TimeoutMs);
    while (Result < 0 && errno == EINTR);
    return Result > 0;
}

bool SendAll(int Handle, const std::string& Bytes) {
    for (std::size_t Sent = 0; Sent < Bytes.size();) {
        const ssize_t N = ::send(Handle, Bytes.data() + Sent, Bytes.size() - Sent, MSG_NOSIGNAL);
        if (N < 0 && errno == EINTR) continue;
        if (N <= 0) return false;
        Sent += std::size_t(N);
    }
    return true;
}

// The message: the start folder and the items, each followed by a zero byte, as UTF-8.
std::string Message(std::span<const std::u16string> Items) {
    std::string Bytes = SystemName(WorkDir) + '\0';
    for (const std::u16string& Item : Items)
        Bytes += SystemName(Item) + '\0';
    return Bytes;
}

// Hands the command line to the running instance; false when it could not be reached.
bool Forward(std::span<const std::u16string> Items) {
    sockaddr_un Address;
    if (!SocketAddress(SocketName, Address)) return false;
    for (int Attempt = 0; Attempt < ConnectAttempts; ++Attempt) {
        const int Handle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (Handle < 0) return false;
        if (::connect(Handle, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) != 0) {
            ::close(Handle);
            ::usleep(50000);
            continue;
        }
        char Answer = 0;
        const bool Sent = SameUser(Handle) && SendAll(Handle, Message(Items)) &&
                          ::shutdown(Handle, SHUT_WR) == 0 && WaitFor(Handle, POLLIN) &&
                          ::recv(Handle, &Answer, 1, 0) == 1 && Answer == Acknowledgement;
        ::close(Handle);
        return Sent;
    }
    return false;
}

bool Listen() {
    sockaddr_un Address;
    if (!SocketAddress(SocketName, Address)) return false;
    // The lock is held, so a socket of this name is left over from an instance that ended
    // without removing it.
    ::unlink(SocketName.c_str());
    const int Handle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (Handle < 0) return false;
    if (::bind(Handle, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) != 0 ||
        ::listen(Handle, 8) != 0) {
        ::close(Handle);
        return false;
    }
    ListenHandle = Handle;
    return true;
}

void Receive(int Handle) {
    if (!SameUser(Handle)) return;
    std::string Bytes;
    char Piece[4096];
    for (;;) {
        if (!WaitFor(Handle, POLLIN)) return;
        const ssize_t N = ::recv(Handle, Piece, sizeof Piece, 0);
        if (N < 0 && errno == EINTR) continue;
        if (N < 0) return;
        if (N == 0) break;
        Bytes.append(Piece, std::size_t(N));
        if (Bytes.size() > MaxMessageBytes) return;
    }
    std::vector<std::u16string> Fields;
    for (std::size_t Start = 0; Start < Bytes.size();) {
        const std::size_t End = Bytes.find('\0', Start);
        if (End == Bytes.npos) return;
        Fields.push_back(ProgramName(std::string_view(Bytes).substr(Start, End - Start)));
        Start = End + 1;
    }
    if (Fields.empty()) return;
    SendAll(Handle, std::string(1, Acknowledgement));
    const std::u16string From = Fields.front();
    Fields.erase(Fields.begin());
    if (Receiver) Receiver(From, Fields);
}

} // namespace

bool InitInstance(std::span<const std::u16string> Items, TCommandLineReceiver NewReceiver) {
    DoneInstance();
    if (TempDir.empty()) return true;
    const std::string Base =
        SystemName(TempDir) + "Instance-" + PathHash(SystemName(LongFileName(ExeFileName)));
    SocketName = Base + ".socket";
    // The lock stands for the running instance: the system releases it however that
    // instance ends, so a crash never blocks later starts.
    LockHandle = ::open((Base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (LockHandle < 0) return true;
    if (::flock(LockHandle, LOCK_EX | LOCK_NB) != 0) {
        ::close(LockHandle);
        LockHandle = -1;
        if (Forward(Items)) return false;
        Warning(u"The running instance of the program does not answer.");
        return true;
    }
    Receiver = std::move(NewReceiver);
    if (!Listen()) Warning(u"Later starts of the program cannot reach this one.");
    return true;
}

int InstanceHandle() {
    return ListenHandle;
}

void ReceiveCommandLines() {
    if (ListenHandle < 0) return;
    for (;;) {
        const int Handle = ::accept4(ListenHandle, nullptr, nullptr, SOCK_CLOEXEC);
        if (Handle < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        Receive(Handle);
        ::close(Handle);
    }
}

void DoneInstance() {
    if (ListenHandle >= 0) {
        ::close(ListenHandle);
        ListenHandle = -1;
        ::unlink(SocketName.c_str());
    }
    if (LockHandle >= 0) {
        ::close(LockHandle);
        LockHandle = -1;
    }
    Receiver = nullptr;
}
