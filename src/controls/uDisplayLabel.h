#pragma once
// The owner-drawn caption: bevels and a border around a light-to-dark gradient face in the
// label's colour, and the caption written over it with an optional shadow. The accelerator
// of the caption moves the focus to FocusControl.

#include "controls/uBaseWinControl.h"
#include "graphics/uGraph.h"

#include <string>

enum TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
enum TBorderStyle : std::uint8_t { bsNone, bsSingle };

class TDisplayLabel : public TBaseWinControl {
    Q_OBJECT

  public:
    explicit TDisplayLabel(QWidget* Parent = nullptr);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    QWidget* FocusControl() const { return FFocusControl; }
    void SetFocusControl(QWidget* Value) { FFocusControl = Value; }
    // ef00 writes no caption; any other effect writes it as it is.
    TEffect FontEffect() const { return FFontEffect; }
    void SetFontEffect(TEffect Value);
    int FontShadow() const { return FFontShadow; }
    void SetFontShadow(int Value);
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor Value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);

    void FillBitmap() override;
    QSize sizeHint() const override { return {64, 64}; }

  signals:
    void clicked();
    void doubleClicked();

  protected:
    bool event(QEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

  private:
    void Bevel(TRect& R, TBevelCut Cut);

    TAlignment FAlignment = taLeftJustify;
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TBorderStyle FBorderStyle = bsNone;
    QWidget* FFocusControl = nullptr;
    QString FCaption;
    TEffect FFontEffect = ef16;
    int FFontShadow = 0;
    TColor FFontColor = clWindowText;
    TTextLayout FLayout = tlCenter;
    bool FWordWrap = false;
    int FShortcutId = 0;
};
