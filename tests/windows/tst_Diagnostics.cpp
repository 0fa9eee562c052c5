// The diagnostics windows: the splash screen's size rule and timing, the About window's two
// lists, and the System Info and Memory Status windows it opens, whose figures must agree
// with the kernel's own.

#include "../controls/ControlsTestSupport.h"
#include "controls/uFlatButton.h"
#include "controls/uGridView.h"
#include "files/uFiles.h"
#include "files/uProjectInfo.h"
#include "files/uSysInfoData.h"
#include "numbers/uOutputFormat.h"
#include "services/uStatistics.h"
#include "windows/uAbout.h"
#include "windows/uMemStatus.h"
#include "windows/uSplash.h"
#include "windows/uSysInfo.h"

#include <QLabel>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

namespace {

QString Q(const std::u16string& S) {
    return QString::fromStdU16String(S);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name.
class TDiagnosticsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        InitFolders();
        // Fixed settings make the displayed figures predictable; the memory test strips the ","
        // between thousands before it reads a number back.
        DisplaySettings = EnglishDisplaySettings();
    }

    void splashPictureSize_data() {
        QTest::addColumn<QSize>("Picture");
        QTest::addColumn<QSize>("Area");
        QTest::addColumn<QSize>("Shown");
        // Halved twice: 1000 x 750 is still more than half the work area, 640 x 512, and 500 x 375
        // fits.
        QTest::newRow("large logo halved")
            << QSize(2000, 1500) << QSize(1280, 1024) << QSize(500, 375);
        // One doubling is enough here, although 600 x 400 would still fit into half the work area.
        QTest::newRow("small logo doubled")
            << QSize(150, 100) << QSize(1280, 1024) << QSize(300, 200);
        QTest::newRow("drawn picture fits")
            << QSize(512, 384) << QSize(1280, 1024) << QSize(512, 384);
        // Half the area is 400 x 300, so even the drawn picture is halved once.
        QTest::newRow("drawn picture on a small screen")
            << QSize(512, 384) << QSize(800, 600) << QSize(256, 192);
        // Doubled past half the work area, then halved back.
        QTest::newRow("doubling overshoots")
            << QSize(150, 40) << QSize(1280, 400) << QSize(600, 160);
        // Doubling zero gives zero, so a rule that doubles until the picture is large enough must
        // treat this size apart or it would not end.
        QTest::newRow("empty picture") << QSize(0, 0) << QSize(1280, 1024) << QSize(0, 0);
    }
    void splashPictureSize() {
        QFETCH(QSize, Picture);
        QFETCH(QSize, Area);
        QFETCH(QSize, Shown);
        int W = Picture.width(), H = Picture.height();
        SplashPictureSize(W, H, Area.width(), Area.height());
        QCOMPARE(QSize(W, H), Shown);
    }

    void splashWaitsTwoSecondsThenFades() {
        // The opacity is on a scale of 255 and falls evenly at these three points, from 240 to 0
        // in 1500 ms.
        QCOMPARE(SplashFadeOpacity(0), 240);
        QCOMPARE(SplashFadeOpacity(750), 120);
        QCOMPARE(SplashFadeOpacity(1500), 0);
        // The splash counts from a tick between these two readings; a millisecond tick may pass
        // between them on a slow run.
        const std::uint32_t Before = TickCount();
        ShowSplash(true);
        const std::uint32_t After = TickCount();
        TfSplash* S = Splash();
        QVERIFY(S && S->isVisible());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // The drawn picture: no "Logo" file in the test's graphics folder.
        QCOMPARE(S->size(), QSize(S->Picture().Width(), S->Picture().Height()));
        // The start tick lies between Before and After, so at most 1999 ms have passed at this
        // step and at least 2001 at the one below, whatever the exact start was.
        S->Step(Before + 1999);
        QCOMPARE(S->State(), TfSplash::stWait);
        S->Step(After + 2001);
        QCOMPARE(S->State(), TfSplash::stClosing);
        QVERIFY(S->isVisible());
        HideSplash(false);
        QVERIFY(!QApplication::overrideCursor());
        // The fade counts from the HideSplash call, not from the step at After + 2001, which lies
        // later than this tick. Half way through, 120 of 255 is expected; the opacity drops by
        // about 0.0006 per ms, so the tolerance of 0.01 allows some 16 ms between the call and
        // this step.
        S->Step(TickCount() + 750);
        QVERIFY(S->isVisible());
        QVERIFY(qAbs(S->windowOpacity() - 120 / 255.0) < 0.01);
        S->Step(TickCount() + 1501);
        // QTRY_VERIFY runs the event loop while it waits for the window to go; S must not be used
        // from here on.
        QTRY_VERIFY(!Splash());
    }

