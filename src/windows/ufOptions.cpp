/*
 * Builds an options dialog at run time from a list of option descriptions, one row for each, with
 * the control chosen by the option's type. The controls hold the pending values, and FParams
 * refers to the caller's values, which only Apply writes. SetControl puts a value into a row and
 * ReadOptionControl takes it out again, marking unreadable text on the way. Changes pass through
 * ControlChange to RefreshButtons, which compares the rows with FParams to enable Apply and to
 * show or hide the "<<" buttons. Setup must run before the dialog is shown, since it creates the
 * rows that showEvent fills.
 */
#include "windows/ufOptions.h"

#include "controls/uAPI.h"
#include "controls/uDialogButtons.h"
#include "controls/uEditBox.h"
#include "controls/uFlatButton.h"
#include "controls/uGColor.h"
#include "controls/uGetInt.h"
#include "controls/uGetTime.h"
#include "controls/uMemoBox.h"
#include "controls/uTranslateForms.h"
#include "files/uConfigFile.h"
#include "files/uDictionary.h"
#include "files/uFiles.h"
#include "graphics/uQtText.h"
#include "numbers/uInputFormat.h"
#include "numbers/uOutputFormat.h"
#include "numbers/uParserMsg.h"
#include "windows/uGetStr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// Widths within a row, from its left edge. The control and its "..." button end at 274, the "<<"
// button follows after a gap of 8, at 282 to 302, and 8 more pixels make the 310 of RowWidth. A
// vsButton row has no "<<" button and ends at 274.
constexpr int RowWidth = 310;
constexpr int ControlSpan = 274;
constexpr int SmallButton = 20;

// The "..." and "<<" buttons: 20 pixels square, with a caption small enough to fit whole.
TFlatButton* SmallFlatButton(const QString& Caption, QWidget* Parent) {
    auto* B = new TFlatButton(Caption, Parent);
    QFont Font = B->font();
    Font.setPixelSize(9);
    B->setFont(Font);
    return B;
}

// Tells which types get a "..." button. BuildRows narrows the control by SmallButton for them, so
// the "<<" buttons of a column stay in line whether or not a row has an editor.
bool HasEditor(TVisualStyle Typ) {
    switch (Typ) {
    case vsSpin:
    case vsFloat:
    case vsString:
    case vsFilename:
    case vsDirectory:
    case vsStrings:
    case vsTime:
    case vsColor:
        return true;
    default:
        return false;
    }
}

// A row's caption that gives the focus to its control when clicked.
class TOptionLabel : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    // The buddy is the row's control, set in BuildRows.
    void mousePressEvent(QMouseEvent* Event) override {
        if (buddy()) buddy()->setFocus();
        QLabel::mousePressEvent(Event);
    }
};

// The option's name as a component name: letters and digits only, never empty nor starting
// with a digit.
QString ComponentName(const std::u16string& Name) {
    // For example "24-hour clock" becomes "N24hourclock", and a name without letters or digits
    // becomes "N".
    QString N;
    for (QChar C : Q(Name))
        if (C.isLetterOrNumber()) N += C;
    if (N.isEmpty() || N[0].isDigit()) N.prepend('N');
    return N;
}

// Gives the text an edit box shows for a value, in a form that ReadOptionControl can read back.
// Fifteen significant digits keep a double such as 0.1 from showing its binary rounding error.
std::u16string OptionText(const TOption& O, const TParam& P) {
    switch (O.Typ) {
    case vsSpin:
        return NumToText(P.Num, 0, ofDisplay);
    case vsFloat:
        return U(QString::number(P.Float, 'g', 15));
    case vsTime:
        return MsToText(P.Num, tdDayHourMinSec, -3, false, ofDisplay);
    case vsColor:
        return ColorToText(TColor(std::uint32_t(P.Num)));
    default:
        return P.Str;
    }
}

} // namespace

