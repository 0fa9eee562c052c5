#pragma once
// The program's entry sequence run inside a test, as the program runs it: the start hook, the
// main window, the after-create hook and the window shown; at the end the window closed and
// the free hook. The scenarios then drive the windows as a user does.

#include "numbers/uOutputFormat.h"
#include "services/uMsg.h"
#include "shell/uCommon.h"
#include "windows/uMain.h"

#include <QtTest>

#include <string>
#include <vector>

enum class TNumbers { System, English };

// Starts the program with the command line Items into Main. A Presenter, when given, takes
// the messages from the start on; English numbers make the scenarios' expected texts the same
// on every machine.
inline void StartProgram(TfMain*& Main, TMessagePresenter* Presenter, TNumbers Numbers,
                         const std::vector<std::u16string>& Items = {u"daylark"}) {
    QVERIFY(CommonStart(0, Items));
    if (Numbers == TNumbers::English) DisplaySettings = EnglishDisplaySettings();
    if (Presenter) SetMessagePresenter(Presenter);
    Main = new TfMain;
    CommonAfterCreate(Main, Items);
    Main->show();
    QVERIFY(QTest::qWaitForWindowExposed(Main));
}

inline void StopProgram(TfMain*& Main) {
    Main->close();
    TfMain* M = Main;
    Main = nullptr;
    CommonFree([M] { delete M; });
}
