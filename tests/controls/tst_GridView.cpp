// The grid view and the find dialog driven as a user drives them: header clicks, keys,
// column resizing and moving, the filter typed into the dialog, and the layout kept in the
// configuration file.

#include "ControlsTestSupport.h"
#include "controls/uFlatButton.h"
#include "controls/uGridView.h"
#include "controls/ufFindDialog.h"
#include "files/uConfigFile.h"
#include "text/uSorts.h"
#include "text/uTextFilter.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QTemporaryDir>
#include <QtTest>

#include <random>
#include <string>
#include <vector>

namespace {

// A grid over a table of texts, one inner vector per row.
struct TTable {
    std::vector<std::vector<std::u16string>> Rows;
    TGridView Grid;

    explicit TTable(std::vector<std::vector<std::u16string>> Data, int Width = 300,
                    int Height = 200)
        : Rows(std::move(Data)) {
        Grid.setObjectName("Grid");
        Grid.resize(Width, Height);
        const std::size_t Columns = Rows.empty() ? 0 : Rows[0].size();
        for (std::size_t C = 0; C < Columns; ++C)
            Grid.AddColumn(u"C" + std::u16string(1, char16_t(u'0' + C)), 80);
        Grid.OnGetData = [this](TGridView&, std::u16string& Data, int Col, int Row, const TRect&) {
            Data = Rows[std::size_t(Row)][std::size_t(Col)];
        };
        Grid.SetRowCount(int(Rows.size()));
        Grid.DataChanged();
        Grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Grid));
        Grid.setFocus();
        Fill();
    }
    void Fill() {
        Grid.repaint();
        if (Grid.NeedFill()) Grid.FillBitmap();
    }
    // The data rows in display order.
    std::vector<int> Shown() const {
        auto& Order = const_cast<TGridView&>(Grid).RowOrder();
        return {Order.begin(), Order.begin() + Grid.FilteredRowCount()};
    }
    // The centre of the header of the column at display position P.
    QPoint Header(int P) {
        int X = 0;
        for (int I = 0; I < P; ++I)
            X += Grid.Column(Grid.ColumnOrder()[std::size_t(I)]).RealWidth;
        return {X + Grid.Column(Grid.ColumnOrder()[std::size_t(P)]).RealWidth / 2,
                Grid.RowHeight() / 2};
    }
    QPoint RightEdge(int P) {
        int X = -1;
        for (int I = 0; I <= P; ++I)
            X += Grid.Column(Grid.ColumnOrder()[std::size_t(I)]).RealWidth;
        return {X, Grid.RowHeight() / 2};
    }
};

std::vector<std::vector<std::u16string>> Names(std::initializer_list<const char16_t*> List) {
    std::vector<std::vector<std::u16string>> Rows;
    for (const char16_t* S : List)
        Rows.push_back({S});
    return Rows;
}

std::vector<std::vector<std::u16string>> Numbered(int N) {
    std::vector<std::vector<std::u16string>> Rows;
    for (int I = 0; I < N; ++I)
        Rows.push_back({QString::number(I).toStdU16String()});
    return Rows;
}

} // namespace

class TestGridView : public QObject {
    Q_OBJECT

  private slots:
    void emptyColumnsAreHiddenUntilACellHasText() {
        TTable T({{u"a", u"", u"x"}, {u"b", u"", u""}});
        QVERIFY(T.Grid.Column(0).Visible);
        QVERIFY(!T.Grid.Column(1).Visible);
        QVERIFY(T.Grid.Column(2).Visible);
        T.Rows[1][1] = u"now";
        T.Grid.DataChanged();
        QVERIFY(T.Grid.Column(1).Visible);
    }

