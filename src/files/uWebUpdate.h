#pragma once
// The check for a newer version on the program's web site, without user interface. The web
// address holds "version.txt" (the newest version as plain text) and the package, the
// internal name followed by ".zip". The check runs in steps so that the waiting never holds
// up the interface: the fetching steps run on any thread and neither log nor show anything;
// the step that talks to the user runs on the main thread through the message routines.
//
// Transfers are plain HTTP GETs over HTTPS (HTTP is taken where an address names it, as a
// local test server does): certificates are always verified, redirections go to HTTPS
// addresses only, and every transfer has a connect and a total time-out and a limit on the
// bytes it takes, so a slow or hostile server costs bounded time and memory.

#include "text/uTypes.h"

#include <chrono>
#include <cstddef>
#include <string>

struct THttpLimits {
    std::chrono::milliseconds ConnectTimeout{10000};
    std::chrono::milliseconds TotalTimeout{30000};
    // A body longer than this ends the transfer as a failure.
    std::size_t MaxBytes = 1024;
};

// The limits of the version file: a version number is a short line.
THttpLimits VersionLimits();
// The limits of the package.
THttpLimits PackageLimits();

// What a GET brought: the body when Ok, else the reason it failed as a sentence for the user.
struct THttpReply {
    bool Ok = false;
    std::string Body;
    std::u16string Error;
};

// Any thread. A status of 400 or more is a failure.
THttpReply HttpGet(const std::u16string& Address, const THttpLimits& Limits);

// Any thread. Version becomes the text of BaseAddress + "version.txt" (UTF-8, white space
// around it removed), or "?" with ErrorText set when it could not be fetched.
bool GetWebVersion(const std::u16string& BaseAddress, std::u16string& Version,
                   std::u16string& ErrorText, const THttpLimits& Limits = VersionLimits());

// Any thread. Writes the body of a GET of Address to FileName, readable by the user only. An
// existing file is replaced only by a complete download; a failed one leaves nothing behind.
bool DownloadFile(const std::u16string& Address, const std::u16string& FileName,
                  std::u16string& ErrorText, const THttpLimits& Limits = PackageLimits());

// The package's address: BaseAddress + InternalName + ".zip".
std::u16string PackageAddress(const std::u16string& BaseAddress,
                              const std::u16string& InternalName);

// Main thread: tells the user what a finished GetWebVersion found, comparing Web with the
// program's own version Local. A failure gives the warning "%1, can not receive project
// version from %2!" in both forms of the check; an older web version a warning; a newer one
// the question whether to download it; the same version a message only when Verbose. True
// when the user asked for the download.
bool ReportWebVersion(bool Verbose, const std::u16string& BaseAddress, const std::u16string& Web,
                      const std::u16string& ErrorText, const std::u16string& Local);

// The quiet check at start is due when more than PeriodDays days have passed since
// LastUpdate (a date and time; 0 for never).
bool UpdateCheckDue(TDateTime LastUpdate, TDateTime Now, int PeriodDays);
