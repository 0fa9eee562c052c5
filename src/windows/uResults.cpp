/*
 * Lays out a window of fixed size by pixel coordinates and fills it in two ways. Texts are pushed
 * in by ShowTexts and ShowTwilightTexts, while the azimuth diagram and the day bar read the
 * controller's state whenever their image views call OnFill. The main window's Azimuth1, DayLine1
 * and Twilight1 decide at construction which parts are visible. The check of Results1 follows the
 * window's own visibility, and the position is read at construction and written on closing.
 */
#include "windows/uResults.h"
#include "graphics/uQtText.h"

#include "controls/uImageView.h"
#include "files/uDictionary.h"
#include "files/uFiles.h"
#include "windows/uDrawings.h"
#include "windows/uMain.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

// The day bar has ten pixels for each hour, 24 x 10 = 240. The odd azimuth size leaves one middle
// pixel, number 63, with 63 pixels on either side.
constexpr int DayBarWidth = 240, DayBarHeight = 32, AzimuthSize = 127;
// The window's width, its classic height, and the height the twilight rows add.
constexpr int ClientWidth = 280 + AzimuthSize + 2 + 8, ClassicHeight = 182, TwilightHeight = 184;

// Read-only, so the text can still be selected and copied. The parent widget owns the field and
// deletes it.
QLineEdit* Field(QWidget* Parent, const char* Name, int X, int Y, int W, const QFont& Font) {
    auto* E = new QLineEdit(Parent);
    E->setObjectName(Name);
    E->setReadOnly(true);
    E->setFont(Font);
    E->setGeometry(X, Y, W, 21);
    return E;
}

// The label takes the size of its text, so a longer translation is not cut off. With a Buddy, the
// letter after "&" in the text becomes a shortcut that moves the focus to that field; without one
// it has no such effect.
QLabel* Label(QWidget* Parent, const char* Name, const QString& Text, int X, int Y,
              QWidget* Buddy = nullptr) {
    auto* L = new QLabel(Text, Parent);
    L->setObjectName(Name);
    L->move(X, Y);
    L->adjustSize();
    if (Buddy) L->setBuddy(Buddy);
    return L;
}

// A framed panel with an image view of exactly W x H pixels inside.
QFrame* Panel(QWidget* Parent, const char* Name, int X, int Y, int W, int H, TImageView*& View,
              const char* ViewName) {
    auto* P = new QFrame(Parent);
    P->setObjectName(Name);
    P->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    P->setLineWidth(1);
    // The frame line takes one pixel on each side: the day bar of 240 x 32 gets a panel of 242 x
    // 34, and its view starts at 1, 1 inside it.
    P->setGeometry(X, Y, W + 2, H + 2);
    View = new TImageView(P);
    View->setObjectName(ViewName);
    View->setGeometry(1, 1, W, H);
    View->SetDisplayMode(dmCustom);
    View->setFocusPolicy(Qt::NoFocus);
    return P;
}

} // namespace

