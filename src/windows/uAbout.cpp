/*
 * Runs the About window and the animated picture at its top. A 25 ms timer in the window calls
 * Step, which composes the next frame in FFrame, and paintEvent merely copies that frame to the
 * screen. The mouse handlers leave the pointer's place and the pattern number for the next Step to
 * pick up. ShowList fills FRows with the version record or the statistics, and the grid reads its
 * cells from there through callbacks. ShowAbout shows the window either modally from the stack or
 * as one shared modeless window tracked by TheAbout.
 */
#include "windows/uAbout.h"
#include "graphics/uQtText.h"

#include "controls/uFlatButton.h"
#include "controls/uGridView.h"
#include "files/uConfigFile.h"
#include "files/uDictionary.h"
#include "files/uFiles.h"
#include "files/uProjectInfo.h"
#include "graphics/uColor.h"
#include "graphics/uGraph.h"
#include "numbers/uOutputFormat.h"
#include "services/uStatistics.h"
#include "windows/uMemStatus.h"
#include "windows/uSysInfo.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

#include <array>
#include <cmath>

namespace {

// A QPointer turns null by itself when Qt deletes the window it points to, so a window that
// deletes itself on closing leaves no dangling pointer here.
QPointer<TfAbout> TheAbout;

constexpr int ImageWidth = 320, ImageHeight = 180;
// Ticks during which the product name is written over the picture.
constexpr int NameTicks = 200;
// Pattern numbers are cast to TGenFunc; the clicks keep them from 0 to PatternCount - 1.
constexpr int PatternCount = 15;

} // namespace

TAboutImage::TAboutImage(QWidget* Parent) : QWidget(Parent) {
    setObjectName("ImageAbout");
    setFixedSize(ImageWidth, ImageHeight);
    setMouseTracking(true);
    static constexpr std::array<TGenFunc, 5> FirstPatterns = {gfSpecHorz, gfTriaHorz, gfLineHorz,
                                                              gfFade2x, gfFade2xx};
    // The run count picks the starting pattern: run 7 gives 7 % 5 = 2, which is gfLineHorz. This
    // must precede LoadPicture, which may draw a substitute picture with FPattern.
    FPattern = FirstPatterns[Statistics().RunCount % FirstPatterns.size()];
    LoadPicture();
    FFrame.SetSize(ImageWidth, ImageHeight, clBtnFace);
}

// Tries Logo with each extension in turn, then the internal name likewise, and keeps the first
// file that leaves FPicture non-empty. A file that exists but yields nothing is passed over for
// the next one.
void TAboutImage::LoadPicture() {
    static constexpr std::array<std::u16string_view, 5> Extensions = {u"png", u"gif", u"jpg",
                                                                      u"jpeg", u"ico"};
    for (const std::u16string& Name : {std::u16string(u"Logo"), ProjectInfo(piInternalName)}) {
        for (std::u16string_view Ext : Extensions) {
            const std::u16string File = GraphDir + Name + u"." + std::u16string(Ext);
            if (!FileExistsEx(File)) continue;
            FPicture.LoadFromFile(File);
            if (!FPicture.Empty()) break;
        }
        // The break above leaves only the extension loop; this one ends the search over names, or
        // the second name could replace a picture already found.
        if (!FPicture.Empty()) break;
    }
    if (FPicture.Empty()) {
        FPicture.SetSize(64, 64, clBtnFace);
        FPicture.GenerateRGB(TGenFunc(FPattern), {clBtnFace, clBlack, clBtnFace, clWhite}, ef16,
                             {});
    }
    int W = FPicture.Width(), H = FPicture.Height();
    // One doubling or halving at most brings the size nearer the frame's. The 64 x 64 drawn
    // picture becomes 128 x 128, as 64 is below 160; a 400 x 200 logo becomes 200 x 100.
    if (W < ImageWidth / 2 || H < ImageHeight / 2) {
        W *= 2;
        H *= 2;
    } else if (W > ImageWidth || H > ImageHeight) {
        W /= 2;
        H /= 2;
    }
    // W differs from the picture's width just when a branch above changed it. The resize reads
    // from a copy, because the picture is its own target, and the transparency settings are then
    // put back from that copy.
    if (W != FPicture.Width() && W > 0 && H > 0) {
        TRasterBitmap Source;
        Source.FromBitmap(&FPicture);
        FPicture.Resize(W, H, &Source, {});
        FPicture.Transparent = Source.Transparent;
        FPicture.TransparentColor = Source.TransparentColor;
    }
}

