// The place list as a document: a small window owning a place database and the manager, as
// the main window does, driven through the manager's commands. File dialogs are answered by
// the test, messages by a recording presenter.

#include "controls/uGridView.h"
#include "documents/uOpenedFiles.h"
#include "documents/uPlaceDocument.h"
#include "documents/uReopen.h"
#include "documents/ufOpenedFiles.h"
#include "files/uConfigFile.h"
#include "files/uFiles.h"
#include "files/uWatch.h"
#include "places/uPlaceFiles.h"
#include "services/uMsg.h"
#include "text/uCharset.h"
#include "text/uTypes.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

QString Q(const std::u16string& S) {
    return QString::fromStdU16String(S);
}
std::u16string U(const QString& S) {
    return S.toStdU16String();
}

std::string ReadBytes(const QString& Name) {
    std::ifstream In(Name.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
}

// Writes a file as another program would, its time set apart from any earlier write.
void WriteOutside(const QString& Name, const std::string& Bytes, int SecondsAhead) {
    std::ofstream(Name.toStdString(), std::ios::binary) << Bytes;
    timespec Times[2] = {{0, UTIME_NOW}, {::time(nullptr) + SecondsAhead, 0}};
    ::utimensat(AT_FDCWD, Name.toLocal8Bit().constData(), Times, 0);
}

bool AnyMessageContains(const TRecordingPresenter& P, const std::u16string& Part) {
    for (const TMessage& M : P.Messages)
        if (ReplaceParams(M.Text, M.Param).find(Part) != std::u16string::npos) return true;
    return false;
}

class TDocWindow : public QWidget {
  public:
    TDocWindow() : File1(new QMenu(this)), Files(new TOpenedFiles(this)) {
        Db.New(16, "QDlp", 0);
        BindPlaceDocument(*Files, Db, [this] { ++ChangeFileCount; });
        Files->File1 = File1;
        Files->RunFileDialog = [this](QFileDialog&, QStringList& Names) {
            if (DialogAnswer.isEmpty()) return false;
            Names = {DialogAnswer};
            return true;
        };
        Files->CreateMenuFile(false);
    }
    void AddPlace(double XDeg, double YSouthDeg) {
        Db.DbNew();
        Db.DbItems[0].Data<TFloPoint>() = {XDeg, YSouthDeg};
        Db.DbAdd();
    }
    TDb Db;
    QMenu* File1;
    TOpenedFiles* Files;
    QString DialogAnswer;
    int ChangeFileCount = 0;
};

const std::string Header = "#Place,Longitude,Latitude\r\n";

} // namespace

class TDocumentsTest : public QObject {
    Q_OBJECT

    QTemporaryDir Home;
    QString Dir;

    QString WriteList(const QString& Name, const std::string& Lines) {
        const QString Path = Dir + Name;
        std::ofstream(Path.toStdString(), std::ios::binary) << Header << Lines;
        return Path;
    }

