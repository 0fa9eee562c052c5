/*
 * Asks for a time in milliseconds, held in NowVal, by typed text or by four track bars for hours,
 * minutes, seconds and milliseconds. Typing, dragging, stepping and the four value buttons each
 * set NowVal and then call ShowValue, which brings the controls into line while FUpdating silences
 * their signals. GetTime makes one shared dialog, calls Prepare with the limits before each
 * question and runs it modally. The caller's value changes only after OK.
 */
#include "controls/uGetTime.h"

#include "controls/uDialogButtons.h"
#include "controls/uEditBox.h"
#include "controls/uFlatButton.h"
#include "controls/uMemoBox.h"
#include "graphics/uQtText.h"
#include "numbers/uInputFormat.h"
#include "numbers/uOutputFormat.h"
#include "text/uStrings.h"

#include <QLabel>
#include <QPointer>
#include <QSlider>

#include <algorithm>
#include <climits>

namespace {

// Becomes null when the main form deletes the dialog, and GetTime then makes a fresh one.
QPointer<TfGetTime> TheDialog;

// Cuts a value to the int range that QSlider takes, where a plain cast could change its sign:
// 3000000000 becomes 2147483647.
int ClampToInt(std::int64_t V) {
    return int(std::clamp<std::int64_t>(V, INT_MIN, INT_MAX));
}

} // namespace

