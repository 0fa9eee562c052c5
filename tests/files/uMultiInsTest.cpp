#include "files/uMultiIns.h"
#include "TestFolders.h"
#include "TestProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>

namespace {

const std::string Probe = FILES_PROBE;

// The instance's socket in a folder, or empty.
std::string SocketIn(const std::string& Folder) {
    std::error_code Error;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder, Error))
        if (Entry.path().extension() == ".socket") return Entry.path();
    return {};
}

// The start of the line a first instance prints for a command line handed over from the
// test's own folder.
std::string Received() {
    return "received " + std::filesystem::current_path().string() + "/|";
}

int Connect(const std::string& Socket) {
    const int Handle = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    std::snprintf(Address.sun_path, sizeof Address.sun_path, "%s", Socket.c_str());
    if (::connect(Handle, reinterpret_cast<sockaddr*>(&Address), sizeof Address) != 0) {
        ::close(Handle);
        return -1;
    }
    return Handle;
}

// The lines a child prints up to the line Last, which is not included; Last itself must come.
std::string LinesBefore(const TChild& Child, const std::string& Last) {
    std::string Lines;
    for (std::string Line; (Line = ReadChildLine(Child)) != Last; Lines += Line + "\n")
        if (Line.empty()) {
            ADD_FAILURE() << "no line \"" << Last << "\" after:\n" << Lines;
            break;
        }
    return Lines;
}

const std::string NoAnswer =
    "message Warning: The running instance of the program does not answer; this start ends "
    "without it.";