// Owner must not be null: the constructor reads the main window's check states through Main.
TfResults::TfResults(TfMain* Owner) : TBaseForm(Owner, QStringLiteral("fResults")), Main(Owner) {
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    SetCaption(tr("Results"));
    QFont Fixed(QStringLiteral("Courier New"));
    Fixed.setStyleHint(QFont::Monospace);
    // A size in pixels matches the fields, whose height is fixed at 21 pixels.
    Fixed.setPixelSize(11);

    EditSU = Field(this, "EditSU", 112, 26, 96, Fixed);
    EditAU = Field(this, "EditAU", 214, 26, 56, Fixed);
    EditSD = Field(this, "EditSD", 112, 54, 96, Fixed);
    EditAD = Field(this, "EditAD", 214, 54, 56, Fixed);
    EditDayLength = Field(this, "EditDayLength", 112, 124, 96, Fixed);
    EditNightLength = Field(this, "EditNightLength", 112, 152, 96, Fixed);
    // LabelSD and LabelSU are the headings of the two columns, times and azimuths; the captions of
    // the sunrise and sunset rows are LabelSunrise and LabelSunset.
    LabelSD = Label(this, "LabelSD", tr("Time"), 114, 6);
    LabelSU = Label(this, "LabelSU", tr("Azimuth"), 216, 6);
    LabelSunrise = Label(this, "LabelSunrise", tr("Sun&rise"), 36, 28, EditSU);
    LabelSunset = Label(this, "LabelSunset", tr("Sun&set"), 36, 56, EditSD);
    LabelDay = Label(this, "LabelDay", tr("Da&y Length"), 36, 126, EditDayLength);
    LabelNight = Label(this, "LabelNight", tr("&Night Length"), 36, 154, EditNightLength);
    EditSU->setToolTip(tr("Clock time of sunrise in the time zone"));
    EditSD->setToolTip(tr("Clock time of sunset in the time zone"));
    EditAU->setToolTip(tr("Direction of sunrise in degrees from north through east"));
    EditAD->setToolTip(tr("Direction of sunset in degrees from north through east"));
    EditDayLength->setToolTip(tr("Time the Sun is above the horizon on the date"));
    EditNightLength->setToolTip(tr("Time the Sun is below the horizon on the date"));

    // The y positions 26, 54, 124 and 152 are those of the fields each icon belongs to, so a field
    // that moves needs its icon and label moved with it.
    ImageSU = Icon("ImageSU", u"SunUp", 2, ef12, 8, 26, PictureSU);
    ImageSD = Icon("ImageSD", u"SunDown", 2, ef12, 8, 54, PictureSD);
    ImageSun = Icon("ImageSun", u"SunOn", 1, ef08, 8, 124, PictureSun);
    ImageNoSun = Icon("ImageNoSun", u"NoSun", 1, ef08, 8, 152, PictureNoSun);

    PanelDay = Panel(this, "PanelDay", 8, 84, DayBarWidth, DayBarHeight, ImageDay, "ImageDay");
    PanelAzimuth =
        Panel(this, "PanelAzimuth", 280, 8, AzimuthSize, AzimuthSize, ImageAzimuth, "ImageAzimuth");
    ImageDay->setToolTip(tr("The 24 hours of the date: yellow while the Sun is up, black while "
                            "it is down"));
    ImageAzimuth->setToolTip(tr("Directions of sunrise (red) and sunset (blue), north up"));
    // Prepared before the fill handler is set, since the handler passes this bitmap to
    // DrawAzimuthFace.
    Background.SetSize(AzimuthSize, AzimuthSize, clBtnFace);
    Background.FormBitmap(clBtnFace);
    // Both fill handlers take the controller's state at the moment of the fill, so a new
    // calculation appears in the drawings only when the views are filled again.
    ImageAzimuth->OnFill = [this](QObject*) {
        if (!Main->Azimuth1->isChecked()) return;
        // The rose is drawn once (its text is the slow part) and copied at every fill.
        TRasterBitmap& Bmp = ImageAzimuth->Bitmap();
        // A difference in size is what triggers the drawing of the face. While the view's bitmap
        // keeps its size, later fills skip this block and only copy.
        if (AzimuthFace.Width() != Bmp.Width() || AzimuthFace.Height() != Bmp.Height()) {
            AzimuthFace.SetSize(Bmp.Width(), Bmp.Height(), clBtnFace);
            if (!AzimuthFace.Empty()) AzimuthFace.Canvas().setFont(ImageAzimuth->font());
            DrawAzimuthFace(AzimuthFace, &Background);
        }
        // The face goes in before the rays: it covers those of the previous fill, and the new ones
        // must lie on top of it.
        Bmp.Bmp(0, 0, &AzimuthFace, ef16);
        DrawAzimuthRays(Bmp, Main->Controller().State.DayKind, Main->Controller().State.RiseAzimuth,
                        Main->Controller().State.SetAzimuth);
    };
    ImageDay->OnFill = [this](QObject*) {
        if (Main->DayLine1->isChecked())
            DrawDayBar(ImageDay->Bitmap(), Main->Controller().State.DayKind,
                       Main->Controller().State.RiseTime, Main->Controller().State.SetTime);
    };
    // Both panels must exist by now, since each call sets the visibility of its panel.
    ShowAzimuth(Main->Azimuth1->isChecked());
    ShowDayLine(Main->DayLine1->isChecked());

    PanelTwilight = new QWidget(this);
    PanelTwilight->setObjectName("PanelTwilight");
    // The panel starts right below the classic part, at y = 182, and ends at 182 + 184 = 366, the
    // window's height with the twilight rows. Its width is 280 + 127 + 2 + 8 = 417. The
    // coordinates of its children count from its own top.
    PanelTwilight->setGeometry(0, ClassicHeight, ClientWidth, TwilightHeight);
    Label(PanelTwilight, "LabelDawn", tr("Dawn"), 114, 0);
    Label(PanelTwilight, "LabelDusk", tr("Dusk"), 250, 0);
    const char* const DawnNames[3] = {"EditCivilDawn", "EditNauticalDawn", "EditAstronomicalDawn"};
    const char* const DuskNames[3] = {"EditCivilDusk", "EditNauticalDusk", "EditAstronomicalDusk"};
    const QString Captions[3] = {tr("Civil"), tr("Nautical"), tr("Astronomical")};
    const QString DawnHints[3] = {
        tr("Morning twilight begins: the Sun 6 degrees below the horizon"),
        tr("Morning twilight begins: the Sun 12 degrees below the horizon"),
        tr("Morning twilight begins: the Sun 18 degrees below the horizon")};
    const QString DuskHints[3] = {
        tr("Evening twilight ends: the Sun 6 degrees below the horizon"),
        tr("Evening twilight ends: the Sun 12 degrees below the horizon"),
        tr("Evening twilight ends: the Sun 18 degrees below the horizon")};
    // The rows lie 28 pixels apart, at y = 20, 48 and 76, each caption two pixels lower to line up
    // with the field's text. The order civil, nautical, astronomical must match the index of the
    // dawn and dusk texts in ShowTwilightTexts.
    for (int K = 0; K < 3; ++K) {
        EditDawn[K] = Field(PanelTwilight, DawnNames[K], 112, 20 + 28 * K, 130, Fixed);
        EditDusk[K] = Field(PanelTwilight, DuskNames[K], 248, 20 + 28 * K, 130, Fixed);
        Label(PanelTwilight, "LabelTwilight", Captions[K], 8, 22 + 28 * K, EditDawn[K]);
        EditDawn[K]->setToolTip(DawnHints[K]);
        EditDusk[K]->setToolTip(DuskHints[K]);
    }
    EditNoon = Field(PanelTwilight, "EditNoon", 112, 104, 130, Fixed);
    EditNoon->setToolTip(tr("Clock time the Sun stands highest"));
    EditNoonAltitude = Field(PanelTwilight, "EditNoonAltitude", 248, 104, 56, Fixed);
    EditNoonAltitude->setToolTip(tr("Altitude of the Sun's centre"));
    Label(PanelTwilight, "LabelNoon", tr("Solar Noon"), 8, 106, EditNoon);
    EditDayChange = Field(PanelTwilight, "EditDayChange", 112, 132, 130, Fixed);
    EditDayChange->setToolTip(tr("Day length since the day before"));
    Label(PanelTwilight, "LabelDayChange", tr("Day Change"), 8, 134, EditDayChange);
    LabelPolar = Label(PanelTwilight, "LabelPolar", QString(), 8, 162);
    // The label is created without text and would stay as narrow as that, so it gets the full
    // width less 8 pixels on each side, 417 - 16 = 401.
    LabelPolar->setFixedWidth(ClientWidth - 16);
    ShowTwilight(Main->Twilight1->isChecked());
    Sizeable = false;
    // The position is read last, after ShowTwilight has given the window its size.
    RWFormPos(false);
}

