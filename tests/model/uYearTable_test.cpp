#include "model/uYearTable.h"

#include "astro/uSunInfo.h"
#include "numbers/uOutputFormat.h"

#include <gtest/gtest.h>

namespace {

const TFloPoint Prague{14.42, -50.08}, Longyearbyen{15.63, -78.22}; // latitudes south-positive

TCalendarDate DateOf(const TYearTable& T, int Index) {
    return Index < 0 ? TCalendarDate{0, 0, 0} : T.Days[std::size_t(Index)].Date;
}

} // namespace

// Every day of the year, in calendar order, with the values the solar routine gives that day.
TEST(YearTable, HoldsEveryDayAsTheSolarRoutineGivesIt) {
    const struct {
        std::int32_t Year;
        std::size_t Days;
    } Years[] = {{2011, 365}, {2012, 366}, {1900, 365}, {1500, 366}, {1582, 365}};
    for (const auto& Y : Years) {
        const TYearTable T = MakeYearTable(Prague, -1, Y.Year);
        ASSERT_EQ(T.Days.size(), Y.Days) << Y.Year;
        EXPECT_EQ(T.Days.front().Date, (TCalendarDate{Y.Year, 1, 1}));
        EXPECT_EQ(T.Days.back().Date, (TCalendarDate{Y.Year, 12, 31}));
        for (int I : {0, 59, int(Y.Days) - 1}) {
            const TYearDay& D = T.Days[std::size_t(I)];
            EXPECT_EQ(YearDayIndex(T, D.Date), I);
            long double Rise = 0, Set = 0, RiseAz = 0, SetAz = 0;
            std::uint8_t Kind;
            SunRiseSet(D.Date.Year, D.Date.Month, D.Date.Day, 14.42, 50.08, -1, Rise, Set, RiseAz,
                       SetAz, Kind);
            EXPECT_EQ(D.DayKind, Kind);
            EXPECT_EQ(D.RiseTime, Rise);
            EXPECT_EQ(D.SetTime, Set);
            const TSunTwilight S =
                SunTwilight(D.Date.Year, D.Date.Month, D.Date.Day, 14.42, 50.08, -1);
            EXPECT_EQ(D.Sun.Noon.Time, S.Noon.Time);
            EXPECT_EQ(D.Sun.Twilight[tkNautical].Dusk, S.Twilight[tkNautical].Dusk);
        }
    }
    const TYearTable T = MakeYearTable(Prague, -1, 2011);
    EXPECT_EQ(YearDayIndex(T, {2012, 1, 1}), -1);
    EXPECT_EQ(YearDayIndex(T, {2011, 0, 0}), -1);
    EXPECT_TRUE(YearTableHolds(T, Prague, -1, 2011));
    EXPECT_FALSE(YearTableHolds(T, Prague, -2, 2011));
    EXPECT_FALSE(YearTableHolds(T, Longyearbyen, -1, 2011));
    EXPECT_FALSE(YearTableHolds(T, Prague, -1, 2012));
}

// The marked days: the solstices and the sunset and sunrise extremes around the December one
// at a mid-latitude; none of the day-length marks where polar periods hold the extremes.
TEST(YearTable, MarksTheDaysWorthMarking) {
    const TYearTable P = MakeYearTable(Prague, -1, 2011);
    const auto Near = [](TCalendarDate D, std::uint8_t Month, int From, int To) {
        return D.Month == Month && D.Day >= From && D.Day <= To;
    };
    EXPECT_TRUE(Near(DateOf(P, P.ShortestDay), 12, 20, 23));
    EXPECT_TRUE(Near(DateOf(P, P.LongestDay), 6, 20, 22));
    EXPECT_TRUE(Near(DateOf(P, P.EarliestSunset), 12, 8, 16));
    EXPECT_TRUE(DateOf(P, P.LatestSunrise).Month == 12 || DateOf(P, P.LatestSunrise).Month == 1);
    EXPECT_FALSE(P.HasPolarNight || P.HasPolarDay);

    const TYearTable L = MakeYearTable(Longyearbyen, -1, 2011);
    EXPECT_TRUE(L.HasPolarNight && L.HasPolarDay);
    EXPECT_EQ(L.ShortestDay, -1);
    EXPECT_EQ(L.LongestDay, -1);
    // The earliest sunset is the last ordinary day before the polar night.
    ASSERT_GE(L.EarliestSunset, 0);
    EXPECT_EQ(L.Days[std::size_t(L.EarliestSunset) + 1].DayKind, dkSunDownAllDay);
}

TEST(YearTable, DayTextAndTitle) {
    DisplaySettings = EnglishDisplaySettings();
    const TYearTable P = MakeYearTable(Prague, -1, 2011);
    const std::u16string Text = YearDayText(P, YearDayIndex(P, {2011, 6, 21}));
    EXPECT_EQ(Text.substr(0, 40), u"21 Jun 2011: sunrise 3:53:01.88, sunset ");
    EXPECT_NE(Text.find(u"; civil "), std::u16string::npos);
    EXPECT_EQ(YearDayText(P, -1), u"");
    EXPECT_EQ(YearChartTitle(u"Praha", P), u"Praha, 2011, UTC+1");
    EXPECT_EQ(YearChartTitle(u"", MakeYearTable(Prague, 5.5, 2011)), u"2011, UTC-5.5");
    // In a polar night the civil twilight has its words, and there is no sunrise.
    const TYearTable L = MakeYearTable(Longyearbyen, -1, 2011);
    const std::u16string Night = YearDayText(L, YearDayIndex(L, {2011, 12, 21}));
    EXPECT_EQ(Night.find(u"sunrise"), std::u16string::npos);
    EXPECT_NE(Night.find(u"civil no twilight"), std::u16string::npos)
        << std::string(Night.begin(), Night.end());
}
