// Daylark driven through its windows: typing coordinates, the Autoupdate switch, clicks on
// the map, the date commands and boxes, the extremes search, the place-list window, a restart
// with the settings, the update check and the About window, the single instance with its
// command line, and the end on a signal.
//
// Run with DAYLARK_CHANGED_PROGRAM set, this file is the program itself with one place added by
// hand to the sample list of a first run; it prints the windows' places and "changed" and waits to
// be ended.

#include "../files/TestHttpServer.h"
#include "ProgramSession.h"

#include "controls/uAPI.h"
#include "controls/uEditBox.h"
#include "controls/uFlatButton.h"
#include "controls/uGridView.h"
#include "controls/uImageView.h"
#include "controls/ufFindDialog.h"
#include "documents/uOpenedFiles.h"
#include "files/uConfigFile.h"
#include "files/uProjectInfo.h"
#include "model/uCalculation.h"
#include "model/uDateSteps.h"
#include "model/uPlaceRows.h"
#include "model/uProjection.h"
#include "numbers/uOutputFormat.h"
#include "services/uMsg.h"
#include "services/uStatistics.h"
#include "shell/uCommon.h"
#include "shell/uProgram.h"
#include "shell/uUpdateCheck.h"
#include "text/uCharset.h"
#include "windows/uAbout.h"
#include "windows/uDate.h"
#include "windows/uMain.h"
#include "windows/uMap.h"
#include "windows/uPlaceList.h"
#include "windows/uResults.h"
#include "windows/uSplash.h"
#include "windows/ufOptions.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <string_view>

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
    // The web site of the update check; it offers the program's own version.
    TTestHttpServer Web;
    TfMain* Main = nullptr;

    // The windows' controls, found by their names as a user finds them by their labels.
    template <class T = QWidget> T* Child(const char* Name) const {
        return ProgramChild<T>(Main, Name);
    }
    QLineEdit* Edit(const char* Name) const { return Child<QLineEdit>(Name); }
    QAction* Item(const char* Name) const { return Child<QAction>(Name); }
    TFlatButton* Button(const char* Name) const { return Child<TFlatButton>(Name); }
    QComboBox* Places() const { return Child<QComboBox>("ComboBoxItems"); }
    QCalendarWidget* Calendar() const { return Child<QCalendarWidget>("Calendar1"); }
    TOpenedFiles* Files() const { return Main->findChild<TOpenedFiles*>(); }
    TMainController& Controller() const { return Main->Controller(); }

    void Start(const std::vector<std::u16string>& Items = {u"daylark"}) {
        StartProgram(Main, &Recorder, TNumbers::English, Items);
        if (QTest::currentTestFailed()) return;
        // A first run opens the global options beside the window; the scenarios close them.
        if (IsFirstRun()) {
            QPointer<TfOptions> Options;
            QTRY_VERIFY((Options = Main->findChild<TfOptions*>("fOptions")) &&
                        Options->isVisible());
            QCOMPARE(Options->windowTitle(), QString("Global Options"));
            Options->reject();
            QTRY_VERIFY(!Options);
            Main->activateWindow();
            QTRY_VERIFY(Main->isActiveWindow());
        }
    }

    void Stop() { StopProgram(Main); }

    static void Type(QLineEdit* Box, const QString& Text) { TypeInto(Box, Text); }

    void SetDate(int Year, int Month, int Day) {
        Type(Edit("EditYear"), QString::number(Year));
        Child<QComboBox>("ComboBoxM")->setCurrentIndex(Month - 1);
        Calendar()->setSelectedDate(QDate(CalendarYear(Year), Month, Day));
    }

    TCalendarDate Shown() const {
        QDate D = Calendar()->selectedDate();
        return {Controller().State.Year, std::uint8_t(D.month()), std::uint8_t(D.day())};
    }

    QStringList Fields() const {
        TfResults* R = Child<TfResults>("fResults");
        return {R->EditSU->text(), R->EditAU->text(),        R->EditSD->text(),
                R->EditAD->text(), R->EditDayLength->text(), R->EditNightLength->text()};
    }

    // The place-list window, opened from the View menu when it is not shown.
    TGridView* PlaceGrid() {
        if (!Item("PlaceList1")->isChecked()) Item("PlaceList1")->trigger();
        TfPlaceList* List = Child<TfPlaceList>("fPlaceList");
        if (!QTest::qWaitForWindowExposed(List)) qFatal("the place list does not show");
        return List->Grid;
    }

    // A click on the header of the column at display position P (Ctrl adds a sort key).
    static void ClickHeader(TGridView* Grid, int P, Qt::KeyboardModifiers Keys = {}) {
        int X = 0;
        for (int I = 0; I < P; ++I)
            X += Grid->Column(Grid->ColumnOrder()[std::size_t(I)]).RealWidth;
        const int Column = Grid->ColumnOrder()[std::size_t(P)];
        X += Grid->Column(Column).RealWidth / 2;
        QTest::mouseClick(Grid, Qt::LeftButton, Keys, QPoint(X, Grid->RowHeight() / 2));
    }

    // The places as the grid shows them, top down.
    std::vector<TDbItem> ShownPlaces(TGridView* Grid) const {
        std::vector<TDbItem> Shown;
        for (int P = 0; P < Grid->FilteredRowCount(); ++P)
            Shown.push_back(
                Controller().Db.DbItems[std::size_t(Grid->RowOrder()[std::size_t(P)]) + 1]);
        return Shown;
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
        qputenv("XDG_DATA_HOME", QFile::encodeName(Home.filePath("data")));
        QDir().mkpath(Home.filePath("runtime"));
        QFile::setPermissions(Home.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Web.Serve("/version.txt", TextToUTF8(ProjectInfo(piProductVersion)) + "\n");
        SetUpdateAddress(Web.Root());
        // A downloaded package is "opened" by a program that does nothing.
        ShellOpenProgram = "true";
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
        const TOpenedFileItem* Item = Files()->ActualItem();
        QVERIFY(Item);
        QVERIFY(Q(Item->FileName).endsWith("/Places/World.csv"));
        QVERIFY(Places()->count() > 400);
        QCOMPARE(Child<QLabel>("PanelCount")->text(), QString::number(Places()->count()));
        QCOMPARE(Main->windowTitle(), QString("Daylark - Places/World.csv"));
        QVERIFY(Files()->Save1 && Files()->Open1);
        // The results, date and map windows belong to the main window as its tool windows.
        for (const char* Name : {"fResults", "fDate", "fMap"}) {
            QCOMPARE(Child(Name)->windowType(), Qt::Tool);
            QCOMPARE(Child(Name)->parentWidget(), Main);
        }
        // The window starts with no box focused, so that the letter short cuts act at once.
        QVERIFY(!qobject_cast<QLineEdit*>(Main->focusWidget()));
        // The four windows open side by side inside the screen's available area, the main
        // window at its top left.
        const QRect Area = Main->screen()->availableGeometry();
        const QList<QWidget*> Windows = {Main, Child("fResults"), Child("fDate"), Child("fMap")};
        for (qsizetype I = 0; I < Windows.size(); ++I) {
            const QRect Frame = Windows[I]->frameGeometry();
            QVERIFY2(Windows[I]->isVisible(), qPrintable(Windows[I]->objectName()));
            QVERIFY2(Area.contains(Frame), qPrintable(Windows[I]->objectName()));
            for (qsizetype J = 0; J < I; ++J)
                QVERIFY2(!Frame.intersects(Windows[J]->frameGeometry()),
                         qPrintable(Windows[I]->objectName() + " " + Windows[J]->objectName()));
        }
        QCOMPARE(Main->frameGeometry().topLeft(), Area.topLeft());
        // Buttons and number boxes carry hints, also once their faces are painted, and the
        // menus show the hints of their items.
        for (QWidget* W : Windows)
            for (QWidget* C : W->findChildren<QWidget*>())
                if (qobject_cast<TFlatButton*>(C) || qobject_cast<TEditBox*>(C))
                    QVERIFY2(!C->toolTip().isEmpty(), qPrintable(C->objectName()));
        for (const char* Name : {"ShortestDay1", "TimeZone1", "GotoCross1", "SaveCopyAs1"})
            QVERIFY2(!this->Item(Name)->toolTip().isEmpty(), Name);
        QVERIFY(Child<QMenu>("Date1")->toolTipsVisible());
    }

    // Global Options...: switching start at logon on writes the autostart entry, off removes
    // it; the first run put the program into the application menu.
    void globalOptionsWriteAndRemoveTheLogonEntry() {
        QVERIFY(QFile::exists(Home.filePath("data/applications/Daylark.desktop")));
        const QString Entry = Home.filePath("config/autostart/Daylark.desktop");
        const auto Toggle = [this] {
            QTimer::singleShot(0, [] {
                auto* Dialog = qobject_cast<TfOptions*>(QApplication::activeModalWidget());
                QVERIFY(Dialog);
                QCOMPARE(Dialog->windowTitle(), QString("Global Options"));
                auto* Box = Dialog->findChild<QCheckBox*>("RunAfterStartUp");
                QVERIFY(Box);
                QTest::mouseClick(Box, Qt::LeftButton, {}, QPoint(4, Box->height() / 2));
                QVERIFY(Dialog->ButtonApply->isEnabled());
                Dialog->ButtonOk->click();
            });
            Item("GlobalOptions1")->trigger();
            Main->activateWindow();
            QTRY_VERIFY(Main->isActiveWindow());
        };
        Toggle();
        QVERIFY(QFile::exists(Entry));
        QFile File(Entry);
        QVERIFY(File.open(QIODevice::ReadOnly));
        QVERIFY(File.readAll().contains("-Minimized"));
        File.close();
        Toggle();
        QVERIFY(!QFile::exists(Entry));
    }

    void typedCoordinatesGiveTheResults() {
        SetDate(2011, 6, 21);
        if (!Button("ButtonUpdate")->Down())
            QTest::mouseClick(Button("ButtonUpdate"), Qt::LeftButton);
        Type(Edit("EditCX"), "14.42");
        QCOMPARE(Edit("EditTZ")->text(), QString("-1"));
        Type(Edit("EditCY"), "-50.08"); // 50.08 degrees north: the box is south-positive
        QCOMPARE(Fields(), QStringList({" 3:53:01.88", "50.43", "20:16:01.99", "309.57",
                                        "16:23:00.10", " 7:36:59.89"}));
        // Typed as 50.08 the place lies in the south, where June is winter.
        Type(Edit("EditCY"), "50.08");
        QCOMPARE(Fields(), Expected(14.42, 50.08, -1, {2011, 6, 21}));
        QVERIFY(Child<TfResults>("fResults")->EditDayLength->text() < QString(" 9"));
        // A box takes expressions, typed key by key without a dialog on the half-typed ones.
        Type(Edit("EditCX"), "14+25.2/60");
        QCOMPARE(Controller().Place().X, 14.42);
        QVERIFY(Recorder.Texts.isEmpty());
    }

    // Texts that do not read yet keep the last good value and mark the box, never a dialog
    // and never the focus; leaving the box or Enter puts the last good text back.
    void numberBoxesNeverInterruptTyping() {
        struct Case {
            const char* Box;
            QString Text;
            QString LastGood;
        };
        const Case Cases[] = {{"EditCX", "-74", ""},       {"EditCY", "14+25/60", ""},
                              {"EditCX", "abc", "-74"},    {"EditTZ", "3q", "3"},
                              {"EditTZ", "-1.5x", "-1.5"}, {"EditYear", "2011x", "2011"}};
        if (Button("ButtonUpdate")->Down())
            QTest::mouseClick(Button("ButtonUpdate"), Qt::LeftButton);
        for (const Case& C : Cases) {
            TEditBox* Box = Child<TEditBox>(C.Box);
            Type(Box, C.Text);
            QVERIFY2(Recorder.Texts.isEmpty(), qPrintable(Recorder.Texts.join('|')));
            QCOMPARE(Box->window()->focusWidget(), Box);
            QCOMPARE(Box->text(), C.Text);
            const bool Reads = Box->Problem().isEmpty();
            if (!Reads) QCOMPARE(Box->toolTip(), Box->Problem());
            if (!C.LastGood.isEmpty()) QVERIFY(!Reads);
            QTest::keyClick(Box, Qt::Key_Return);
            QVERIFY(Box->Problem().isEmpty());
            if (!C.LastGood.isEmpty()) QCOMPARE(Box->text(), C.LastGood);
        }
        QCOMPARE(Controller().Place().X, -74.0);
        QCOMPARE(Controller().Place().Y, 14 + 25 / 60.0);
        QCOMPARE(Controller().State.TimeZone, -1.5L);
        QCOMPARE(Controller().State.Year, 2011);
        // Leaving by the focus restores just as Enter does.
        Type(Edit("EditCY"), "14+");
        QVERIFY(!Child<TEditBox>("EditCY")->Problem().isEmpty());
        Edit("EditCX")->setFocus();
        QCOMPARE(Edit("EditCY")->text(), QString("14")); // "14" read on the way to "14+"
        QTest::mouseClick(Button("ButtonUpdate"), Qt::LeftButton);
    }

    void autoupdateFollowsTheLongitudeOnlyWhenDown() {
        if (!Button("ButtonUpdate")->Down())
            QTest::mouseClick(Button("ButtonUpdate"), Qt::LeftButton);
        const std::pair<const char*, const char*> Cases[] = {
            {"14.42", "-1"}, {"-74", "5"}, {"7.5", "0"}, {"7.6", "-1"}, {"180", "-12"}};
        for (auto [Longitude, Zone] : Cases) {
            Type(Edit("EditCX"), Longitude);
            QCOMPARE(Edit("EditTZ")->text(), QString(Zone));
            QCOMPARE(double(Controller().State.TimeZone), Edit("EditTZ")->text().toDouble());
        }
        QTest::mouseClick(Button("ButtonUpdate"), Qt::LeftButton);
        QVERIFY(!Button("ButtonUpdate")->Down());
        Type(Edit("EditCX"), "-74");
        QCOMPARE(Edit("EditTZ")->text(), QString("-12"));
        QCOMPARE(double(Controller().State.TimeZone), -12.0);
        Type(Edit("EditTZ"), "3");
        QCOMPARE(double(Controller().State.TimeZone), 3.0);
        QVERIFY(!Button("ButtonUpdate")->Down());
        QTest::mouseClick(Button("ButtonUpdate"), Qt::LeftButton);
        QVERIFY(Button("ButtonUpdate")->Down());
        QCOMPARE(double(Controller().State.TimeZone), 3.0); // the switch alone changes nothing
    }

    // States show for what they are: the Autoupdate switch is a checked button when down, no
    // button of the main window takes Enter, and the Fit items of the Zoom menu can act once
    // the map has its picture.
    void statesAreClear() {
        TFlatButton* Update = Button("ButtonUpdate");
        for (int Click = 0; Click < 2; ++Click) {
            QVERIFY(Update->isCheckable());
            QCOMPARE(Update->isChecked(), Update->Down());
            QTest::mouseClick(Update, Qt::LeftButton);
        }
        for (TFlatButton* B : Main->findChildren<TFlatButton*>())
            QVERIFY2(!B->isDefault() && !B->autoDefault(), qPrintable(B->objectName()));
        for (const char* Fit : {"FitImage", "FitWidth", "FitHeight"})
            QVERIFY2(Item(Fit)->isEnabled(), Fit);
    }

    void clickAndDragOnTheMapMoveThePlace() {
        TImageView* View = Child<TfMap>("fMap")->Image;
        QVERIFY(QTest::qWaitForWindowExposed(Child<TfMap>("fMap")));
        // Room for the points below, whatever size the map opened at.
        Child<TfMap>("fMap")->resize(500, 300);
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
        QCOMPARE(Edit("EditCX")->text(), Q(CoordinateText(PA.X)));
        QCOMPARE(Edit("EditCY")->text(), Q(CoordinateText(PA.Y)));
        QCOMPARE(Edit("EditCX")->text().toDouble(), PA.X);
        QCOMPARE(Child<QLabel>("PanelIndex")->text(), QString("0"));
        QTest::mouseMove(View, B);
        TFloPoint PB = PlaceAt(B);
        QCOMPARE(Controller().Place().X, PB.X);
        QCOMPARE(Controller().Place().Y, PB.Y);
        QTest::mouseRelease(View, Qt::LeftButton, {}, B);
        QTest::mouseMove(View, A); // no button held: the place stays
        QCOMPARE(Controller().Place().X, PB.X);
        QCOMPARE(Edit("EditTZ")->text(), Q(RealToText(AutoTimeZone(PB.X), ofDisplay)));
        QCOMPARE(Fields(), Expected(PB.X, PB.Y, AutoTimeZone(PB.X), Shown()));
        // The cross is back where the place maps to.
        TFloPoint C = Main->PosToPix(Controller().Place());
        QVERIFY(std::abs(C.X - B.x()) < 1.01 && std::abs(C.Y - B.y()) < 1.01);
    }

    void dateCommandsStepOverMonthAndYearEnds() {
        SetDate(2011, 1, 31);
        Item("NextDay1")->trigger();
        QCOMPARE(Shown(), (TCalendarDate{2011, 1, 31}));
        Item("NextMonth1")->trigger();
        QCOMPARE(Shown(), (TCalendarDate{2011, 2, 28}));
        QCOMPARE(Child<QComboBox>("ComboBoxM")->currentIndex(), 1);
        SetDate(2011, 12, 15);
        Item("NextMonth1")->trigger();
        QCOMPARE(Shown(), (TCalendarDate{2012, 1, 15}));
        QCOMPARE(Edit("EditYear")->text(), QString("2012"));
        QCOMPARE(Child<QComboBox>("ComboBoxM")->currentIndex(), 0);
        Item("PreviousMonth1")->trigger();
        QCOMPARE(Shown(), (TCalendarDate{2011, 12, 15}));
        Item("PreviousYear1")->trigger();
        QCOMPARE(Shown(), (TCalendarDate{2010, 12, 15}));
        QCOMPARE(Edit("EditYear")->text(), QString("2010"));
        Item("PreviousDay1")->trigger();
        QCOMPARE(Shown(), (TCalendarDate{2010, 12, 14}));
        // The month box: a day the month lacks becomes the 28th.
        SetDate(2012, 1, 31);
        Child<QComboBox>("ComboBoxM")->setCurrentIndex(1);
        QCOMPARE(Shown(), (TCalendarDate{2012, 2, 28}));
        // The year box: any year, with the calendar on the substitute year.
        const std::pair<const char*, std::pair<int, int>> Years[] = {{"12011", {12011, 2011}},
                                                                     {"0", {0, 2000}},
                                                                     {"-1", {-1, 9999}},
                                                                     {"2000+11", {2011, 2011}}};
        for (auto [Text, Want] : Years) {
            Type(Edit("EditYear"), Text);
            QCOMPARE(Controller().State.Year, Want.first);
            QCOMPARE(Calendar()->selectedDate().year(), Want.second);
        }
        QCOMPARE(Fields(), Expected(Controller().Place().X, Controller().Place().Y,
                                    Controller().State.TimeZone, Shown()));
        Item("Today1")->trigger();
        QCOMPARE(Calendar()->selectedDate(), QDate::currentDate());
        QVERIFY(!Item("Today1")->isEnabled());
        QVERIFY(!Button("ButtonToday")->isEnabled());
        Item("NextDay1")->trigger();
        QCOMPARE(Item("Today1")->isEnabled(), Calendar()->selectedDate() != QDate::currentDate());
    }

    void extremesSearchMovesTheDate() {
        if (!Button("ButtonUpdate")->Down())
            QTest::mouseClick(Button("ButtonUpdate"), Qt::LeftButton);
        Type(Edit("EditCX"), "14.42");
        Type(Edit("EditCY"), "-50.08");
        SetDate(2011, 9, 25);
        Item("ShortestDay1")->trigger();
        QVERIFY(std::abs(JulianDayNumber(Shown()) - JulianDayNumber({2011, 12, 22})) <= 1);
        QCOMPARE(Child<QComboBox>("ComboBoxM")->currentIndex(), 11);
        QCOMPARE(Fields(), Expected(14.42, -50.08, -1, Shown()));
        SetDate(2011, 9, 25);
        Item("LongestDay1")->trigger();
        QVERIFY(std::abs(JulianDayNumber(Shown()) - JulianDayNumber({2012, 6, 20})) <= 1);
        QCOMPARE(Edit("EditYear")->text(), QString("2012"));
        // At 69.6 degrees north neither search finds a day: the date stays.
        Type(Edit("EditCY"), "-69.6");
        SetDate(2011, 9, 25);
        Item("ShortestDay1")->trigger();
        Item("LongestDay1")->trigger();
        QCOMPARE(Shown(), (TCalendarDate{2011, 9, 25}));
    }

    void twilightRowsAndPolarPeriods() {
        if (!Button("ButtonUpdate")->Down())
            QTest::mouseClick(Button("ButtonUpdate"), Qt::LeftButton);
        Type(Edit("EditCX"), "15.63");
        Type(Edit("EditCY"), "-78.22"); // Longyearbyen
        SetDate(2011, 1, 5);
        TfResults* R = Child<TfResults>("fResults");
        QCOMPARE(R->LabelPolar->text(),
                 QString("Polar night since 27 Oct, sunrise on 16 Feb: 112 days"));
        QCOMPARE(R->EditDawn[0]->text(), QString("no twilight"));
        QCOMPARE(R->EditNoonAltitude->text(), QString("-10.83"));
        Item("PolarEnd1")->trigger();
        QCOMPARE(Shown(), (TCalendarDate{2011, 2, 16}));
        QCOMPARE(R->LabelPolar->text(), QString());
        // The classic look: the rows hide and the window takes its classic height.
        const int Tall = R->height();
        Item("Twilight1")->trigger();
        QVERIFY(!R->PanelTwilight->isVisibleTo(R));
        QVERIFY(R->height() < Tall);
        Item("Twilight1")->trigger();
        QVERIFY(R->PanelTwilight->isVisibleTo(R));
        QCOMPARE(R->height(), Tall);
        // Earliest sunset and latest sunrise at Prague, after the autumn equinox.
        Type(Edit("EditCX"), "14.42");
        Type(Edit("EditCY"), "-50.08");
        SetDate(2011, 9, 25);
        Item("EarliestSunset1")->trigger();
        QCOMPARE(Shown(), (TCalendarDate{2011, 12, 12}));
        Item("LatestSunrise1")->trigger();
        QCOMPARE(Shown(), (TCalendarDate{2011, 12, 31}));
    }

    // Keys act where the menu shows them: Shift+S searches when no box has the focus and is
    // typed as a letter when one has; Up and Down step the boxes; the date and zoom keys work
    // from the date window as well.
    void keysWorkWhereTheMenuShowsThem() {
        Type(Edit("EditCX"), "14.42");
        Type(Edit("EditCY"), "-50.08");
        SetDate(2011, 9, 25);
        Type(Edit("EditCX"), "14.42");
        QTest::keyClick(Edit("EditCX"), 'S', Qt::ShiftModifier);
        QCOMPARE(Edit("EditCX")->text(), QString("14.42S"));
        QCOMPARE(Shown(), (TCalendarDate{2011, 9, 25}));
        QTest::keyClick(Edit("EditCX"), Qt::Key_Return);
        QCOMPARE(Edit("EditCX")->text(), QString("14.42"));
        Main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Main));
        QWidget* Face = Child<QLabel>("LabelPlace")->parentWidget();
        QTest::mouseClick(Face, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(!qobject_cast<QLineEdit*>(Main->focusWidget()));
        QTest::keyClick(Main->focusWidget(), 'S', Qt::ShiftModifier);
        QVERIFY(std::abs(JulianDayNumber(Shown()) - JulianDayNumber({2011, 12, 22})) <= 1);

        Edit("EditCX")->setFocus();
        QTest::keyClick(Edit("EditCX"), Qt::Key_Up);
        QCOMPARE(Controller().Place().X, 15.42);
        QTest::keyClick(Edit("EditCY"), Qt::Key_Down);
        QCOMPARE(Controller().Place().Y, -51.08);
        QTest::keyClick(Edit("EditYear"), Qt::Key_Up);
        QCOMPARE(Edit("EditYear")->text(), QString("2012"));

        SetDate(2011, 9, 25);
        QCalendarWidget* InDateWindow = Calendar();
        const struct {
            Qt::Key Key;
            TCalendarDate Date;
        } Steps[] = {{Qt::Key_Right, {2011, 9, 26}},
                     {Qt::Key_Left, {2011, 9, 25}},
                     {Qt::Key_PageDown, {2011, 10, 25}},
                     {Qt::Key_PageUp, {2011, 9, 25}}};
        for (const auto& Step : Steps) {
            QTest::keyClick(InDateWindow, Step.Key, Qt::AltModifier);
            QCOMPARE(Shown(), Step.Date);
        }
        TImageView* Map = Child<TImageView>("Image");
        const double Zoom = Map->Zoom();
        QTest::keyClick(InDateWindow, Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(Map->Zoom(), Zoom * 2);
        QTest::keyClick(Edit("EditCX"), Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(Map->Zoom(), Zoom);
    }

    // Every menu of the program, the map's zoom menu included, is drawn by the program, and
    // the items take their pictures from the graphics folder by their names. The toolkit's
    // own parts (the calendar's month list) keep their look.
    void menusHaveTheProgramsLook() {
        int Count = 0;
        for (QMenu* M : Main->findChildren<QMenu*>()) {
            if (M->parent()->objectName().startsWith("qt_")) continue;
            ++Count;
            QVERIFY2(M->style() != QApplication::style(),
                     qPrintable(M->objectName() + " in " + M->parent()->objectName()));
        }
        QVERIFY(Count >= 9);
        // The pictures are read as a menu opens.
        for (QMenu* M : Main->findChildren<QMenu*>())
            emit M->aboutToShow();
        for (const char* Name : {"Exit1", "Open1", "Today1", "SortByName1", "GotoCross1", "Map2"})
            QVERIFY2(!Item(Name)->icon().isNull(), Name);
    }

    // Go to Cross centres the cross both ways wherever the map can scroll that far.
    void goToCrossCentresTheCross() {
        TImageView* Map = Child<TImageView>("Image");
        Map->resize(300, 200);
        for (int I = 0; I < 3; ++I)
            Item("InZoom")->trigger();
        const std::pair<const char*, const char*> Places[] = {{"14.42", "-50.08"},
                                                              {"-74", "-40.7"}};
        for (auto [X, Y] : Places) {
            Type(Edit("EditCX"), X);
            Type(Edit("EditCY"), Y);
            Map->ScrollTo(0, 0);
            Item("GotoCross1")->trigger();
            const TFloPoint C = Main->PosToPix(Controller().Place());
            QVERIFY2(std::abs(C.X - Map->width() / 2.0) < 20, qPrintable(QString::number(C.X)));
            QVERIFY2(std::abs(C.Y - Map->height() / 2.0) < 20, qPrintable(QString::number(C.Y)));
        }
        for (int I = 0; I < 3; ++I)
            Item("OutZoom")->trigger();
    }

    void placeListSortsFiltersAndPicks() {
        TGridView* Grid = PlaceGrid();
        QCOMPARE(Grid->FilteredRowCount(), Places()->count());
        // Latitude (south positive) ascending, then Ctrl+click on the name: places on one
        // latitude ordered by name.
        ClickHeader(Grid, pcLatitude);
        ClickHeader(Grid, pcName, Qt::ControlModifier);
        QCOMPARE(Grid->SortByIndexes(), (std::vector<int>{pcLatitude, pcName}));
        std::vector<TDbItem> Shown = ShownPlaces(Grid);
        for (std::size_t I = 1; I < Shown.size(); ++I) {
            const double Before = Shown[I - 1].Data<TFloPoint>().Y,
                         Now = Shown[I].Data<TFloPoint>().Y;
            QVERIFY2(Before <= Now, qPrintable(Q(Shown[I].Name)));
            if (Before == Now)
                QVERIFY2(QString::localeAwareCompare(Q(Shown[I - 1].Name), Q(Shown[I].Name)) <= 0,
                         qPrintable(Q(Shown[I].Name)));
        }
        // A second click on the primary key turns it round: the northernmost first.
        ClickHeader(Grid, pcLatitude);
        QCOMPARE(ShownPlaces(Grid).back().Data<TFloPoint>().Y, Shown.front().Data<TFloPoint>().Y);

        // Ctrl+F opens the find dialog, which filters as the pattern is typed; closing it
        // shows every place again.
        Grid->setFocus();
        QTest::keyClick(Grid, Qt::Key_F, Qt::ControlModifier);
        TfFindDialog* Dialog = FindDialog();
        QVERIFY(Dialog && Dialog->isVisible());
        Dialog->cbPattern->setEditText("prag");
        QCOMPARE(Grid->FilteredRowCount(), 1);
        QCOMPARE(Q(ShownPlaces(Grid).front().Name), QString("Prague"));
        QTest::mouseClick(Dialog->ButtonCancel, Qt::LeftButton);
        QCOMPARE(Grid->FilteredRowCount(), Places()->count());
    }

    void aRowPickedInThePlaceListBecomesThePlace() {
        Item("Today1")->trigger();
        if (!Button("ButtonUpdate")->Down())
            QTest::mouseClick(Button("ButtonUpdate"), Qt::LeftButton);
        TGridView* Grid = PlaceGrid();
        // The third row shown.
        const int Row = Grid->RowOrder()[2];
        QTest::mouseClick(Grid, Qt::LeftButton, {},
                          QPoint(20, Grid->RowHeight() * 3 + Grid->RowHeight() / 2));
        QCOMPARE(Grid->ActualRow(), Row);
        const TDbItem& Picked = Controller().Db.DbItems[std::size_t(Row) + 1];
        QCOMPARE(Controller().Db.DbItemIndex, Row + 1);
        QCOMPARE(Places()->currentText(), Q(Picked.Name));
        QCOMPARE(Edit("EditCX")->text(), Q(CoordinateText(Picked.Data<TFloPoint>().X)));
        QCOMPARE(Edit("EditCY")->text(), Q(CoordinateText(Picked.Data<TFloPoint>().Y)));
        // The results show what the row shows.
        const QStringList F = Fields();
        QCOMPARE(F[0], Q(Controller().PlaceRows.Text(pcSunrise, Row)));
        QCOMPARE(F[2], Q(Controller().PlaceRows.Text(pcSunset, Row)));
        QCOMPARE(F[4], Q(Controller().PlaceRows.Text(pcDayLength, Row)));
        // Down moves the current row and the place with it.
        QTest::keyClick(Grid, Qt::Key_Down);
        QCOMPARE(Controller().Db.DbItemIndex, Grid->RowOrder()[3] + 1);
    }

    void placeListLayoutSurvivesARestart() {
        TGridView* Grid = PlaceGrid();
        Grid->SetColumnWidth(pcName, 123);
        Grid->MoveColumn(pcDayLength, 0);
        ClickHeader(Grid, 0); // the day length, now in front
        ClickHeader(Grid, 0);
        const std::vector<int> Order = Grid->ColumnOrder();
        QCOMPARE(Order.front(), int(pcDayLength));
        Stop();

        Start();
        Grid = PlaceGrid();
        QCOMPARE(Grid->ColumnOrder(), Order);
        QCOMPARE(Grid->Column(pcName).Width, 123);
        QCOMPARE(Grid->SortByIndexes(), (std::vector<int>{pcDayLength}));
        QCOMPARE(Grid->SortByOrders(), (std::vector<bool>{true}));
        // Longest day first.
        const std::u16string First = Controller().PlaceRows.Text(pcDayLength, Grid->RowOrder()[0]);
        const std::u16string Last = Controller().PlaceRows.Text(
            pcDayLength, Grid->RowOrder()[std::size_t(Grid->FilteredRowCount() - 1)]);
        QVERIFY(First >= Last);
        Item("PlaceList1")->trigger();
        QVERIFY(!Child<TfPlaceList>("fPlaceList")->isVisible());
    }

    void settingsSurviveARestart() {
        if (Button("ButtonUpdate")->Down())
            QTest::mouseClick(Button("ButtonUpdate"), Qt::LeftButton);
        Type(Edit("EditCX"), "-74.25");
        Type(Edit("EditCY"), "-40.5");
        Type(Edit("EditTZ"), "4.5");
        SetDate(2015, 3, 14);
        Item("Cross1")->trigger();
        Item("Date2")->trigger(); // hides the date window
        QVERIFY(!Child<TfDate>("fDate")->isVisible());
        // Small enough to stay inside the offscreen screen, which the windows keep to.
        Child<TfMap>("fMap")->setGeometry(123, 145, 300, 200);
        QPoint MapPos = Child<TfMap>("fMap")->pos();
        // The map's zoom and scroll position come back although the map picture arrives
        // from its worker after the windows show.
        Item("InZoom")->trigger();
        const double Zoom = Child<TImageView>("Image")->Zoom();
        Child<TImageView>("Image")->ScrollTo(1500, 700);
        const QPoint Scroll(Child<TImageView>("Image")->OfsX(), Child<TImageView>("Image")->OfsY());
        QVERIFY(Scroll.x() > 0 && Scroll.y() > 0);
        Stop();

        Start();
        QCOMPARE(Edit("EditCX")->text(), QString("-74.25"));
        QCOMPARE(Edit("EditCY")->text(), QString("-40.5"));
        QCOMPARE(Edit("EditTZ")->text(), QString("4.5"));
        QVERIFY(!Button("ButtonUpdate")->Down());
        QCOMPARE(Shown(), (TCalendarDate{2015, 3, 14}));
        QCOMPARE(Edit("EditYear")->text(), QString("2015"));
        QVERIFY(!Item("Cross1")->isChecked());
        QVERIFY(Item("TimeZone1")->isChecked());
        QVERIFY(!Item("Date2")->isChecked());
        QVERIFY(!Child<TfDate>("fDate")->isVisible());
        QVERIFY(Child<TfMap>("fMap")->isVisible());
        QCOMPARE(Child<TfMap>("fMap")->pos(), MapPos);
        QCOMPARE(Child<TfMap>("fMap")->size(), QSize(300, 200));
        QCOMPARE(Child<TImageView>("Image")->Zoom(), Zoom);
        QCOMPARE(QPoint(Child<TImageView>("Image")->OfsX(), Child<TImageView>("Image")->OfsY()),
                 Scroll);
        Item("OutZoom")->trigger();
        QCOMPARE(Fields(), Expected(-74.25, -40.5, 4.5, {2015, 3, 14}));
        // A value without an exact binary form shows as typed.
        Type(Edit("EditCX"), "14.42");
        Controller().DrawEdits();
        QCOMPARE(Edit("EditCX")->text(), QString("14.42"));
    }

    // Positions stored on a larger screen come back inside this one; a sizeable window larger
    // than the screen gives up size.
    void windowsOffAShrunkScreenComeBack() {
        Stop();
        {
            TConfigFile Ini(MainIniFile);
            for (auto [Key, Value] :
                 {std::pair{u"Left", 2500}, {u"Top", 1400}, {u"Width", 2400}, {u"Height", 1300}})
                Ini.WriteNum(u"fMap", Key, std::int64_t(Value));
            Ini.WriteNum(u"fResults", u"Left", std::int64_t(-700));
            Ini.WriteNum(u"fResults", u"Top", std::int64_t(5000));
        }
        Start();
        const QRect Area = Main->screen()->availableGeometry();
        for (const char* Name : {"fMap", "fResults"}) {
            QWidget* W = Child(Name);
            QVERIFY2(W->isVisible(), Name);
            QVERIFY2(Area.contains(W->frameGeometry()), Name);
        }
        QVERIFY(Child("fMap")->width() < 2400 && Child("fMap")->height() < 1300);
    }

    void closingWithAChangedListAsksFirst() {
        const int Count = Places()->count();
        Type(Edit("EditCX"), "12.5");
        Type(Places()->lineEdit(), "Somewhere");
        QTest::mouseClick(Button("ButtonAdd"), Qt::LeftButton);
        QCOMPARE(Places()->count(), Count + 1);
        QCOMPARE(Main->windowTitle(), QString("Daylark - * Places/World.csv"));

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
        QCOMPARE(Places()->count(), Count);
        QVERIFY(Q(Files()->ActualItem()->FileName).endsWith("/Places/World.csv"));
        QCOMPARE(Edit("EditCX")->text(), QString("12.5"));
    }

    void checkForUpdateOffersANewerVersionAndDownloadsIt() {
        Web.Serve("/newer/version.txt", "99.0\n");
        Web.Serve("/newer/Daylark.zip", "PK package");
        SetUpdateAddress(Web.Root() + u"newer/");
        Recorder.Answers = {0}; // Yes
        QAction* Check = Item("CheckForUpdate1");
        Check->trigger();
        // The menu item waits for the check, which runs on a thread of its own.
        QVERIFY(!Check->isEnabled());
        QTRY_VERIFY(Check->isEnabled());
        SetUpdateAddress(Web.Root());
        QCOMPARE(Recorder.Texts,
                 QStringList({"New version 99.0 is available. Your version is " +
                              Q(ProjectInfo(piProductVersion)) + ". Do you want to download it?"}));
        QCOMPARE(Web.Requests("/newer/Daylark.zip"), 1);
        QFile Package(Q(UpdateFolder() + u"Daylark.zip"));
        QVERIFY(Package.open(QIODevice::ReadOnly));
        QCOMPARE(Package.readAll(), QByteArray("PK package"));
        QCOMPARE(Package.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    }

    void checkForUpdateSaysTheVersionIsTheLatest() {
        const int Before = Web.Requests("/version.txt");
        Item("CheckForUpdate1")->trigger();
        QTRY_VERIFY(Item("CheckForUpdate1")->isEnabled());
        QCOMPARE(Web.Requests("/version.txt"), Before + 1);
        QCOMPARE(Recorder.Texts, QStringList({"You are using the latest version " +
                                              Q(ProjectInfo(piProductVersion)) + "."}));
    }

    void helpAboutOpensTheAboutWindow() {
        Item("About")->trigger();
        TfAbout* About = AboutForm();
        QVERIFY(About && QTest::qWaitForWindowExposed(About));
        // A second command shows the same window.
        Item("About")->trigger();
        QCOMPARE(AboutForm(), About);
        About->ButtonOK->click();
        QTRY_VERIFY(!AboutForm());
    }

    // The first start only begins the period; a start after it asks the web site quietly,
    // without holding up the start.
    void theCheckAtStartFollowsThePeriod() {
        const int Before = Web.Requests("/version.txt");
        Stop();
        QCOMPARE(Web.Requests("/version.txt"), Before);
        const QString IniName = Q(MainIniFile);
        QFile Ini(IniName);
        QVERIFY(Ini.open(QIODevice::ReadOnly));
        QString Text = QString::fromUtf8(Ini.readAll());
        Ini.close();
        QVERIFY(Text.contains("LastUpdate="));
        Text.replace(QRegularExpression("LastUpdate=[^\r\n]*"), "LastUpdate=2011-01-17 12:00:00");
        QVERIFY(Ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Ini.write(Text.toUtf8());
        Ini.close();
        Start();
        QTRY_COMPARE(Web.Requests("/version.txt"), Before + 1);
    }

    void aMinimizedStartShowsNoSplash() {
        Stop();
        Start({u"daylark", u"-Minimized"});
        QVERIFY(!Splash());
        Stop();
        Start();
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

    // SIGTERM, SIGINT and SIGHUP end the program as closing it does, without questions: the
    // settings are written and the changed list is kept; the next start offers it back. The
    // program runs on a full HD screen, where its first run opens the windows side by side.
    void aSignalEndsTheProgramAndKeepsTheChanges() {
        if (Main) Stop();
        QFile Screen(Home.filePath("fullhd.json"));
        QVERIFY(Screen.open(QIODevice::WriteOnly));
        Screen.write(R"({"screens": [{"name": "FullHD", "x": 0, "y": 0, "width": 1920,)"
                     R"( "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        Screen.close();
        const QByteArray OwnConfig = qgetenv("XDG_CONFIG_HOME");
        for (int Signal : {SIGTERM, SIGINT, SIGHUP}) {
            const QString Config = Home.filePath("signal" + QString::number(Signal));
            QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
            Env.insert("XDG_CONFIG_HOME", Config);
            Env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + Screen.fileName());
            Env.insert("DAYLARK_CHANGED_PROGRAM", "1");
            QProcess Program;
            Program.setProcessEnvironment(Env);
            Program.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(Program.waitForStarted());
            QByteArray Out;
            while (!Out.contains("changed\n") && Program.waitForReadyRead(20000))
                Out += Program.readAllStandardOutput();
            QVERIFY2(Out.contains("changed\n"), Out.constData());

            QMap<QString, QRect> Placed;
            for (const QByteArray& Line : Out.split('\n')) {
                const QList<QByteArray> F = Line.split(' ');
                if (F.size() == 5)
                    Placed[F[0]] = QRect(F[1].toInt(), F[2].toInt(), F[3].toInt(), F[4].toInt());
            }
            QCOMPARE(Placed.size(), 4);
            const QRect Area(0, 0, 1920, 1080);
            for (auto I = Placed.cbegin(); I != Placed.cend(); ++I) {
                QVERIFY2(Area.contains(*I), qPrintable(I.key()));
                for (auto J = Placed.cbegin(); J != I; ++J)
                    QVERIFY2(!I->intersects(*J), qPrintable(I.key() + " " + J.key()));
            }
            QCOMPARE(Placed["fMain"].topLeft(), QPoint(0, 0));
            QVERIFY(Placed["fResults"].left() > Placed["fMain"].right());
            QVERIFY(Placed["fDate"].left() > Placed["fResults"].right());
            QVERIFY(Placed["fMap"].top() > Placed["fResults"].bottom());

            ::kill(pid_t(Program.processId()), Signal);
            QVERIFY(Program.waitForFinished(20000));
            QCOMPARE(Program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(Program.exitCode(), 0);
            QFile Ini(Config + "/Morvex/Daylark/Daylark.ini");
            QVERIFY(Ini.open(QIODevice::ReadOnly));
            const QString Settings = QString::fromUtf8(Ini.readAll());
            for (const char* Written : {"[Options]", "FormMap=", "[fMap]", "[Opened Files]"})
                QVERIFY2(Settings.contains(Written), Written);
            const QStringList Kept = QDir(Config + "/Morvex/Daylark/Kept").entryList(QDir::Files);
            QCOMPARE(Kept.size(), 1);
            QFile Copy(Config + "/Morvex/Daylark/Kept/" + Kept.front());
            QVERIFY(Copy.open(QIODevice::ReadOnly));
            QVERIFY(Copy.readAll().contains("Kept Place"));
        }

        // The next start offers the kept list back; Yes takes the place into the list as an
        // unsaved change, and the kept copy is gone.
        qputenv("XDG_CONFIG_HOME",
                QFile::encodeName(Home.filePath("signal" + QString::number(SIGTERM))));
        Recorder.Answers = {0};
        Start();
        QVERIFY2(Recorder.Texts.join("|").contains("had changes that were not saved when the "
                                                   "program was ended"),
                 qPrintable(Recorder.Texts.join("|")));
        QVERIFY(Places()->findText("Kept Place") >= 0);
        QCOMPARE(Main->windowTitle(), QString("Daylark - * Places/World.csv"));
        QVERIFY(Files()->ActualItem()->Changed());
        QVERIFY(QDir(Home.filePath("signal" + QString::number(SIGTERM)) + "/Morvex/Daylark/Kept")
                    .entryList(QDir::Files)
                    .isEmpty());
        Recorder.Answers = {AnswerNo};
        Stop();
        qputenv("XDG_CONFIG_HOME", OwnConfig);
    }
};

namespace {

int RunChangedProgram(int Argc, char** Argv) {
    return RunProgram(Argc, Argv, [](TfMain& Main) {
        for (const char* Name : {"fMain", "fResults", "fDate", "fMap"}) {
            QWidget* W = Name == std::string_view("fMain")
                             ? static_cast<QWidget*>(&Main)
                             : Main.findChild<QWidget*>(QString::fromLatin1(Name));
            if (!QTest::qWaitForWindowExposed(W)) qFatal("%s does not show", Name);
            const QRect R = W->frameGeometry();
            std::printf("%s %d %d %d %d\n", Name, R.x(), R.y(), R.width(), R.height());
        }
        auto* Places = Main.findChild<QComboBox*>("ComboBoxItems");
        Places->lineEdit()->selectAll();
        QTest::keyClicks(Places->lineEdit(), "Kept Place");
        QTest::mouseClick(Main.findChild<TFlatButton*>("ButtonAdd"), Qt::LeftButton);
        std::printf("changed\n");
        std::fflush(stdout);
    });
}

} // namespace

int main(int Argc, char** Argv) {
    // The program reads its own command line, so the mode comes by the environment.
    if (qEnvironmentVariableIsSet("DAYLARK_CHANGED_PROGRAM")) return RunChangedProgram(Argc, Argv);
    QApplication App(Argc, Argv);
    TDaylarkTest Test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&Test, Argc, Argv);
}
#include "tst_Daylark.moc"
