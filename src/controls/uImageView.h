#pragma once
// The owner-drawn view of a picture. It shows a part of the user's bitmap at any zoom with
// its own scroll bars, scrolls by dragging, wheel, keys and the bars, offers a zoom menu, and
// after drawing the picture lets the owner draw over the back buffer (OnFill). The view never
// owns the user's bitmap; it owns its back buffer, the reduced copy it scales from below zoom
// 1, and its zoom menu.

#include "controls/uBaseWinControl.h"

#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QMenu;

using TNotifyEvent = std::function<void(QObject* Sender)>;
using TMouseEventHandler = std::function<void(QObject* Sender, Qt::MouseButton Button,
                                              Qt::KeyboardModifiers Shift, int X, int Y)>;
using TMouseMoveEventHandler =
    std::function<void(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;

enum TDisplayMode : std::uint8_t { dmCustom, dmFitImage, dmFitWidth, dmFitHeight };

// What the left button does, or would do, at a point: drag the picture; for the horizontal
// bar drag the thumb, the left arrow, the right arrow, the track left and right of the thumb;
// the same for the vertical bar (D: towards the top, U: towards the bottom).
enum TMouseAction : std::uint8_t {
    mwNone,
    mwScroll,
    mwScrollH,
    mwScrollHD,
    mwScrollHU,
    mwScrollHD2,
    mwScrollHU2,
    mwScrollV,
    mwScrollVD,
    mwScrollVU,
    mwScrollVD2,
    mwScrollVU2
};

// The zoom menu's commands, in menu order.
enum TZoomCommand : std::uint8_t {
    zcZoomIn,
    zcZoomOut,
    zc1To2,
    zc1To1,
    zc2To1,
    zcFitImage,
    zcFitWidth,
    zcFitHeight,
    zcZoomTo,
    zcCenter,
    zcGrate,
    zcGrateColor,
    zcCopy
};
constexpr int ZoomCommandCount = 13;

class TConfigFile;

class TImageView : public TBaseWinControl {
    Q_OBJECT

  public:
    explicit TImageView(QWidget* Parent = nullptr);
    ~TImageView() override;

    // Content. The bitmap stays the caller's; UserArea is the part of it shown as the whole
    // extent, in bitmap pixels, inclusive.
    TRasterBitmap* UserBitmap() const { return FUserBitmap; }
    void SetUserBitmap(TRasterBitmap* Value);
    // The bitmap scaled to the screen: the reduced copy below zoom 1, else the user bitmap.
    const TRasterBitmap* SmallerBitmap() const { return BmpS; }
    TRect UserArea() const { return FUserArea; }
    void SetUserArea(const TRect& Value);
    // The owner drew into the user bitmap.
    void UserBitmapChanged();
    void ToClipboard();
    // Reads (Save false) or writes the view's options in the section "Parent.Name" (the
    // view's own name without a parent): "Zoom", "OffsetX", "OffsetY", "DisplayMode",
    // "Center", "Grate", "GrateColor".
    void Serialize(TConfigFile& Ini, bool Save);

    // Zoom: screen pixels per user pixel.
    double Zoom() const { return TargetZoom; }
    virtual void SetZoom(double Value);
    void FitImage();
    bool EnableZoom() const { return FEnableZoom; }
    void SetEnableZoom(bool Value) { FEnableZoom = Value; }
    TDisplayMode DisplayMode() const { return FDisplayMode; }
    void SetDisplayMode(TDisplayMode Value);
    // Builds the zoom popup menu; with MainMenuItem its commands also appear there.
    void CreateZoom(QMenu* MainMenuItem = nullptr);
    QMenu* ZoomPopup() const { return FPopup; }
    QAction* ZoomAction(TZoomCommand Command) const { return M[Command]; }
    void ZoomCommand(TZoomCommand Command);

    bool Center() const { return FCenter; }
    bool Grate() const { return FGrate; }
    void SetGrate(bool Value);
    TColor GrateColor() const { return FGrateColor; }
    void SetGrateColor(TColor Value);
    bool HandScroll() const { return FHandScroll; }
    void SetHandScroll(bool Value) { FHandScroll = Value; }
    bool HotTrack() const { return FHotTrack; }
    void SetHotTrack(bool Value) { FHotTrack = Value; }
    bool DrawFPS() const { return FDrawFPS; }
    void SetDrawFPS(bool Value);
    bool LockZoom = false;
    Qt::CursorShape AreaCursor() const { return FAreaCursor; }
    void SetAreaCursor(Qt::CursorShape Value);

    // Scrolling. Offsets are the zoomed picture's pixel at the top-left of the visible area.
    int OfsX() const { return FOfsX; }
    int OfsY() const { return FOfsY; }
    TPoint GetOffset() const { return {FOfsX, FOfsY}; }
    void OffsetRange(int& NOfsX, int& NOfsY) const;
    void ScrollTo(int NOfsX, int NOfsY);
    void ScrollTo(TPoint Offset) { ScrollTo(Offset.X, Offset.Y); }
    // Scrolls the least needed to show Rect, given in zoomed picture pixels.
    void OffsetOnRect(const TRect& Rect);
    virtual void PageDownUp(int N);
    virtual void PageLeftRight(int N);
    virtual void LineDownUp(int N);
    virtual void LineLeftRight(int N);
    virtual void CursorDownUp(int N);
    virtual void ScrollHome();
    virtual void ScrollEnd();

    // Conversions between control pixels and user coordinates.
    TFloPoint SToL(const TPoint& P) const;
    TFloPoint GetFloPoint(double X, double Y) const;
    TFloPoint GetFloPoint(const TFloPoint& P) const { return GetFloPoint(P.X, P.Y); }
    TPoint GetPoint(double X, double Y) const;
    int GetPosX(double X) const;
    int GetPosY(double Y) const;
    // The source rectangle of the last drawing, in the scaled bitmap's pixels.
    TRect GetDisplayedArea() const { return {SX, SY, SX + SW - 1, SY + SH - 1}; }

    // Layout figures.
    int NowMaxWidth() const { return FNowMaxWidth; }
    int NowMaxHeight() const { return FNowMaxHeight; }
    int MaxOfsX() const { return FMaxOfsX; }
    int MaxOfsY() const { return FMaxOfsY; }
    int UserWidth() const { return FUserWidth; }
    int UserHeight() const { return FUserHeight; }
    bool HorzBarShown() const;
    bool VertBarShown() const;
    int ScrollBarThickness() const { return FThickness; }
    TRect HorzThumb() const {
        return {SliderHX1, FHeightNow() - FThickness, SliderHX2, FHeightNow() - 1};
    }
    TRect VertThumb() const {
        return {FWidthNow() - FThickness, SliderVY1, FWidthNow() - 1, SliderVY2};
    }
    // The destination rectangle of the last drawing, in back-buffer pixels.
    TRect DrawnRect() const { return {DX, DY, DW, DH}; }

    // Pointer state.
    TMouseAction MouseAction() const { return FMouseAction; }
    TMouseAction MouseWhere() const { return FMouseWhere; }
    TMouseAction HitTest(int X, int Y) const;
    bool MouseOn() const { return FMouseOn; }
    TPoint UserMouse() const { return FUserMouse; }
    TFloPoint UserMouseFlo() const { return FUserMouseFlo; }
    // Fills per second times 1000, measured over intervals of at least a second.
    std::uint32_t FPS() const { return FFPS; }

    void FillBitmap() override;

    TNotifyEvent OnFill, OnPaint, OnMouseEnter, OnMouseLeave, OnZoomChange;
    TMouseEventHandler OnMouseDown, OnMouseUp;
    TMouseMoveEventHandler OnMouseMove;

  protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    bool event(QEvent* Event) override;

  private:
    int FWidthNow() const { return width(); }
    int FHeightNow() const { return height(); }
    // The zoom that shows the whole user area in the control, or 0 when the area is empty.
    double FitZoom() const;
    // Sets the zoom keeping the centre of the visible area where it is.
    void ZoomKeepCenter(double NewZoom);
    void Layout();
    void UpdateSliders();
    void UpdateZoomMenu();
    void UpdateCursor();
    void DrawPicture();
    void DrawGrate();
    void DrawScrollBars();
    void DrawFillRate();
    void DrawTrack(int X1, int Y1, int X2, int Y2, bool Horizontal, bool Active);
    void DrawThumb(int X1, int Y1, int X2, int Y2, bool Horizontal, bool Hot, bool Pressed);
    // One step of an arrow or track press.
    void RepeatStep(TMouseAction Action);
    void RepeatTimer();
    bool DragPossible() const { return FMaxOfsX > 0 || FMaxOfsY > 0; }
    bool IsScrollBarAction(TMouseAction A) const { return A >= mwScrollH; }
    void SetMouseWhere(TMouseAction Where);

    Qt::CursorShape FAreaCursor = Qt::ArrowCursor;
    TDisplayMode FDisplayMode = dmFitImage;
    Qt::KeyboardModifiers FShiftState;
    bool FHandScroll = false;
    std::uint32_t FIntervalFillCount = 0;
    std::int64_t FIntervalStartTime = 0;
    std::uint32_t FFPS = 0;
    int MouseX = 0, MouseY = 0;
    bool FHotTrack = true;
    bool FDrawFPS = false;
    int BOfsX = 0, BOfsY = 0;
    std::uint8_t HType = 0, VType = 0;
    int FNowMaxWidth = 0, FNowMaxHeight = 0;
    int SliderHX1 = 0, SliderHX2 = -1, SliderVY1 = 0, SliderVY2 = -1;
    TRect FUserArea{0, 0, -1, -1};
    double TargetZoom = 1;
    bool FEnableZoom = false;
    QMenu* ZoomMenu = nullptr;
    std::array<QAction*, ZoomCommandCount> M{};
    QMenu* FPopup = nullptr;
    const TRasterBitmap* BmpS = nullptr;
    std::unique_ptr<TRasterBitmap> BmpSourceS;
    int FOfsX = 0, FOfsY = 0;
    TRasterBitmap* FUserBitmap = nullptr;
    int FUserWidth = 0, FUserHeight = 0;
    int UserWidth2 = 0, UserHeight2 = 0;
    bool SmallMovement = false;
    int LMouseX = -1, LMouseY = -1;
    double ActualZoom = 1;
    bool MouseL = false, MouseM = false, MouseR = false;
    TMouseAction FMouseAction = mwNone;
    TMouseAction FMouseWhere = mwNone;
    bool FMouseOn = false;
    TPoint FUserMouse;
    TFloPoint FUserMouseFlo;
    int SX = 0, SY = 0, SW = 0, SH = 0;
    bool FCenter = true, FGrate = false;
    TColor FGrateColor = clWhite;
    int DX = 0, DY = 0, DW = 0, DH = 0;
    int FMaxOfsX = 0, FMaxOfsY = 0;
    int FThickness = 16;
    struct TThumbFace {
        TRasterBitmap Face;
        bool Light = false;
    };
    TThumbFace FThumbFaceH, FThumbFaceV;
    // The auto-repeat of arrow and track presses; Repeating while a step is pending.
    QTimer FRepeat;
    bool FRepeating = false;
};

// Scales the source rectangle (SX, SY, SW, SH) of S onto the destination rectangle (DX, DY, DW,
// DH) of D, each destination pixel taking the source pixel under its centre. Destination
// pixels outside D, or whose source lies outside S, are left alone. Returns the rectangle of D
// that was drawn (inclusive; Right < Left when nothing was).
TRect StretchNearest(TRasterBitmap& D, int DX, int DY, int DW, int DH, const TRasterBitmap& S,
                     int SX, int SY, int SW, int SH);
