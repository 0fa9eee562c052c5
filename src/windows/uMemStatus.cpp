/*
 * Shows memory figures in three columns, the newest sample on the left, and highlights values that
 * differ from the sample before. Each timer tick runs Sample, which shifts the history, takes new
 * figures and calls Show to refill the labels. The timer runs only while the window is visible and
 * its Run button is down; RunChanged applies that rule on a click or a show, and hiding stops the
 * timer.
 */
#include "windows/uMemStatus.h"
#include "graphics/uQtText.h"

#include "controls/uFlatButton.h"
#include "files/uSysInfoData.h"
#include "numbers/uOutputFormat.h"

#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QTimer>

namespace {

// Becomes null by itself when the window is deleted, so the tests below never follow a dangling
// pointer.
QPointer<TfMemStatus> TheMemStatus;

constexpr int SampleMs = 1000;

} // namespace

// The order must match the list in TakeMemSample: the row index picks both the name here and the
// figure in a sample.
const std::array<TMemStatusRow, MemStatusRows> MemStatusRowNames = {{
    {u"VmSize", u"Address space the program has reserved"},
    {u"VmPeak", u"Largest address space the program has had"},
    {u"VmRSS", u"Memory of the program held in RAM"},
    {u"VmHWM", u"Most RAM the program has held"},
    {u"RssAnon", u"RAM holding the program's own data"},
    {u"RssFile", u"RAM holding the program file, libraries and mapped files"},
    {u"VmData", u"Size of the data segments and the heap"},
    {u"VmStk", u"Size of the main thread's stack"},
    {u"VmSwap", u"Memory of the program moved out to swap"},
    {u"HeapInUse", u"Bytes the memory allocator has handed out"},
    {u"HeapFree", u"Free bytes the memory allocator keeps for later"},
    {u"MemAvailable", u"Memory of the machine available for starting programs"},
}};

TMemSample TakeMemSample() {
    const TMemoryFigures F = MemoryFigures();
    const TProcessMemory& P = F.Process;
    // Values are matched to rows by position alone; two swapped entries would still compile but
    // appear under the wrong names.
    return {P.VmSize, P.VmPeak, P.VmRSS,  P.VmHWM,     P.RssAnon,  P.RssFile,
            P.VmData, P.VmStk,  P.VmSwap, F.HeapInUse, F.HeapFree, F.MemAvailable};
}

