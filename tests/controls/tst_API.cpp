// Opening names with the desktop's handler: a stand-in opener script records what it was
// given and exits with the code the test asks for, so that the interface thread's part (no
// waiting, the report, the retry) can be watched.

#include "ControlsTestSupport.h"

#include "controls/uAPI.h"
#include "files/uFiles.h"
#include "services/uMsg.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

class TestAPI : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;
    TRecordingPresenter Presenter;

    QString Path(const char* Name) const { return Dir.filePath(QString::fromLatin1(Name)); }

    // An opener that appends its argument to "calls", sleeps Seconds and exits with Code.
    void MakeOpener(int Code, int Seconds = 0) {
        QFile Script(Path("opener"));
        QVERIFY(Script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Script.write(QStringLiteral("#!/bin/sh\nsleep %1\nprintf '%s\\n' \"$1\" >> '%2'\nexit %3\n")
                         .arg(Seconds)
                         .arg(Path("calls"), QString::number(Code))
                         .toUtf8());
        Script.close();
        Script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ShellOpenProgram = Path("opener").toStdString();
        QFile::remove(Path("calls"));
    }

    QStringList Calls() const {
        QFile File(Path("calls"));
        if (!File.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(File.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

  private slots:
    void initTestCase() {
        InitFolders();
        QVERIFY(Dir.isValid());
        SetMessagePresenter(&Presenter);
        qputenv("DAYLARK_API_TEST", QFile::encodeName(Dir.path()));
    }
    void cleanupTestCase() { SetMessagePresenter(nullptr); }
    void init() {
        Presenter.Messages.clear();
        Presenter.Answers.clear();
    }

    // The interface goes on at once; the handler gets the name with its references expanded
    // as one argument, spaces and all.
    void opensWithoutWaiting() {
        MakeOpener(0, 2);
        QElapsedTimer Clock;
        Clock.start();
        ShellOpen(u"%DAYLARK_API_TEST%/a b.txt");
        QVERIFY(Clock.elapsed() < 1000);
        QTRY_COMPARE_WITH_TIMEOUT(Calls(), QStringList{Path("a b.txt")}, 10000);
        QTest::qWait(100);
        QVERIFY(Presenter.Messages.empty());
    }

    // A failure is reported on the interface thread with the name as given; Retry opens it
    // again, Ignore ends the attempt.
    void failuresOfferRetry() {
        MakeOpener(2);
        Presenter.Answers = {0, 1}; // Retry, then Ignore
        ShellOpen(u"%DAYLARK_API_TEST%/missing.txt");
        QTRY_COMPARE_WITH_TIMEOUT(int(Presenter.Messages.size()), 2, 10000);
        QTest::qWait(200);
        QCOMPARE(int(Presenter.Messages.size()), 2);
        QCOMPARE(Calls().size(), 2);
        const TMessage& M = Presenter.Messages[0];
        QVERIFY(M.Retry);
        QCOMPARE(QString::fromStdU16String(ReplaceParams(M.Text, M.Param)),
                 QString::fromStdU16String(ErrorCodeToStr(ENOENT)) +
                     QStringLiteral("\n'%DAYLARK_API_TEST%/missing.txt'"));
    }

    // A missing opener is a failure like any other.
    void missingOpenerIsReported() {
        ShellOpenProgram = Path("no-such-opener").toStdString();
        ShellOpen(u"/tmp");
        QTRY_COMPARE_WITH_TIMEOUT(int(Presenter.Messages.size()), 1, 10000);
    }

    // A name that is not there is reported with the retry offer, and nothing else happens.
    void propertiesOfAMissingFile() {
        Presenter.Answers = {1}; // Ignore
        ShowProperties(Path("gone.csv").toStdU16String(), nullptr);
        QCOMPARE(int(Presenter.Messages.size()), 1);
        QVERIFY(Presenter.Messages[0].Retry);
    }

    // The dialog starts in the nearest folder that exists, with the file part chosen; the
    // answer is stored in the short form, relative to the program folder.
    void executeDialogStartsNearAndStoresShort() {
        QFileDialog Dialog;
        std::u16string Name = Path("gone/deeper/list.csv").toStdU16String();
        QString StartedIn, Selected;
        const bool Chosen = ExecuteDialog(Dialog, Name, [&](QFileDialog& D, QStringList& Names) {
            StartedIn = D.directory().absolutePath();
            Selected = D.selectedFiles().value(0);
            Names = {QString::fromStdU16String(ExeDir) + "Maps/World.jpg"};
            return true;
        });
        QVERIFY(Chosen);
        QCOMPARE(StartedIn, Dir.path());
        QVERIFY(Selected.endsWith("/list.csv"));
        QCOMPARE(Name, u"Maps/World.jpg");
    }

    void selectFolder_data() {
        QTest::addColumn<QString>("Caption");
        QTest::addColumn<QString>("Title");
        QTest::addColumn<bool>("Chosen");
        QTest::newRow("named") << "Data Folder"
                               << "Select Data Folder." << true;
        QTest::newRow("no caption") << ""
                                    << "" << true;
        QTest::newRow("cancelled") << "Maps"
                                   << "Select Maps." << false;
    }
    // The answer is the absolute folder with "/" at its end; Cancel leaves it as it was.
    void selectFolder() {
        QFETCH(QString, Caption);
        QFETCH(QString, Title);
        QFETCH(bool, Chosen);
        QVERIFY(QDir(Dir.path()).mkpath("sub"));
        std::u16string Folder = Path("sub/missing/").toStdU16String();
        const std::u16string Before = Folder;
        QString SeenTitle, StartedIn;
        const bool Answered =
            SelectFolder(Folder, Caption.toStdU16String(), [&](QFileDialog& D, QStringList& Names) {
                SeenTitle = D.windowTitle();
                StartedIn = D.directory().absolutePath();
                Names = {Path("sub")};
                return Chosen;
            });
        QCOMPARE(Answered, Chosen);
        // Without a caption the toolkit's own title stays.
        if (!Title.isEmpty()) QCOMPARE(SeenTitle, Title);
        QVERIFY(Title.isEmpty() == !SeenTitle.startsWith("Select"));
        QCOMPARE(StartedIn, Path("sub"));
        QCOMPARE(Folder, Chosen ? (Path("sub") + "/").toStdU16String() : Before);
    }

    // The open dialog asks for one existing file with the given title and filter, and is the
    // same dialog at the next question.
    void selectFileAsksForAnExistingFile() {
        QFile(Path("sound.wav")).open(QIODevice::WriteOnly);
        QFileDialog* First = nullptr;
        QStringList Filters;
        bool OneExistingFile = false;
        QString Title;
        controls_test::WhenModal<QFileDialog>([&](QFileDialog* D) {
            First = D;
            Filters = D->nameFilters();
            Title = D->windowTitle();
            OneExistingFile = D->fileMode() == QFileDialog::ExistingFile &&
                              D->acceptMode() == QFileDialog::AcceptOpen;
            D->selectFile(Path("sound.wav"));
            QMetaObject::invokeMethod(D, "accept", Qt::QueuedConnection);
        });
        std::u16string Name = Path("").toStdU16String();
        QVERIFY(SelectFile(Name, u"Sound", u"Sound Wave (*.wav)|*.wav", false));
        QCOMPARE(Name, ShortDir(Path("sound.wav").toStdU16String()));
        QCOMPARE(Title, QStringLiteral("Sound"));
        QCOMPARE(Filters, QStringList{"Sound Wave (*.wav)"});
        QVERIFY(OneExistingFile);
        QFileDialog* Second = nullptr;
        controls_test::WhenModal<QFileDialog>([&](QFileDialog* D) {
            Second = D;
            D->reject();
        });
        QVERIFY(!SelectFile(Name, {}, {}, false));
        QCOMPARE(Second, First);
        QCOMPARE(Second->nameFilters(), QStringList{"All Files (*)"});
    }

    // A step for an object that has gone by the time the work ends is dropped.
    void stepsOfAGoneContextAreDropped() {
        auto* Context = new QObject;
        bool Ran = false;
        std::atomic<bool> Started = false;
        RunInBackground(Context, [&Started, &Ran]() -> TInterfaceStep {
            Started = true;
            return [&Ran] { Ran = true; };
        });
        delete Context;
        QTRY_VERIFY(Started);
        QTest::qWait(100);
        QVERIFY(!Ran);
    }

    // Modifiers always in the order Shift, Ctrl, Alt, even before a key without a name; a
    // code without a name shows the whole short cut.
    void shortCutTexts_data() {
        QTest::addColumn<int>("shortCut");
        QTest::addColumn<QString>("text");
        QTest::newRow("letter") << 16384 + 83 << "Ctrl+S";
        QTest::newRow("all modifiers") << 8192 + 16384 + 32768 + 115 << "Shift+Ctrl+Alt+F4";
        QTest::newRow("unnamed code") << 7 << "SC: 7";
        QTest::newRow("unnamed code with Alt") << 32768 + 7 << "Alt+SC: 32775";
        QTest::newRow("no key") << 0 << "";
        QTest::newRow("no key with Shift") << 8192 << "Shift+";
        QTest::newRow("digit") << 48 + 5 << "5";
        QTest::newRow("keypad digit") << 96 + 5 << "Num 5";
        QTest::newRow("last function key") << 135 << "F24";
        QTest::newRow("named key") << 34 << "PgDn";
        QTest::newRow("backslash") << 220 << "\\";
        QTest::newRow("last code") << 255 << "SC: 255";
    }
    void shortCutTexts() {
        QFETCH(int, shortCut);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdU16String(ShortCutToText(std::uint16_t(shortCut))), text);
    }
};

QTEST_MAIN(TestAPI)
#include "tst_API.moc"
