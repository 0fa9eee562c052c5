#pragma once
// Child processes for tests: a program started with its output on a pipe.

#include <csignal>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct TChild {
    pid_t Pid = -1;
    int Output = -1; // the child's standard output
};

// Starts Program with Args in the folder Folder (the current one when empty), inheriting
// the environment.
inline TChild StartChild(const std::string& Program, const std::vector<std::string>& Args,
                         const std::string& Folder = {}) {
    int Pipe[2];
    if (::pipe(Pipe) != 0) return {};
    TChild Child;
    Child.Pid = ::fork();
    if (Child.Pid == 0) {
        ::dup2(Pipe[1], STDOUT_FILENO);
        ::close(Pipe[0]);
        ::close(Pipe[1]);
        if (!Folder.empty() && ::chdir(Folder.c_str()) != 0) ::_exit(126);
        std::vector<char*> Argv{const_cast<char*>(Program.c_str())};
        for (const std::string& Arg : Args)
            Argv.push_back(const_cast<char*>(Arg.c_str()));
        Argv.push_back(nullptr);
        ::execv(Program.c_str(), Argv.data());
        ::_exit(127);
    }
    ::close(Pipe[1]);
    Child.Output = Pipe[0];
    return Child;
}

// One line of the child's output without its line end; empty after TimeoutMs or at the end.
inline std::string ReadChildLine(const TChild& Child, int TimeoutMs = 10000) {
    std::string Line;
    char C;
    for (;;) {
        pollfd Poll{Child.Output, POLLIN, 0};
        if (::poll(&Poll, 1, TimeoutMs) <= 0 || ::read(Child.Output, &C, 1) != 1) return Line;
        if (C == '\n') return Line;
        Line += C;
    }
}

inline std::string ReadChildOutput(const TChild& Child) {
    std::string Text;
    char Piece[4096];
    for (ssize_t N; (N = ::read(Child.Output, Piece, sizeof Piece)) > 0;)
        Text.append(Piece, std::size_t(N));
    return Text;
}

// The exit code, or minus the signal that ended the child.
inline int WaitChild(TChild& Child) {
    int Status = 0;
    ::waitpid(Child.Pid, &Status, 0);
    if (Child.Output >= 0) ::close(Child.Output);
    Child.Output = -1;
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -WTERMSIG(Status);
}
