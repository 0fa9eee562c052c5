// The program's menus: pictures found by the item's name, captions that carry a value, the
// measuring rule, the drawing read back pixel by pixel, and a real menu drawn that way that
// still works from the keyboard.

#include "controls/uBaseForm.h"
#include "controls/uMenus.h"
#include "files/uFiles.h"
#include "graphics/uColor.h"
#include "graphics/uRasterBitmap.h"
#include "numbers/uOutputFormat.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

namespace {

QRgb Rgb(TColor C) {
    return ToQColor(C).rgb() | 0xFF000000;
}

// Every channel within Tolerance of the colour's.
bool Near(QRgb Pixel, TColor C, int Tolerance) {
    const QRgb E = Rgb(C);
    return std::abs(qRed(Pixel) - qRed(E)) <= Tolerance &&
           std::abs(qGreen(Pixel) - qGreen(E)) <= Tolerance &&
           std::abs(qBlue(Pixel) - qBlue(E)) <= Tolerance;
}

bool Contains(const QImage& Image, const QRect& R, TColor C) {
    for (int Y = R.top(); Y <= R.bottom(); ++Y)
        for (int X = R.left(); X <= R.right(); ++X)
            if ((Image.pixel(X, Y) | 0xFF000000) == Rgb(C)) return true;
    return false;
}

// Some pixel in R at least as dark as a text stroke's middle.
bool HasDark(const QImage& Image, const QRect& R) {
    for (int Y = R.top(); Y <= R.bottom(); ++Y)
        for (int X = R.left(); X <= R.right(); ++X)
            if (qGray(Image.pixel(X, Y)) < 110) return true;
    return false;
}

QImage Solid(int Size, QColor Colour) {
    QImage Image(Size, Size, QImage::Format_ARGB32);
    Image.fill(Colour);
    return Image;
}

// A picture of Size x Size pixels in as many colours as it has pixels.
QImage ManyColours(int Size) {
    QImage Image(Size, Size, QImage::Format_ARGB32);
    for (int Y = 0; Y < Size; ++Y)
        for (int X = 0; X < Size; ++X)
            Image.setPixel(X, Y, qRgb(40 + 8 * X, 200 - 8 * Y, 100));
    return Image;
}

// The item drawn alone into an image of W x H.
QImage Drawn(const TMenuItemLook& Item, int W, int H) {
    QImage Image(W, H, QImage::Format_RGB32);
    Image.fill(Qt::magenta);
    QPainter P(&Image);
    QFont F = P.font();
    F.setPixelSize(14);
    P.setFont(F);
    MenuDrawItem(Item, P, QRect(0, 0, W, H));
    return Image;
}

} // namespace

