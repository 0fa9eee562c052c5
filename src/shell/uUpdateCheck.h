#pragma once
// The check for a newer version as the program runs it: quietly at start every few days and
// talkatively from the Help menu. The transfers run on threads of their own, so neither the
// start nor the interface ever waits for the web site; what they bring is told to the user,
// and the package opened, on the interface thread.

#include <functional>
#include <string>

class TConfigFile;
class QObject;

// The address the check asks: the version record's web address, which the program never
// changes; tests point it at a server of their own.
const std::u16string& UpdateAddress();
void SetUpdateAddress(const std::u16string& Address);

// Reads or writes "LastUpdate" in "Options", when the check last ran (a missing one reads as
// now).
void RWUpdateCheck(TConfigFile& Ini, bool Save);

// "LastUpdate" becomes now, and the check runs. On a newer version and the user's consent the
// package is downloaded into the per-user folder and opened with the desktop's handler.
// Done runs on the interface thread when the check is over, unless Context is gone by then.
void CheckForUpdate(bool Verbose, QObject* Context, std::function<void()> Done);

// The quiet check at start when the global option of the automatic check is on and its
// period of days has passed since the last check.
void CheckForUpdateAtStart();

// The folder the package is downloaded into.
std::u16string UpdateFolder();
