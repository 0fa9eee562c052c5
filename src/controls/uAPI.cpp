#include "controls/uAPI.h"

#include "files/uFiles.h"
#include "services/uLogger.h"
#include "services/uMsg.h"

#include <QPointer>

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

std::string ShellOpenProgram = "xdg-open";

namespace {

// The error code of one run of the opener on Target: 0 when it opened it.
int RunOpener(const std::string& Program, const std::string& Target) {
    const char* Argv[] = {Program.c_str(), Target.c_str(), nullptr};
    pid_t Pid = 0;
    const int Spawned =
        posix_spawnp(&Pid, Program.c_str(), nullptr, nullptr, const_cast<char**>(Argv), environ);
    if (Spawned != 0) return Spawned;
    int Status = 0;
    while (waitpid(Pid, &Status, 0) < 0)
        if (errno != EINTR) return errno;
    if (!WIFEXITED(Status)) return EINTR;
    switch (WEXITSTATUS(Status)) {
    case 0:
        return 0;
    case 2:
        return ENOENT;
    case 3:
    case 4:
        return ENOEXEC; // no program to open it with, or that program failed
    default:
        return EINVAL;
    }
}

void StartOpen(const std::u16string& FileName) {
    // The environment is read here, on the interface thread, which is the one that may
    // change it.
    const std::string Target = SystemName(ExpandVariables(FileName));
    RunInBackground(nullptr, [FileName, Target, Program = ShellOpenProgram]() -> TInterfaceStep {
        const int Code = RunOpener(Program, Target);
        if (Code == 0) return {};
        return [FileName, Code] {
            std::u16string Name = FileName;
            if (IOErrorRetry(Name, std::uint32_t(Code))) StartOpen(FileName);
        };
    });
}

} // namespace

void RunInBackground(QObject* Context, std::function<TInterfaceStep()> Work) {
    // The steps are posted to an object of the interface thread that lives for the whole run,
    // so that a thread finishing late never posts to an object that has gone.
    static QObject* const Mailbox = new QObject;
    const bool Guarded = Context != nullptr;
    std::thread([Work = std::move(Work), Guard = QPointer<QObject>(Context), Guarded] {
        TInterfaceStep Step = Work();
        if (!Step) return;
        QMetaObject::invokeMethod(
            Mailbox,
            [Step = std::move(Step), Guard, Guarded] {
                if (!Guarded || Guard) Step();
            },
            Qt::QueuedConnection);
    }).detach();
}

void ShellOpen(const std::u16string& FileName) {
    MainLogAdd(u"ShellExecute " + FileName + u" ", mlDebug);
    StartOpen(FileName);
}
