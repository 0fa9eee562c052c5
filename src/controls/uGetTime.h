#pragma once
// The dialog that asks for a duration in milliseconds within a range: a typed text (read as
// a duration, "1:30" or "90"), one track bar with up and down arrows for each of hours,
// minutes, seconds and milliseconds, and buttons for the minimum, the starting value, the
// default and the maximum.

#include "controls/uBaseForm.h"
#include "numbers/uParserMsg.h"

#include <array>
#include <cstdint>
#include <string>

class QLabel;
class QSlider;
class TEditBox;
class TFlatButton;
class TMemoBox;

class TfGetTime : public TBaseForm {
    Q_OBJECT

  public:
    explicit TfGetTime(QWidget* Owner = nullptr);

    // Sets the dialog up for one question; see GetTime.
    void Prepare(const std::u16string& Caption, std::int64_t Value, std::int64_t MinVal,
                 std::int64_t DefVal, std::int64_t MaxVal);

    // The rows of hours, minutes, seconds and milliseconds.
    enum TRow { rH, rM, rS, rD };
    static constexpr std::array<std::int64_t, 4> RowStep = {3600000, 60000, 1000, 100};

    TParserMessages Messages;
    std::int64_t TMinVal = 0, TCurVal = 0, TDefVal = 0, TMaxVal = 0, NowVal = 0;

    TEditBox* EditInput;
    TMemoBox* EditError;
    std::array<QSlider*, 4> TrackBars{};
    std::array<QLabel*, 4> ValueLabels{};
    std::array<TFlatButton*, 4> UpButtons{};
    std::array<TFlatButton*, 4> DownButtons{};
    TFlatButton* ButtonMin;
    TFlatButton* ButtonCur;
    TFlatButton* ButtonDef;
    TFlatButton* ButtonMax;
    TFlatButton* ButtonOk;
    TFlatButton* ButtonCancel;

    void Step(TRow Row, int Direction);
    void SetValue(std::int64_t Value);

  private:
    void EditInputChange();
    void TrackBarChange();
    void ShowValue(bool Edit);

    bool FUpdating = false;
};

// Asks for a duration from MinVal to MaxVal milliseconds starting at Value: OK stores the
// chosen duration in Value and gives true, anything else gives false.
bool GetTime(const std::u16string& Caption, std::int32_t& Value, std::int32_t MinVal,
             std::int32_t DefVal, std::int32_t MaxVal);