// Puts a space only between a small and a capital ASCII letter: "ShowSeconds" becomes "Show
// Seconds", while "UTCOffset" and "Line2Color" stay whole.
std::u16string SpacedName(std::u16string_view Name) {
    std::u16string S;
    for (std::size_t I = 0; I < Name.size(); ++I) {
        if (I > 0 && Name[I] >= u'A' && Name[I] <= u'Z' && Name[I - 1] >= u'a' &&
            Name[I - 1] <= u'z')
            S += u' ';
        S += Name[I];
    }
    return S;
}

// Chooses the columns and rows of the dialog and its client size. It starts with about sixteen
// rows to a column and adds columns while the rows do not fit the work area's height and its width
// allows another. When neither fits, the width limit wins and the dialog may be taller than the
// work area.
TOptionsLayout LayOutOptions(std::span<const TOption> Options, QSize WorkArea, QSize Frame,
                             int Top, int ButtonHeight, int ButtonsWidth) {
    const int Count = int(Options.size());
    const int MaxColumns = (WorkArea.width() - 8 - Frame.width()) / OptionColumnWidth;
    const int MaxRows =
        (WorkArea.height() - (Frame.height() + 24 + ButtonHeight + Top)) / OptionRowHeight;
    TOptionsLayout L;
    L.Columns = Count / 16 + 1;
    for (;;) {
        // Rounds up, so that the last column may be short: 40 options start with 40 / 16 + 1 = 3
        // columns and need (40 + 2) / 3 = 14 rows. No options give no rows, hence the guards with
        // max(L.Rows, 1) wherever the rows divide.
        L.Rows = (Count + L.Columns - 1) / L.Columns;
        if (L.Columns < MaxColumns && L.Rows >= MaxRows)
            ++L.Columns;
        else
            break;
    }
    int XEnd = 0;
    if (Count > 0) {
        // Columns are filled downwards, so the last option is in the rightmost one: with 40
        // options in 14 rows its column is 39 / 14 = 2, counted from 0.
        const int LastX = 8 + (Count - 1) / std::max(L.Rows, 1) * OptionColumnWidth;
        XEnd = LastX + (Options.back().Typ == vsButton ? ControlSpan + 8 : RowWidth);
    }
    L.ClientWidth = std::max(XEnd, ButtonsWidth + 32);
    L.ClientHeight = L.Rows * OptionRowHeight + ButtonHeight + 24 + Top;
    return L;
}

TfOptions::TfOptions(QWidget* Owner) : TBaseForm(Owner, "fOptions") {
    Sizeable = false;
    SetCaption(tr("Options"));
    LabelTemplate = new QLabel(tr("&Template"), this);
    LabelTemplate->setGeometry(8, 10, 60, 16);
    ComboBoxTemplate = new QComboBox(this);
    ComboBoxTemplate->setObjectName("ComboBoxTemplate");
    ComboBoxTemplate->setGeometry(72, 6, 200, 22);
    LabelTemplate->setBuddy(ComboBoxTemplate);
    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 34, 300, 8);
    Bevel2 = new QFrame(this);
    Bevel2->setFrameShape(QFrame::HLine);
    Bevel2->setFrameShadow(QFrame::Sunken);
    // OK writes the values only while Apply is enabled, that is, when some row differs. The lambda
    // reads ButtonApply when OK is pressed, so it does not matter that the button is created
    // further down.
    const TDialogButtons OkCancel = AddOkCancel(this, [this] {
        if (ButtonApply->isEnabled()) Apply();
    });
    ButtonOk = OkCancel.Ok;
    ButtonCancel = OkCancel.Cancel;
    ButtonApply = new TFlatButton(tr("&Apply"), this);
    ButtonApply->setObjectName("ButtonApply");
    // BuildRows measures these sizes for the layout before it gives the buttons their final
    // places: three times 81 plus 32 makes the client at least 275 pixels wide.
    for (TFlatButton* B : {ButtonOk, ButtonCancel, ButtonApply})
        B->resize(81, 25);
    SetBackground(baGradient);
    FHintPrefix = tr("Default:") + ' ';
    connect(ButtonApply, &QPushButton::clicked, this, [this] {
        Apply();
        // After Apply the stored values match the rows, so this disables the button again.
        RefreshButtons();
    });
    // The activated signal comes only from the user's choice, so clearing the index in BuildRows
    // applies no template.
    connect(ComboBoxTemplate, &QComboBox::activated, this, &TfOptions::TemplateChosen);
}

