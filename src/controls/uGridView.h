#pragma once
// The grid view: a virtual list with columns on the image view. It holds no cell data; the
// owner answers OnGetData for every cell that is drawn, sorted or searched. The view adds
// sorting by one or more columns, a text filter with its find dialog (Ctrl+F), row selection
// kept per data row, hot tracking, column moving and resizing, incremental search, copying
// and zoom, and keeps its column layout in the configuration file.
//
// Two kinds of index meet here: a data row is the owner's row number; a display position is
// where a row stands after filtering and sorting (RowOrder maps positions to data rows).
// Columns likewise have their index and a display position (ColumnOrder).

#include "controls/uImageView.h"
#include "graphics/uGlyphCache.h"
#include "graphics/uGraph.h"

#include <QFont>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class TTextFilter;

// What lies under the pointer.
enum TViewAction : std::uint8_t { vaNone, vaRow, vaColumnClick, vaColumnResize };

struct TColumn {
    std::u16string Caption = u"<Empty>";
    // The wanted width in pixels at zoom 1; 0 shares the control's width equally.
    std::int32_t Width = 64;
    // The widest text drawn in the column during the last redraw, plus 6; at least 3.
    std::int32_t MaxWidth = 3;
    // The width in use, after zoom.
    std::int32_t RealWidth = 0;
    TAlignment Alignment = taLeftJustify;
    // The column can be sorted.
    bool Click = true;
    bool Visible = true;
    // The owner draws the cell itself in OnGetData; no text is drawn.
    bool OwnDraw = false;
};

class TGridView;

using TGetRowCountEvent = std::function<int(TGridView& Sender)>;
// Data: the cell's text; ColIndex and RowIndex are data indices; Rect is the cell in the back
// buffer (for owner-drawn columns).
using TGetDataEvent = std::function<void(TGridView& Sender, std::u16string& Data, int ColIndex,
                                         int RowIndex, const TRect& Rect)>;
// The owner sorts the shown part of RowOrder itself by the column SortByColumn() names.
using TColumnClickEvent = std::function<void(TGridView& Sender, const TColumn& Column)>;
using TCellClickEvent = std::function<void(TGridView& Sender, int ColumnIndex, int RowIndex,
                                           Qt::KeyboardModifiers Shift)>;
using TGridNotifyEvent = std::function<void(TGridView& Sender)>;

class TGridView : public TImageView {
    Q_OBJECT

  public:
    explicit TGridView(QWidget* Parent = nullptr);
    ~TGridView() override;

    // Columns.
    int ColumnCount() const { return int(FColumns.size()); }
    // New columns get the caption "<Empty>", width 64, sortable, left-aligned, visible, in
    // their natural display position.
    void SetColumnCount(int Value);
    const std::vector<TColumn>& Columns() const { return FColumns; }
    const TColumn& Column(int Index) const { return FColumns[std::size_t(Index)]; }
    const std::vector<int>& ColumnOrder() const { return FColumnOrder; }
    void SetColumn(int Index, std::u16string_view Caption, int Width, TAlignment Alignment,
                   bool Sortable, bool OwnDraw);
    void AddColumn(std::u16string_view Caption, int Width, TAlignment Alignment = taLeftJustify,
                   bool Sortable = true, bool OwnDraw = false);
    struct TColumnDef {
        std::u16string_view Caption;
        int Width;
        TAlignment Alignment;
    };
    void AddColumns(std::initializer_list<TColumnDef> Defs);
    void SetAllSortable(bool Sortable);
    void SetColumnWidth(int Index, int Width);
    // Moves the column at display position From to display position To.
    void MoveColumn(int From, int To);

    // Rows.
    int RowCount() const { return FAllRowCount; }
    void SetRowCount(int Value);
    int FilteredRowCount() const { return FFilteredRowCount; }
    // Display position -> data row; only the first FilteredRowCount entries are shown. The
    // owner's OnColumnClick sorts that part.
    std::vector<std::int32_t>& RowOrder() { return FRowOrder; }
    int RowHeight() const { return FRowHeight; }
    // The data row of the current row, -1 for none; setting it scrolls it into view.
    int ActualRow() const { return FActualRow; }
    void SetActualRow(int Value);
    // The display column of the current cell, -1 for none.
    int ActualColumn() const { return FActualColumn; }
    // The display position of a data row, -1 when it is not shown.
    int DisplayPosition(int DataRow) const;

    // Selection, per data row, so it survives sorting and filtering.
    int SelCount() const;
    bool Selected(int DataRow) const;
    void SelectRow(int Index);
    void SelectAll();
    void DeselectAll();
    void SelectInvert();
    // The selected rows in display order, the visible columns' texts separated by tabs, each
    // line ended by CR LF.
    std::u16string SelectionText();
    void CopySelection();

