// Daylark driven through its windows: typing coordinates, the Autoupdate switch, clicks on
// the map, the date commands and boxes, the extremes search, a restart with the settings, and
// the single instance with its command line.

#include "model/uCalculation.h"
#include "shell/uCommon.h"
#include "files/uConfigFile.h"
#include "windows/uDate.h"
#include "model/uDateSteps.h"
#include "controls/uEditBox.h"
#include "controls/uFlatButton.h"
#include "controls/uImageView.h"
#include "windows/uMain.h"
#include "windows/uMap.h"
#include "services/uMsg.h"
#include "documents/uOpenedFiles.h"
#include "numbers/uOutputFormat.h"
#include "model/uProjection.h"
#include "windows/uResults.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Keeps the messages instead of showing them, and answers questions from a queue: the index
// of the button, none (Cancel) when the queue is empty.
class TRecorder : public TMessagePresenter {
  public:
    int Present(const TMessage& Message) override {
        Texts.push_back(QString::fromStdU16String(ReplaceParams(Message.Text, Message.Param)));
        if (Answers.isEmpty()) return -1;
        return Answers.takeFirst();
    }
    QStringList Texts;
    QList<int> Answers;
};

// The buttons of the save question.
constexpr int AnswerNo = 1, AnswerCancel = 2;

QString Q(const std::u16string& S) {
    return QString::fromStdU16String(S);
}

} // namespace

class TDaylarkTest : public QObject {
    Q_OBJECT

    QTemporaryDir Home;
    TRecorder Recorder;
    TfMain* Main = nullptr;

    void Start() {
        const std::vector<std::u16string> Items = {u"daylark"};
        QVERIFY(CommonStart(0, Items));
        DisplaySettings = EnglishDisplaySettings();
        SetMessagePresenter(&Recorder);
        Main = new TfMain;
        CommonAfterCreate(Main, Items);
        Main->show();
        QVERIFY(QTest::qWaitForWindowExposed(Main));
    }

    void Stop() {
        Main->close();
        TfMain* M = Main;
        Main = nullptr;
        CommonFree([M] { delete M; });
    }

    // Replaces a box's text keystroke by keystroke, as the user types it.
    static void Type(QLineEdit* Box, const QString& Text) {
        Box->setFocus();
        Box->selectAll();
        QTest::keyClick(Box, Qt::Key_Delete);
        QTest::keyClicks(Box, Text);
    }

    void SetDate(int Year, int Month, int Day) {
        Type(Main->fDate->EditYear, QString::number(Year));
        Main->fDate->ComboBoxM->setCurrentIndex(Month - 1);
        Main->fDate->Calendar1->setSelectedDate(QDate(CalendarYear(Year), Month, Day));
    }

    TCalendarDate Shown() const {
        QDate D = Main->fDate->Calendar1->selectedDate();
        return {CalcState.Year, std::uint8_t(D.month()), std::uint8_t(D.day())};
    }

    QStringList Fields() const {
        TfResults* R = Main->fResults;
        return {R->EditSU->text(), R->EditAU->text(),        R->EditSD->text(),
                R->EditAD->text(), R->EditDayLength->text(), R->EditNightLength->text()};
    }

    static QStringList Expected(double Lon, double LatSouth, long double Zone,
                                const TCalendarDate& D) {
        TCalculationState S;
        S.Year = D.Year;
        S.TimeZone = Zone;
        TFloPoint P{Lon, LatSouth};
        TResultTexts T;
        Calculate(S, &P, D.Month, D.Day, T);
        return {Q(T.SunriseTime),   Q(T.SunriseAzimuth), Q(T.SunsetTime),
                Q(T.SunsetAzimuth), Q(T.DayLength),      Q(T.NightLength)};
    }

  private slots:
    void initTestCase() {
        QVERIFY(Home.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Home.filePath("config")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Home.filePath("runtime")));
        QDir().mkpath(Home.filePath("runtime"));
        QFile::setPermissions(Home.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Start();
    }

    void cleanupTestCase() {
        if (Main) Stop();
    }

    void init() {
        Recorder.Texts.clear();
        Recorder.Answers.clear();
    }

    void firstRunOpensTheSampleList() {
        const TOpenedFileItem* Item = Main->OpenedFiles->ActualItem();
        QVERIFY(Item);
        QVERIFY(Q(Item->FileName).endsWith("/Places/World.csv"));
        QVERIFY(Main->ComboBoxItems->count() > 400);
        QCOMPARE(Main->PanelCount->text(), QString::number(Main->ComboBoxItems->count()));
        QCOMPARE(Main->windowTitle(), QString("Daylark -  Places/World.csv"));
        QVERIFY(Main->OpenedFiles->Save1 && Main->OpenedFiles->Open1);
    }

