/*
 * Shows a scrollable, zoomable table whose cell texts are not stored but asked from the owner
 * through OnGetData. FRowOrder maps a display position to a data row, and its first
 * FFilteredRowCount entries are the shown rows; FColumnOrder maps a display position to an index
 * in FColumns. Selection flags and the current row are kept by data row, so they survive filtering
 * and sorting, while pointer, drag and current-column fields hold display positions. Changed data
 * goes through filter, sort, column visibility and layout in that order, and Draw then paints row
 * grounds, cells and headers into FBitmap.
 */
#include "controls/uGridView.h"

#include "controls/ufFindDialog.h"
#include "files/uConfigFile.h"
#include "graphics/uColor.h"
#include "services/uMsg.h"
#include "text/uCharset.h"
#include "text/uSorts.h"
#include "text/uStrings.h"
#include "text/uTextFilter.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <span>

namespace {

// Odd display rows are darkened to this share of their colour (16 fraction bits).
constexpr std::uint32_t OddRowShade = 63109;
// A resize handle: a column's right edge within this many pixels of the pointer.
constexpr int ResizeReach = 4;
// A header press that moves less than this is a click, not a drag.
constexpr int ClickSlack = 3;
// In unzoomed pixels. It keeps a resized column above 0, because Layout reads a width of 0 as an
// equal share of the view.
constexpr int MinColumnWidth = 3;
// The font of the cells at zoom 1, in pixels.
constexpr int CellFontPixels = 11;

// Starts at 8 and doubles, so 5 rows give 8 and 9 rows give 16. SetRowCount sizes its arrays with
// it, so a list that grows row by row seldom reallocates.
int NextPowerOfTwo(int N) {
    int P = 8;
    while (P < N)
        P *= 2;
    return P;
}

QString Q(std::u16string_view S) {
    return QString::fromUtf16(S.data(), qsizetype(S.size()));
}

// Where a cell's text of width Width starts between the cell's edges X1 and X2 (inclusive,
// three pixels of margin on each side, Room pixels between the margins).
int TextLeft(TAlignment Alignment, int X1, int X2, int Room, int Width) {
    // For a cell from 0 to 99 with Room 94 and a text 40 wide: right-aligned it starts at 56,
    // centred at 3 + 54 / 2 = 30, otherwise at 3.
    if (Alignment == taRightJustify) return X2 - 3 - Width;
    if (Alignment == taCenter) return X1 + 3 + (Room - Width) / 2;
    return X1 + 3;
}

} // namespace

// The order matters: setFont comes before SetZoom, which derives the cell font from
// font().pixelSize(), and FSymbolFont must exist before SetZoom gives it its size. OnFill connects
// the base view's painting to Draw.
TGridView::TGridView(QWidget* Parent) : TImageView(Parent) {
    SetEnableZoom(true);
    SetDisplayMode(dmCustom);
    QFont Font("sans-serif");
    Font.setPixelSize(CellFontPixels);
    setFont(Font);
    FSymbolFont = QFont("monospace");
    OnFill = [this](QObject*) { Draw(); };
    SetZoom(1);
    FCellFont = font();
    FRowHeight = QFontMetrics(FCellFont).height() + 5;
    UpdateUserArea();
}

// The find dialog may still refer to the filter this grid owns, so it is told to forget it here,
// before the members are destroyed.
TGridView::~TGridView() {
    if (FTextFilter) ForgetFindDialogFilter(FTextFilter.get());
}

// Columns.

void TGridView::SetColumnCount(int Value) {
    // Shrinking removes each trace of the dropped columns: their places in the display order,
    // their sort keys and, if it lies past the end, the current column. Growing appends the new
    // columns at the right end of the display order, wherever older columns have been moved.
    Value = std::max(Value, 0);
    const int Old = ColumnCount();
    if (Value == Old) return;
    FColumns.resize(std::size_t(Value));
    if (Value < Old) {
        std::erase_if(FColumnOrder, [Value](int C) { return C >= Value; });
        for (std::size_t K = 0; K < FSortByIndexes.size();)
            if (FSortByIndexes[K] >= Value) {
                // Indexes and orders are parallel lists, so both lose the same entry. K stays put
                // because the next key has moved into its place.
                FSortByIndexes.erase(FSortByIndexes.begin() + std::ptrdiff_t(K));
                FSortByOrders.erase(FSortByOrders.begin() + std::ptrdiff_t(K));
            } else {
                ++K;
            }
        if (FActualColumn >= Value) FActualColumn = -1;
    } else {
        for (int C = Old; C < Value; ++C)
            FColumnOrder.push_back(C);
    }
    Layout();
    Invalidate();
}

void TGridView::SetColumn(int Index, std::u16string_view Caption, int Width, TAlignment Alignment,
                          bool Sortable, bool OwnDraw) {
    if (Index < 0 || Index >= ColumnCount()) return;
    TColumn& C = FColumns[std::size_t(Index)];
    C.Caption = Caption;
    // 0 is allowed here and means an equal share of the view's width, which Layout works out.
    // SetColumnWidth, in contrast, never goes below MinColumnWidth.
    C.Width = std::max(Width, 0);
    C.Alignment = Alignment;
    C.Click = Sortable;
    C.OwnDraw = OwnDraw;
    C.RealWidth = 0;
    Layout();
    Invalidate();
}

void TGridView::AddColumn(std::u16string_view Caption, int Width, TAlignment Alignment,
                          bool Sortable, bool OwnDraw) {
    SetColumnCount(ColumnCount() + 1);
    // The new column has the highest index, since SetColumnCount appends, so the last index is the
    // one to fill.
    SetColumn(ColumnCount() - 1, Caption, Width, Alignment, Sortable, OwnDraw);
}

void TGridView::AddColumns(std::initializer_list<TColumnDef> Defs) {
    for (const TColumnDef& D : Defs)
        AddColumn(D.Caption, D.Width, D.Alignment);
}

void TGridView::SetAllSortable(bool Sortable) {
    for (TColumn& C : FColumns)
        C.Click = Sortable;
    Invalidate();
}

void TGridView::SetColumnWidth(int Index, int Width) {
    if (Index < 0 || Index >= ColumnCount()) return;
    FColumns[std::size_t(Index)].Width = std::max(Width, MinColumnWidth);
    Layout();
    Invalidate();
}

// From and To are display positions, not column indexes. Erasing first and then inserting makes
// the column end exactly at To in both directions: with the order 0 1 2 3, moving 0 to 2 gives 1 2
// 0 3, and moving 3 to 1 gives 0 3 1 2.
void TGridView::MoveColumn(int From, int To) {
    const int N = int(FColumnOrder.size());
    if (From < 0 || From >= N || To < 0 || To >= N || From == To) return;
    const int C = FColumnOrder[std::size_t(From)];
    FColumnOrder.erase(FColumnOrder.begin() + From);
    FColumnOrder.insert(FColumnOrder.begin() + To, C);
    if (FActualColumn == From) FActualColumn = To;
    Layout();
    Invalidate();
}

