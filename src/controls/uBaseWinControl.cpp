/*
 * Redraws lazily: changes only set FNeedFill and ask for a repaint, and the next paintEvent fills
 * the buffer once before copying it. Several changes between two paints therefore cost one redraw.
 */
#include "controls/uBaseWinControl.h"

#include <QPaintEvent>
#include <QPainter>

TBaseWinControl::TBaseWinControl(QWidget* Parent) : QWidget(Parent) {
    // The back buffer covers every pixel, so the platform's erase would only flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TBaseWinControl::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    Invalidate();
}

void TBaseWinControl::Invalidate() {
    FNeedFill = true;
    update();
}

// An override calls this first, since it sets the buffer's size and clears the flag. The canvas is
// touched only when the bitmap is not empty, as it would be for a control without area.
void TBaseWinControl::FillBitmap() {
    FNeedFill = false;
    FBitmap.SetSize(width(), height(), FColor);
    if (!FBitmap.Empty()) FBitmap.Canvas().setFont(font());
}

void TBaseWinControl::paintEvent(QPaintEvent*) {
    if (FNeedFill) FillBitmap();
    QPainter Painter(this);
    if (FBitmap.Empty())
        Painter.fillRect(rect(), ToQColor(clAppWorkSpace));
    else
        FBitmap.DrawToDC(Painter, 0, 0);
}

void TBaseWinControl::resizeEvent(QResizeEvent* Event) {
    // No update() is needed, because Qt repaints a resized widget.
    FNeedFill = true;
    QWidget::resizeEvent(Event);
}

void TBaseWinControl::focusInEvent(QFocusEvent* Event) {
    FFocused = true;
    Invalidate();
    QWidget::focusInEvent(Event);
}

void TBaseWinControl::focusOutEvent(QFocusEvent* Event) {
    FFocused = false;
    Invalidate();
    QWidget::focusOutEvent(Event);
}

void TBaseWinControl::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::EnabledChange) Invalidate();
    QWidget::changeEvent(Event);
}