// Builds one frame from back to front. The pattern covers the whole frame and so wipes the
// previous one; after it, the order of the drawing calls decides what lies on top.
void TAboutImage::Step() {
    ++FTick;
    FFrame.GenerateRGBEx(0, 0, ImageWidth - 1, ImageHeight - 1, TGenFunc(FPattern),
                         {clBtnFace, clBlack, clBtnFace, clWhite}, ef16, FTick, {});
    FFrame.Bmp((ImageWidth - FPicture.Width()) / 2, (ImageHeight - FPicture.Height()) / 2,
               &FPicture, ef16);
    // An x of -1 marks a pointer outside the picture. Inside, each tick adds one spark, with a
    // random phase so that neighbours do not wobble in step.
    if (FMouse.x() >= 0)
        FSparks.push_back({double(FMouse.x()), double(FMouse.y()), 4.0,
                           QRandomGenerator::global()->bounded(6.283),
                           SpectrumColor(int(QRandomGenerator::global()->bounded(1530)))});
    // Sparks fall two pixels a tick, wobble sideways and shrink until they are gone.
    std::erase_if(FSparks, [](const TSpark& S) { return S.Size <= 0.5 || S.Y > ImageHeight; });
    // A spark starts at size 4 and loses 0.08 a tick, so after 44 ticks it is at 0.48 and the next
    // tick removes it: about 1.1 seconds and 88 pixels of fall, unless it leaves the bottom first.
    for (TSpark& S : FSparks) {
        S.Y += 2;
        S.Phase += 0.4;
        S.X += std::sin(S.Phase) * 1.5;
        S.Size -= 0.08;
        const int R = int(S.Size);
        FFrame.Bar(int(S.X) - R, int(S.Y) - R, int(S.X) + R, int(S.Y) + R, S.Color, ef12);
    }
    if (FTick <= NameTicks) {
        QPainter& Canvas = FFrame.Canvas();
        QFont Font(QStringLiteral("Times New Roman"));
        Font.setBold(true);
        Font.setPixelSize(32);
        Canvas.setFont(Font);
        OutlinedText(Canvas, {0, ImageHeight - 48, ImageWidth - 1, ImageHeight - 8},
                     ProjectInfo(piProductName), clBlack, clWhite, clSilver, taCenter, tlCenter);
    }
    FFrame.Border(clWhite, clBlack, 2, ef08);
    update();
}

void TAboutImage::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    FFrame.DrawToDC(Painter, 0, 0);
}

// Remembers where pointer and window stood, so that mouseMoveEvent can place the window from the
// total distance moved instead of adding up small steps. Clearing FDragged makes the press a click
// until the pointer moves far enough.
void TAboutImage::mousePressEvent(QMouseEvent* Event) {
    FPressGlobal = Event->globalPosition().toPoint();
    FPressWindow = window()->pos();
    FDragged = false;
}

void TAboutImage::mouseMoveEvent(QMouseEvent* Event) {
    FMouse = Event->position().toPoint();
    // Mouse tracking is on, so moves arrive without a button too; those just update FMouse.
    if (!(Event->buttons() & Qt::LeftButton)) return;
    // Global coordinates are needed because the picture travels with the window, and local ones
    // would shift under the drag.
    const QPoint Moved = Event->globalPosition().toPoint() - FPressGlobal;
    // Less than 4 pixels, across plus down, still counts as a click. Once a drag has begun the
    // test no longer applies, so the window can be brought back to where it started.
    if (!FDragged && Moved.manhattanLength() < 4) return;
    FDragged = true;
    window()->move(FPressWindow + Moved);
}

