/*
 * Runs a modal window over the shared message list and records the user's answers there. Execute
 * fills in the first entry and then blocks in exec; the arrow buttons, the index box and a given
 * answer move on through ShowItem, which fills text and buttons before Arrange measures them.
 * While the window is visible, an application-wide event filter restarts the quiet time on mouse
 * moves and follows the Shift key, and a timer closes the window once that time is used up.
 * TheDialog marks the running window, so that the presenter and ShowMessages do not open a second
 * one.
 */
#include "controls/uMsgDlg.h"

#include "controls/uFlatButton.h"
#include "controls/uFrameTimer.h"
#include "controls/uSounds.h"
#include "controls/uTranslateForms.h"
#include "files/uDictionary.h"
#include "files/uFiles.h"
#include "graphics/uColor.h"
#include "graphics/uQtText.h"
#include "graphics/uRasterBitmap.h"
#include "numbers/uInputFormat.h"
#include "numbers/uOutputFormat.h"
#include "numbers/uParserMsg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// Set for the time that Execute runs its modal loop, null otherwise. It does not own the dialog,
// which its creator holds.
TfMsgDlg* TheDialog = nullptr;

// Bottom row and text box measures, in pixels.
constexpr int Margin = 8;
constexpr int MemoLeft = 48;
constexpr int MemoTop = 62;
constexpr int ButtonHeight = 23;
constexpr int NarrowButton = 81;
constexpr int WidestNarrowCaption = 70;
// Room that the screen keeps around a tall message: the title bar, the browse rows and the
// bottom row.
constexpr int ScreenReserve = 128;
constexpr int ScrollBarRoom = 20;
// A parameter's colour walks the spectrum in steps of this many of its 1530 hues.
constexpr int ParamHueStep = 128;
constexpr int SpectrumHues = 1530;

QString StripAccelerator(QString Caption) {
    return Caption.remove(QLatin1Char('&'));
}

// Red goes into the lowest byte and blue into the third: red 255, green 128, blue 0 gives
// 0x0080FF.
TColor ColorOf(const QColor& C) {
    return TColor(C.red()) | TColor(C.green()) << 8 | TColor(C.blue()) << 16;
}

// A level without a picture yields a null pixmap, which empties the image label instead of leaving
// the previous entry's picture there.
QPixmap LevelPicture(const QStyle* Style, TMessageLevel Level) {
    constexpr int Size = 32;
    switch (Level) {
    case mlConfirmation:
        return Style->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(Size);
    case mlDebug:
        if (!QApplication::windowIcon().isNull()) return QApplication::windowIcon().pixmap(Size);
        return Style->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(Size);
    case mlInformation:
        return Style->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(Size);
    case mlWarning:
        return Style->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(Size);
    case mlError:
        return Style->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(Size);
    case mlFatalError:
        return QIcon::fromTheme(QStringLiteral("application-x-executable"),
                                Style->standardIcon(QStyle::SP_DesktopIcon))
            .pixmap(Size);
    default:
        return {};
    }
}

QLabel* MakeLabel(const char* Caption, QWidget* Parent, const QRect& Place) {
    auto* Label = new QLabel(QString::fromUtf8(Caption), Parent);
    Label->setGeometry(Place);
    return Label;
}

} // namespace

