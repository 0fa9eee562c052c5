#pragma once
// Runs a helper program of the desktop (the file-type tools) and collects what it says. The
// program is started from an argument vector, never through a shell, so no name or path it
// is given can change what runs; it gets no input, and it is stopped when it does not end in
// its time.

#include <cstddef>
#include <string>
#include <vector>

struct TProgramRun {
    // The system's error code when the program could not be started or waited for, or
    // ETIMEDOUT when it did not end in its time (it was then killed); 0 when it ended.
    int Error = 0;
    // The exit code when it ended by itself; -1 when it ended by a signal or did not end.
    int ExitCode = -1;
    // What it wrote to its output and its error output, each cut at MaxProgramOutput bytes.
    std::string Output;
    std::string ErrorOutput;
};

inline constexpr std::size_t MaxProgramOutput = 64 * 1024;

// Runs Argv[0], searched in PATH, with the arguments Argv[1..] and the process environment,
// and waits at most TimeoutMs milliseconds for it. The program and everything it starts run
// in a process group of their own, which a time-out kills as a whole.
TProgramRun RunProgram(const std::vector<std::string>& Argv, int TimeoutMs);

// The command line as the user reads it in a message: the items separated by blanks.
std::u16string ProgramRunText(const std::vector<std::string>& Argv);
