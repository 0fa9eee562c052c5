#pragma once
// The owner-drawn push button: a gradient face with a rounded outline, a glow under the
// pointer, an optional picture beside the caption, and a toggle mode in which each click
// flips Down. It keeps the platform button's default and cancel roles and closes a modal
// dialog with its ModalResult.

#include "graphics/uRasterBitmap.h"

#include <QPushButton>

#include <string>

enum TButtonLayout : std::uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// Results of a modal dialog, as QDialog::exec returns them.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

// The caption made from a control's name for a caption "/": a leading class word cut off
// ("FLATBUTTON", "BUTTON", "COMBOBOX", "EDIT", "MEMO", compared in capitals), else trailing
// digits and one underscore before them; then a blank before every capital that follows a
// small letter. ButtonCheckForUpdate gives "Check For Update".
std::u16string CaptionFromName(std::u16string_view Name);
// The same without the blanks: the name of the button's picture file.
std::u16string GlyphNameFromName(std::u16string_view Name);

class TFlatButton : public QPushButton {
    Q_OBJECT

  public:
    explicit TFlatButton(QWidget* Parent = nullptr);
    TFlatButton(const QString& Caption, QWidget* Parent = nullptr);

    bool AutoChange() const { return FAutoChange; }
    void SetAutoChange(bool Value);
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value) { FModalResult = Value; }
    // Sets the caption; "/" takes the caption from the button's name.
    void SetCaption(const QString& Caption);

    bool Small() const { return FSmall; }
    bool HighNow() const { return FHighNow; }
    int EllipseSize() const { return FEllipseSize; }
    // The button has the dialog's default status: it has the focus, or it is the default
    // button and no other push button has the focus.
    bool IsFocused() const;
    const TRasterBitmap& Bitmap() const { return FBitmap; }
    const TRasterBitmap& Glyph() const { return FGlyph; }

    QSize sizeHint() const override { return {75, 25}; }

  protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    bool event(QEvent* Event) override;

  private:
    void Redraw();
    void ApplyNameCaption();
    void LoadGlyph();
    void DrawFace(bool Pressed);
    // The sound of the button going down or coming up.
    void PlayPressSound(bool Pressed);
    void Clicked();

    TRasterBitmap FBitmap;
    bool FSmall = false;
    bool FHighNow = false;
    bool FDown = false;
    bool FLastDown = false;
    bool FAutoChange = false;
    TColor FColor = clBtnFace;
    TButtonLayout FLayout = blGlyphLeft;
    int FSpacing = 4;
    int FMargin = -1;
    int FEllipseSize = 0;
    // The whole caption, while it is the hint because the face shows it shortened.
    QString FCaptionHint;
    bool FCancel = false;
    int FModalResult = mrNone;
    bool FGlyphLoaded = false;
    TRasterBitmap FGlyph;
    QString FRawCaption;
};
