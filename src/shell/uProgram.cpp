/*
 * Runs the program from the application object to the exit code: 1 when CommonStart refuses,
 * otherwise 0, whatever the message loop returns.
 */
#include "shell/uProgram.h"

#include "files/uProjectInfo.h"
#include "shell/uCommon.h"
#include "windows/uMain.h"

#include <QApplication>

int RunProgram(int Argc, char** Argv, const std::function<void(TfMain&)>& Started) {
    QApplication App(Argc, Argv);
    QApplication::setApplicationName(QStringLiteral("Daylark"));
    // The desktop matches the windows with the program's entry by this name.
    QGuiApplication::setDesktopFileName(QString::fromStdU16String(ApplicationId()));
    // QApplication has by now taken the arguments it knows out of Argc and Argv, so only the rest
    // is read here.
    const std::vector<std::u16string> CommandLine = CommandLineItems(Argc, Argv);
    if (!CommonStart(0, CommandLine)) return 1;
    auto* Main = new TfMain;
    CommonAfterCreate(Main, CommandLine);
    CommonOnEndSignal([Main] { Main->EndWithoutQuestions(); });
    if (StartMinimized())
        Main->showMinimized();
    else
        Main->show();
    if (Started) Started(*Main);
    QApplication::exec();
    // The window goes while App still exists, as Qt widgets need.
    CommonFree([Main] { delete Main; });
    return 0;
}