// Turns the unzoomed widths into screen pixels. In a view 400 pixels wide with four columns, a
// column of width 0 gets 100, which is 150 at zoom 1.5. Each column is rounded by itself, and
// drawing and hit testing both add up RealWidth, so they agree to the pixel.
void TGridView::Layout() {
    const int N = ColumnCount();
    const double Z = Zoom();
    for (TColumn& C : FColumns) {
        const int Wanted = C.Width > 0 ? C.Width : (N > 0 ? width() / N : 0);
        C.RealWidth = int(std::nearbyint(Wanted * Z));
    }
    UpdateUserArea();
}

void TGridView::UpdateUserArea() {
    std::int64_t W = 0;
    for (int C : FColumnOrder)
        if (FColumns[std::size_t(C)].Visible) W += FColumns[std::size_t(C)].RealWidth;
    // One row more than shown, for the header; summed in 64 bits because rows times height can
    // exceed an int.
    const std::int64_t H = std::int64_t(FFilteredRowCount + 1) * FRowHeight;
    // The view scales its user area by the zoom while the grid is measured in screen pixels
    // already; the area is given in unzoomed pixels, rounded up so that nothing is cut off.
    const double Z = Zoom();
    // The rectangle's edges are inclusive, hence the -1: 301 pixels at zoom 1.5 become 201
    // unzoomed ones, from 0 to 200.
    SetUserArea({0, 0, int(std::ceil(W / Z)) - 1, int(std::ceil(H / Z)) - 1});
}

// P is a display position and the result is measured from the grid's left edge before scrolling.
// Hidden columns take no room; a P past the end gives the full width.
int TGridView::ColumnLeft(int P) const {
    int X = 0;
    for (int I = 0; I < P && I < int(FColumnOrder.size()); ++I)
        if (const TColumn& C = FColumns[std::size_t(FColumnOrder[std::size_t(I)])]; C.Visible)
            X += C.RealWidth;
    return X;
}

// Rows.

void TGridView::SetRowCount(int Value) {
    // An unchanged count returns at once without filtering or sorting again, so an owner whose
    // texts changed while the count stayed the same has to call DataChanged.
    Value = std::max(Value, 0);
    if (Value == FAllRowCount) return;
    const std::size_t Capacity = std::size_t(NextPowerOfTwo(Value));
    // Both arrays grow but never shrink, so they can be longer than the list; code that walks them
    // must stop at FAllRowCount or FFilteredRowCount. New selection flags start at 0.
    if (FRowOrder.size() < Capacity) FRowOrder.resize(Capacity);
    if (FSelectedRows.size() < Capacity) FSelectedRows.resize(Capacity, 0);
    // Rows that went away must not come back selected when the list grows again.
    std::fill(FSelectedRows.begin() +
                  std::min<std::ptrdiff_t>(Value, std::ptrdiff_t(FSelectedRows.size())),
              FSelectedRows.end(), 0);
    for (int I = 0; I < Value; ++I)
        FRowOrder[std::size_t(I)] = I;
    FAllRowCount = Value;
    FFilteredRowCount = Value;
    if (FActualRow >= Value) FActualRow = -1;
    if (FStartShift >= Value) FStartShift = -1;
    ApplyFilterAndSort();
    Invalidate();
}

// Draw calls this on each repaint, so the owner's count is picked up there. The handler's
// exception is caught because Qt does not support exceptions thrown through its event handling.
void TGridView::RefreshRowCount() {
    if (!OnGetRowCount) return;
    try {
        SetRowCount(OnGetRowCount(*this));
    } catch (const std::exception& E) {
        Fatal(E, metaObject()->className());
    }
}

// The one way to the owner's texts, for drawing, filtering, sorting, searching and copying alike.
// An index out of range or a missing handler gives an empty text, and a handler that throws has
// its half-filled text dropped.
std::u16string TGridView::CellText(int Column, int DataRow, const TRect& Rect) {
    std::u16string Data;
    if (!OnGetData || Column < 0 || Column >= ColumnCount() || DataRow < 0 ||
        DataRow >= FAllRowCount)
        return Data;
    try {
        OnGetData(*this, Data, Column, DataRow, Rect);
    } catch (const std::exception& E) {
        Fatal(E, metaObject()->className());
        Data.clear();
    }
    return Data;
}

// The reverse of FRowOrder, found by a linear search, so its cost grows with the shown rows. Gives
// -1 for no row and for a row the filter hides.
int TGridView::DisplayPosition(int DataRow) const {
    if (DataRow < 0) return -1;
    for (int P = 0; P < FFilteredRowCount; ++P)
        if (FRowOrder[std::size_t(P)] == DataRow) return P;
    return -1;
}

// Takes a data row; one out of range means no current row. A row hidden by the filter stays
// current, but nothing is scrolled.
void TGridView::SetActualRow(int Value) {
    FActualRow = Value >= 0 && Value < FAllRowCount ? Value : -1;
    const int P = DisplayPosition(FActualRow);
    if (P >= 0) {
        const int C = std::max(FActualColumn, 0);
        const int Left = ColumnLeft(C);
        const int Right = C < int(FColumnOrder.size())
                              ? Left + Column(FColumnOrder[std::size_t(C)]).RealWidth - 1
                              : Left;
        // The rectangle is two rows high because the header covers the top row height of the view.
        // With a row height of 18, row 5 lies at 108 to 125 and the rectangle spans 90 to 125, so
        // the row comes into sight below the header and not under it.
        OffsetOnRect({Left - 24, P * FRowHeight, Right, P * FRowHeight + 2 * FRowHeight - 1});
    }
    Invalidate();
}

// Filtering and sorting.

void TGridView::ApplyFilterAndSort() {
    // The order is always rebuilt from ascending data rows before sorting, so the result depends
    // on the data and the keys, not on the order shown before.
    if (FRowOrder.size() < std::size_t(FAllRowCount)) FRowOrder.resize(std::size_t(FAllRowCount));
    if (!FTextFilter || FTextFilter->IsEmpty()) {
        for (int I = 0; I < FAllRowCount; ++I)
            FRowOrder[std::size_t(I)] = I;
        FFilteredRowCount = FAllRowCount;
    } else {
        int N = 0;
        // A row is shown when the text of at least one column is accepted, hidden columns
        // included. The break leaves the loop over the columns, so a row that matches in several
        // of them is listed once.
        for (int R = 0; R < FAllRowCount; ++R)
            for (int C = 0; C < ColumnCount(); ++C)
                if (FTextFilter->Accept(CellText(C, R))) {
                    FRowOrder[std::size_t(N++)] = R;
                    break;
                }
        FFilteredRowCount = N;
    }
    SortRows();
    // Needed after the filter, since the height of the user area comes from FFilteredRowCount.
    UpdateUserArea();
}

