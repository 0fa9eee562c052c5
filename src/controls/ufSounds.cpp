/*
 * Shows the program's sound events in a modal grid and edits them in FCopy, a working copy matched
 * to Sounds() by row number. FillCopy builds the copy, the grid's callbacks draw from it, and the
 * menu commands change the rows SelectedRows returns, then call Changed. Nothing reaches Sounds()
 * until Apply writes the rows back by index, so the order of both lists must stay the same while
 * the dialog is open. SoundsDialog points to the open dialog and keeps a second one from being
 * made.
 */
#include "controls/ufSounds.h"
#include "graphics/uQtText.h"

#include "controls/uAPI.h"
#include "controls/uDialogButtons.h"
#include "controls/uFlatButton.h"
#include "controls/uGridView.h"
#include "controls/uMenus.h"
#include "controls/uSounds.h"
#include "files/uConfigFile.h"
#include "files/uDictionary.h"
#include "files/uFiles.h"
#include "numbers/uOutputFormat.h"

#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace {

// The values are column indexes, so their order has to match the AddColumns call in the
// constructor; CellText and the strike-out test depend on it.
enum TSoundColumn : int { scEvent, scEnabled, scFileName, scLength };

TfSounds* SoundsDialog = nullptr;

} // namespace

TfSounds::TfSounds(QWidget* Owner) : TBaseForm(Owner, "fSounds") {
    setWindowTitle(tr("Sounds"));
    setMinimumSize(458, 160);
    resize(520, 260);
    ViewSounds = new TGridView(this);
    ViewSounds->setObjectName("ViewSounds");
    ViewSounds->AddColumns({{u"Event", 114, taLeftJustify},
                            {u"Enabled", 56, taLeftJustify},
                            {u"File Name", 220, taLeftJustify},
                            {u"Length", 64, taRightJustify}});
    ViewSounds->OnGetRowCount = [this](TGridView&) { return int(FCopy.size()); };
    ViewSounds->OnGetData = [this](TGridView& Sender, std::u16string& Data, int Column, int Row,
                                   const TRect& Rect) {
        // A rectangle without width means that only the text is wanted, so the canvas and its font
        // are left alone.
        const bool Drawing = Rect.Right > Rect.Left;
        Data = CellText(Column, Row);
        if (!Drawing || Row < 0 || Row >= int(FCopy.size())) return;
        // A disabled event and a missing file are struck out; the view draws the text with
        // its canvas's font right after asking for it.
        const TSoundCopy& C = FCopy[std::size_t(Row)];
        QPainter& Canvas = Sender.Bitmap().Canvas();
        QFont Font = Canvas.font();
        // The flag is set to false as well as true; otherwise a struck-out cell would pass its
        // font on to the cells drawn after it.
        Font.setStrikeOut((Column == scEvent && !C.Enabled) || (Column == scFileName && !C.Exists));
        Canvas.setFont(Font);
    };
    ViewSounds->OnDblClick = [this](TGridView&) { Preview(); };
    ViewSounds->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    QAction* Preview1 = PopupMenu->addAction(tr("Preview"));
    Preview1->setObjectName("Preview1");
    PopupMenu->setDefaultAction(Preview1);
    Enable1 = PopupMenu->addAction(tr("Enable"));
    Enable1->setObjectName("Enable1");
    Disable1 = PopupMenu->addAction(tr("Disable"));
    Disable1->setObjectName("Disable1");
    for (QAction* A : {Enable1, Disable1})
        A->setCheckable(true);
    QAction* Select1 = PopupMenu->addAction(tr("Select..."));
    Select1->setObjectName("Select1");
    QAction* SetDefault1 = PopupMenu->addAction(tr("Set Default"));
    SetDefault1->setObjectName("SetDefault1");
    QAction* SetBeep1 = PopupMenu->addAction(tr("Set Beep"));
    SetBeep1->setObjectName("SetBeep1");
    connect(Preview1, &QAction::triggered, this, [this] { Preview(); });
    connect(Enable1, &QAction::triggered, this, [this] { SetEnabled(true); });
    connect(Disable1, &QAction::triggered, this, [this] { SetEnabled(false); });
    connect(Select1, &QAction::triggered, this, [this] { Select(); });
    connect(SetDefault1, &QAction::triggered, this, [this] { SetDefault(); });
    connect(SetBeep1, &QAction::triggered, this, [this] { SetBeep(); });
    connect(PopupMenu, &QMenu::aboutToShow, this, [this] { MenuOpening(); });
    MenuOwnerDraw(PopupMenu);
    connect(ViewSounds, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { PopupMenu->popup(ViewSounds->mapToGlobal(At)); });

    const TDialogButtons OkCancel = AddOkCancel(this, [this] { Apply(); });
    ButtonOk = OkCancel.Ok;
    ButtonCancel = OkCancel.Cancel;
    ButtonApply = new TFlatButton(tr("&Apply"), this);
    ButtonApply->setObjectName("ButtonApply");
    connect(ButtonApply, &QPushButton::clicked, this, [this] { Apply(); });
    // One handler serves both directions: with Save true it stores the window position and the
    // grid's layout. The destructor calls it that way.
    SetOnRWOptions([this](QObject*, bool Save) {
        RWFormPos(Save);
        if (MainIni) ViewSounds->Serialize(*MainIni, Save);
    });
    // Filling comes last because it sets the row count and refreshes the grid, which needs the
    // callbacks installed above.
    FillCopy();
}

