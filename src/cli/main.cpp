#include "uCommands.h"
#include "uMsg.h"
#include "uOutputFormat.h"

#include <clocale>
#include <iostream>

int main(int argc, char** argv) {
    // The user's locale for texts and collation, but numbers in and out of scripts stay in
    // the C form whatever the regional settings say; the display form reads those itself.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    InitDisplaySettings();
    std::ios::sync_with_stdio(false);
    // File and system problems are printed and answered without asking: a script never waits.
    TConsolePresenter Presenter;
    SetMessagePresenter(&Presenter);
    return RunCli(argc - 1, argv + 1, std::cin, std::cout, std::cerr);
}
