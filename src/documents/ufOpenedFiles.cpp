/*
 * Shows the open documents in a grid that holds no copy of them: row count and cell texts are
 * fetched from the manager through callbacks. ShowStep refreshes the grid, selects the current
 * document and then steps from it. Key events reach the form through an event filter on the
 * focused grid and end in MoveHighlight, Choose or a plain close. Only Choose changes the
 * manager's current document, and every hiding of the window stores its layout.
 */
#include "documents/ufOpenedFiles.h"

#include "controls/uGridView.h"
#include "documents/uOpenedFiles.h"
#include "files/uConfigFile.h"
#include "files/uFiles.h"
#include "numbers/uOutputFormat.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// These values are the column numbers the grid passes to CellText, so they must follow the order
// of the AddColumns call in the constructor.
enum TOpenedColumn : int {
    ocNumber,
    ocFileName,
    ocPath,
    ocLastWriteTime,
    ocSaveCount,
    ocCreated,
    ocModified,
    ocWorkTime,
    ocModificationTime,
    ocSaveTime
};

std::u16string Decimal(std::int64_t V) {
    return NumToText(V, ofDisplay);
}

} // namespace

TfOpenedFiles::TfOpenedFiles(TOpenedFiles& Files, QWidget* Owner)
    : TBaseForm(Owner, "fOpenedFiles"), FFiles(Files) {
    // Always on top, with a title but no buttons in it.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    setWindowTitle(tr("Opened Files"));
    resize(640, 200);
    FGrid = new TGridView(this);
    FGrid->setObjectName("Grid");
    auto* Box = new QVBoxLayout(this);
    Box->setContentsMargins(4, 4, 4, 4);
    Box->addWidget(FGrid);
    FGrid->AddColumns({{u"#", 24, taRightJustify},
                       {u"File name", 140, taLeftJustify},
                       {u"Path", 200, taLeftJustify},
                       {u"Last Write Time", 120, taLeftJustify},
                       {u"Save Count", 40, taRightJustify},
                       {u"Created", 120, taLeftJustify},
                       {u"Modified", 120, taLeftJustify},
                       {u"Work Time", 70, taRightJustify},
                       {u"Modification Time", 70, taRightJustify},
                       {u"Save Time", 70, taRightJustify}});
    // The callbacks use FFiles by reference, so the manager must outlive the window.
    FGrid->OnGetRowCount = [this](TGridView&) { return FFiles.Count(); };
    FGrid->OnGetData = [this](TGridView&, std::u16string& Data, int Column, int Row, const TRect&) {
        Data = CellText(Column, Row);
    };
    FGrid->OnDblClick = [this](TGridView&) { Choose(); };
    // The grid has the focus while the window is shown, so without the filter it would receive the
    // switching keys first.
    FGrid->installEventFilter(this);
    // Comes after AddColumns, because the stored grid layout is applied to columns that already
    // exist.
    RWOptions(false);
}

TfOpenedFiles::~TfOpenedFiles() = default;

void TfOpenedFiles::hideEvent(QHideEvent* Event) {
    RWOptions(true);
    TBaseForm::hideEvent(Event);
}

void TfOpenedFiles::RWOptions(bool Save) {
    RWFormPos(Save);
    if (MainIni) FGrid->Serialize(*MainIni, Save);
}

std::u16string TfOpenedFiles::CellText(int Column, int Row) const {
    const TOpenedFileItem* Item = FFiles.GetItem(Row);
    if (!Item) return {};
    const std::u16string& Name = Item->FileName;
    const std::size_t Slash = Name.rfind(u'/');
    // Without a slash the whole name is the file name and the path is empty. In "/home/a/List.csv"
    // the last slash is at 7, so the name starts at 8 and the path keeps its final slash.
    const std::size_t NameStart = Slash == std::u16string::npos ? 0 : Slash + 1;
    switch (Column) {
    case ocNumber:
        return Decimal(Row + 1);
    case ocFileName:
        return Name.substr(NameStart);
    case ocPath:
        return ShortDir(Name.substr(0, NameStart));
    case ocLastWriteTime:
        // Zero seconds stand for no known time and give an empty cell instead of the epoch.
        if (Item->LastWriteTime.tv_sec == 0) return {};
        return QDateTime::fromSecsSinceEpoch(Item->LastWriteTime.tv_sec)
            .toString(Qt::ISODate)
            .replace('T', ' ')
            .toStdU16String();
    case ocSaveCount:
        return Decimal(Item->SaveCount);
    case ocCreated:
        return DateTimeToText(Item->Created, 0, ofDisplay);
    case ocModified:
        return DateTimeToText(Item->Modified, 0, ofDisplay);
    case ocWorkTime:
        return MsToText(Item->WorkTime, tdMinSec, 0, false, ofDisplay);
    case ocModificationTime:
        return Decimal(Item->ModificationTime);
    case ocSaveTime:
        return Decimal(Item->SaveTime);
    default:
        return {};
    }
}