void TAboutImage::mouseReleaseEvent(QMouseEvent* Event) {
    if (FDragged) return;
    // Adding PatternCount - 1 steps back without a negative remainder: from 0 it gives 14 % 15 =
    // 14.
    if (Event->button() == Qt::LeftButton)
        FPattern = (FPattern + 1) % PatternCount;
    else if (Event->button() == Qt::RightButton)
        FPattern = (FPattern + PatternCount - 1) % PatternCount;
}

void TAboutImage::leaveEvent(QEvent*) {
    FMouse = {-1, -1};
}

TfAbout::TfAbout(QWidget* Owner) : TBaseForm(Owner, QStringLiteral("fAbout")) {
    SetCaption(tr("About"));
    SetBackground(baGradient);
    ButtonsTakeNoEnter();
    setMinimumSize(344, 451);
    resize(344, 451);
    ImageAbout = new TAboutImage(this);
    ViewAbout = new TGridView(this);
    ViewAbout->setObjectName("ViewAbout");
    ViewAbout->AddColumns({{u"Item Name", 100, taLeftJustify}, {u"Value", 200, taLeftJustify}});
    // The grid asks for its row count and cells through these callbacks, so ShowList must tell it
    // whenever FRows has changed.
    ViewAbout->OnGetRowCount = [this](TGridView&) { return int(FRows.size()); };
    ViewAbout->OnGetData = [this](TGridView&, std::u16string& Data, int Column, int Row,
                                  const TRect&) {
        if (Row < 0 || std::size_t(Row) >= FRows.size()) return;
        Data = Column == 0 ? FRows[std::size_t(Row)].first : FRows[std::size_t(Row)].second;
    };
    auto MakeButton = [this](const char* Name, const QString& Caption) {
        auto* Button = new TFlatButton(this);
        Button->setObjectName(Name);
        Button->SetCaption(Caption);
        return Button;
    };
    ButtonVersionInfo = MakeButton("ButtonVersionInfo", tr("&Version Info"));
    ButtonStatistics = MakeButton("ButtonStatistics", tr("&Statistics"));
    ButtonSysInfo = MakeButton("ButtonSysInfo", tr("&System Info..."));
    ButtonMemStatus = MakeButton("ButtonMemStatus", tr("&Memory Status..."));
    ButtonOK = MakeButton("ButtonOK", tr("&OK"));
    ButtonOK->SetCancel(true);
    ButtonOK->setDefault(true);
    // The two list buttons are a pair: the one pressed stays down, the other comes up.
    connect(ButtonVersionInfo, &QPushButton::clicked, this, [this] { ShowList(false); });
    connect(ButtonStatistics, &QPushButton::clicked, this, [this] { ShowList(true); });
    connect(ButtonSysInfo, &QPushButton::clicked, this, [this] { ShowSysInfo(this); });
    connect(ButtonMemStatus, &QPushButton::clicked, this, [this] { ShowMemStatus(this); });
    connect(ButtonOK, &QPushButton::clicked, this, [this] { close(); });
    // This call and the next use the controls made above, so they come after the last of them.
    PlaceControls();
    ShowList(false);
    FTimer = new QTimer(this);
    FTimer->setInterval(25);
    // The lambda captures its own copy of Ticks and, being mutable, counts on in it; 40 ticks of
    // 25 ms make the second.
    int Ticks = 0;
    connect(FTimer, &QTimer::timeout, this, [this, Ticks]() mutable {
        ImageAbout->Step();
        // The running time of the statistics moves on once a second.
        if (++Ticks % 40 == 0 && ShowsStatistics()) ShowList(true);
    });
    FTimer->start();
    if (MainIni) MainIni->RegisterRW(this, [this](bool Save) { RWOptions(Save); });
}

// Takes the callback out, since it holds this window's address. The child controls are deleted
// later, by QWidget's destructor, so ViewAbout still exists if RWOptions runs here.
TfAbout::~TfAbout() {
    if (MainIni) MainIni->UnregisterRW(this, [this](bool Save) { RWOptions(Save); });
}

void TfAbout::RWOptions(bool Save) {
    RWFormPos(Save);
    ViewAbout->Serialize(*MainIni, Save);
}