void TGridView::SortRows() {
    const std::size_t Keys = FSortByIndexes.size();
    if (FFilteredRowCount < 2 || Keys == 0) return;
    // Sorting is defined key by key: each key stably ascending, from the last to the first,
    // each reversed when its flag says so. A reversal also turns round the ties left by the
    // keys sorted before it, so a key's flag is its own direction flipped once for every
    // reversal still to come after it: then the primary key ends in its wanted direction
    // and each further key keeps its own among ties.
    std::vector<bool> Flags(Keys);
    int Reversals = 0;
    for (std::size_t K = 0; K < Keys; ++K) {
        // With a descending primary and an ascending second key, the first flag is true and the
        // second becomes false != true, also true. The second key is sorted and reversed, then the
        // primary is sorted and reversed; the second reversal turns the second key's ties back to
        // ascending.
        Flags[K] = FSortByOrders[K] != (Reversals % 2 == 1);
        if (Flags[K]) ++Reversals;
    }
    const std::span<TIndex> Shown(FRowOrder.data(), std::size_t(FFilteredRowCount));
    // Without an owner's handler the cells' texts are the sort keys.
    if (!OnColumnClick) {
        // The same order in one pass over all keys: each key in its own direction among the
        // ties of the keys before it, and rows equal in every key turned round once for
        // each reversal of the key-by-key sorting.
        if (Reversals % 2 == 1) std::reverse(Shown.begin(), Shown.end());
        SortRowsByTexts(Shown);
        return;
    }
    // From the last key to the primary one, so that the primary has the final say. FSortBy is set
    // before each call to the column being sorted, and the handler is expected to reorder the
    // shown rows stably and ascending, as the flags assume.
    for (std::size_t K = Keys; K-- > 0;) {
        FSortBy = FSortByIndexes[K];
        try {
            OnColumnClick(*this, FColumns[std::size_t(FSortBy)]);
        } catch (const std::exception& E) {
            Fatal(E, metaObject()->className());
        }
        if (Flags[K]) std::reverse(Shown.begin(), Shown.end());
    }
}

// Fetches each needed text once up front instead of asking the owner again in each comparison. The
// lists are indexed by data row, so they are as long as the whole list, but just the shown rows
// are filled.
void TGridView::SortRowsByTexts(std::span<TIndex> Shown) {
    std::vector<std::vector<std::u16string>> Texts(FSortByIndexes.size());
    std::vector<std::span<const std::u16string>> Keys;
    for (std::size_t K = 0; K < Texts.size(); ++K) {
        Texts[K].resize(std::size_t(FAllRowCount));
        for (TIndex R : Shown)
            Texts[K][std::size_t(R)] = CellText(FSortByIndexes[K], R);
        // The span points into Texts[K], which is safe to keep because Texts got its full size at
        // the start and no list is resized after its span is taken.
        Keys.emplace_back(Texts[K]);
    }
    SortStringsByKeys(Shown, Keys, FSortByOrders);
}

// Replaces all sort keys with one ascending key. A column out of range, such as -1, or one that is
// not sortable leaves the rows in data order.
void TGridView::SetSortBy(int Column) {
    FSortByIndexes.clear();
    FSortByOrders.clear();
    if (Column >= 0 && Column < ColumnCount() && FColumns[std::size_t(Column)].Click) {
        FSortByIndexes.push_back(Column);
        FSortByOrders.push_back(false);
    }
    ApplyFilterAndSort();
    Invalidate();
}

// A plain click makes the column the sole key; it flips the direction only if the column already
// was the primary key. With keys 2 and 0, a click on 2 reverses it, while a click on 0 sorts by 0
// alone, ascending. With Ctrl the column is added as the last key or, if present, reversed in its
// place.
void TGridView::ColumnClick(int Column, bool Ctrl) {
    if (Column < 0 || Column >= ColumnCount() || !FColumns[std::size_t(Column)].Click) return;
    const auto Key = std::find(FSortByIndexes.begin(), FSortByIndexes.end(), Column);
    const std::size_t K = std::size_t(Key - FSortByIndexes.begin());
    if (!Ctrl) {
        // With no keys at all, find returns the end and K is 0 too, so the check for an empty list
        // keeps FSortByOrders[0] from being read.
        const bool Flip = K == 0 && !FSortByIndexes.empty();
        const bool Descending = Flip && !FSortByOrders[0];
        FSortByIndexes.assign(1, Column);
        FSortByOrders.assign(1, Descending);
    } else if (Key == FSortByIndexes.end()) {
        FSortByIndexes.push_back(Column);
        FSortByOrders.push_back(false);
    } else {
        FSortByOrders[K] = !FSortByOrders[K];
    }
    DataChanged();
}

// Created on first use; until then ApplyFilterAndSort treats the missing filter as an empty one.
// Each change of the filter rebuilds the shown rows through OnUpdate.
TTextFilter& TGridView::TextFilter() {
    if (!FTextFilter) {
        FTextFilter = std::make_unique<TTextFilter>();
        FTextFilter->OnUpdate = [this](TTextFilter&) {
            ApplyFilterAndSort();
            Invalidate();
        };
    }
    return *FTextFilter;
}

void TGridView::ShowFindDialog() {
    ::ShowFindDialog(TextFilter());
}

// Hides columns that are empty in all rows. It looks at the whole list and not just the filtered
// rows, so typing a filter does not make columns vanish. Without data all columns are shown.
void TGridView::UpdateVisibility() {
    if (!OnGetData || FAllRowCount == 0) {
        for (TColumn& C : FColumns)
            C.Visible = true;
        return;
    }
    for (int C = 0; C < ColumnCount(); ++C) {
        bool Visible = false;
        for (int R = 0; R < FAllRowCount && !Visible; ++R)
            Visible = !CellText(C, R).empty();
        FColumns[std::size_t(C)].Visible = Visible;
    }
}

// The call for an owner whose cell texts have changed. Visibility has to be settled before Layout,
// because the width of the user area counts visible columns only.
void TGridView::DataChanged() {
    ApplyFilterAndSort();
    UpdateVisibility();
    Layout();
    Invalidate();
}

void TGridView::OptimalColumnsWidth() {
    const QFontMetrics Metrics(FCellFont);
    for (int C = 0; C < ColumnCount(); ++C) {
        TColumn& Col = FColumns[std::size_t(C)];
        if (!Col.Visible) continue;
        int Widest = MinColumnWidth;
        for (int R = 0; R < FAllRowCount; ++R)
            Widest = std::max(Widest, CellWidth(CellText(C, R)));
        // Stored unzoomed, which is why CellWidth measures with font() and not with the zoomed
        // FCellFont. Layout applies the zoom afterwards. Hidden columns keep their width.
        Col.Width = Widest;
    }
    Layout();
    Invalidate();
}

int TGridView::CellWidth(const std::u16string& Text) {
    // Of the 16 extra pixels, 6 are the margins that DrawCells keeps free, three on each side.
    return std::max(QFontMetrics(font()).horizontalAdvance(Q(Text)) + 16, MinColumnWidth);
}