    void headerClicksSortByOneOrSeveralColumns() {
        // Column 0 a latitude-like key with ties, column 1 a name.
        TTable T({{u"2", u"b"}, {u"1", u"z"}, {u"2", u"a"}, {u"1", u"c"}});
        QTest::mouseClick(&T.Grid, Qt::LeftButton, {}, T.Header(0));
        QCOMPARE(T.Shown(), (std::vector<int>{1, 3, 0, 2}));
        QCOMPARE(T.Grid.SortByIndexes(), std::vector<int>{0});
        QCOMPARE(T.Grid.SortByOrders(), std::vector<bool>{false});
        // Ctrl adds the second key ascending among the ties.
        QTest::mouseClick(&T.Grid, Qt::LeftButton, Qt::ControlModifier, T.Header(1));
        QCOMPARE(T.Grid.SortByIndexes(), (std::vector<int>{0, 1}));
        QCOMPARE(T.Shown(), (std::vector<int>{3, 1, 2, 0}));
        // The primary clicked again (plain click) flips and becomes the only key.
        QTest::mouseClick(&T.Grid, Qt::LeftButton, {}, T.Header(0));
        QCOMPARE(T.Grid.SortByIndexes(), std::vector<int>{0});
        QCOMPARE(T.Grid.SortByOrders(), std::vector<bool>{true});
        // Descending primary, ascending secondary: each key keeps its own direction.
        QTest::mouseClick(&T.Grid, Qt::LeftButton, Qt::ControlModifier, T.Header(1));
        QCOMPARE(T.Shown(), (std::vector<int>{2, 0, 3, 1}));
        // The secondary flipped with Ctrl: descending among the ties.
        QTest::mouseClick(&T.Grid, Qt::LeftButton, Qt::ControlModifier, T.Header(1));
        QCOMPARE(T.Shown(), (std::vector<int>{0, 2, 1, 3}));
        T.Grid.SetSortBy(5);
        QVERIFY(T.Grid.SortByIndexes().empty());
    }

    void equalKeysKeepTheirOrder() {
        TTable T({{u"x", u"3"}, {u"x", u"1"}, {u"x", u"2"}});
        T.Grid.SetSortBy(1);
        QCOMPARE(T.Shown(), (std::vector<int>{1, 2, 0}));
        T.Grid.ColumnClick(0, true);
        QCOMPARE(T.Shown(), (std::vector<int>{1, 2, 0}));
    }

    // Sorting by the texts takes all keys in one pass; it must give the order of the
    // key-by-key sorting with reversals, which a grid whose owner sorts by the same texts
    // goes through.
    void sortingByTextsInOnePassMatchesKeyByKey() {
        std::mt19937 Random(5);
        std::vector<std::vector<std::u16string>> Data(200);
        for (auto& Row : Data)
            for (int C = 0; C < 3; ++C)
                Row.push_back(std::u16string(1, char16_t(u'a' + Random() % 3)));
        TTable OnePass(Data), KeyByKey(Data);
        KeyByKey.Grid.OnColumnClick = [&Data](TGridView& Sender, const TColumn&) {
            std::vector<std::u16string> Texts;
            for (const auto& Row : Data)
                Texts.push_back(Row[std::size_t(Sender.SortByColumn())]);
            SortStrings(std::span(Sender.RowOrder().data(), std::size_t(Sender.FilteredRowCount())),
                        Texts, false);
        };
        // Every choice of directions for three keys; Ctrl+clicks flip the added keys.
        for (int Directions = 0; Directions < 8; ++Directions) {
            auto Sort = [Directions](TTable& T) {
                T.Grid.SetSortBy(2);
                if (Directions & 1) T.Grid.ColumnClick(2, false);
                for (int C : {0, 1}) {
                    T.Grid.ColumnClick(C, true);
                    if (Directions & (2 << C)) T.Grid.ColumnClick(C, true);
                }
                return T.Shown();
            };
            QCOMPARE(Sort(OnePass), Sort(KeyByKey));
        }
    }

    void anOwnerSortsItselfWhenItHandlesTheClick() {
        TTable T({{u"10"}, {u"9"}, {u"100"}});
        // Numeric order instead of text order.
        T.Grid.OnColumnClick = [&T](TGridView& Sender, const TColumn&) {
            QCOMPARE(Sender.SortByColumn(), 0);
            auto& Order = Sender.RowOrder();
            std::stable_sort(
                Order.begin(), Order.begin() + Sender.FilteredRowCount(), [&T](int A, int B) {
                    return std::stoi(std::string(T.Rows[A][0].begin(), T.Rows[A][0].end())) <
                           std::stoi(std::string(T.Rows[B][0].begin(), T.Rows[B][0].end()));
                });
        };
        T.Grid.SetSortBy(0);
        QCOMPARE(T.Shown(), (std::vector<int>{1, 0, 2}));
    }

