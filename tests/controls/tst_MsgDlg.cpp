// The message dialog as the user meets it: a question left alone closes by itself, an answer
// given for all answers the next questions, earlier messages can be browsed, and a message
// raised on a worker thread is shown on the interface thread. The quiet time runs on a
// counter the test moves by hand.

#include "ControlsTestSupport.h"

#include "controls/uFlatButton.h"
#include "controls/uFrameTimer.h"
#include "controls/uMsgDlg.h"
#include "numbers/uOutputFormat.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <atomic>
#include <thread>

using controls_test::WhenModal;

namespace {

constexpr std::int64_t Frequency = 1000;
std::atomic<std::int64_t> FakeNow = 0;
std::int64_t FakeCounter() {
    return FakeNow;
}

TFlatButton* Answer(TfMsgDlg* D, int I) {
    return D->FButtons.at(std::size_t(I));
}

} // namespace

class TestMsgDlg : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        DisplaySettings = EnglishDisplaySettings();
        SetMessagePresenter(&MsgDlgPresenter());
    }
    void cleanupTestCase() { SetMessagePresenter(nullptr); }
    void init() {
        ResetMessageList();
        FakeNow = 1000000;
        SetPerformanceCounter(FakeCounter, Frequency);
    }
    void cleanup() { SetPerformanceCounter(nullptr, 0); }

    // Left alone, the dialog counts down and closes with the message unanswered: a question
    // gives Cancel. Moving the mouse over it starts the quiet time again.
    void quietTimeCloses() {
        bool SawCountdown = false, OpenAfterMove = false;
        WhenModal<TfMsgDlg>([&](TfMsgDlg* D) {
            FakeNow += 10000;
            QTRY_COMPARE(D->PanelTimeLeft->text(), QStringLiteral("0:05"));
            SawCountdown = true;
            QTest::mouseMove(D->MemoMsg, QPoint(5, 5));
            FakeNow += 10000;
            QTest::qWait(200);
            OpenAfterMove = D->isVisible();
            FakeNow += 6000;
        });
        QCOMPARE(Confirmation(u"Keep the list?", DlgButtons({mbYes, mbNo})), mbCancel);
        QVERIFY(SawCountdown);
        QVERIFY(OpenAfterMove);
        QCOMPARE(MessageList().back().Res, -1);
    }

    // "Use Answer for All" answers later identical questions without a dialog; with Shift
    // held it reads "Never Show", and then no message is shown any more.
    void answerForAll_data() {
        QTest::addColumn<bool>("Shift");
        QTest::addColumn<int>("SameText");
        QTest::addColumn<int>("OtherText");
        QTest::newRow("same answer") << false << int(mbNo) << -1;
        QTest::newRow("never show") << true << int(mbCancel) << int(mbCancel);
    }
    void answerForAll() {
        QFETCH(bool, Shift);
        QFETCH(int, SameText);
        QFETCH(int, OtherText);
        const TDlgButtons YesNo = DlgButtons({mbYes, mbNo});
        QString AllCaption;
        WhenModal<TfMsgDlg>([&](TfMsgDlg* D) {
            if (Shift) QTest::keyPress(D, Qt::Key_Shift);
            AllCaption = D->ButtonAll->text();
            D->ButtonAll->click();
            QTest::mouseClick(Answer(D, 1), Qt::LeftButton,
                              Shift ? Qt::ShiftModifier : Qt::NoModifier);
        });
        QCOMPARE(Confirmation(u"Overwrite %1?", YesNo), mbNo);
        QCOMPARE(AllCaption,
                 Shift ? QStringLiteral("&Never Show") : QStringLiteral("&Use Answer for All"));
        QCOMPARE(IgnoreAll(), Shift ? iaAll : iaSame);

        bool Shown = false;
        WhenModal<TfMsgDlg>([&](TfMsgDlg* D) {
            Shown = true;
            D->reject();
        });
        QCOMPARE(int(Confirmation(u"Overwrite %1?", YesNo)), SameText);
        QVERIFY(!Shown);
        const TDlgBtn Other = Confirmation(u"Delete %1?", YesNo);
        const bool ShownForOther = Shown;
        // The browsing dialog still opens; it takes the waiting hand of the test with it.
        if (!Shown) ShowMessages();
        if (OtherText >= 0) QCOMPARE(int(Other), OtherText);
        QCOMPARE(ShownForOther, !Shift);
    }

    // The arrows and the number box show earlier messages with their level and answer; a
    // message answered already cannot be answered again.
    void browsing() {
        WhenModal<TfMsgDlg>([](TfMsgDlg* D) { Answer(D, 0)->click(); });
        Information(u"Saved %1 places.");
        struct TSeen {
            QString Caption, Index, Count, Text;
            bool Enabled, Down;
        };
        QList<TSeen> Seen;
        WhenModal<TfMsgDlg>([&Seen](TfMsgDlg* D) {
            auto Look = [&Seen, D] {
                Seen.append({D->windowTitle(), D->EditIndex->text(), D->PanelCount->text(),
                             D->MemoMsg->toPlainText(), Answer(D, 0)->isEnabled(),
                             Answer(D, 0)->Down()});
            };
            Look();
            D->ButtonLeft->click();
            Look();
            D->ButtonLeft->click(); // nothing before the first
            Look();
            D->EditIndex->selectAll();
            QTest::keyClicks(D->EditIndex, QStringLiteral("2"));
            Look();
            Answer(D, 0)->click();
        });
        Warning(u"Disk %1 is %2%% full; %9 stays.", {u"sda", u"95"});
        QCOMPARE(Seen.size(), 4);
        const QString Second = QStringLiteral("Disk 'sda' is '95'%% full; % stays.");
        QCOMPARE(Seen[0].Caption, QStringLiteral("Warning"));
        QCOMPARE(Seen[0].Index + "/" + Seen[0].Count, QStringLiteral("2/2"));
        QCOMPARE(Seen[0].Text, Second);
        QVERIFY(Seen[0].Enabled);
        QCOMPARE(Seen[1].Caption, QStringLiteral("Information"));
        // A placeholder without its parameter keeps its "%" only.
        QCOMPARE(Seen[1].Text, QStringLiteral("Saved % places."));
        QVERIFY(!Seen[1].Enabled && Seen[1].Down);
        QCOMPARE(Seen[2].Index, QStringLiteral("1"));
        QCOMPARE(Seen[3].Caption, QStringLiteral("Warning"));
        QCOMPARE(MessageList().back().Res, 0);
    }

    // A worker's question waits while the interface thread shows it, and gets the answer.
    void workerMessageShowsOnInterfaceThread() {
        bool OnInterfaceThread = false;
        WhenModal<TfMsgDlg>([&](TfMsgDlg* D) {
            OnInterfaceThread =
                QThread::currentThread() == qApp->thread() && D->thread() == qApp->thread();
            Answer(D, 0)->click();
        });
        std::atomic<int> Result = -1;
        std::thread Worker([&Result] {
            Result = Confirmation(u"Download %1?", DlgButtons({mbYes, mbNo}));
        });
        QTRY_COMPARE_WITH_TIMEOUT(Result.load(), int(mbYes), 10000);
        Worker.join();
        QVERIFY(OnInterfaceThread);
        QCOMPARE(MessageList().size(), std::size_t(1));
    }

    // "Close Program" leaves the message unanswered and asks the main window to close.
    void closeProgramClosesTheMainWindow() {
        QWidget Main;
        Main.show();
        SetMainForm(&Main);
        WhenModal<TfMsgDlg>([](TfMsgDlg* D) { D->ButtonExit->click(); });
        QCOMPARE(Confirmation(u"Go on?", DlgButtons({mbYes, mbNo})), mbCancel);
        QTRY_VERIFY(!Main.isVisible());
        SetMainForm(nullptr);
    }

    void showMessagesWithoutMessages() {
        QString Text;
        WhenModal<TfMsgDlg>([&Text](TfMsgDlg* D) {
            Text = D->windowTitle() + ": " + D->MemoMsg->toPlainText();
            Answer(D, 0)->click();
        });
        ShowMessages();
        QCOMPARE(Text, QStringLiteral("Information: No message found."));
    }

    void deleteFileDialog_data() {
        QTest::addColumn<int>("Button");
        QTest::addColumn<bool>("Deleted");
        QTest::newRow("yes deletes") << 0 << true;
        QTest::newRow("no keeps") << 1 << false;
    }
    void deleteFileDialog() {
        QFETCH(int, Button);
        QFETCH(bool, Deleted);
        QTemporaryDir Dir;
        const QString Name = Dir.filePath(QStringLiteral("a.csv"));
        QFile(Name).open(QIODevice::WriteOnly);
        QString Text;
        WhenModal<TfMsgDlg>([&Text, Button](TfMsgDlg* D) {
            Text = D->MemoMsg->toPlainText();
            Answer(D, Button)->click();
        });
        QCOMPARE(DeleteFileDialog(Name.toStdU16String()), Deleted);
        QCOMPARE(QFile::exists(Name), !Deleted);
        QCOMPARE(Text, "Delete file '" + Name + "'.");
    }
};

QTEST_MAIN(TestMsgDlg)
#include "tst_MsgDlg.moc"
