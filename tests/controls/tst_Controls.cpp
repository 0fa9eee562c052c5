// The flat button, the display label, the edit boxes and the base form: clicks, keys and
// the pixels they draw.

#include "ControlsTestSupport.h"
#include "controls/uBaseForm.h"
#include "controls/uDisplayLabel.h"
#include "controls/uEditBox.h"
#include "controls/uFlatButton.h"
#include "controls/uMemoBox.h"

#include <QScreen>
#include <QtTest>

using namespace controls_test;

// Each slot builds its own controls, brings them to a known state through setters or simulated
// input, and then reads back properties or pixels. Pixel checks call repaint() first, because it
// draws before returning, and then sample the control's own bitmap instead of the screen. TColor
// keeps red in its low byte, so a mask of 0xFF compares the red part as a measure of brightness.
// Where the exact shade depends on the theme or font, the tests ask for a margin and not for a
// value.
class TestControls : public QObject {
    Q_OBJECT

  private slots:
    // Each row gives a name, the caption with spaces between its words and the glyph name without
    // them. "SaveAs_12" loses the digits and the underscore, giving "Save As" and "SaveAs"; the
    // two capitals of "OK" stay together.
    void captionFromName_data() {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QString>("Caption");
        QTest::addColumn<QString>("Glyph");
        QTest::newRow("button prefix") << "ButtonCheckForUpdate"
                                       << "Check For Update"
                                       << "CheckForUpdate";
        QTest::newRow("flat button prefix") << "FlatButtonOK"
                                            << "OK"
                                            << "OK";
        QTest::newRow("edit prefix") << "EditLongitude"
                                     << "Longitude"
                                     << "Longitude";
        QTest::newRow("trailing digits") << "SaveAs_12"
                                         << "Save As"
                                         << "SaveAs";
        QTest::newRow("digits without underscore") << "Refresh3"
                                                   << "Refresh"
                                                   << "Refresh";
    }
    void captionFromName() {
        QFETCH(QString, Name);
        QFETCH(QString, Caption);
        QFETCH(QString, Glyph);
        QCOMPARE(QString::fromStdU16String(CaptionFromName(Name.toStdU16String())), Caption);
        QCOMPARE(QString::fromStdU16String(GlyphNameFromName(Name.toStdU16String())), Glyph);
    }

    void buttonCaptions() {
        TFlatButton B;
        B.setObjectName("ButtonCheckForUpdate");
        // "/" asks for a caption made from the object name, so the name has to be set before this
        // call. The accelerator mark is put in front: "&Check For Update".
        B.SetCaption("/");
        QCOMPARE(B.text(), QString("&Check For Update"));
        B.SetCaption("OK");
        QCOMPARE(B.text(), QString("&OK"));
        // An empty caption gets no accelerator mark, so the text is empty and not a lone "&".
        B.SetCaption("");
        QCOMPARE(B.text(), QString());
        // None of the captions above has changed the size the button was created with.
        QCOMPARE(B.size(), QSize(75, 25));
    }

    void smallButtons_data() {
        QTest::addColumn<QSize>("Size");
        QTest::addColumn<bool>("Small");
        // The two rows sit on either side of the limit: one pixel more in width already makes an
        // ordinary button.
        QTest::newRow("22 x 22") << QSize(22, 22) << true;
        QTest::newRow("23 x 22") << QSize(23, 22) << false;
    }
    void smallButtons() {
        QFETCH(QSize, Size);
        QFETCH(bool, Small);
        TFlatButton B("Up");
        B.resize(Size);
        B.show();
        QVERIFY(QTest::qWaitForWindowExposed(&B));
        QCOMPARE(B.Small(), Small);
        // A small button is a plain rectangle; a rounded one leaves its corner out.
        QCOMPARE(B.mask().isEmpty(), Small);
        // An empty mask means that the widget is not clipped at all, so the corner is looked up
        // just for the rounded button.
        if (!Small) QVERIFY(!B.mask().contains(QPoint(0, 0)));
    }