    void typedCoordinatesGiveTheResults() {
        SetDate(2011, 6, 21);
        if (!Main->ButtonUpdate->Down()) QTest::mouseClick(Main->ButtonUpdate, Qt::LeftButton);
        Type(Main->EditCX, "14.42");
        QCOMPARE(Main->EditTZ->text(), QString("-1"));
        Type(Main->EditCY, "-50.08"); // 50.08 degrees north: the box is south-positive
        QCOMPARE(Fields(), QStringList({" 3:53:01.88", "50.43", "20:16:01.99", "309.57",
                                        "16:23:00.10", " 7:36:59.89"}));
        // Typed as 50.08 the place lies in the south, where June is winter.
        Type(Main->EditCY, "50.08");
        QCOMPARE(Fields(), Expected(14.42, 50.08, -1, {2011, 6, 21}));
        QVERIFY(Main->fResults->EditDayLength->text() < QString(" 9"));
        // A box takes expressions; a text it cannot read is reported and the value stays.
        Type(Main->EditCX, "14+25.2/60");
        QCOMPARE(Main->Place().X, 14.42);
        Recorder.Texts.clear();
        Main->EditCX->selectAll();
        QTest::keyClick(Main->EditCX, Qt::Key_ParenLeft); // replaces the selected text at once
        QCOMPARE(Main->EditCX->text(), QString("("));
        QVERIFY(!Recorder.Texts.isEmpty());
        QCOMPARE(Main->Place().X, 14.42);
    }

    void autoupdateFollowsTheLongitudeOnlyWhenDown() {
        if (!Main->ButtonUpdate->Down()) QTest::mouseClick(Main->ButtonUpdate, Qt::LeftButton);
        const std::pair<const char*, const char*> Cases[] = {
            {"14.42", "-1"}, {"-74", "5"}, {"7.5", "0"}, {"7.6", "-1"}, {"180", "-12"}};
        for (auto [Longitude, Zone] : Cases) {
            Type(Main->EditCX, Longitude);
            QCOMPARE(Main->EditTZ->text(), QString(Zone));
            QCOMPARE(double(CalcState.TimeZone), Main->EditTZ->text().toDouble());
        }
        QTest::mouseClick(Main->ButtonUpdate, Qt::LeftButton);
        QVERIFY(!Main->ButtonUpdate->Down());
        Type(Main->EditCX, "-74");
        QCOMPARE(Main->EditTZ->text(), QString("-12"));
        QCOMPARE(double(CalcState.TimeZone), -12.0);
        Type(Main->EditTZ, "3");
        QCOMPARE(double(CalcState.TimeZone), 3.0);
        QVERIFY(!Main->ButtonUpdate->Down());
        QTest::mouseClick(Main->ButtonUpdate, Qt::LeftButton);
        QVERIFY(Main->ButtonUpdate->Down());
        QCOMPARE(double(CalcState.TimeZone), 3.0); // the switch alone changes nothing
    }

    void clickAndDragOnTheMapMoveThePlace() {
        TImageView* View = Main->fMap->Image;
        QVERIFY(QTest::qWaitForWindowExposed(Main->fMap));
        const TRasterBitmap* Map = View->UserBitmap();
        QVERIFY(Map && !Map->Empty());
        auto PlaceAt = [&](QPoint P) {
            TFloPoint U = View->SToL({P.x(), P.y()});
            return PixelPlace(int(U.X), int(U.Y), Map->Width(), Map->Height());
        };
        const QPoint A(300, 200), B(340, 150);
        QTest::mouseClick(View, Qt::RightButton, {}, A);
        QTest::mousePress(View, Qt::LeftButton, {}, A);
        TFloPoint PA = PlaceAt(A);
        QCOMPARE(Main->EditCX->text(), Q(CoordinateText(PA.X)));
        QCOMPARE(Main->EditCY->text(), Q(CoordinateText(PA.Y)));
        QCOMPARE(Main->EditCX->text().toDouble(), PA.X);
        QCOMPARE(Main->PanelIndex->text(), QString("0"));
        QTest::mouseMove(View, B);
        TFloPoint PB = PlaceAt(B);
        QCOMPARE(Main->Place().X, PB.X);
        QCOMPARE(Main->Place().Y, PB.Y);
        QTest::mouseRelease(View, Qt::LeftButton, {}, B);
        QTest::mouseMove(View, A); // no button held: the place stays
        QCOMPARE(Main->Place().X, PB.X);
        QCOMPARE(Main->EditTZ->text(), Q(RealToText(AutoTimeZone(PB.X), ofDisplay)));
        QCOMPARE(Fields(), Expected(PB.X, PB.Y, AutoTimeZone(PB.X), Shown()));
        // The cross is back where the place maps to.
        TFloPoint C = Main->PosToPix(Main->Place());
        QVERIFY(std::abs(C.X - B.x()) < 1.01 && std::abs(C.Y - B.y()) < 1.01);
    }