TfSounds::~TfSounds() {
    // This runs in the destructor's body, while FCopy and the grid still exist; the handler uses
    // the grid, whose callbacks read FCopy.
    if (OnRWOptions()) OnRWOptions()(this, true);
}

void TfSounds::resizeEvent(QResizeEvent* Event) {
    TBaseForm::resizeEvent(Event);
    ViewSounds->setGeometry(8, 8, width() - 16, height() - 48);
    // The file name takes the room the other columns leave.
    ViewSounds->SetColumnWidth(scFileName, std::max(64, ViewSounds->width() - 114 - 56 - 64 - 20));
    PlaceBottomRow(this, {ButtonApply, ButtonCancel, ButtonOk});
}

void TfSounds::FillCopy() {
    FCopy.clear();
    for (const TSound& S : Sounds()) {
        TSoundCopy C;
        C.Enabled = S.Enabled;
        // The row is added before SetFile, which finds it by index, and the wave is assigned after
        // SetFile, which resets it. In another order the wave already loaded would be lost.
        FCopy.push_back(C);
        SetFile(int(FCopy.size()) - 1, S.FileName);
        FCopy.back().Wave = S.Wave;
    }
    ViewSounds->SetRowCount(int(FCopy.size()));
    ViewSounds->DataChanged();
}

void TfSounds::SetFile(int Row, const TFileName& FileName) {
    TSoundCopy& C = FCopy[std::size_t(Row)];
    C.FileName = FileName;
    C.Wave.reset();
    // Exists is settled before Length, which depends on it: an empty name or a missing file gets
    // length 0 and no file is opened for measuring.
    C.Exists = FileName.empty() || FileExistsEx(ExpandDir(FileName));
    C.Length = FileName.empty() || !C.Exists ? 0 : GetWaveLength(ExpandDir(FileName));
}

void TfSounds::Apply() {
    std::vector<TSound>& List = Sounds();
    // Only file, wave and switch are written; an event's name and default file stay as they are.
    // The double bound stops at the shorter list.
    for (std::size_t I = 0; I < FCopy.size() && I < List.size(); ++I) {
        List[I].FileName = FCopy[I].FileName;
        List[I].Wave = FCopy[I].Wave;
        List[I].Enabled = FCopy[I].Enabled;
    }
    // FChanged is set by Changed alone, so applying an unedited copy does not announce new
    // settings.
    if (FChanged) SoundSettingsChanged();
}

std::vector<int> TfSounds::SelectedRows() const {
    std::vector<int> Rows;
    for (int R = 0; R < int(FCopy.size()); ++R)
        if (ViewSounds->Selected(R)) Rows.push_back(R);
    const int Current = ViewSounds->ActualRow();
    // The current row stands in only when nothing is selected. With no valid current row either,
    // the result is empty and the commands touch no row. Rows come in ascending order.
    if (Rows.empty() && Current >= 0 && Current < int(FCopy.size())) Rows.push_back(Current);
    return Rows;
}

