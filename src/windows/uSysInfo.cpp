/*
 * Shows system figures in one grid and memory and disk figures in another, both taken from
 * FSysInfo. A change goes into FSysInfo first, then Refresh rebuilds FInfoRows and FMemoryRows,
 * which the grids read through the callbacks set by FillGrid. A timer renews the CPU usage and the
 * memory figures every second, while the frequency is measured on opening and when another buffer
 * size is chosen. The window runs modally within ShowSysInfo.
 */
#include "windows/uSysInfo.h"
#include "graphics/uQtText.h"

#include "controls/uDialogButtons.h"
#include "controls/uFlatButton.h"
#include "controls/uGridView.h"
#include "files/uDictionary.h"
#include "files/uFiles.h"
#include "numbers/uOutputFormat.h"
#include "text/uCharset.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {

// Becomes null by itself when the form is destroyed, so SysInfoForm returns null once ShowSysInfo
// has ended.
QPointer<TfSysInfo> TheSysInfo;
// A measurement that failed once is not tried again in this run.
bool FrequencyFailed = false;
// The buffer of 64 KiB, 2^14 entries of 4 bytes.
constexpr int FirstSizeIndex = 14;

std::u16string Hz(std::int64_t Value) {
    return NumToText(Value, 0, ofDisplay) + u" Hz";
}

// A negative value stands for an unknown figure and shows as a question mark.
std::u16string Bytes(std::int64_t Value) {
    return Value < 0 ? u"?" : BytesToText(Value, ofDisplay);
}

std::vector<std::u16string> UsedFreeTotal(const std::u16string& Name, std::int64_t Free,
                                          std::int64_t Total) {
    // Used is worked out only from a known Free that does not exceed Total: 3 free of 8 gives 5
    // used. Otherwise it is -1 and shows as "?".
    const std::int64_t Used = Free >= 0 && Total >= Free ? Total - Free : -1;
    return {Name, Bytes(Used), Bytes(Free), Bytes(Total)};
}

// The callbacks keep a reference to Rows, so it must live as long as the grid is in use. Refresh
// assigns new contents to the same vectors, which the callbacks then see without being set again.
void FillGrid(TGridView* Grid, const std::vector<std::vector<std::u16string>>& Rows) {
    Grid->OnGetRowCount = [&Rows](TGridView&) { return int(Rows.size()); };
    Grid->OnGetData = [&Rows](TGridView&, std::u16string& Data, int Column, int Row, const TRect&) {
        // A cell outside the rows leaves Data untouched. A negative column turns into a huge
        // unsigned number and fails the same test.
        if (Row >= 0 && std::size_t(Row) < Rows.size() &&
            std::size_t(Column) < Rows[std::size_t(Row)].size()) {
            const std::u16string& Cell = Rows[std::size_t(Row)][std::size_t(Column)];
            // The first column names the figure, in the chosen language.
            Data = Column == 0 ? Translate(Cell) : Cell;
        }
    };
}

} // namespace

