// Place-list types associated with the program in a desktop of the test's own (its data,
// configuration, runtime and home folders in a temporary folder), with the desktop's real
// tools: registering and unregistering from the File Extensions dialog, and a registered list
// opened through xdg-open reaching the program, first starting it, then handed to it.

#include "ProgramSession.h"
#include "controls/uGridView.h"
#include "controls/ufFileExt.h"
#include "documents/uPlaceDocument.h"
#include "files/uFileExt.h"
#include "files/uFiles.h"
#include "files/uProjectInfo.h"
#include "numbers/uOutputFormat.h"
#include "places/uDb.h"
#include "places/uPlaceFiles.h"
#include "services/uMsg.h"
#include "shell/uCommon.h"
#include "windows/uMain.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

QString Q(const std::u16string& S) {
    return QString::fromStdU16String(S);
}

QString ReadText(const QString& Name) {
    QFile F(Name);
    return F.open(QIODevice::ReadOnly) ? QString::fromUtf8(F.readAll()) : QString();
}

// What the desktop's tool answers, without its line end.
QString Answer(const QStringList& Args) {
    QProcess P;
    P.start("xdg-mime", Args);
    if (!P.waitForFinished(30000)) return "(no answer)";
    return QString::fromUtf8(P.readAllStandardOutput()).trimmed();
}

} // namespace

class TFileTypesTest : public QObject {
    Q_OBJECT

    QTemporaryDir Home;
    TRecordingPresenter Recorder;
    TfMain* Main = nullptr;
    const QString Id = Q(ApplicationId()) + ".desktop";

    QString Path(const QString& Below) const { return Home.filePath(Below); }
    QString Entry() const { return Path("data/applications/" + Id); }
    QString Package() const { return Path("data/mime/packages/daylark-dlp.xml"); }

    void Start() {
        StartProgram(Main, &Recorder, TNumbers::System);
    }

    void Stop() {
        StopProgram(Main);
    }

    // Runs Body inside the dialog the File menu opens, then closes the dialog.
    void InDialog(const std::function<void(TfFileExt&)>& Body) {
        QTimer::singleShot(0, Main, [this, Body] {
            auto* D = Main->findChild<TfFileExt*>();
            if (!D) return;
            Body(*D);
            D->close();
        });
        Main->findChild<QAction*>("FileExtensions1")->trigger();
    }

    // What the dialog shows: its caption and, per row, the extension marked "-" when struck.
    static QString Shown(TfFileExt& D) {
        QString S = D.windowTitle();
        for (const TFileType& T : FileTypes())
            S += ' ' + (T.Exists ? QString() : QString("-")) + Q(T.FileType);
        return S;
    }

    // The types the program declares, opened by the built program instead of this test.
    void OpenWithTheProgram(const QString& Program) {
        for (TFileType& T : FileTypes())
            T.OpenPrograms = {DesktopExecLine(Program.toStdU16String())};
    }

    void WritePlaceList(const QString& Name, const std::u16string& Place) {
        TDb Db;
        Db.New(16, "QDlp", 0);
        Db.SetItems(1);
        Db.DbItems[1].Name = Place;
        Db.DbItems[1].Data<TFloPoint>() = {14.42, -50.08};
        QVERIFY(SavePlaceList(Db, Path(Name).toStdU16String()));
    }

    // Nothing of the program's is left in the user's desktop.
    void VerifyNothingLeft() {
        QVERIFY(!QFile::exists(Entry()));
        QVERIFY(!QFile::exists(Package()));
        QVERIFY(!ReadText(Path("data/mime/globs2")).contains("*.dlp"));
        QVERIFY(!ReadText(Path("config/mimeapps.list")).contains(Id));
        QCOMPARE(Answer({"query", "default", "application/x-daylark-places"}), QString());
        QCOMPARE(Answer({"query", "default", "text/csv"}), QString());
    }