// Only the widgets of the two top rows get their final place here. The text box, the answer
// buttons and ButtonAll's position depend on the entry and are set by Arrange. Parent is the
// dialog throughout, so Qt deletes the widgets with it.
TfMsgDlg::TfMsgDlg(QWidget* Owner) : TBaseForm(Owner, "fMsgDlg") {
    Sizeable = false;
    SetBackground(baGradient);
    Image = MakeLabel("", this, {Margin, Margin, 32, 32});
    Image->setObjectName("Image");
    LabelMessage = MakeLabel("Message", this, {MemoLeft, 8, 50, 21});
    ButtonLeft = new TFlatButton(QStringLiteral("<"), this);
    ButtonLeft->setObjectName("ButtonLeft");
    ButtonLeft->setGeometry(100, 8, 21, 21);
    EditIndex = new QLineEdit(this);
    EditIndex->setObjectName("EditIndex");
    EditIndex->setGeometry(123, 8, 44, 21);
    ButtonRight = new TFlatButton(QStringLiteral(">"), this);
    ButtonRight->setObjectName("ButtonRight");
    ButtonRight->setGeometry(169, 8, 21, 21);
    LabelX = MakeLabel("/", this, {194, 8, 8, 21});
    PanelCount = new QLineEdit(this);
    PanelCount->setObjectName("PanelCount");
    PanelCount->setGeometry(204, 8, 44, 21);
    PanelCount->setReadOnly(true);
    PanelCount->setFocusPolicy(Qt::NoFocus);
    LabelCreated = MakeLabel("Created:", this, {258, 8, 52, 21});
    PanelCreated = MakeLabel("", this, {312, 8, 136, 21});
    PanelCreated->setObjectName("PanelCreated");
    LabelTimeLeft = MakeLabel("Time to Close:", this, {MemoLeft, 34, 80, 21});
    LabelTimeLeft->setObjectName("LabelTimeLeft");
    PanelTimeLeft = MakeLabel("", this, {130, 34, 70, 21});
    PanelTimeLeft->setObjectName("PanelTimeLeft");
    ButtonExit = new TFlatButton(QStringLiteral("&Close Program"), this);
    ButtonExit->setObjectName("ButtonExit");
    ButtonExit->setGeometry(338, 33, 110, ButtonHeight);
    MemoMsg = new QTextEdit(this);
    MemoMsg->setObjectName("MemoMsg");
    MemoMsg->setReadOnly(true);
    MemoMsg->setLineWrapMode(QTextEdit::NoWrap);
    // Arrange reads this margin back from the document when it converts between text size and box
    // size.
    MemoMsg->document()->setDocumentMargin(2);
    MemoMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ButtonAll = new TFlatButton(QStringLiteral("&Use Answer for All"), this);
    ButtonAll->setObjectName("ButtonAll");
    ButtonAll->SetAutoChange(true);
    ButtonAll->resize(140, ButtonHeight);
    // Without tracking, Qt reports mouse moves only while a button is held, and moving over the
    // dialog would not restart the quiet time. Answer buttons are made later and get the same
    // setting in AnswerButton.
    for (QWidget* W : findChildren<QWidget*>())
        W->setMouseTracking(true);
    setMouseTracking(true);

    Timer1 = new TFrameTimer(this);
    Timer1->SetEnabled(false);
    Timer1->SetInterval(1000);
    Timer1->OnTimer = [this](TFrameTimer*) { Timer1Timer(); };

    // ActItem is unsigned, so both arrows test the bound before they step: 0 - 1 would wrap to a
    // huge index.
    connect(ButtonLeft, &QPushButton::clicked, this, [this] {
        if (ActItem > 0) ShowItem(ActItem - 1);
    });
    connect(ButtonRight, &QPushButton::clicked, this, [this] {
        if (ActItem + 1 < MessageList().size()) ShowItem(ActItem + 1);
    });
    // textChanged also fires when the program sets the text; FFilling tells EditIndexChange to
    // ignore that.
    connect(EditIndex, &QLineEdit::textChanged, this, [this] { EditIndexChange(); });
    connect(ButtonExit, &QPushButton::clicked, this, [this] { ButtonExitClick(); });
}

TfMsgDlg::~TfMsgDlg() {
    if (TheDialog == this) TheDialog = nullptr;
}

TfMsgDlg* TfMsgDlg::OnScreen() {
    return TheDialog;
}

void TfMsgDlg::Execute(std::size_t Item) {
    // Also keeps size() - 1 below from wrapping around on an empty list.
    if (MessageList().empty()) return;
    TheDialog = this;
    // Must come before ShowItem, which already works out the remaining time from this reading.
    FQuietStart = PerformanceCounter();
    // An index past the end falls back to the last entry: 7 in a list of 5 shows index 4.
    ShowItem(std::min(Item, MessageList().size() - 1));
    // An owner not on screen yet (a message of the start-up) has no place to centre over.
    QWidget* Owner = parentWidget();
    // Centred only now, because ShowItem has just given the dialog its size.
    move(CenteredOver(Owner && Owner->isVisible() ? Owner : nullptr));
    Timer1->SetEnabled(true);
    // Blocks until accept, reject or closing. The timer has to be running before this line.
    exec();
    TheDialog = nullptr;
}

