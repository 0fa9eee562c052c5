// Windows, menus and controls through the dictionary: each text once, whatever walks it again
// (the start-up pass, the first showing, a later showing), the user's own data and the texts
// kept as names left alone.

#include "controls/uGridView.h"
#include "controls/uTranslateForms.h"
#include "files/uDictionary.h"
#include "files/uFiles.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class TTranslateFormsTest : public QObject {
    Q_OBJECT

    QTemporaryDir Folder;

  private slots:
    void initTestCase() {
        // A Czech locale and a Czech file beside the "program"; no configuration, so the
        // locale's language is the choice. "Map" becomes "Map Map", so that a text translated
        // twice shows it.
        QVERIFY(Folder.isValid());
        qunsetenv("LC_ALL");
        qunsetenv("LC_MESSAGES");
        qputenv("LANG", "cs_CZ.UTF-8");
        QDir().mkpath(Folder.filePath("Languages"));
        QFile File(Folder.filePath("Languages/Czech.csv"));
        QVERIFY(File.open(QIODevice::WriteOnly));
        File.write("\xEF\xBB\xBFOpen,Otevřít\nMap,Map Map\nHint,Nápověda\nPlace,Místo\n");
        File.close();
        ExeDir = Folder.path().toStdU16String() + u"/";
        CreateDictionary();
        QCOMPARE(Dictionary->LanguageIndex, 0);
        InstallFormTranslator();
    }

    void cleanupTestCase() { FreeDictionary(); }

    void everyTextOnceAndDataLeftAlone() {
        QWidget Form;
        Form.setObjectName("fTest");
        Form.setWindowTitle("Map");
        auto* Bar = new QMenuBar(&Form);
        QMenu* Menu = Bar->addMenu("&Map");
        QAction* Item = Menu->addAction("&Open...");
        Item->setToolTip("Hint");
        QMenu* Sub = Menu->addMenu("Map");
        QAction* Plain = Sub->addAction("Open");
        QAction* Name = Sub->addAction("Map");
        MarkTranslated(Name);
        auto* Label = new QLabel("Map", &Form);
        Label->adjustSize();
        const int Width = Label->width();
        Label->setToolTip("Hint");
        auto* Button = new QPushButton("&Open", &Form);
        auto* Places = new QComboBox(&Form);
        Places->setEditable(true);
        Places->addItems({"Open", "Map"});
        auto* Choice = new QComboBox(&Form);
        Choice->addItems({"Open", "Map"});
        Choice->setCurrentIndex(1);
        auto* Grid = new TGridView(&Form);
        Grid->AddColumn(u"Place", 80);

        for (int Pass = 0; Pass < 2; ++Pass) {
            TranslateForm(&Form);
            Form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&Form));
            Menu->popup({0, 0});
            Menu->hide();
            Form.hide();
        }
        QCOMPARE(Form.windowTitle(), QString("Map Map"));
        QCOMPARE(Menu->title(), QString("Map Map"));
        QCOMPARE(Item->text(), QString("Otevřít..."));
        QCOMPARE(Item->toolTip(), QString("Nápověda"));
        QCOMPARE(Sub->title(), QString("Map Map"));
        QCOMPARE(Plain->text(), QString("Otevřít"));
        QCOMPARE(Name->text(), QString("Map"));
        QCOMPARE(Label->text(), QString("Map Map"));
        QVERIFY(Label->width() > Width);
        QCOMPARE(Label->toolTip(), QString("Nápověda"));
        QCOMPARE(Button->text(), QString("Otevřít"));
        QCOMPARE(Places->itemText(0), QString("Open"));
        QCOMPARE(Choice->itemText(0), QString("Otevřít"));
        QCOMPARE(Choice->currentIndex(), 1);
        QCOMPARE(Grid->Column(0).Caption, std::u16string(u"Místo"));
    }

    void theMainWindowKeepsItsCaption() {
        QWidget Main;
        Main.setObjectName("fMain");
        Main.setWindowTitle("Map");
        auto* Label = new QLabel("Map", &Main);
        TranslateForm(&Main);
        QCOMPARE(Main.windowTitle(), QString("Map"));
        QCOMPARE(Label->text(), QString("Map Map"));
    }

    void aWindowShownLaterAppearsTranslated() {
        QWidget Owner;
        TranslateForm(&Owner);
        // A dialog made on demand, after the start-up pass, and one whose texts are kept.
        auto* Dialog = new QDialog(&Owner);
        auto* Label = new QLabel("Open", Dialog);
        auto* Kept = new QDialog(&Owner);
        auto* KeptLabel = new QLabel("Open", Kept);
        MarkTranslated(Kept);
        Dialog->show();
        Kept->show();
        QCOMPARE(Label->text(), QString("Otevřít"));
        QCOMPARE(KeptLabel->text(), QString("Open"));
        // A control added to a shown window is translated when the window shows again.
        auto* Added = new QLabel("Map", Dialog);
        Dialog->hide();
        Dialog->show();
        QCOMPARE(Added->text(), QString("Map Map"));
        QCOMPARE(Label->text(), QString("Otevřít"));
    }
};

QTEST_MAIN(TTranslateFormsTest)
#include "tst_TranslateForms.moc"
