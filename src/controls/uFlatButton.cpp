#include "controls/uFlatButton.h"
#include "graphics/uQtText.h"

#include "controls/uSounds.h"
#include "files/uFiles.h"
#include "graphics/GraphArith.h"
#include "graphics/uGraph.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>

#include <algorithm>

namespace {

// The frame colours of default and cancel buttons: the two border colours and their mix,
// or green, red and yellow when the theme does not tell them apart from the face.
struct TFrameColors {
    TColor Default, Cancel, Both;
};

TFrameColors FrameColors() {
    const TColor Face = ColorToRGB(clBtnFace), Active = ColorToRGB(clActiveBorder),
                 Inactive = ColorToRGB(clInactiveBorder);
    if (Face == Active || Face == Inactive || Active == Inactive)
        return {0x00FF00, 0x0000FF, clYellow};
    return {clActiveBorder, clInactiveBorder, MixColors(clActiveBorder, clInactiveBorder)};
}

bool IsAsciiUpper(char16_t C) {
    return C >= u'A' && C <= u'Z';
}
bool IsAsciiLower(char16_t C) {
    return C >= u'a' && C <= u'z';
}

std::u16string StripName(std::u16string_view Name) {
    std::u16string Upper;
    for (char16_t C : Name)
        Upper += IsAsciiLower(C) ? char16_t(C - 32) : C;
    for (std::u16string_view Prefix : {u"FLATBUTTON", u"BUTTON", u"COMBOBOX", u"EDIT", u"MEMO"})
        if (std::u16string_view(Upper).starts_with(Prefix))
            return std::u16string(Name.substr(Prefix.size()));
    std::u16string Rest(Name);
    while (!Rest.empty() && Rest.back() >= u'0' && Rest.back() <= u'9')
        Rest.pop_back();
    if (!Rest.empty() && Rest.back() == u'_') Rest.pop_back();
    return Rest;
}

// The outline through the centres of the pixels X1..X2 and Y1..Y2. Through pixel centres the
// canvas's upside-down transform cannot move a stroke to the neighbouring row.
QRectF PixelRect(int X1, int Y1, int X2, int Y2) {
    return QRectF(X1 + 0.5, Y1 + 0.5, X2 - X1, Y2 - Y1);
}

// The buttons' sound events: "BDown" as a button goes down, "BUp" as it comes back up. Both
// are off until the user turns them on in the Sounds dialog.
const int ButtonSounds = AddSounds({u"BDown", u"BUp"}, true);

} // namespace

std::u16string GlyphNameFromName(std::u16string_view Name) {
    return StripName(Name);
}

std::u16string CaptionFromName(std::u16string_view Name) {
    std::u16string Base = StripName(Name), Caption;
    for (std::size_t I = 0; I < Base.size(); ++I) {
        if (I > 0 && IsAsciiUpper(Base[I]) && IsAsciiLower(Base[I - 1])) Caption += u' ';
        Caption += Base[I];
    }
    return Caption;
}

TFlatButton::TFlatButton(QWidget* Parent) : TFlatButton(QString(), Parent) {}

TFlatButton::TFlatButton(const QString& Caption, QWidget* Parent) : QPushButton(Parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    resize(75, 25);
    // The toggle comes first so that every other receiver of the click sees the new state.
    connect(this, &QPushButton::clicked, this, &TFlatButton::Clicked);
    SetCaption(Caption);
}

void TFlatButton::Clicked() {
    if (!isEnabled()) return;
    if (FAutoChange) {
        FDown = !FDown;
        Redraw();
    }
    if (FModalResult != mrNone)
        if (auto* Dialog = qobject_cast<QDialog*>(window())) Dialog->done(FModalResult);
}

void TFlatButton::SetCaption(const QString& Caption) {
    FRawCaption = Caption;
    ApplyNameCaption();
}

void TFlatButton::ApplyNameCaption() {
    QString Caption = FRawCaption;
    if (Caption.startsWith('/')) Caption = Q(CaptionFromName(U(objectName())));
    if (!Caption.isEmpty() && !Caption.startsWith('&')) Caption.prepend('&');
    if (Caption != text()) setText(Caption);
    Redraw();
}

void TFlatButton::SetAutoChange(bool Value) {
    if (Value == FAutoChange) return;
    FAutoChange = Value;
    // A toggle button is a checkable one, so that its state is also told to assistive tools
    // and to the style; the click flips both together.
    setCheckable(Value);
    setChecked(Value && FDown);
    Redraw();
}

void TFlatButton::SetDown(bool Value) {
    if (Value == FDown && Value == FLastDown) return;
    FDown = FLastDown = Value;
    if (FAutoChange) setChecked(Value);
    Redraw();
}

void TFlatButton::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    Redraw();
}

void TFlatButton::SetLayout(TButtonLayout Value) {
    if (Value == FLayout) return;
    FLayout = Value;
    Redraw();
}

void TFlatButton::SetSpacing(int Value) {
    if (Value == FSpacing) return;
    FSpacing = Value;
    Redraw();
}

