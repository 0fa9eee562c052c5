#pragma once
// The entry sequence of Daylark: the application object titled "Daylark", the start hook,
// the main window, the after-create hook, the message loop, the free hook.

#include <functional>

class TfMain;

// Runs the program and gives its exit code. Started runs once the main window is shown,
// before the message loop.
int RunProgram(int Argc, char** Argv, const std::function<void(TfMain&)>& Started = {});
