/*
 * Runs one background thread that takes one connection at a time on the loopback interface, reads
 * the request head, counts the path and replies from a map that the test fills. The test thread
 * and the worker share the map and the counters under one mutex, while the stop flag is atomic. A
 * connection serves a single request and is closed after the reply, unless its path is the held
 * one.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for the tests of the update check: it answers each GET
// from a table of paths, gives 404 for any other path, and never answers the path "/silent"
// (it keeps the connection open until the server stops), so that time-outs can be tested.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TTestHttpServer {
  public:
    TTestHttpServer() {
        Listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(Listener, reinterpret_cast<sockaddr*>(&Address), sizeof Address);
        // Address{} left the port at zero, so bind picked a free one; getsockname reads it back.
        socklen_t Length = sizeof Address;
        ::getsockname(Listener, reinterpret_cast<sockaddr*>(&Address), &Length);
        Port = ntohs(Address.sin_port);
        ::listen(Listener, 16);
        // Started in the body, when all members exist: Worker is declared before Mutex and the
        // maps, which Run uses.
        Worker = std::thread([this] { Run(); });
    }
    ~TTestHttpServer() {
        // An idle Run sees the flag within its 20 ms poll. After the join HeldOpen has no other
        // user and needs no lock.
        Stop = true;
        Worker.join();
        for (int Held : HeldOpen)
            ::close(Held);
        ::close(Listener);
    }
    TTestHttpServer(const TTestHttpServer&) = delete;
    TTestHttpServer& operator=(const TTestHttpServer&) = delete;

    // The address of the server's root, ending with "/".
    std::u16string Root() const {
        const std::string Text = "http://127.0.0.1:" + std::to_string(Port) + "/";
        return std::u16string(Text.begin(), Text.end());
    }
    void Serve(const std::string& Path, const std::string& Body) {
        std::lock_guard Lock(Mutex);
        Bodies[Path] = Body;
    }
    // How many requests have reached the path.
    int Requests(const std::string& Path) {
        std::lock_guard Lock(Mutex);
        // A path not requested yet gets a new entry of 0, so this writes to the map too.
        return Counts[Path];
    }

  private:
    void Run() {
        while (!Stop) {
            pollfd Poll{Listener, POLLIN, 0};
            if (::poll(&Poll, 1, 20) <= 0) continue;
            const int Client = ::accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (Client >= 0) Answer(Client);
        }
    }

    void Answer(int Client) {
        std::string Request;
        char Buffer[1024];
        // The head may come in pieces. Two seconds of silence or a closed peer ends the wait, and
        // what has come is parsed.
        while (Request.find("\r\n\r\n") == std::string::npos) {
            pollfd Poll{Client, POLLIN, 0};
            if (::poll(&Poll, 1, 2000) <= 0) break;
            const ssize_t Got = ::read(Client, Buffer, sizeof Buffer);
            if (Got <= 0) break;
            Request.append(Buffer, std::size_t(Got));
        }
        // In "GET /a HTTP/1.1" From is 4 and the path "/a". With no space, npos + 1 gives 0 and
        // the whole text is the path.
        const std::size_t From = Request.find(' ') + 1;
        const std::string Path = Request.substr(From, Request.find(' ', From) - From);
        std::string Reply;
        {
            std::lock_guard Lock(Mutex);
            ++Counts[Path];
            // Already counted; HeldOpen now owns the socket, and the destructor closes it.
            if (Path == "/silent/version.txt") {
                HeldOpen.push_back(Client);
                return;
            }
            const auto Found = Bodies.find(Path);
            if (Found == Bodies.end())
                Reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\n"
                        "Not Found";
            else
                Reply =
                    "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(Found->second.size()) +
                    "\r\nConnection: close\r\n\r\n" + Found->second;
        }
        std::string_view Rest = Reply;
        while (!Rest.empty()) {
            // May send only a part, hence the loop. MSG_NOSIGNAL makes a vanished client an error
            // instead of a SIGPIPE.
            const ssize_t Sent = ::send(Client, Rest.data(), Rest.size(), MSG_NOSIGNAL);
            if (Sent <= 0) break;
            Rest.remove_prefix(std::size_t(Sent));
        }
        ::close(Client);
    }

    int Listener = -1;
    int Port = 0;
    std::atomic<bool> Stop{false};
    std::thread Worker;
    std::mutex Mutex;
    std::map<std::string, std::string> Bodies;
    std::map<std::string, int> Counts;
    std::vector<int> HeldOpen;
};
