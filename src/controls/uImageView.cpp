/*
 * Shows a picture larger or smaller than the control, with zoom, scroll bars and a zoom menu,
 * drawn into a back buffer. The user area and the zoom give the size of the scaled content; Layout
 * turns that and the control's size into the bars, the visible size and the largest offsets. The
 * offsets FOfsX and FOfsY count screen pixels of the scaled content, so a zoom change has to run
 * Layout before the offsets are limited. Setters and scrolling change this state and ask for a
 * redraw; FillBitmap then applies the fit mode, draws the picture, lets the owner draw over it and
 * puts the bars on top. Pointer input passes through HitTest: a press stores the part hit, and the
 * moves or the repeat timer turn it into ScrollTo calls until the button is released.
 */
#include "controls/uImageView.h"
#include "graphics/uQtText.h"

#include "controls/uGColor.h"
#include "controls/uMenus.h"
#include "controls/uGetInt.h"
#include "files/uConfigFile.h"
#include "graphics/GraphArith.h"
#include "graphics/uGraph.h"
#include "numbers/uOutputFormat.h"
#include "services/uMsg.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Pixels scrolled by an arrow, an arrow key or a line of the wheel.
constexpr int LineStep = 24;
// The auto-repeat of a held arrow or track: the second step after 400 ms, then every 40 ms.
constexpr int RepeatDelayMs = 400;
constexpr int RepeatIntervalMs = 40;
// A press becomes a drag only once the pointer has moved this far in one direction.
constexpr int DragThreshold = 8;
// The wheel's zoom step, the fourth root of 2: four notches double the zoom.
constexpr double WheelZoomStep = 1.189207115002721;
// Zoom In stops at this factor and Zoom Out at its reciprocal, 1/256.
constexpr double MaxMenuZoom = 256;

// Rounds to the nearest integer, halves to even (the processor's default rounding mode).
std::int64_t Round(double V) {
    return std::int64_t(std::nearbyint(V));
}

// Sizes and offsets are worked out in 64 bits and narrowed here, so 3000000000 becomes 2147483647
// instead of wrapping to a negative number.
int ClampInt(std::int64_t V) {
    return int(std::clamp<std::int64_t>(V, INT_MIN, INT_MAX));
}

// The clock starts at the first call, so a single reading means little; callers use the difference
// of two readings.
std::int64_t TickMs() {
    static QElapsedTimer Clock = [] {
        QElapsedTimer T;
        T.start();
        return T;
    }();
    return Clock.elapsed();
}

// Indexed by TZoomCommand: CreateZoom takes the place in this table as the command number, so the
// order here, in ZoomHints and in the enumeration must agree.
const char16_t* const ZoomCaptions[ZoomCommandCount] = {
    u"Zoom In",   u"Zoom Out",       u"1:2",        u"1:1",        u"2:1",
    u"Fit Image", u"Fit Width",      u"Fit Height", u"Zoom To...", u"Center",
    u"Grate",     u"Grate Color...", u"Copy"};

// What the commands that do not say it themselves do.
const char* const ZoomHints[ZoomCommandCount] = {
    "",
    "",
    "Show the picture at half its size",
    "Show the picture pixel for pixel",
    "Show the picture at twice its size",
    "Fit the whole picture into the view",
    "Fit the picture's width into the view",
    "Fit the picture's height into the view",
    "Type the zoom as a factor",
    "Keep a picture smaller than the view in its middle",
    "Draw the pixel grid over a picture zoomed in",
    "Choose the colour of the pixel grid",
    "Copy the picture to the clipboard"};

// The component name of a command: the caption without blanks and dots, "ZoomIn" and
// "ZoomOut" turned round so that they do not start like the other names.
QString CommandName(const QString& Caption) {
    // "Grate Color..." becomes "GrateColor" and "Zoom To..." becomes "ZoomTo"; the colon in "1:2"
    // stays.
    QString Name = Caption;
    Name.remove(' ');
    Name.remove('.');
    if (Name == "ZoomIn") return "InZoom";
    if (Name == "ZoomOut") return "OutZoom";
    return Name;
}

} // namespace

// Copies a source rectangle scaled to the destination rectangle by picking the nearest pixel. Both
// rectangles may reach beyond their bitmaps: the clipping drops destination pixels and leaves the
// mapping of the others as it was, so a picture does not shift when it is cut at an edge. Returns
// the inclusive rectangle that was written, or one whose right edge lies left of its left edge
// when nothing was.
TRect StretchNearest(TRasterBitmap& D, int DX, int DY, int DW, int DH, const TRasterBitmap& S,
                     int SX, int SY, int SW, int SH) {
    if (D.Empty() || S.Empty() || DW <= 0 || DH <= 0 || SW <= 0 || SH <= 0) return {0, 0, -1, -1};
    // The source column and row under the centre of each destination pixel.
    auto SourceOf = [](int I, int Src, int SrcLen, int DstLen) {
        // This is (I + 0.5) * SrcLen / DstLen with both sides doubled to stay in integers. Two
        // source pixels over four destination pixels give 0, 0, 1, 1. The product is taken in 64
        // bits because both lengths can be large.
        return Src + int((2 * std::int64_t(I) + 1) * SrcLen / (2 * std::int64_t(DstLen)));
    };
    int X1 = std::max(DX, 0), X2 = std::min(DX + DW, D.Width()) - 1;
    while (X1 <= X2 && SourceOf(X1 - DX, SX, SW, DW) < 0)
        ++X1;
    while (X1 <= X2 && SourceOf(X2 - DX, SX, SW, DW) >= S.Width())
        --X2;
    int Y1 = std::max(DY, 0), Y2 = std::min(DY + DH, D.Height()) - 1;
    while (Y1 <= Y2 && SourceOf(Y1 - DY, SY, SH, DH) < 0)
        ++Y1;
    while (Y1 <= Y2 && SourceOf(Y2 - DY, SY, SH, DH) >= S.Height())
        --Y2;
    if (X1 > X2 || Y1 > Y2) return {0, 0, -1, -1};
    const std::size_t N = std::size_t(X2 - X1 + 1);
    // With equal widths SourceOf gives Src + I, so a whole row can be copied as one block.
    const bool OneToOne = SW == DW;
    std::vector<std::uint32_t> Columns;
    if (!OneToOne) {
        // The column mapping is the same for each row, so it is worked out once before the rows
        // are copied.
        Columns.resize(N);
        for (std::size_t I = 0; I < N; ++I)
            Columns[I] = std::uint32_t(SourceOf(X1 + int(I) - DX, SX, SW, DW));
    }
    const std::uint32_t* Previous = nullptr;
    // After the clipping no source row is negative, so -1 cannot match the first one and Previous
    // is not read while it is still null.
    int PreviousRow = -1;
    // Bottom row first: the store is bottom-up, so the copy runs through memory forwards.
    for (int Y = Y2; Y >= Y1; --Y) {
        auto* Dst = reinterpret_cast<std::uint32_t*>(D.GetPixelAddr(X1, Y));
        int Row = SourceOf(Y - DY, SY, SH, DH);
        if (Row == PreviousRow) {
            // Zoomed in, several screen rows show one picture row: copy the row just made.
            std::memcpy(Dst, Previous, N * 4);
        } else if (OneToOne) {
            std::memcpy(Dst, S.GetPixelAddr(X1 - DX + SX, Row), N * 4);
        } else {
            const auto* Src = reinterpret_cast<const std::uint32_t*>(S.GetPixelAddr(0, Row));
            const std::uint32_t* Col = Columns.data();
            for (std::size_t I = 0; I < N; ++I)
                Dst[I] = Src[Col[I]];
        }
        // Points into the destination itself, at the row just finished, which the next screen row
        // may repeat.
        Previous = Dst;
        PreviousRow = Row;
    }
    return {X1, Y1, X2, Y2};
}