TfSysInfo::TfSysInfo(QWidget* Owner) : TBaseForm(Owner, QStringLiteral("fSysInfo")) {
    SetCaption(tr("System Info"));
    Sizeable = false;
    setFixedSize(520, 476);
    ViewInfo = new TGridView(this);
    ViewInfo->setObjectName("ViewInfo");
    ViewInfo->setGeometry(8, 8, 504, 262);
    ViewInfo->AddColumns({{u"Item Name", 150, taLeftJustify}, {u"Value", 330, taLeftJustify}});
    FillGrid(ViewInfo, FInfoRows);
    auto* LabelSize = new QLabel(tr("Frequency measured over:"), this);
    LabelSize->setGeometry(8, 280, 180, 22);
    ComboBoxSize = new QComboBox(this);
    ComboBoxSize->setObjectName("ComboBoxSize");
    ComboBoxSize->setGeometry(192, 278, 140, 24);
    ViewMemory = new TGridView(this);
    ViewMemory->setObjectName("ViewMemory");
    ViewMemory->setGeometry(8, 312, 504, 116);
    ViewMemory->AddColumns({{u"Memory", 150, taLeftJustify},
                            {u"Used", 110, taRightJustify},
                            {u"Free", 110, taRightJustify},
                            {u"Total", 110, taRightJustify}});
    FillGrid(ViewMemory, FMemoryRows);
    ButtonOK = new TFlatButton(this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->SetCaption(tr("&OK"));
    ButtonOK->SetModalResult(mrOk);
    ButtonOK->SetCancel(true);
    ButtonOK->setDefault(true);
    PlaceBottomRow(this, {ButtonOK});

    // Comes before the size box, whose entries depend on the available memory.
    FillSysInfo(FSysInfo);
    MeasureCPUUsage(FSysInfo);
    // Buffer sizes from 4 bytes, doubling up to below half the free physical memory.
    const std::int64_t Half = FSysInfo.MS.MemAvailable > 0 ? FSysInfo.MS.MemAvailable / 2 : 0;
    // The entry's index is the power of two: entry K stands for 4 << K bytes, so entry 14 is
    // 65536. With 8 GiB available, half is 2^32 and the last entry is K = 29, 2 GiB.
    // MeasureFrequency passes this index on, so the entries must keep their order.
    for (int K = 0; K < 40 && (std::int64_t(4) << K) < Half; ++K)
        ComboBoxSize->addItem(Q(BytesToText(std::int64_t(4) << K, ofDisplay)));
    // With fewer entries the largest is chosen, and with none the index is -1, no selection. The
    // signal is connected only afterwards, so this choice does not start a measurement of its own.
    ComboBoxSize->setCurrentIndex(std::min(FirstSizeIndex, ComboBoxSize->count() - 1));
    connect(ComboBoxSize, &QComboBox::currentIndexChanged, this, [this] {
        MeasureFrequency();
        Refresh();
    });
    MeasureFrequency();
    Refresh();
    FTimer = new QTimer(this);
    connect(FTimer, &QTimer::timeout, this, [this] {
        MeasureCPUUsage(FSysInfo);
        FSysInfo.MS = ParseMemInfo(ReadSystemFile("/proc/meminfo"));
        Refresh();
    });
    // The timer is a child of the form and ends with it.
    FTimer->start(1000);
    move(CenteredOver(Owner));
}

void TfSysInfo::MeasureFrequency() {
    // The tests run from left to right, so nothing is measured after an earlier failure or without
    // a selection. An empty box counts as a failure too. Both frequencies are then set to 0, so no
    // figure of a former buffer size remains.
    if (FrequencyFailed || ComboBoxSize->currentIndex() < 0 ||
        !MeasureCPUFrequency(FSysInfo, ComboBoxSize->currentIndex())) {
        FrequencyFailed = true;
        FSysInfo.CPUFrequency = 0;
        FSysInfo.PerformanceFrequency = 0;
    }
}

void TfSysInfo::Refresh() {
    const TSysInfo& S = FSysInfo;
    // Three fields of four bits each: a CPU value of hexadecimal F43 gives family 15, model 4 and
    // stepping 3.
    const int Family = int(S.CPU >> 8 & 15), Model = int(S.CPU >> 4 & 15),
              Stepping = int(S.CPU & 15);
    FInfoRows = {
        {u"OS Id", OSIdText(S.OS)},
        {u"CPU Id", CPUName(S.CPUStr, Family, Model)},
        {u"Family", NumToText(Family, 0, ofDisplay)},
        {u"Model", NumToText(Model, 0, ofDisplay)},
        {u"Stepping", NumToText(Stepping, 0, ofDisplay)},
        {u"Cores", NumToText(S.LogicalProcessorCount, 0, ofDisplay)},
        {u"CPU Name", UTF8ToText(S.CPUModelName)},
        {u"CPU Usage", NumToText(S.CPUUsage, 2, ofDisplay) + u"%"},
        {u"CPU Frequency", Hz(S.CPUFrequency)},
        {u"Counter Frequency", Hz(S.PerformanceFrequency)},
    };
    // Without a screen this row is missing, so the grid has 10 rows instead of 11; the count is
    // therefore taken from the vector below.
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
        FInfoRows.push_back({u"Display", NumToText(Screen->size().width(), 0, ofDisplay) + u" x " +
                                             NumToText(Screen->size().height(), 0, ofDisplay) +
                                             u", " + NumToText(Screen->depth(), 0, ofDisplay) +
                                             u" bits"});
    const TDiskSpace ProgramDisk = DiskSpace(ExeDir);
    const TDiskSpace UserDisk = DiskSpace(LocalAppDataDir);
    // The committed memory may exceed the limit. Free then stops at 0 and the larger figure serves
    // as the total: a limit of 8 with 10 committed shows 10 used, 0 free, 10 in total. If either
    // figure is unknown, used and free show "?".
    const std::int64_t CommitFree =
        S.MS.CommitLimit >= 0 && S.MS.CommittedAS >= 0
            ? std::max<std::int64_t>(S.MS.CommitLimit - S.MS.CommittedAS, 0)
            : -1;
    FMemoryRows = {
        UsedFreeTotal(u"Physical Memory", S.MS.MemAvailable, S.MS.MemTotal),
        UsedFreeTotal(u"Commit Charge", CommitFree, std::max(S.MS.CommitLimit, S.MS.CommittedAS)),
        UsedFreeTotal(u"Program Disk", ProgramDisk.Free, ProgramDisk.Total),
        UsedFreeTotal(u"Settings Disk", UserDisk.Free, UserDisk.Total),
    };
    // The counts are set after both vectors are rebuilt, and each grid gets its count before it is
    // told of the new data.
    ViewInfo->SetRowCount(int(FInfoRows.size()));
    ViewInfo->DataChanged();
    ViewMemory->SetRowCount(int(FMemoryRows.size()));
    ViewMemory->DataChanged();
}

void ShowSysInfo(QWidget* Owner) {
    TfSysInfo Form(Owner);
    TheSysInfo = &Form;
    // Blocks until the window closes, so the form can live on the stack; its timer keeps running
    // in the dialog's event loop.
    Form.exec();
}

TfSysInfo* SysInfoForm() {
    return TheSysInfo;
}