TfMemStatus::TfMemStatus(QWidget* Owner) : TBaseForm(Owner, QStringLiteral("fMemStatus")) {
    SetCaption(tr("Memory Status"));
    Sizeable = false;
    setWindowFlag(Qt::WindowStaysOnTopHint);
    ButtonsTakeNoEnter();
    // Rows are 24 pixels apart below a margin of 8, so twelve rows give 8 + 12 * 24 = 296, and the
    // buttons go in the 40 pixels below.
    const int Bottom = 8 + MemStatusRows * 24;
    // The values are bytes of a machine with gigabytes, wider than a column of 72 pixels.
    setFixedSize(456, Bottom + 40);
    for (int R = 0; R < MemStatusRows; ++R) {
        auto* Name = new QLabel(Q(MemStatusRowNames[std::size_t(R)].Name), this);
        Name->setGeometry(8, 8 + R * 24, 132, 16);
        Name->setToolTip(Q(MemStatusRowNames[std::size_t(R)].Hint));
        for (int C = 0; C < 3; ++C) {
            auto* Value = new QLabel(this);
            // The last column starts at 144 + 2 * 104 = 352 and ends at 448, which leaves a margin
            // of 8 in the width of 456.
            Value->setGeometry(144 + C * 104, 8 + R * 24, 96, 16);
            Value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A label does not paint its background by default, and the highlight set in Show
            // would stay invisible.
            Value->setAutoFillBackground(true);
            Value->setToolTip(Name->toolTip());
            Values[std::size_t(R)][std::size_t(C)] = Value;
        }
    }
    ButtonRun = new TFlatButton(this);
    ButtonRun->setObjectName("ButtonRun");
    ButtonRun->SetCaption(tr("&Run"));
    ButtonRun->SetAutoChange(true);
    // Starting with the button down makes the first show begin sampling.
    ButtonRun->SetDown(true);
    ButtonRun->setGeometry(8, Bottom + 8, 76, 24);
    ButtonOK = new TFlatButton(this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->SetCaption(tr("&OK"));
    ButtonOK->SetCancel(true);
    ButtonOK->setGeometry(width() - 84, Bottom + 8, 76, 24);
    connect(ButtonRun, &QPushButton::clicked, this, [this] { RunChanged(); });
    connect(ButtonOK, &QPushButton::clicked, this, [this] { close(); });
    FTimer = new QTimer(this);
    FTimer->setInterval(SampleMs);
    connect(FTimer, &QTimer::timeout, this, [this] { Sample(); });
    move(CenteredOver(Owner));
}

bool TfMemStatus::Running() const {
    return ButtonRun->Down();
}

void TfMemStatus::RunChanged() {
    if (Running() && isVisible()) {
        // Sampling at once fills the newest column without waiting a full interval for the first
        // tick.
        Sample();
        FTimer->start();
    } else {
        FTimer->stop();
    }
}

void TfMemStatus::Sample() {
    // The shift goes from the oldest column to the newest; the other order would copy one sample
    // into all the older places.
    FSamples[2] = FSamples[1];
    FSamples[1] = FSamples[0];
    FSamples[0] = TakeMemSample();
    FSampleCount = std::min(FSampleCount + 1, 3);
    Show();
}

void TfMemStatus::Show() {
    for (std::size_t R = 0; R < MemStatusRows; ++R)
        for (std::size_t C = 0; C < 3; ++C) {
            QLabel* Label = Values[R][C];
            // Columns that have no sample yet stay blank.
            if (int(C) >= FSampleCount) {
                Label->clear();
                continue;
            }
            const std::int64_t V = FSamples[C][R];
            // A negative figure appears as a question mark instead of a number.
            Label->setText(V < 0 ? QStringLiteral("?") : Q(NumToText(V, 0, ofDisplay)));
            // Each value is compared with the next older column, so the oldest sample on show is
            // never highlighted. With 500, 500, 400 from left to right, only the middle value is
            // marked.
            const bool Changed = int(C) + 1 < FSampleCount && V != FSamples[C + 1][R];
            QPalette P = Label->palette();
            P.setColor(QPalette::Window,
                       palette().color(Changed ? QPalette::Highlight : QPalette::Button));
            P.setColor(QPalette::WindowText,
                       palette().color(Changed ? QPalette::HighlightedText : QPalette::ButtonText));
            Label->setPalette(P);
        }
}

void TfMemStatus::showEvent(QShowEvent* Event) {
    TBaseForm::showEvent(Event);
    // Qt already reports the window as visible during its show event, so the test in RunChanged
    // passes.
    RunChanged();
}

void TfMemStatus::hideEvent(QHideEvent* Event) {
    TBaseForm::hideEvent(Event);
    // The Run button keeps its state, so a later show resumes sampling if it was down.
    FTimer->stop();
}

void ShowMemStatus(QWidget* Owner) {
    // A window that has closed waits for its deletion; a new one takes its place.
    if (!TheMemStatus || !TheMemStatus->isVisible()) {
        TheMemStatus = new TfMemStatus(Owner);
        TheMemStatus->setAttribute(Qt::WA_DeleteOnClose);
    }
    TheMemStatus->show();
    // A window that is already open is brought to the front instead of being made twice.
    TheMemStatus->raise();
}

TfMemStatus* MemStatusForm() {
    // A closed window still waiting for deletion counts as none.
    return TheMemStatus && TheMemStatus->isVisible() ? TheMemStatus.data() : nullptr;
}