// The order matters: Arrange needs the text and the button widths of this entry, and Timer1Timer
// needs ActItem to be the new one. An index outside the list leaves the dialog as it was.
void TfMsgDlg::ShowItem(std::size_t Item) {
    const std::vector<TIgnore>& List = MessageList();
    if (Item >= List.size()) return;
    ActItem = Item;
    const TIgnore& Entry = List[Item];
    FFilling = true;
    PanelCount->setText(Q(NumToText(std::int64_t(List.size()), ofDisplay)));
    EditIndex->setText(Q(NumToText(std::int64_t(Item) + 1, ofDisplay)));
    FFilling = false;
    PanelCreated->setText(Q(DateTimeToText(Entry.DateTime, 0, ofDisplay)));
    SetCaption(Q(Translate(MessageLevelName(Entry.MsgType))));
    Image->setPixmap(LevelPicture(style(), Entry.MsgType));
    FillText(Entry);
    FillButtons(Entry);
    // A negative Res means not answered yet. An answered entry shows its old choice as pressed and
    // disabled buttons, so browsing back cannot change it.
    ButtonAll->SetDown(Entry.Ignore != iaNone);
    ButtonAll->setEnabled(Entry.Res < 0);
    Arrange(Entry);
    Timer1Timer();
    // Children of a dialog not yet shown count as invisible, so this moves the focus only when an
    // open dialog changes its entry. An entry without buttons leaves the first one hidden, and an
    // answered one leaves it disabled.
    if (!FButtons.empty() && FButtons[0]->isVisible() && FButtons[0]->isEnabled())
        FButtons[0]->setFocus();
}

// The text with its parameters in single quotes, each in bold and in a colour of its own,
// so that names stand out of the sentence around them. A "%" with a number that names no
// parameter stays a "%"; the number goes.
void TfMsgDlg::FillText(const TIgnore& Entry) {
    MemoMsg->clear();
    QTextCursor Cursor(MemoMsg->document());
    QTextCharFormat Plain;
    const TColor TextColor = ColorOf(MemoMsg->palette().color(QPalette::Text));
    // The text in the chosen language; the parameters are put in as they are.
    const std::u16string Text = TranslateMessage(Entry.Text);
    std::size_t I = 0;
    // Collects plain characters so that they go into the document in one piece, just before the
    // next parameter or at the end.
    std::u16string Run;
    while (I < Text.size()) {
        const char16_t C = Text[I];
        // A percent sign at the end of the text or before anything but a digit is ordinary text,
        // as in "50% done".
        if (C != u'%' || I + 1 >= Text.size() || Text[I + 1] < u'0' || Text[I + 1] > u'9') {
            Run += C;
            ++I;
            continue;
        }
        std::size_t End = I + 1;
        std::uint64_t Number = 0;
        while (End < Text.size() && Text[End] >= u'0' && Text[End] <= u'9') {
            // Stops growing once the number is past the last parameter, so a long row of digits
            // cannot overflow, while End still runs over all of them. With two parameters "%12345"
            // gives 1, then 12, stays at 12 and is refused below.
            if (Number <= Entry.Param.size()) Number = Number * 10 + (Text[End] - u'0');
            ++End;
        }
        if (Number < 1 || Number > Entry.Param.size()) {
            Run += u'%';
            I = End;
            continue;
        }
        // The text before the parameter has to be in the document first, since the cursor only
        // appends.
        Cursor.insertText(Q(Run), Plain);
        Run.clear();
        QTextCharFormat Param;
        Param.setFontWeight(QFont::Bold);
        // Parameter 1 gets hue 0, parameter 2 hue 128 and parameter 12 hue 1408; parameter 13
        // would be 1536 and wraps to 6, so neighbours stay well apart.
        const int Hue = int((Number - 1) * ParamHueStep % SpectrumHues);
        // Mixed with the palette's text colour, so the result follows a light or dark colour
        // scheme.
        Param.setForeground(ToQColor(MixColors(SpectrumColor(Hue), TextColor)));
        // Inserted without another scan, so a "%1" inside a file name, for example, stays as it
        // is.
        Cursor.insertText(QLatin1Char('\'') + Q(Entry.Param[Number - 1]) + QLatin1Char('\''),
                          Param);
        I = End;
    }
    Cursor.insertText(Q(Run), Plain);
    // A text that has to scroll is shown from its first line.
    MemoMsg->moveCursor(QTextCursor::Start);
}

// Makes the missing buttons up to Index and never removes any, so a button's position in FButtons
// is fixed for the dialog's life. That is why the click handler can keep its index by value.
TFlatButton* TfMsgDlg::AnswerButton(std::size_t Index) {
    while (FButtons.size() <= Index) {
        auto* Button = new TFlatButton(this);
        Button->setObjectName(QStringLiteral("Button%1").arg(FButtons.size()));
        Button->setMouseTracking(true);
        const std::size_t I = FButtons.size();
        connect(Button, &QPushButton::clicked, this, [this, I] { ButtonClick(I); });
        FButtons.push_back(Button);
    }
    return FButtons[Index];
}