TEST(SingleInstance, LaterStartHandsItsCommandLineToTheFirst) {
    TTestFolders Folders;
    TChild First = StartChild(Probe, {"instance"});
    ASSERT_EQ(ReadChildLine(First), "ready");
    const std::string Runtime = Folders.Path + "/run/Daylark";
    ASSERT_FALSE(SocketIn(Runtime).empty());

    const std::string StartFolder = Folders.Path + "/config";
    TChild Second = StartChild(Probe, {"instance", "a.csv", "two words", ""}, StartFolder);
    EXPECT_EQ(WaitChild(Second), 1);
    EXPECT_EQ(ReadChildLine(First),
              "received " + StartFolder + "/|" + Probe + "|instance|a.csv|two words|");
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

// Connects as another user and sends a command line; true when it was taken.
bool SendAsOtherUser(const std::string& Socket) {
    const pid_t Pid = ::fork();
    if (Pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const int Handle = Connect(Socket);
        if (Handle < 0) ::_exit(2);
        const std::u16string Items[] = {u"probe", u"-Exit"};
        const std::string Message = CommandLineMessage(u"/", Items);
        ::send(Handle, Message.data(), Message.size(), MSG_NOSIGNAL);
        char Answer = 0;
        ::_exit(::recv(Handle, &Answer, 1, 0) == 1 ? 0 : 1);
    }
    int Status = 0;
    ::waitpid(Pid, &Status, 0);
    return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

TEST(SingleInstance, AnotherUsersCommandLineIsTurnedAway) {
    // Only root can act as another user here; any other account could not tell a turned-away
    // line from a failed switch of user.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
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
    TChild Second = StartChild(Probe, {"instance", "mine"});
    EXPECT_EQ(WaitChild(Second), 1);
    EXPECT_EQ(ReadChildLine(First), Received() + Probe + "|instance|mine");
    EXPECT_EQ(WaitChild(First), 0);
}

// A stopped instance holds the guard without answering: the later start tells the user and
// ends instead of running as a second instance, and its line is not carried out once the
// first one runs again.
TEST(SingleInstance, StoppedInstanceDropsTheLineOfAStartThatGaveUp) {
    TTestFolders Folders;
    TChild First = StartChild(Probe, {"instance"});
    ASSERT_EQ(ReadChildLine(First), "ready");
    ::kill(First.Pid, SIGSTOP);
    TChild Second = StartChild(Probe, {"instance", "given up"});
    // The first may only run again once the second has given up: on a busy machine the second's
    // own start and its 5 s of waiting can take well over the usual reading time.
    EXPECT_EQ(ReadChildLine(Second, 60000), NoAnswer);
    EXPECT_EQ(WaitChild(Second), 1);
    ::kill(First.Pid, SIGCONT);

    TChild Third = StartChild(Probe, {"instance", "fresh"});
    EXPECT_EQ(WaitChild(Third), 1);
    EXPECT_EQ(ReadChildLine(First), Received() + Probe + "|instance|fresh");
    EXPECT_EQ(WaitChild(First), 0);
}

// A client that sends its message a byte at a time, and one that sends garbage, hold up
// neither the instance nor the starts behind them.
TEST(SingleInstance, StallingClientsDoNotHoldUpLaterStarts) {
    TTestFolders Folders;
    TChild First = StartChild(Probe, {"instance"});
    ASSERT_EQ(ReadChildLine(First), "ready");
    const std::string Socket = SocketIn(Folders.Path + "/run/Daylark");
    const int Garbage = Connect(Socket);
    ASSERT_GE(Garbage, 0);
    const std::string Junk(4096, '\xFF');
    ::send(Garbage, Junk.data(), Junk.size(), MSG_NOSIGNAL);

    std::atomic<bool> Done = false;
    std::thread Trickle([&] {
        const int Handle = Connect(Socket);
        const std::u16string Items[] = {u"probe", u"slow"};
        const std::string Message = CommandLineMessage(u"/", Items);
        for (std::size_t I = 0; I < Message.size() && !Done; ++I) {
            ::send(Handle, &Message[I], 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        ::close(Handle);
    });
    const auto Start = std::chrono::steady_clock::now();
    TChild Second = StartChild(Probe, {"instance", "quick"});
    EXPECT_EQ(WaitChild(Second), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(3));
    EXPECT_EQ(ReadChildLine(First), Received() + Probe + "|instance|quick");
    Done = true;
    Trickle.join();
    ::close(Garbage);
    EXPECT_EQ(WaitChild(First), 0);
}

// A command line handed over while the instance still starts is kept and carried out once it
// is ready, and the later start does not wait for that.
TEST(SingleInstance, LineHandedOverDuringStartUpIsCarriedOutWhenReady) {
    TTestFolders Folders;
    TChild First = StartChild(Probe, {"instance-late"});
    ASSERT_EQ(ReadChildLine(First), "listening");
    TChild Second = StartChild(Probe, {"instance", "-Exit"});
    EXPECT_EQ(WaitChild(Second), 1);
    ::kill(First.Pid, SIGUSR1);
    EXPECT_EQ(ReadChildLine(First), "ready");
    EXPECT_EQ(ReadChildLine(First), Received() + Probe + "|instance|-Exit");
    EXPECT_EQ(WaitChild(First), 0);
}

// A refused runtime folder is reported, and the guard moves to the settings folder, so the
// program still runs once.
TEST(SingleInstance, RefusedRuntimeFolderStillKeepsOneInstance) {
    struct TCase {
        const char* Name;
        bool NeedsRoot;
        // Spoils the runtime folder below the test folder; returns the refused folder.
        std::string (*Spoil)(const std::string& Path);
    };
    const TCase Cases[] = {
        {"a file", false,
         [](const std::string& Path) {
             WriteBytes(Path + "/run/Daylark", "x");
             return Path + "/run/Daylark";
         }},
        {"a link", false,
         [](const std::string& Path) {
             ::mkdir((Path + "/elsewhere").c_str(), 0700);
             std::filesystem::create_directory_symlink(Path + "/elsewhere", Path + "/run/Daylark");
             return Path + "/run/Daylark";
         }},
        {"another user's", true,
         [](const std::string& Path) {
             ::mkdir((Path + "/run/Daylark").c_str(), 0700);
             if (::chown((Path + "/run/Daylark").c_str(), 65534, 65534) != 0) return std::string();
             return Path + "/run/Daylark";
         }},
        {"not creatable", false,
         [](const std::string& Path) {
             WriteBytes(Path + "/notafolder", "x");
             ::setenv("XDG_RUNTIME_DIR", (Path + "/notafolder").c_str(), 1);
             return Path + "/notafolder/Daylark";
         }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        if (Case.NeedsRoot && ::geteuid() != 0) continue;
        TTestFolders Folders;
        // Setting up the test folders made the runtime folder already.
        std::filesystem::remove_all(Folders.Path + "/run/Daylark");
        const std::string Refused = Case.Spoil(Folders.Path);
        ASSERT_FALSE(Refused.empty());
        TChild First = StartChild(Probe, {"instance"});
        const std::string Shown = LinesBefore(First, "ready");
        EXPECT_NE(Shown.find("message Error: "), std::string::npos) << Shown;
        EXPECT_NE(Shown.find(Refused), std::string::npos) << Shown;
        EXPECT_FALSE(SocketIn(Folders.Path + "/config/Morvex/Daylark").empty());

        TChild Second = StartChild(Probe, {"instance", "again"});
        EXPECT_EQ(WaitChild(Second), 1);
        EXPECT_EQ(ReadChildLine(First), Received() + Probe + "|instance|again");
        EXPECT_EQ(WaitChild(First), 0);
    }
}

TEST(SingleInstance, MessageReader) {
    const std::u16string Items[] = {u"/bin/daylark", u"Ärger.csv", u"", u"-Exit"};
    const std::string Good = CommandLineMessage(u"/home/me/", Items);
    std::string Long(4, '\0');
    Long[0] = char(((MaxCommandLineBytes + 1) >> 0) & 0xFF);
    Long[1] = char(((MaxCommandLineBytes + 1) >> 8) & 0xFF);
    Long[2] = char(((MaxCommandLineBytes + 1) >> 16) & 0xFF);
    struct TCase {
        const char* Name;
        std::string Bytes;
        TMessageState State;
    };
    const TCase Cases[] = {
        {"nothing yet", "", msIncomplete},
        {"part of the length", std::string("\x05\0", 2), msIncomplete},
        {"part of the body", Good.substr(0, Good.size() - 1), msIncomplete},
        {"the whole", Good, msComplete},
        {"bytes past the length", Good + "x", msInvalid},
        {"length 0", std::string(4, '\0'), msInvalid},
        {"length beyond the bound", Long, msInvalid},
        {"last field without its zero", std::string("\x02\0\0\0/a", 6), msInvalid},
        {"only the start folder", std::string("\x02\0\0\0/\0", 6), msComplete},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TForwardedCommandLine Line;
        EXPECT_EQ(ReadCommandLineMessage(Case.Bytes, Line), Case.State);
    }
    TForwardedCommandLine Line;
    ASSERT_EQ(ReadCommandLineMessage(Good, Line), msComplete);
    EXPECT_EQ(Line.WorkDir, u"/home/me/");
    EXPECT_EQ(Line.Items, std::vector<std::u16string>(std::begin(Items), std::end(Items)));
}

} // namespace
