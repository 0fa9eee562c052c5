// The grid view against its peers, in one run:
// (a) a full redraw of a 1600 x 900 grid over 100,000 rows against a QTableView with an
//     equivalent model painting the same area;
// (b) sorting 100,000 rows by two columns against std::stable_sort of the same collation keys;
// (c) scrolling one page of the place-list grid over 100,000 places, whose sun columns are
//     computed once for each row shown, against one drawImage of the grid area.

#include "BenchRatio.h"
#include "controls/uGridView.h"
#include "model/uPlaceRows.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTableView>

#include <algorithm>
#include <clocale>
#include <cwchar>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

// Feeds one shared table of generated texts to the grid view and to its Qt and standard library
// peers, and times painting, sorting and scrolling. The grid and the Qt model both fetch cell
// texts on demand from that table, and the place list copies its names and coordinates from it.
// Each painting benchmark on a view draws once before its loop, so that first-time work is not
// measured. main chooses the platform and locale and builds the table before a benchmark starts.
constexpr int ViewWidth = 1600, ViewHeight = 900, Rows = 100000, Columns = 6;

// A table of place-like texts: a name, two coordinates and three more short fields.
struct TTexts {
    // Indexed by row and then column; each row must hold as many texts as Columns says.
    std::vector<std::vector<std::u16string>> Cells;
    // The coordinates at full precision, while Cells has them rounded to two decimals.
    std::vector<TFloPoint> Places;
    TTexts() {
        std::mt19937 Random(17);
        std::uniform_real_distribution<double> Lon(-180, 180), Lat(-66, 66);
        const char16_t* Syllables[] = {u"ka", u"lo", u"mer", u"sta", u"vin", u"dor", u"ri", u"na"};
        Cells.resize(Rows);
        Places.resize(Rows);
        for (int R = 0; R < Rows; ++R) {
            std::u16string Name;
            // Three picks out of eight give at most 512 different names, so 100,000 rows contain
            // many equal ones.
            for (int S = 0; S < 3; ++S)
                Name += Syllables[Random() % 8];
            Places[R] = {Lon(Random), Lat(Random)};
            auto Num = [](double V) { return QString::number(V, 'f', 2).toStdU16String(); };
            // Row 100 gets "3.00" from 100 % 97 and "13.50" from 9 * 1.5. The last column is the
            // first two letters of the name and so has at most eight values, which leaves a sort
            // on it many ties for the second column to settle.
            Cells[R] = {Name,        Num(Places[R].X),  Num(Places[R].Y),
                        Num(R % 97), Num(R % 13 * 1.5), Name.substr(0, 2)};
        }
    }
};

const TTexts& Data() {
    static const TTexts T;
    return T;
}

// Six columns of 200 pixels fill 1200 of the 1600 pixels of width. The handler copies a text out
// of the shared table, which outlives the grid.
void SetupGrid(TGridView& Grid) {
    Grid.resize(ViewWidth, ViewHeight);
    for (int C = 0; C < Columns; ++C)
        Grid.AddColumn(u"Column", 200, C == 0 ? taLeftJustify : taRightJustify);
    Grid.OnGetData = [](TGridView&, std::u16string& S, int C, int R, const TRect&) {
        S = Data().Cells[std::size_t(R)][std::size_t(C)];
    };
    Grid.SetRowCount(Rows);
}

void BM_GridPaint(benchmark::State& State) {
    TGridView Grid;
    SetupGrid(Grid);
    // ScrollTo takes pixels, so the row number is multiplied by the row height. The table view
    // below is scrolled to the same row 5000.
    Grid.ScrollTo(0, 5000 * Grid.RowHeight());
    Grid.FillBitmap();
    for (auto _ : State) {
        Grid.FillBitmap();
        benchmark::DoNotOptimize(Grid.Bitmap().Data());
    }
}

class TTextModel : public QAbstractTableModel {
  public:
    int rowCount(const QModelIndex&) const override { return Rows; }
    int columnCount(const QModelIndex&) const override { return Columns; }
    QVariant data(const QModelIndex& I, int Role) const override {
        if (Role == Qt::DisplayRole)
            return QString::fromStdU16String(
                Data().Cells[std::size_t(I.row())][std::size_t(I.column())]);
        if (Role == Qt::TextAlignmentRole && I.column() > 0)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // An empty value for the other roles leaves fonts, colours and the first column's
        // alignment at the view's defaults.
        return {};
    }
};

void BM_QTableViewPaint(benchmark::State& State) {
    TTextModel Model;
    QTableView View;
    // The model has to be set before the column widths and the scrolling, since the view has no
    // columns or rows until then.
    View.setModel(&Model);
    View.resize(ViewWidth, ViewHeight);
    View.verticalHeader()->hide();
    View.verticalHeader()->setDefaultSectionSize(18);
    // Fixed rows keep the 18 pixels set above, with no resizing to their contents.
    View.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int C = 0; C < Columns; ++C)
        View.setColumnWidth(C, 200);
    View.scrollTo(Model.index(5000, 0), QAbstractItemView::PositionAtTop);
    QImage Target(ViewWidth, ViewHeight, QImage::Format_RGB32);
    View.render(&Target);
    for (auto _ : State) {
        View.render(&Target);
        benchmark::DoNotOptimize(Target.constBits());
    }
}