void TfMsgDlg::FillButtons(const TIgnore& Entry) {
    const QFontMetrics Metrics(font());
    // The tab order runs from ButtonAll through the answers in their listed order.
    QWidget* Previous = ButtonAll;
    for (std::size_t I = 0; I < Entry.Buttons.size(); ++I) {
        TFlatButton* Button = AnswerButton(I);
        const QString Caption = Q(Translate(Entry.Buttons[I]));
        Button->SetCaption(Caption);
        // The caption is translated here, so the window's first showing leaves it alone.
        MarkTranslated(Button);
        const int Width = Metrics.horizontalAdvance(StripAccelerator(Caption));
        // Captions up to 70 pixels share the 81-pixel button, and a caption of 71 gives 71 + 10 =
        // 81, so the widths grow from there without a jump.
        Button->resize(Width > WidestNarrowCaption ? Width + 10 : NarrowButton, ButtonHeight);
        // The first answer is the default button and the last one the cancel button; a single
        // answer is both.
        Button->setDefault(I == 0);
        Button->SetCancel(I + 1 == Entry.Buttons.size());
        // A negative Res equals no index, so an unanswered entry has no pressed button.
        Button->SetDown(int(I) == Entry.Res);
        Button->setEnabled(Entry.Res < 0);
        Button->show();
        setTabOrder(Previous, Button);
        Previous = Button;
    }
    // Buttons left from an entry with more answers. They must give up their default and cancel
    // roles too, or a hidden button could still hold one: after three answers, a single-answer
    // entry retires indexes 1 and 2.
    for (std::size_t I = Entry.Buttons.size(); I < FButtons.size(); ++I) {
        FButtons[I]->hide();
        FButtons[I]->SetCancel(false);
        FButtons[I]->setDefault(false);
    }
}