TfOptions::~TfOptions() {
    // The function registered in BuildRows captures this form, so it must not stay registered
    // after the form is gone.
    if (MainIni) MainIni->UnregisterRW(this, [this](bool Save) { RWFormPos(Save); });
}

// Takes the options and builds the rows. Options and Params are kept as views of the caller's
// arrays, so both must outlive the dialog, and Params needs an entry for each option, in the same
// order. Call it once for a dialog: BuildRows adds widgets and list items without removing earlier
// ones.
void TfOptions::Setup(const QString& Caption, std::span<const TOption> Options,
                      std::span<TParam> Params, TOptionChanged OptionChanged,
                      std::vector<TOptionTemplate> Templates) {
    SetCaption(Caption);
    FOptions = Options;
    FParams = Params;
    FOptionChanged = std::move(OptionChanged);
    FTemplates = std::move(Templates);
    BuildRows();
}

void TfOptions::BuildRows() {
    // TemplateChosen relies on this order: 0 is the previous values, 1 the defaults, and the
    // caller's templates start at 2. Index -1 leaves the box showing no choice.
    ComboBoxTemplate->addItem(tr("Previous"));
    ComboBoxTemplate->addItem(tr("Default"));
    for (const TOptionTemplate& T : FTemplates)
        ComboBoxTemplate->addItem(Q(T.Name));
    ComboBoxTemplate->setCurrentIndex(-1);

    const QScreen* Screen = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize Work = Screen ? Screen->availableGeometry().size() : QSize(1024, 768);
    const QSize Frame = frameGeometry().size() - geometry().size();
    // The rows start just below the upper line: QRect's bottom is inclusive, so y 34 with height 8
    // gives 41, and Top is 42.
    const int Top = Bevel1->geometry().bottom() + 1;
    const TOptionsLayout L = LayOutOptions(FOptions, Work, Frame, Top, ButtonOk->height(),
                                           ButtonOk->width() + ButtonCancel->width() +
                                               ButtonApply->width());
    const int N = int(FOptions.size());
    // These four lists run parallel to FOptions. An entry stays null where a row lacks the part: a
    // vsButton row has no label and no "<<" button, and only types with an editor have an entry in
    // EditButtons.
    Controls.assign(std::size_t(N), nullptr);
    EditButtons.assign(std::size_t(N), nullptr);
    DefaultButtons.assign(std::size_t(N), nullptr);
    Labels.assign(std::size_t(N), nullptr);
    for (int I = 0; I < N; ++I) {
        const TOption& O = FOptions[std::size_t(I)];
        // With 14 rows, option 30 goes to column 30 / 14 = 2 and row 30 % 14 = 2.
        const int X0 = 8 + I / std::max(L.Rows, 1) * OptionColumnWidth;
        const int Y = Top + I % std::max(L.Rows, 1) * OptionRowHeight;
        int X = X0;
        const QString Spaced = Q(SpacedName(O.Name));
        TOptionLabel* Label = nullptr;
        if (O.Typ != vsButton) {
            Label = new TOptionLabel(Spaced, this);
            Label->adjustSize();
            Label->move(X, Y + (OptionRowHeight - Label->height()) / 2);
            X += Label->width() + 8;
        }
        QWidget* C = nullptr;
        QString Hint;
        switch (O.Typ) {
        case vsCheck:
            C = new QCheckBox(" ", this);
            Hint = O.Default != 0 ? tr("true") : tr("false");
            break;
        case vsCombo: {
            auto* Box = new QComboBox(this);
            Box->setMaxVisibleItems(16);
            for (int K = 0; K < ComboItemCount(O); ++K)
                Box->addItem(Q(ComboItem(O, K)));
            // A list option stores its value counted from Minimum, the box counts from 0: with a
            // Minimum of 1, value 3 is index 2.
            Box->setCurrentIndex(O.Default - O.Minimum);
            Hint = Box->currentText();
            C = Box;
            break;
        }
        case vsButton: {
            auto* B = new TFlatButton(Spaced, this);
            // A button row holds no value. It reports its index to the caller at once, without
            // waiting for Apply, and the loops that read or set values skip it.
            connect(B, &QPushButton::clicked, this, [this, I] {
                if (FOptionChanged) FOptionChanged(I);
            });
            C = B;
            break;
        }
        case vsStrings: {
            auto* Memo = new TMemoBox(this);
            Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
            Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            Memo->setFixedHeight(32);
            Hint = Q(O.DefaultStr);
            C = Memo;
            break;
        }
        default:
            C = new TEditBox(this);
            if (IsTextOption(O.Typ)) Hint = Q(O.DefaultStr);
        }
        // The control takes what the label leaves: a label 100 pixels wide puts X at X0 + 108,
        // which leaves 166, or 146 beside a "..." button. A very long label still leaves a control
        // 16 pixels wide.
        const int Width = X0 + ControlSpan - X - (HasEditor(O.Typ) ? SmallButton : 0);
        C->resize(std::max(Width, 16), C->sizeHint().height());
        if (O.Typ == vsStrings) C->resize(C->width(), 32);
        C->move(X, Y + (OptionRowHeight - C->height()) / 2);
        C->setProperty("tag", I);
        C->setObjectName(ComponentName(O.Name));
        if (Label) Label->setBuddy(C);
        Labels[std::size_t(I)] = Label;
        Controls[std::size_t(I)] = C;
        X += C->width();
        if (HasEditor(O.Typ)) {
            auto* B = SmallFlatButton("...", this);
            B->setGeometry(X, Y + 6, SmallButton, SmallButton);
            connect(B, &QPushButton::clicked, this, [this, I] { EditOption(I); });
            EditButtons[std::size_t(I)] = B;
            X += 28;
        } else {
            X += 8;
        }
        if (O.Typ != vsButton) {
            auto* B = SmallFlatButton("<<", this);
            B->setObjectName(QString("Default%1").arg(I));
            B->setGeometry(X, Y + 6, SmallButton, SmallButton);
            connect(B, &QPushButton::clicked, this, [this, I] {
                // The default goes only into the control. The stored value changes when the user
                // applies it.
                TParam P = FParams[std::size_t(I)];
                SetDefaultParam(FOptions[std::size_t(I)], P);
                SetControl(I, P);
                RefreshButtons();
            });
            DefaultButtons[std::size_t(I)] = B;
        }
        // SetControl calls ControlChange for check boxes and lists. With updates on, that would
        // refresh the buttons and read rows whose controls are still null. Updates stay off until
        // showEvent has filled the rows.
        FDoOnChange = false;
        SetControl(I, FParams[std::size_t(I)]);
        // Connected after the first value is set, so filling an edit box here sends no change.
        // Check boxes and lists use signals that only the user's action sends.
        if (auto* E = qobject_cast<TEditBox*>(C))
            connect(E, &QLineEdit::textChanged, this, [this, I] { ControlChange(I); });
        else if (auto* M = qobject_cast<TMemoBox*>(C))
            connect(M, &QPlainTextEdit::textChanged, this, [this, I] { ControlChange(I); });
        else if (auto* K = qobject_cast<QCheckBox*>(C))
            connect(K, &QCheckBox::clicked, this, [this, I] { ControlChange(I); });
        else if (auto* Box = qobject_cast<QComboBox*>(C))
            connect(Box, &QComboBox::activated, this, [this, I] { ControlChange(I); });
        // Rows for numbers, times and colours get their hint from ReadOptionControl, which also
        // knows the range or the error to show.
        if (!Hint.isEmpty()) SetHint(I, FHintPrefix + Hint);
    }

    setFixedSize(L.ClientWidth, L.ClientHeight);
    if (MainIni) MainIni->RegisterRW(this, [this](bool Save) { RWFormPos(Save); });
    const int W = L.ClientWidth, H = L.ClientHeight;
    Bevel2->setGeometry(8, H - ButtonOk->height() - 16, W - 16, 8);
    Bevel1->setGeometry(8, Bevel1->y(), W - 16, Bevel1->height());
    ComboBoxTemplate->resize(W - 8 - ComboBoxTemplate->x(), ComboBoxTemplate->height());
    // The three buttons are 76 wide with gaps of 8, and the last ends 8 pixels from the right
    // edge.
    ButtonOk->setGeometry(W - 252, H - 32, 76, 24);
    ButtonCancel->setGeometry(W - 168, H - 32, 76, 24);
    ButtonApply->setGeometry(W - 84, H - 32, 76, 24);
    // The labels are made from the options' names, so the rows are translated once built.
    TranslateForm(this);
    FTranslated = true;
}

