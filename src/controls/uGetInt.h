#pragma once
// The dialog that asks for one whole number within a range: buttons for the minimum, the
// starting value, the default and the maximum, a track bar, up and down arrows, and the
// reading messages of a typed expression. Given an apply routine it stays open beside the
// window it serves and hands over every value the user reaches at once.

#include "controls/uBaseForm.h"
#include "numbers/uParserMsg.h"

#include <QSlider>

#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class TEditBox;
class TFlatButton;
class TMemoBox;

using TOnApplyInt = std::function<void(std::int64_t Value)>;

// The track bar with a mark at the starting value.
class TTrackBar : public QSlider {
    Q_OBJECT

  public:
    using QSlider::QSlider;
    int SelectionMark() const { return FMark; }
    void SetSelectionMark(int Value);

  protected:
    void paintEvent(QPaintEvent* Event) override;

  private:
    int FMark = 0;
};

class TfGetInt : public TBaseForm {
    Q_OBJECT

  public:
    explicit TfGetInt(QWidget* Owner = nullptr);

    // Sets the dialog up for one question; see GetNumber.
    void Prepare(const std::u16string& Caption, std::int64_t Num, std::int64_t Min,
                 std::int64_t Def, std::int64_t Max, TOnApplyInt OnApply);

    TParserMessages Messages;
    std::int64_t TMinVal = 0, TCurVal = 0, TDefVal = 0, TMaxVal = 0, NowVal = 0;
    TOnApplyInt OnApply;

    TEditBox* EditInput;
    QLabel* LabelInput;
    TFlatButton* UpDownUp;
    TFlatButton* UpDownDown;
    TFlatButton* ButtonMin;
    TFlatButton* ButtonCur;
    TFlatButton* ButtonDef;
    TFlatButton* ButtonMax;
    QLabel* LabelNow;
    TMemoBox* EditError;
    TTrackBar* TrackBar;
    QLabel* LabelMin;
    QLabel* LabelMax;
    TFlatButton* ButtonOk;
    TFlatButton* ButtonCancel;
    TFlatButton* ButtonApply;

  private:
    void EditInputChange();
    void TrackBarChange(int Position);
    void SetValue(std::int64_t Value);
    void UpDownClick(int Direction);
    void ShowButtons();
    void SetTrackPosition();
    void SetEditText();
    void Apply();

    bool FUpdating = false;
};

// The shared dialog, made on first use with the main form as owner; null before.
TfGetInt* GetIntDialog();

// Asks for a number from Min to Max starting at Num. With OnApply the dialog is modeless,
// every value reached goes to OnApply, and the result is true at once. Without it the
// dialog is modal: OK stores the value in Num and gives true, anything else gives false.
bool GetNumber(const std::u16string& Caption, std::int64_t& Num, std::int64_t Min, std::int64_t Def,
               std::int64_t Max, TOnApplyInt OnApply = nullptr);
bool GetNumber(const std::u16string& Caption, std::int32_t& Num, std::int32_t Min, std::int32_t Def,
               std::int32_t Max, TOnApplyInt OnApply = nullptr);
