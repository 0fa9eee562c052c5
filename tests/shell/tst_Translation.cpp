// Daylark in another language: the language chosen in the settings translates the main
// window's menus and controls (not its caption), the results window and the messages (not
// their parameters); on a first start the locale's language is chosen.

#include "ProgramSession.h"
#include "controls/uMsgDlg.h"
#include "controls/uTranslateForms.h"
#include "files/uDictionary.h"
#include "files/uFiles.h"
#include "services/uMsg.h"
#include "shell/uCommon.h"
#include "windows/uMain.h"
#include "windows/uResults.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <cstdlib>

class TTranslationTest : public QObject {
    Q_OBJECT

    QTemporaryDir Home;
    TfMain* Main = nullptr;

    template <class T = QWidget> T* Child(const char* Name) const {
        return ProgramChild<T>(Main, Name);
    }
    QString Title(const char* Menu) const { return Child<QMenu>(Menu)->title(); }

    // A start with its own settings folder; Ini, when given, is its configuration.
    void Start(const QString& Folder, const QByteArray& Ini = {}) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Home.filePath(Folder)));
        if (!Ini.isEmpty()) {
            QDir().mkpath(Home.filePath(Folder + "/Morvex/Daylark"));
            QFile File(Home.filePath(Folder + "/Morvex/Daylark/Daylark.ini"));
            QVERIFY(File.open(QIODevice::WriteOnly));
            File.write("\xEF\xBB\xBF\r\n" + Ini);
        }
        StartProgram(Main, nullptr, TNumbers::System);
    }

    void Stop() {
        StopProgram(Main);
    }

    static QString SavedLanguage(const QString& IniFile) {
        QFile File(IniFile);
        if (!File.open(QIODevice::ReadOnly)) return {};
        for (const QByteArray& Line : File.readAll().split('\n'))
            if (Line.startsWith("Language=")) return QString::fromUtf8(Line.mid(9)).trimmed();
        return {};
    }

  private slots:
    void initTestCase() {
        QVERIFY(Home.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Home.filePath("runtime")));
        QDir().mkpath(Home.filePath("runtime"));
        QFile::setPermissions(Home.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qunsetenv("LC_ALL");
        qunsetenv("LC_MESSAGES");
        qputenv("LANG", "de_DE.UTF-8");
    }

    void cleanup() {
        if (Main) Stop();
    }

    void firstStartTakesTheLocalesLanguage() {
        Start("first");
        QCOMPARE(Title("File1"), QString("Datei"));
        QCOMPARE(Title("Options1"), QString("Optionen"));
        QCOMPARE(Child<QAction>("Exit1")->text(), QString("Beenden"));
        // The first run opens the global options beside the program, with labels made from
        // the options' names.
        QWidget* Options = nullptr;
        QTRY_VERIFY((Options = [] {
            for (QWidget* W : QApplication::topLevelWidgets())
                if (W->isVisible() && W->windowTitle() == "Allgemeine Optionen") return W;
            return static_cast<QWidget*>(nullptr);
        }()));
        QStringList Labels;
        for (QLabel* L : Options->findChildren<QLabel*>())
            Labels << L->text();
        QVERIFY2(Labels.contains("Symbol im Startmenü"), qPrintable(Labels.join('|')));
        Options->close();
        const QString Ini = QString::fromStdU16String(MainIniFile);
        Stop();
        QCOMPARE(SavedLanguage(Ini), QString("German"));
    }

    void theChosenLanguageTranslatesWindowsMenusAndMessages() {
        Start("czech", "[Options]\r\nLanguage=Czech\r\n");
        QVERIFY(Main->windowTitle().startsWith("Daylark"));
        QCOMPARE(Title("File1"), QString("Soubor"));
        QCOMPARE(Title("Date1"), QString("Datum"));
        QCOMPARE(Child<QAction>("NextDay1")->text(), QString("Další den"));
        QCOMPARE(Child<QAction>("Cross1")->text(), QString("|- Křížek"));
        QCOMPARE(Child<QLabel>("LabelLongitude")->text(), QString("Délka"));
        QCOMPARE(Child<QPushButton>("ButtonAdd")->text().remove('&'), QString("Přidat"));

        auto* Results = Child<TfResults>("fResults");
        QCOMPARE(Results->windowTitle(), QString("Výsledky"));
        QCOMPARE(Results->findChild<QLabel*>("LabelSunrise")->text(), QString("Východ"));
        QCOMPARE(Results->findChild<QLineEdit*>("EditNoonAltitude")->toolTip(),
                 QString("Výška středu Slunce"));

        // A message in Czech around its untouched parameter.
        QString Shown, Caption;
        QTimer::singleShot(0, [&] {
            auto* Dialog = qobject_cast<TfMsgDlg*>(QApplication::activeModalWidget());
            if (!Dialog) return;
            Shown = Dialog->MemoMsg->toPlainText();
            Caption = Dialog->windowTitle();
            for (auto* B : Dialog->findChildren<QPushButton*>())
                if (B->isVisible() && B->text().remove('&') == "OK") return B->click();
        });
        Warning(u"Command line file %1 not found.", {u"/tmp/Open Map"});
        QCOMPARE(Caption, QString("Upozornění"));
        QCOMPARE(Shown, QString("Soubor '/tmp/Open Map' z příkazového řádku nebyl nalezen."));

        Main->grab().save("/tmp/czech.png");

        // The language menu: English first, the locale's language marked, the chosen one
        // checked; a choice is saved and waits for the next start.
        auto* Language1 = Child<QMenu>("Language1");
        QCOMPARE(Language1->title(), QString("Jazyk"));
        QStringList Captions;
        for (QAction* A : Language1->actions())
            Captions << A->text() + (A->isChecked() ? "*" : "");
        QCOMPARE(Captions, (QStringList{"English", "Czech*", "German (Výchozí)"}));
        Language1->actions().first()->trigger();
        QVERIFY(Language1->actions().first()->isChecked());
        QCOMPARE(Title("File1"), QString("Soubor"));

        const QString Ini = QString::fromStdU16String(MainIniFile);
        Stop();
        QCOMPARE(SavedLanguage(Ini), QString("English"));
    }

    // The texts the windows show, as a listing of the running program finds them, each has a
    // phrase in every language file: this finds the texts that the sources do not show as
    // literals (captions made from names, the months of the locale).
    void everyShownTextHasItsPhrase() {
        Start("english", "[Options]\r\nLanguage=English\r\n");
        if (!Child<QAction>("PlaceList1")->isChecked()) Child<QAction>("PlaceList1")->trigger();
        QStringList Texts;
        for (QWidget* W : QApplication::topLevelWidgets())
            Texts << ShownTexts(W);
        QVERIFY(Texts.contains("&File"));
        QVERIFY(Texts.contains("Sun&rise"));
        QFile List(Home.filePath("shown.txt"));
        QVERIFY(List.open(QIODevice::WriteOnly));
        for (QString Text : Texts)
            List.write(Text.replace('\n', "\\n").toUtf8() + '\n');
        List.close();
        const QString Source = DAYLARK_SOURCE_DIR;
        QProcess Tool;
        Tool.start("python3",
                   {Source + "/tools/missing_texts.py", "--shown", List.fileName(),
                    Source + "/data/Languages/Czech.csv", Source + "/data/Languages/German.csv"});
        QVERIFY(Tool.waitForFinished(60000));
        QVERIFY2(Tool.exitCode() == 0, Tool.readAllStandardOutput().constData());
    }
};

QTEST_MAIN(TTranslationTest)
#include "tst_Translation.moc"