void TFlatButton::SetMargin(int Value) {
    if (Value == FMargin || Value < -1) return;
    FMargin = Value;
    Redraw();
}

bool TFlatButton::IsFocused() const {
    if (hasFocus()) return true;
    if (!isDefault() || !isEnabled()) return false;
    QWidget* Focus = QApplication::focusWidget();
    return !(Focus && Focus != this && qobject_cast<QPushButton*>(Focus) &&
             Focus->window() == window());
}

void TFlatButton::Redraw() {
    update();
}

void TFlatButton::resizeEvent(QResizeEvent* Event) {
    const int W = width(), H = height();
    FSmall = W <= 22 && H <= 22;
    if (FSmall) {
        clearMask();
    } else {
        FEllipseSize = std::min(W, H) / 2;
        QPainterPath Path;
        Path.addRoundedRect(QRectF(0, 0, W + 1, H + 1), FEllipseSize / 2.0, FEllipseSize / 2.0);
        setMask(QRegion(Path.toFillPolygon().toPolygon()));
    }
    QPushButton::resizeEvent(Event);
}

void TFlatButton::enterEvent(QEnterEvent* Event) {
    FHighNow = true;
    Redraw();
    QPushButton::enterEvent(Event);
}

void TFlatButton::leaveEvent(QEvent* Event) {
    FHighNow = false;
    Redraw();
    QPushButton::leaveEvent(Event);
}

void TFlatButton::mouseDoubleClickEvent(QMouseEvent* Event) {
    // A double click is a second press.
    mousePressEvent(Event);
}

bool TFlatButton::event(QEvent* Event) {
    switch (Event->type()) {
    case QEvent::Polish: {
        QPalette P = palette();
        P.setColor(QPalette::ButtonText, ToQColor(clBtnText));
        setPalette(P);
        ApplyNameCaption();
        break;
    }
    case QEvent::EnabledChange:
    case QEvent::FontChange:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        Redraw();
        break;
    default:
        break;
    }
    return QPushButton::event(Event);
}

void TFlatButton::LoadGlyph() {
    if (FGlyphLoaded) return;
    FGlyphLoaded = true;
    const std::u16string File =
        GraphDir + u"Images/" + GlyphNameFromName(U(objectName())) + u".png";
    if (objectName().isEmpty() || !FileExistsEx(File)) return;
    QImage Picture(Q(File));
    if (Picture.isNull()) return;
    FGlyph.FromBitmap(&Picture);
    const int GW = FGlyph.Width(), GH = FGlyph.Height(), H = height();
    if (GH > 0 && H < GH + 6)
        FGlyph.Resize(int(RoundDiv(std::int64_t(GW) * (H - 6), GH)), H - 6, nullptr, nullptr);
}

void TFlatButton::paintEvent(QPaintEvent*) {
    const bool Selected = isDown();
    const bool Pressed = FDown ? !Selected : Selected;
    // A toggle button shows no press-in while the mouse is held: the last face stays.
    const bool Ignore = FAutoChange && Pressed != FDown && Pressed != FLastDown && !FBitmap.Empty();
    if (!Ignore) DrawFace(Pressed);
    QPainter Painter(this);
    FBitmap.DrawToDC(Painter, 0, 0);
}

void TFlatButton::PlayPressSound(bool Pressed) {
    // Panned by where the button stands in the work area of its monitor: a button at the
    // left edge sounds from the left speaker.
    const QScreen* Screen = screen();
    if (!Screen) return;
    const QRect Area = Screen->availableGeometry();
    const int X = mapToGlobal(QPoint(width() / 2, 0)).x() - Area.left();
    const int Width = Area.width() - 1;
    const int Index = ButtonSounds + (Pressed ? 0 : 1);
    // Played after the painting: a sound file that cannot be read raises a message, which
    // must not open in the middle of a paint.
    QMetaObject::invokeMethod(
        this, [Index, X, Width] { PlayRegisteredSound(Index, X, Width); }, Qt::QueuedConnection);
}

