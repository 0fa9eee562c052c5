// The integer input dialog, the colour dialog and the picture-saving questions, answered
// through their buttons, edits, track bar and swatches.

#include "ControlsTestSupport.h"
#include "controls/uDisplayLabel.h"
#include "controls/uEditBox.h"
#include "controls/uFlatButton.h"
#include "controls/uGColor.h"
#include "controls/uGetInt.h"
#include "controls/uGetTime.h"
#include "controls/uImageView.h"
#include "controls/uMemoBox.h"
#include "controls/uSavePicture.h"
#include "files/uConfigFile.h"
#include "files/uFiles.h"
#include "graphics/uPictureFile.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

using namespace controls_test;

namespace {

// Clicks the middle of the widget. A disabled widget ignores the click, so the button has to be
// enabled at that moment.
void Click(QWidget* W) {
    QTest::mouseClick(W, Qt::LeftButton);
}

// Selecting everything first makes the first key replace the old text. The keys arrive one at a
// time, so the dialog also sees the steps between: "255" passes through "2" and "25".
void TypeInto(QLineEdit* Edit, const QString& Text) {
    Edit->selectAll();
    QTest::keyClicks(Edit, Text);
}

} // namespace

// Most tests give WhenModal a function that works the dialog, then make the blocking call which
// opens it; the function has to end with something that closes the dialog. After that the returned
// answer and the caller's variable are checked: OK stores the new value, Cancel leaves the old
// one. Calls given a callback return while the dialog is still open, so those tests work it
// directly afterwards. MainIni and AskJpegQuality are shared by the whole program, and the tests
// that set them put them back to null.
class TestDialogs : public QObject {
    Q_OBJECT

  private slots:
    void getNumberStart_data() {
        QTest::addColumn<qint64>("Num");
        QTest::addColumn<qint64>("Min");
        QTest::addColumn<qint64>("Max");
        QTest::addColumn<qint64>("Now");
        QTest::addColumn<qint64>("MaxVal");
        QTest::addColumn<int>("Frequency");
        QTest::newRow("0..50") << qint64(10) << qint64(0) << qint64(50) << qint64(10) << qint64(50)
                               << 3;
        // The start value is brought into the range: 80 with limits 0 and 50 opens at 50.
        QTest::newRow("start above the range")
            << qint64(80) << qint64(0) << qint64(50) << qint64(50) << qint64(50) << 3;
        // A maximum below the minimum is raised to it, so 20 and 10 leave the single value 20. The
        // start of 3 becomes 20 as well, and the tick interval is 0.
        QTest::newRow("maximum below minimum")
            << qint64(3) << qint64(20) << qint64(10) << qint64(20) << qint64(20) << 0;
    }
    void getNumberStart() {
        QFETCH(qint64, Num);
        QFETCH(qint64, Min);
        QFETCH(qint64, Max);
        QFETCH(qint64, Now);
        QFETCH(qint64, MaxVal);
        QFETCH(int, Frequency);
        std::int64_t Value = Num;
        // Set just before Cancel, so that a dialog that never came up, or a check that left the
        // function early, is noticed after the call.
        bool Checked = false;
        WhenModal<QWidget>([&](QWidget* W) {
            auto* D = qobject_cast<TfGetInt*>(W);
            QVERIFY(D);
            QCOMPARE(D->NowVal, Now);
            QCOMPARE(D->TMaxVal, MaxVal);
            QCOMPARE(D->TrackBar->tickInterval(), Frequency);
            QCOMPARE(D->TrackBar->pageStep(), Frequency);
            QCOMPARE(D->EditInput->text(), QString::number(Now));
            // The button that goes back to the starting value has nothing to do while that value
            // is showing.
            QVERIFY(!D->ButtonCur->isEnabled());
            QCOMPARE(D->LabelMax->text(), QString::number(MaxVal));
            Checked = true;
            Click(D->ButtonCancel);
        });
        QVERIFY(!GetNumber(u"&Reopen Limit", Value, Min, 10, Max));
        QVERIFY(Checked);
        // Cancel leaves the caller's number exactly as it was, even where the dialog had moved its
        // own copy into the range: 80 stays 80, not 50.
        QCOMPARE(Value, std::int64_t(Num));
        // The accelerator mark is taken out of the caption. The dialog still exists after the call
        // and can be asked.
        QCOMPARE(GetIntDialog()->Caption(), QString("Reopen Limit"));
    }