    void toggleButton() {
        TFlatButton B("Toggle");
        B.SetAutoChange(true);
        B.show();
        QVERIFY(QTest::qWaitForWindowExposed(&B));
        int Clicks = 0;
        bool DownSeen = false;
        connect(&B, &QPushButton::clicked, [&] {
            ++Clicks;
            // Down is read inside the handler to prove that the state has flipped before clicked
            // is emitted; a handler can therefore rely on the new value.
            DownSeen = B.Down();
        });
        QTest::mouseClick(&B, Qt::LeftButton);
        QVERIFY(B.Down());
        QVERIFY(DownSeen);
        QTest::mouseClick(&B, Qt::LeftButton);
        QVERIFY(!B.Down());
        QCOMPARE(Clicks, 2);
        // While the mouse is held the face does not press in.
        B.repaint();
        const TColor Released = Px(B.Bitmap(), 20, 12);
        // Two clicks have left the button up, so a face that pressed in under the mouse would
        // differ from the pixel taken just before.
        QTest::mousePress(&B, Qt::LeftButton);
        B.repaint();
        QCOMPARE(Px(B.Bitmap(), 20, 12), Released);
        QTest::mouseRelease(&B, Qt::LeftButton);
        // The release completes a third click, and it is this that flips Down, not the press.
        QVERIFY(B.Down());
    }

