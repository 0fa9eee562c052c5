/*
 * Draws the label from the outside in: border, outer bevel, border band, inner bevel, gradient,
 * caption. One rectangle shrinks after each frame so that the next layer nests inside it. Setters
 * only invalidate, and the base class calls FillBitmap at the next paint. The caption also
 * registers a shortcut, which comes back through event.
 */
#include "controls/uDisplayLabel.h"
#include "graphics/uQtText.h"

#include "controls/uBaseForm.h"

#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

TDisplayLabel::TDisplayLabel(QWidget* Parent) : TBaseWinControl(Parent) {
    resize(64, 64);
}

// Setting the value a property already has costs no redraw.
#define DISPLAY_LABEL_SETTER(Name, Type, Field)                                                    \
    void TDisplayLabel::Set##Name(Type Value) {                                                    \
        if (Value == Field) return;                                                                \
        Field = Value;                                                                             \
        Invalidate();                                                                              \
    }
DISPLAY_LABEL_SETTER(Alignment, TAlignment, FAlignment)
DISPLAY_LABEL_SETTER(BevelInner, TBevelCut, FBevelInner)
DISPLAY_LABEL_SETTER(BevelOuter, TBevelCut, FBevelOuter)
DISPLAY_LABEL_SETTER(BevelWidth, int, FBevelWidth)
DISPLAY_LABEL_SETTER(BorderWidth, int, FBorderWidth)
DISPLAY_LABEL_SETTER(BorderStyle, TBorderStyle, FBorderStyle)
DISPLAY_LABEL_SETTER(FontEffect, TEffect, FFontEffect)
DISPLAY_LABEL_SETTER(FontShadow, int, FFontShadow)
DISPLAY_LABEL_SETTER(FontColor, TColor, FFontColor)
DISPLAY_LABEL_SETTER(Layout, TTextLayout, FLayout)
DISPLAY_LABEL_SETTER(WordWrap, bool, FWordWrap)
#undef DISPLAY_LABEL_SETTER

void TDisplayLabel::SetCaption(const QString& Value) {
    if (Value == FCaption) return;
    FCaption = Value;
    // The old accelerator is released first, or it would go on reaching the label. An id of 0
    // means that none is registered; "&Size" registers Alt+S, and a caption without "&" registers
    // nothing.
    if (FShortcutId) releaseShortcut(FShortcutId);
    FShortcutId = 0;
    const QKeySequence Mnemonic = QKeySequence::mnemonic(Value);
    if (!Mnemonic.isEmpty()) FShortcutId = grabShortcut(Mnemonic);
    Invalidate();
}

// Shrinks R in place by the bevel's width: with a width of 2, edges 0 and 63 become 2 and 61.
// bvSpace is drawn like bvRaised.
void TDisplayLabel::Bevel(TRect& R, TBevelCut Cut) {
    if (Cut == bvNone) return;
    const bool Lowered = Cut == bvLowered;
    FBitmap.Border(R, Lowered ? clBtnShadow : clBtnHighlight,
                   Lowered ? clBtnHighlight : clBtnShadow, FBevelWidth, ef16);
    R = {R.Left + FBevelWidth, R.Top + FBevelWidth, R.Right - FBevelWidth, R.Bottom - FBevelWidth};
}

void TDisplayLabel::FillBitmap() {
    // The base call sizes the buffer and sets its font, so it must come before the size is read.
    TBaseWinControl::FillBitmap();
    const int W = FBitmap.Width(), H = FBitmap.Height();
    if (FBitmap.Empty()) return;
    if (FColor == clNone) {
        // No face of its own: what the form shows behind the label.
        auto* Form = qobject_cast<TBaseForm*>(parentWidget());
        if (Form && !Form->BackBitmap().Empty())
            FBitmap.Bmp(0, 0, &Form->BackBitmap(), x(), y(), x() + W - 1, y() + H - 1, ef16);
        else
            FBitmap.Bar(clBtnFace, ef16);
    }
    // The edges are inclusive, hence the - 1.
    TRect R{0, 0, W - 1, H - 1};
    if (FBorderStyle == bsSingle) {
        FBitmap.Border(R, clBtnShadow, clBtnHighlight, 1, ef16);
        FBitmap.Border(1, 1, W - 2, H - 2, cl3DDkShadow, cl3DLight, 1, ef16);
        // The two single-pixel frames take 2 pixels on each side: a label 64 wide continues with 2
        // to 61.
        R = {2, 2, W - 3, H - 3};
    }
    Bevel(R, FBevelOuter);
    // With clNone both the band and the gradient are left out, so that the background copied above
    // stays visible.
    if (FColor != clNone)
        for (int I = 0; I < FBorderWidth; ++I) {
            FBitmap.Rec(R.Left, R.Top, R.Right, R.Bottom, FColor, ef16);
            R = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
        }
    Bevel(R, FBevelInner);
    if (FColor != clNone) {
        // A system colour must be resolved to RGB before lighter and darker shades can be computed
        // from it.
        const TColor C = ColorToRGB(FColor);
        const TColor Light = LighterColor(C), Dark = DarkerColor(C);
        FBitmap.GenerateRGBEx(R, gfFade2x, {Light, Dark, Light, Dark}, ef16, 0, nullptr);
    }
    if (!FCaption.isEmpty() && FFontEffect != ef00) {
        R = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
        QPainter& Canvas = FBitmap.Canvas();
        Canvas.setPen(ToQColor(isEnabled() ? FFontColor : clGrayText));
        Canvas.setBackgroundMode(Qt::TransparentMode);
        DrawTextBlock(Canvas, R, FAlignment, FLayout, U(FCaption), FWordWrap, FFontShadow);
    }
}

bool TDisplayLabel::event(QEvent* Event) {
    // The label's own shortcut is consumed even when the focus cannot move, because the control is
    // missing, disabled or takes no focus.
    if (Event->type() == QEvent::Shortcut &&
        static_cast<QShortcutEvent*>(Event)->shortcutId() == FShortcutId) {
        if (FFocusControl && isEnabled() && FFocusControl->isEnabled() &&
            FFocusControl->focusPolicy() != Qt::NoFocus)
            FFocusControl->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return TBaseWinControl::event(Event);
}

void TDisplayLabel::mouseReleaseEvent(QMouseEvent* Event) {
    // Qt sends the release to the widget where the button went down, wherever the pointer is by
    // then. Letting go outside the label therefore does not count as a click.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        emit clicked();
    TBaseWinControl::mouseReleaseEvent(Event);
}

void TDisplayLabel::mouseDoubleClickEvent(QMouseEvent* Event) {
    // The releases of a double click also pass through mouseReleaseEvent, so clicked is emitted
    // for them as well.
    if (Event->button() == Qt::LeftButton) emit doubleClicked();
    TBaseWinControl::mouseDoubleClickEvent(Event);
}