// Loads a picture from the graphics folder, frames it and shows it in a view of 20 x 20 pixels.
// The view is handed the address of Picture, so the callers pass members of the form and not local
// bitmaps.
TImageView* TfResults::Icon(const char* Name, const std::u16string& File, int Lines, TEffect Effect,
                            int X, int Y, TRasterBitmap& Picture) {
    auto* View = new TImageView(this);
    View->setObjectName(Name);
    View->setGeometry(X, Y, 20, 20);
    View->setFocusPolicy(Qt::NoFocus);
    View->SetDisplayMode(dmCustom);
    Picture.LoadFromFile(GraphDir + File + u".png");
    // A picture that could not be loaded is replaced by a plain square, so the frame and the area
    // below have pixels to work on.
    if (Picture.Empty()) Picture.SetSize(20, 20, clBtnFace);
    Picture.Border(clWhite, clBlack, Lines, Effect);
    View->SetEnableZoom(true);
    // The corners are inclusive: a picture 20 pixels wide spans 0 to 19.
    View->SetUserArea({0, 0, Picture.Width() - 1, Picture.Height() - 1});
    View->SetUserBitmap(&Picture);
    return View;
}

// These texts are shown as they come, without Translate, unlike the twilight fields.
void TfResults::ShowTexts(const TResultTexts& Texts) {
    auto Set = [](QLineEdit* E, const std::u16string& T) { E->setText(Q(T)); };
    Set(EditSU, Texts.SunriseTime);
    Set(EditAU, Texts.SunriseAzimuth);
    Set(EditSD, Texts.SunsetTime);
    Set(EditAD, Texts.SunsetAzimuth);
    Set(EditDayLength, Texts.DayLength);
    Set(EditNightLength, Texts.NightLength);
}

