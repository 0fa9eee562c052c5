/*
 * Asks for one whole number and keeps it in NowVal, which the edit box, track bar, arrows and four
 * value buttons all change. Each handler sets NowVal, brings the other controls into line and then
 * calls Apply, which passes the value to OnApply if there is one. While code sets a control,
 * FUpdating is true, so the control's own change signal does not come back as user input.
 * GetNumber makes the single shared dialog, calls Prepare to load the limits and the starting
 * value, and then shows it modeless or runs it modally.
 */
#include "controls/uGetInt.h"

#include "controls/uDialogButtons.h"
#include "graphics/uQtText.h"

#include "controls/uEditBox.h"
#include "controls/uFlatButton.h"
#include "controls/uMemoBox.h"
#include "controls/uTranslateForms.h"
#include "files/uDictionary.h"
#include "numbers/uInputFormat.h"
#include "text/uStrings.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <climits>

namespace {

// Turns null by itself when the main form deletes the dialog, so the next GetNumber makes a new
// one instead of using a dead pointer.
QPointer<TfGetInt> TheDialog;

} // namespace

// An unchanged mark returns early and saves a repaint.
void TTrackBar::SetSelectionMark(int Value) {
    if (Value == FMark) return;
    FMark = Value;
    update();
}

// The slider is painted first and the mark over it, a small black triangle at the top edge that
// points down.
void TTrackBar::paintEvent(QPaintEvent* Event) {
    QSlider::paintEvent(Event);
    QStyleOptionSlider Option;
    initStyleOption(&Option);
    const QRect Groove =
        style()->subControlRect(QStyle::CC_Slider, &Option, QStyle::SC_SliderGroove, this);
    const QRect Handle =
        style()->subControlRect(QStyle::CC_Slider, &Option, QStyle::SC_SliderHandle, this);
    // The centre of the handle travels only the groove width less one handle width, so the mark
    // uses the same span and starts half a handle in. With a groove of 300, a handle of 10 and a
    // mark halfway, X is 5 + 145 = 150 from the groove's left.
    const int Span = Groove.width() - Handle.width();
    const int X = Groove.left() + Handle.width() / 2 +
                  QStyle::sliderPositionFromValue(minimum(), maximum(), FMark, Span);
    QPainter P(this);
    P.setPen(Qt::black);
    P.setBrush(Qt::black);
    const QPoint Mark[3] = {{X - 3, 0}, {X + 3, 0}, {X, 4}};
    P.drawPolygon(Mark, 3);
}

