// The year chart window and the table export driven as a user drives them: the polar strip
// against each day's kind at 78 degrees north, a click on a day, the chart following a typed
// place, and File > Export Table writing a whole file or, cancelled, none.

#include "ProgramSession.h"
#include "astro/uSunInfo.h"
#include "controls/uEditBox.h"
#include "controls/uFlatButton.h"
#include "model/uYearTable.h"
#include "numbers/uOutputFormat.h"
#include "services/uMsg.h"
#include "shell/uCommon.h"
#include "windows/uExportTable.h"
#include "windows/uMain.h"
#include "windows/uYear.h"
#include "windows/uYearChart.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

class TRecorder : public TMessagePresenter {
  public:
    int Present(const TMessage& Message) override {
        Texts.push_back(QString::fromStdU16String(ReplaceParams(Message.Text, Message.Param)));
        return -1;
    }
    QStringList Texts;
};

} // namespace

class TYearChartTest : public QObject {
    Q_OBJECT

    QTemporaryDir Home;
    TRecorder Recorder;
    TfMain* Main = nullptr;

    template <class T = QWidget> T* Child(const char* Name) const {
        return ProgramChild<T>(Main, Name);
    }
    QLineEdit* Edit(const char* Name) const { return Child<QLineEdit>(Name); }

    static void Type(QLineEdit* Box, const QString& Text) { TypeInto(Box, Text); }

    TfYear* YearWindow() {
        if (!Child<QAction>("Year1")->isChecked()) Child<QAction>("Year1")->trigger();
        TfYear* Year = Child<TfYear>("fYear");
        if (!QTest::qWaitForWindowExposed(Year)) qFatal("the year window does not show");
        // The chart draws when it is painted.
        Year->Chart->repaint();
        return Year;
    }

    // The pixel of the chart's face at (X, Y), colour bytes only.
    static std::uint32_t Pixel(const TRasterBitmap& Bmp, int X, int Y) {
        return *reinterpret_cast<const std::uint32_t*>(Bmp.GetPixelAddr(X, Y)) & 0xFFFFFF;
    }

    // Runs Step every 20 ms while Action runs (Action opens modal dialogs of its own).
    static void WhileRunning(const std::function<void()>& Action,
                             const std::function<void()>& Step) {
        QTimer Timer;
        Timer.setInterval(20);
        QObject::connect(&Timer, &QTimer::timeout, Step);
        Timer.start();
        Action();
    }

    // File > Export Table with the dialog filled in and accepted; Cancel pressed in the
    // progress dialog once it exists, when asked.
    void Export(const QDate& From, const QDate& To, const QString& File, bool Cancel) {
        bool Filled = false, Cancelled = false;
        WhileRunning([&] { Child<QAction>("ExportTable1")->trigger(); },
                     [&] {
                         auto* Dialog =
                             qobject_cast<TfExportTable*>(QApplication::activeModalWidget());
                         if (Dialog && !Filled) {
                             Filled = true;
                             Dialog->EditFrom->setDate(From);
                             Dialog->EditTo->setDate(To);
                             Dialog->CheckTwilight->setChecked(false);
                             Dialog->ComboBoxFormat->setCurrentIndex(0);
                             Dialog->EditFile->setText(File);
                             QTest::mouseClick(Dialog->ButtonOk, Qt::LeftButton);
                             return;
                         }
                         auto* Progress = Main->findChild<QProgressDialog*>("ProgressExport");
                         if (Cancel && Progress && !Cancelled) {
                             Cancelled = true;
                             QTest::mouseClick(Progress->findChild<QPushButton*>(), Qt::LeftButton);
                         }
                     });
        QVERIFY(Filled);
        QCOMPARE(Cancelled, Cancel);
    }

  private slots:
    void initTestCase() {
        QVERIFY(Home.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Home.filePath("config")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Home.filePath("runtime")));
        QDir().mkpath(Home.filePath("runtime"));
        QFile::setPermissions(Home.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        StartProgram(Main, &Recorder, TNumbers::English);
        if (QTest::currentTestFailed()) return;
        Type(Edit("EditYear"), "2011");
    }

    void cleanupTestCase() {
        StopProgram(Main);
    }

