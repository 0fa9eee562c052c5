// The image view driven as a user drives it: zoom commands, scroll bars, dragging, wheel and
// keys; the state that results and the pixels of the back buffer.

#include "ControlsTestSupport.h"
#include "controls/uDisplayLabel.h"
#include "controls/uEditBox.h"
#include "controls/uFlatButton.h"
#include "controls/uGColor.h"
#include "controls/uGetInt.h"
#include "controls/uImageView.h"
#include "files/uConfigFile.h"
#include "graphics/GraphArith.h"
#include "services/uMsg.h"

#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>
#include <stdexcept>

using namespace controls_test;

namespace {

// Checks the image view by comparing its offsets, zoom and back buffer with values worked out by
// hand. Most tests build a TView, which shows a 600 x 400 picture in a 200 x 150 view, so both
// scroll bars are present at 1:1. The picture's pixels encode their own position, and reading one
// back from the buffer tells which picture pixel was drawn there. A test changes the state by a
// direct call, a menu action or a simulated event, and calls Fill() before it looks at pixels that
// the change affects.
constexpr int ViewW = 200, ViewH = 150, PictureW = 600, PictureH = 400;

// The view works on the picture itself, not on a copy (see reducedCopyBelowOne), so Picture is
// declared first and is destroyed after View.
struct TView {
    TRasterBitmap Picture;
    TImageView View;

    explicit TView(int W = PictureW, int H = PictureH) {
        MakePositionPicture(Picture, W, H);
        View.resize(ViewW, ViewH);
        View.SetUserBitmap(&Picture);
        // The area includes its right and bottom edges, hence the minus one.
        View.SetUserArea({0, 0, W - 1, H - 1});
        View.SetDisplayMode(dmCustom);
        // Creates the zoom menu, whose actions the tests fetch with ZoomAction().
        View.CreateZoom();
        View.show();
        QVERIFY(QTest::qWaitForWindowExposed(&View));
        Fill();
    }
    // Brings the back buffer up to date. repaint() paints at once instead of waiting for the event
    // loop; if the view still asks for a fill after that, it is done directly.
    void Fill() {
        View.repaint();
        if (View.NeedFill()) View.FillBitmap();
    }
    int T() const { return View.ScrollBarThickness(); }
    // A point on the track to the right of the thumb: halfway between the thumb's end and the
    // right arrow button, which takes the last T() pixels before NowMaxWidth(). It depends on
    // where the thumb is now, so tests take it before they scroll.
    QPoint HorzTrackRight() const {
        return {(View.HorzThumb().Right + View.NowMaxWidth() - T()) / 2, ViewH - T() / 2};
    }
};

// One notch (or Delta units) of the wheel at P, as the platform delivers it.
void Wheel(QWidget* W, QPoint P, int Delta, Qt::KeyboardModifiers Mods) {
    // The empty point is the pixel delta, so the view has only the angle delta to go by; 120 units
    // make one notch. sendEvent() delivers the event before it returns, and the result can be
    // checked right after.
    QWheelEvent Event(QPointF(P), QPointF(W->mapToGlobal(P)), QPoint(), QPoint(0, Delta),
                      Qt::NoButton, Mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(W, &Event);
}

} // namespace

// Each test and each data row works on a fresh TView, so zoom and offsets do not carry over. The
// clipboard and the dialogs are shared by all of them.
class TestImageView : public QObject {
    Q_OBJECT

  private slots:
    // The area starts at 10, the zoom is 2 and the offset 4. Screen 6 is therefore picture 10 + (6
    // + 4) / 2 = 15, and picture 15 goes back to (15 - 10) * 2 - 4 = 6. GetPoint() rounds: 15.3
    // gives 6.6 and so 7.
    void conversions() {
        TView V;
        V.View.SetUserArea({10, 0, PictureW - 1, PictureH - 1});
        V.View.SetZoom(2);
        V.View.ScrollTo(4, 0);
        QCOMPARE(V.View.OfsX(), 4);
        QCOMPARE(V.View.SToL({6, 0}).X, 15.0);
        QCOMPARE(V.View.GetFloPoint(15, 0).X, 6.0);
        QCOMPARE(V.View.GetPoint(15.3, 0.2).X, 7);
        // Rounding to the nearest with halves to even: 6.5 -> 6 and 7.5 -> 8 .
        QCOMPARE(V.View.GetPosX(15.25), 6);
        QCOMPARE(V.View.GetPosX(15.75), 8);
    }

    // A 50 x 40 picture fits with room to spare, so the largest offset is negative; the offset
    // must still stop at 0 and not follow it below.
    void smallPictureStaysAtOrigin() {
        TView V(50, 40);
        V.View.ScrollTo(30, 30);
        QCOMPARE(V.View.OfsX(), 0);
        QCOMPARE(V.View.OfsY(), 0);
        QVERIFY(V.View.MaxOfsX() < 0);
        QVERIFY(!V.View.HorzBarShown() && !V.View.VertBarShown());
        // Beyond the picture the work-space colour shows.
        QCOMPARE(Px(V.View.Bitmap(), 120, 100), ColorToRGB(clAppWorkSpace));
        // The picture's last pixel, still at its place after the attempt to scroll.
        QCOMPARE(Raw(V.View.Bitmap(), 49, 39), PositionValue(49, 39));
    }

