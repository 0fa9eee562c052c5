#include "TestFolders.h"
#include "TestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>

namespace {

const std::string Probe = FILES_PROBE;

// The instance's socket in the private temporary folder.
std::string SocketIn(const std::string& Folder) {
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        if (Entry.path().extension() == ".socket") return Entry.path();
    return {};
}

// Connects as another user and sends a command line; true when it was acknowledged.
bool SendAsOtherUser(const std::string& Socket) {
    const pid_t Pid = ::fork();
    if (Pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const int Handle = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        std::snprintf(Address.sun_path, sizeof Address.sun_path, "%s", Socket.c_str());
        if (::connect(Handle, reinterpret_cast<sockaddr*>(&Address), sizeof Address) != 0)
            ::_exit(2);
        const char Message[] = "/\0probe\0-Exit\0";
        ::send(Handle, Message, sizeof Message - 1, MSG_NOSIGNAL);
        ::shutdown(Handle, SHUT_WR);
        char Answer = 0;
        ::_exit(::recv(Handle, &Answer, 1, 0) == 1 ? 0 : 1);
    }
    int Status = 0;
    ::waitpid(Pid, &Status, 0);
    return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

TEST(SingleInstance, LaterStartHandsItsCommandLineToTheFirst) {
    TTestFolders Folders;
    TChild First = StartChild(Probe, {"instance"});
    ASSERT_EQ(ReadChildLine(First), "ready");
    const std::string Runtime = Folders.Path + "/run/Daylark";
    const std::string Socket = SocketIn(Runtime);
    ASSERT_FALSE(Socket.empty());

    // Opened up for the test, the socket still turns away another user's command line.
    ::chmod(Runtime.c_str(), 0711);
    ::chmod(Socket.c_str(), 0777);
    EXPECT_FALSE(SendAsOtherUser(Socket));
    ::chmod(Runtime.c_str(), 0700);

    const std::string StartFolder = Folders.Path + "/config";
    TChild Second = StartChild(Probe, {"instance", "a.csv", "two words"}, StartFolder);
    EXPECT_EQ(WaitChild(Second), 1);
    EXPECT_EQ(ReadChildLine(First),
              "received " + StartFolder + "/|" + Probe + "|instance|a.csv|two words");
    EXPECT_EQ(WaitChild(First), 0);

    // The first instance is gone, so the next start is the only one.
    TChild Third = StartChild(Probe, {"instance"});
    EXPECT_EQ(ReadChildLine(Third), "ready");
    ::kill(Third.Pid, SIGKILL);
    EXPECT_EQ(WaitChild(Third), -SIGKILL);

    // A crashed instance leaves its socket behind; it does not stop the next start.
    ASSERT_FALSE(SocketIn(Runtime).empty());
    TChild Fourth = StartChild(Probe, {"instance"});
    EXPECT_EQ(ReadChildLine(Fourth), "ready");
    TChild Fifth = StartChild(Probe, {"instance", "x"});
    EXPECT_EQ(WaitChild(Fifth), 1);
    EXPECT_EQ(WaitChild(Fourth), 0);
}

} // namespace
