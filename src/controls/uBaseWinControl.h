#pragma once
// The windowed control with a back buffer on which the owner-drawn controls stand. A control
// draws its whole face into its TRasterBitmap when something changed and copies the bitmap to
// the screen in one block on every paint; the platform never erases the area first, so the
// control does not flicker.

#include "graphics/uRasterBitmap.h"

#include <QWidget>

class TBaseWinControl : public QWidget {
    Q_OBJECT

  public:
    explicit TBaseWinControl(QWidget* Parent = nullptr);

    // The back buffer, exactly the control's size after a fill.
    TRasterBitmap& Bitmap() { return FBitmap; }
    const TRasterBitmap& Bitmap() const { return FBitmap; }
    bool IsFocused() const { return FFocused; }
    bool NeedFill() const { return FNeedFill; }
    // The colour of the control's face; system colours are allowed.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

    // Marks the back buffer for redrawing and asks for a repaint.
    void Invalidate();
    // Redraws the back buffer. The base sizes it to the control in the control's colour and
    // gives its canvas the control's font.
    virtual void FillBitmap();

  protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void changeEvent(QEvent* Event) override;

    TRasterBitmap FBitmap;
    bool FNeedFill = true;
    bool FFocused = false;
    TColor FColor = clBtnFace;
};