TImageView::TImageView(QWidget* Parent) : TBaseWinControl(Parent) {
    FColor = clAppWorkSpace;
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only while a button is held, and the hot parts, the
    // cursor and the picture position could not follow the pointer.
    setMouseTracking(true);
    FThickness = std::max(8, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    // RepeatTimer starts the timer again after each step, which lets the first wait be longer than
    // the later ones.
    FRepeat.setSingleShot(true);
    connect(&FRepeat, &QTimer::timeout, this, &TImageView::RepeatTimer);
    Layout();
}

TImageView::~TImageView() = default;

// Keeps the pointer without taking ownership, so the bitmap must live as long as it is set here.
// Null means no picture, and FillBitmap then skips DrawPicture. The user area is not taken from
// the bitmap; it has to be set separately. Passing the same pointer again does nothing, so a
// picture changed in place needs UserBitmapChanged.
void TImageView::SetUserBitmap(TRasterBitmap* Value) {
    if (Value == FUserBitmap) return;
    FUserBitmap = Value;
    BmpSourceS.reset();
    BmpS = nullptr;
    UpdateZoomMenu();
    Invalidate();
}

void TImageView::SetUserArea(const TRect& Value) {
    if (Value == FUserArea) return;
    FUserArea = Value;
    // Layout comes first because UpdateZoomMenu reads the UserWidth2 and UserHeight2 it works out.
    Layout();
    UpdateZoomMenu();
}

// DrawPicture reuses the reduced copy as long as its size fits, so new pixels in the same bitmap
// would not show below zoom 1 unless the copy is dropped here.
void TImageView::UserBitmapChanged() {
    BmpSourceS.reset();
    BmpS = nullptr;
    Invalidate();
}

void TImageView::ToClipboard() {
    // The clipboard gets the back buffer, that is, the view as drawn with its bars and the owner's
    // drawing; a pending redraw is done first so that the copy is up to date.
    if (FNeedFill) FillBitmap();
    FBitmap.SaveToClipboard();
}

void TImageView::Serialize(TConfigFile& Ini, bool Save) {
    static constexpr std::array<std::u16string_view, 4> Modes = {u"dmCustom", u"dmFitImage",
                                                                 u"dmFitWidth", u"dmFitHeight"};
    const QWidget* Parent = parentWidget();
    const std::u16string Section =
        ((Parent ? Parent->objectName() + QLatin1Char('.') : QString()) + objectName())
            .toStdU16String();
    double Z = double(Ini.RWFGF(Section, u"Zoom", TargetZoom, 1, Save));
    // The values pass through local variables, so a stored value can be checked before it is
    // applied, and saving leaves the view as it is.
    int X = FOfsX, Y = FOfsY;
    Ini.RWNum(Section, u"OffsetX", X, Save);
    Ini.RWNum(Section, u"OffsetY", Y, Save);
    std::uint8_t Mode = FDisplayMode;
    Ini.RWEnum(Section, u"TDisplayMode", Modes, Mode, Save);
    bool NewCenter = FCenter, NewGrate = FGrate;
    Ini.RWBool(Section, u"Center", NewCenter, Save);
    Ini.RWBool(Section, u"Grate", NewGrate, Save);
    std::int32_t Color = std::int32_t(FGrateColor);
    Ini.RWNum(Section, u"GrateColor", Color, Save);
    if (Save) return;
    // A stored zoom of 0 means 1; one that cannot scale the picture (negative, not a number)
    // keeps the current one.
    if (Z == 0) Z = 1;
    if (std::isfinite(Z) && Z > 0) SetZoom(Z);
    // Set after the zoom and without limiting them here; FillBitmap brings them into range at the
    // next redraw.
    FOfsX = X;
    FOfsY = Y;
    // An index beyond the four names keeps the current mode.
    if (Mode < Modes.size()) SetDisplayMode(TDisplayMode(Mode));
    FCenter = NewCenter;
    SetGrate(NewGrate);
    SetGrateColor(TColor(Color));
    UpdateSliders();
    UpdateZoomMenu();
    Invalidate();
}

// Keeps the pixel offsets, so the content grows or shrinks from its top left corner, and does not
// call OnZoomChange; ZoomKeepCenter is the one that holds the middle in place. The value has to be
// positive because the conversions divide by it.
void TImageView::SetZoom(double Value) {
    if (Value == TargetZoom) return;
    TargetZoom = ActualZoom = Value;
    Layout();
    Invalidate();
    UpdateZoomMenu();
}

// The largest zoom at which the whole area fits: an area of 400 x 300 in a control of 800 x 450
// gives min(1.5, 2) = 1.5. It uses the full control size, since a picture that fits needs no bars.
// The result is 0 for an empty area, and callers must test for that.
double TImageView::FitZoom() const {
    if (UserWidth2 <= 0 || UserHeight2 <= 0) return 0;
    return std::min(double(height()) / UserHeight2, double(width()) / UserWidth2);
}

// Fits once and leaves the display mode alone, so later size changes do not fit the picture again
// unless the mode asks for it.
void TImageView::FitImage() {
    double Z = FitZoom();
    if (Z <= 0) return;
    ZoomKeepCenter(Z);
    Invalidate();
}

void TImageView::SetDisplayMode(TDisplayMode Value) {
    if (Value == FDisplayMode) return;
    // The zoom is not touched here; FillBitmap works it out at each redraw from the size the
    // control then has.
    FDisplayMode = Value;
    UpdateZoomMenu();
    Invalidate();
}

void TImageView::ZoomKeepCenter(double NewZoom) {
    if (NewZoom == 0) NewZoom = 1;
    // In a fit mode FillBitmap calls this at each redraw; returning on an unchanged zoom keeps
    // that from asking for yet another redraw.
    if (NewZoom == TargetZoom) return;
    const double HalfW = FNowMaxWidth / 2.0, HalfH = FNowMaxHeight / 2.0;
    // The middle of the view is turned into picture units with the old zoom and back into pixels
    // with the new one. Going from zoom 1 to 2 with offset 100 and 200 visible pixels gives 2 *
    // (100 + 100) - 100 = 300, and the middle, now at 400, shows the same picture point.
    // ActualZoom must still hold the old value here.
    FOfsX = ClampInt(Round(NewZoom * (FOfsX + HalfW) / ActualZoom - HalfW));
    FOfsY = ClampInt(Round(NewZoom * (FOfsY + HalfH) / ActualZoom - HalfH));
    TargetZoom = ActualZoom = NewZoom;
    // The range of the offsets depends on the new content size, so Layout runs before the
    // limiting; the thumbs are placed again afterwards because Layout placed them by the offsets
    // before they were limited.
    Layout();
    OffsetRange(FOfsX, FOfsY);
    UpdateSliders();
    UpdateZoomMenu();
    Invalidate();
    // Called last, when the new state is complete. In the fit modes this can happen in the middle
    // of a redraw, since FillBitmap calls ZoomKeepCenter.
    if (OnZoomChange) OnZoomChange(this);
}

void TImageView::SetGrate(bool Value) {
    if (Value == FGrate) return;
    FGrate = Value;
    UpdateZoomMenu();
    Invalidate();
}

void TImageView::SetGrateColor(TColor Value) {
    if (Value == FGrateColor) return;
    FGrateColor = Value;
    Invalidate();
}

void TImageView::SetDrawFPS(bool Value) {
    if (Value == FDrawFPS) return;
    FDrawFPS = Value;
    // Count and start time are reset together, so the first rate is not averaged over the time the
    // display was off.
    FIntervalFillCount = 0;
    FIntervalStartTime = TickMs();
    Invalidate();
}

void TImageView::SetAreaCursor(Qt::CursorShape Value) {
    FAreaCursor = Value;
    // The shape is not set directly because the bars and a possible drag take precedence over the
    // area's own cursor.
    UpdateCursor();
}

// Layout.

void TImageView::Layout() {
    // The edges of the area are inclusive: Left 0 and Right 99 make a width of 100, and Right =
    // Left - 1 is an empty area.
    UserWidth2 = FUserArea.Right - FUserArea.Left + 1;
    UserHeight2 = FUserArea.Bottom - FUserArea.Top + 1;
    FUserWidth = ClampInt(Round(UserWidth2 * ActualZoom));
    FUserHeight = ClampInt(Round(UserHeight2 * ActualZoom));
    const int W = width(), H = height(), T = FThickness;
    bool HorzNeeded = W < FUserWidth, VertNeeded = H < FUserHeight;
    // "Maybe" means that the content would no longer fit if the other bar took its thickness. In a
    // control of 200 x 200 with bars of 16, content of 190 x 300 needs the vertical bar; that
    // leaves a width of 184, so the horizontal bar is needed too.
    const bool HorzMaybe = W < FUserWidth + T, VertMaybe = H < FUserHeight + T;
    // A bar that is needed only because of the other one appears only with that one.
    for (int Pass = 0; Pass < 2; ++Pass) {
        if (!HorzNeeded && HorzMaybe && VertNeeded) HorzNeeded = true;
        if (!VertNeeded && VertMaybe && HorzNeeded) VertNeeded = true;
    }
    HType = HorzNeeded ? 1 : 0;
    VType = VertNeeded ? 1 : 0;
    FNowMaxWidth = W - VType * T;
    FNowMaxHeight = H - HType * T;
    // Negative when the content is smaller than the view; OffsetRange turns that into 0.
    FMaxOfsX = FUserWidth - FNowMaxWidth;
    FMaxOfsY = FUserHeight - FNowMaxHeight;
    UpdateSliders();
}

// A needed bar is left out when its two arrow buttons would fill the whole length. Drawing and hit
// testing both ask here, so a bar that is not drawn takes no clicks, though Layout still keeps its
// strip free.
bool TImageView::HorzBarShown() const {
    return HType == 1 && FUserWidth > 0 && 2 * FThickness < FNowMaxWidth;
}

bool TImageView::VertBarShown() const {
    return VType == 1 && FUserHeight > 0 && 2 * FThickness < FNowMaxHeight;
}

void TImageView::UpdateSliders() {
    const int T = FThickness;
    auto Thumb = [T](int Visible, int Total, int Offset, bool Rounded, int& P1, int& P2) {
        // Without content the thumb is an empty range, which DrawThumb skips.
        if (Total <= 0) {
            P1 = 0;
            P2 = -1;
            return;
        }
        const int Track = Visible - 2 * T;
        // The thumb takes the visible share of the track, but at least half the bar's thickness.
        // With T = 16, 232 of 464 pixels visible and offset 116, the track is 200 long, the thumb
        // 232 * 200 / 464 = 100, and its start 100 * 116 / 232 = 50 into the track, so it covers
        // 66 to 165.
        int Len = std::max<int>(int(std::int64_t(Visible) * Track / Total), T / 2);
        std::int64_t Range = Total - Visible, Start = 0;
        if (Range > 0)
            Start = Rounded ? RoundDiv(std::int64_t(Track - Len) * Offset, Range)
                            : std::int64_t(Track - Len) * Offset / Range;
        P1 = T + int(Start);
        P2 = P1 + Len - 1;
    };
    Thumb(FNowMaxWidth, FUserWidth, FOfsX, true, SliderHX1, SliderHX2);
    Thumb(FNowMaxHeight, FUserHeight, FOfsY, false, SliderVY1, SliderVY2);
}

// Scrolling.

void TImageView::OffsetRange(int& NOfsX, int& NOfsY) const {
    // The lower limit must be applied last. Content of 100 in a view of 300 gives an upper limit
    // of -200, and the outer max turns it into 0; the other way round the offset would end up
    // negative.
    NOfsX = std::max(std::min(NOfsX, FUserWidth - FNowMaxWidth), 0);
    NOfsY = std::max(std::min(NOfsY, FUserHeight - FNowMaxHeight), 0);
}

// The scrolling methods, the dragging and the Shift click all end here, so callers may pass
// offsets out of range. Scrolling on at an end changes nothing and costs no redraw.
void TImageView::ScrollTo(int NOfsX, int NOfsY) {
    OffsetRange(NOfsX, NOfsY);
    if (NOfsX == FOfsX && NOfsY == FOfsY) return;
    FOfsX = NOfsX;
    FOfsY = NOfsY;
    UpdateSliders();
    Invalidate();
}

void TImageView::OffsetOnRect(const TRect& Rect) {
    // Moves the offset by the smaller of the two shifts that bring one edge into view,
    // unless the range is already visible or covers the view on both sides.
    auto Shift = [](int Offset, int Visible, int Low, int High) {
        const bool Inside = Low >= Offset && High <= Offset + Visible - 1;
        const bool Covers = Low <= Offset && High >= Offset + Visible - 1;
        if (Inside || Covers) return Offset;
        // A brings the low edge to the start of the view, B the high edge to its end. With offset
        // 0, 100 visible pixels and a range of 150 to 170, A is 150 and B is 71; B is smaller, and
        // the view then shows 71 to 170.
        int A = Low - Offset, B = High - Offset - Visible + 1;
        return Offset + (std::abs(A) <= std::abs(B) ? A : B);
    };
    ScrollTo(Shift(FOfsX, FNowMaxWidth, Rect.Left, Rect.Right),
             Shift(FOfsY, FNowMaxHeight, Rect.Top, Rect.Bottom));
}

void TImageView::PageDownUp(int N) {
    // The sum is taken in 64 bits and clamped, so a large N stops at the end of the content
    // instead of wrapping round; N below 0 scrolls up.
    ScrollTo(FOfsX, ClampInt(FOfsY + std::int64_t(N) * FNowMaxHeight));
}

void TImageView::PageLeftRight(int N) {
    ScrollTo(ClampInt(FOfsX + std::int64_t(N) * FNowMaxWidth), FOfsY);
}

// The wheel and the bar's arrow buttons come here. TGridView overrides this method and PageDownUp,
// so callers should go through them rather than change the offset themselves.
void TImageView::LineDownUp(int N) {
    ScrollTo(FOfsX, ClampInt(FOfsY + std::int64_t(N) * LineStep));
}

void TImageView::LineLeftRight(int N) {
    ScrollTo(ClampInt(FOfsX + std::int64_t(N) * LineStep), FOfsY);
}

// The Up and Down keys have their own entry, apart from the wheel and the arrow buttons, which
// call LineDownUp directly.
void TImageView::CursorDownUp(int N) {
    LineDownUp(N);
}

void TImageView::ScrollHome() {
    ScrollTo(FOfsX, 0);
}

void TImageView::ScrollEnd() {
    // FMaxOfsY is negative when everything fits; ScrollTo then keeps the view at the top.
    ScrollTo(FOfsX, FMaxOfsY);
}

// Conversions.

TFloPoint TImageView::SToL(const TPoint& P) const {
    // From control pixels to picture units, the inverse of GetFloPoint. At zoom 2 with offset 100
    // and an area starting at 10, pixel 20 is (20 + 100) / 2 + 10 = 70, and (70 - 10) * 2 - 100
    // leads back to 20.
    return {(P.X + FOfsX) / ActualZoom + FUserArea.Left,
            (P.Y + FOfsY) / ActualZoom + FUserArea.Top};
}

TFloPoint TImageView::GetFloPoint(double X, double Y) const {
    return {(X - FUserArea.Left) * ActualZoom - FOfsX, (Y - FUserArea.Top) * ActualZoom - FOfsY};
}

TPoint TImageView::GetPoint(double X, double Y) const {
    return {GetPosX(X), GetPosY(Y)};
}

int TImageView::GetPosX(double X) const {
    double V = std::nearbyint((X - FUserArea.Left) * ActualZoom - FOfsX);
    // The clamping is done on the double, because converting one beyond the range of int is
    // undefined.
    return int(std::clamp(V, double(INT_MIN), double(INT_MAX)));
}

int TImageView::GetPosY(double Y) const {
    double V = std::nearbyint((Y - FUserArea.Top) * ActualZoom - FOfsY);
    return int(std::clamp(V, double(INT_MIN), double(INT_MAX)));
}

// Drawing.

void TImageView::FillBitmap() {
    // Offsets may have been set without limits, as Serialize does, or the control may have been
    // resized since the last redraw.
    OffsetRange(FOfsX, FOfsY);
    TBaseWinControl::FillBitmap();
    if (FBitmap.Width() != width() || FBitmap.Height() != height())
        FBitmap.SetSize(width(), height(), FColor);
    // The display mode comes first so that the picture is drawn at the zoom it chose.
    switch (FDisplayMode) {
    case dmFitImage:
        if (double Z = FitZoom(); Z > 0) ZoomKeepCenter(Z);
        break;
    case dmFitWidth:
        // Fitting the width uses what the vertical bar leaves free, as the picture may still
        // scroll up and down; FitZoom above takes the full control instead.
        if (UserWidth2 > 0) ZoomKeepCenter(double(FNowMaxWidth) / UserWidth2);
        break;
    case dmFitHeight:
        if (UserHeight2 > 0) ZoomKeepCenter(double(FNowMaxHeight) / UserHeight2);
        break;
    case dmCustom:
        break;
    }
    // The order matters: ZoomKeepCenter above asks for a redraw, and this one already uses the
    // zoom it chose, so the flag is cleared after it and before the owner draws.
    FNeedFill = false;
    Layout();
    OffsetRange(FOfsX, FOfsY);
    UpdateSliders();
    // The picture is the lowest layer, the owner draws over it, and the bars come last so that
    // neither can cover them.
    if (FEnableZoom && FUserBitmap) DrawPicture();
    if (OnFill) {
        // An exception derived from std::exception is reported and the redraw goes on, so the bars
        // are still drawn when the owner's handler fails.
        try {
            OnFill(this);
        } catch (const std::exception& E) {
            std::string What = E.what();
            ShowMsg(mlError, QString::fromUtf8(What.c_str()).toStdU16String() + u" in class %1",
                    {QString::fromLatin1(metaObject()->className()).toStdU16String()});
        }
    }
    // The handler may have changed the area or the zoom; the bars must be drawn for the state it
    // left.
    Layout();
    DrawScrollBars();
    if (FDrawFPS) DrawFillRate();
}

void TImageView::DrawPicture() {
    const double Z = ActualZoom;
    const int W = FBitmap.Width(), H = FBitmap.Height();
    const int BW = FUserBitmap->Width(), BH = FUserBitmap->Height();
    // The top left corner of the view in pixels of the scaled picture; an area that does not start
    // at 0 shifts it.
    const std::int64_t Fx = std::int64_t(std::floor(FUserArea.Left * Z)) + FOfsX;
    const std::int64_t Fy = std::int64_t(std::floor(FUserArea.Top * Z)) + FOfsY;
    DX = DY = 0;
    if (Z > 1) {
        // Whole picture pixels: the first one may be cut at the left and top edges.
        double Qx = Fx / Z, Qy = Fy / Z;
        // At zoom 4 with Fx = 10 the view starts in the middle of picture pixel 2: Qx is 2.5, so
        // DX is -2 and the copy begins two screen pixels left of the view, where that pixel
        // starts.
        DX = -int(Round(Z * (Qx - std::trunc(Qx))));
        DY = -int(Round(Z * (Qy - std::trunc(Qy))));
    }
    // Counts enough picture pixels to cover the view including the cut one. A width of 100 at zoom
    // 4 with DX = -2 gives 25 + 2 = 27 pixels, 108 on the screen; StretchNearest drops what lies
    // outside.
    SW = ClampInt(std::int64_t(std::ceil(W / Z - DX)));
    SH = ClampInt(std::int64_t(std::ceil(H / Z - DY)));
    DW = ClampInt(Round(Z * SW));
    DH = ClampInt(Round(Z * SH));
    if (Z > 1) {
        SX = ClampInt(std::int64_t(std::trunc(Fx / Z)));
        SY = ClampInt(std::int64_t(std::trunc(Fy / Z)));
    } else {
        // Up to zoom 1 the position is used as it is: the source is then the reduced copy or the
        // unscaled picture, both measured in screen pixels.
        SX = ClampInt(Fx);
        SY = ClampInt(Fy);
    }
    const int RW = ClampInt(Round(Z * BW)), RH = ClampInt(Round(Z * BH));
    if (RW >= BW && RH >= BH) {
        BmpSourceS.reset();
    } else {
        // The reduced copy is made when its size no longer fits the zoom. Scrolling a picture
        // zoomed out then needs plain row copies instead of a new scaling at each redraw.
        if (!BmpSourceS || BmpSourceS->Width() != RW || BmpSourceS->Height() != RH) {
            BmpSourceS = std::make_unique<TRasterBitmap>();
            BmpSourceS->SetSize(RW, RH, clAppWorkSpace);
            StretchNearest(*BmpSourceS, 0, 0, RW, RH, *FUserBitmap, 0, 0, BW, BH);
        }
        // The copy already has its final size, so source and destination are the same length and
        // StretchNearest takes its block copy path.
        SW = DW;
        SH = DH;
    }
    BmpS = BmpSourceS ? BmpSourceS.get() : FUserBitmap;
    FUserWidth = ClampInt(Round(UserWidth2 * TargetZoom));
    FUserHeight = ClampInt(Round(UserHeight2 * TargetZoom));
    if (!BmpS || BmpS->Empty()) return;

    // The work-space colour under the picture shows only where the scaled picture does not
    // reach (below zoom 1 the reduced copy may be smaller than the view), so only those parts
    // are filled; the rest is overwritten by the picture anyway.
    const TRect P = StretchNearest(FBitmap, DX, DY, DW, DH, *BmpS, SX, SY, SW, SH);
    auto WorkSpace = [this](int X1, int Y1, int X2, int Y2) {
        // A strip beside an edge that the picture reaches is empty, for instance 0 to -1 when
        // P.Top is 0, and is skipped.
        if (X1 <= X2 && Y1 <= Y2) FBitmap.Bar(X1, Y1, X2, Y2, clAppWorkSpace, ef16);
    };
    if (P.Right < P.Left) {
        WorkSpace(0, 0, W - 1, H - 1);
    } else {
        WorkSpace(0, 0, W - 1, P.Top - 1);
        WorkSpace(0, P.Bottom + 1, W - 1, H - 1);
        WorkSpace(0, P.Top, P.Left - 1, P.Bottom);
        WorkSpace(P.Right + 1, P.Top, W - 1, P.Bottom);
    }
    if (FGrate && Z >= 3) DrawGrate();
}

void TImageView::DrawGrate() {
    // The real size of a picture pixel on the screen, from the lengths DrawPicture used; it need
    // not be a whole number.
    const double C = double(DW) / SW;
    const int RC = int(Round(C));
    if (RC <= 0) return;
    // The first boundary between picture pixels, then one every C screen pixels.
    for (int K = 0;; ++K) {
        // For RC = 4 and an offset of 10, the remainder of 4 - 10 is -2, as C++ keeps the sign;
        // the lines then fall at -2, 2, 6 and so on. Each place is computed from K * C, so
        // rounding errors do not add up along the view.
        int X = int(Round((RC - FOfsX) % RC + K * C));
        if (X >= FUserWidth) break;
        FBitmap.Line(X, 0, X, FUserHeight - 1, FGrateColor, ef12);
    }
    for (int K = 0;; ++K) {
        int Y = int(Round((RC - FOfsY) % RC + K * C));
        if (Y >= FUserHeight) break;
        FBitmap.Line(0, Y, FUserWidth - 1, Y, FGrateColor, ef12);
    }
}

void TImageView::DrawTrack(int X1, int Y1, int X2, int Y2, bool Horizontal, bool Active) {
    // With the thumb at an end of its way, the track on that side is empty: a thumb starting at T
    // leaves the range from T to T - 1.
    if (X2 < X1 || Y2 < Y1) return;
    const TColor Inner = DarkerColor(clScrollBar), Outer = LighterColor(clScrollBar);
    const TColor Face = Active ? clHighlight : clScrollBar;
    if (Horizontal) {
        FBitmap.Line(X1, Y1, X2, Y1, Inner, ef12);
        FBitmap.Line(X1, Y2, X2, Y2, Outer, ef12);
        FBitmap.Bar(X1, Y1 + 1, X2, Y2 - 1, Face, ef12);
    } else {
        FBitmap.Line(X1, Y1, X1, Y2, Inner, ef12);
        FBitmap.Line(X2, Y1, X2, Y2, Outer, ef12);
        FBitmap.Bar(X1 + 1, Y1, X2 - 1, Y2, Face, ef12);
    }
}

void TImageView::DrawThumb(int X1, int Y1, int X2, int Y2, bool Horizontal, bool Hot,
                           bool Pressed) {
    if (X2 < X1 || Y2 < Y1) return;
    // A pressed thumb swaps the light and the dark edge, which makes it look sunk.
    const TColor Light = Pressed ? cl3DDkShadow : clBtnHighlight;
    const TColor Dark = Pressed ? clBtnHighlight : cl3DDkShadow;
    FBitmap.Border(X1, Y1, X2, Y2, Light, Dark, 1, ef14);
    // The gradient is made once per thumb size and look and then blended over the picture:
    // making it is the costliest part of the bars and would slow down dragging.
    const bool LightFace = Hot && !Pressed;
    TThumbFace& Face = Horizontal ? FThumbFaceH : FThumbFaceV;
    // The size inside the frame of one pixel on each side: from 10 to 29 there are 20 pixels, of
    // which 18 are left for the face.
    const int FW = X2 - X1 - 1, FH = Y2 - Y1 - 1;
    if (FW > 0 && FH > 0) {
        if (Face.Face.Width() != FW || Face.Face.Height() != FH || Face.Light != LightFace) {
            Face.Face.SetSize(FW, FH, clBlack);
            Face.Face.GenerateRGB(gfFade2x,
                                  LightFace ? TGenColors{0xFFFFFD, 0xFBDAB9, 0xFFFFFD, 0xFBDAB9}
                                            : TGenColors{0xFFE6D6, 0xF1C3AE, 0xFFE6D6, 0xF1C3AE},
                                  ef16, nullptr);
            Face.Light = LightFace;
        }
        FBitmap.Bmp(X1 + 1, Y1 + 1, &Face.Face, ef14);
    }
    // Three grip marks across the middle of the thumb.
    const int T = FThickness;
    // The marks grow with the thickness: for T = 12 they start at CX - 2, CX and CX + 2 and reach
    // 3 pixels to either side of the middle line.
    const int Gap = int(RoundDiv(T, 6)), Len = int(RoundDiv(T, 12));
    const int CX = (X1 + X2) / 2, CY = (Y1 + Y2) / 2;
    for (int I = -1; I <= 1; ++I) {
        if (Horizontal) {
            int X = CX + I * Gap - Len / 2;
            FBitmap.BarBorder(X, CY - T / 4, X + Len, CY + T / 4, 0xFEF4EE, ef16);
        } else {
            int Y = CY + I * Gap - Len / 2;
            FBitmap.BarBorder(CX - T / 4, Y, CX + T / 4, Y + Len, 0xFEF4EE, ef16);
        }
    }
}

void TImageView::DrawScrollBars() {
    const int W = FBitmap.Width(), H = FBitmap.Height(), T = FThickness;
    const bool Horz = HorzBarShown(), Vert = VertBarShown();
    auto Hot = [this](TMouseAction Part) {
        // While one part is held, the others do not light up as the pointer passes over them.
        return FHotTrack && FMouseWhere == Part && (FMouseAction == mwNone || FMouseAction == Part);
    };
    auto Repeating = [this](TMouseAction Part) { return FRepeating && FMouseAction == Part; };
    if (Horz) {
        const int Y1 = H - T, Y2 = H - 1, Right = FNowMaxWidth - 1;
        // The parts ending in D scroll towards 0 and those ending in U away from it; a 2 after
        // that marks the track between arrow and thumb instead of the arrow button.
        FBitmap.DrawArrow(0, Y1, T - 1, Y2, Repeating(mwScrollHD), Hot(mwScrollHD), 1, ef14);
        FBitmap.DrawArrow(Right - T + 1, Y1, Right, Y2, Repeating(mwScrollHU), Hot(mwScrollHU), 3,
                          ef14);
        DrawTrack(T, Y1, SliderHX1 - 1, Y2, true, Repeating(mwScrollHD2));
        DrawTrack(SliderHX2 + 1, Y1, Right - T, Y2, true, Repeating(mwScrollHU2));
        DrawThumb(SliderHX1, Y1, SliderHX2, Y2, true, Hot(mwScrollH), FMouseAction == mwScrollH);
    }
    if (Vert) {
        const int X1 = W - T, X2 = W - 1, Bottom = FNowMaxHeight - 1;
        FBitmap.DrawArrow(X1, 0, X2, T - 1, Repeating(mwScrollVD), Hot(mwScrollVD), 0, ef14);
        FBitmap.DrawArrow(X1, Bottom - T + 1, X2, Bottom, Repeating(mwScrollVU), Hot(mwScrollVU), 2,
                          ef14);
        DrawTrack(X1, T, X2, SliderVY1 - 1, false, Repeating(mwScrollVD2));
        DrawTrack(X1, SliderVY2 + 1, X2, Bottom - T, false, Repeating(mwScrollVU2));
        DrawThumb(X1, SliderVY1, X2, SliderVY2, false, Hot(mwScrollV), FMouseAction == mwScrollV);
    }
    // The square where the two bars meet belongs to neither.
    if (Horz && Vert) FBitmap.Bar(FNowMaxWidth, FNowMaxHeight, W - 1, H - 1, clBtnFace, ef16);
}

void TImageView::DrawFillRate() {
    ++FIntervalFillCount;
    const std::int64_t Now = TickMs(), Interval = Now - FIntervalStartTime;
    if (Interval >= 1000) {
        // The rate is kept in thousandths: 30 fills in 1000 ms give 30 * 1000000 / 1000 = 30000.
        // The measured interval is divided by, since it usually runs somewhat past one second.
        FFPS = std::uint32_t(RoundDiv(std::int64_t(FIntervalFillCount) * 1000000, Interval));
        FIntervalFillCount = 0;
        FIntervalStartTime = Now;
    }
    // Nothing is shown until the first interval has been measured.
    if (FFPS == 0 || FBitmap.Empty()) return;
    QPainter& Canvas = FBitmap.Canvas();
    SaveFont(Canvas);
    QFont Font = Canvas.font();
    Font.setPixelSize(std::clamp(std::min(FBitmap.Width(), FBitmap.Height()) / 4, 8, 11));
    Canvas.setFont(Font);
    Canvas.setPen(ToQColor(clWindowText));
    Canvas.setBackgroundMode(Qt::TransparentMode);
    DrawTextBlock(Canvas, {2, 2, FBitmap.Width() - 3, FBitmap.Height() - 3}, taRightJustify, tlTop,
                  NumToText(FFPS, 3, ofDisplay) + u" fps", false, ShadowSize(Canvas));
    RestoreFont(Canvas);
}

void TImageView::paintEvent(QPaintEvent* Event) {
    TBaseWinControl::paintEvent(Event);
    if (OnPaint) OnPaint(this);
}

void TImageView::resizeEvent(QResizeEvent* Event) {
    TBaseWinControl::resizeEvent(Event);
    // Places the bars for the new size at once, so that hit tests before the next redraw agree
    // with it; the offsets are limited when FillBitmap runs.
    Layout();
}

// Zoom menu.

void TImageView::CreateZoom(QMenu* MainMenuItem) {
    // The actions are made on the first call; a later call can still change the shortcuts' reach
    // and attach another main menu.
    if (!FPopup) {
        FPopup = new QMenu(this);
        for (int I = 0; I < ZoomCommandCount; ++I) {
            if (I == zc1To2 || I == zcCenter) FPopup->addSeparator();
            auto* A = new QAction(Q(ZoomCaptions[I]), this);
            A->setObjectName(CommandName(A->text()));
            A->setToolTip(tr(ZoomHints[I]));
            // The range test relies on the commands from 1:2 to Fit Height standing next to each
            // other in the enumeration.
            if (I == zcCenter || I == zcGrate || (I >= zc1To2 && I <= zcFitHeight))
                A->setCheckable(true);
            connect(A, &QAction::triggered, this, [this, I] { ZoomCommand(TZoomCommand(I)); });
            M[I] = A;
            FPopup->addAction(A);
            // The shortcuts work through the widget that holds the actions, so the view needs them
            // itself, not just the popup menu.
            addAction(A);
        }
        M[zcZoomIn]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
        M[zcZoomOut]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
        M[zc1To1]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        MenuOwnerDraw(FPopup);
    }
    // The flag does more than allow the wheel's zoom: FillBitmap draws the picture only when it is
    // set.
    FEnableZoom = true;
    // Zoom commands shown in a window's menu act on this view whichever window of the program
    // has the focus; without such a menu only while the view has it.
    for (QAction* A : M)
        A->setShortcutContext(MainMenuItem ? Qt::ApplicationShortcut
                                           : Qt::WidgetWithChildrenShortcut);
    if (MainMenuItem && MainMenuItem != ZoomMenu) {
        // The same actions in both menus: their states stay in step by themselves.
        ZoomMenu = MainMenuItem;
        // The actions are children of the view, so clearing the menu takes them out without
        // destroying them.
        ZoomMenu->clear();
        ZoomMenu->addActions(FPopup->actions());
    }
    UpdateZoomMenu();
}

void TImageView::UpdateZoomMenu() {
    // The setters call this whether or not there is a menu; before CreateZoom there is nothing to
    // update.
    if (!M[0]) return;
    const double Z = TargetZoom;
    const bool HasArea = UserWidth2 > 0 && UserHeight2 > 0;
    M[zcZoomIn]->setEnabled(Z < MaxMenuZoom);
    M[zcZoomOut]->setEnabled(Z > 1 / MaxMenuZoom);
    const double Fixed[3] = {0.5, 1, 2};
    for (int I = 0; I < 3; ++I) {
        // The exact comparison works for the menu's own steps, since doubling and halving a power
        // of two is exact in a double. The factor in use is checked and cannot be chosen again.
        M[zc1To2 + I]->setChecked(Z == Fixed[I]);
        M[zc1To2 + I]->setEnabled(Z != Fixed[I]);
    }
    M[zcFitImage]->setChecked(FDisplayMode == dmFitImage);
    M[zcFitWidth]->setChecked(FDisplayMode == dmFitWidth);
    M[zcFitHeight]->setChecked(FDisplayMode == dmFitHeight);
    // The picture usually arrives after the menu is made; the Fit items follow it.
    for (int I = zcFitImage; I <= zcFitHeight; ++I)
        M[I]->setEnabled(HasArea && FUserBitmap);
    M[zcCenter]->setChecked(FCenter);
    M[zcGrate]->setChecked(FGrate);
}

void TImageView::ZoomCommand(TZoomCommand Command) {
    auto Custom = [this](double Z) {
        // The mode has to leave the fit modes first, or the next redraw would replace the chosen
        // zoom with the fitted one.
        FDisplayMode = dmCustom;
        ZoomKeepCenter(Z);
    };
    switch (Command) {
    case zcZoomIn:
        if (TargetZoom < MaxMenuZoom) Custom(TargetZoom * 2);
        break;
    case zcZoomOut:
        if (TargetZoom > 1 / MaxMenuZoom) Custom(TargetZoom / 2);
        break;
    case zc1To2:
        Custom(0.5);
        break;
    case zc1To1:
        Custom(1);
        break;
    case zc2To1:
        Custom(2);
        break;
    case zcFitImage:
        FDisplayMode = dmFitImage;
        if (double Z = FitZoom(); Z > 0) ZoomKeepCenter(Z);
        break;
    case zcFitWidth:
        FDisplayMode = dmFitWidth;
        if (FUserBitmap && UserWidth2 > 0) ZoomKeepCenter(double(FNowMaxWidth) / UserWidth2);
        break;
    case zcFitHeight:
        FDisplayMode = dmFitHeight;
        if (FUserBitmap && UserHeight2 > 0) ZoomKeepCenter(double(FNowMaxHeight) / UserHeight2);
        break;
    case zcZoomTo: {
        // The dialog works in whole thousandths: zoom 1.5 goes in as 1500, and the callback
        // divides by 1000 again.
        std::int64_t Value = Round(TargetZoom * 1000);
        // Every value the dialog reaches is shown at once; the view keeps the last one.
        GetNumber(u"Zoom To (\u00D71000)", Value, 1, 1000, 256000, [this](std::int64_t V) {
            FDisplayMode = dmCustom;
            ZoomKeepCenter(V / 1000.0);
            // Needed although ZoomKeepCenter updates the menu too: it returns early when the zoom
            // is unchanged, while the mode may just have changed.
            UpdateZoomMenu();
            Invalidate();
        });
        break;
    }
    case zcCenter:
        FCenter = !FCenter;
        break;
    case zcGrate:
        FGrate = !FGrate;
        break;
    case zcGrateColor: {
        TColor C = FGrateColor;
        GetColor(u"Grate Color", C, clWhite, [this](TColor Applied) { SetGrateColor(Applied); });
        break;
    }
    case zcCopy:
        ToClipboard();
        break;
    }
    // Center and Grate change their fields directly, so the redraw is asked for here. The check
    // marks are set from the state as well, because Qt flips a checkable item by itself when it is
    // clicked, even a Fit item whose mode is already on.
    UpdateZoomMenu();
    Invalidate();
}

void TImageView::contextMenuEvent(QContextMenuEvent* Event) {
    // Until CreateZoom has made the popup menu, the event is handled as in a plain widget.
    if (!FPopup) return QWidget::contextMenuEvent(Event);
    UpdateZoomMenu();
    FPopup->popup(Event->globalPos());
}

// Pointer and keys.

TMouseAction TImageView::HitTest(int X, int Y) const {
    const int W = width(), H = height(), T = FThickness;
    // The tests run along the bar from low to high, so each needs just the upper end of its part.
    // The square below the vertical bar, where the two bars meet, answers mwNone; what belongs to
    // no bar is mwScroll.
    if (VertBarShown() && X >= W - T) {
        if (Y >= FNowMaxHeight) return mwNone;
        if (Y < T) return mwScrollVD;
        if (Y < SliderVY1) return mwScrollVD2;
        if (Y <= SliderVY2) return mwScrollV;
        if (Y < FNowMaxHeight - T) return mwScrollVU2;
        return mwScrollVU;
    }
    if (HorzBarShown() && Y >= H - T) {
        if (X >= FNowMaxWidth) return mwNone;
        if (X < T) return mwScrollHD;
        if (X < SliderHX1) return mwScrollHD2;
        if (X <= SliderHX2) return mwScrollH;
        if (X < FNowMaxWidth - T) return mwScrollHU2;
        return mwScrollHU;
    }
    return mwScroll;
}

void TImageView::SetMouseWhere(TMouseAction Where) {
    if (Where == FMouseWhere) return;
    // Worked out before the field changes, because leaving a bar needs a redraw as much as
    // entering one. Moving about over the picture does not.
    const bool Redraw = FHotTrack && (IsScrollBarAction(Where) || IsScrollBarAction(FMouseWhere));
    FMouseWhere = Where;
    if (Redraw) Invalidate();
}

void TImageView::UpdateCursor() {
    // Later cases give way to earlier ones: the arrow over or while holding a bar, the closed hand
    // during a drag, a hand where a drag could start, and otherwise the area's own cursor.
    Qt::CursorShape Shape = FAreaCursor;
    if (IsScrollBarAction(FMouseWhere) || IsScrollBarAction(FMouseAction))
        Shape = Qt::ArrowCursor;
    else if (FMouseAction == mwScroll)
        Shape = Qt::ClosedHandCursor;
    else if (DragPossible() && (FHandScroll || (FShiftState & Qt::ShiftModifier)))
        Shape = MouseL ? Qt::ClosedHandCursor : Qt::OpenHandCursor;
    setCursor(Shape);
}

// One step for a held part, used by the press itself and by each tick of the timer; for the thumbs
// and the picture it does nothing.
void TImageView::RepeatStep(TMouseAction Action) {
    switch (Action) {
    case mwScrollHD:
        LineLeftRight(-1);
        break;
    case mwScrollHU:
        LineLeftRight(1);
        break;
    case mwScrollHD2:
        PageLeftRight(-1);
        break;
    case mwScrollHU2:
        PageLeftRight(1);
        break;
    case mwScrollVD:
        LineDownUp(-1);
        break;
    case mwScrollVU:
        LineDownUp(1);
        break;
    case mwScrollVD2:
        PageDownUp(-1);
        break;
    case mwScrollVU2:
        PageDownUp(1);
        break;
    default:
        break;
    }
}

void TImageView::RepeatTimer() {
    // For arrows and tracks MouseX and MouseY keep the pressed point, while LMouseX and LMouseY
    // follow the pointer; the two tests below depend on that difference.
    if (!FRepeating || !MouseL) return;
    // Paging stops once the thumb has reached the place that was pressed; a pointer moved
    // off the part pauses the repeat until it comes back.
    if (HitTest(MouseX, MouseY) != FMouseAction) {
        // FMouseAction stays set until the button is released, so the thumb now under the pointer
        // is not taken as a new target.
        FRepeating = false;
        Invalidate();
        return;
    }
    if (HitTest(LMouseX, LMouseY) == FMouseAction) RepeatStep(FMouseAction);
    FRepeat.start(RepeatIntervalMs);
}

void TImageView::mousePressEvent(QMouseEvent* Event) {
    const int X = Event->position().toPoint().x(), Y = Event->position().toPoint().y();
    FShiftState = Event->modifiers();
    MouseL = Event->buttons() & Qt::LeftButton;
    MouseM = Event->buttons() & Qt::MiddleButton;
    MouseR = Event->buttons() & Qt::RightButton;
    if (Event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        MouseX = LMouseX = X;
        MouseY = LMouseY = Y;
        // Becomes true once the pointer has passed the threshold; each press starts the test
        // afresh.
        SmallMovement = false;
        const TMouseAction Where = HitTest(X, Y);
        const bool Shift = FShiftState & Qt::ShiftModifier;
        const int T = FThickness;
        if (Shift && (Where == mwScrollH || Where == mwScrollHD2 || Where == mwScrollHU2)) {
            // A click with Shift goes straight to the place pressed. With T = 16, 232 visible
            // pixels and a largest offset of 400, X = 116 is 100 of 200 along the track and gives
            // offset 200. The divisor is positive because HitTest reports these parts only for a
            // bar longer than its two buttons.
            ScrollTo(int(RoundDiv(std::int64_t(X - T) * FMaxOfsX, FNowMaxWidth - 2 * T)), FOfsY);
        } else if (Shift && (Where == mwScrollV || Where == mwScrollVD2 || Where == mwScrollVU2)) {
            ScrollTo(FOfsX, int(RoundDiv(std::int64_t(Y - T) * FMaxOfsY, FNowMaxHeight - 2 * T)));
        } else if (Where == mwScroll) {
            if (DragPossible() && (FHandScroll || Shift)) {
                FMouseAction = mwScroll;
                // The anchor is kept in content pixels, so a move can subtract the pointer from
                // it: a press at 50 with offset 100 stores 150, and moving to 30 gives offset 120,
                // which keeps the same picture point under the pointer.
                MouseX = X + FOfsX;
                MouseY = Y + FOfsY;
            }
        } else if (Where == mwScrollH || Where == mwScrollV) {
            FMouseAction = Where;
            // A thumb drag is reckoned from the offset at the press, so rounding does not pile up
            // from one move to the next.
            BOfsX = FOfsX;
            BOfsY = FOfsY;
            Invalidate();
        } else if (Where != mwNone) {
            FMouseAction = Where;
            FRepeating = true;
            // The first step is made at once; the timer takes over if the button stays down.
            RepeatStep(Where);
            Invalidate();
            FRepeat.start(RepeatDelayMs);
        }
        UpdateCursor();
    }
    // Called for each button and after the view's own handling, so the handler sees the new offset
    // and action.
    if (OnMouseDown) OnMouseDown(this, Event->button(), Event->modifiers(), X, Y);
}

void TImageView::mouseDoubleClickEvent(QMouseEvent* Event) {
    // A double click is a second press.
    mousePressEvent(Event);
}

void TImageView::mouseMoveEvent(QMouseEvent* Event) {
    const int X = Event->position().toPoint().x(), Y = Event->position().toPoint().y();
    FShiftState = Event->modifiers();
    if (X == LMouseX && Y == LMouseY) return;
    if (MouseL && !SmallMovement) {
        // In a picture drag the anchor includes the offset, so it is taken off again to compare
        // with the pointer in control pixels.
        const int PX = FMouseAction == mwScroll ? MouseX - FOfsX : MouseX;
        const int PY = FMouseAction == mwScroll ? MouseY - FOfsY : MouseY;
        // Returning here also withholds OnMouseMove and leaves LMouseX and LMouseY as they were
        // until the threshold is passed.
        if (std::abs(X - PX) < DragThreshold && std::abs(Y - PY) < DragThreshold) return;
        SmallMovement = true;
    }
    LMouseX = X;
    LMouseY = Y;
    // The hot part is frozen while something is held; the release tests the position again.
    if (FMouseAction == mwNone) SetMouseWhere(HitTest(X, Y));
    if (FEnableZoom && !IsScrollBarAction(FMouseAction)) {
        FUserMouseFlo = SToL({X, Y});
        FUserMouse = {int(FUserMouseFlo.X), int(FUserMouseFlo.Y)};
    }
    const int T = FThickness;
    switch (FMouseAction) {
    case mwScroll:
        ScrollTo(MouseX - X, MouseY - Y);
        break;
    case mwScrollH:
        // A pixel on the track stands for FUserWidth / track length pixels of content: with 464
        // pixels of content and a track of 200, moving 50 scrolls by 116, which is where
        // UpdateSliders puts the thumb 50 pixels further on. The test keeps the divisor above 0.
        if (FNowMaxWidth > 2 * T)
            ScrollTo(BOfsX + int(RoundDiv(std::int64_t(FUserWidth) * (X - MouseX),
                                          FNowMaxWidth - 2 * T)),
                     FOfsY);
        break;
    case mwScrollV:
        if (FNowMaxHeight > 2 * T)
            ScrollTo(FOfsX, BOfsY + int(RoundDiv(std::int64_t(FUserHeight) * (Y - MouseY),
                                                 FNowMaxHeight - 2 * T)));
        break;
    default:
        break;
    }
    UpdateCursor();
    if (OnMouseMove) OnMouseMove(this, Event->modifiers(), X, Y);
}

void TImageView::mouseReleaseEvent(QMouseEvent* Event) {
    const int X = Event->position().toPoint().x(), Y = Event->position().toPoint().y();
    FShiftState = Event->modifiers();
    MouseL = Event->buttons() & Qt::LeftButton;
    MouseM = Event->buttons() & Qt::MiddleButton;
    MouseR = Event->buttons() & Qt::RightButton;
    if (Event->button() == Qt::LeftButton) {
        // Must be read before the action is cleared, as a held bar part is drawn differently and
        // needs a redraw on release.
        const bool BarAction = IsScrollBarAction(FMouseAction);
        FMouseAction = mwNone;
        FRepeating = false;
        FRepeat.stop();
        if (BarAction) Invalidate();
        SetMouseWhere(HitTest(X, Y));
        UpdateCursor();
    }
    if (OnMouseUp) OnMouseUp(this, Event->button(), Event->modifiers(), X, Y);
}

void TImageView::wheelEvent(QWheelEvent* Event) {
    const Qt::KeyboardModifiers Mods = Event->modifiers();
    const QPoint Angle = Event->angleDelta();
    const int Delta = Angle.y() != 0 ? Angle.y() : Angle.x();
    // Accepted before any of the checks, so a wheel turn the view makes no use of does not scroll
    // the parent instead.
    Event->accept();
    if (Delta == 0) return;
    if (Mods & Qt::ControlModifier) {
        if (FEnableZoom && !LockZoom) {
            FDisplayMode = dmCustom;
            // The zoom holds the middle of the view, not the point under the pointer, and leaves
            // the fit modes so that the next redraw does not undo it.
            ZoomKeepCenter(Delta > 0 ? TargetZoom * WheelZoomStep : TargetZoom / WheelZoomStep);
        }
        return;
    }
    if (Mods & Qt::AltModifier) return;
    const QPoint P = Event->position().toPoint();
    const TMouseAction Where = HitTest(P.x(), P.y());
    // Relies on the parts of the horizontal bar standing next to each other in the enumeration.
    const bool Horizontal = Where >= mwScrollH && Where <= mwScrollHU2;
    const int Lines = QApplication::wheelScrollLines();
    if ((Mods & Qt::ShiftModifier) || Lines <= 0) {
        // A notch is 120 and turning away from the user is positive, hence the minus sign. Turns
        // of less than a notch give 0 pages.
        const int Pages = -Delta / 120;
        if (Horizontal)
            PageLeftRight(Pages);
        else
            PageDownUp(Pages);
    } else {
        // With 3 lines per notch, a delta of 120 makes 3 steps and one of 40 makes 1. The amount
        // is divided without its sign, which is put on afterwards.
        int Steps = int(std::int64_t(Lines) * std::abs(Delta) / 120);
        if (Delta > 0) Steps = -Steps;
        if (Horizontal)
            LineLeftRight(Steps);
        else
            LineDownUp(Steps);
    }
}

void TImageView::keyPressEvent(QKeyEvent* Event) {
    // Qt marks keys of the numeric keypad with a modifier of their own; without removing it they
    // would fail the test for no modifiers below.
    const Qt::KeyboardModifiers Mods = Event->modifiers() & ~Qt::KeypadModifier;
    if (Mods == Qt::ControlModifier && Event->key() == Qt::Key_C) {
        ToClipboard();
        return;
    }
    if (Mods != Qt::NoModifier) return TBaseWinControl::keyPressEvent(Event);
    switch (Event->key()) {
    case Qt::Key_PageUp:
        PageDownUp(-1);
        break;
    case Qt::Key_PageDown:
        PageDownUp(1);
        break;
    case Qt::Key_Home:
        ScrollHome();
        break;
    case Qt::Key_End:
        ScrollEnd();
        break;
    case Qt::Key_Up:
        CursorDownUp(-1);
        break;
    case Qt::Key_Down:
        CursorDownUp(1);
        break;
    case Qt::Key_Left:
        LineLeftRight(-1);
        break;
    case Qt::Key_Right:
        LineLeftRight(1);
        break;
    default:
        TBaseWinControl::keyPressEvent(Event);
    }
}

bool TImageView::event(QEvent* Event) {
    // The arrow keys scroll the view instead of moving the focus to the next control.
    if (Event->type() == QEvent::ShortcutOverride || Event->type() == QEvent::KeyPress) {
        auto* Key = static_cast<QKeyEvent*>(Event);
        switch (Key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
            // Accepting the override tells Qt to send the key as an ordinary press rather than run
            // a shortcut bound to it; that press then comes through here again and goes on to
            // keyPressEvent.
            if (Event->type() == QEvent::ShortcutOverride) {
                Event->accept();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return TBaseWinControl::event(Event);
}

void TImageView::enterEvent(QEnterEvent* Event) {
    FMouseOn = true;
    TBaseWinControl::enterEvent(Event);
    if (OnMouseEnter) OnMouseEnter(this);
}

void TImageView::leaveEvent(QEvent* Event) {
    FMouseOn = false;
    // The lit part goes out, while FMouseAction is left alone, so a drag goes on when the pointer
    // leaves the view.
    SetMouseWhere(mwNone);
    TBaseWinControl::leaveEvent(Event);
    if (OnMouseLeave) OnMouseLeave(this);
}