void TfOpenedFiles::ShowStep(int Step) {
    // Documents may have been opened or closed since the window was last shown.
    FGrid->SetRowCount(FFiles.Count());
    FGrid->DataChanged();
    FGrid->DeselectAll();
    show();
    raise();
    activateWindow();
    FGrid->setFocus();
    const int Current = FFiles.Index();
    // MoveHighlight counts from the selected row, so the current document must be selected first.
    if (FFiles.Count() > 0) FGrid->SelectRow(FGrid->DisplayPosition(std::max(Current, 0)));
    // With no current document the first row is highlighted and the step is dropped, so that row
    // is not skipped.
    MoveHighlight(Current < 0 ? 0 : Step);
}

void TfOpenedFiles::MoveHighlight(int Step) {
    const int N = FGrid->FilteredRowCount();
    if (N == 0 || Step == 0) return;
    // The step is taken in display positions, not in the manager's indexes, so it follows the rows
    // as the grid shows them.
    const int From = std::max(FGrid->DisplayPosition(FGrid->ActualRow()), 0);
    FGrid->DeselectAll();
    // The remainder of a negative number is negative in C++, hence the added N: from 0 with Step
    // -1 and N 3, -1 becomes 2, the last row.
    FGrid->SelectRow(((From + Step) % N + N) % N);
}

void TfOpenedFiles::Choose() {
    // The row is read before the window closes.
    const int Row = FGrid->ActualRow();
    close();
    // Without a valid row, or when the highlighted document is already current, closing is all
    // that happens and no change is announced.
    if (Row < 0 || Row >= FFiles.Count() || Row == FFiles.Index()) return;
    // The index is set before the change is announced, so the routines run by it find the new
    // document.
    FFiles.SetIndex(Row);
    FFiles.OpenedFileChangeFile(&FFiles);
}

bool TfOpenedFiles::eventFilter(QObject* Watched, QEvent* Event) {
    // Tab belongs to the switching, not to the focus chain.
    if (Watched == FGrid && Event->type() == QEvent::KeyPress) {
        auto* Key = static_cast<QKeyEvent*>(Event);
        if (Key->key() == Qt::Key_Tab || Key->key() == Qt::Key_Backtab) {
            keyPressEvent(Key);
            return true;
        }
    }
    if (Watched == FGrid && Event->type() == QEvent::KeyRelease) {
        // Accepted is what keyReleaseEvent leaves for Ctrl alone; other releases are ignored there
        // and go on to the grid.
        keyReleaseEvent(static_cast<QKeyEvent*>(Event));
        return Event->isAccepted();
    }
    return TBaseForm::eventFilter(Watched, Event);
}

void TfOpenedFiles::keyPressEvent(QKeyEvent* Event) {
    switch (Event->key()) {
    case Qt::Key_Tab:
        // Shift+Tab can arrive as Tab with the Shift modifier or as Backtab; both move back by
        // one.
        return MoveHighlight(Event->modifiers() & Qt::ShiftModifier ? -1 : 1);
    case Qt::Key_Backtab:
        return MoveHighlight(-1);
    case Qt::Key_Escape:
        close();
        return;
    default:
        TBaseForm::keyPressEvent(Event);
    }
}

void TfOpenedFiles::keyReleaseEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Control) {
        Choose();
        Event->accept();
        return;
    }
    Event->ignore();
}