TfGetTime::TfGetTime(QWidget* Owner) : TBaseForm(Owner, "fGetTime") {
    setFixedSize(362, 283);
    EditInput = new TEditBox(this);
    EditInput->setObjectName("EditInput");
    EditInput->setGeometry(8, 8, 160, 21);
    EditInput->setMaxLength(15);
    const char* Captions[4] = {"&Min", "&Cur", "&Def", "&Max"};
    TFlatButton** Buttons[4] = {&ButtonMin, &ButtonCur, &ButtonDef, &ButtonMax};
    const char* Names[4] = {"ButtonMin", "ButtonCur", "ButtonDef", "ButtonMax"};
    for (int I = 0; I < 4; ++I) {
        *Buttons[I] = new TFlatButton(Captions[I], this);
        (*Buttons[I])->setObjectName(Names[I]);
        (*Buttons[I])->setGeometry(176 + I * 46, 8, 42, 21);
    }
    EditError = new TMemoBox(this);
    EditError->setObjectName("EditError");
    EditError->setGeometry(8, 34, 346, 40);
    EditError->setReadOnly(true);
    const char* RowNames[4] = {"H", "M", "S", "D"};
    // R is both the array index and the TRow value of the row. The rows start at heights 82, 122,
    // 162 and 202.
    for (int R = 0; R < 4; ++R) {
        const int Y = 82 + R * 40;
        auto* Name = new QLabel(RowNames[R], this);
        Name->setGeometry(8, Y, 16, 24);
        TrackBars[std::size_t(R)] = new QSlider(Qt::Horizontal, this);
        TrackBars[std::size_t(R)]->setObjectName(QString("TrackBar") + RowNames[R]);
        TrackBars[std::size_t(R)]->setGeometry(26, Y, 240, 30);
        ValueLabels[std::size_t(R)] = new QLabel(this);
        ValueLabels[std::size_t(R)]->setGeometry(270, Y, 50, 24);
        ValueLabels[std::size_t(R)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        UpButtons[std::size_t(R)] = new TFlatButton("Up", this);
        UpButtons[std::size_t(R)]->setObjectName(QString("UpDown") + RowNames[R] + "Up");
        UpButtons[std::size_t(R)]->setGeometry(326, Y, 28, 12);
        DownButtons[std::size_t(R)] = new TFlatButton("Down", this);
        DownButtons[std::size_t(R)]->setObjectName(QString("UpDown") + RowNames[R] + "Down");
        DownButtons[std::size_t(R)]->setGeometry(326, Y + 12, 28, 12);
        // A held button repeats its step, and the focus stays where it was, normally in the edit
        // box.
        for (TFlatButton* B : {UpButtons[std::size_t(R)], DownButtons[std::size_t(R)]}) {
            B->setAutoRepeat(true);
            B->setFocusPolicy(Qt::NoFocus);
        }
        // The four bars share one handler, because the time is put together again from all of them
        // whichever one moved.
        connect(TrackBars[std::size_t(R)], &QSlider::valueChanged, this,
                [this] { TrackBarChange(); });
        // R is captured by value, as the loop variable is gone by the time of a click.
        connect(UpButtons[std::size_t(R)], &QPushButton::clicked, this,
                [this, R] { Step(TRow(R), 1); });
        connect(DownButtons[std::size_t(R)], &QPushButton::clicked, this,
                [this, R] { Step(TRow(R), -1); });
    }
    const TDialogButtons OkCancel = AddOkCancel(this);
    ButtonOk = OkCancel.Ok;
    ButtonCancel = OkCancel.Cancel;
    SetBackground(baGradient);
    PlaceBottomRow(this, {ButtonCancel, ButtonOk});
    connect(EditInput, &QLineEdit::textChanged, this, &TfGetTime::EditInputChange);
    connect(ButtonMin, &QPushButton::clicked, this, [this] { SetValue(TMinVal); });
    connect(ButtonCur, &QPushButton::clicked, this, [this] { SetValue(TCurVal); });
    connect(ButtonDef, &QPushButton::clicked, this, [this] { SetValue(TDefVal); });
    connect(ButtonMax, &QPushButton::clicked, this, [this] { SetValue(TMaxVal); });
}

void TfGetTime::Prepare(const std::u16string& Caption, std::int64_t Value, std::int64_t MinVal,
                        std::int64_t DefVal, std::int64_t MaxVal) {
    TMinVal = MinVal;
    TCurVal = Value;
    TDefVal = DefVal;
    // The maximum is lifted to at least the minimum first, because std::clamp on the next line
    // requires ordered limits.
    TMaxVal = std::max(MaxVal, TMinVal);
    TCurVal = std::clamp(TCurVal, TMinVal, TMaxVal);
    NowVal = TCurVal;
    SetCaption(Q(RemoveAccelerators(Caption)));
    // Changing a range can move a bar and signal it; without the guard TrackBarChange would
    // replace NowVal with a mix of old and new positions.
    FUpdating = true;
    // Below an hour (a minute, a second) the larger rows would only show 0, so the row of the
    // largest unit in range runs over the range itself.
    TrackBars[rH]->setRange(ClampToInt(TMinVal / 3600000), ClampToInt(TMaxVal / 3600000));
    // A span of 112 hours leaves about two pixels per hour on a bar 240 wide; longer spans go
    // without ticks.
    TrackBars[rH]->setTickPosition(TrackBars[rH]->maximum() - TrackBars[rH]->minimum() <= 112
                                       ? QSlider::TicksBelow
                                       : QSlider::NoTicks);
    if (TMaxVal < 3600000)
        TrackBars[rM]->setRange(ClampToInt(TMinVal / 60000), ClampToInt(TMaxVal / 60000));
    else
        TrackBars[rM]->setRange(0, 59);
    // For limits of 5000 and 45000 the hour and minute bars are fixed at 0, and this one runs from
    // 5 to 45.
    if (TMaxVal < 60000)
        TrackBars[rS]->setRange(ClampToInt(TMinVal / 1000), ClampToInt(TMaxVal / 1000));
    else
        TrackBars[rS]->setRange(0, 59);
    if (TMaxVal < 1000)
        TrackBars[rD]->setRange(ClampToInt(TMinVal), ClampToInt(TMaxVal));
    else
        TrackBars[rD]->setRange(0, 1000);
    FUpdating = false;
    ShowValue(true);
    EditInput->setFocus();
}

// Edit box (when Edit), track bars, their labels and the four buttons follow NowVal; the
// controls being set do not echo back.
void TfGetTime::ShowValue(bool Edit) {
    // Saved and restored rather than cleared, so a guard already set by a caller outlives this
    // call.
    const bool Was = FUpdating;
    FUpdating = true;
    std::uint32_t Parts[4];
    SplitMs(NowVal, Parts[rH], Parts[rM], Parts[rS], Parts[rD]);
    for (int R = 0; R < 4; ++R) {
        // A bar cuts the part to its own range, but its label shows the part as it is. Under the
        // guard the cut position does not reach NowVal.
        TrackBars[std::size_t(R)]->setValue(int(Parts[R]));
        ValueLabels[std::size_t(R)]->setText(QString::number(Parts[R]));
    }
    if (Edit) {
        EditInput->setText(Q(MsToText(NowVal, TMaxVal < 3600000 ? tdHourMinSec : tdMinSec, -3,
                                      false, ofDisplay)));
        EditInput->selectAll();
    }
    ButtonMin->setEnabled(NowVal != TMinVal);
    ButtonCur->setEnabled(NowVal != TCurVal);
    ButtonDef->setEnabled(NowVal != TDefVal);
    ButtonMax->setEnabled(NowVal != TMaxVal);
    FUpdating = Was;
}

// Passes false to ShowValue so that the text being typed, its cursor and its selection are left
// alone.
void TfGetTime::EditInputChange() {
    if (FUpdating) return;
    // The limits are raised to 0 before the cast, because a negative number would wrap to a huge
    // unsigned one: -1 would become 4294967295.
    NowVal = TextToMs(U(EditInput->text()), std::uint32_t(std::max<std::int64_t>(TMinVal, 0)),
                      std::uint32_t(std::clamp<std::int64_t>(TDefVal, 0, UINT32_MAX)),
                      std::uint32_t(std::clamp<std::int64_t>(TMaxVal, 0, UINT32_MAX)), ifDisplay,
                      &Messages);
    EditError->setPlainText(Q(Messages.ToString()));
    // Cleared once shown, so each reading reports only its own messages.
    Messages.Clear();
    ShowValue(false);
}

void TfGetTime::TrackBarChange() {
    if (FUpdating) return;
    // The sum is made in 64 bits because it can pass the int range before it is clamped: 596 hours
    // and 59 minutes are 2149140000 ms. As an example, 1 h, 2 min, 3 s and 4 ms give 3723004.
    const std::int64_t V = std::int64_t(TrackBars[rH]->value()) * 3600000 +
                           std::int64_t(TrackBars[rM]->value()) * 60000 +
                           std::int64_t(TrackBars[rS]->value()) * 1000 + TrackBars[rD]->value();
    // A bar dragged past a limit springs back when ShowValue runs. With a maximum of 90000, one
    // minute and 45 seconds make 105000, which is cut to 90000, and the seconds bar returns to 30.
    NowVal = std::clamp(V, TMinVal, TMaxVal);
    ShowValue(true);
}

void TfGetTime::SetValue(std::int64_t Value) {
    NowVal = Value;
    ShowValue(true);
}

// The step is added to the whole time, not to one row, so it carries: 59500 plus a step of 1000 is
// 60500, which moves the minute row too. A step that would cross a limit stops on it.
void TfGetTime::Step(TRow Row, int Direction) {
    const std::int64_t S = RowStep[std::size_t(Row)];
    if (Direction > 0)
        SetValue(NowVal + S > TMaxVal ? TMaxVal : NowVal + S);
    else
        SetValue(NowVal - S < TMinVal ? TMinVal : NowVal - S);
}

bool GetTime(const std::u16string& Caption, std::int32_t& Value, std::int32_t MinVal,
             std::int32_t DefVal, std::int32_t MaxVal) {
    if (!TheDialog) TheDialog = new TfGetTime(MainForm());
    // Needed before each run, because the shared dialog still holds the limits and value of the
    // last question.
    TheDialog->Prepare(Caption, Value, MinVal, DefVal, MaxVal);
    TheDialog->Center();
    // Any result but OK leaves Value as the caller passed it.
    if (TheDialog->exec() != mrOk) return false;
    Value = std::int32_t(TheDialog->NowVal);
    return true;
}