  private slots:
    void initTestCase() {
        QVERIFY(Home.isValid());
        Dir = Home.path() + QLatin1Char('/');
        for (const char* Sub : {"config", "run", "tmp", "docs"})
            QDir(Home.path()).mkdir(QString::fromLatin1(Sub));
        qputenv("XDG_CONFIG_HOME", (Dir + "config").toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", (Dir + "run").toLocal8Bit());
        qputenv("TMPDIR", (Dir + "tmp").toLocal8Bit());
        qputenv("XDG_DOCUMENTS_DIR", (Dir + "docs").toLocal8Bit());
        InitFolders();
        QVERIFY(!TempDir.empty());
    }

    // Edit, caption, save, edit again: every edit after a save marks the document again.
    // The caption keeps its order and joins the parts present with single blanks.
    void captionHasNoDoubleBlanks() {
        TOpenedFileItem Stored, Fresh;
        Stored.FileName = u"/nowhere/a.csv";
        Fresh.FileName = u"/nowhere/NoName1.csv";
        Fresh.New = 1;
        TOpenedFileItem Changed = Stored;
        Changed.FChanged = true;
        Changed.ReadOnly = true;
        const QString Name = Q(ShortDir(Stored.FileName));
        const struct {
            const TOpenedFileItem* Item;
            int Index, Count;
            QString Caption;
        } Cases[] = {
            {nullptr, 0, 0, "Daylark"},
            {&Stored, 0, 1, "Daylark - " + Name},
            {&Fresh, 0, 1, "Daylark - NoName1.csv (New)"},
            {&Changed, 1, 3, "Daylark - (2/3) * " + Name + " (Read Only)"},
            {nullptr, 0, 2, "Daylark - (1/2)"},
        };
        for (const auto& C : Cases)
            QCOMPARE(Q(DocumentCaption(u"Daylark", C.Item, C.Index, C.Count)), C.Caption);
    }

    void editSaveEdit() {
        TRecordingPresenter P;
        TScopedPresenter Scope(P);
        const QString Name = WriteList("edit.csv", "Oslo,10.75,-59.91\r\n");
        TDocWindow W;
        QVERIFY(W.Files->OpenedFileLoadFromFile(U(Name), false));
        W.Files->OpenedFileChangeFile(W.Files);
        QCOMPARE(W.Db.DbItemCount, 1);
        const QString Clean = QStringLiteral("Daylark - ") + Q(ShortDir(U(Name)));
        QCOMPARE(W.windowTitle(), Clean);
        QVERIFY(!W.Files->Save1->isEnabled());

        W.AddPlace(14.42, -50.08);
        QCOMPARE(W.windowTitle(), QStringLiteral("Daylark - * ") + Q(ShortDir(U(Name))));
        QVERIFY(W.Files->Save1->isEnabled());
        W.Files->Save1Click();
        QCOMPARE(W.windowTitle(), Clean);
        TDb Back;
        Back.New(16, "QDlp", 0);
        QVERIFY(LoadPlaceList(Back, U(Name)));
        QCOMPARE(Back.DbItemCount, 2);

        W.AddPlace(-74, -40.7);
        QVERIFY(W.Files->ActualItem()->Changed());
        QVERIFY(P.Messages.empty());
    }

    // A copy is written and the document stays changed under its old name; a save that
    // cannot be written keeps the document changed and says so.
    void saveCopyAndFailedSave() {
        TRecordingPresenter P;
        TScopedPresenter Scope(P);
        const QString Name = WriteList("copy.csv", "Oslo,10.75,-59.91\r\n");
        const std::string Before = ReadBytes(Name);
        TDocWindow W;
        QVERIFY(W.Files->OpenedFileLoadFromFile(U(Name), false));
        W.AddPlace(1, 2);

        W.DialogAnswer = Dir + "copy2.csv";
        W.Files->SaveCopyAs1Click();
        QVERIFY(ReadBytes(Dir + "copy2.csv").find("Oslo") != std::string::npos);
        QVERIFY(W.Files->ActualItem()->Changed());
        QCOMPARE(Q(W.Files->ActualItem()->FileName), Name);

        // Under a regular file no folder can be made, even for root.
        W.DialogAnswer = Name + "/below/list.csv";
        QVERIFY(!W.Files->OpenedFileSave(W.Files->ActualItem(), true, false, false));
        QVERIFY(W.Files->ActualItem()->Changed());
        QCOMPARE(Q(W.Files->ActualItem()->FileName), Name);
        QVERIFY(AnyMessageContains(P, u"was not saved"));
        QCOMPARE(ReadBytes(Name), Before);
    }

    // Cancelling the save question keeps the document and writes nothing; No closes it
    // without writing.
    void closeQuestion() {
        TRecordingPresenter P;
        TScopedPresenter Scope(P);
        const QString Name = WriteList("close.csv", "Oslo,10.75,-59.91\r\n");
        const std::string Before = ReadBytes(Name);
        TDocWindow W;
        QVERIFY(W.Files->OpenedFileLoadFromFile(U(Name), false));
        W.AddPlace(3, 4);

        P.Answers = {2}; // Yes, No, Cancel
        QVERIFY(!W.Files->CanClose());
        QCOMPARE(W.Files->Count(), 1);
        QCOMPARE(ReadBytes(Name), Before);
        QVERIFY(AnyMessageContains(P, u"\nSave changes, you have made during last "));

        // Single-document mode: New first asks about the open document; Cancel creates nothing.
        P.Answers = {2};
        QVERIFY(!W.Files->OpenedFileNewFile(W.Files, {}, true));
        QCOMPARE(Q(W.Files->ActualItem()->FileName), Name);

        P.Answers = {1};
        W.Files->Close1Click();
        QCOMPARE(W.Files->Count(), 0);
        QCOMPARE(ReadBytes(Name), Before);
        QCOMPARE(W.windowTitle(), QStringLiteral("Daylark"));
    }

    // The recent list brings back a closed document; opening an open one makes it current.
    void reopenFromRecentList() {
        const QString A = WriteList("a.csv", "A,1,1\r\n");
        const QString B = WriteList("b.csv", "B,2,2\r\nB2,3,3\r\n");
        TDocWindow W;
        QVERIFY(W.Files->OpenedFileLoadFromFile(U(A), false));
        QVERIFY(W.Files->OpenedFileLoadFromFile(U(B), false));
        QCOMPARE(W.Files->Count(), 1);
        QVERIFY(!W.Files->OpenedFileLoadFromFile(U(B), false));
        W.Files->OpenedFileChangeFile(W.Files);

        const auto& Items = W.Files->Reopen->Items();
        QCOMPARE(Items.size(), std::size_t(2));
        QCOMPARE(Q(Items[0].FileName), B);
        QCOMPARE(Items[0].OpenedCount, 1);
        QVERIFY(Items[0].MenuItem->isChecked());
        QVERIFY(!Items[1].MenuItem->isChecked());
        QVERIFY(Items[1].MenuItem->text().startsWith(QStringLiteral("&1 ")));

        const int Before = W.ChangeFileCount;
        Items[1].MenuItem->trigger();
        QCOMPARE(Q(W.Files->ActualItem()->FileName), A);
        QCOMPARE(W.Db.DbItemCount, 1);
        QCOMPARE(W.ChangeFileCount, Before + 1);
    }

    // Another program rewrites the file: it is reloaded; with unsaved changes the save
    // question comes first.
    void outsideChange() {
        TRecordingPresenter P;
        TScopedPresenter Scope(P);
        const QString Name = WriteList("outside.csv", "A,1,1\r\n");
        TDocWindow W;
        QVERIFY(W.Files->OpenedFileLoadFromFile(U(Name), false));

        WriteOutside(Name, Header + "X,1,1\r\nY,2,2\r\n", 10);
        P.Answers = {0}; // reload it
        WatchActivated();
        QCOMPARE(W.Db.DbItemCount, 2);
        QVERIFY(!AnyMessageContains(P, u"Save changes"));

        W.AddPlace(5, 5);
        WriteOutside(Name, Header + "Z,1,1\r\n", 20);
        P.Answers = {0, 1}; // reload it; do not save the changes
        WatchActivated();
        QVERIFY(AnyMessageContains(P, u" and with the application"));
        QVERIFY(AnyMessageContains(P, u"Save changes, you have made during last "));
        QCOMPARE(W.Db.DbItemCount, 1);
        QCOMPARE(W.Db.DbItems[1].Name, std::u16string(u"Z"));
        QVERIFY(!W.Files->ActualItem()->Changed());
    }

    // The lists of the last run come back however damaged their counts are: a count beyond
    // the stored names reads only the names there, and does not stall the start.
    void damagedCountsInTheStoredLists() {
        TRecordingPresenter P;
        TScopedPresenter Scope(P);
        const QString A = WriteList("last.csv", "A,1,1\r\n");
        const QString B = WriteList("recent.csv", "B,1,1\r\n");
        const QString Ini = Dir + "damaged.ini";
        std::ofstream(Ini.toStdString(), std::ios::binary)
            << "[Reopen]\r\nCount=2147483647\r\n0=" << B.toStdString()
            << "\r\n[Opened Files]\r\nCount=2147483647\r\n0=" << A.toStdString()
            << "\r\nIndex=0\r\n";
        TConfigFile Config(U(Ini));
        MainIni = &Config;
        {
            TDocWindow W;
            QCOMPARE(W.Files->Count(), 1);
            QCOMPARE(Q(W.Files->ActualItem()->FileName), A);
            const auto& Items = W.Files->Reopen->Items();
            QCOMPARE(Items.size(), std::size_t(2));
            QCOMPARE(Q(Items[0].FileName), A);
            QCOMPARE(Q(Items[1].FileName), B);
        }
        MainIni = nullptr;
        // Written back, the counts are those of the lists.
        QCOMPARE(Config.ReadString(u"Opened Files", u"Count", u""), std::u16string(u"1"));
        QCOMPARE(Config.ReadString(u"Reopen", u"Count", u""), std::u16string(u"2"));
    }

    // Changes kept at an end without questions come back at the next start: Cancel keeps
    // them for later, No drops them, Yes makes them the list's unsaved changes again. A
    // listed copy outside the folder of kept copies is neither loaded nor deleted.
    void keptChangesAreOfferedBack() {
        TRecordingPresenter P;
        TScopedPresenter Scope(P);
        const QString List = WriteList("kept.csv", "Oslo,10.75,-59.91\r\n");
        const QString Stranger = WriteList("stranger.csv", "Nobody,1,1\r\n");
        TConfigFile Config(U(Dir + "kept.ini"));
        MainIni = &Config;
        const QDir Kept(Q(LocalAppDataDir) + "Kept");
        const auto KeepAnEdit = [&] {
            TDocWindow W;
            W.Files->OpenedFileLoadFromFile(U(List), false);
            W.AddPlace(14.42, -50.08);
            W.Files->KeepChanges();
            // The end asks nothing, and the list's file stays as it was.
            W.Files->ActualItem()->FChanged = false;
        };
        KeepAnEdit();
        QVERIFY(P.Messages.empty());
        QCOMPARE(Kept.entryList(QDir::Files).size(), 1);
        QVERIFY(ReadBytes(List).find("14.42") == std::string::npos);
        QVERIFY(ReadBytes(Kept.filePath(Kept.entryList(QDir::Files).front())).find("14.42") !=
                std::string::npos);
        Config.WriteString(u"Kept Files", u"File1", U(List));
        Config.WriteString(u"Kept Files", u"Copy1", U(Stranger));
        Config.WriteString(u"Kept Files", u"Count", u"2");
        Config.WriteString(u"Kept Files", u"CopyCount", u"2");

        const struct {
            int Answer; // Yes, No, Cancel
            bool KeepFirst;
            int Places;
            int CopiesLeft;
        } Starts[] = {{2, false, 1, 1}, {1, false, 1, 0}, {0, true, 2, 0}};
        for (const auto& S : Starts) {
            if (S.KeepFirst) KeepAnEdit();
            P.Messages.clear();
            P.Answers = {S.Answer};
            TDocWindow W;
            QCOMPARE(P.Messages.size(), std::size_t(1));
            QVERIFY(AnyMessageContains(P, u"had changes that were not saved"));
            QCOMPARE(Q(W.Files->ActualItem()->FileName), List);
            QCOMPARE(W.Db.DbItemCount, S.Places);
            QCOMPARE(W.Files->ActualItem()->Changed(), S.Places == 2);
            QCOMPARE(Kept.entryList(QDir::Files).size(), S.CopiesLeft);
            QCOMPARE(Config.SectionExists(u"Kept Files"), S.CopiesLeft > 0);
            QVERIFY(QFile::exists(Stranger));
            W.Files->Unchange();
        }
        MainIni = nullptr;
    }

    void reopenCaptionsAndLimits() {
        TReopen R;
        QMenu Menu;
        R.MountPoints = [this] {
            return std::vector<TMountPoint>{{u"/", "ext4"}, {U(Dir) + u"net/", "nfs4"}};
        };
        R.SetReopen1(&Menu);
        for (int I = 0; I < 52; ++I)
            R.AddReopenCaption(U(Dir) + u"f" + UTF8ToText(std::to_string(I)) + u".csv");
        QCOMPARE(R.ReopenCount(), TReopen::MaxReopenCount);
        QCOMPARE(R.Items().front().FileName, U(Dir) + u"f51.csv");
        QCOMPARE(R.Items().back().FileName, U(Dir) + u"f2.csv");

        R.SetReopenLimit(12);
        const auto& Items = R.Items();
        QVERIFY(Items[9].MenuItem->text().startsWith(QStringLiteral("&9 ")));
        QVERIFY(Items[10].MenuItem->text().startsWith(QStringLiteral("10 ")));
        QVERIFY(!Items[12].MenuItem);

        R.Clear();
        R.SetMultiFiles(true);
        R.SetReopenLimit(3);
        const QString Present = WriteList("present.csv", "");
        for (const std::u16string& Name : {U(Dir) + u"gone.csv", U(Dir) + u"net/remote.csv",
                                           U(Present), U(Dir) + u"x.csv", U(Dir) + u"y.csv"}) {
            R.AddReopenCaption(Name);
            R.CloseFile(Name);
        }
        R.DrawReopenCaption();
        QCOMPARE(R.OpenAll1()->text(), QStringLiteral("Open All (3)"));
        QCOMPARE(R.ReopenLimit1()->text(), QStringLiteral("Reopen Limit (3)..."));
        // gone, x and y are missing; the file on the network share is never counted.
        QCOMPARE(R.ClearIfNotExists1()->text(), QStringLiteral("Clear If Not Exists (3)"));
        R.ClearIfNotExists1Click();
        QCOMPARE(R.ReopenCount(), 2);
        QCOMPARE(R.Items()[0].Exists, reYes);
        QCOMPARE(R.Items()[1].Exists, reUnknown);
        QVERIFY(R.Items()[1].MenuItem);
    }

    // The file manager is asked on a thread of its own: the command returns at once, and
    // without a bus to ask, our own properties window follows on the interface thread.
    void propertiesDoNotHoldUpTheInterface() {
        qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + Dir + "no-bus").toLocal8Bit());
        const QString Name = WriteList("props.csv", "Oslo,10.75,-59.91\r\n");
        TDocWindow W;
        QVERIFY(W.Files->OpenedFileLoadFromFile(U(Name), false));
        QString Seen;
        QTimer Poll;
        Poll.setInterval(10);
        connect(&Poll, &QTimer::timeout, [&Seen] {
            if (auto* D = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                Seen = D->windowTitle();
                D->reject();
            }
        });
        Poll.start();
        W.Files->Properties1Click();
        QVERIFY(Seen.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(Seen, QStringLiteral("Properties"), 10000);
    }