    void splashFadesAfterTwoSecondsOrAtAClick() {
        ShowSplash(false);
        TfSplash* S = Splash();
        S->Step(TickCount() + 1000);
        QCOMPARE(S->State(), TfSplash::stWait);
        // If no tick has passed since ShowSplash, exactly 2000 ms have elapsed, so the limit
        // itself must already start the fade.
        S->Step(TickCount() + 2000);
        QCOMPARE(S->State(), TfSplash::stClosing);
        HideSplash(true);
        QTRY_VERIFY(!Splash());

        // The program's own close request, as at its end, closes it at once.
        ShowSplash(false);
        QVERIFY(Splash()->close());
        QVERIFY(!Splash());

        ShowSplash(false);
        // A click only starts the fade, so the splash still exists and its state can be read.
        QTest::mouseClick(Splash(), Qt::LeftButton);
        QCOMPARE(Splash()->State(), TfSplash::stClosing);
        HideSplash(true);
        QTRY_VERIFY(!Splash());
    }

    // The finished picture is kept in the per-user cache and the next splash shows it without
    // drawing; a damaged cache file is drawn again and replaced, without a word to the user.
    void splashPictureComesBackFromTheCache() {
        // Shows a splash, takes its picture and hides it at once. The fixed format lets pictures
        // drawn and pictures loaded from the file be compared pixel by pixel.
        const auto Shown = [] {
            ShowSplash(false);
            const QImage Picture = Splash()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            HideSplash(true);
            return Picture;
        };
        const QDir Cache(Q(CacheDir));
        // Empties the whole cache folder so that the first splash has to be drawn. The copy is
        // needed because removeRecursively is not const and Cache is.
        QDir(Cache).removeRecursively();
        const QImage Drawn = Shown();
        const QStringList Files = Cache.entryList({"Splash-*.bmp"});
        QCOMPARE(Files.size(), 1);
        const QString File = Cache.filePath(Files.first());

        // Changes one pixel in the cached file; if the next splash shows that colour, its picture
        // came from the file and was not drawn.
        QImage Marked(File);
        Marked.setPixel(100, 100, qRgb(1, 2, 3));
        QVERIFY(Marked.save(File, "BMP"));
        QCOMPARE(Shown().pixel(100, 100), qRgb(1, 2, 3));

        QFile Damaged(File);
        // Opening for writing alone truncates the file. The new content keeps the "BM" signature
        // of a bitmap but has no valid header, so looking at the signature alone would not reveal
        // the damage.
        QVERIFY(Damaged.open(QIODevice::WriteOnly));
        Damaged.write("BM not a picture");
        Damaged.close();
        // Drawn again: the same picture but for the drawing's dithering, a level at most.
        const QImage Again = Shown();
        QCOMPARE(Again.size(), Drawn.size());
        // Differ becomes the largest difference found in any colour channel of any pixel.
        int Differ = 0;
        for (int Y = 0; Y < Again.height(); ++Y)
            for (int X = 0; X < Again.width(); ++X) {
                const QRgb A = Again.pixel(X, Y), D = Drawn.pixel(X, Y);
                Differ = std::max({Differ, std::abs(qRed(A) - qRed(D)),
                                   std::abs(qGreen(A) - qGreen(D)), std::abs(qBlue(A) - qBlue(D))});
            }
        QVERIFY2(Differ <= 2, qPrintable(QString::number(Differ)));
        // Exact equality holds here, unlike above, because the file must contain the very picture
        // just shown, not another drawing of it.
        QCOMPARE(QImage(File).convertToFormat(QImage::Format_RGB32), Again);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void aboutListsTheVersionRecordAndTheStatistics() {
        TfAbout About(nullptr);
        About.show();
        QVERIFY(About.ButtonVersionInfo->Down());
        auto Rows = About.Rows();
        QVERIFY(!Rows.empty());
        QCOMPARE(Q(Rows.front().first), QStringLiteral("File Version"));
        // A row without a value is left out of the list rather than shown empty.
        for (const auto& [Name, Value] : Rows)
            QVERIFY2(!Value.empty(), qPrintable(Q(Name)));
        // The record has no author, so no such row.
        QVERIFY(std::none_of(Rows.begin(), Rows.end(),
                             [](const auto& R) { return R.first == u"Author"; }));
        QCOMPARE(About.ViewAbout->RowCount(), int(Rows.size()));

        QTest::mouseClick(About.ButtonStatistics, Qt::LeftButton);
        QVERIFY(About.ShowsStatistics());
        QVERIFY(!About.ButtonVersionInfo->Down());
        Rows = About.Rows();
        QCOMPARE(int(Rows.size()), 7);
        QCOMPARE(Q(Rows[0].first), QStringLiteral("Run Count"));
        // The expected text comes from the same counter and formatting as the window's, so the
        // test does not depend on how often the program has run.
        QCOMPARE(Q(Rows[0].second), Q(NumToText(Statistics().RunCount, 0, ofDisplay)));
        QCOMPARE(Q(Rows[6].first), QStringLiteral("I/O Write Bytes"));
        QTest::mouseClick(About.ButtonVersionInfo, Qt::LeftButton);
        QVERIFY(!About.ShowsStatistics());
    }

    void aboutOpensSystemInfoWithTheMachinesFigures() {
        TfAbout About(nullptr);
        About.show();
        QString Total, Os, Cores;
        // The handler has to be in place before the click below, which returns only when the modal
        // window closes. It copies the figures out, since the window is gone by the time they are
        // compared, and then presses OK to end the modal loop.
        controls_test::WhenModal<TfSysInfo>([&](TfSysInfo* Info) {
            for (const auto& Row : Info->MemoryRows())
                if (Row[0] == u"Physical Memory") Total = Q(Row[3]);
            for (const auto& Row : Info->InfoRows()) {
                if (Row[0] == u"OS Id") Os = Q(Row[1]);
                if (Row[0] == u"Cores") Cores = Q(Row[1]);
            }
            Info->ButtonOK->click();
        });
        QTest::mouseClick(About.ButtonSysInfo, Qt::LeftButton);
        const TMemInfo M = ParseMemInfo(ReadSystemFile("/proc/meminfo"));
        // Total memory, unlike the free amount, stays the same between the two readings, so the
        // texts can be compared exactly.
        QCOMPARE(Total, Q(BytesToText(M.MemTotal, ofDisplay)));
        QVERIFY(Os.contains(QStringLiteral("Linux")));
        QVERIFY(Cores.toInt() >= 1);
        QVERIFY(!SysInfoForm());
    }

    void aboutOpensMemoryStatusWhichSamplesWhileRunning() {
        TfAbout About(nullptr);
        About.show();
        // This window is not modal, so the click returns with it open and the test can work on it
        // directly.
        QTest::mouseClick(About.ButtonMemStatus, Qt::LeftButton);
        TfMemStatus* Status = MemStatusForm();
        QVERIFY(Status && Status->isVisible());
        QVERIFY(Status->Running());
        // The resident size matches the kernel's figure for this process within a few MiB.
        const std::int64_t Rss = ParseProcStatus(ReadSystemFile("/proc/self/status")).VmRSS;
        const QString Shown = Status->Values[2][0]->text();
        QVERIFY(!Shown.isEmpty());
        // toLongLong does not accept group separators and would return 0, so the commas go first.
        const std::int64_t Read = QString(Shown).remove(',').toLongLong();
        // The limit is 8 * 1048576 = 8388608 bytes, since the process may grow or shrink between
        // the two readings.
        QVERIFY2(qAbs(Read - Rss) < 8 << 20, qPrintable(Shown));
        // The second column stays empty until there is a second sample, which the call below
        // takes.
        QVERIFY(Status->Values[2][1]->text().isEmpty());
        Status->Sample();
        QVERIFY(!Status->Values[2][1]->text().isEmpty());
        // Stopped, it takes no samples.
        QTest::mouseClick(Status->ButtonRun, Qt::LeftButton);
        QVERIFY(!Status->Running());
        const QString Kept = Status->Values[0][2]->text();
        // qWait keeps the event loop running, so a timer still active could fire and change the
        // text.
        QTest::qWait(1200);
        QCOMPARE(Status->Values[0][2]->text(), Kept);
        QTest::mouseClick(Status->ButtonOK, Qt::LeftButton);
        QTRY_VERIFY(!MemStatusForm());
    }
};

// QTEST_MAIN creates the application object that the windows need before the slots run; the moc
// include after it is required because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TDiagnosticsTest)
#include "tst_Diagnostics.moc"