    // At 78 degrees north the strip under the days shows a polar night and a midnight sun,
    // each exactly on the days the solar routine gives that kind.
    void polarStripMatchesTheDayKinds() {
        Type(Edit("EditCX"), "15.63");
        Type(Edit("EditCY"), "-78.22");
        TfYear* Year = YearWindow();
        const TRasterBitmap& Bmp = Year->Chart->Bitmap();
        const TYearTable& Table = Year->Table();
        QCOMPARE(int(Table.Days.size()), 365);
        const TYearChartLayout L(Bmp.Width(), Bmp.Height(), 365);
        const int Row = (L.PolarStrip.Top + L.PolarStrip.Bottom) / 2;
        int Night = 0, Day = 0;
        for (int I = 0; I < 365; ++I) {
            const TCalendarDate& D = Table.Days[std::size_t(I)].Date;
            long double Rise = 0, Set = 0, RiseAz = 0, SetAz = 0;
            std::uint8_t Kind;
            SunRiseSet(D.Year, D.Month, D.Day, 15.63, 78.22, -1, Rise, Set, RiseAz, SetAz, Kind);
            const TColor Expected = Kind == dkSunDownAllDay ? YearPolarNightColor
                                    : Kind == dkSunUpAllDay ? YearPolarDayColor
                                                            : TColor(0xE4E4E4);
            Night += Kind == dkSunDownAllDay;
            Day += Kind == dkSunUpAllDay;
            for (int X : {L.DayLeft(I), L.DayLeft(I + 1) - 1})
                QVERIFY2(
                    Pixel(Bmp, X, Row) == Bmp.ColorToRGBStack(Expected),
                    qPrintable(QString("day %1-%2, kind %3").arg(D.Month).arg(D.Day).arg(Kind)));
        }
        QVERIFY(Night > 90 && Day > 110);
        // Over the bands a polar day is day from midnight to midnight.
        const int June21 = YearDayIndex(Table, {2011, 6, 21});
        for (int Y = L.Plot.Top; Y <= L.Plot.Bottom; Y += 17)
            QCOMPARE(Pixel(Bmp, L.DayLeft(June21), Y), Bmp.ColorToRGBStack(YearDayColor));
    }

    // A click on a day makes it the date; the pointer over a day shows that day's figures.
    void clickingADaySetsTheDate() {
        TfYear* Year = YearWindow();
        const TRasterBitmap& Bmp = Year->Chart->Bitmap();
        const TYearChartLayout L(Bmp.Width(), Bmp.Height(), int(Year->Table().Days.size()));
        const int Day = YearDayIndex(Year->Table(), {2011, 3, 15});
        const QPoint At((L.DayLeft(Day) + L.DayLeft(Day + 1) - 1) / 2, L.Row(12));
        QMouseEvent Move(QEvent::MouseMove, QPointF(At), Year->Chart->mapToGlobal(QPointF(At)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Year->Chart, &Move);
        QVERIFY2(Year->LabelDay->text().startsWith("15 Mar 2011: sunrise"),
                 qPrintable(Year->LabelDay->text()));
        QTest::mouseClick(Year->Chart, Qt::LeftButton, {}, At);
        QCOMPARE(Main->Controller().Date(), (TCalendarDate{2011, 3, 15}));
        QCOMPARE(Child<QCalendarWidget>("Calendar1")->selectedDate(), QDate(2011, 3, 15));
        // Outside the days a click changes nothing.
        QTest::mouseClick(Year->Chart, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(Main->Controller().Date(), (TCalendarDate{2011, 3, 15}));
    }

    // The chart follows a typed place and zone at once.
    void chartFollowsThePlaceAndZone() {
        TfYear* Year = YearWindow();
        Type(Edit("EditCY"), "-50.08");
        Year->Chart->repaint();
        QCOMPARE(Year->Table().Place.Y, -50.08);
        QVERIFY(!Year->Table().HasPolarDay);
        QCOMPARE(YearDayText(Year->Table(), YearDayIndex(Year->Table(), {2011, 3, 15})),
                 Year->LabelDay->text().toStdU16String());
        Type(Edit("EditTZ"), "-2");
        Year->Chart->repaint();
        QCOMPARE(Year->Table().TimeZone, -2.0L);
    }

    void exportWritesTheRows() {
        const QString File = Home.filePath("sun.csv");
        Export(QDate(2011, 1, 1), QDate(2011, 1, 3), File, false);
        QFile F(File);
        QVERIFY2(F.open(QIODevice::ReadOnly), qPrintable(Recorder.Texts.join('|')));
        const QStringList Lines = QString::fromUtf8(F.readAll()).split("\r\n", Qt::SkipEmptyParts);
        const int Places = Child<QComboBox>("ComboBoxItems")->count();
        QCOMPARE(Lines.size(), 1 + 3 * Places);
        QVERIFY(Lines[0].startsWith("Place,Date,Longitude,Latitude,TimeZone,DayKind,Sunrise"));
        QVERIFY(Lines[1].contains(",2011-01-01,"));
        QVERIFY(Lines[3].contains(",2011-01-03,"));
        QVERIFY(Recorder.Texts.isEmpty());
    }

    // Cancel during a long table stops the worker and leaves no file, not even a part.
    void cancelledExportLeavesNoFile() {
        QTemporaryDir Folder;
        const QString File = Folder.filePath("long.csv");
        QElapsedTimer Clock;
        Clock.start();
        Export(QDate(1900, 1, 1), QDate(1999, 12, 31), File, true);
        QVERIFY(Clock.elapsed() < 20000);
        QVERIFY(!QFile::exists(File));
        QCOMPARE(
            QDir(Folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
        QVERIFY(Recorder.Texts.isEmpty());
    }
};

QTEST_MAIN(TYearChartTest)
#include "tst_YearChart.moc"