int TGridView::IdealHeight() const {
    // Room for all rows plus the header at the present zoom, counted without regard to the filter.
    return (FAllRowCount + 1) * FRowHeight + ScrollBarThickness() + 2;
}

// Selection.

int TGridView::SelCount() const {
    // The flags are strictly 0 or 1, which both this count and the ^= 1 toggles rely on. Selected
    // rows hidden by the filter are counted too.
    return int(std::count(FSelectedRows.begin(), FSelectedRows.begin() + FAllRowCount, 1));
}

bool TGridView::Selected(int DataRow) const {
    return DataRow >= 0 && DataRow < FAllRowCount && FSelectedRows[std::size_t(DataRow)] != 0;
}

// Index is a display position, unlike the data row that Selected takes. The row is added to the
// selection, and the handler's column of -1 says that no cell was clicked.
void TGridView::SelectRow(int Index) {
    if (Index < 0 || Index >= FFilteredRowCount) return;
    FActualRow = FRowOrder[std::size_t(Index)];
    FSelectedRows[std::size_t(FActualRow)] = 1;
    if (OnCellClick) OnCellClick(*this, -1, Index, {});
    SetActualRow(FActualRow);
}

// Also marks rows hidden by the filter. The handler gets -1 for column and row because the change
// concerns the list as a whole.
void TGridView::SelectAll() {
    std::fill(FSelectedRows.begin(), FSelectedRows.begin() + FAllRowCount, 1);
    if (OnCellClick) OnCellClick(*this, -1, -1, {});
    Invalidate();
}

void TGridView::DeselectAll() {
    std::fill(FSelectedRows.begin(), FSelectedRows.end(), 0);
    if (OnCellClick) OnCellClick(*this, -1, -1, {});
    Invalidate();
}

void TGridView::SelectInvert() {
    for (int R = 0; R < FAllRowCount; ++R)
        FSelectedRows[std::size_t(R)] ^= 1;
    if (OnCellClick) OnCellClick(*this, -1, -1, {});
    Invalidate();
}

// Gives the selected rows in display order, with the visible columns as they are arranged on
// screen. Selected rows hidden by the filter are left out.
std::u16string TGridView::SelectionText() {
    std::u16string Text;
    for (int P = 0; P < FFilteredRowCount; ++P) {
        const int R = FRowOrder[std::size_t(P)];
        if (!FSelectedRows[std::size_t(R)]) continue;
        std::u16string Line;
        for (int C : FColumnOrder)
            if (FColumns[std::size_t(C)].Visible) Line += CellText(C, R) + u'\t';
        // Takes off the tab after the last cell: cells A and B first give A, tab, B, tab. The line
        // then ends with CR LF.
        if (!Line.empty()) Line.pop_back();
        Text += Line + u"\r\n";
    }
    return Text;
}

void TGridView::CopySelection() {
    const std::u16string Text = SelectionText();
    // With nothing to copy the clipboard keeps its contents.
    if (!Text.empty()) QApplication::clipboard()->setText(Q(Text));
}

// C and R are display positions. Without Ctrl the old selection is cleared first. A click on row 2
// sets the anchor FStartShift; Shift with row 5 then selects 2 to 5, and Shift with row 0 after
// that selects 0 to 2, because a range leaves the anchor where it was.
void TGridView::SelectCell(int C, int R, Qt::KeyboardModifiers Shift) {
    if (R < 0 || R >= FFilteredRowCount) return;
    if (!(Shift & Qt::ControlModifier)) std::fill(FSelectedRows.begin(), FSelectedRows.end(), 0);
    if ((Shift & Qt::ShiftModifier) && FActualRow >= 0 && FStartShift >= 0 &&
        FStartShift < FFilteredRowCount) {
        const auto [From, To] = std::minmax(FStartShift, R);
        for (int P = From; P <= To; ++P)
            FSelectedRows[std::size_t(FRowOrder[std::size_t(P)])] = 1;
    } else {
        FStartShift = R;
        // After the clearing above the toggle always selects; with Ctrl the flags were kept, so it
        // can also deselect.
        FSelectedRows[std::size_t(FRowOrder[std::size_t(R)])] ^= 1;
    }
    // The owner's handler reads the new current row.
    FActualRow = FRowOrder[std::size_t(R)];
    FActualColumn = C;
    if (OnCellClick) OnCellClick(*this, C, R, Shift);
    // Checks the row against the present count again, after the handler has run, and scrolls it
    // into view.
    SetActualRow(FActualRow);
}

void TGridView::MoveCurrent(int R, Qt::KeyboardModifiers Shift) {
    // Must come first: with no rows the upper bound below would be -1, and std::clamp needs bounds
    // in order. Otherwise a step past either end stops at the first or last row.
    if (FFilteredRowCount == 0) return;
    SelectCell(std::max(FActualColumn, 0), std::clamp(R, 0, FFilteredRowCount - 1), Shift);
}

int TGridView::RowsPerPage() const {
    // One row height goes to the header: a view 200 high with rows of 20 pages by 9. At least 1,
    // so that the page keys still move in a tiny view.
    return std::max((NowMaxHeight() - FRowHeight) / FRowHeight, 1);
}

// Searches the current column. Typing b and then e looks for b, then for be; a key pressed twice
// running does not lengthen the text but goes to the next row with that initial.
void TGridView::IncrementalSearch(char16_t Key) {
    if (FActualColumn < 0 || FActualColumn >= int(FColumnOrder.size()) || FFilteredRowCount == 0)
        return;
    const int Col = FColumnOrder[std::size_t(FActualColumn)];
    const int Current = std::max(DisplayPosition(FActualRow), 0);
    // The first row from Start on, round the end, whose cell begins with Prefix.
    auto Find = [&](const std::u16string& Prefix, int Start) {
        const std::u16string P = UpperCaseLocale(Prefix);
        for (int I = 0; I < FFilteredRowCount; ++I) {
            const int Pos = (Start + I) % FFilteredRowCount;
            if (StartsWith(P, UpperCaseLocale(CellText(Col, FRowOrder[std::size_t(Pos)]))))
                return Pos;
        }
        return -1;
    };
    int Found;
    if (Key == FLastKey) {
        // The same key again: the next row with that initial.
        Found = Find(std::u16string(1, Key), Current + 1);
    } else {
        FSearchText += Key;
        // Starts at the current row itself, since that row may still match the longer text.
        Found = Find(FSearchText, Current);
        // The selection stays where it is for this key press, and the next different key extends a
        // fresh text that begins with this one.
        if (Found < 0) FSearchText = std::u16string(1, Key);
    }
    FLastKey = Key;
    if (Found >= 0) SelectCell(FActualColumn, Found, {});
}

// Zoom and scrolling.

void TGridView::SetZoom(double Value) {
    TImageView::SetZoom(Value);
    FCellFont = font();
    FCellFont.setPixelSize(std::max(int(std::nearbyint(font().pixelSize() * Zoom())), 1));
    FSymbolFont.setPixelSize(FCellFont.pixelSize());
    FRowHeight = QFontMetrics(FCellFont).height() + 5;
    Layout();
}