    void filterAndNoName() {
        QCOMPARE(DialogNameFilters(PlaceListFilter()),
                 QStringList({QStringLiteral("Daylark Places (*.dlp *.csv)"),
                              QStringLiteral("All Files (*)")}));
        TDocWindow W;
        QVERIFY(W.Files->OpenedFileNewFile(W.Files, {}, true));
        QVERIFY(Q(W.Files->ActualItem()->FileName).endsWith(QStringLiteral("NoName1.csv")));
        QCOMPARE(W.windowTitle(), QStringLiteral("Daylark - NoName1.csv (New)"));
        QVERIFY(!W.Files->SaveCopyAs1->isEnabled());
    }

    // The opened-files window lists the documents; Tab moves the highlight, releasing Ctrl
    // chooses it, Escape leaves everything as it was.
    void openedFilesWindow() {
        TRecordingPresenter P;
        TScopedPresenter Scope(P);
        TDocWindow W;
        W.Files->SetMultiFiles(true);
        const QString First = WriteList("first.csv", "Oslo,10.75,-59.91\r\n");
        const QString Second = WriteList("second.csv", "Rome,12.5,-41.9\r\n");
        QVERIFY(W.Files->OpenedFileLoadFromFile(U(First), false));
        QVERIFY(W.Files->OpenedFileLoadFromFile(U(Second), false));
        W.Files->SetIndex(0);
        QCOMPARE(W.Files->OpenedFiles1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Tab));
        W.Files->OpenedFiles1->trigger();
        TfOpenedFiles* Window = W.Files->OpenedFilesWindow;
        QVERIFY(Window && Window->isVisible());
        TGridView& Grid = *Window->Grid();
        QCOMPARE(Grid.RowCount(), 2);
        // The next document is highlighted first.
        QCOMPARE(Grid.ActualRow(), 1);
        QCOMPARE(Grid.SelectionText().substr(0, 13), u"2\tsecond.csv\t");
        QTest::keyClick(&Grid, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(Grid.ActualRow(), 0);
        QTest::keyClick(&Grid, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Grid.ActualRow(), 1);
        QTest::keyRelease(&Grid, Qt::Key_Control);
        QVERIFY(!Window->isVisible());
        QCOMPARE(W.Files->Index(), 1);
        W.Files->ShowOpenedFilesWindow(1);
        QCOMPARE(Grid.ActualRow(), 0);
        QTest::keyClick(&Grid, Qt::Key_Escape);
        QVERIFY(!Window->isVisible());
        QCOMPARE(W.Files->Index(), 1);
    }
};

QTEST_MAIN(TDocumentsTest)
#include "tst_Documents.moc"