    // Limits 0 and 50, default 10, start 20. Every way of changing the number has to keep the edit
    // box, the track bar and NowVal in step.
    void getNumberButtons() {
        std::int64_t Value = 20;
        WhenModal<QWidget>([&](QWidget* W) {
            auto* D = static_cast<TfGetInt*>(W);
            Click(D->ButtonMax);
            QCOMPARE(D->NowVal, 50);
            QCOMPARE(D->EditInput->text(), QString("50"));
            QCOMPARE(D->TrackBar->value(), 50);
            QVERIFY(!D->ButtonMax->isEnabled());
            // At the maximum the arrow does nothing: the number neither passes 50 nor wraps round
            // to 0.
            Click(D->UpDownUp);
            QCOMPARE(D->NowVal, 50);
            Click(D->ButtonMin);
            Click(D->UpDownDown);
            QCOMPARE(D->NowVal, 0);
            Click(D->UpDownUp);
            QCOMPARE(D->NowVal, 1);
            QCOMPARE(D->LabelNow->text(), QString("1"));
            Click(D->ButtonDef);
            QCOMPARE(D->NowVal, 10);
            // Goes back to the 20 the dialog was opened with, not to the last value before the
            // default was chosen.
            Click(D->ButtonCur);
            QCOMPARE(D->NowVal, 20);
            D->TrackBar->setValue(33);
            QCOMPARE(D->NowVal, 33);
            QCOMPARE(D->EditInput->text(), QString("33"));
            // The box takes an expression and works it out: 2*20 gives 40, and the bar follows. No
            // message may be left from the unfinished text on the way there.
            TypeInto(D->EditInput, "2*20");
            QCOMPARE(D->NowVal, 40);
            QCOMPARE(D->TrackBar->value(), 40);
            QVERIFY(D->EditError->toPlainText().isEmpty());
            Click(D->ButtonOk);
        });
        QVERIFY(GetNumber(u"Spin", Value, 0, 10, 50));
        QCOMPARE(Value, 40);
    }

    // The rows' ranges follow the maximum, the arrows stop at the limits and a typed duration
    // moves the bars.
    void getTimeRowsAndSteps() {
        // Durations are in milliseconds: 6000 reads as 0:00:06. With a maximum of 30000 there is
        // no whole minute to choose, so one bar ends at 0 and another at 30.
        std::int32_t Value = 6000;
        WhenModal<QWidget>([&](QWidget* W) {
            auto* D = static_cast<TfGetTime*>(W);
            QCOMPARE(D->TrackBars[TfGetTime::rM]->maximum(), 0);
            QCOMPARE(D->TrackBars[TfGetTime::rS]->maximum(), 30);
            QCOMPARE(D->TrackBars[TfGetTime::rS]->value(), 6);
            QCOMPARE(D->EditInput->text(), QString("0:00:06"));
            QVERIFY(!D->ButtonCur->isEnabled());
            // One step takes off a second, from 6000 to the minimum of 5000; the next button tried
            // has to leave it there.
            Click(D->DownButtons[TfGetTime::rS]);
            QCOMPARE(D->NowVal, 5000);
            Click(D->DownButtons[TfGetTime::rD]);
            QCOMPARE(D->NowVal, 5000);
            Click(D->ButtonMax);
            QCOMPARE(D->NowVal, 30000);
            Click(D->UpButtons[TfGetTime::rS]);
            QCOMPARE(D->NowVal, 30000);
            // A plain number is read as seconds, so 12.5 is 12500, split over two bars as 12 and
            // 500.
            TypeInto(D->EditInput, "12.5");
            QCOMPARE(D->NowVal, 12500);
            QCOMPARE(D->TrackBars[TfGetTime::rS]->value(), 12);
            QCOMPARE(D->TrackBars[TfGetTime::rD]->value(), 500);
            // Moving one bar keeps what the others hold: 20 seconds and the 500 already there make
            // 20500.
            D->TrackBars[TfGetTime::rS]->setValue(20);
            QCOMPARE(D->NowVal, 20500);
            Click(D->ButtonOk);
        });
        QVERIFY(GetTime(u"Wait", Value, 5000, 10000, 30000));
        QCOMPARE(Value, 20500);
        WhenModal<QWidget>([&](QWidget* W) { Click(static_cast<TfGetTime*>(W)->ButtonCancel); });
        QVERIFY(!GetTime(u"Wait", Value, 5000, 10000, 30000));
        QCOMPARE(Value, 20500);
    }