void TFlatButton::DrawFace(bool Pressed) {
    const int W = width(), H = height();
    FBitmap.SetSize(W, H, clBtnFace);
    FBitmap.Bar(clBtnFace, ef16);
    if (FBitmap.Empty()) return;
    if (Pressed != FLastDown) PlayPressSound(Pressed);
    FLastDown = Pressed;
    LoadGlyph();
    const TColor Face = ColorToRGB(FColor);
    TRect R{2, 2, W - 2, H - 2};
    // A toggle button that is down is drawn sunken: a darker face lit from below, so that its
    // state reads from the face and not only from the caption's underline.
    const bool Sunken = FAutoChange && Pressed;
    const TColor Light = ColorMul(Face, Sunken ? 57344 : 81920);
    const TColor Dark = ColorMul(Face, Sunken ? 36864 : 49152);
    if (!FSmall)
        FBitmap.GenerateRGBEx(2, 2, W - 3, H - 3, gfFade2x,
                              Sunken ? TGenColors{Dark, Light, Dark, Light}
                                     : TGenColors{Light, Dark, Light, Dark},
                              ef16, 0, nullptr);
    else
        FBitmap.Bar(R, Pressed ? LighterColor(Face) : Face, ef16);
    if (Pressed) {
        ++R.Left;
        ++R.Top;
        ++R.Right;
        ++R.Bottom;
    }
    QPainter& Canvas = FBitmap.Canvas();
    QFont Font = font();
    Font.setUnderline(FAutoChange && FDown);
    Font.setStrikeOut(FAutoChange && !FDown);
    Canvas.setFont(Font);
    const QString Caption = text();
    static const QString Arrows[4] = {"&Up", "&Left", "&Down", "&Right"};
    const int Arrow =
        int(std::find(std::begin(Arrows), std::end(Arrows), Caption) - std::begin(Arrows));
    if (Arrow < 4) {
        FBitmap.DrawArrow(R.Left - 1, R.Top - 1, R.Right, R.Bottom, FDown, FHighNow && isEnabled(),
                          Arrow, ef16);
    } else {
        const int GW = FGlyph.Width(), GH = FGlyph.Height();
        int GX = 0, GY = 0;
        if (FLayout == blGlyphTop || FLayout == blGlyphBottom)
            GX = (W - GW + 1) / 2;
        else
            GY = (H - GH + 1) / 2;
        if (!FGlyph.Empty()) {
            FMargin = 6;
            FSpacing = 2;
            if (!Caption.isEmpty()) {
                switch (FLayout) {
                case blGlyphLeft:
                    GX = FMargin;
                    R.Left += FMargin + GW + FSpacing;
                    break;
                case blGlyphRight:
                    GX = W - FMargin - GW;
                    R.Right -= GW + FSpacing;
                    break;
                case blGlyphTop:
                    GY = FMargin;
                    R.Top += FMargin + GH + FSpacing;
                    break;
                case blGlyphBottom:
                    GY = H - FMargin - GH;
                    R.Bottom -= GH + FSpacing;
                    break;
                }
            } else {
                GX = (W - GW + 1) / 2;
            }
            FBitmap.Bmp(GX, GY, &FGlyph, isEnabled() ? ef16 : ef04);
        }
        Canvas.setPen(ToQColor(isEnabled() ? clBtnText : clBtnShadow));
        Canvas.setBackgroundMode(Qt::TransparentMode);
        const bool Shortened =
            DrawTextBlock(Canvas, R, taCenter, tlCenter, U(Caption), true, ShadowSize(Canvas));
        // A shortened caption is shown whole as the hint, unless the button has a hint of its
        // own, which says more.
        const bool OwnHint = !toolTip().isEmpty() && toolTip() != FCaptionHint;
        if (Shortened && !OwnHint) {
            FCaptionHint = Caption;
            FCaptionHint.replace("&&", QString(QChar(1)));
            FCaptionHint.remove('&');
            FCaptionHint.replace(QChar(1), "&");
            setToolTip(FCaptionHint);
        } else if (!Shortened && !OwnHint) {
            setToolTip(QString());
        }
    }
    if (Pressed) {
        --R.Left;
        --R.Top;
    }
    const TFrameColors Frames = FrameColors();
    Canvas.setBrush(Qt::NoBrush);
    // A disabled button cannot be the one Enter presses, so it shows no default frame.
    const bool Default = isDefault() && isEnabled();
    if (Default || FCancel) {
        const TColor Frame = Default && FCancel ? Frames.Both
                             : Default          ? Frames.Default
                                                : Frames.Cancel;
        Canvas.setPen(ToQColor(Frame));
        Canvas.drawRoundedRect(PixelRect(2, 2, W - 3, H - 3), FEllipseSize / 2.0,
                               FEllipseSize / 2.0);
    }
    if (Arrow >= 4 && FHighNow && isEnabled()) {
        const TColor G = ColorMul(Face, 21504);
        FBitmap.GenerateRGBEx(0, 0, W - 1, H - 1, gfFade2x, {G, clBlack, G, clBlack}, efAdd, 0,
                              nullptr);
    }
    if (IsFocused() && hasFocus()) FBitmap.Bar(2, 2, W - 3, H - 3, clHighlight, ef08);
    const TColor Outer = Pressed ? clBtnShadow : FSmall ? FColor : clBtnHighlight;
    const TColor Inner = Pressed ? clBtnHighlight : FSmall ? FColor : clBtnShadow;
    if (FSmall) {
        Canvas.setPen(ToQColor(Outer));
        Canvas.drawRect(PixelRect(0, 0, W - 1, H - 1));
        Canvas.setPen(ToQColor(Inner));
        Canvas.drawRect(PixelRect(1, 1, W - 2, H - 2));
    } else {
        Canvas.setPen(ToQColor(Outer));
        Canvas.drawRoundedRect(PixelRect(0, 0, W - 1, H - 1), (FEllipseSize + 2) / 2.0,
                               (FEllipseSize + 2) / 2.0);
        Canvas.setPen(ToQColor(Inner));
        Canvas.drawRoundedRect(PixelRect(1, 1, W - 2, H - 2), FEllipseSize / 2.0,
                               FEllipseSize / 2.0);
    }
}