void TGridView::PageDownUp(int N) {
    ScrollTo(OfsX(), OfsY() + N * RowsPerPage() * FRowHeight);
}

void TGridView::LineDownUp(int N) {
    ScrollTo(OfsX(), OfsY() + N * FRowHeight);
}

// Pointer.

TViewAction TGridView::GridHitTest(int X, int Y) {
    FWhere = vaNone;
    FIX = FIY = -1;
    if (HitTest(X, Y) != mwScroll) return FWhere;
    const int XU = X + OfsX();
    // Right is the last pixel of the current column, hence the start at -1. With columns 100 and
    // 50 wide the edges are 99 and 149: a pointer at 102 lies in the second column but 3 pixels
    // from the first one's edge, so in the header it resizes the first.
    int Right = -1, Nearest = -1, NearestDistance = ResizeReach + 1;
    for (int P = 0; P < int(FColumnOrder.size()); ++P) {
        const TColumn& C = FColumns[std::size_t(FColumnOrder[std::size_t(P)])];
        if (!C.Visible) continue;
        Right += C.RealWidth;
        if (FIX < 0 && Right >= XU) FIX = P;
        const int Distance = std::abs(Right - XU);
        // The <= lets the later of two equally near edges win, so a column with no width left can
        // still be grabbed and pulled open.
        if (Distance <= NearestDistance && Distance <= ResizeReach) {
            Nearest = P;
            NearestDistance = Distance;
        }
    }
    if (Y < FRowHeight) {
        if (Nearest >= 0) {
            FIX = Nearest;
            FWhere = vaColumnResize;
        } else if (FIX >= 0) {
            FWhere = vaColumnClick;
        }
        return FWhere;
    }
    if (FIX < 0) return FWhere;
    // The header does not scroll, so its height is taken off: with rows of 18 and OfsY 0, a Y of
    // 40 gives 22 / 18, which is row 1.
    FIY = (Y + OfsY() - FRowHeight) / FRowHeight;
    if (FIY >= 0 && FIY < FFilteredRowCount) FWhere = vaRow;
    return FWhere;
}

void TGridView::mousePressEvent(QMouseEvent* Event) {
    const QPoint P = Event->position().toPoint();
    const Qt::KeyboardModifiers Mods = Event->modifiers();
    if (HitTest(P.x(), P.y()) != mwScroll) return TImageView::mousePressEvent(Event);
    setFocus(Qt::MouseFocusReason);
    GridHitTest(P.x(), P.y());
    const bool Left = Event->button() == Qt::LeftButton;
    if (!Left && Event->button() != Qt::RightButton) return;
    BDown = Left;
    FPressX = P.x();
    switch (FWhere) {
    case vaRow:
        // A right press on a row already selected keeps the whole selection and just makes that
        // row current; on another row it selects like a left press.
        if (Left || !Selected(FRowOrder[std::size_t(FIY)]))
            SelectCell(FIX, FIY, Mods);
        else
            SetActualRow(FRowOrder[std::size_t(FIY)]);
        break;
    case vaColumnClick:
        if (Left) {
            DragColumn = FIX;
            DragFrom = P.x();
        }
        break;
    case vaColumnResize:
        if (Left) {
            ColumnMove = FIX;
            // Kept so that Escape can put the old width back during the resize.
            ColumnMoveW = Column(FColumnOrder[std::size_t(FIX)]).Width;
            // The pointer keeps its distance from the edge it grabbed, so nothing jumps.
            ColumnMoveX = P.x() - Column(FColumnOrder[std::size_t(FIX)]).RealWidth;
        }
        break;
    case vaNone:
        // A press on empty ground clears the selection, unless Shift or Ctrl shows that it is
        // being extended.
        if (!(Mods & (Qt::ShiftModifier | Qt::ControlModifier))) DeselectAll();
        break;
    }
}

void TGridView::mouseMoveEvent(QMouseEvent* Event) {
    const QPoint P = Event->position().toPoint();
    if (ColumnMove >= 0) {
        // ColumnMoveX is in screen pixels and widths are unzoomed, hence the division. At zoom 2,
        // a column 200 pixels wide grabbed at 202 has an offset of 2; moving to 262 gives 260 / 2
        // = 130.
        const int Width =
            std::max(int(std::nearbyint((P.x() - ColumnMoveX) / Zoom())), MinColumnWidth);
        SetColumnWidth(FColumnOrder[std::size_t(ColumnMove)], Width);
        return;
    }
    if (DragColumn >= 0) return;
    TImageView::mouseMoveEvent(Event);
    const int OldRow = FHotRow, OldColumn = FHotColumn;
    LWhere = FWhere;
    GridHitTest(P.x(), P.y());
    FHotColumn = FWhere == vaNone ? -1 : FIX;
    FHotRow = HotTrackRows && FWhere == vaRow ? FIY : -1;
    // FWhere is compared as well: moving from a row to the header of the same column may change
    // neither hot field, yet the header has to light up.
    if (FHotRow != OldRow || FHotColumn != OldColumn || FWhere != LWhere) Invalidate();
    setCursor(FWhere == vaColumnResize ? Qt::SplitHCursor : AreaCursor());
}

void TGridView::mouseReleaseEvent(QMouseEvent* Event) {
    const QPoint P = Event->position().toPoint();
    // Just the end of a header drag or a resize is handled here; other releases belong to the base
    // view.
    if (Event->button() != Qt::LeftButton || (DragColumn < 0 && ColumnMove < 0))
        return TImageView::mouseReleaseEvent(Event);
    BDown = false;
    if (ColumnMove >= 0) {
        ColumnMove = -1;
        return;
    }
    const int From = DragColumn;
    DragColumn = -1;
    GridHitTest(P.x(), P.y());
    // A drag moves the column if it ends on another column's header and does nothing elsewhere. A
    // shorter move is a click and sorts the column that was pressed, even if the pointer has
    // slipped onto a resize edge.
    if (std::abs(P.x() - DragFrom) >= ClickSlack) {
        if (FIX >= 0 && FIX != From && P.y() < FRowHeight) MoveColumn(From, FIX);
    } else if (FWhere == vaColumnClick || FWhere == vaColumnResize) {
        ColumnClick(FColumnOrder[std::size_t(From)], Event->modifiers() & Qt::ControlModifier);
    }
}

void TGridView::mouseDoubleClickEvent(QMouseEvent* Event) {
    const QPoint P = Event->position().toPoint();
    if (HitTest(P.x(), P.y()) != mwScroll) return TImageView::mouseDoubleClickEvent(Event);
    if (GridHitTest(P.x(), P.y()) == vaColumnResize && Event->button() == Qt::LeftButton) {
        const int C = FColumnOrder[std::size_t(FIX)];
        // Fits the column to the widest text DrawCells has measured so far. MaxWidth is in screen
        // pixels, so it is divided by the zoom.
        SetColumnWidth(C, int(std::nearbyint(Column(C).MaxWidth / Zoom())));
        return;
    }
    // Qt sends a double click in place of the second press, so the work of a press is done here
    // before the owner is told.
    mousePressEvent(Event);
    if (FWhere == vaRow && OnDblClick) OnDblClick(*this);
}