void TfSounds::Changed() {
    FChanged = true;
    ViewSounds->DataChanged();
}

void TfSounds::Preview() {
    for (int R : SelectedRows()) {
        // The file is taken from the copy, so a choice can be heard before it is applied, and a
        // disabled event is played too.
        const TSoundCopy& C = FCopy[std::size_t(R)];
        if (C.FileName.empty())
            PlayWinSound(u".Default");
        else
            PlaySoundFile(C.FileName);
    }
}

void TfSounds::SetEnabled(bool Enabled) {
    for (int R : SelectedRows())
        FCopy[std::size_t(R)].Enabled = Enabled;
    Changed();
}

void TfSounds::Select() {
    const std::vector<int> Rows = SelectedRows();
    if (Rows.empty()) return;
    // The file dialog starts from the first selected row's file, and the one file chosen then goes
    // to all the selected rows. Cancelling leaves every row as it was.
    TFileName FileName = FCopy[std::size_t(Rows.front())].FileName;
    if (!SelectFile(FileName, {}, SoundFilter() + u"|" + AllFilesFilter(), false)) return;
    for (int R : Rows) {
        SetFile(R, FileName);
        // Each row gets a wave object of its own. If reading fails, the row keeps the new name and
        // the null wave that SetFile left.
        auto Wave = std::make_shared<TWave>();
        if (Wave->ReadFromFile(ExpandDir(FileName))) FCopy[std::size_t(R)].Wave = std::move(Wave);
    }
    Changed();
}

void TfSounds::SetDefault() {
    // The default names come from the live list, but they are put into the copy, so they too wait
    // for Apply.
    const std::vector<TSound>& List = Sounds();
    for (int R : SelectedRows())
        if (std::size_t(R) < List.size()) SetFile(R, List[std::size_t(R)].DefaultFileName);
    Changed();
}

void TfSounds::SetBeep() {
    // The empty name stands for the desktop's sound; Preview plays it as ".Default".
    for (int R : SelectedRows())
        SetFile(R, {});
    Changed();
}

void TfSounds::MenuOpening() {
    // The check marks describe the current row only, though the commands may act on several
    // selected rows. Without a current row both entries are disabled and unchecked.
    const int Current = ViewSounds->ActualRow();
    const bool Valid = Current >= 0 && Current < int(FCopy.size());
    Enable1->setEnabled(Valid);
    Disable1->setEnabled(Valid);
    Enable1->setChecked(Valid && FCopy[std::size_t(Current)].Enabled);
    Disable1->setChecked(Valid && !FCopy[std::size_t(Current)].Enabled);
}

std::u16string TfSounds::CellText(int Column, int Row) const {
    // The event name is read from Sounds() and the other columns from FCopy, so a row has to exist
    // in both.
    if (Row < 0 || Row >= int(FCopy.size()) || std::size_t(Row) >= Sounds().size()) return {};
    const TSoundCopy& C = FCopy[std::size_t(Row)];
    switch (Column) {
    case scEvent:
        return Sounds()[std::size_t(Row)].Name;
    case scEnabled:
        return Translate(C.Enabled ? u"Yes" : u"No");
    case scFileName:
        return C.FileName;
    case scLength:
        return MsToText(C.Length, tdSeconds, 3, false, ofDisplay);
    default:
        return {};
    }
}

void ShowSoundsDialog() {
    if (SoundsDialog) return;
    // This precedes the constructor, which already reads Sounds() through FillCopy.
    RegisterSoundSettings();
    SoundsDialog = new TfSounds(MainForm());
    SoundsDialog->exec();
    FreeForm(SoundsDialog);
}

void CloseSoundsDialog() {
    FreeForm(SoundsDialog);
}

void RefreshSoundsDialog() {
    // Refilling replaces the whole copy, including edits that were not applied.
    if (SoundsDialog) SoundsDialog->FillCopy();
}