  private slots:
    void initTestCase() {
        QVERIFY(Home.isValid());
        for (const char* Sub : {"data", "config", "home", "runtime"})
            QDir().mkpath(Path(Sub));
        QFile::setPermissions(Path("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("HOME", QFile::encodeName(Path("home")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(Path("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path("config")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Path("runtime")));
        // No desktop session: the desktop's tools take their generic, file-based road.
        for (const char* Session : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                    "GNOME_DESKTOP_SESSION_ID"})
            qunsetenv(Session);
        if (QStandardPaths::findExecutable("xdg-mime").isEmpty() ||
            QStandardPaths::findExecutable("update-mime-database").isEmpty())
            QSKIP("the desktop's file-type tools are not installed");
    }

    void init() { Recorder.Messages.clear(); }

    void registeredAndUnregisteredFromTheDialog() {
        Start();
        QStringList Seen;
        InDialog([&](TfFileExt& D) {
            Seen << Shown(D);
            // A right click on the grid opens the dialog's menu.
            const QPoint At(10, 30);
            QContextMenuEvent Click(QContextMenuEvent::Mouse, At,
                                    D.ViewFileExtensions->mapToGlobal(At));
            QApplication::sendEvent(D.ViewFileExtensions, &Click);
            Seen << QString("menu %1").arg(D.PopupMenu1->isVisible());
            D.PopupMenu1->hide();
            // The binary list alone, from the pop-up menu on its row.
            D.ViewFileExtensions->SetActualRow(0);
            D.ViewFileExtensions->SelectRow(0);
            D.PopupMenu1Popup();
            Seen << QString("%1%2").arg(D.Register1->isEnabled()).arg(D.Register1->isChecked());
            D.Register1->trigger();
            Seen << Shown(D);
            D.PopupMenu1Popup();
            Seen << QString("%1%2").arg(D.Register1->isEnabled()).arg(D.Register1->isChecked());
            D.RegisterAll1->trigger();
            Seen << Shown(D);
        });
        QCOMPARE(Seen, QStringList({"File Extensions 0 / 2 -dlp -csv", "menu 1", "10",
                                    "File Extensions 1 / 2 dlp -csv", "11",
                                    "File Extensions 2 / 2 dlp csv"}));
        QVERIFY(Recorder.Messages.empty());

        // What the desktop now holds.
        const QString Exec = "Exec=" + Q(DesktopExecLine(ExeFileName)) + "\n";
        const QString EntryText = ReadText(Entry());
        QVERIFY2(EntryText.contains(Exec), qPrintable(EntryText));
        QVERIFY(EntryText.contains("\nMimeType=application/x-daylark-places;text/csv;\n"));
        QProcess Validate;
        Validate.start("desktop-file-validate", {Entry()});
        QVERIFY(Validate.waitForFinished(30000));
        QCOMPARE(Validate.readAll() + Validate.readAllStandardError(), QByteArray());
        QCOMPARE(Validate.exitCode(), 0);
        QVERIFY(ReadText(Package()).contains("<comment>Daylark Places</comment>"));
        // The desktop's own text type is never redefined.
        QVERIFY(!QFile::exists(Path("data/mime/packages/daylark-csv.xml")));
        QCOMPARE(Answer({"query", "default", "application/x-daylark-places"}), Id);
        QCOMPARE(Answer({"query", "default", "text/csv"}), Id);
        WritePlaceList("Prague.dlp", u"Prague");
        QCOMPARE(Answer({"query", "filetype", Path("Prague.dlp")}),
                 QString("application/x-daylark-places"));

        Seen.clear();
        InDialog([&](TfFileExt& D) {
            Seen << Shown(D);
            // The text list given back to the desktop; the binary one stays.
            D.ViewFileExtensions->DeselectAll();
            D.ViewFileExtensions->SelectRow(1);
            D.Unregister1->trigger();
            Seen << Shown(D) + ' ' + ReadText(Entry()).split('\n').filter("MimeType=").join("");
            D.UnregisterAll1->trigger();
            Seen << Shown(D);
        });
        QCOMPARE(Seen, QStringList({"File Extensions 2 / 2 dlp csv",
                                    "File Extensions 1 / 2 dlp -csv "
                                    "MimeType=application/x-daylark-places;",
                                    "File Extensions 0 / 2 -dlp -csv"}));
        QVERIFY(Recorder.Messages.empty());
        VerifyNothingLeft();
        Stop();
    }

    void aRegisteredListOpensInTheProgram() {
        const QString Program = qEnvironmentVariable("DAYLARK_PROGRAM");
        if (Program.isEmpty()) QSKIP("DAYLARK_PROGRAM names no program");
        TScopedPresenter Scope(Recorder);
        InitFolders();
        DeclarePlaceFileTypes();
        OpenWithTheProgram(Program);
        QVERIFY(FileTypeAction(faRegister, FileTypes()[0]));
        WritePlaceList("Prague.dlp", u"Prague");
        WritePlaceList("Oslo.dlp", u"Oslo");

        // Without a desktop session xdg-open resolves the type itself; it only asks for a
        // display to be named. The program started here draws offscreen.
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        Env.insert("DISPLAY", ":99");
        Env.insert("QT_QPA_PLATFORM", "offscreen");
        const QString Log = Path("config/Morvex/Daylark/Log/Daylark.log");
        const auto Received = [&](const QString& Name) {
            return ReadText(Log).contains(QRegularExpression(
                "Reading command line: [^\\n]*" + QRegularExpression::escape(Path(Name))));
        };
        // The first list starts the program; xdg-open waits for it.
        QProcess First;
        First.setProcessEnvironment(Env);
        First.start("xdg-open", {Path("Prague.dlp")});
        QVERIFY(First.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(Received("Prague.dlp"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(Path("runtime/Daylark")).entryList(QDir::System).isEmpty(),
                                 20000);
        // The second goes to the running program; the start that handed it over ends with
        // exit code 1, which xdg-open reports as a failure of its own (4).
        QProcess Second;
        Second.setProcessEnvironment(Env);
        Second.start("xdg-open", {Path("Oslo.dlp")});
        QVERIFY(Second.waitForFinished(30000));
        QCOMPARE(Second.exitCode(), 4);
        QTRY_VERIFY_WITH_TIMEOUT(Received("Oslo.dlp"), 20000);
        QCOMPARE(First.state(), QProcess::Running);

        QProcess Exit;
        Exit.setProcessEnvironment(Env);
        Exit.start(Program, {"-Exit"});
        QVERIFY(Exit.waitForFinished(30000));
        QVERIFY(First.waitForFinished(30000));
        QCOMPARE(First.exitCode(), 0);
        // Both lists were opened: the program keeps them among its recent files.
        const QString Ini = ReadText(Path("config/Morvex/Daylark/Daylark.ini"));
        QVERIFY2(Ini.contains("Prague.dlp") && Ini.contains("Oslo.dlp"), qPrintable(Ini));

        QVERIFY(FileTypeAction(faUnregister, FileTypes()[0]));
        QVERIFY(FileTypeAction(faUnregister, FileTypes()[1]));
        QVERIFY(Recorder.Messages.empty());
        VerifyNothingLeft();
        FreeFileTypes();
    }
};

QTEST_MAIN(TFileTypesTest)
#include "tst_FileTypes.moc"