void TfOptions::SetHint(int I, const QString& Text) {
    // Hints set while the rows are being built are left as they are, because TranslateForm runs
    // over the finished form. Later ones must be translated here.
    const QString Hint = FTranslated ? Q(Translate(U(Text))) : Text;
    QWidget* C = Controls[std::size_t(I)];
    C->setToolTip(Hint);
    // The whole row carries the same hint, so an error message shows wherever the pointer rests on
    // it.
    for (QWidget* W : {static_cast<QWidget*>(EditButtons[std::size_t(I)]),
                       static_cast<QWidget*>(DefaultButtons[std::size_t(I)])})
        if (W) W->setToolTip(Hint);
    if (QLabel* L = Labels[std::size_t(I)]) L->setToolTip(Hint);
}

// Greys the text of a control whose content could not be read or found. The normal colours are set
// back in the other case, so a mark goes away at the next good reading.
void TfOptions::SetErrorMark(QWidget* Control, bool Marked) {
    QPalette P = Control->palette();
    if (Marked) {
        P.setColor(QPalette::Text, ToQColor(clGrayText));
        P.setColor(QPalette::Base, ToQColor(ContrastColor(ColorToRGB(clGrayText))));
    } else {
        P.setColor(QPalette::Text, ToQColor(clWindowText));
        P.setColor(QPalette::Base, ToQColor(clWindow));
    }
    Control->setPalette(P);
    Control->setProperty("marked", Marked);
}

