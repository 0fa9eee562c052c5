// The program file: the version for package tools, else the program itself.

#include "files/uProjectInfo.h"
#include "shell/uProgram.h"

#include <iostream>
#include <string_view>

int main(int Argc, char** Argv) {
    // Package tools and scripts ask for the version where there may be no display, so it is
    // answered before the application object needs one.
    if (Argc == 2 && std::string_view(Argv[1]) == "--version") {
        std::cout << VersionText("daylark");
        return 0;
    }
    return RunProgram(Argc, Argv);
}
