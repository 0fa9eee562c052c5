#pragma once
// The program's entry sequence run inside a test, as the program runs it: the start hook, the
// main window, the after-create hook and the window shown; at the end the window closed and
// the free hook. The scenarios then drive the windows as a user does.

#include "controls/uImageView.h"
#include "numbers/uOutputFormat.h"
#include "services/uMsg.h"
#include "shell/uCommon.h"
#include "windows/uMain.h"

#include <QLineEdit>
#include <QtTest>

#include <string>
#include <vector>

enum class TNumbers { System, English };

// A control of the program's windows found by its name, as a user finds it by its label; a
// missing one ends the test.
template <class T = QWidget> T* ProgramChild(const QObject* Main, const char* Name) {
    T* C = Main->findChild<T*>(QString::fromLatin1(Name));
    if (!C) qFatal("no control %s", Name);
    return C;
}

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
    // The map arrives from its worker after the windows show; the scenarios start with it.
    const auto* Map = ProgramChild<TImageView>(ProgramChild(Main, "fMap"), "Image");
    // Its worker runs at a lower priority, which a loaded machine and the sanitizers slow down.
    QTRY_VERIFY_WITH_TIMEOUT(Map->UserBitmap(), 30000);
}

// Replaces a box's text keystroke by keystroke, as the user types it: the first key replaces
// the selected text.
inline void TypeInto(QLineEdit* Box, const QString& Text) {
    Box->setFocus();
    Box->selectAll();
    QTest::keyClicks(Box, Text);
}

inline void StopProgram(TfMain*& Main) {
    Main->close();
    TfMain* M = Main;
    Main = nullptr;
    CommonFree([M] { delete M; });
}