    void dateCommandsStepOverMonthAndYearEnds() {
        SetDate(2011, 1, 31);
        Main->NextDay1->trigger();
        QCOMPARE(Shown(), (TCalendarDate{2011, 1, 31}));
        Main->NextMonth1->trigger();
        QCOMPARE(Shown(), (TCalendarDate{2011, 2, 28}));
        QCOMPARE(Main->fDate->ComboBoxM->currentIndex(), 1);
        SetDate(2011, 12, 15);
        Main->NextMonth1->trigger();
        QCOMPARE(Shown(), (TCalendarDate{2012, 1, 15}));
        QCOMPARE(Main->fDate->EditYear->text(), QString("2012"));
        QCOMPARE(Main->fDate->ComboBoxM->currentIndex(), 0);
        Main->PreviousMonth1->trigger();
        QCOMPARE(Shown(), (TCalendarDate{2011, 12, 15}));
        Main->PreviousYear1->trigger();
        QCOMPARE(Shown(), (TCalendarDate{2010, 12, 15}));
        QCOMPARE(Main->fDate->EditYear->text(), QString("2010"));
        Main->PreviousDay1->trigger();
        QCOMPARE(Shown(), (TCalendarDate{2010, 12, 14}));
        // The month box: a day the month lacks becomes the 28th.
        SetDate(2012, 1, 31);
        Main->fDate->ComboBoxM->setCurrentIndex(1);
        QCOMPARE(Shown(), (TCalendarDate{2012, 2, 28}));
        // The year box: any year, with the calendar on the substitute year.
        const std::pair<const char*, std::pair<int, int>> Years[] = {{"12011", {12011, 2011}},
                                                                     {"0", {0, 2000}},
                                                                     {"-1", {-1, 9999}},
                                                                     {"2000+11", {2011, 2011}}};
        for (auto [Text, Want] : Years) {
            Type(Main->fDate->EditYear, Text);
            QCOMPARE(CalcState.Year, Want.first);
            QCOMPARE(Main->fDate->Calendar1->selectedDate().year(), Want.second);
        }
        QCOMPARE(Fields(), Expected(Main->Place().X, Main->Place().Y, CalcState.TimeZone, Shown()));
        Main->Today1->trigger();
        QCOMPARE(Main->fDate->Calendar1->selectedDate(), QDate::currentDate());
        QVERIFY(!Main->Today1->isEnabled());
        QVERIFY(!Main->fDate->ButtonToday->isEnabled());
        Main->NextDay1->trigger();
        QCOMPARE(Main->Today1->isEnabled(),
                 Main->fDate->Calendar1->selectedDate() != QDate::currentDate());
    }

    void extremesSearchMovesTheDate() {
        if (!Main->ButtonUpdate->Down()) QTest::mouseClick(Main->ButtonUpdate, Qt::LeftButton);
        Type(Main->EditCX, "14.42");
        Type(Main->EditCY, "-50.08");
        SetDate(2011, 9, 25);
        Main->ShortestDay1->trigger();
        QVERIFY(std::abs(DayNumber(Shown()) - DayNumber({2011, 12, 22})) <= 1);
        QCOMPARE(Main->fDate->ComboBoxM->currentIndex(), 11);
        QCOMPARE(Fields(), Expected(14.42, -50.08, -1, Shown()));
        SetDate(2011, 9, 25);
        Main->LongestDay1->trigger();
        QVERIFY(std::abs(DayNumber(Shown()) - DayNumber({2012, 6, 20})) <= 1);
        QCOMPARE(Main->fDate->EditYear->text(), QString("2012"));
        // At 69.6 degrees north neither search finds a day: the date stays.
        Type(Main->EditCY, "-69.6");
        SetDate(2011, 9, 25);
        Main->ShortestDay1->trigger();
        Main->LongestDay1->trigger();
        QCOMPARE(Shown(), (TCalendarDate{2011, 9, 25}));
    }