void TGridView::leaveEvent(QEvent* Event) {
    TImageView::leaveEvent(Event);
    if (FHotRow >= 0 || FHotColumn >= 0) {
        FHotRow = FHotColumn = -1;
        Invalidate();
    }
}

// Keys.

bool TGridView::event(QEvent* Event) {
    // Home, End and the page keys belong to the list, not to a surrounding dialog.
    if (Event->type() == QEvent::ShortcutOverride) {
        auto* Key = static_cast<QKeyEvent*>(Event);
        const Qt::KeyboardModifiers Mods = Key->modifiers() & ~Qt::KeypadModifier;
        if ((Mods == Qt::ControlModifier &&
             (Key->key() == Qt::Key_A || Key->key() == Qt::Key_C || Key->key() == Qt::Key_F)) ||
            (Key->key() == Qt::Key_Escape && ColumnMove >= 0)) {
            // Accepting the override makes Qt deliver the key to keyPressEvent instead of firing a
            // shortcut. Escape is claimed only during a resize; at other times it stays free for a
            // surrounding dialog.
            Event->accept();
            return true;
        }
    }
    return TImageView::event(Event);
}

void TGridView::keyPressEvent(QKeyEvent* Event) {
    // The keypad flag is removed so that keys on the keypad act like their counterparts.
    const Qt::KeyboardModifiers Mods = Event->modifiers() & ~Qt::KeypadModifier;
    const int Key = Event->key();
    if (Mods == Qt::ControlModifier) {
        switch (Key) {
        case Qt::Key_A:
            return SelectAll();
        case Qt::Key_C:
            return CopySelection();
        case Qt::Key_F:
            return ShowFindDialog();
        default:
            break;
        }
    }
    const int Current = DisplayPosition(FActualRow);
    const Qt::KeyboardModifiers Shift = Mods & (Qt::ShiftModifier | Qt::ControlModifier);
    switch (Key) {
    case Qt::Key_ScrollLock:
        ScrollLock = !ScrollLock;
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Leaves the same state as a double click on a row.
        FWhere = vaRow;
        if (OnDblClick) OnDblClick(*this);
        return;
    case Qt::Key_Escape:
        // Escape also ends the incremental search, so the next letter starts a new text.
        FSearchText.clear();
        FLastKey = 0;
        if (ColumnMove >= 0) {
            SetColumnWidth(FColumnOrder[std::size_t(ColumnMove)], ColumnMoveW);
            ColumnMove = -1;
            return;
        }
        return TImageView::keyPressEvent(Event);
    case Qt::Key_Space:
        // Works like a click on the current row: alone it selects just that row, with Ctrl it
        // toggles it.
        if (Current >= 0) SelectCell(std::max(FActualColumn, 0), Current, Shift);
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int Step = Key == Qt::Key_PageDown ? 1 : -1;
        // With ScrollLock on, the movement keys scroll the view and leave the current row and the
        // selection alone.
        if (ScrollLock) return PageDownUp(Step);
        return MoveCurrent(std::max(Current, 0) + Step * RowsPerPage(), Shift);
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int Step = Key == Qt::Key_Down ? 1 : -1;
        if (ScrollLock) return LineDownUp(Step);
        // With no current row, either arrow goes to the first row.
        return MoveCurrent(Current < 0 ? 0 : Current + Step, Shift);
    }
    case Qt::Key_Home:
        if (ScrollLock) return ScrollHome();
        return MoveCurrent(0, Shift);
    case Qt::Key_End:
        if (ScrollLock) return ScrollEnd();
        return MoveCurrent(FFilteredRowCount - 1, Shift);
    default:
        break;
    }
    const QString Text = Event->text();
    // A character typed with Ctrl, Alt or Meta is not search text; Shift is allowed for capitals.
    if (Text.size() == 1 && Text[0].isPrint() && !(Mods & ~Qt::ShiftModifier)) {
        IncrementalSearch(Text[0].unicode());
        return;
    }
    TImageView::keyPressEvent(Event);
}

// Options.

void TGridView::Serialize(TConfigFile& Ini, bool Save) {
    const QWidget* Parent = parentWidget();
    const std::u16string Section =
        ((Parent ? Parent->objectName() + QLatin1Char('.') : QString()) + objectName())
            .toStdU16String();
    // Emptied before anything is written, so that numbered keys from an earlier save with more
    // columns or sort keys do not linger.
    if (Save) Ini.EmptySection(Section);
    TImageView::Serialize(Ini, Save);
    auto Numbered = [](std::u16string_view Prefix, int I) {
        return std::u16string(Prefix) + QString::number(I).toStdU16String();
    };
    // The first sort key has no number: SortBy, SortBy1, SortBy2 and so on.
    auto Suffix = [](std::u16string_view Prefix, int K) {
        return K == 0 ? std::u16string(Prefix)
                      : std::u16string(Prefix) + QString::number(K).toStdU16String();
    };
    const int N = ColumnCount();
    const std::int32_t Count =
        Ini.RWSGF(Section, u"SortByCount", std::int32_t(FSortByIndexes.size()), 1, Save);
    std::vector<int> Keys;
    std::vector<bool> Orders;
    // The count may come from the file, so it is limited to the number of columns: with three
    // columns a stored 50 reads three keys.
    for (int K = 0; K < std::clamp(Count, 0, std::max(N, 1)); ++K) {
        const bool Known = std::size_t(K) < FSortByIndexes.size();
        std::int32_t Col = Known ? FSortByIndexes[std::size_t(K)] : -1;
        bool Descending = Known && FSortByOrders[std::size_t(K)];
        Ini.RWNum(Section, Suffix(u"SortBy", K), Col, Save);
        Ini.RWBool(Section, Suffix(u"SortBySwap", K), Descending, Save);
        // A key that names no sortable column, or one already used, is dropped.
        if (Col >= 0 && Col < N && FColumns[std::size_t(Col)].Click &&
            std::find(Keys.begin(), Keys.end(), Col) == Keys.end()) {
            Keys.push_back(Col);
            Orders.push_back(Descending);
        }
    }
    for (int C = 0; C < N; ++C)
        Ini.RWNum(Section, Numbered(u"Width", C), FColumns[std::size_t(C)].Width, Save);
    std::vector<std::int32_t> Order(FColumnOrder.begin(), FColumnOrder.end());
    for (int P = 0; P < N; ++P) {
        std::int32_t& Entry = Order[std::size_t(P)];
        if (Save) {
            Ini.RWNum(Section, Numbered(u"Order", P), Entry, Save);
            continue;
        }
        Entry = Ini.RWSGF(Section, Numbered(u"Order", P), P, P, false);
    }
    // Saving ends here; everything below changes the grid's own state from what was read.
    if (Save) return;
    // Each entry limited to the columns; one that repeats an earlier entry becomes the
    // smallest column not used before it.
    std::vector<bool> Used(std::size_t(N), false);
    // Makes the order a true permutation, which the drawing code indexes FColumns by. With four
    // columns, 2 2 9 0 becomes 2 0 3 1: the second 2 takes the free 0, 9 is limited to 3, and the
    // last 0, now taken, gets 1.
    for (int P = 0; P < N; ++P) {
        std::int32_t& Entry = Order[std::size_t(P)];
        Entry = std::clamp(Entry, 0, N - 1);
        if (Used[std::size_t(Entry)])
            Entry = int(std::find(Used.begin(), Used.end(), false) - Used.begin());
        Used[std::size_t(Entry)] = true;
    }
    FColumnOrder.assign(Order.begin(), Order.end());
    for (TColumn& C : FColumns)
        C.Width = std::max(C.Width, 0);
    FSortByIndexes = Keys;
    FSortByOrders = Orders;
    ApplyFilterAndSort();
    Layout();
    Invalidate();
}

