#include "cli/uCommands.h"
#include "cli/uOutputChannel.h"
#include "files/uFiles.h"
#include "numbers/uOutputFormat.h"
#include "services/uMsg.h"
#include "text/uStrings.h"

#include <clocale>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <unistd.h>

int main(int argc, char** argv) {
    // The user's locale for texts and collation, but numbers in and out of scripts stay in
    // the C form whatever the regional settings say; the display form reads those itself.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    InitDisplaySettings();
    std::ios::sync_with_stdio(false);
    // Only the program folder is needed, for the sample place list beside the program; the
    // other folders of InitFolders would create the per-user folder, which a tool for scripts
    // must not do.
    std::error_code Ignored;
    ExeDir = AddBackslash(ProgramName(
        std::filesystem::read_symlink("/proc/self/exe", Ignored).parent_path().string()));
    // File and system problems are printed and answered without asking: a script never waits.
    TConsolePresenter Presenter;
    SetMessagePresenter(&Presenter);
    // A reader that went away (a pipe into "head") is a failed write with its reason, reported
    // like a full disk, rather than a signal that ends the tool without a word mid-way.
    std::signal(SIGPIPE, SIG_IGN);
    TDescriptorBuffer StandardOutput(STDOUT_FILENO);
    std::ostream Out(&StandardOutput);
    return RunCli(argc - 1, argv + 1, std::cin, Out, std::cerr);
}
