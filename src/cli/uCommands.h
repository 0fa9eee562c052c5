#pragma once
// The commands of daylark-cli, over streams so that tests can drive them.

#include <iosfwd>

// Runs the tool with its arguments (Args[0] is the first argument after the program name).
// Returns the exit code: 0 on success, 1 when a batch line, the work or writing to Out failed
// (Out is flushed and checked at the end), 2 for a command line that cannot be understood.
int RunCli(int ArgCount, const char* const* Args, std::istream& In, std::ostream& Out,
           std::ostream& Err);