    // Offsets are in screen pixels at the given zoom, not in picture pixels. At 3:1 an offset of 4
    // starts inside picture pixel 1, which keeps two of its three columns; at 4:1 an offset of 401
    // starts inside pixel 100 and leaves three of its four.
    void drawingGeometry_data() {
        QTest::addColumn<double>("Zoom");
        QTest::addColumn<int>("OfsX");
        QTest::addColumn<int>("OfsY");
        QTest::newRow("1:1 scrolled") << 1.0 << 37 << 11;
        QTest::newRow("2:1 odd offset") << 2.0 << 5 << 3;
        QTest::newRow("3:1 whole pixels cut at the edge") << 3.0 << 4 << 7;
        QTest::newRow("4:1") << 4.0 << 401 << 222;
    }
    void drawingGeometry() {
        QFETCH(double, Zoom);
        QFETCH(int, OfsX);
        QFETCH(int, OfsY);
        TView V;
        V.View.SetZoom(Zoom);
        V.View.ScrollTo(OfsX, OfsY);
        V.Fill();
        const TRasterBitmap& B = V.View.Bitmap();
        QCOMPARE(B.Width(), ViewW);
        // The loops stay inside the part not covered by scroll bars. Steps of 7 and 5 share no
        // factor with the zooms 2, 3 and 4, so the samples fall on different parts of the enlarged
        // pixels.
        for (int Y = 0; Y < V.View.NowMaxHeight(); Y += 7)
            for (int X = 0; X < V.View.NowMaxWidth(); X += 5) {
                // At 2:1 with an offset of 5, screen column 6 shows picture column floor(11 / 2) =
                // 5.
                const int SX = int(std::floor((X + OfsX) / Zoom)),
                          SY = int(std::floor((Y + OfsY) / Zoom));
                QCOMPARE(Raw(B, X, Y), PositionValue(SX, SY));
            }
    }

    // Below 1:1 the view draws from a reduced copy, 300 pixels wide at zoom 0.5. The copy has to
    // survive scrolling, which the pointer comparison shows, and at 1:1 the view returns to the
    // picture itself.
    void reducedCopyBelowOne() {
        TView V;
        V.View.SetZoom(0.5);
        V.Fill();
        QVERIFY(V.View.SmallerBitmap() != &V.Picture);
        QCOMPARE(V.View.SmallerBitmap()->Width(), PictureW / 2);
        const TRasterBitmap* Reduced = V.View.SmallerBitmap();
        V.View.ScrollTo(30, 20);
        V.Fill();
        QCOMPARE(V.View.SmallerBitmap(), Reduced);
        // Each screen pixel shows the picture pixel under its centre.
        QCOMPARE(Raw(V.View.Bitmap(), 10, 5), PositionValue(2 * 40 + 1, 2 * 25 + 1));
        V.View.SetZoom(1);
        V.Fill();
        QCOMPARE(V.View.SmallerBitmap(), &V.Picture);
    }

    // At a quarter the picture takes 150 x 100 pixels. Its last screen pixel has its centre at
    // 149.5 * 4 = 598 and 99.5 * 4 = 398, while x = 160 and y = 120 lie outside it.
    void zoomOutShowsWorkSpaceBesideThePicture() {
        TView V;
        V.View.SetZoom(0.25);
        V.Fill();
        QCOMPARE(Raw(V.View.Bitmap(), 149, 99), PositionValue(598, 398));
        QCOMPARE(Px(V.View.Bitmap(), 160, 50), ColorToRGB(clAppWorkSpace));
        QCOMPARE(Px(V.View.Bitmap(), 50, 120), ColorToRGB(clAppWorkSpace));
    }

    void pixelGrid() {
        TView V;
        // A black picture leaves the grid as the only source of other colours. The view has to be
        // told, because the pixels change behind its back.
        V.Picture.Bar(clBlack, ef16);
        V.View.UserBitmapChanged();
        V.View.SetZoom(4);
        V.View.ScrollTo(2, 0);
        V.View.ZoomCommand(zcGrate);
        QVERIFY(V.View.Grate());
        V.Fill();
        // Lines at x = (4 - 2) mod 4 = 2, 6, 10, ... in white at three quarters over black.
        const TColor Line = 0xBFBFBF;
        QCOMPARE(Px(V.View.Bitmap(), 2, 9), Line);
        QCOMPARE(Px(V.View.Bitmap(), 6, 9), Line);
        // Column 9 lies between the lines at 6 and 10, and row 1 between those at 0 and 4; the
        // next check moves down to row 4 and meets a line. The vertical offset is 0, so rows need
        // no shift.
        QCOMPARE(Px(V.View.Bitmap(), 9, 1), clBlack);
        QCOMPARE(Px(V.View.Bitmap(), 9, 4), Line);
        // The grid option has not been switched off; at 2:1 the lines are left out all the same.
        V.View.SetZoom(2);
        V.Fill();
        QCOMPARE(Px(V.View.Bitmap(), 2, 9), clBlack);
    }