    void getNumberMessages() {
        // A 32-bit number is passed here, where the other tests of this dialog use 64 bits.
        std::int32_t Value = 20;
        WhenModal<QWidget>([&](QWidget* W) {
            auto* D = static_cast<TfGetInt*>(W);
            TypeInto(D->EditInput, "80");
            // Text beyond the limit is not refused: the number stops at 50 while the message names
            // the 80 that was typed. The next valid entry clears the message.
            QCOMPARE(D->NowVal, 50);
            QVERIFY(D->EditError->toPlainText().contains("80"));
            TypeInto(D->EditInput, "12");
            QVERIFY(D->EditError->toPlainText().isEmpty());
            QTest::keyClick(D, Qt::Key_Escape);
        });
        QVERIFY(!GetNumber(u"Spin", Value, 0, 10, 50));
        // The dialog stood at 12 when Esc was pressed, and none of that reaches the caller.
        QCOMPARE(Value, 20);
    }

    // With a callback, GetNumber returns at once and the dialog stays open, reporting each value
    // as it is chosen. The callback refers to Applied after the call has returned, so the dialog
    // is closed before the test ends.
    void getNumberModeless() {
        std::vector<std::int64_t> Applied;
        std::int64_t Value = 7;
        QVERIFY(
            GetNumber(u"Live", Value, 0, 5, 100, [&](std::int64_t V) { Applied.push_back(V); }));
        TfGetInt* D = GetIntDialog();
        QVERIFY(D->isVisible());
        // The starting value is applied on opening, before anything is touched.
        QCOMPARE(Applied, std::vector<std::int64_t>{7});
        Click(D->ButtonCancel);
        QVERIFY(!D->isVisible());
        // Cancel without a change applies nothing more.
        QCOMPARE(Applied.size(), std::size_t(1));
        QVERIFY(
            GetNumber(u"Live", Value, 0, 5, 100, [&](std::int64_t V) { Applied.push_back(V); }));
        Click(D->ButtonMax);
        Click(D->ButtonCancel);
        // The first 7 is from the earlier opening. The second opening adds 7, the maximum 100, and
        // 7 again as Cancel takes the change back.
        QCOMPARE(Applied, (std::vector<std::int64_t>{7, 7, 100, 7}));
        QVERIFY(
            GetNumber(u"Live", Value, 0, 5, 100, [&](std::int64_t V) { Applied.push_back(V); }));
        Click(D->ButtonDef);
        Click(D->ButtonOk);
        QVERIFY(!D->isVisible());
        // Just the last value is compared, so it is left open whether OK applies the number once
        // more.
        QCOMPARE(Applied.back(), 5);
    }

