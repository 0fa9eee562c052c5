// A small program for tests that need a process of their own: a first and a second start
// using the folders and the log, and an instance of the single-instance guard.
//
//   FilesProbe start            folders, log and configuration; prints key=value lines
//   FilesProbe instance ITEM... the guard; a later start exits with 1, the first prints
//                               "ready", then "received WORKDIR|ITEM|..." for one
//                               forwarded command line, and exits
//   FilesProbe instance-late ITEM...  the same, but the first prints "listening" and becomes
//                               ready only on SIGUSR1, as the program does once its window
//                               exists
// Messages are printed as "message LEVEL: TEXT".

#include "files/uConfigFile.h"
#include "files/uFiles.h"
#include "files/uMultiIns.h"
#include "log/uLog.h"
#include "services/uMsg.h"
#include "services/uStatistics.h"

#include <csignal>
#include <cstdio>
#include <poll.h>
#include <string>
#include <vector>

namespace {

class TPrintingPresenter : public TMessagePresenter {
  public:
    int Present(const TMessage& Message) override {
        std::printf("message %s: %s\n", SystemName(MessageLevelName(Message.MsgType)).c_str(),
                    SystemName(ReplaceParams(Message.Text, Message.Param)).c_str());
        std::fflush(stdout);
        return -1;
    }
};

volatile std::sig_atomic_t MayGetReady = 0;

void Print(const char* Key, const std::u16string& Value) {
    std::printf("%s=%s\n", Key, SystemName(Value).c_str());
}

int Start() {
    InitFolders();
    Print("existed", UserDataExisted ? u"1" : u"0");
    Print("ini", MainIniFile);
    Print("log", MainLogFile);
    Print("temp", TempDir);
    // What an earlier run left in the log, read back through the file layer.
    std::u16string Earlier;
    const bool Found = FileExistsEx(MainLogFile) && ReadStringFromFile(MainLogFile, Earlier) &&
                       Earlier.find(u"\tI\tProbe run\r\n") != std::u16string::npos;
    Print("earlier", Found ? u"1" : u"0");
    StartLog();
    MainLogAdd(u"Probe run", mlInformation);
    // The configuration with the usage statistics, as the program's start and end use it.
    CreateMainIni();
    Print("runs", NumToText(Statistics().RunCount, ofIO));
    std::u16string Note = u"first";
    MainIni->RWString(u"Probe", u"Note", Note, false);
    Print("note", Note);
    Note = u"written by run " + NumToText(Statistics().RunCount, ofIO);
    MainIni->RWString(u"Probe", u"Note", Note, true);
    FreeMainIni();
    FreeLog();
    return 0;
}

int Instance(const std::vector<std::u16string>& Items, bool Late) {
    TPrintingPresenter Presenter;
    TScopedPresenter Scope(Presenter);
    std::signal(SIGUSR1, [](int) { MayGetReady = 1; });
    InitFolders();
    bool Received = false;
    const bool First = InitInstance(
        Items, [&](const std::u16string& WorkDir, const std::vector<std::u16string>& Forwarded) {
            std::u16string Line = WorkDir;
            for (const std::u16string& Item : Forwarded)
                Line += u"|" + Item;
            std::printf("received %s\n", SystemName(Line).c_str());
            Received = true;
        });
    if (!First) return 1;
    std::printf(Late ? "listening\n" : "ready\n");
    std::fflush(stdout);
    bool Ready = false;
    for (int Wait = 0; Wait < 200 && !Received; ++Wait) {
        if (!Ready && (!Late || MayGetReady)) {
            Ready = true;
            if (Late) std::printf("ready\n");
            InstanceReady();
        }
        pollfd Poll{InstanceHandle(), POLLIN, 0};
        if (::poll(&Poll, 1, 100) > 0) ReceiveCommandLines();
    }
    std::fflush(stdout);
    DoneInstance();
    return Received ? 0 : 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::u16string> Items;
    for (int i = 0; i < argc; ++i)
        Items.push_back(ProgramName(argv[i]));
    if (argc >= 2 && Items[1] == u"start") return Start();
    if (argc >= 2 && Items[1] == u"instance") return Instance(Items, false);
    if (argc >= 2 && Items[1] == u"instance-late") return Instance(Items, true);
    return 3;
}