    void pageKeysMoveByTheRowsThatFit() {
        TTable T(Numbered(50), 200, 10);
        const int RH = T.Grid.RowHeight();
        // Room for exactly ten rows below the header, without a horizontal bar.
        T.Grid.resize(T.Grid.ScrollBarThickness() + 100, 11 * RH);
        T.Grid.SetColumnWidth(0, 90);
        T.Fill();
        QTest::mouseClick(&T.Grid, Qt::LeftButton, {}, {20, RH + RH / 2});
        QCOMPARE(T.Grid.ActualRow(), 0);
        // The owner told of a click or a move finds the new row current already.
        std::vector<int> Told;
        T.Grid.OnCellClick = [&Told](TGridView& G, int, int, Qt::KeyboardModifiers) {
            Told.push_back(G.ActualRow());
        };
        QTest::keyClick(&T.Grid, Qt::Key_PageDown);
        QCOMPARE(T.Grid.ActualRow(), 10);
        QCOMPARE(Told, std::vector<int>{10});
        QVERIFY(T.Grid.Selected(10));
        QCOMPARE(T.Grid.SelCount(), 1);
        QTest::keyClick(&T.Grid, Qt::Key_End);
        QCOMPARE(T.Grid.ActualRow(), 49);
        QCOMPARE(T.Grid.OfsY(), T.Grid.MaxOfsY());
        QTest::keyClick(&T.Grid, Qt::Key_Home);
        QCOMPARE(T.Grid.ActualRow(), 0);
        QCOMPARE(T.Grid.OfsY(), 0);
        // Shift extends the selection from the anchor.
        QTest::keyClick(&T.Grid, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&T.Grid, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(T.Grid.SelCount(), 3);
        // With Scroll Lock the page keys only scroll.
        QTest::keyClick(&T.Grid, Qt::Key_ScrollLock);
        QTest::keyClick(&T.Grid, Qt::Key_PageDown);
        QCOMPARE(T.Grid.ActualRow(), 2);
        QCOMPARE(T.Grid.OfsY(), 10 * RH);
    }

    // The header row is copied from its last drawing while paging; every change it shows
    // must still reach the screen.
    void headerRowFollowsSortResizeAndScroll() {
        TTable T(Numbered(200), 300, 200);
        // The column's part only: the scroll bar beside it moves with the rows.
        const auto Strip = [&T](int Top) {
            QImage All;
            T.Grid.Bitmap().ToBitmap(All, QImage::Format_RGB32);
            return All.copy(0, Top, T.Grid.Column(0).RealWidth, T.Grid.RowHeight());
        };
        const auto HeaderRow = [&T, &Strip] {
            T.Fill();
            return Strip(0);
        };
        const auto RowsBelow = [&T, &Strip] { return Strip(T.Grid.RowHeight()); };
        const QImage First = HeaderRow();
        const QImage FirstRows = RowsBelow();
        QTest::keyClick(&T.Grid, Qt::Key_PageDown);
        QCOMPARE(HeaderRow(), First);
        QVERIFY(RowsBelow() != FirstRows);
        QTest::mouseClick(&T.Grid, Qt::LeftButton, {}, T.Header(0));
        QTest::mouseMove(&T.Grid, {5, 3 * T.Grid.RowHeight()});
        const QImage Sorted = HeaderRow();
        QVERIFY(Sorted != First);
        QTest::mouseClick(&T.Grid, Qt::LeftButton, {}, T.Header(0));
        QTest::mouseMove(&T.Grid, {5, 3 * T.Grid.RowHeight()});
        QVERIFY(HeaderRow() != Sorted);
        T.Grid.SetColumnWidth(0, 40);
        QVERIFY(HeaderRow() != Sorted);
    }

    void typingSearchesTheCurrentColumn() {
        TTable T(Names({u"apple", u"Banana", u"cherry", u"blueberry", u"bean", u"avocado"}));
        QTest::mouseClick(&T.Grid, Qt::LeftButton, {}, {20, T.Grid.RowHeight() * 3 / 2});
        QTest::keyClicks(&T.Grid, "b");
        QCOMPARE(T.Grid.ActualRow(), 1);
        QTest::keyClicks(&T.Grid, "b");
        QCOMPARE(T.Grid.ActualRow(), 3);
        QTest::keyClicks(&T.Grid, "b");
        QCOMPARE(T.Grid.ActualRow(), 4);
        QTest::keyClicks(&T.Grid, "b");
        QCOMPARE(T.Grid.ActualRow(), 1); // round the end
        // A different key extends the search text; a text no row begins with is cut back.
        QTest::keyClick(&T.Grid, Qt::Key_Escape);
        QTest::keyClicks(&T.Grid, "bl");
        QCOMPARE(T.Grid.ActualRow(), 3);
        QCOMPARE(T.Grid.SearchText(), u"bl");
        QTest::keyClicks(&T.Grid, "x");
        QCOMPARE(T.Grid.SearchText(), u"x");
        QCOMPARE(T.Grid.ActualRow(), 3);
    }

    void columnsResizeMoveAndCopy() {
        TTable T({{u"a", u"b", u"c"}, {u"d", u"e", u"f"}});
        // Dragging the first column's right edge.
        const QPoint Edge = T.RightEdge(0);
        QTest::mousePress(&T.Grid, Qt::LeftButton, {}, Edge);
        QTest::mouseMove(&T.Grid, Edge + QPoint(30, 0));
        QCOMPARE(T.Grid.Column(0).Width, 110);
        QTest::mouseRelease(&T.Grid, Qt::LeftButton, {}, Edge + QPoint(30, 0));
        // Escape during a resize restores the old width.
        const QPoint Edge2 = T.RightEdge(1);
        QTest::mousePress(&T.Grid, Qt::LeftButton, {}, Edge2);
        QTest::mouseMove(&T.Grid, Edge2 - QPoint(40, 0));
        QCOMPARE(T.Grid.Column(1).Width, 40);
        QTest::keyClick(&T.Grid, Qt::Key_Escape);
        QCOMPARE(T.Grid.Column(1).Width, 80);
        QTest::mouseRelease(&T.Grid, Qt::LeftButton, {}, Edge2 - QPoint(40, 0));
        // Dragging the third header onto the first moves it there; no sorting happens.
        const QPoint From = T.Header(2), To = T.Header(0);
        QTest::mousePress(&T.Grid, Qt::LeftButton, {}, From);
        QTest::mouseMove(&T.Grid, To);
        QTest::mouseRelease(&T.Grid, Qt::LeftButton, {}, To);
        QCOMPARE(T.Grid.ColumnOrder(), (std::vector<int>{2, 0, 1}));
        QVERIFY(T.Grid.SortByIndexes().empty());
        // Copy follows the display order of rows and columns.
        QTest::keyClick(&T.Grid, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(T.Grid.SelectionText(), u"c\ta\tb\r\nf\td\te\r\n");
        QTest::keyClick(&T.Grid, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("c\ta\tb\r\nf\td\te\r\n"));
        T.Grid.DeselectAll();
        QCOMPARE(T.Grid.SelectionText(), u"");
    }

    void layoutIsKeptInTheConfiguration() {
        QTemporaryDir Dir;
        TConfigFile Ini((Dir.path() + "/Daylark.ini").toStdU16String());
        {
            TTable T({{u"1", u"b"}, {u"2", u"a"}});
            T.Grid.SetColumnWidth(1, 123);
            T.Grid.MoveColumn(1, 0);
            T.Grid.ColumnClick(1, false);
            T.Grid.ColumnClick(0, true);
            T.Grid.ColumnClick(0, true);
            T.Grid.Serialize(Ini, true);
        }
        QCOMPARE(Ini.ReadString(u"Grid", u"SortByCount", u""), u"2");
        QCOMPARE(Ini.ReadString(u"Grid", u"SortBy", u""), u"1");
        QCOMPARE(Ini.ReadString(u"Grid", u"SortBy1", u""), u"0");
        QVERIFY(Ini.ValueExists(u"Grid", u"Zoom"));
        TTable T({{u"1", u"b"}, {u"2", u"a"}});
        T.Grid.Serialize(Ini, false);
        QCOMPARE(T.Grid.Column(1).Width, 123);
        QCOMPARE(T.Grid.ColumnOrder(), (std::vector<int>{1, 0}));
        QCOMPARE(T.Grid.SortByIndexes(), (std::vector<int>{1, 0}));
        QCOMPARE(T.Grid.SortByOrders(), (std::vector<bool>{false, true}));
        QCOMPARE(T.Shown(), (std::vector<int>{1, 0}));
        // Repeated and out-of-range order entries become the smallest unused columns; keys
        // that name no column are dropped.
        Ini.WriteString(u"Grid", u"Order0", u"1");
        Ini.WriteString(u"Grid", u"Order1", u"1");
        Ini.WriteString(u"Grid", u"SortBy", u"7");
        Ini.WriteString(u"Grid", u"SortBy1", u"x");
        T.Grid.Serialize(Ini, false);
        QCOMPARE(T.Grid.ColumnOrder(), (std::vector<int>{1, 0}));
        QCOMPARE(T.Grid.SortByIndexes(), (std::vector<int>{0}));
        Ini.WriteString(u"Grid", u"Order0", u"-5");
        Ini.WriteString(u"Grid", u"Order1", u"99");
        T.Grid.Serialize(Ini, false);
        QCOMPARE(T.Grid.ColumnOrder(), (std::vector<int>{0, 1}));
    }

    void zoomScalesRowsAndColumns() {
        TTable T({{u"a"}});
        const int RH = T.Grid.RowHeight();
        T.Grid.SetZoom(2);
        QVERIFY(T.Grid.RowHeight() > RH * 3 / 2);
        QCOMPARE(T.Grid.Column(0).RealWidth, 160);
        QVERIFY(T.Grid.UserWidth() >= 160);
    }

    void findDialogFiltersLiveAndClearsOnClose() {
        QTemporaryDir Dir;
        TConfigFile Ini((Dir.path() + "/Daylark.ini").toStdU16String());
        Ini.WriteString(u"Options", u"cbPattern", u"zl");
        Ini.WriteString(u"Options", u"cbIgnoreCaseSensitive", u"0");
        MainIni = &Ini;
        {
            TTable T(Names({u"\u017Dlu\u0165ou\u010Dk\u00FD k\u016F\u0148", u"zlato", u"pes"}));
            int Updates = 0;
            T.Grid.TextFilter().OnUpdate = [&](TTextFilter&) {
                ++Updates;
                T.Grid.DataChanged();
            };
            TfFindDialog* Dialog = ShowFindDialog(T.Grid.TextFilter());
            QVERIFY(Dialog->isVisible());
            QCOMPARE(Dialog->cbPattern->currentText(), QString("zl"));
            QVERIFY(!Dialog->cbIgnoreCaseSensitive->isChecked());
            // Showing passes the pattern on; the unticked box has not reached the filter.
            QCOMPARE(T.Grid.FilteredRowCount(), 2);
            QVERIFY(T.Grid.TextFilter().IgnoreCaseSensitive());
            // Typing filters at once.
            Dialog->cbPattern->setEditText("zlu");
            QCOMPARE(T.Shown(), std::vector<int>{0});
            // Ticking the box sets the state the filter already has: no new filtering.
            const int Before = Updates;
            QTest::mouseClick(Dialog->cbIgnoreCaseSensitive, Qt::LeftButton);
            QVERIFY(Dialog->cbIgnoreCaseSensitive->isChecked());
            QCOMPARE(Updates, Before);
            QTest::mouseClick(Dialog->cbIgnoreCaseSensitive, Qt::LeftButton);
            QCOMPARE(Updates, Before + 1);
            QCOMPARE(T.Grid.FilteredRowCount(), 0);
            QVERIFY(!Dialog->cbWholeWordsOnly->isEnabled());
            // OK keeps the pattern in the list, stores the choices and clears the filter.
            QTest::mouseClick(Dialog->ButtonOk, Qt::LeftButton);
            QVERIFY(!Dialog->isVisible());
            QCOMPARE(Dialog->cbPattern->itemText(0), QString("zlu"));
            QVERIFY(T.Grid.TextFilter().IsEmpty());
            QVERIFY(T.Grid.TextFilter().IgnoreCaseSensitive());
            QCOMPARE(T.Grid.FilteredRowCount(), 3);
            QCOMPARE(Ini.ReadString(u"Options", u"cbPattern", u""), u"zlu");
            QCOMPARE(Ini.ReadString(u"Options", u"cbIgnoreCaseSensitive", u""), u"0");
            QVERIFY(Ini.ValueExists(u"fFindDialog", u"Left"));
            // Cancel too leaves the filter empty.
            ShowFindDialog(T.Grid.TextFilter());
            QCOMPARE(T.Grid.FilteredRowCount(), 1);
            QTest::mouseClick(Dialog->ButtonCancel, Qt::LeftButton);
            QVERIFY(T.Grid.TextFilter().IsEmpty());
            // Ctrl+F opens the dialog for the grid's own filter.
            QTest::keyClick(&T.Grid, Qt::Key_F, Qt::ControlModifier);
            QVERIFY(FindDialog()->isVisible());
            QCOMPARE(FindDialog()->Filter(), &T.Grid.TextFilter());
        }
        // The grid went away: the dialog no longer holds its filter.
        QCOMPARE(FindDialog()->Filter(), nullptr);
        QVERIFY(!FindDialog()->isVisible());
        MainIni = nullptr;
    }
};

QTEST_MAIN(TestGridView)
#include "tst_GridView.moc"