    // The first three boxes are red, green and blue; box 3 is the hue and box 4 the lightness.
    // Each change starts from the colour the step before has left, so the order of the steps
    // matters.
    void colorDialogChannels() {
        TColor Color = clRed;
        WhenModal<QWidget>([&](QWidget* W) {
            auto* D = qobject_cast<TfGColor*>(W);
            QVERIFY(D);
            QCOMPARE(D->PanelPrevious->Caption(), QString("clRed"));
            QCOMPARE(D->Edits[3]->text(), QString("0"));
            QCOMPARE(D->Edits[4]->text(), QString("127"));
            TypeInto(D->Edits[1], "255");
            QCOMPARE(D->NowColor(), clYellow);
            // The hue has 255 steps for each sixth of the circle: red is 0, yellow 255 and blue 4
            // * 255 = 1020.
            QCOMPARE(D->Edits[3]->text(), QString("255"));
            QVERIFY(!D->ShapeBorder->isHidden());
            Click(D->InvertButtons[0]);
            // Inverting red turns 255 into 0, and yellow without its red is lime.
            QCOMPARE(D->NowColor(), clLime);
            TypeInto(D->Edits[3], "1020");
            // Lightness 127 comes back as 254, not 255.
            QCOMPARE(D->NowColor(), 0xFE0000u);
            QVERIFY(D->ShapeBorder->isHidden());
            D->ComboBoxNF->setCurrentIndex(1);
            QCOMPARE(D->Edits[2]->text(), QString("$FE"));
            // The combined text has the byte order of TColor, with blue in front, so this blue
            // reads $FE0000.
            QCOMPARE(D->EditRGBA->text(), QString("$FE0000"));
            D->ComboBoxNF->setCurrentIndex(0);
            D->ComboBoxBitDepth->setCurrentIndex(1);
            QCOMPARE(D->PanelNowBitColor->Caption(), QString("clBlue"));
            // At the chosen depth 0xFE0000 is shown as pure blue, and clicking that panel takes
            // the reduced colour over as the current one.
            Click(D->PanelNowBitColor);
            QCOMPARE(D->NowColor(), clBlue);
            // Pressing a ramp sets its channel from the pointer: red at the middle.
            QTest::mouseClick(D->Images[0], Qt::LeftButton, Qt::NoModifier, QPoint(128, 8));
            // The ramp has one column for each value, so a press at x = 128 gives red 128.
            QCOMPARE(D->NowColor() & 0xFF, 128u);
            Click(D->PanelDefaultColor);
            QCOMPARE(D->NowColor(), clWhite);
            Click(D->ButtonOk);
        });
        QVERIFY(GetColor(u"Color", Color, clWhite));
        QCOMPARE(Color, clWhite);
    }

    void colorDialogRampsShowTheColour() {
        TColor Color = 0x336699;
        WhenModal<QWidget>([&](QWidget* W) {
            auto* D = static_cast<TfGColor*>(W);
            TImageView* Green = D->Images[1];
            Green->repaint();
            // The picture is filled on demand, so a fill that is still due is done here before its
            // pixels are read.
            if (Green->NeedFill()) Green->FillBitmap();
            // Column x has green x over the colour's red and blue; the marker sits at 0x66.
            QCOMPARE(Px(Green->Bitmap(), 10, 5), 0x330A99u);
            // 0x66 is the green part of 0x336699, so the marker stands in column 102, drawn in a
            // contrasting colour.
            QCOMPARE(Px(Green->Bitmap(), 0x66, 5), ContrastColor(0x336699));
            Click(D->ButtonCancel);
        });
        QVERIFY(!GetColor(u"Color", Color, clWhite));
        QCOMPARE(Color, 0x336699u);
    }

    void colorDialogSystemColours() {
        TColor Color = clBlack;
        WhenModal<QWidget>([&](QWidget* W) {
            auto* D = static_cast<TfGColor*>(W);
            const QList<QAction*> Items = D->PopupMenu1->actions();
            // The entries are reached by position below, so the count guards against a list that
            // has changed.
            QCOMPARE(Items.size(), 26);
            QCOMPARE(Items[15]->text(), QString("BtnFace"));
            // trigger() runs the entry as if it were chosen, without opening the menu. The entry's
            // text lacks the "cl" that the panel shows.
            Items[15]->trigger();
            // The system colour is kept as such and is not turned into its present RGB value.
            QCOMPARE(D->NowColor(), clBtnFace);
            QCOMPARE(D->PanelCurrent->Caption(), QString("clBtnFace"));
            Items.back()->trigger();
            QCOMPARE(D->NowColor(), clNone);
            QCOMPARE(D->PanelCurrent->Caption(), QString("clNone"));
            Click(D->ButtonOk);
        });
        QVERIFY(GetColor(u"Color", Color, clWhite));
        QCOMPARE(Color, clNone);
    }