    // Sorting: column indices of the keys, first the primary, with their descending flags.
    const std::vector<int>& SortByIndexes() const { return FSortByIndexes; }
    const std::vector<bool>& SortByOrders() const { return FSortByOrders; }
    // The key column being sorted, for OnColumnClick.
    int SortByColumn() const { return FSortBy; }
    // A sortable column becomes the only key, ascending; anything else removes the sorting.
    void SetSortBy(int Column);
    // A header click: without Ctrl the column becomes the only key (its direction flipped
    // when it already was the primary key); with Ctrl it is added, or its direction flipped.
    void ColumnClick(int Column, bool Ctrl);

    // The text filter, made on the first use.
    TTextFilter& TextFilter();
    void ShowFindDialog();

    // The texts changed: filter, sort, column visibility, layout.
    void DataChanged();
    void OptimalColumnsWidth();
    int CellWidth(const std::u16string& Text);
    int IdealHeight() const;

    // Reads or writes the view's options and the column layout in "Parent.Name".
    void Serialize(TConfigFile& Ini, bool Save);

    void SetZoom(double Value) override;
    void PageDownUp(int N) override;
    void LineDownUp(int N) override;

    // Under the pointer, from the last hit test.
    TViewAction Where() const { return FWhere; }
    int IX() const { return FIX; }
    int IY() const { return FIY; }
    int HotRow() const { return FHotRow; }
    int HotColumn() const { return FHotColumn; }
    const std::u16string& SearchText() const { return FSearchText; }
    // The page and line keys scroll instead of moving the current row. The platform gives no
    // reading of the Scroll Lock light, so the view follows the key's presses itself.
    bool ScrollLock = false;
    // The hot row is tracked and drawn.
    bool HotTrackRows = true;
    // The full text of a hot cell or header that had to be shortened, else empty.
    const QString& CellHint() const { return FCellHint; }
    // The hit test of a control pixel; sets Where, IX and IY.
    TViewAction GridHitTest(int X, int Y);

    TGetRowCountEvent OnGetRowCount;
    TGetDataEvent OnGetData;
    TColumnClickEvent OnColumnClick;
    TCellClickEvent OnCellClick;
    TGridNotifyEvent OnDblClick;

  protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    bool event(QEvent* Event) override;

  private:
    int ColumnMove = -1, ColumnMoveX = 0, ColumnMoveW = 0;
    char16_t FLastKey = 0;
    std::u16string FSearchText;
    bool BDown = false;
    int DragColumn = -1, DragFrom = 0;
    int FRowHeight = 16;
    int FHotRow = -1, FHotColumn = -1;
    int FStartShift = -1;
    int FAllRowCount = 0;
    int FFilteredRowCount = 0;
    int FActualRow = -1;
    int FActualColumn = -1;
    std::vector<TColumn> FColumns;
    std::vector<int> FColumnOrder;
    std::vector<std::int32_t> FRowOrder;
    std::vector<std::uint8_t> FSelectedRows;
    std::vector<int> FSortByIndexes;
    std::vector<bool> FSortByOrders;
    int FSortBy = -1;
    std::unique_ptr<TTextFilter> FTextFilter;
    TViewAction FWhere = vaNone, LWhere = vaNone;
    int FIX = -1, FIY = -1;
    QFont FCellFont;
    QFont FSymbolFont;
    TGlyphCache FGlyphs;
    // The header row as last drawn, copied back while nothing it shows has changed: paging
    // through the rows leaves it as it was.
    std::u16string FHeaderKey;
    std::vector<std::uint32_t> FHeaderPixels;
    std::u16string HeaderKey() const;
    void DrawHeaders();
    void DrawRowGrounds(int XEnd);
    // Draw(display position, left edge, right edge) for every shown column that reaches into
    // the bitmap, left to right.
    void ForShownColumns(const std::function<void(int P, int X1, int X2)>& Draw);
    QString FCellHint;
    int FPressX = 0;

    // The cell's text from the owner; empty outside the data or when the owner fails.
    std::u16string CellText(int Column, int DataRow, const TRect& Rect = {});
    void RefreshRowCount();
    void ApplyFilterAndSort();
    void SortRows();
    // Sorts by all keys at once by the cells' texts, when the owner does not sort itself.
    void SortRowsByTexts(std::span<std::int32_t> Shown);
    void UpdateVisibility();
    void Layout();
    void UpdateUserArea();
    int RowsPerPage() const;
    // Selects the cell at display column C and display row R as a click with Shift would.
    void SelectCell(int C, int R, Qt::KeyboardModifiers Shift);
    void MoveCurrent(int R, Qt::KeyboardModifiers Shift);
    void IncrementalSearch(char16_t Key);
    // The left edge (in user-area pixels) of the column at display position P.
    int ColumnLeft(int P) const;
    void Draw();
    void DrawHeader(int P, int X1, int X2);
    void DrawCells(int P, int X1, int X2);
};