    // Zoom In and Zoom Out double and halve the current zoom, here 1.5, and do not snap to whole
    // steps. Fit Image takes the smaller of 200 / 600 and 150 / 400.
    void zoomMenuCommands_data() {
        QTest::addColumn<int>("Command");
        QTest::addColumn<double>("StartZoom");
        QTest::addColumn<double>("Zoom");
        QTest::addColumn<int>("Mode");
        QTest::newRow("Zoom In") << int(zcZoomIn) << 1.5 << 3.0 << int(dmCustom);
        QTest::newRow("Zoom Out") << int(zcZoomOut) << 1.5 << 0.75 << int(dmCustom);
        QTest::newRow("1:2") << int(zc1To2) << 3.0 << 0.5 << int(dmCustom);
        QTest::newRow("1:1") << int(zc1To1) << 3.0 << 1.0 << int(dmCustom);
        QTest::newRow("2:1") << int(zc2To1) << 3.0 << 2.0 << int(dmCustom);
        // 600 x 400 into 200 x 150: the width decides.
        QTest::newRow("Fit Image") << int(zcFitImage) << 3.0 << 1.0 / 3 << int(dmFitImage);
        // -1 and -2 are no zooms but marks: the test replaces them with the fit for the width or
        // the height once it has a view to measure.
        QTest::newRow("Fit Width") << int(zcFitWidth) << 1.0 << -1.0 << int(dmFitWidth);
        QTest::newRow("Fit Height") << int(zcFitHeight) << 1.0 << -2.0 << int(dmFitHeight);
    }
    void zoomMenuCommands() {
        QFETCH(int, Command);
        QFETCH(double, StartZoom);
        QFETCH(double, Zoom);
        QFETCH(int, Mode);
        TView V;
        V.View.SetZoom(StartZoom);
        V.Fill();
        int Changes = 0;
        // Set only after the start zoom, so that just the command is counted. A fit command
        // changes both mode and zoom and must still report once.
        V.View.OnZoomChange = [&](QObject*) { ++Changes; };
        // The fit commands use the visible size, which depends on the bars at the start zoom.
        if (Zoom == -1.0) Zoom = double(V.View.NowMaxWidth()) / PictureW;
        if (Zoom == -2.0) Zoom = double(V.View.NowMaxHeight()) / PictureH;
        V.View.ZoomAction(TZoomCommand(Command))->trigger();
        QCOMPARE(V.View.Zoom(), Zoom);
        QCOMPARE(int(V.View.DisplayMode()), Mode);
        QCOMPARE(Changes, 1);
        // Relies on the three fit commands standing in the same order as their modes, which count
        // from 1. In custom mode none of them is checked.
        for (int I = zcFitImage; I <= zcFitHeight; ++I)
            QCOMPARE(V.View.ZoomAction(TZoomCommand(I))->isChecked(), I - zcFitImage + 1 == Mode);
    }

    // The menu stops at 256 and 1 / 256 by disabling the command that would go further. A fixed
    // ratio that is already in force is both checked and disabled, so it cannot be chosen again.
    void zoomMenuStates() {
        TView V;
        V.View.SetZoom(256);
        QVERIFY(!V.View.ZoomAction(zcZoomIn)->isEnabled());
        V.View.SetZoom(1.0 / 256);
        QVERIFY(!V.View.ZoomAction(zcZoomOut)->isEnabled());
        QVERIFY(V.View.ZoomAction(zcZoomIn)->isEnabled());
        V.View.SetZoom(0.5);
        QVERIFY(V.View.ZoomAction(zc1To2)->isChecked());
        QVERIFY(!V.View.ZoomAction(zc1To2)->isEnabled());
        QVERIFY(V.View.ZoomAction(zc1To1)->isEnabled());
        QCOMPARE(V.View.ZoomAction(zcZoomIn)->objectName(), QString("InZoom"));
        QCOMPARE(V.View.ZoomAction(zcZoomOut)->objectName(), QString("OutZoom"));
        QCOMPARE(V.View.ZoomAction(zcFitImage)->objectName(), QString("FitImage"));
        // Centring is on at the start, so one trigger turns it off.
        V.View.ZoomAction(zcCenter)->trigger();
        QVERIFY(!V.View.Center());
        QVERIFY(!V.View.ZoomAction(zcCenter)->isChecked());
        // The wheel has no upper limit.
        V.View.SetZoom(256);
        Wheel(&V.View, QPoint(50, 50), 120, Qt::ControlModifier);
        QVERIFY(V.View.Zoom() > 256);
    }

    // The picture point in the middle of the view is (offset + W / 2) / zoom. From 1:1 to 2:1 the
    // new offset is twice that point less W / 2: with W = 180 it is 2 * 190 - 90 = 290. An odd W
    // ends in a half, which nearbyint() takes to the even neighbour.
    void zoomKeepsTheCentre() {
        TView V;
        V.View.ScrollTo(100, 50);
        const int W = V.View.NowMaxWidth(), H = V.View.NowMaxHeight();
        V.View.ZoomCommand(zc2To1);
        QCOMPARE(V.View.OfsX(), int(std::nearbyint(2.0 * (100 + W / 2.0) - W / 2.0)));
        QCOMPARE(V.View.OfsY(), int(std::nearbyint(2.0 * (50 + H / 2.0) - H / 2.0)));
    }