    void colorDialogModeless() {
        std::vector<TColor> Applied;
        TColor Color = clGray;
        QVERIFY(GetColor(u"Live", Color, clWhite, [&](TColor C) { Applied.push_back(C); }));
        TfGColor* D = GColorDialog();
        Click(D->Swatches[24]);
        Click(D->ButtonCancel);
        // Gray is applied on opening, black by the swatch, and gray again by Cancel.
        QCOMPARE(Applied, (std::vector<TColor>{clGray, clBlack, clGray}));
        QVERIFY(!D->isVisible());
    }

    // Enter in a box of a dialog is its OK and Esc its Cancel, in each dialog alike.
    void enterAndEscapeInEveryDialog_data() {
        QTest::addColumn<bool>("Enter");
        QTest::newRow("Enter") << true;
        QTest::newRow("Esc") << false;
    }
    void enterAndEscapeInEveryDialog() {
        QFETCH(bool, Enter);
        // Sends the key to the box and not to the dialog, so that it has to find its way from
        // there to OK or Cancel.
        const auto Press = [Enter](QLineEdit* Box) {
            QTest::keyClick(Box, Enter ? Qt::Key_Return : Qt::Key_Escape);
        };
        std::int64_t Number = 20;
        WhenModal<QWidget>([&](QWidget* W) {
            auto* D = static_cast<TfGetInt*>(W);
            TypeInto(D->EditInput, "30");
            Press(D->EditInput);
        });
        QCOMPARE(GetNumber(u"Spin", Number, 0, 10, 50), Enter);
        // In both runs 30 has been typed by the time the key is pressed; only Enter hands it to
        // the caller.
        QCOMPARE(Number, Enter ? 30 : 20);
        TColor Color = clGray;
        WhenModal<QWidget>([&](QWidget* W) {
            auto* D = static_cast<TfGColor*>(W);
            Click(D->Swatches[24]);
            Press(D->EditRGBA);
        });
        QCOMPARE(GetColor(u"Color", Color, clWhite), Enter);
        QCOMPARE(Color, Enter ? clBlack : clGray);
    }

    void colorDialogKeepsItsListChoices() {
        QTemporaryDir Dir;
        TConfigFile Ini((Dir.path() + "/Daylark.ini").toStdU16String());
        // The dialogs reach the settings through this global pointer. Ini is local, so the pointer
        // has to be cleared before the test returns or it would dangle.
        MainIni = &Ini;
        {
            TfGColor First;
            QCOMPARE(First.BitDepth(), 32); // the default is the last depth
            First.ComboBoxBitDepth->setCurrentIndex(1);
            First.ComboBoxNF->setCurrentIndex(1);
            First.show();
            First.close();
        }
        // The position in the list is stored, not the depth itself. The first dialog has been
        // closed and destroyed by now.
        QCOMPARE(Ini.ReadString(u"ColorDialog", u"BitDepth", u""), u"1");
        QCOMPARE(Ini.ReadString(u"ColorDialog", u"NF", u""), u"1");
        // The second dialog picks up the stored choices while it is being built; it is not shown.
        TfGColor Second;
        QCOMPARE(Second.ComboBoxBitDepth->currentIndex(), 1);
        QCOMPARE(Second.ComboBoxNF->currentIndex(), 1);
        MainIni = nullptr;
    }

    void colorNames_data() {
        QTest::addColumn<uint>("Color");
        QTest::addColumn<QString>("Text");
        QTest::newRow("named") << uint(clYellow) << "clYellow";
        QTest::newRow("system") << uint(cl3DDkShadow) << "cl3DDkShadow";
        QTest::newRow("none") << uint(clNone) << "clNone";
        // A colour without a name is written as "$" and eight hexadecimal digits, filled up with
        // zeros in front.
        QTest::newRow("other") << uint(0x123456) << "$00123456";
    }
    void colorNames() {
        QFETCH(uint, Color);
        QFETCH(QString, Text);
        QCOMPARE(QString::fromStdU16String(ColorToText(Color)), Text);
    }

