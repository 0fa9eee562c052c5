#include "astro/uSunInfo.h"
#include "files/uConfigFile.h"
#include "model/uCalculation.h"
#include "model/uDateSteps.h"
#include "model/uExtremes.h"
#include "model/uMainSettings.h"
#include "model/uProjection.h"
#include "numbers/uOutputFormat.h"
#include "text/uCharset.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

namespace {

TEST(CoordinateText, ShortestDecimalOfTheStoredValue) {
    DisplaySettings = EnglishDisplaySettings();
    const std::pair<double, const char16_t*> Cases[] = {{14.42, u"14.42"},
                                                        {-50.08, u"-50.08"},
                                                        {0.1, u"0.1"},
                                                        {-184.82421875, u"-184.82421875"},
                                                        {0, u"0"},
                                                        {1e-7, u"0.0000001"},
                                                        {-4.8242187500000002, u"-4.82421875"}};
    for (auto [Value, Text] : Cases)
        EXPECT_EQ(CoordinateText(Value), Text) << Value;
}

TEST(DateSteps, SubstituteCalendarYear) {
    const std::pair<std::int32_t, std::int32_t> Cases[] = {
        {2011, 2011}, {12011, 2011}, {0, 2000},      {-1, 9999},      {1, 1},
        {9999, 9999}, {10000, 2000}, {-10000, 2000}, {INT_MIN, 6352}, {INT_MAX, 3647}};
    for (auto [Year, Calendar] : Cases) {
        EXPECT_EQ(CalendarYear(Year), Calendar) << Year;
        // The control counts the substitute in the calendar of Year.
        const std::int32_t C = CalendarYear(Year);
        EXPECT_EQ(IsLeapYear(Year), Year < FirstGregorianYear ? C % 4 == 0 : IsGregorianLeapYear(C))
            << Year;
    }
}

TEST(DateSteps, MonthDayAndYearCommands) {
    struct Case {
        TCalendarDate From;
        int Delta;
        bool Month; // else day
        TCalendarDate To;
    } Cases[] = {
        {{2011, 1, 31}, 1, true, {2011, 2, 28}},
        {{2012, 1, 31}, 1, true, {2012, 2, 29}},
        {{2011, 12, 15}, 1, true, {2012, 1, 15}},
        {{2012, 1, 31}, -1, true, {2011, 12, 31}},
        {{2011, 3, 31}, -1, true, {2011, 2, 28}},
        {{12011, 12, 1}, 1, true, {12012, 1, 1}},
        {{-1, 1, 5}, -1, true, {-2, 12, 5}},
        {{2011, 1, 31}, 1, false, {2011, 1, 31}},
        {{2011, 1, 1}, -1, false, {2011, 1, 1}},
        {{2012, 2, 28}, 1, false, {2012, 2, 29}},
        {{2011, 2, 28}, 1, false, {2011, 2, 28}},
        {{2011, 3, 1}, -1, false, {2011, 3, 1}},
        // The year 1500 is a leap year of the Julian calendar, 1700 not of the Gregorian.
        {{1500, 1, 29}, 1, true, {1500, 2, 29}},
        {{1700, 1, 29}, 1, true, {1700, 2, 28}},
    };
    for (const Case& C : Cases) {
        TCalendarDate D = C.Month ? StepMonth(C.From, C.Delta) : StepDay(C.From, C.Delta);
        EXPECT_EQ(D, C.To) << C.From.Year << "-" << int(C.From.Month) << "-" << int(C.From.Day)
                           << (C.Month ? " month " : " day ") << C.Delta;
    }
    EXPECT_EQ(StepYear(INT_MAX, 1), INT_MAX);
    EXPECT_EQ(StepYear(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(StepYear(-1, 1), 0);
}

TEST(DateSteps, MonthBoxKeepsOrDropsToThe28th) {
    EXPECT_EQ(MonthBoxDay(2011, 2, 31), 28);
    EXPECT_EQ(MonthBoxDay(2012, 2, 31), 28); // the 29th exists, yet the 31st gives way to 28
    EXPECT_EQ(MonthBoxDay(2011, 4, 31), 28);
    EXPECT_EQ(MonthBoxDay(2011, 4, 30), 30);
    EXPECT_EQ(MonthBoxDay(2012, 2, 29), 29);
}

long double LengthOn(const TFloPoint& Place, long double Zone, const TCalendarDate& D) {
    long double R = 0, S = 0, RA = 0, SA = 0;
    std::uint8_t K = 0;
    SunRiseSet(D.Year, D.Month, D.Day, Place.X, -Place.Y, Zone, R, S, RA, SA, K);
    return DayLengthHours(K, R, S);
}

// A found day is a strict extremum between two non-zero days, after the start date.
void ExpectStrictExtremum(const TFloPoint& Place, long double Zone, const TCalendarDate& Start,
                          const TCalendarDate& Found, TExtremeKind Kind) {
    std::int64_t N = JulianDayNumber(Found);
    EXPECT_GT(N, JulianDayNumber(Start));
    long double Before = LengthOn(Place, Zone, DateOfJulianDayNumber(N - 1));
    long double On = LengthOn(Place, Zone, Found);
    long double After = LengthOn(Place, Zone, DateOfJulianDayNumber(N + 1));
    EXPECT_NE(Before, 0);
    EXPECT_NE(On, 0);
    if (Kind == ekLongestDay) {
        EXPECT_LT(Before, On);
        EXPECT_GT(On, After);
    } else {
        EXPECT_GT(Before, On);
        EXPECT_LT(On, After);
    }
}

TEST(Extremes, SolsticesAtAMidLatitudePlace) {
    const TFloPoint Prague{14.42, -50.08};
    const TCalendarDate Start{2011, 9, 25};
    auto Shortest = FindDayLengthExtreme(Prague, -1, Start, ekShortestDay);
    auto Longest = FindDayLengthExtreme(Prague, -1, Start, ekLongestDay);
    ASSERT_TRUE(Shortest && Longest);
    // The solstices: 22 December 2011 and 20 June 2012, each within a day.
    EXPECT_LE(std::abs(JulianDayNumber(*Shortest) - JulianDayNumber({2011, 12, 22})), 1);
    EXPECT_LE(std::abs(JulianDayNumber(*Longest) - JulianDayNumber({2012, 6, 20})), 1);
    ExpectStrictExtremum(Prague, -1, Start, *Shortest, ekShortestDay);
    ExpectStrictExtremum(Prague, -1, Start, *Longest, ekLongestDay);

    // Started on the extremum itself, the search goes on to next year's.
    auto Again = FindDayLengthExtreme(Prague, -1, *Longest, ekLongestDay);
    ASSERT_TRUE(Again);
    EXPECT_EQ(Again->Year, 2013);
    EXPECT_LE(std::abs(JulianDayNumber(*Again) - JulianDayNumber({2013, 6, 21})), 1);

    // The southern hemisphere has them the other way round.
    auto SouthLongest = FindDayLengthExtreme({-58.4, 34.6}, 3, Start, ekLongestDay);
    ASSERT_TRUE(SouthLongest);
    EXPECT_LE(std::abs(JulianDayNumber(*SouthLongest) - JulianDayNumber({2011, 12, 22})), 1);
}

TEST(Extremes, PolarPlacesHoldNoStrictExtremum) {
    // 69.6 degrees north has a polar night and a midnight sun every year: the minimum is 0
    // hours, which never counts, and the maximum is a run of 24-hour days.
    const TFloPoint Tromso{18.9, -69.6};
    for (TCalendarDate Start : {TCalendarDate{2011, 1, 1}, TCalendarDate{2011, 6, 1},
                                TCalendarDate{2011, 9, 25}, TCalendarDate{2011, 12, 10}}) {
        EXPECT_FALSE(FindDayLengthExtreme(Tromso, -1, Start, ekShortestDay)) << int(Start.Month);
        EXPECT_FALSE(FindDayLengthExtreme(Tromso, -1, Start, ekLongestDay)) << int(Start.Month);
    }
    // Just inside the polar circle the winter days stay above 0 hours, so the shortest day
    // is a strict extremum; the summer holds a run of 24-hour days, so no longest day is.
    for (double LatSouth : {-66.0, -66.8, -67.2}) {
        const TFloPoint P{25, LatSouth};
        auto Shortest = FindDayLengthExtreme(P, -2, {2011, 11, 1}, ekShortestDay);
        ASSERT_TRUE(Shortest) << LatSouth;
        ExpectStrictExtremum(P, -2, {2011, 11, 1}, *Shortest, ekShortestDay);
        EXPECT_FALSE(FindDayLengthExtreme(P, -2, {2011, 11, 1}, ekLongestDay)) << LatSouth;
    }
}

TEST(Projection, PixelsToPlaces) {
    const double Tol = 1e-12;
    EXPECT_NEAR(PixelPlace(512, 0, 1024, 512).X, -4.82421875, Tol);
    EXPECT_NEAR(PixelPlace(0, 0, 1024, 512).X, -184.82421875, Tol);
    EXPECT_NEAR(PixelPlace(1023, 0, 1024, 512).X, 174.82421875, Tol);
    EXPECT_NEAR(PixelPlace(0, 0, 1024, 512).Y, -89.82421875, Tol);
    EXPECT_NEAR(PixelPlace(0, 511, 1024, 512).Y, 89.82421875, Tol);
    // A place back to the map is the centre of its pixel.
    for (auto [Px, Py] : {std::pair{0, 0}, std::pair{511, 255}, std::pair{1023, 511}}) {
        TFloPoint U = PlaceUserPoint(PixelPlace(Px, Py, 1024, 512), 1023, 511);
        EXPECT_NEAR(U.X, Px + 0.5, 1e-9);
        EXPECT_NEAR(U.Y, Py + 0.5, 1e-9);
    }
}

TEST(Projection, PlacesToUserPoints) {
    TFloPoint O = PlaceUserPoint({0, 0}, 1023, 511);
    EXPECT_NEAR(O.X, 526.2222222222222, 1e-9);
    EXPECT_DOUBLE_EQ(O.Y, 256);
    // Ten degrees beyond the North Pole: latitude -80 on the opposite meridian.
    TFloPoint Beyond = PlaceUserPoint({10, -100}, 1023, 511);
    TFloPoint Mirror = PlaceUserPoint({190, -80}, 1023, 511);
    EXPECT_NEAR(Beyond.X, Mirror.X, 1e-9);
    EXPECT_NEAR(Beyond.Y, Mirror.Y, 1e-9);
    // Zone 12: the west edge wraps to the right of the picture, the east edge stays left.
    TZoneMeridians M = ZoneMeridians(12);
    EXPECT_DOUBLE_EQ(M.West, -187.5);
    EXPECT_DOUBLE_EQ(M.East, -172.5);
    EXPECT_NEAR(PlaceUserPoint({M.West, 0}, 359, 179).X, 357.5, 1e-9);
    EXPECT_NEAR(PlaceUserPoint({M.East, 0}, 359, 179).X, 12.5, 1e-9);
    TZoneMeridians Prague = ZoneMeridians(-1);
    EXPECT_DOUBLE_EQ(Prague.West, 7.5);
    EXPECT_DOUBLE_EQ(Prague.East, 22.5);
}

TEST(Projection, CrossOffsets) {
    // A view of 401 x 300 at offset (100, 50) with the cross at (300, 201): the odd width
    // halves to 200, and the offsets within 16 pixels of centring the cross are 184..216
    // and 85..117.
    TOffsetRect R = CrossOffsetRect(100, 50, 300, 201, 401, 300);
    EXPECT_EQ(R.Left, 184);
    EXPECT_EQ(R.Right, 216);
    EXPECT_EQ(R.Top, 85);
    EXPECT_EQ(R.Bottom, 117);
}

TEST(MainSettings, RoundTripAndConditionalKeys) {
    auto Dir = std::filesystem::temp_directory_path() / "daylark_windows_settings";
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    std::u16string Name = (Dir / "Daylark.ini").u16string();
    TMainSettings S;
    S.HasPlaces = true;
    S.Place = {-74.25, -40.5};
    S.TimeZone = 5;
    S.AutoupdateTimeZone = false;
    S.Year = 12011;
    S.Month = 2;
    S.Day = 28;
    S.FormMap = false;
    S.HasMaps = true;
    S.MapName = u"Relief.png";
    S.DayLine = false;
    int MapViewCalls = 0;
    auto MapView = [&](TConfigFile&, bool) { ++MapViewCalls; };
    {
        TConfigFile Ini(Name);
        RWMainSettings(Ini, S, MapView, true);
        Ini.SaveToFile();
    }
    TConfigFile Ini(Name);
    TMainSettings R;
    R.HasPlaces = true;
    R.HasMaps = true;
    RWMainSettings(Ini, R, MapView, false);
    EXPECT_EQ(MapViewCalls, 2);
    EXPECT_EQ(R.Place.X, -74.25);
    EXPECT_EQ(R.Place.Y, -40.5);
    EXPECT_EQ(R.TimeZone, 5);
    EXPECT_FALSE(R.AutoupdateTimeZone);
    EXPECT_EQ(R.Year, 12011);
    EXPECT_EQ(R.Month, 2);
    EXPECT_EQ(R.Day, 28);
    EXPECT_TRUE(R.FormDate);
    EXPECT_FALSE(R.FormMap);
    EXPECT_EQ(R.MapName, u"Relief.png");
    EXPECT_FALSE(R.DayLine);
    EXPECT_TRUE(R.Cross);

    // An empty list and no maps: those keys are neither read nor written.
    TConfigFile Empty((Dir / "Empty.ini").u16string());
    TMainSettings E;
    RWMainSettings(Empty, E, nullptr, true);
    EXPECT_FALSE(Empty.ValueExists(u"Options", u"Longitude"));
    EXPECT_FALSE(Empty.ValueExists(u"Options", u"Latitude"));
    EXPECT_FALSE(Empty.ValueExists(u"View", u"MapName"));
    EXPECT_TRUE(Empty.ValueExists(u"Options", u"TimeZone"));
    TMainSettings NoPlaces;
    NoPlaces.Place = {1, 2};
    RWMainSettings(Ini, NoPlaces, nullptr, false);
    EXPECT_EQ(NoPlaces.Place.X, 1);
    EXPECT_EQ(NoPlaces.MapName, u"Basic.jpg");
    std::filesystem::remove_all(Dir);
}

// A damaged value keeps the setting as it was, and the other settings are still read.
TEST(MainSettings, ADamagedValueKeepsItsSetting) {
    auto Dir = std::filesystem::temp_directory_path() / "daylark_windows_damaged";
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    TConfigFile Ini((Dir / "Daylark.ini").u16string());
    struct Case {
        std::u16string Key;
        std::u16string Value;
    } Cases[] = {{u"TimeZone", u"abc"},
                 {u"TimeZone", u"1/0"},
                 {u"Longitude", u"@"},
                 {u"Latitude", u"ln(0)"},
                 {u"Longitude", u"(("}};
    for (const Case& C : Cases) {
        Ini.FreeData();
        Ini.WriteString(u"Options", C.Key, C.Value);
        Ini.WriteString(u"Options", u"Year", u"2024");
        TMainSettings S;
        S.HasPlaces = true;
        S.Place = {14.42, -50.08};
        S.TimeZone = -1;
        RWMainSettings(Ini, S, nullptr, false);
        EXPECT_EQ(S.Place.X, 14.42) << TextToUTF8(C.Value);
        EXPECT_EQ(S.Place.Y, -50.08) << TextToUTF8(C.Value);
        EXPECT_EQ(S.TimeZone, -1) << TextToUTF8(C.Value);
        EXPECT_EQ(S.Year, 2024) << TextToUTF8(C.Value);
    }
    std::filesystem::remove_all(Dir);
}

} // namespace