// The dialog is as wide as its longest line or its row of buttons needs and as high as its
// text, within the work area of its monitor; a text too tall for it scrolls.
void TfMsgDlg::Arrange(const TIgnore& Entry) {
    const QRect Area =
        (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
    const int FrameHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int FrameWidth = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const QFontMetrics Metrics(MemoMsg->font());
    // The box does not wrap, so its line count is the number of line breaks plus one. The
    // parameters are put in first because they may contain line breaks themselves.
    const QStringList Lines =
        Q(ReplaceParams(TranslateMessage(Entry.Text), Entry.Param)).split(QLatin1Char('\n'));

    // The row with the creation time sets the least width. QRect::right is left + width - 1, hence
    // the + 1: 312 + 136 + 8 = 456.
    int Width = PanelCreated->geometry().right() + 1 + Margin;
    // Parameters are bold, so the text is measured as the box lays it out, unwrapped.
    const std::unique_ptr<QTextDocument> Unwrapped(MemoMsg->document()->clone());
    // A width of -1 turns wrapping off. It is set on a copy so that the shown document keeps its
    // layout.
    Unwrapped->setTextWidth(-1);
    const int InnerMargins = 2 * int(MemoMsg->document()->documentMargin());
    const int MemoFrame = 2 * MemoMsg->frameWidth() + InnerMargins;
    const int TextWidth = int(std::ceil(Unwrapped->idealWidth())) - InnerMargins;
    Width = std::max(Width, MemoLeft + TextWidth + std::max(12, MemoFrame + 2));
    int Buttons = 0;
    for (std::size_t I = 0; I < Entry.Buttons.size(); ++I)
        Buttons += FButtons[I]->width() + Margin;
    Width = std::max(Width, MemoLeft + Buttons);
    // ButtonAll shares the bottom row with the answers: two narrow buttons need 8 + 140 + 8 + 2 *
    // (81 + 8) = 334 pixels.
    Width = std::max(Width, Margin + ButtonAll->width() + Margin + Buttons);

    const int LineHeight = Metrics.lineSpacing();
    // One spare line below the text and never fewer than three: one line of text gets three, five
    // lines get six.
    int TextLines = std::max<int>(int(Lines.size()) + 1, 3);
    // At least one line even on a very low screen. A work area of 1040 with a title bar of 30 and
    // lines of 16 leaves (1040 - 60 - 128 - 62) / 16 = 49 lines.
    const int MaxLines =
        std::max(1, (Area.height() - 2 * FrameHeight - ScreenReserve - MemoTop) / LineHeight);
    const bool Cut = TextLines > MaxLines;
    if (Cut) {
        TextLines = MaxLines;
        // Widened so that the vertical scroll bar takes no room from the text.
        Width += ScrollBarRoom;
    }
    MemoMsg->setVerticalScrollBarPolicy(Cut ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Only a line wider than the screen scrolls sideways.
    const int MaxWidth = Area.width() - 2 * FrameWidth;
    // Has to compare the wanted width, before it is cut to the screen below; afterwards it could
    // never be larger.
    MemoMsg->setHorizontalScrollBarPolicy(Width > MaxWidth ? Qt::ScrollBarAsNeeded
                                                           : Qt::ScrollBarAlwaysOff);
    Width = std::min(Width, MaxWidth);

    const int MemoHeight = TextLines * LineHeight + MemoFrame;
    MemoMsg->setGeometry(MemoLeft, MemoTop, Width - MemoLeft - Margin, MemoHeight);
    const int RowTop = MemoTop + MemoHeight + Margin;
    ButtonAll->move(Margin, RowTop);
    int Right = Width - Margin;
    for (std::size_t I = Entry.Buttons.size(); I-- > 0;) {
        Right -= FButtons[I]->width();
        FButtons[I]->move(Right, RowTop);
        Right -= Margin;
    }
    setFixedSize(Width, RowTop + ButtonHeight + Margin);
}

void TfMsgDlg::ButtonClick(std::size_t Index) {
    // ShiftDown follows only key events that reach this window. Asking the keyboard as well
    // catches a Shift that was pressed before the dialog had the focus.
    const bool Shift =
        ShiftDown || QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    const TIgnoreAll ForAll = !ButtonAll->Down() ? iaNone : Shift ? iaAll : iaSame;
    // A result of zero or more is the entry to show next in this same window; a negative one ends
    // the dialog.
    const int Next = AnswerMessage(ActItem, int(Index), ForAll);
    if (Next >= 0)
        ShowItem(std::size_t(Next));
    else
        accept();
}

// Shift or a run without a main window ends the process at once; otherwise the main window
// is asked to close, which may still ask to save the documents.
void TfMsgDlg::ButtonExitClick() {
    QWidget* Main = MainForm();
    // _Exit skips destructors, exit handlers and the flushing of streams, so nothing is saved on
    // this way out.
    if (ShiftDown || !Main) std::_Exit(1);
    reject();
    // Delayed to the event loop so that this click handler returns before the main window closes.
    // With Main as context the call is dropped if that window is gone by then.
    QTimer::singleShot(0, Main, [Main] { Main->close(); });
}

// The box counts from 1, ActItem from 0. Text that gives no other entry leaves the dialog alone,
// and what the parser reports goes into a local list that is dropped.
void TfMsgDlg::EditIndexChange() {
    if (FFilling) return;
    const std::size_t Count = MessageList().size();
    if (Count == 0) return;
    TParserMessages Problems;
    const std::int32_t Number =
        TextToInt(U(EditIndex->text()), ifDisplay, 1, std::int32_t(ActItem + 1),
                  std::int32_t(std::min<std::size_t>(Count, INT32_MAX)), 1, &Problems);
    // This also ends the nested call made when the typed text is put back below: ShowItem has
    // cleared FFilling by then, but ActItem already matches the number.
    if (std::size_t(Number) - 1 == ActItem) return;
    // The box keeps what the user typed; the rest of the dialog follows it.
    FFilling = true;
    const QString Typed = EditIndex->text();
    ShowItem(std::size_t(Number) - 1);
    EditIndex->setText(Typed);
    FFilling = false;
}

// Runs on each tick and at the end of ShowItem, so the panel is right at once for a new entry. A
// TimeLeft of zero means no limit: the panel is empty and the dialog stays.
void TfMsgDlg::Timer1Timer() {
    const TIgnore& Entry = MessageList().at(ActItem);
    if (Entry.TimeLeft == 0) {
        PanelTimeLeft->clear();
        return;
    }
    // Multiplied before dividing to keep the fractions of a second; the lower bound of 1 avoids a
    // division by zero. With 30 seconds allowed and 12500 ms quiet, 17500 ms remain.
    const std::int64_t QuietMs = (PerformanceCounter() - FQuietStart) * 1000 /
                                 std::max<std::int64_t>(PerformanceFrequency(), 1);
    const std::int64_t Ms = std::int64_t(Entry.TimeLeft) * 1000 - QuietMs;
    PanelTimeLeft->setText(
        Q(MsToText(std::max<std::int64_t>(Ms, 0), tdMinSec, 0, false, ofDisplay)));
    // Execute gets here once before the dialog is visible, when there is nothing to close yet.
    // Closing this way records no answer.
    if (Ms <= 0 && isVisible()) reject();
}

void TfMsgDlg::SetShiftDown(bool Down) {
    // A held key repeats its press event; only a real change translates and sets the captions
    // again.
    if (Down == ShiftDown) return;
    ShiftDown = Down;
    // The captions change while Shift is held, after the window was translated.
    ButtonAll->SetCaption(Q(Translate(Down ? u"Never Show" : u"&Use Answer for All")));
    ButtonExit->SetCaption(Q(Translate(Down ? u"Terminate" : u"&Close Program")));
}

// Installed on the application, so it sees the events of every object; those outside this window
// pass untouched. Returning false lets an event go on to its receiver.
bool TfMsgDlg::eventFilter(QObject* Watched, QEvent* Event) {
    auto* W = qobject_cast<QWidget*>(Watched);
    if (!W || W->window() != this) return false;
    switch (Event->type()) {
    case QEvent::MouseMove:
        // Each movement gives the entry its full quiet time again.
        FQuietStart = PerformanceCounter();
        break;
    case QEvent::MouseButtonPress:
        // The time panel is the handle that keeps the dialog open as long as it is read.
        if (W == LabelTimeLeft || W == PanelTimeLeft) {
            // Stops the clock until the next Execute. Swallowing the press keeps it from
            // travelling on from the label to mousePressEvent, which would set the entry's time to
            // zero.
            Timer1->SetEnabled(false);
            return true;
        }
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Shift)
            SetShiftDown(Event->type() == QEvent::KeyPress);
        break;
    default:
        break;
    }
    return false;
}

// The filter is in place only while the dialog is visible; hideEvent takes it out again and stops
// the clock.
void TfMsgDlg::showEvent(QShowEvent* Event) {
    qApp->installEventFilter(this);
    TBaseForm::showEvent(Event);
}

void TfMsgDlg::hideEvent(QHideEvent* Event) {
    Timer1->SetEnabled(false);
    qApp->removeEventFilter(this);
    TBaseForm::hideEvent(Event);
}

// A click on the dialog itself keeps the shown message on screen until it is answered.
void TfMsgDlg::mousePressEvent(QMouseEvent* Event) {
    SetMessageTimeLeft(ActItem, 0);
    // Empties the time panel now instead of at the next tick.
    Timer1Timer();
    TBaseForm::mousePressEvent(Event);
}

// Returns -1 even after an answer, because ButtonClick has already recorded it through
// AnswerMessage. The sound is started first, since Execute blocks until the dialog closes.
int TMsgDlgPresenter::Present(const TMessage& Message) {
    if (TfMsgDlg::OnScreen()) return -1;
    PlayMessageSound(Message.MsgType);
    TfMsgDlg Dialog(ActiveForm());
    Dialog.Execute(Message.Index);
    return -1;
}

void TMsgDlgPresenter::RunOnPresentingThread(const std::function<void()>& Call) {
    QCoreApplication* App = QCoreApplication::instance();
    // A blocking queued call to the current thread would wait for itself forever, so on the
    // interface thread, or without an application, Call runs directly.
    if (!App || QThread::currentThread() == App->thread()) {
        Call();
        return;
    }
    // Call can be captured by reference because this frame waits until it has run.
    QMetaObject::invokeMethod(
        App, [&Call] { Call(); }, Qt::BlockingQueuedConnection);
}

TMsgDlgPresenter& MsgDlgPresenter() {
    static TMsgDlgPresenter Presenter;
    return Presenter;
}

void ShowMessages() {
    // Without this test size() - 1 below would wrap around.
    if (MessageList().empty()) {
        Information(u"No message found.");
        return;
    }
    if (TfMsgDlg::OnScreen()) return;
    TfMsgDlg Dialog(ActiveForm());
    Dialog.Execute(MessageList().size() - 1);
}

// Any result other than mbYes keeps the file and returns false.
bool DeleteFileDialog(const std::u16string& FileName) {
    if (MsgDlg(u"Delete file %1.", {FileName}, QuietSeconds, DlgButtons({mbYes, mbNo}),
               mlConfirmation) != mbYes)
        return false;
    return DeleteFileLogged(FileName);
}