void BM_GridSortTwoColumns(benchmark::State& State) {
    TGridView Grid;
    SetupGrid(Grid);
    // The sort columns are chosen once, outside the loop. The peer below compares column 5 first
    // and column 0 on a tie.
    Grid.SetSortBy(5);
    Grid.ColumnClick(0, true);
    for (auto _ : State) {
        // The timed step; its outcome is the row order read on the next line.
        Grid.DataChanged();
        benchmark::DoNotOptimize(Grid.RowOrder().data());
    }
}

// Turns a text into a key whose plain comparison follows the collation order of the current
// locale. The first wcsxfrm call returns the length without the terminator, so one more place is
// reserved, and the final resize cuts it off: a length of 12 gives a buffer of 13 and a key of 12.
// Each UTF-16 unit becomes one wide character, which is enough for the plain letters used here.
std::wstring CollationKey(const std::u16string& S) {
    std::wstring Wide(S.begin(), S.end());
    std::wstring Key(std::wcsxfrm(nullptr, Wide.c_str(), 0) + 1, L'\0');
    Key.resize(std::wcsxfrm(Key.data(), Wide.c_str(), Key.size()));
    return Key;
}

void BM_StdStableSortTwoKeys(benchmark::State& State) {
    std::vector<int> Order(Rows);
    for (auto _ : State) {
        // The keys are built anew in each iteration, so their cost counts as part of the sort.
        std::vector<std::wstring> K1(Rows), K2(Rows);
        for (int R = 0; R < Rows; ++R) {
            K1[std::size_t(R)] = CollationKey(Data().Cells[std::size_t(R)][5]);
            K2[std::size_t(R)] = CollationKey(Data().Cells[std::size_t(R)][0]);
        }
        // Goes back to row order; otherwise later iterations would sort an already sorted list.
        std::iota(Order.begin(), Order.end(), 0);
        std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) {
            // The second key is compared when the first ones are equal. Rows equal in both keep
            // their row order, because the sort is stable.
            if (int C = K1[std::size_t(A)].compare(K1[std::size_t(B)]); C != 0) return C < 0;
            return K2[std::size_t(A)] < K2[std::size_t(B)];
        });
        benchmark::DoNotOptimize(Order.data());
    }
}

// The place-list grid's rows over a list of 100,000 places.
struct TPlaceList {
    // Declared before Places, which is constructed from it.
    TDb Db;
    TPlaceRows Places{Db};
    TPlaceList() {
        Db.New(16, "QDlp", 0);
        Db.SetItems(Rows);
        for (int R = 0; R < Rows; ++R) {
            // Row 0 goes into item 1, so item 0 is not filled here.
            Db.DbItems[std::size_t(R) + 1].Name = Data().Cells[std::size_t(R)][0];
            Db.DbItems[std::size_t(R) + 1].Data<TFloPoint>() = Data().Places[std::size_t(R)];
        }
        Places.SetDay({2024, 6, 21}, 0, true);
    }
};

// Name, longitude, latitude, and the day's sunrise, sunset and day length, as the program's
// place-list window shows them: the sun figures computed once per row when it is drawn.
void BM_SunGridScrollPage(benchmark::State& State) {
    // Declared before the grid, so it is destroyed after it; the grid's handler holds a reference
    // to it.
    TPlaceList List;
    TGridView Grid;
    Grid.resize(ViewWidth, ViewHeight);
    for (const char16_t* Caption :
         {u"Name", u"Longitude", u"Latitude", u"Sunrise", u"Sunset", u"Day Length"})
        Grid.AddColumn(Caption, 200);
    Grid.OnGetData = [&List](TGridView&, std::u16string& S, int C, int R, const TRect&) {
        S = List.Places.Text(C, R);
    };
    Grid.SetRowCount(List.Places.RowCount());
    Grid.FillBitmap();
    for (auto _ : State) {
        // Starts again from the top at the end of the list, as paging on from there would show no
        // new rows.
        if (Grid.OfsY() >= Grid.MaxOfsY()) Grid.ScrollHome();
        Grid.PageDownUp(1);
        Grid.FillBitmap();
        benchmark::DoNotOptimize(Grid.Bitmap().Data());
    }
}

// An unscaled copy between two images of the same format, as a floor for filling the view's area
// once.
void BM_DrawImageGridArea(benchmark::State& State) {
    QImage Source(ViewWidth, ViewHeight, QImage::Format_RGB32);
    Source.fill(Qt::white);
    QImage Target(ViewWidth, ViewHeight, QImage::Format_RGB32);
    for (auto _ : State) {
        QPainter P(&Target);
        P.drawImage(0, 0, Source);
        P.end();
        benchmark::DoNotOptimize(Target.constBits());
    }
}

} // namespace

BENCHMARK(BM_GridPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTableViewPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridSortTwoColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdStableSortTwoKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SunGridScrollPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawImageGridArea)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The platform is chosen when QApplication is constructed, so this must be set before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Takes the locale from the environment; without it wcsxfrm would work in the "C" locale and
    // the keys would follow plain character codes.
    std::setlocale(LC_ALL, "");
    QApplication App(argc, argv);
    // Builds the table now, so that it cannot fall into a timed loop when a filter picks a single
    // benchmark.
    Data();
    return RunWithRatios(argc, argv,
                         {{"BM_GridPaint", "BM_QTableViewPaint"},
                          {"BM_GridSortTwoColumns", "BM_StdStableSortTwoKeys"},
                          {"BM_SunGridScrollPage", "BM_DrawImageGridArea"}});
}
