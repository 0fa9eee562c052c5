/*
 * Checks for a newer version in two background transfers: first the version record, then, if
 * ReportWebVersion agrees, the package. Each background function returns a second function with
 * the step for the interface thread, where messages are shown and Done is called. LastUpdate ties
 * the runs together: RWUpdateCheck has to read it before CheckForUpdateAtStart compares it with
 * the period.
 */
#include "shell/uUpdateCheck.h"

#include "controls/uAPI.h"
#include "files/uConfigFile.h"
#include "files/uFiles.h"
#include "files/uProjectInfo.h"
#include "files/uWebUpdate.h"
#include "services/uMsg.h"
#include "shell/uGlobalOptions.h"

#include <algorithm>
#include <cstdint>

namespace {

std::u16string Address;
TDateTime LastUpdate = 0;

void LogDownload(const std::u16string& Source) {
    MainLogAdd(u"Download file \"" + Source + u"\"", mlDebug);
}

// Done is called on each path, also when the folder can't be created or the download fails. It is
// called without a test, so it must hold a function.
void DownloadPackage(QObject* Context, std::function<void()> Done) {
    const std::u16string Source = PackageAddress(UpdateAddress(), ProjectInfo(piInternalName));
    const std::u16string Target = UpdateFolder() + ProjectInfo(piInternalName) + u".zip";
    if (!CreateDirLogged(UpdateFolder(), PrivateFolderMode)) {
        Done();
        return;
    }
    LogDownload(Source);
    // The texts are captured by value because the transfer goes on after this function has
    // returned.
    RunInBackground(Context, [Source, Target, Done]() -> TInterfaceStep {
        std::u16string Error;
        const bool Saved = DownloadFile(Source, Target, Error);
        return [Saved, Source, Target, Error, Done] {
            if (Saved)
                ShellOpen(Target);
            else
                Warning(u"%1, can not download %2!", {Error, Source});
            Done();
        };
    });
}

} // namespace

const std::u16string& UpdateAddress() {
    // Filled at the first use and then kept; setting an empty address brings back the one from
    // ProjectInfo.
    if (Address.empty()) {
        Address = ProjectInfo(piWeb);
        // The files lie below the address, so it names a folder.
        if (!Address.empty() && Address.back() != u'/') Address += u'/';
    }
    return Address;
}

void SetUpdateAddress(const std::u16string& Value) {
    // Taken as it stands: the closing slash is added only to the address from ProjectInfo, so
    // Value needs its own.
    Address = Value;
}

std::u16string UpdateFolder() {
    return LocalAppDataDir + u"Update/";
}

void RWUpdateCheck(TConfigFile& Ini, bool Save) {
    Ini.RWDateTime(u"Options", u"LastUpdate", LastUpdate, Save);
    if (Save) return;
    // A program just installed is the newest version: the first start does not ask the web
    // site, it starts the period.
    if (LastUpdate == 0) LastUpdate = Now();
}

void CheckForUpdate(bool Verbose, QObject* Context, std::function<void()> Done) {
    // Set before the transfer, so a check that fails also starts a new period.
    LastUpdate = Now();
    const std::u16string Base = UpdateAddress();
    LogDownload(Base + u"version.txt");
    RunInBackground(Context, [Verbose, Base, Context, Done]() -> TInterfaceStep {
        std::u16string Web, Error;
        GetWebVersion(Base, Web, Error);
        return [Verbose, Base, Web, Error, Context, Done] {
            if (ReportWebVersion(Verbose, Base, Web, Error, ProjectInfo(piProductVersion)))
                DownloadPackage(Context, Done);
            else
                Done();
        };
    });
}

void CheckForUpdateAtStart() {
    if (GlobalOptionOn(goAutomaticallyCheckForUpdate) &&
        UpdateCheckDue(LastUpdate, Now(), GlobalOptionNum(goCheckForUpdateDaysPeriod)))
        CheckForUpdate(false, nullptr, [] {});
}
