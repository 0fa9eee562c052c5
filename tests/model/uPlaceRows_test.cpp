// The rows of the place-list grid: their texts, the sun figures computed once per row, and
// the sorts by each column.

#include "model/uPlaceRows.h"

#include "numbers/uOutputFormat.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

struct TPlace {
    std::u16string Name;
    double X, Y; // latitude south positive
};

class PlaceRows : public ::testing::Test {
  protected:
    void SetUp() override { DisplaySettings = EnglishDisplaySettings(); }

    void Fill(const std::vector<TPlace>& Places) {
        Db.New(16, "QDlp", 0);
        Db.SetItems(int(Places.size()));
        for (std::size_t I = 0; I < Places.size(); ++I) {
            Db.DbItems[I + 1].Name = Places[I].Name;
            Db.DbItems[I + 1].Data<TFloPoint>() = {Places[I].X, Places[I].Y};
        }
        Rows.Reset();
    }

    std::vector<TIndex> Sorted(int Column) {
        std::vector<TIndex> Order(std::size_t(Rows.RowCount()));
        std::iota(Order.begin(), Order.end(), 0);
        Rows.Sort(Order, Column);
        return Order;
    }

    TDb Db;
    TPlaceRows Rows{Db};
};

} // namespace

TEST_F(PlaceRows, TextsOfEachColumn) {
    Fill({{u"Prague", 14.42, -50.08}, {u"Tromsø", 18.9, -69.6}});
    Rows.SetDay({2011, 6, 21}, 0, true);
    const std::vector<std::u16string> Prague = {u"Prague",      u"14.42",       u"-50.08",
                                                u" 3:53:01.88", u"20:16:01.99", u"16:23:00.10"};
    for (int C = 0; C < pcColumnCount; ++C)
        EXPECT_EQ(Rows.Text(C, 0), Prague[std::size_t(C)]) << "column " << C;
    // Midnight sun: no sunrise or sunset, a whole day of light.
    EXPECT_EQ(Rows.Text(pcSunrise, 1), u"");
    EXPECT_EQ(Rows.Text(pcSunset, 1), u"");
    EXPECT_EQ(Rows.Text(pcDayLength, 1), u"24:00:00.00");
    // Outside the list and outside the columns nothing is shown.
    for (auto [C, R] : {std::pair{pcName, -1}, {pcName, 2}, {pcSunrise, 2}, {pcColumnCount, 0}})
        EXPECT_EQ(Rows.Text(C, R), u"") << C << ", " << R;
}

TEST_F(PlaceRows, ZoneFollowsAutoupdate) {
    Fill({{u"Prague", 14.42, -50.08}});
    // Autoupdate derives each place's own zone (UT+1 here), whatever zone is given.
    Rows.SetDay({2011, 6, 21}, 5, true);
    EXPECT_EQ(Rows.Text(pcSunrise, 0), u" 3:53:01.88");
    // Without it every place is shown in the given zone: UT-1, two hours behind UT+1.
    Rows.SetDay({2011, 6, 21}, 1, false);
    EXPECT_EQ(Rows.Text(pcSunrise, 0).substr(0, 6), u" 1:53:");
}

TEST_F(PlaceRows, OnePassPerRowUntilTheDayOrListChanges) {
    std::vector<TPlace> Places;
    for (int I = 0; I < 1000; ++I)
        Places.push_back(
            {u"P" + std::u16string(1, char16_t(u'a' + I % 26)), I % 360 - 180.0, I % 120 - 60.0});
    Fill(Places);
    Rows.SetDay({2024, 3, 20}, 0, true);
    // A page of 60 rows drawn twice, every column: one pass per row.
    for (int Draw = 0; Draw < 2; ++Draw)
        for (int R = 100; R < 160; ++R)
            for (int C = 0; C < pcColumnCount; ++C)
                Rows.Text(C, R);
    EXPECT_EQ(Rows.Passes(), 60);
    // The next page computes its own rows only; coming back to the first page again
    // finds it still kept.
    for (int R = 160; R < 220; ++R)
        Rows.Text(pcSunset, R);
    for (int R = 100; R < 160; ++R)
        Rows.Text(pcSunset, R);
    EXPECT_EQ(Rows.Passes(), 120);
    // Coordinates and names need no pass.
    Rows.Text(pcName, 500);
    Rows.Text(pcLatitude, 501);
    EXPECT_EQ(Rows.Passes(), 120);
    // A new day, or a changed list, computes the rows anew.
    Rows.SetDay({2024, 3, 21}, 0, true);
    Rows.Text(pcSunrise, 100);
    Rows.Reset();
    Rows.Text(pcSunrise, 100);
    EXPECT_EQ(Rows.Passes(), 122);
}

TEST_F(PlaceRows, ChangedPlaceShowsAfterReset) {
    Fill({{u"A", 14.42, -50.08}});
    Rows.SetDay({2011, 6, 21}, 0, true);
    const std::u16string Before = Rows.Text(pcSunrise, 0);
    Db.DbItems[1].Data<TFloPoint>().Y = -60;
    Rows.Reset();
    EXPECT_NE(Rows.Text(pcSunrise, 0), Before);
}

TEST_F(PlaceRows, SortsByValueNotByText) {
    // Latitudes as texts would order -10 before -9 and 10 before 9; names by collation
    // ignore case; ties keep their order.
    Fill({{u"delta", 10, 9},
          {u"Alpha", -9, -10},
          {u"charlie", 100, 10},
          {u"Bravo", -10, -9},
          {u"echo", 9, 9}});
    Rows.SetDay({2011, 6, 21}, 0, true);
    EXPECT_EQ(Sorted(pcLongitude), (std::vector<TIndex>{3, 1, 4, 0, 2}));
    EXPECT_EQ(Sorted(pcLatitude), (std::vector<TIndex>{1, 3, 0, 4, 2}));
    EXPECT_EQ(Sorted(pcName), (std::vector<TIndex>{1, 3, 2, 0, 4}));
}

TEST_F(PlaceRows, SortsSunColumnsWithMissingEventsFirst) {
    // In the northern winter: Tromsø has no sunrise or sunset, Prague's day is longer than
    // Oslo's, and Sydney's summer day longest of all.
    Fill({{u"Prague", 14.42, -50.08},
          {u"Tromsø", 18.9, -69.6},
          {u"Sydney", 151.2, 33.87},
          {u"Oslo", 10.75, -59.91}});
    Rows.SetDay({2011, 12, 21}, 0, true);
    EXPECT_EQ(Sorted(pcDayLength), (std::vector<TIndex>{1, 3, 0, 2}));
    EXPECT_EQ(Sorted(pcSunrise).front(), 1);
    EXPECT_EQ(Sorted(pcSunset).front(), 1);
    // Sunrise in local time: Sydney before Prague before Oslo.
    EXPECT_EQ(Sorted(pcSunrise), (std::vector<TIndex>{1, 2, 0, 3}));
}