TfGetInt::TfGetInt(QWidget* Owner) : TBaseForm(Owner, "fGetInt") {
    setFixedSize(335, 193);
    LabelInput = new QLabel("&Value", this);
    LabelInput->setGeometry(8, 6, 120, 14);
    EditInput = new TEditBox(this);
    EditInput->setObjectName("EditInput");
    EditInput->setGeometry(8, 22, 200, 21);
    EditInput->setMaxLength(15);
    LabelInput->setBuddy(EditInput);
    UpDownUp = new TFlatButton("Up", this);
    UpDownUp->setObjectName("UpDownUp");
    UpDownUp->setGeometry(210, 22, 17, 10);
    UpDownDown = new TFlatButton("Down", this);
    UpDownDown->setObjectName("UpDownDown");
    UpDownDown->setGeometry(210, 33, 17, 10);
    // Holding an arrow down keeps stepping, and without a focus policy the click leaves the
    // keyboard focus in the edit box.
    for (TFlatButton* B : {UpDownUp, UpDownDown}) {
        B->setAutoRepeat(true);
        B->setFocusPolicy(Qt::NoFocus);
    }
    LabelNow = new QLabel(this);
    LabelNow->setGeometry(234, 22, 93, 21);
    const char* Captions[4] = {"&Min", "C&ur", "&Def", "M&ax"};
    TFlatButton** Buttons[4] = {&ButtonMin, &ButtonCur, &ButtonDef, &ButtonMax};
    for (int I = 0; I < 4; ++I) {
        *Buttons[I] = new TFlatButton(Captions[I], this);
        (*Buttons[I])->setGeometry(8 + I * 54, 48, 48, 18);
    }
    ButtonMin->setObjectName("ButtonMin");
    ButtonCur->setObjectName("ButtonCur");
    ButtonDef->setObjectName("ButtonDef");
    ButtonMax->setObjectName("ButtonMax");
    TrackBar = new TTrackBar(Qt::Horizontal, this);
    TrackBar->setObjectName("TrackBar");
    TrackBar->setGeometry(8, 70, 319, 24);
    TrackBar->setTickPosition(QSlider::TicksBelow);
    LabelMin = new QLabel(this);
    LabelMin->setGeometry(8, 94, 150, 14);
    LabelMax = new QLabel(this);
    LabelMax->setGeometry(177, 94, 150, 14);
    LabelMax->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EditError = new TMemoBox(this);
    EditError->setObjectName("EditError");
    EditError->setGeometry(8, 110, 319, 44);
    EditError->setReadOnly(true);
    EditError->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The value is applied as it changes, so OK has nothing left to do; Cancel gives the
    // owner its starting value back.
    const TDialogButtons OkCancel = AddOkCancel(this, {}, [this] {
        // Each change has already gone through Apply, so if NowVal equals TCurVal the owner holds
        // the starting value and needs no further call.
        if (OnApply && NowVal != TCurVal) OnApply(TCurVal);
    });
    ButtonOk = OkCancel.Ok;
    ButtonCancel = OkCancel.Cancel;
    ButtonApply = new TFlatButton("&Apply", this);
    ButtonApply->setObjectName("ButtonApply");
    ButtonApply->hide();
    SetBackground(baGradient);
    PlaceBottomRow(this, {ButtonApply, ButtonCancel, ButtonOk});

    // textChanged and valueChanged also fire when code sets the text or position, which is why
    // both handlers test FUpdating first.
    connect(EditInput, &QLineEdit::textChanged, this, &TfGetInt::EditInputChange);
    connect(TrackBar, &QSlider::valueChanged, this, &TfGetInt::TrackBarChange);
    connect(ButtonMin, &QPushButton::clicked, this, [this] { SetValue(TMinVal); });
    connect(ButtonCur, &QPushButton::clicked, this, [this] { SetValue(TCurVal); });
    connect(ButtonDef, &QPushButton::clicked, this, [this] { SetValue(TDefVal); });
    connect(ButtonMax, &QPushButton::clicked, this, [this] { SetValue(TMaxVal); });
    connect(UpDownUp, &QPushButton::clicked, this, [this] { UpDownClick(1); });
    connect(UpDownDown, &QPushButton::clicked, this, [this] { UpDownClick(-1); });
    // Translated once when made; the caption of each question is translated as it is set.
    TranslateForm(this);
}

void TfGetInt::Apply() {
    if (OnApply) OnApply(NowVal);
}

void TfGetInt::ShowButtons() {
    ButtonMin->setEnabled(NowVal != TMinVal);
    ButtonCur->setEnabled(NowVal != TCurVal);
    ButtonDef->setEnabled(NowVal != TDefVal);
    ButtonMax->setEnabled(NowVal != TMaxVal);
    LabelNow->setText(Q(Decimal(NowVal)));
}

// The track bar holds an int, so a NowVal of 5000000000 puts it at 2147483647. The guard keeps
// that shortened position from being written back to NowVal. The earlier flag is restored rather
// than cleared, so a caller's own guard stays in force.
void TfGetInt::SetTrackPosition() {
    const bool Was = FUpdating;
    FUpdating = true;
    TrackBar->setValue(int(std::min<std::int64_t>(NowVal, INT_MAX)));
    FUpdating = Was;
}

void TfGetInt::SetEditText() {
    const bool Was = FUpdating;
    FUpdating = true;
    EditInput->setText(Q(Decimal(NowVal)));
    EditInput->selectAll();
    FUpdating = Was;
}

// Runs on each keystroke. The edit text is left alone here, as rewriting it would disturb the
// typing; LabelNow shows the number that was understood.
void TfGetInt::EditInputChange() {
    if (FUpdating) return;
    NowVal = TextToInt64(U(EditInput->text()), ifDisplay, &Messages, TMinVal, NowVal, TMaxVal, 1);
    EditError->setPlainText(Q(Messages.ToString()));
    // Emptied after showing, so that the next reading does not repeat old messages.
    Messages.Clear();
    ShowButtons();
    SetTrackPosition();
    Apply();
}

void TfGetInt::TrackBarChange(int Position) {
    if (FUpdating) return;
    NowVal = Position;
    ShowButtons();
    SetEditText();
    Apply();
}