// Shows a value in a row's control without touching FParams. The control's own class decides how.
// Edit and memo boxes report the change through textChanged once connected.
void TfOptions::SetControl(int I, const TParam& Param) {
    const TOption& O = FOptions[std::size_t(I)];
    QWidget* C = Controls[std::size_t(I)];
    if (auto* K = qobject_cast<QCheckBox*>(C))
        K->setChecked(Param.Num != 0);
    else if (auto* Box = qobject_cast<QComboBox*>(C))
        Box->setCurrentIndex(Param.Num - O.Minimum);
    else if (auto* M = qobject_cast<TMemoBox*>(C))
        M->setPlainText(Q(Param.Str));
    else if (auto* E = qobject_cast<TEditBox*>(C))
        E->setText(Q(OptionText(O, Param)));
    // A check box or a list tells no change when set from code.
    if (qobject_cast<QCheckBox*>(C) || qobject_cast<QComboBox*>(C)) ControlChange(I);
}

// Reads a row's control into Param and returns whether that changed it. Param must come in with
// the value to compare against, usually a copy of the stored one, since unreadable colours and
// button rows leave it as it is. Reading also updates the row's error mark and hint, so calls made
// with a scratch copy still have a visible effect.
bool TfOptions::ReadOptionControl(int I, TParam& Param) {
    const TOption& O = FOptions[std::size_t(I)];
    QWidget* C = Controls[std::size_t(I)];
    const TParam Before = Param;
    switch (O.Typ) {
    case vsCheck:
        // Any value but 0 counts as checked, and a stored 1 stays 1 while the box remains checked.
        // Writing -1 each time would make an untouched row look changed. Only a box switched on
        // from 0 gives -1.
        if (const bool On = static_cast<QCheckBox*>(C)->isChecked(); On != (Param.Num != 0))
            Param.Num = On ? -1 : 0;
        break;
    case vsCombo:
        Param.Num = static_cast<QComboBox*>(C)->currentIndex() + O.Minimum;
        break;
    case vsButton:
        break;
    case vsString:
    case vsFilename:
    case vsDirectory:
        Param.Str = U(static_cast<TEditBox*>(C)->text());
        // A path that is not found is marked but still taken as the value.
        if (O.Typ == vsFilename)
            SetErrorMark(C, !FileExistsEx(Param.Str));
        else if (O.Typ == vsDirectory)
            SetErrorMark(C, !DirectoryExistsEx(Param.Str));
        else
            SetErrorMark(C, false);
        break;
    case vsStrings:
        Param.Str = U(static_cast<TMemoBox*>(C)->toPlainText());
        break;
    case vsColor: {
        TColor Color;
        if (TextToColor(U(static_cast<TEditBox*>(C)->text()), Color)) {
            Param.Num = std::int32_t(Color);
            SetErrorMark(C, false);
            SetHint(I, FHintPrefix + Q(ColorToText(TColor(std::uint32_t(O.Default)))));
        } else {
            // Param keeps the value it came with, so an unreadable colour does not count as a
            // change by itself.
            SetErrorMark(C, true);
            SetHint(I, tr("Unknown colour name or number."));
        }
        break;
    }
    default: {
        // vsSpin, vsFloat and vsTime: an unreadable text is marked and its reader's messages
        // are the hint; the value is the one the reader gives back.
        const std::u16string Text = U(static_cast<TEditBox*>(C)->text());
        TParserMessages Messages;
        std::u16string Min, Def, Max;
        if (O.Typ == vsSpin) {
            Param.Num = TextToInt(Text, ifDisplay, O.Minimum, O.Default, O.Maximum, 1, &Messages);
            Min = NumToText(O.Minimum, 0, ofDisplay);
            Def = NumToText(O.Default, 0, ofDisplay);
            Max = NumToText(O.Maximum, 0, ofDisplay);
        } else if (O.Typ == vsFloat) {
            Param.Float =
                double(TextToReal(Text, ifDisplay, &Messages, O.Minimum, O.Default, O.Maximum));
            Min = RealToText(O.Minimum, ofDisplay);
            Def = RealToText(O.Default, ofDisplay);
            Max = RealToText(O.Maximum, ofDisplay);
        } else {
            // The limits are raised to at least 0 before the casts: as an unsigned number, -1
            // would become 4294967295.
            Param.Num = std::int32_t(TextToMs(Text, std::uint32_t(std::max(O.Minimum, 0)),
                                              std::uint32_t(std::max(O.Default, 0)),
                                              std::uint32_t(std::max(O.Maximum, 0)), ifDisplay,
                                              &Messages));
            const auto Ms = [](std::int32_t V) {
                return MsToText(V, tdDayHourMinSec, -3, false, ofDisplay);
            };
            Min = Ms(O.Minimum);
            Def = Ms(O.Default);
            Max = Ms(O.Maximum);
        }
        SetErrorMark(C, Messages.Count() > 0);
        const std::u16string Said = Messages.ToString();
        // Without messages the hint gives the default and the range, such as "Default: 5 [0..10]".
        SetHint(I, Said.empty() ? FHintPrefix + Q(Def + u" [" + Min + u".." + Max + u"]")
                                : Q(Said));
    }
    }
    // The values are compared, not the texts, so different wording that reads as the same value is
    // no change.
    return !(Param == Before);
}