    // CreateZoom() is called a second time, now with a menu to fill. Actions in that menu must
    // drive the view and also show its state, as those of the view's own menu do. The test finds
    // them by position: 0 is Zoom In, 5 is 2:1.
    void mainMenuMirror() {
        TView V;
        QMenu Main;
        V.View.CreateZoom(&Main);
        QCOMPARE(Main.actions().size(), 15);
        QAction* ZoomIn = Main.actions().first();
        ZoomIn->trigger();
        QCOMPARE(V.View.Zoom(), 2.0);
        QVERIFY(!Main.actions()[5]->isEnabled()); // 2:1, now checked and disabled
        QVERIFY(Main.actions()[5]->isChecked());
    }

    void shortcuts() {
        TView V;
        V.View.setFocus();
        QTest::keyClick(&V.View, Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(V.View.Zoom(), 2.0);
        QTest::keyClick(&V.View, Qt::Key_U, Qt::ControlModifier);
        QTest::keyClick(&V.View, Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(V.View.Zoom(), 0.5);
        QTest::keyClick(&V.View, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(V.View.Zoom(), 1.0);
    }

    // The dialog edits the zoom in whole thousandths and applies each change while it is open,
    // without waiting for OK. Typing also takes the view out of its fit mode.
    void zoomToDialog() {
        TView V;
        V.View.ZoomAction(zcFitImage)->trigger();
        const double Start = V.View.Zoom();
        V.View.ZoomAction(zcZoomTo)->trigger();
        TfGetInt* D = GetIntDialog();
        QVERIFY(D && D->isVisible());
        QCOMPARE(D->Caption(), QString::fromUtf16(u"Zoom To (\u00D71000)"));
        QCOMPARE(D->NowVal, std::int64_t(std::nearbyint(Start * 1000)));
        // Selects the old number so that the typed digits replace it.
        D->EditInput->selectAll();
        QTest::keyClicks(D->EditInput, "2500");
        QCOMPARE(V.View.Zoom(), 2.5);
        QCOMPARE(int(V.View.DisplayMode()), int(dmCustom));
        QTest::mouseClick(D->ButtonCancel, Qt::LeftButton);
        QVERIFY(!D->isVisible());
        // Cancel brings back the number the dialog opened with, which is already rounded: a start
        // of 1 / 3 was shown as 333 and returns as 0.333.
        QCOMPARE(V.View.Zoom(), std::nearbyint(Start * 1000) / 1000);
    }

    // A click on a swatch colours the grid at once. Cancel restores the colour from before the
    // dialog opened, and OK keeps the new one. The dialog is one object used again, so D stays
    // valid for the second round.
    void grateColorDialog() {
        TView V;
        V.View.ZoomAction(zcGrateColor)->trigger();
        TfGColor* D = GColorDialog();
        QVERIFY(D && D->isVisible());
        QCOMPARE(D->Caption(), QString("Grate Color"));
        QTest::mouseClick(D->Swatches[9], Qt::LeftButton);
        QCOMPARE(V.View.GrateColor(), BasicColor(9));
        QTest::mouseClick(D->ButtonCancel, Qt::LeftButton);
        QCOMPARE(V.View.GrateColor(), clWhite);
        V.View.ZoomAction(zcGrateColor)->trigger();
        QTest::mouseClick(D->Swatches[2], Qt::LeftButton);
        QTest::mouseClick(D->ButtonOk, Qt::LeftButton);
        QCOMPARE(V.View.GrateColor(), BasicColor(2));
    }

    void copy() {
        TView V;
        V.View.ZoomAction(zcCopy)->trigger();
        const QImage Copied = QApplication::clipboard()->image();
        QCOMPARE(Copied.size(), QSize(ViewW, ViewH));
        // The mask removes the alpha byte, which the position value does not have. At 1:1 without
        // an offset, screen and picture positions agree.
        QCOMPARE(Copied.pixel(3, 4) & 0xFFFFFF, PositionValue(3, 4));
        // Without clearing, the next check could pass on the image of the first copy.
        QApplication::clipboard()->clear();
        V.View.setFocus();
        QTest::keyClick(&V.View, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->image().size(), QSize(ViewW, ViewH));
    }

    void arrowsRepeatWhileHeld_data() {
        QTest::addColumn<bool>("Horizontal");
        QTest::addColumn<bool>("Forward");
        QTest::newRow("right arrow") << true << true;
        QTest::newRow("bottom arrow") << false << true;
        QTest::newRow("left arrow") << true << false;
        QTest::newRow("top arrow") << false << false;
    }
    // Pressing an arrow scrolls 24 pixels at once, then pauses and repeats until the button is
    // released. Starting from 100 leaves room for three backward steps, 72 pixels, before the edge
    // is reached. Sign lets one set of checks serve both directions.
    void arrowsRepeatWhileHeld() {
        QFETCH(bool, Horizontal);
        QFETCH(bool, Forward);
        TView V;
        V.View.ScrollTo(100, 100);
        const int T = V.T();
        QPoint P = Horizontal ? QPoint(Forward ? V.View.NowMaxWidth() - T / 2 : T / 2, ViewH - 3)
                              : QPoint(ViewW - 3, Forward ? V.View.NowMaxHeight() - T / 2 : T / 2);
        auto Offset = [&] { return Horizontal ? V.View.OfsX() : V.View.OfsY(); };
        const int Start = Offset(), Sign = Forward ? 1 : -1;
        QElapsedTimer Held;
        // Started before the press, so it never shows less than the time the button has been down.
        // A reading below 400 therefore proves that the second step was not yet due.
        Held.start();
        QTest::mousePress(&V.View, Qt::LeftButton, Qt::NoModifier, P);
        QCOMPARE(Offset(), Start + Sign * 24);
        V.Fill();
        // The second step waits 400 ms; a busy machine may let more than that pass here, and
        // then the step may have come.
        QTest::qWait(200);
        if (Held.elapsed() < 400) QCOMPARE(Offset(), Start + Sign * 24);
        QTRY_VERIFY_WITH_TIMEOUT(Sign * (Offset() - Start) >= 3 * 24, 10000);
        QTest::mouseRelease(&V.View, Qt::LeftButton, Qt::NoModifier, P);
        const int Released = Offset();
        QCOMPARE(int(V.View.MouseAction()), int(mwNone));
        // Long enough for a repeat that was still running to show itself.
        QTest::qWait(100);
        QCOMPARE(Offset(), Released);
    }

    // A press on the track moves by one visible width and repeats. The pressed point is halfway
    // along the free track, so the thumb reaches it before the end and the offset has to stay
    // below its maximum.
    void trackPagesUntilTheThumbArrives() {
        TView V;
        V.Fill();
        const QPoint P = V.HorzTrackRight();
        QCOMPARE(int(V.View.HitTest(P.x(), P.y())), int(mwScrollHU2));
        QTest::mousePress(&V.View, Qt::LeftButton, Qt::NoModifier, P);
        QCOMPARE(V.View.OfsX(), V.View.NowMaxWidth());
        // Paging stops where the thumb covers the pressed point.
        QTRY_COMPARE_WITH_TIMEOUT(int(V.View.HitTest(P.x(), P.y())), int(mwScrollH), 10000);
        const int Stopped = V.View.OfsX();
        QVERIFY(Stopped < V.View.MaxOfsX());
        QTest::qWait(100);
        QCOMPARE(V.View.OfsX(), Stopped);
        QTest::mouseRelease(&V.View, Qt::LeftButton, Qt::NoModifier, P);
    }

    void trackPressIsHighlightedWhileRepeating() {
        TView V;
        const QPoint P = V.HorzTrackRight();
        QTest::mousePress(&V.View, Qt::LeftButton, Qt::NoModifier, P);
        V.Fill();
        // Read after the press, because the first page has already moved the thumb.
        const int X = V.View.HorzThumb().Right + 3;
        // The track face in the highlight colour at three quarters over the picture.
        const std::uint32_t Highlight = ColorToRGB(clHighlight);
        const TColor Pixel = Px(V.View.Bitmap(), X, ViewH - V.T() / 2);
        // The picture adds one quarter of its own value, which can move a colour byte by at most
        // 255 / 4, just under 64. Only the lowest byte is compared.
        QVERIFY(std::abs(int(Pixel & 0xFF) - int(Highlight & 0xFF)) < 64);
        QTest::mouseRelease(&V.View, Qt::LeftButton, Qt::NoModifier, P);
    }

    void thumbDrag_data() {
        QTest::addColumn<bool>("Horizontal");
        QTest::newRow("horizontal") << true;
        QTest::newRow("vertical") << false;
    }
    // The thumb moves with the pointer, and the offset follows in proportion: pixels moved times
    // the picture's size, divided by the track between the two arrows. For a width of 600 and a
    // track of 150 pixels, a move of 40 scrolls by 160.
    void thumbDrag() {
        QFETCH(bool, Horizontal);
        TView V;
        const TRect Thumb = Horizontal ? V.View.HorzThumb() : V.View.VertThumb();
        const QPoint From((Thumb.Left + Thumb.Right) / 2, (Thumb.Top + Thumb.Bottom) / 2);
        const QPoint To = From + (Horizontal ? QPoint(40, 0) : QPoint(0, 30));
        QTest::mousePress(&V.View, Qt::LeftButton, Qt::NoModifier, From);
        QCOMPARE(int(V.View.MouseAction()), int(Horizontal ? mwScrollH : mwScrollV));
        QTest::mouseMove(&V.View, To);
        const int T = V.T();
        const int Expected =
            Horizontal
                ? int(RoundDiv(std::int64_t(V.View.UserWidth()) * 40, V.View.NowMaxWidth() - 2 * T))
                : int(RoundDiv(std::int64_t(V.View.UserHeight()) * 30,
                               V.View.NowMaxHeight() - 2 * T));
        QCOMPARE(Horizontal ? V.View.OfsX() : V.View.OfsY(), Expected);
        QTest::mouseRelease(&V.View, Qt::LeftButton, Qt::NoModifier, To);
        QCOMPARE(int(V.View.MouseAction()), int(mwNone));
    }

    // With Shift the track does not page. The offset takes the same share of its maximum as the
    // pressed point has of the track, measured from the end of the left arrow, and no repeat stays
    // active.
    void shiftClickJumps() {
        TView V;
        const int T = V.T();
        const QPoint P = V.HorzTrackRight();
        QTest::mouseClick(&V.View, Qt::LeftButton, Qt::ShiftModifier, P);
        QCOMPARE(V.View.OfsX(), int(RoundDiv(std::int64_t(P.x() - T) * V.View.MaxOfsX(),
                                             V.View.NowMaxWidth() - 2 * T)));
        QCOMPARE(int(V.View.MouseAction()), int(mwNone));
    }

    // Pulling the picture 30 pixels to the left raises the offset from 100 to 130. Shift does the
    // same when hand scrolling is off; without either the drag leaves the offset alone.
    void dragThePicture_data() {
        QTest::addColumn<bool>("HandScroll");
        QTest::addColumn<int>("Modifier");
        QTest::addColumn<int>("Expected");
        QTest::newRow("hand scroll off, no Shift") << false << int(Qt::NoModifier) << 100;
        QTest::newRow("hand scroll off, Shift") << false << int(Qt::ShiftModifier) << 130;
        QTest::newRow("hand scroll on") << true << int(Qt::NoModifier) << 130;
    }
    void dragThePicture() {
        QFETCH(bool, HandScroll);
        QFETCH(int, Modifier);
        QFETCH(int, Expected);
        TView V;
        V.View.SetHandScroll(HandScroll);
        V.View.ScrollTo(100, 100);
        const auto Mods = Qt::KeyboardModifiers(Modifier);
        QTest::mousePress(&V.View, Qt::LeftButton, Mods, QPoint(80, 60));
        QTest::mouseMove(&V.View, QPoint(50, 60));
        QTest::mouseRelease(&V.View, Qt::LeftButton, Mods, QPoint(50, 60));
        QCOMPARE(V.View.OfsX(), Expected);
        QCOMPARE(V.View.OfsY(), 100);
    }

    // While a button is down, small movements around the pressed point are not reported: 5 pixels
    // across or 4 down are ignored, 8 across count. The distance is taken from the press at (60,
    // 60), not from the previous position.
    void jiggleIsNotAMove() {
        TView V;
        int Moves = 0;
        V.View.OnMouseMove = [&](QObject*, Qt::KeyboardModifiers, int, int) { ++Moves; };
        QTest::mousePress(&V.View, Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
        QTest::mouseMove(&V.View, QPoint(65, 60));
        QTest::mouseMove(&V.View, QPoint(60, 64));
        QCOMPARE(Moves, 0);
        QTest::mouseMove(&V.View, QPoint(68, 60));
        QCOMPARE(Moves, 1);
        QTest::mouseRelease(&V.View, Qt::LeftButton, Qt::NoModifier, QPoint(68, 60));
        // With the zoom menu the pointer's picture position is known before the handler runs.
        V.View.SetZoom(2);
        V.View.ScrollTo(10, 0);
        // Replaces the counting handler. The pointer at 31 with an offset of 10 and zoom 2 is at
        // picture position (31 + 10) / 2 = 20.5, which belongs to pixel 20.
        V.View.OnMouseMove = [&](QObject*, Qt::KeyboardModifiers, int, int) {
            QCOMPARE(V.View.UserMouse().X, 20);
            QCOMPARE(V.View.UserMouseFlo().X, 20.5);
        };
        QTest::mouseMove(&V.View, QPoint(31, 20));
    }

    void wheel_data() {
        QTest::addColumn<int>("Modifier");
        QTest::addColumn<int>("Delta");
        QTest::addColumn<bool>("OverHorzBar");
        QTest::addColumn<int>("DX");
        QTest::addColumn<int>("DY");
        // One notch scrolls as many lines as the platform setting says, 24 pixels each; three
        // lines make 72.
        const int Lines = QApplication::wheelScrollLines() * 24;
        QTest::newRow("down") << int(Qt::NoModifier) << -120 << false << 0 << Lines;
        QTest::newRow("up") << int(Qt::NoModifier) << 120 << false << 0 << -Lines;
        QTest::newRow("over the horizontal bar")
            << int(Qt::NoModifier) << -120 << true << Lines << 0;
        // -1 stands for one visible height, which is known only when the view exists.
        QTest::newRow("Shift pages") << int(Qt::ShiftModifier) << -120 << false << 0 << -1;
        QTest::newRow("Alt does nothing") << int(Qt::AltModifier) << -120 << false << 0 << 0;
    }
    void wheel() {
        QFETCH(int, Modifier);
        QFETCH(int, Delta);
        QFETCH(bool, OverHorzBar);
        QFETCH(int, DX);
        QFETCH(int, DY);
        TView V;
        V.View.ScrollTo(100, 100);
        if (DY == -1) DY = V.View.NowMaxHeight();
        // The same notch scrolls sideways when the pointer is over the horizontal bar, so the
        // position alone decides the direction.
        const QPoint P = OverHorzBar ? V.HorzTrackRight() : QPoint(50, 50);
        Wheel(&V.View, P, Delta, Qt::KeyboardModifiers(Modifier));
        QCOMPARE(V.View.OfsX(), 100 + DX);
        QCOMPARE(V.View.OfsY(), 100 + DY);
    }

    // One notch with Ctrl multiplies the zoom by a fixed factor, four notches doubling it, and the
    // opposite notch divides by it. Going there and back may leave a rounding error, hence the
    // tolerance. Zooming by wheel also ends the fit mode, and LockZoom blocks it altogether.
    void wheelZoom() {
        TView V;
        V.View.ZoomAction(zcFitImage)->trigger();
        const double Start = V.View.Zoom();
        Wheel(&V.View, QPoint(50, 50), 120, Qt::ControlModifier);
        QCOMPARE(V.View.Zoom(), Start * 1.189207115002721);
        QCOMPARE(int(V.View.DisplayMode()), int(dmCustom));
        Wheel(&V.View, QPoint(50, 50), -120, Qt::ControlModifier);
        QVERIFY(std::abs(V.View.Zoom() - Start) < 1e-12);
        V.View.LockZoom = true;
        Wheel(&V.View, QPoint(50, 50), 120, Qt::ControlModifier);
        QVERIFY(std::abs(V.View.Zoom() - Start) < 1e-12);
    }

    // Negative values in DY mark distances that depend on the view: -1 is one visible height and
    // -3 the way to the bottom. -2 is for Page Up, which from 100 has less than a page above it
    // and stops at 0 after moving 100.
    void keys_data() {
        QTest::addColumn<int>("Key");
        QTest::addColumn<int>("DX");
        QTest::addColumn<int>("DY");
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0 << -1;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 0 << -2;
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 24;
        QTest::newRow("Up") << int(Qt::Key_Up) << 0 << -24;
        QTest::newRow("Right") << int(Qt::Key_Right) << 24 << 0;
        QTest::newRow("Left") << int(Qt::Key_Left) << -24 << 0;
        QTest::newRow("Home") << int(Qt::Key_Home) << 0 << -100;
        QTest::newRow("End") << int(Qt::Key_End) << 0 << -3;
    }
    void keys() {
        QFETCH(int, Key);
        QFETCH(int, DX);
        QFETCH(int, DY);
        TView V;
        V.View.ScrollTo(100, 100);
        if (DY == -1) DY = V.View.NowMaxHeight();
        if (DY == -2) DY = -100;
        if (DY == -3) DY = V.View.MaxOfsY() - 100;
        V.View.setFocus();
        QTest::keyClick(&V.View, Qt::Key(Key));
        QCOMPARE(V.View.OfsX(), 100 + DX);
        QCOMPARE(V.View.OfsY(), 100 + DY);
    }

    // Scrolls only as far as needed to bring a rectangle into view. One that is visible already,
    // or that reaches past both sides, causes no movement.
    void offsetOnRect_data() {
        QTest::addColumn<QRect>("Rect");
        QTest::addColumn<int>("OfsX");
        QTest::newRow("inside stays") << QRect(QPoint(110, 110), QPoint(150, 120)) << 100;
        QTest::newRow("covering stays") << QRect(QPoint(0, 110), QPoint(500, 120)) << 100;
        QTest::newRow("right of the view") << QRect(QPoint(400, 110), QPoint(410, 120)) << -1;
        QTest::newRow("left of the view") << QRect(QPoint(20, 110), QPoint(30, 120)) << 20;
    }
    void offsetOnRect() {
        QFETCH(QRect, Rect);
        QFETCH(int, OfsX);
        TView V;
        V.View.ScrollTo(100, 100);
        // Puts the rectangle's right edge on the last visible column: for 410 and a visible width
        // of 180 the offset is 231, showing columns 231 to 410.
        if (OfsX == -1) OfsX = Rect.right() - V.View.NowMaxWidth() + 1;
        V.View.OffsetOnRect({Rect.left(), Rect.top(), Rect.right(), Rect.bottom()});
        QCOMPARE(V.View.OfsX(), OfsX);
        QCOMPARE(V.View.OfsY(), 100);
    }

    // The handler must find the buffer already at its new size, and the bars must be drawn after
    // it, or its red would cover them.
    void fillHandlerDrawsOverThePictureUnderTheBars() {
        TView V;
        QSize SizeAtFill;
        V.View.OnFill = [&](QObject*) {
            SizeAtFill = QSize(V.View.Bitmap().Width(), V.View.Bitmap().Height());
            V.View.Bitmap().Bar(clRed, ef16);
        };
        // Changes the size so that a new fill is due; the one made by TView came before the
        // handler was set.
        V.View.resize(180, 140);
        V.Fill();
        QCOMPARE(SizeAtFill, QSize(180, 140));
        QCOMPARE(Px(V.View.Bitmap(), 50, 50), clRed);
        QVERIFY(Px(V.View.Bitmap(), 50, 140 - V.T() / 2) != clRed);
        // What the screen shows is the back buffer.
        const QImage Shown = V.View.grab().toImage();
        QCOMPARE(Shown.pixel(50, 50) & 0xFFFFFF, 0xFF0000u);
    }

    // An exception in the handler ends up as one message, with the class name passed as a
    // parameter beside the text. If the view still asked for a fill afterwards, Fill() would run
    // the handler again and a second message would appear.
    void fillHandlerExceptionIsReported() {
        TView V;
        TRecordingPresenter Recorder;
        TScopedPresenter Scope(Recorder);
        V.View.OnFill = [](QObject*) { throw std::runtime_error("Broken overlay"); };
        V.View.Invalidate();
        V.Fill();
        QCOMPARE(Recorder.Messages.size(), std::size_t(1));
        QCOMPARE(Recorder.Messages[0].Text, std::u16string(u"Broken overlay in class %1"));
        QCOMPARE(Recorder.Messages[0].Param.at(0), std::u16string(u"TImageView"));
        // Row 148 lies in the horizontal bar, so a pixel unlike the picture's shows that the bars
        // were drawn in spite of the exception.
        QVERIFY(Px(V.View.Bitmap(), 100, ViewH - 2) != Px(V.Picture, 100, 148));
    }

    void fillRate() {
        TView V;
        V.View.SetDrawFPS(true);
        QElapsedTimer Clock;
        Clock.start();
        // Keeps filling for a little over a second, so that a rate has been measured by the time
        // it is read.
        while (Clock.elapsed() < 1100) {
            V.View.Invalidate();
            V.Fill();
        }
        QVERIFY(V.View.FPS() > 0);
        // The rate is written at the top right over the picture.
        V.Picture.Bar(clWhite, ef16);
        V.View.UserBitmapChanged();
        V.Fill();
        int Dark = 0;
        for (int Y = 2; Y < 14; ++Y)
            for (int X = V.View.NowMaxWidth() - 40; X < V.View.NowMaxWidth() - 3; ++X)
                Dark += Px(V.View.Bitmap(), X, Y) != clWhite;
        QVERIFY(Dark > 10);
    }

    // Saves one view, loads into a fresh one, and then damages the stored zoom step by step. The
    // section name joins the parent's object name and the view's own, so both views need the same
    // names to meet in the same section.
    void serializeKeepsTheViewInTheParentsSection() {
        QTemporaryDir Dir;
        TConfigFile Ini((Dir.path() + "/View.ini").toStdU16String());
        QWidget Parent;
        Parent.setObjectName("fMap");
        {
            TView V;
            V.View.setParent(&Parent);
            V.View.setObjectName("Image");
            V.View.SetZoom(2);
            V.View.ScrollTo(30, 20);
            V.View.SetDisplayMode(dmFitWidth);
            V.View.SetGrate(true);
            V.View.SetGrateColor(0x123456);
            V.View.Serialize(Ini, true);
            V.View.setParent(nullptr);
        }
        std::vector<std::u16string> Keys;
        Ini.ReadSection(u"fMap.Image", Keys);
        // The keys are compared in the order they were written. The colour is stored in decimal:
        // 0x123456 is 1193046. The zoom is still 2 although a fit mode was set after it.
        QCOMPARE(Keys, (std::vector<std::u16string>{u"Zoom=2", u"OffsetX=30", u"OffsetY=20",
                                                    u"DisplayMode=dmFitWidth", u"Center=1",
                                                    u"Grate=1", u"GrateColor=1193046"}));
        TView R;
        R.View.setParent(&Parent);
        R.View.setObjectName("Image");
        R.View.Serialize(Ini, false);
        QCOMPARE(R.View.Zoom(), 2.0);
        QCOMPARE(R.View.OfsX(), 30);
        QCOMPARE(R.View.OfsY(), 20);
        QCOMPARE(R.View.DisplayMode(), dmFitWidth);
        QVERIFY(R.View.Grate());
        QCOMPARE(R.View.GrateColor(), TColor(0x123456));
        // Loading has to bring the menu up to date along with the view.
        QVERIFY(R.View.ZoomAction(zc2To1)->isChecked());

        // A zoom that cannot scale keeps the current one; a missing one or 0 means 1.
        Ini.WriteString(u"fMap.Image", u"Zoom", u"-2");
        R.View.Serialize(Ini, false);
        QCOMPARE(R.View.Zoom(), 2.0);
        Ini.WriteString(u"fMap.Image", u"Zoom", u"0");
        R.View.Serialize(Ini, false);
        QCOMPARE(R.View.Zoom(), 1.0);
        // Moves the zoom away from 1 first; otherwise the check after deleting the value would
        // pass even if nothing had been loaded.
        R.View.SetZoom(2);
        Ini.DeleteValue(u"fMap.Image", u"Zoom");
        R.View.Serialize(Ini, false);
        QCOMPARE(R.View.Zoom(), 1.0);
        R.View.setParent(nullptr);

        // Without a parent the section is the view's own name.
        R.View.Serialize(Ini, true);
        QVERIFY(Ini.SectionExists(u"Image"));
    }
};

QTEST_MAIN(TestImageView)
#include "tst_ImageView.moc"
