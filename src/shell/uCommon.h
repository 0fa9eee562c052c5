#pragma once
// The services every program of the application shares, set up around its main window by
// three hooks that the entry sequence calls: one running instance, the log, the
// configuration file with its periodic save, the translation of every window, the message
// dialogs, the command line and the common menu entries; and their release, in order, at the
// end.

#include <functional>
#include <string>
#include <vector>

class QWidget;

// Runs before the main window exists. Mode 1 opens the configuration only. False when
// another instance is running: it has received this command line, and the program ends with
// exit code 1.
bool CommonStart(int Mode, const std::vector<std::u16string>& CommandLine);

// Runs once the main window exists: registers the parameters "Help", "Minimized" and "Exit",
// reads the command line, adds the common entries to the menus named "File1", "Options1" (the
// language menu first) and "Help1", and translates the window.
void CommonAfterCreate(QWidget* MainForm, const std::vector<std::u16string>& CommandLine);

// What ends the program without questions when a signal asks it to end (SIGTERM, SIGINT,
// SIGHUP): the main window keeps its changed documents, writes its settings and closes. A
// signal before this is set ends any question shown meanwhile and ends the program as soon as
// it is set.
void CommonOnEndSignal(std::function<void()> EndWithoutQuestions);

// The command line asked for a minimized start.
bool StartMinimized();

// Runs after the message loop: the language setting is written, FreeMainForm frees the main
// window, then the dictionary, the configuration file and the log are freed, in this order.
void CommonFree(const std::function<void()>& FreeMainForm);

// The command line of the process as the program's items, the program first.
std::vector<std::u16string> CommandLineItems(int Argc, char** Argv);