// Runs when a row's content changes. The reading goes to a scratch copy and is done for its error
// mark and hint. The buttons follow only when FDoOnChange is set.
void TfOptions::ControlChange(int I) {
    TParam Scratch = FParams[std::size_t(I)];
    ReadOptionControl(I, Scratch);
    if (FDoOnChange) RefreshButtons();
}

void TfOptions::RefreshButtons() {
    bool Differs = false;
    for (int I = 0; I < int(FOptions.size()); ++I) {
        if (FOptions[std::size_t(I)].Typ == vsButton) continue;
        TParam P = FParams[std::size_t(I)];
        // The |= still reads every row after a difference is found. This is needed because P also
        // decides below whether the row's "<<" button shows: it is hidden when the row already
        // holds the default.
        Differs |= ReadOptionControl(I, P);
        if (TFlatButton* B = DefaultButtons[std::size_t(I)])
            B->setVisible(!IsDefaultParam(FOptions[std::size_t(I)], P));
    }
    ButtonApply->setEnabled(Differs);
}

// Writes the rows into the caller's values and reports each changed option. The call comes
// straight after its own row is stored, so at that moment the caller sees new values in earlier
// rows and old ones in later rows.
void TfOptions::Apply() {
    for (int I = 0; I < int(FOptions.size()); ++I) {
        if (FOptions[std::size_t(I)].Typ == vsButton) continue;
        if (ReadOptionControl(I, FParams[std::size_t(I)]) && FOptionChanged) FOptionChanged(I);
    }
}