// Both controls are set under their guards, so a button click leads to one Apply call, not three.
void TfGetInt::SetValue(std::int64_t Value) {
    NowVal = Value;
    SetTrackPosition();
    SetEditText();
    ShowButtons();
    Apply();
}

// The limit is tested before the step, so a held arrow stops at the limit and makes no more Apply
// calls there.
void TfGetInt::UpDownClick(int Direction) {
    if (Direction > 0 && NowVal < TMaxVal)
        SetValue(NowVal + 1);
    else if (Direction < 0 && NowVal > TMinVal)
        SetValue(NowVal - 1);
}

void TfGetInt::Prepare(const std::u16string& Caption, std::int64_t Num, std::int64_t Min,
                       std::int64_t Def, std::int64_t Max, TOnApplyInt Apply) {
    // Apply is the parameter here, not the method, and must be tested before the move below, which
    // leaves its content unspecified.
    ButtonApply->setEnabled(bool(Apply));
    OnApply = std::move(Apply);
    TMinVal = Min;
    TCurVal = Num;
    TDefVal = Def;
    TMaxVal = Max;
    // The maximum is raised first, so the starting value is then fitted to a valid range: Min 10,
    // Max 5 and Num 7 give a maximum and a start of 10.
    if (TMaxVal < TMinVal) TMaxVal = TMinVal;
    if (TCurVal < TMinVal)
        TCurVal = TMinVal;
    else if (TCurVal > TMaxVal)
        TCurVal = TMaxVal;
    NowVal = TCurVal;
    SetCaption(Q(Translate(RemoveAccelerators(Caption))));
    LabelMin->setText(Q(Decimal(TMinVal)));
    LabelMax->setText(Q(Decimal(TMaxVal)));
    LabelNow->setText(Q(Decimal(NowVal)));
    // setRange can shift the old position and signal it; unguarded, that would overwrite the
    // NowVal just set.
    FUpdating = true;
    // A twentieth of the range, rounded up, gives at most 20 tick intervals: a range of 100 gives
    // 5 and 101 gives 6. The cap keeps the result within an int.
    const std::int64_t Frequency =
        (std::min<std::int64_t>(TMaxVal - TMinVal, 1073741823) + 19) / 20;
    TrackBar->setTickInterval(int(Frequency));
    TrackBar->setPageStep(int(Frequency));
    const int Low = int(std::clamp<std::int64_t>(TMinVal, INT_MIN, INT_MAX));
    const int High = int(std::min<std::int64_t>(TMaxVal, INT_MAX));
    TrackBar->setRange(Low, High);
    TrackBar->SetSelectionMark(int(std::min<std::int64_t>(TCurVal, INT_MAX)));
    FUpdating = false;
    SetTrackPosition();
    SetEditText();
    ShowButtons();
    // Reads the text just set as if it had been typed, which refreshes EditError and calls OnApply
    // once on opening. FUpdating must be false by now, or this would return at once.
    EditInputChange();
    EditInput->setFocus();
}

TfGetInt* GetIntDialog() {
    return TheDialog;
}

bool GetNumber(const std::u16string& Caption, std::int64_t& Num, std::int64_t Min, std::int64_t Def,
               std::int64_t Max, TOnApplyInt OnApply) {
    if (!TheDialog) TheDialog = new TfGetInt(MainForm());
    TfGetInt* D = TheDialog;
    // Taken before OnApply is moved into Prepare, since it cannot be relied on afterwards.
    const bool Modeless = bool(OnApply);
    D->Prepare(Caption, Num, Min, Def, Max, std::move(OnApply));
    D->Center();
    if (Modeless) {
        // Changing a window flag hides the window, so this has to come before show.
        D->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        D->setModal(false);
        D->show();
        D->raise();
        return true;
    }
    D->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    if (D->exec() != mrOk) return false;
    Num = D->NowVal;
    return true;
}

bool GetNumber(const std::u16string& Caption, std::int32_t& Num, std::int32_t Min, std::int32_t Def,
               std::int32_t Max, TOnApplyInt OnApply) {
    // After Cancel, or in modeless use, Wide still holds the number passed in, so Num gets its own
    // value back.
    std::int64_t Wide = Num;
    const bool Result = GetNumber(Caption, Wide, Min, Def, Max, std::move(OnApply));
    Num = std::int32_t(Wide);
    return Result;
}