// Drawing.

void TGridView::Draw() {
    // Works out fonts, row height and column widths anew, so that a changed zoom or view width
    // takes effect before anything is measured. The row count follows, because the passes below
    // index by it.
    SetZoom(Zoom());
    RefreshRowCount();
    if (FBitmap.Empty()) return;
    QPainter& Canvas = FBitmap.Canvas();
    Canvas.setBackgroundMode(Qt::TransparentMode);
    FCellHint.clear();
    const int W = FBitmap.Width(), H = FBitmap.Height();
    int XEnd = -OfsX();
    for (const TColumn& C : FColumns)
        if (C.Visible) XEnd += std::max(C.RealWidth, 0);
    DrawRowGrounds(std::min(XEnd, W));
    ForShownColumns([this](int P, int X1, int X2) { DrawCells(P, X1, X2); });
    // Painted after the cells because the topmost row may be partly scrolled under the header.
    DrawHeaders();
    if (XEnd < W) FBitmap.Bar(std::max(XEnd, 0), 0, W - 1, H - 1, clAppWorkSpace, ef16);
    if (IsFocused()) FBitmap.Border(0, 0, W - 1, H - 1, clHighlight, clHighlight, 2, ef08);
    // FCellHint was cleared above and is filled while drawing, so the tool tip disappears when
    // nothing under the pointer asks for one.
    setToolTip(FCellHint);
}

// Calls Draw for each visible column that reaches into the bitmap, with its display position and
// inclusive edges in screen pixels. Columns scrolled out on the left are passed over, and the loop
// ends at the right edge.
void TGridView::ForShownColumns(const std::function<void(int P, int X1, int X2)>& Draw) {
    const int W = FBitmap.Width();
    int X = -OfsX();
    for (int P = 0; P < int(FColumnOrder.size()) && X < W; ++P) {
        const TColumn& C = FColumns[std::size_t(FColumnOrder[std::size_t(P)])];
        if (!C.Visible) continue;
        const int X1 = X, X2 = X + C.RealWidth - 1;
        X += C.RealWidth;
        if (X2 >= 0 && C.RealWidth > 0) Draw(P, X1, X2);
    }
}

// Each shown row's colour across all columns at once, under the cells' texts and lines: the
// colour depends on the row only, and one long fill is cheaper than one for every cell.
void TGridView::DrawRowGrounds(int XEnd) {
    const int H = FBitmap.Height(), RH = FRowHeight;
    int R = OfsY() / RH;
    // With rows of 18 and OfsY 25, the first row is 25 / 18 = 1 and starts at 18 - 7 = 11, partly
    // under the header. DrawCells starts the same way and must stay in step with this.
    for (int Y = RH - OfsY() % RH; Y < H && R < FFilteredRowCount; Y += RH, ++R) {
        const int DataRow = FRowOrder[std::size_t(R)];
        const bool Sel = FSelectedRows[std::size_t(DataRow)] != 0;
        TColor Back = Sel ? (IsFocused() ? clHighlight : clBtnFace) : clWindow;
        // Goes by display position and not by data row, so the stripes alternate after sorting and
        // filtering too.
        if (R % 2 == 1) Back = ColorMul(Back, OddRowShade);
        // Stops one pixel short of the row's end, where DrawCells puts the dividing line.
        FBitmap.Bar(0, Y, XEnd - 1, Y + RH - 2, Back, ef16);
    }
}

void TGridView::DrawCells(int P, int X1, int X2) {
    const int ColIndex = FColumnOrder[std::size_t(P)];
    TColumn& C = FColumns[std::size_t(ColIndex)];
    QPainter& Canvas = FBitmap.Canvas();
    Canvas.setFont(FCellFont);
    FGlyphs.SetFont(FCellFont);
    const QFontMetrics Metrics(FCellFont);
    const int H = FBitmap.Height(), RH = FRowHeight;
    const bool DrawText = !C.OwnDraw && C.RealWidth > 3;
    int R = OfsY() / RH;
    for (int Y = RH - OfsY() % RH; Y < H; Y += RH, ++R) {
        if (R >= FFilteredRowCount) {
            // Below the last row the rest of the column is filled in one go.
            FBitmap.Bar(X1, Y, X2, H - 1, clAppWorkSpace, ef16);
            break;
        }
        const int DataRow = FRowOrder[std::size_t(R)];
        const bool Sel = FSelectedRows[std::size_t(DataRow)] != 0;
        const TRect Cell{X1, Y, X2, Y + RH - 1};
        // The owner's handler is called with the cell's rectangle for own-draw columns too; their
        // returned text is not painted here.
        const std::u16string Text = CellText(ColIndex, DataRow, Cell);
        if (DrawText && !Text.empty()) {
            const bool Hot = R == FHotRow;
            const TColor Fore = Sel   ? (IsFocused() ? clWindow : clBtnText)
                                : Hot ? clHotLight
                                      : clWindowText;
            const int Room = C.RealWidth - 6;
            const int Baseline = Y + 1 + Metrics.ascent() + 1;
            const int CachedWidth = FGlyphs.TextWidth(Text);
            // The glyph cache handles texts that fit. A negative width or a text too wide for the
            // cell goes through QPainter below.
            if (CachedWidth >= 0 && CachedWidth <= Room) {
                C.MaxWidth = std::max(C.MaxWidth, CachedWidth + 6);
                const int TX = TextLeft(C.Alignment, X1, X2, Room, CachedWidth);
                FGlyphs.Draw(FBitmap, TX, Baseline, Text, Fore, {X1 + 3, Y + 1, X2 - 3, Y + RH - 1});
            } else {
                const QString S = Q(Text);
                const int TextWidth = Metrics.horizontalAdvance(S);
                C.MaxWidth = std::max(C.MaxWidth, TextWidth + 6);
                QString Shown = S;
                int ShownWidth = TextWidth;
                if (TextWidth > Room) {
                    Shown = Q(ShortenText(Canvas, Text, Room));
                    ShownWidth = Metrics.horizontalAdvance(Shown);
                    // The full text becomes the hint only for the cell under the pointer, and only
                    // when it had to be shortened.
                    if (Hot && P == FHotColumn) FCellHint = S;
                }
                Canvas.setPen(ToQColor(Fore));
                const int TX = TextLeft(C.Alignment, X1, X2, Room, ShownWidth);
                if (ShownWidth <= Room) {
                    // Fits: no clipping, which would cost a painter state for every cell.
                    Canvas.drawText(TX, Baseline, Shown);
                } else {
                    Canvas.save();
                    Canvas.setClipRect(QRect(X1 + 3, Y + 1, std::max(Room, 0), RH - 1));
                    Canvas.drawText(TX, Baseline, Shown);
                    Canvas.restore();
                }
            }
        }
        FBitmap.Line(X1, Y + RH - 1, X2, Y + RH - 1, clBtnFace, ef16);
        FBitmap.Line(X2, Y, X2, Y + RH - 1, clBtnFace, ef16);
        // Tests the row alone, so each cell of the current row gets the frame.
        if (DataRow == FActualRow && IsFocused())
            FBitmap.Border(X1, Y, X2, Y + RH - 1, cl3DDkShadow, cl3DDkShadow, 1, ef12);
    }
}