    void buttonFace() {
        TFlatButton B("Face");
        B.show();
        QVERIFY(QTest::qWaitForWindowExposed(&B));
        B.clearFocus();
        // The pointer may rest where the window was shown; start from a face that is not hot.
        QEvent Leave(QEvent::Leave);
        // sendEvent delivers the event before it returns, so HighNow can be checked on the next
        // line without waiting.
        QApplication::sendEvent(&B, &Leave);
        QVERIFY(!B.HighNow());
        B.repaint();
        // The gradient runs from 1.25 times the face colour at the top left to 0.75 times
        // at the bottom right.
        const TColor Top = Px(B.Bitmap(), 15, 5), Bottom = Px(B.Bitmap(), 60, 19);
        // The first point lies near the top left and the second near the bottom right, so a flat
        // face would fail; the margin of 40 leaves room for different face colours.
        QVERIFY((Top & 0xFF) > (Bottom & 0xFF) + 40);
        // Hot: the glow adds light.
        QEnterEvent Enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&B, &Enter);
        QVERIFY(B.HighNow());
        B.repaint();
        QVERIFY((Px(B.Bitmap(), 60, 19) & 0xFF) > (Bottom & 0xFF));
    }

    // A caption the face shortens is the hint, until the caption fits again; a hint of the
    // button's own stays however the face is painted.
    void buttonHints() {
        TFlatButton B("A caption far too long");
        // Thirty pixels cannot hold the caption, so the face has to shorten it.
        B.resize(30, 25);
        B.show();
        QVERIFY(QTest::qWaitForWindowExposed(&B));
        B.repaint();
        QCOMPARE(B.toolTip(), QString("A caption far too long"));
        B.resize(400, 25);
        B.repaint();
        QCOMPARE(B.toolTip(), QString());
        B.setToolTip("Own hint");
        // Both widths matter: at 400 the caption fits and clearing the hint must spare the
        // button's own, at 30 it is shortened and must not replace it.
        for (int Width : {400, 30}) {
            B.resize(Width, 25);
            B.repaint();
            QCOMPARE(B.toolTip(), QString("Own hint"));
        }
    }

    // A toggle button's Down reads from the face too: sunken, darker than the raised face at
    // the top, and checked for the style and assistive tools.
    void toggleButtonLooksDown() {
        TFlatButton B("Toggle");
        B.SetAutoChange(true);
        B.SetDown(true);
        B.show();
        QVERIFY(QTest::qWaitForWindowExposed(&B));
        // The checked state follows SetDown directly, without a click or a repaint.
        QVERIFY(B.isChecked());
        B.repaint();
        const TColor Sunken = Px(B.Bitmap(), 15, 5);
        B.SetDown(false);
        QVERIFY(!B.isChecked());
        B.repaint();
        QVERIFY((Px(B.Bitmap(), 15, 5) & 0xFF) > (Sunken & 0xFF) + 20);
    }

    void defaultButtonFrameAndModalResult() {
        TBaseForm Form;
        Form.resize(200, 100);
        auto* Ok = new TFlatButton("&OK", &Form);
        Ok->setDefault(true);
        Ok->SetModalResult(mrOk);
        Ok->move(10, 10);
        auto* Cancel = new TFlatButton("&Cancel", &Form);
        Cancel->SetCancel(true);
        Cancel->SetModalResult(mrCancel);
        Cancel->move(100, 10);
        auto* Edit = new TEditBox(&Form);
        Edit->move(10, 50);
        // The steps are handed over before exec(), which does not return until the form closes.
        // The same form is run twice, first ended by a click and then by Esc.
        WhenModal<TBaseForm>([&](TBaseForm*) {
            // With the focus in the edit box, neither button is drawn as the focused one while its
            // frame is sampled.
            Edit->setFocus();
            Ok->repaint();
            Cancel->repaint();
            // The outer and inner outline, then green framing the default button and red the
            // cancel button, on this theme.
            QCOMPARE(Px(Ok->Bitmap(), 37, 0), ColorToRGB(clBtnHighlight));
            QCOMPARE(Px(Ok->Bitmap(), 37, 1), ColorToRGB(clBtnShadow));
            QCOMPARE(Px(Ok->Bitmap(), 37, 2), 0x00FF00u);
            // Column 37 is the middle of a button 75 wide, clear of the rounded corners. 0x0000FF
            // is red here, since red is the low byte.
            QCOMPARE(Px(Cancel->Bitmap(), 37, 2), 0x0000FFu);
            // A disabled default button cannot be pressed, so it has no green frame.
            Ok->setEnabled(false);
            Ok->repaint();
            QVERIFY(Px(Ok->Bitmap(), 37, 2) != 0x00FF00u);
            // A disabled button ignores the mouse, so without this the click below would not end
            // the modal loop.
            Ok->setEnabled(true);
            QTest::mouseClick(Ok, Qt::LeftButton);
        });
        QCOMPARE(Form.exec(), int(mrOk));
        // The key goes to the form itself, which has to pass it on to the button marked with
        // SetCancel.
        WhenModal<TBaseForm>([&](TBaseForm* F) { QTest::keyClick(F, Qt::Key_Escape); });
        QCOMPARE(Form.exec(), int(mrCancel));
    }

    void labelDefaults() {
        TDisplayLabel L;
        L.SetCaption("Label");
        L.show();
        QVERIFY(QTest::qWaitForWindowExposed(&L));
        L.repaint();
        // This is a reference to the label's own bitmap, so the checks after the second repaint
        // see the new picture through it.
        const TRasterBitmap& B = L.Bitmap();
        QCOMPARE(B.Width(), 64);
        // A raised one-pixel bevel around a light-to-dark face of the colour.
        QCOMPARE(Px(B, 0, 30), ColorToRGB(clBtnHighlight));
        QCOMPARE(Px(B, 63, 30), ColorToRGB(clBtnShadow));
        QCOMPARE(Px(B, 1, 1), LighterColor(clBtnFace));
        QVERIFY((Px(B, 62, 62) & 0xFF) < (ColorToRGB(clBtnFace) & 0xFF));
        // Without a colour the gradient goes and the face is plain clBtnFace, but the bevel stays.
        L.SetColor(clNone);
        L.repaint();
        QCOMPARE(Px(B, 0, 30), ColorToRGB(clBtnHighlight));
        QCOMPARE(Px(B, 1, 1), ColorToRGB(clBtnFace));
    }

    void labelBorderAndText() {
        TDisplayLabel L;
        L.resize(80, 20);
        L.SetBorderStyle(bsSingle);
        // With the bevel off, the two outermost columns belong to the border alone.
        L.SetBevelOuter(bvNone);
        L.SetColor(clWhite);
        L.show();
        QVERIFY(QTest::qWaitForWindowExposed(&L));
        L.repaint();
        QCOMPARE(Px(L.Bitmap(), 0, 10), ColorToRGB(clBtnShadow));
        QCOMPARE(Px(L.Bitmap(), 1, 10), ColorToRGB(cl3DDkShadow));
        // Counts dark pixels inside the two-pixel border: columns 2 to 77 and rows 2 to 17 of an
        // 80 x 20 label. The count is zero before the caption is set, so whatever is found later
        // is text.
        auto Dark = [&] {
            int N = 0;
            for (int Y = 2; Y < 18; ++Y)
                for (int X = 2; X < 78; ++X)
                    N += (Px(L.Bitmap(), X, Y) & 0xFF) < 0x80;
            return N;
        };
        QCOMPARE(Dark(), 0);
        L.SetCaption("Text");
        L.repaint();
        QVERIFY(Dark() > 10);
    }

    void labelAcceleratorFocuses() {
        QWidget Window;
        auto* L = new TDisplayLabel(&Window);
        auto* Edit = new TEditBox(&Window);
        Edit->move(0, 70);
        L->SetCaption("&Value");
        L->SetFocusControl(Edit);
        Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window));
        // Shortcuts and keyboard focus need an active window, so the window is activated before
        // Alt+V is sent.
        QApplication::setActiveWindow(&Window);
        QTest::keyClick(&Window, Qt::Key_V, Qt::AltModifier);
        QTRY_VERIFY(Edit->hasFocus());
    }

    void ctrlASelectsAll() {
        TEditBox Edit;
        Edit.setText("14+25/60");
        Edit.setCursorPosition(2);
        QTest::keyClick(&Edit, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(Edit.selectedText(), QString("14+25/60"));
        TMemoBox Memo;
        Memo.setPlainText("one\ntwo");
        QTest::keyClick(&Memo, Qt::Key_A, Qt::ControlModifier);
        // QTextCursor gives the break between two paragraphs as U+2029 and not as a newline.
        QCOMPARE(Memo.textCursor().selectedText(), QString("one\u2029two"));
    }

    void formKeptOnTheMonitor() {
        const QRect Area = QGuiApplication::primaryScreen()->availableGeometry();
        TBaseForm Form;
        // A form 200 pixels wider than the area cannot fit, so its left edge is the one that is
        // kept in view.
        Form.setGeometry(Area.left() + 50, Area.top() + 40, Area.width() + 200, 100);
        Form.KeepOnMonitor();
        QCOMPARE(Form.geometry().left(), Area.left());
        // On an area spanning 0 to 799, the form would cover 749 to 948; it moves left by 149 to
        // cover 600 to 799 and keeps its width. The bottom edge is treated likewise.
        Form.setGeometry(Area.right() - 50, Area.bottom() - 20, 200, 100);
        Form.KeepOnMonitor();
        QCOMPARE(Form.geometry().right(), Area.right());
        QCOMPARE(Form.geometry().bottom(), Area.bottom());
    }

    void formBackground() {
        TBaseForm Form;
        int Reads = 0;
        // Setting the handler calls it at once with Save false, which is the one read expected
        // below. Calls that save add nothing to the count.
        Form.SetOnRWOptions([&](QObject*, bool Save) { Reads += !Save; });
        QCOMPARE(Reads, 1);
        Form.resize(120, 90);
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        Form.repaint();
        const TRasterBitmap& B = Form.BackBitmap();
        QCOMPARE(QSize(B.Width(), B.Height()), QSize(120, 90));
        // The points lie near opposite corners of the 120 x 90 form, so a background of one colour
        // would fail.
        QVERIFY(Px(B, 2, 2) != Px(B, 117, 87));
        QCOMPARE(Form.font().pixelSize(), 11);
        // Turning the background off drops the bitmap immediately; no repaint comes between this
        // and the check.
        Form.SetBackground(baNone);
        QVERIFY(Form.BackBitmap().Empty());
    }
};

QTEST_MAIN(TestControls)
#include "tst_Controls.moc"