class TestMenus : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;

    // An "Images" folder holding exactly the given pictures.
    void Pictures(const QMap<QString, QImage>& Files) {
        QDir Images(Dir.filePath("Images"));
        Images.removeRecursively();
        QVERIFY(QDir().mkpath(Images.path()));
        for (auto I = Files.begin(); I != Files.end(); ++I)
            QVERIFY(I.value().save(Images.filePath(I.key() + ".png")));
    }

  private slots:
    void initTestCase() {
        QVERIFY(Dir.isValid());
        GraphDir = Dir.path().toStdU16String() + u"/";
        DisplaySettings = EnglishDisplaySettings();
    }
    void init() { WindowBackgroundTexture = true; }

    void shortCutTexts_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::newRow("letter") << "Ctrl+S"
                                << "Ctrl+S";
        QTest::newRow("modifier order") << "Ctrl+Shift+S"
                                        << "Shift+Ctrl+S";
        QTest::newRow("all three") << "Ctrl+Alt+Shift+F4"
                                   << "Shift+Ctrl+Alt+F4";
        QTest::newRow("page") << "Alt+PgDown"
                              << "Alt+PgDn";
        QTest::newRow("arrow") << "Alt+Left"
                               << "Alt+Left";
        QTest::newRow("delete") << "Shift+Ctrl+Del"
                                << "Shift+Ctrl+Del";
        QTest::newRow("function key") << "F12"
                                      << "F12";
        QTest::newRow("digit") << "Ctrl+1"
                               << "Ctrl+1";
        QTest::newRow("keypad") << "Num+5"
                                << "Num 5";
        QTest::newRow("punctuation") << "Ctrl+["
                                     << "Ctrl+[";
        QTest::newRow("no code: the toolkit's text") << "Meta+A"
                                                     << "Meta+A";
        QTest::newRow("none") << ""
                              << "";
    }
    void shortCutTexts() {
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QCOMPARE(MenuShortCutText(QKeySequence(keys)), text);
    }

    void valueCaptions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("asTime");
        QTest::addColumn<bool>("ellipsis");
        QTest::addColumn<bool>("subItem");
        QTest::addColumn<QString>("caption");
        QTest::newRow("limit") << "ReopenLimit1" << qint64(10) << false << true << false
                               << "Reopen Limit (10)...";
        QTest::newRow("sub-item") << "OpenAll12" << qint64(0) << false << false << true
                                  << "|- Open All (0)";
        QTest::newRow("time") << "FrameTime_" << qint64(1500) << true << false << false
                              << "Frame Time (1.500)";
        QTest::newRow("capitals in a row")
            << "ViewURLList1" << qint64(-3) << false << false << false << "View URLList (-3)";
    }
    void valueCaptions() {
        QFETCH(QString, name);
        QFETCH(qint64, value);
        QFETCH(bool, asTime);
        QFETCH(bool, ellipsis);
        QFETCH(bool, subItem);
        QFETCH(QString, caption);
        QAction Item;
        Item.setObjectName(name);
        MenuItemValueCaption(&Item, value, asTime, ellipsis, subItem);
        QCOMPARE(Item.text(), caption);
    }

    // The name is cut before its last capital until a picture is found; a name left with
    // only its first capital ends the search.
    void picturesAreFoundByName_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found");
        QTest::newRow("whole name") << QStringList{"ViewLogFile", "View"} << "ViewLogFile"
                                    << "ViewLogFile";
        QTest::newRow("cut once") << QStringList{"ViewLog", "View"} << "ViewLogFile"
                                  << "ViewLog";
        QTest::newRow("cut twice") << QStringList{"View"} << "ViewLogFile"
                                   << "View";
        QTest::newRow("only the first capital") << QStringList{"V"} << "View"
                                                << "";
        QTest::newRow("no capital") << QStringList{"exit"} << "exitnow"
                                    << "";
        QTest::newRow("none") << QStringList{} << "Exit"
                              << "";
    }
    void picturesAreFoundByName() {
        QFETCH(QStringList, files);
        QFETCH(QString, name);
        QFETCH(QString, found);
        // Each file is a many-coloured picture with its own blue, so the shading of flat
        // pictures stays out and the blue tells which file was taken.
        QMap<QString, QImage> Map;
        for (int I = 0; I < files.size(); ++I) {
            QImage Image = ManyColours(16);
            Image.setPixel(0, 0, qRgb(0, 0, 10 * (I + 1)));
            Map[files[I]] = Image;
        }
        Pictures(Map);
        QIcon Picture(QPixmap::fromImage(Solid(16, Qt::yellow)));
        const bool Result = MenuItemPicture(Picture, name.toStdU16String());
        QCOMPARE(Result, !found.isEmpty());
        const QImage Got = Picture.pixmap(16, 16).toImage();
        if (found.isEmpty()) {
            QCOMPARE(Got.pixel(0, 0) | 0xFF000000, qRgb(255, 255, 0));
            return;
        }
        QCOMPARE(qBlue(Got.pixel(0, 0)), 10 * (files.indexOf(found) + 1));
    }

    // A picture of fewer than 16 colours is shaded; any picture ends up 16 by 16 with its
    // clear pixels clear.
    void picturesAreScaledShadedAndKeepTheirHoles() {
        QImage Flat = Solid(32, QColor(200, 40, 40));
        QImage Holed = ManyColours(16);
        Holed.setPixel(15, 15, qRgba(0, 0, 0, 0));
        Pictures({{"Flat", Flat}, {"Holed", Holed}});

        QIcon Picture;
        QVERIFY(MenuItemPicture(Picture, u"Flat"));
        const QImage F = Picture.pixmap(16, 16).toImage();
        QCOMPARE(F.size(), QSize(16, 16));
        QVERIFY(F.pixel(0, 0) != F.pixel(8, 8));
        QVERIFY((F.pixel(8, 8) | 0xFF000000) != qRgb(200, 40, 40));

        QVERIFY(MenuItemPicture(Picture, u"Holed"));
        const QImage H = Picture.pixmap(16, 16).toImage();
        QCOMPARE(qAlpha(H.pixel(15, 15)), 0);
        QCOMPARE(H.pixel(3, 5), Holed.pixel(3, 5));
    }

    void measuring() {
        QFont Font;
        Font.setPixelSize(14);
        const QFontMetrics M(Font);
        int W = 0, H = 0;
        TMenuItemLook Item;
        Item.Caption = "Save && &As";
        MenuMeasureItem(Item, Font, W, H);
        QCOMPARE(W, 22 + M.horizontalAdvance("Save & As"));
        QCOMPARE(H, 5 + M.height());
        Item.ShortCut = "Ctrl+S";
        Item.SubItems = true;
        MenuMeasureItem(Item, Font, W, H);
        QCOMPARE(W, 22 + M.horizontalAdvance("Save & As") + M.horizontalAdvance("Ctrl+S") + 8 + 8);
        Item.Separator = true;
        Item.Caption = "-";
        MenuMeasureItem(Item, Font, W, H);
        QCOMPARE(H, 11);
    }

    // Five items drawn one below the other show one shading from 1.25 times the menu colour
    // at the top to 0.75 times at the bottom, each item going on where the one above ends.
    void shadingRunsDownTheWholeMenu() {
        constexpr int W = 80, H = 20, N = 5;
        QImage Menu(W, H * N, QImage::Format_RGB32);
        {
            QPainter P(&Menu);
            for (int I = 0; I < N; ++I) {
                TMenuItemLook Item;
                Item.Index = I;
                Item.Count = N;
                MenuDrawItem(Item, P, QRect(0, I * H, W, H));
            }
        }
        // The fade is dithered: a step of one either way is the dither.
        QVERIFY(Near(Menu.pixel(0, 0), ColorMul(clMenu, 81920), 1));
        QVERIFY(Near(Menu.pixel(W - 1, H * N - 1), ColorMul(clMenu, 49152), 2));
        for (int I = 1; I < N; ++I) {
            const QRgb Above = Menu.pixel(W / 2, I * H - 1), Below = Menu.pixel(W / 2, I * H);
            QVERIFY2(std::abs(qGreen(Above) - qGreen(Below)) <= 3, qPrintable(QString::number(I)));
            QVERIFY(qGreen(Menu.pixel(W / 2, (I - 1) * H)) > qGreen(Above) + 3);
        }
    }

    void selectedItems() {
        TMenuItemLook Item;
        Item.Caption = "HIH";
        Item.Selected = true;
        Item.Index = 0;
        Item.Count = 1;
        WindowBackgroundTexture = false;
        QImage Plain = Drawn(Item, 120, 24);
        QCOMPARE(Plain.pixel(118, 1) | 0xFF000000, Rgb(clHighlight));
        QVERIFY(Contains(Plain, Plain.rect(), clHighlightText));

        // Disabled, the caption is the button shadow colour embossed in the button highlight, over
        // the selection.
        WindowBackgroundTexture = true;
        Item.Enabled = false;
        QImage Disabled = Drawn(Item, 120, 24);
        QVERIFY(Contains(Disabled, Disabled.rect(), clBtnShadow));
        QVERIFY(Contains(Disabled, Disabled.rect(), clBtnHighlight));
        const QRgb Selection = Disabled.pixel(118, 1);
        QVERIFY(qBlue(Selection) > qRed(Selection) + 50);
    }

    // A checked radio item has its circle inside two sunken frames; an unchecked one has none.
    void radioItems() {
        constexpr int H = 24, Y0 = (H - 18) / 2;
        TMenuItemLook Item;
        Item.Caption = "Level";
        Item.Radio = true;
        Item.Checked = true;
        const QImage On = Drawn(Item, 100, H);
        QCOMPARE(On.pixel(0, Y0 + 9) | 0xFF000000, Rgb(clBtnShadow));
        QCOMPARE(On.pixel(18, Y0 + 9) | 0xFF000000, Rgb(clBtnHighlight));
        QVERIFY(HasDark(On, QRect(4, Y0 + 4, 11, 11)));
        Item.Checked = false;
        const QImage Off = Drawn(Item, 100, H);
        QVERIFY((Off.pixel(0, Y0 + 9) | 0xFF000000) != Rgb(clBtnShadow));
        QVERIFY(HasDark(Off, QRect(4, Y0 + 4, 11, 11)));
    }

    // The picture sits in its column with the shading round its clear pixels, and fades when
    // the item cannot be chosen.
    void picturesInTheColumn() {
        constexpr int H = 24, Y0 = (H - 18) / 2;
        QImage Red = Solid(16, Qt::red);
        Red.setPixel(0, 0, qRgba(0, 0, 0, 0));
        TMenuItemLook Item;
        Item.Caption = "Exit";
        Item.Picture = QIcon(QPixmap::fromImage(Red));
        const QImage Shown = Drawn(Item, 100, H);
        QCOMPARE(Shown.pixel(1 + 8, Y0 + 1 + 8) | 0xFF000000, qRgb(255, 0, 0));
        QVERIFY(qRed(Shown.pixel(1, Y0 + 1)) < 255 && qGreen(Shown.pixel(1, Y0 + 1)) > 150);
        Item.Enabled = false;
        const QImage Faded = Drawn(Item, 100, H);
        const QRgb F = Faded.pixel(1 + 8, Y0 + 1 + 8);
        QVERIFY(qGreen(F) > 100 && qRed(F) > qGreen(F));
        QCOMPARE(Faded.pixel(1, Y0 + 1), Shown.pixel(1, Y0 + 1));
    }

    // A real menu: its pictures come from the item names, a disabled item is grey, the
    // short-cut text shows, and keys still choose items.
    void ownerDrawnMenuWorksAsAMenu() {
        Pictures({{"Exit", Solid(16, QColor(0, 160, 0))}});
        QMenu Menu;
        QAction* Exit = Menu.addAction("E&xit");
        Exit->setObjectName("Exit1");
        QAction* Gone = Menu.addAction("&Gone");
        Gone->setEnabled(false);
        QAction* Line = Menu.addSeparator();
        QAction* Save = Menu.addAction("&Save");
        Save->setObjectName("Save1");
        Save->setShortcut(QKeySequence("Ctrl+Shift+S"));
        MenuOwnerDraw(&Menu);
        // The pictures are read as the menu opens.
        QVERIFY(Exit->icon().isNull());

        Menu.popup(QPoint(100, 100));
        QVERIFY(QTest::qWaitForWindowExposed(&Menu));
        QVERIFY(!Exit->icon().isNull());
        QVERIFY(Save->icon().isNull());
        const QImage Shot = Menu.grab().toImage();

        const QRect E = Menu.actionGeometry(Exit);
        const int Y0 = (E.height() - 18) / 2;
        const QRgb Picture = Shot.pixel(E.left() + 1 + 8, E.top() + Y0 + 1 + 8);
        // A flat picture is shaded, so only its hue is certain.
        QVERIFY(qGreen(Picture) > qRed(Picture) && qGreen(Picture) > qBlue(Picture));

        const QRect G = Menu.actionGeometry(Gone);
        QVERIFY(Contains(Shot, G, clBtnShadow));
        QVERIFY(!Contains(Shot, G, clMenuText));

        const QRect S = Menu.actionGeometry(Save);
        QCOMPARE(S.height(), 5 + Menu.fontMetrics().height());
        QCOMPARE(Menu.actionGeometry(Line).height(), 11);
        const int Text = Menu.fontMetrics().horizontalAdvance("Shift+Ctrl+S");
        const QRect ShortCut(S.right() - 8 - Text, S.top(), Text, S.height());
        QVERIFY(Contains(Shot, ShortCut, clMenuText));
        QVERIFY(S.width() >= 22 + Menu.fontMetrics().horizontalAdvance("Save") + Text + 8);

        QSignalSpy Chosen(Save, &QAction::triggered);
        QTest::keyClick(&Menu, Qt::Key_Down);
        QTest::keyClick(&Menu, Qt::Key_Down);
        QTest::keyClick(&Menu, Qt::Key_Return);
        QCOMPARE(Chosen.count(), 1);

        QSignalSpy ByLetter(Exit, &QAction::triggered);
        Menu.popup(QPoint(100, 100));
        QVERIFY(QTest::qWaitForWindowExposed(&Menu));
        QTest::keyClick(&Menu, Qt::Key_X);
        QCOMPARE(ByLetter.count(), 1);
    }
};

QTEST_MAIN(TestMenus)
#include "tst_Menus.moc"