void TfOptions::showEvent(QShowEvent* Event) {
    // Each showing starts from the stored values, dropping edits that were not applied. Updates
    // are off during the filling, so that the buttons are refreshed once at the end and not by
    // each row, as every refresh reads all the rows.
    FDoOnChange = false;
    for (int I = 0; I < int(FOptions.size()); ++I)
        if (FOptions[std::size_t(I)].Typ != vsButton) SetControl(I, FParams[std::size_t(I)]);
    FDoOnChange = true;
    RefreshButtons();
    TBaseForm::showEvent(Event);
}

// Opens the larger editor for a row. It starts from what the control holds now, including edits
// not yet applied, and an accepted result goes back only into the control. When the user cancels,
// P is simply dropped.
void TfOptions::EditOption(int I) {
    const TOption& O = FOptions[std::size_t(I)];
    TParam P = FParams[std::size_t(I)];
    ReadOptionControl(I, P);
    const std::u16string Caption = SpacedName(O.Name);
    bool Done = false;
    switch (O.Typ) {
    case vsString:
    case vsStrings:
        Done = GetString(Caption, P.Str, O.DefaultStr);
        break;
    case vsFilename:
        Done = SelectFile(P.Str, Caption, {}, false);
        break;
    case vsDirectory:
        Done = SelectFolder(P.Str, Caption);
        break;
    case vsTime:
        Done = GetTime(Caption, P.Num, O.Minimum, O.Default, O.Maximum);
        break;
    case vsColor: {
        // GetColor works on a TColor while the value is stored as a signed number, hence the local
        // copy. It is copied back even after a cancel, which does no harm because P is then
        // unused.
        TColor Color = TColor(std::uint32_t(P.Num));
        Done = GetColor(Caption, Color, TColor(std::uint32_t(O.Default)));
        P.Num = std::int32_t(Color);
        break;
    }
    case vsSpin:
        Done = GetNumber(Caption, P.Num, O.Minimum, O.Default, O.Maximum);
        break;
    default:
        break;
    }
    if (Done) SetControl(I, P);
}

// Fills the rows from the chosen list entry. Index 0, "Previous", keeps the copy of FParams, so it
// goes back to the values last applied. Nothing is stored until Apply.
void TfOptions::TemplateChosen(int Index) {
    const int N = int(FOptions.size());
    std::vector<TParam> Values(FParams.begin(), FParams.end());
    if (Index == 1)
        SetDefaultParams(FOptions, Values);
    else if (Index >= 2 && std::size_t(Index - 2) < FTemplates.size())
        Values = FTemplates[std::size_t(Index - 2)].Params;
    // The loop below reads a value for every option, so a template with fewer values is filled up
    // with empty ones and a longer one is cut.
    Values.resize(std::size_t(N));
    for (int I = 0; I < N; ++I)
        if (FOptions[std::size_t(I)].Typ != vsButton) SetControl(I, Values[std::size_t(I)]);
    RefreshButtons();
}

// Runs the dialog modally over the main window and returns whether it was closed with OK. Apply
// writes to Params and calls OptionChanged while the dialog is still open, so after a false result
// Params may have changed all the same.
bool ShowOptionsDialog(const QString& Caption, std::span<const TOption> Options,
                       std::span<TParam> Params, TOptionChanged OptionChanged,
                       std::vector<TOptionTemplate> Templates) {
    TfOptions Dialog(MainForm());
    Dialog.Setup(Caption, Options, Params, std::move(OptionChanged), std::move(Templates));
    return Dialog.exec() == mrOk;
}
