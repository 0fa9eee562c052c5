#pragma once
// The colour dialog: a colour picked by red, green and blue, by hue, lightness and
// saturation, from 36 basic swatches or from the system colours, with a preview of the colour
// reduced to a chosen bit depth. Given an apply routine it stays open and hands over every
// colour the user reaches at once.

#include "controls/uBaseForm.h"
#include "numbers/uParserMsg.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

class QComboBox;
class QMenu;
class TDisplayLabel;
class TEditBox;
class TFlatButton;
class TImageView;

using TOnApplyColor = std::function<void(TColor Color)>;

// A colour as its caption shows it: the name of a named or system colour ("clRed",
// "clBtnFace", "clNone"), else "$" and eight hexadecimal digits.
std::u16string ColorToText(TColor Color);
// The colour of a text as ColorToText writes it (names without regard to case), or a decimal
// or "$"/"0x" hexadecimal number; false for anything else.
bool TextToColor(std::u16string_view Text, TColor& Color);

class TfGColor : public TBaseForm {
    Q_OBJECT

  public:
    explicit TfGColor(QWidget* Owner = nullptr);

    void Prepare(const std::u16string& Caption, TColor Color, TColor DefaultColor,
                 TOnApplyColor Apply);
    // Makes Color the colour being edited and shows it everywhere.
    void SelectColor(TColor Color);
    TColor NowColor() const { return FNowColor; }
    int BitDepth() const;

    TColor CurColor = 0, DefColor = 0;
    TOnApplyColor OnApply;
    TColor NowRGB = 0;
    THLSColor NowHLS;
    TParserMessages Messages;

    // Channels in the order R, G, B, H, L, S.
    std::array<TDisplayLabel*, 6> Labels{};
    std::array<TEditBox*, 6> Edits{};
    std::array<TImageView*, 6> Images{};
    std::array<TFlatButton*, 3> InvertButtons{};
    TEditBox* EditRGBA;
    TDisplayLabel* PanelDefaultColor;
    TDisplayLabel* PanelPrevious;
    TDisplayLabel* PanelCurrent;
    TDisplayLabel* PanelNowBitColor;
    QComboBox* ComboBoxBitDepth;
    QComboBox* ComboBoxNF;
    std::array<TDisplayLabel*, 36> Swatches{};
    QWidget* ShapeBorder;
    QMenu* PopupMenu1;
    TFlatButton* ButtonOk;
    TFlatButton* ButtonCancel;
    TFlatButton* ButtonApply;

  protected:
    // The two list choices are written whenever the dialog goes away.
    void hideEvent(QHideEvent* Event) override;

  private:
    // The list choices in the section "ColorDialog"; nothing without a configuration.
    void RWOptions(bool Save);
    void SetNowColor(TColor Color);
    // Shows the colour; Typing is the edit the user is typing in, which keeps its text.
    void Refresh(const TEditBox* Typing);
    void ShowPanel(TDisplayLabel* Panel, TColor Color);
    void EditChange(int Channel);
    void EditRGBAChange();
    void FillImage(int Channel);
    void ImagePick(int Channel, int X);
    void InvertChannel(int Channel);

    TColor FNowColor = 0;
    bool FUpdating = false;
};

TfGColor* GColorDialog();

// Asks for a colour starting at Color. With OnApply the dialog is modeless, every colour
// reached goes to OnApply, and the result is true at once. Without it the dialog is modal:
// OK stores the colour in Color and gives true, anything else gives false.
bool GetColor(const std::u16string& Caption, TColor& Color, TColor DefaultColor,
              TOnApplyColor OnApply = nullptr);