// The twilight fields hold words where the Sun stays down or up ("no twilight"), and the
// polar line is a sentence, so both are shown in the chosen language.
void TfResults::ShowTwilightTexts(const TTwilightTexts& Texts, const std::u16string& PolarText) {
    for (int K = 0; K < 3; ++K) {
        EditDawn[K]->setText(Q(Translate(Texts.Dawn[std::size_t(K)])));
        EditDusk[K]->setText(Q(Translate(Texts.Dusk[std::size_t(K)])));
    }
    // The noon and day-change texts are set untranslated, unlike the dawn, dusk and polar ones.
    EditNoon->setText(Q(Texts.SolarNoon));
    EditNoonAltitude->setText(Q(Texts.NoonAltitude));
    EditDayChange->setText(Q(Texts.DayLengthChange));
    LabelPolar->setText(Q(Translate(PolarText)));
}

// The fixed size changes together with the panel, 182 pixels high without it and 366 with it, so
// hiding the rows leaves no empty strip.
void TfResults::ShowTwilight(bool Visible) {
    PanelTwilight->setVisible(Visible);
    setFixedSize(ClientWidth, ClassicHeight + (Visible ? TwilightHeight : 0));
}

// Hiding the panel hides the view inside it; the other controls keep their places because no
// layout manages them.
void TfResults::ShowAzimuth(bool Visible) {
    PanelAzimuth->setVisible(Visible);
}
void TfResults::ShowDayLine(bool Visible) {
    PanelDay->setVisible(Visible);
}

void TfResults::closeEvent(QCloseEvent* Event) {
    // The position is written here and not in hideEvent, so merely hiding the window does not
    // store it.
    RWFormPos(true);
    TBaseForm::closeEvent(Event);
}

void TfResults::showEvent(QShowEvent* Event) {
    TBaseForm::showEvent(Event);
    Main->Results1->setChecked(true);
}

void TfResults::hideEvent(QHideEvent* Event) {
    TBaseForm::hideEvent(Event);
    // Closing the window by its title bar hides it too, so the check is cleared that way as well.
    Main->Results1->setChecked(false);
}