    void saveFilterListsThePictureTypes() {
        // Two semicolons separate the filters in the form QFileDialog takes. The first entry
        // gathers the picture types and the last lets every file through.
        const QStringList Filters = PictureSaveFilter().split(";;");
        QCOMPARE(Filters.size(), 12);
        QVERIFY(Filters[0].endsWith("(*.bmp *.jpg *.jpeg *.jfif *.gif *.png *.ppm *.tga *.tif "
                                    "*.tiff)"));
        QCOMPARE(Filters[1], QString("Windows or OS/2 Bitmaps (*.bmp)"));
        QCOMPARE(Filters[11], QString("All Files (*)"));
    }

    // Quality also says what to do: 0 expects no question, a positive number is typed into it, and
    // a negative one cancels it.
    void saveToFileDialog_data() {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<int>("Quality");
        QTest::addColumn<bool>("Saved");
        QTest::newRow("PNG asks nothing") << "map.png" << 0 << true;
        QTest::newRow("JPEG asks its quality") << "map.jpg" << 75 << true;
        QTest::newRow("JPEG question cancelled") << "map.jpeg" << -1 << false;
    }
    void saveToFileDialog() {
        QFETCH(QString, Name);
        QFETCH(int, Quality);
        QFETCH(bool, Saved);
        // Puts the quality question in place for the JPEG rows; AskJpegQuality is cleared again at
        // the end so that later saving does not ask.
        InstallJpegQualityQuestion();
        QTemporaryDir Dir;
        const QString Path = Dir.filePath(Name);
        TRasterBitmap Picture;
        Picture.SetSize(32, 16, clTeal);
        bool Asked = false;
        WhenModal<QFileDialog>([&](QFileDialog* Files) {
            QCOMPARE(Files->acceptMode(), QFileDialog::AcceptSave);
            QVERIFY(!Files->testOption(QFileDialog::DontConfirmOverwrite));
            // The question comes up after the file dialog has been accepted, while
            // SaveToFileDialog is still running, so its answer has to be arranged from in here.
            if (Quality != 0)
                WhenModal<TfGetInt>([&](TfGetInt* D) {
                    Asked = true;
                    QCOMPARE(D->Caption(), QString("JPEG Quality"));
                    QCOMPARE(D->NowVal, 90);
                    QCOMPARE(D->TDefVal, 90);
                    QCOMPARE(D->TMaxVal, 100);
                    if (Quality < 0) {
                        Click(D->ButtonCancel);
                    } else {
                        TypeInto(D->EditInput, QString::number(Quality));
                        Click(D->ButtonOk);
                    }
                });
            // The name is typed into the dialog's name box, as the user does.
            auto* Name = Files->findChild<QLineEdit*>("fileNameEdit");
            // The box is found by the object name Qt gives it in its own file dialog; a native
            // dialog would not have it.
            QVERIFY(Name);
            Name->setText(Path);
            // Queued, so that the dialog is accepted from its own event loop after this function
            // has returned.
            QMetaObject::invokeMethod(Files, "accept", Qt::QueuedConnection);
        });
        // A folder to start in: a file name there would be selected again once the dialog has
        // read the folder, replacing the name chosen here.
        std::u16string FileName = Dir.path().toStdU16String() + u"/";
        QCOMPARE(SaveToFileDialog(Picture, FileName), Saved);
        // The chosen name is handed back even when the quality question is cancelled and nothing
        // has been saved.
        QCOMPARE(FileName, Path.toStdU16String());
        // A cancelled question must not leave an empty or partial file behind.
        QCOMPARE(QFile::exists(Path), Saved);
        QCOMPARE(Asked, Quality != 0);
        AskJpegQuality = nullptr;
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_Dialogs.moc"
