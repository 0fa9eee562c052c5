// The entry sequence of Daylark: the application object titled "Daylark", the start hook,
// the main window, the after-create hook, the message loop, the free hook.

#include "files/uProjectInfo.h"
#include "shell/uCommon.h"
#include "windows/uMain.h"

#include <QApplication>

#include <iostream>
#include <string_view>

int main(int Argc, char** Argv) {
    // Package tools and scripts ask for the version where there may be no display, so it is
    // answered before the application object needs one.
    if (Argc == 2 && std::string_view(Argv[1]) == "--version") {
        std::cout << VersionText("daylark");
        return 0;
    }
    QApplication App(Argc, Argv);
    QApplication::setApplicationName(QStringLiteral("Daylark"));
    // The desktop matches the windows with the program's entry by this name.
    QGuiApplication::setDesktopFileName(QString::fromStdU16String(ApplicationId()));
    const std::vector<std::u16string> CommandLine = CommandLineItems(Argc, Argv);
    if (!CommonStart(0, CommandLine)) return 1;
    auto* Main = new TfMain;
    CommonAfterCreate(Main, CommandLine);
    if (StartMinimized())
        Main->showMinimized();
    else
        Main->show();
    QApplication::exec();
    CommonFree([Main] { delete Main; });
    return 0;
}
