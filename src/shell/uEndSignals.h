#pragma once
// The signals that ask the program to end: SIGTERM (kill, a shutdown), SIGINT (Ctrl+C in the
// terminal) and SIGHUP (the session or the terminal went away). The handler itself only
// writes the signal's number into a pipe, the one thing a handler may safely do; the pipe's
// reader runs in the event loop, where the program can end in order.

#include <functional>

// Catches the three signals and runs OnSignal with the signal's number in the event loop,
// for the first signal only: one that follows while the program ends changes nothing. A
// signal the program was started to ignore (as nohup does with SIGHUP) stays ignored.
void WatchEndSignals(std::function<void(int Signal)> OnSignal);
// Gives the signals their earlier handling back.
void UnwatchEndSignals();