// The button's pressed state is the record of which list is showing: ShowList sets it and the
// timer reads it.
bool TfAbout::ShowsStatistics() const {
    return ButtonStatistics->Down();
}

std::vector<std::pair<std::u16string, std::u16string>> TfAbout::Rows() const {
    return FRows;
}

void TfAbout::ShowList(bool ShowStatistics) {
    ButtonVersionInfo->SetDown(!ShowStatistics);
    ButtonStatistics->SetDown(ShowStatistics);
    FRows.clear();
    if (ShowStatistics) {
        const TStatistics S = Statistics();
        // Half a second is added for rounding: 1700 ms goes in as 2200, which cut to whole seconds
        // reads 2.
        const std::int64_t NowRun = std::int64_t(TickCount() - StartTickCount()) + 500;
        FRows = {{u"Run Count", NumToText(S.RunCount, 0, ofDisplay)},
                 {u"Now Run Time", MsToText(NowRun, tdDayHourMinSec, 0, false, ofDisplay)},
                 {u"Total Run Time", MsToText(S.RunTime, tdDayHourMinSec, 3, false, ofDisplay)},
                 {u"I/O Read Count", NumToText(S.ReadCount, 0, ofDisplay)},
                 {u"I/O Read Bytes", BytesToText(S.ReadBytes, ofDisplay)},
                 {u"I/O Write Count", NumToText(S.WriteCount, 0, ofDisplay)},
                 {u"I/O Write Bytes", BytesToText(S.WriteBytes, ofDisplay)}};
    } else {
        for (int I = 0; I <= piWeb; ++I) {
            const auto Name = TProjectInfoName(I);
            if (!ProjectInfo(Name).empty())
                FRows.push_back({ProjectInfoDisplayName(Name), ProjectInfo(Name)});
        }
    }
    // The items' names are shown in the chosen language, their values as they are.
    for (auto& Row : FRows)
        Row.first = Translate(Row.first);
    ViewAbout->SetRowCount(int(FRows.size()));
    ViewAbout->DataChanged();
}

// At the smallest size, 344 x 451, the bottom row starts at 419, the list is 320 x 185, and System
// Info gets the 128 pixels left over, ending 4 pixels before Memory Status.
void TfAbout::PlaceControls() {
    const int W = width(), H = height();
    ImageAbout->move((W - ImageWidth) / 2, 8);
    ButtonVersionInfo->setGeometry(12, 196, 110, 24);
    ButtonStatistics->setGeometry(126, 196, 110, 24);
    const int ButtonsTop = H - 32;
    ViewAbout->setGeometry(12, 226, W - 24, ButtonsTop - 8 - 226);
    ViewAbout->SetColumnWidth(0, ViewAbout->width() / 3);
    ViewAbout->SetColumnWidth(1, ViewAbout->width() * 2 / 3 - 24);
    ButtonOK->setGeometry(W - 12 - 64, ButtonsTop, 64, 24);
    ButtonMemStatus->setGeometry(W - 12 - 64 - 4 - 120, ButtonsTop, 120, 24);
    ButtonSysInfo->setGeometry(12, ButtonsTop, W - 24 - 64 - 4 - 120 - 4, 24);
}

void TfAbout::resizeEvent(QResizeEvent* Event) {
    TBaseForm::resizeEvent(Event);
    PlaceControls();
}

void ShowAbout(QWidget* Owner, bool Modal) {
    if (Modal) {
        TfAbout About(Owner);
        About.exec();
        return;
    }
    // A window that has closed waits for its deletion; a new one takes its place.
    if (!TheAbout || !TheAbout->isVisible()) {
        TheAbout = new TfAbout(Owner);
        TheAbout->setAttribute(Qt::WA_DeleteOnClose);
        // Set before show, because changing a window's flags in Qt hides it.
        TheAbout->setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    TheAbout->show();
    TheAbout->raise();
    TheAbout->activateWindow();
}

// A closed window may still exist until Qt deletes it, so visibility is tested as well as the
// pointer.
TfAbout* AboutForm() {
    return TheAbout && TheAbout->isVisible() ? TheAbout.data() : nullptr;
}