    void settingsSurviveARestart() {
        if (Main->ButtonUpdate->Down()) QTest::mouseClick(Main->ButtonUpdate, Qt::LeftButton);
        Type(Main->EditCX, "-74.25");
        Type(Main->EditCY, "-40.5");
        Type(Main->EditTZ, "4.5");
        SetDate(2015, 3, 14);
        Main->Cross1->trigger();
        Main->Date2->trigger(); // hides the date window
        QVERIFY(!Main->fDate->isVisible());
        // Small enough to stay inside the offscreen screen, which the windows keep to.
        Main->fMap->setGeometry(123, 145, 300, 200);
        QPoint MapPos = Main->fMap->pos();
        Stop();

        Start();
        QCOMPARE(Main->EditCX->text(), QString("-74.25"));
        QCOMPARE(Main->EditCY->text(), QString("-40.5"));
        QCOMPARE(Main->EditTZ->text(), QString("4.5"));
        QVERIFY(!Main->ButtonUpdate->Down());
        QCOMPARE(Shown(), (TCalendarDate{2015, 3, 14}));
        QCOMPARE(Main->fDate->EditYear->text(), QString("2015"));
        QVERIFY(!Main->Cross1->isChecked());
        QVERIFY(Main->TimeZone1->isChecked());
        QVERIFY(!Main->Date2->isChecked());
        QVERIFY(!Main->fDate->isVisible());
        QVERIFY(Main->fMap->isVisible());
        QCOMPARE(Main->fMap->pos(), MapPos);
        QCOMPARE(Main->fMap->size(), QSize(300, 200));
        QCOMPARE(Fields(), Expected(-74.25, -40.5, 4.5, {2015, 3, 14}));
        // A value without an exact binary form shows as typed.
        Type(Main->EditCX, "14.42");
        Main->DrawEdits();
        QCOMPARE(Main->EditCX->text(), QString("14.42"));
    }

    void closingWithAChangedListAsksFirst() {
        const int Count = Main->ComboBoxItems->count();
        Type(Main->EditCX, "12.5");
        Type(Main->ComboBoxItems->lineEdit(), "Somewhere");
        QTest::mouseClick(Main->ButtonAdd, Qt::LeftButton);
        QCOMPARE(Main->ComboBoxItems->count(), Count + 1);
        QCOMPARE(Main->windowTitle(), QString("Daylark -  * Places/World.csv"));

        const std::u16string Before = MainIni->ReadString(u"Options", u"Longitude", u"");
        Recorder.Answers = {AnswerCancel};
        QVERIFY(!Main->close());
        QVERIFY(Main->isVisible());
        QVERIFY(Recorder.Texts.join("|").contains("Save changes, you have made during last"));
        QCOMPARE(MainIni->ReadString(u"Options", u"Longitude", u""), Before);

        // Not saving closes the program; the next start reopens the list as it is on disk.
        Recorder.Answers = {AnswerNo};
        Stop();
        Start();
        QCOMPARE(Main->ComboBoxItems->count(), Count);
        QVERIFY(Q(Main->OpenedFiles->ActualItem()->FileName).endsWith("/Places/World.csv"));
        QCOMPARE(Main->EditCX->text(), QString("12.5"));
    }

    void aSecondStartHandsOverItsCommandLine() {
        const QString Program = qEnvironmentVariable("DAYLARK_PROGRAM");
        if (Program.isEmpty()) QSKIP("DAYLARK_PROGRAM names no program");
        // This test's own window holds the instance while it runs; the programs started here
        // would hand their command lines to it.
        if (Main) Stop();
        QProcess First;
        First.start(Program, {});
        QVERIFY(First.waitForStarted());
        // The first one listens once its window is up; until then a second start would be
        // the only one. Wait for the socket of the instance guard.
        QDir Runtime(Home.filePath("runtime/Daylark"));
        QTRY_VERIFY_WITH_TIMEOUT(!Runtime.entryList(QDir::System).isEmpty(), 20000);
        QProcess Second;
        Second.start(Program, {"-Minimized"});
        QVERIFY(Second.waitForFinished(20000));
        QCOMPARE(Second.exitCode(), 1);
        QCOMPARE(First.state(), QProcess::Running);
        QProcess Exit;
        Exit.start(Program, {"-Exit"});
        QVERIFY(Exit.waitForFinished(20000));
        QCOMPARE(Exit.exitCode(), 1);
        QVERIFY(First.waitForFinished(20000));
        QCOMPARE(First.exitCode(), 0);
    }
};

QTEST_MAIN(TDaylarkTest)
#include "tst_Daylark.moc"