// Gathers what the look of the headers depends on. Anything new that DrawHeader reads has to be
// added here too, or an outdated copy would be shown.
std::u16string TGridView::HeaderKey() const {
    std::u16string Key;
    const auto Add = [&Key](std::int64_t N) {
        // Each number takes four characters, and each caption is preceded by its length, so two
        // different states cannot run together into the same key.
        for (int Shift = 0; Shift < 64; Shift += 16)
            Key += char16_t(N >> Shift);
    };
    Add(FBitmap.Width());
    Add(FBitmap.Height());
    Add(OfsX());
    Add(FRowHeight);
    Add(FCellFont.pixelSize());
    for (int ColIndex : FColumnOrder) {
        const TColumn& C = FColumns[std::size_t(ColIndex)];
        Add(ColIndex);
        Add(C.Visible ? C.RealWidth : -1);
        Add(C.Click);
        Add(C.Alignment);
        const auto Sort = std::find(FSortByIndexes.begin(), FSortByIndexes.end(), ColIndex);
        const std::size_t K = std::size_t(Sort - FSortByIndexes.begin());
        const bool Sorted = Sort != FSortByIndexes.end();
        Add(Sorted ? std::int64_t(K) : -1);
        Add(Sorted && K < FSortByOrders.size() && FSortByOrders[K]);
        Add(std::int64_t(C.Caption.size()));
        Key += C.Caption;
    }
    return Key;
}

// The header row over the cells already drawn, from the copy of the last one when it would
// look the same. A header under the pointer is drawn afresh: it lights up and may set the
// hint.
void TGridView::DrawHeaders() {
    const int W = FBitmap.Width(), Rows = std::min(FRowHeight, FBitmap.Height());
    const bool HotHeader = FHotColumn >= 0 && FWhere != vaRow;
    // A real key is never empty, so the empty one marks a lit header. Stored in FHeaderKey, it
    // also makes the next call draw the headers again instead of reusing the lit picture.
    std::u16string Key = HotHeader ? std::u16string() : HeaderKey();
    if (!Key.empty() && Key == FHeaderKey) {
        for (int Y = 0; Y < Rows; ++Y)
            std::copy_n(FHeaderPixels.begin() + std::ptrdiff_t(Y) * W, W,
                        reinterpret_cast<std::uint32_t*>(FBitmap.GetPixelAddr(0, Y)));
        return;
    }
    ForShownColumns([this](int P, int X1, int X2) { DrawHeader(P, X1, X2); });
    FHeaderKey = std::move(Key);
    FHeaderPixels.resize(std::size_t(W) * std::size_t(std::max(Rows, 0)));
    // Copied line by line, so nothing is assumed about how the bitmap's lines lie in memory.
    // Pixels right of the last column are copied too, but Draw paints over them afterwards.
    for (int Y = 0; Y < Rows; ++Y)
        std::copy_n(reinterpret_cast<const std::uint32_t*>(FBitmap.GetPixelAddr(0, Y)), W,
                    FHeaderPixels.begin() + std::ptrdiff_t(Y) * W);
}

void TGridView::DrawHeader(int P, int X1, int X2) {
    const int ColIndex = FColumnOrder[std::size_t(P)];
    const TColumn& C = FColumns[std::size_t(ColIndex)];
    const int Y2 = FRowHeight - 1;
    const bool Hot = P == FHotColumn && FWhere != vaRow && C.Click;
    const TColor Base = Hot ? clHighlight : clBtnFace;
    const TColor L = LighterColor(Base), D = DarkerColor(Base);
    FBitmap.GenerateRGBEx(X1, 0, X2, Y2, gfFade2x, {L, D, L, D}, ef16, 0, nullptr);
    QPainter& Canvas = FBitmap.Canvas();
    Canvas.setPen(ToQColor(Hot ? clWindow : clBtnText));
    int Left = X1 + 3;
    const auto Key = std::find(FSortByIndexes.begin(), FSortByIndexes.end(), ColIndex);
    if (Key != FSortByIndexes.end()) {
        const std::size_t K = std::size_t(Key - FSortByIndexes.begin());
        // Down for descending, up for ascending. From the second key on its rank is added, so K =
        // 1 shows a 2.
        QString Mark = FSortByOrders[K] ? QStringLiteral("\u25BC") : QStringLiteral("\u25B2");
        if (K > 0) Mark += QString::number(K + 1);
        Canvas.setFont(FSymbolFont);
        const QFontMetrics M(FSymbolFont);
        Canvas.drawText(Left, 1 + M.ascent() + 1, Mark);
        Left += M.horizontalAdvance(Mark) + 2;
    }
    Canvas.setFont(FCellFont);
    const TRect Rect{Left, 1, X2 - 3, Y2};
    // The caption starts after the sort mark, and is skipped when the mark leaves no room for it.
    if (Rect.Right > Rect.Left && DrawTextLine(Canvas, Rect, C.Caption, 0, C.Alignment) && Hot)
        FCellHint = Q(C.Caption);
    if (!C.Click)
        FBitmap.Border(X1, 0, X2, Y2, clBtnShadow, clBtnHighlight, 1, ef16);
    else if (Key != FSortByIndexes.end())
        FBitmap.Border(X1, 0, X2, Y2, cl3DDkShadow, cl3DLight, 1, ef16);
    else
        FBitmap.Border(X1, 0, X2, Y2, clBtnHighlight, clBtnShadow, 1, ef16);
}
