#pragma once
// The outside-change watch: the last-write times of files the program holds in memory (the
// configuration file, the open documents). Whenever the program becomes the active
// application again, WatchActivated asks the user whether to reload each watched file that
// another program changed meanwhile.
//
// The user interface calls WatchActivated from its activation handling, once per activation
// and on the main thread; everything here runs on that thread.

#include "files/uFile.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

// A plain reload routine, and a bound one (an object's routine).
using TWatchFileChanged = void (*)(const std::u16string& FileName);
using TWatchFileChangedEx = std::function<void(const std::u16string& FileName)>;

struct TWatchedFile {
    // The last-write time seen when the file was added or last checked; zero when the file
    // did not exist then.
    std::timespec LastWriteTime{};
    TFileName FileName;
    // The program holds unsaved changes of this file.
    bool Changed = false;
    TWatchFileChanged OnChange = nullptr;
    TWatchFileChangedEx OnChangeEx;
    // Tells entries apart while a check runs, as reload routines may add and remove entries.
    std::uint64_t Serial = 0;
};

// Appends an entry for the file with its current last-write time. The same file may be added
// more than once.
void WatchAddFile(const std::u16string& FileName, TWatchFileChanged OnChange);
void WatchAddFile(const std::u16string& FileName, TWatchFileChangedEx OnChangeEx);
// Changed of every entry naming the same file (compared after resolving links and "..").
void WatchSetChanged(const std::u16string& FileName, bool Changed);
// Removes the first entry naming the same file; nothing when there is none.
void WatchRemoveFile(const std::u16string& FileName);
// The entries in the order they were added.
const std::vector<TWatchedFile>& WatchedFiles();

// The check of an activation. For each entry: a file whose time was unknown only takes its
// time; a file whose time moved takes the new time and the user is asked
//   <name>
//   has been modified <local time> outside of the application[ and with the application]
//   Reload it?
// with "&Yes", "Yes to &All", "&No", "N&o to All". Reloading calls OnChange, then
// OnChangeEx; an error they raise goes to the log as a fatal error and the check goes on.
// An activation while a question of this check is open only asks for one more pass.
void WatchActivated();
