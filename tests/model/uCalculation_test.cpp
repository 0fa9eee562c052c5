#include "model/uCalculation.h"

#include "astro/uSunInfo.h"
#include "numbers/uOutputFormat.h"

#include <gtest/gtest.h>

namespace {

struct TPass {
    TCalculationState State;
    TResultTexts Texts;
};

// One pass at a place given with the program's south-positive latitude.
TPass Pass(std::int32_t Year, std::uint8_t Month, std::uint8_t Day, double Lon, double LatSouth,
           long double Zone) {
    DisplaySettings = EnglishDisplaySettings();
    TPass P;
    P.State.Year = Year;
    P.State.TimeZone = Zone;
    TFloPoint Place{Lon, LatSouth};
    Calculate(P.State, &Place, Month, Day, P.Texts);
    return P;
}

TEST(Calculate, FieldsOfEachDayKind) {
    struct Case {
        const char* What;
        TPass P;
        std::uint8_t Kind;
        TResultTexts Texts;
    } Cases[] = {
        {"Prague in June",
         Pass(2011, 6, 21, 14.42, -50.08, -1),
         dkRiseAndSet,
         {u" 3:53:01.88", u"50.43", u"20:16:01.99", u"309.57", u"16:23:00.10", u" 7:36:59.89"}},
        {"polar night",
         Pass(2011, 12, 21, 18.9, -69.6, -1),
         dkSunDownAllDay,
         {u"", u"", u"", u"", u" 0:00:00.00", u"24:00:00.00"}},
        {"midnight sun",
         Pass(2011, 6, 21, 18.9, -69.6, -1),
         dkSunUpAllDay,
         {u"", u"", u"", u"", u"24:00:00.00", u" 0:00:00.00"}},
        // Prague on far zones. The day of a date without a sunset runs from the sunrise to
        // midnight, of a date without a sunrise from midnight to the sunset; a sunset before
        // the sunrise on the clock gives the distance between the two.
        {"no sunset",
         Pass(2011, 5, 30, 14.42, -50.08, -5),
         dkNoSunset,
         {u" 8:00:15.81", u"53.59", u"", u"", u"15:59:44.19", u" 8:00:15.81"}},
        {"no sunrise",
         Pass(2011, 9, 29, 14.42, -50.08, 5),
         dkNoSunrise,
         {u"", u"", u"11:46:37.84", u"267.17", u"11:46:37.84", u"12:13:22.15"}},
        {"sunset before sunrise",
         Pass(2011, 6, 21, 14.42, -50.08, -8),
         dkRiseAndSet,
         {u"10:53:02.05", u"50.43", u" 3:15:47.81", u"309.57", u" 7:37:14.23", u"16:22:45.76"}},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(C.P.State.DayKind, C.Kind) << C.What;
        const TResultTexts& T = C.P.Texts;
        EXPECT_EQ(T.SunriseTime, C.Texts.SunriseTime) << C.What;
        EXPECT_EQ(T.SunriseAzimuth, C.Texts.SunriseAzimuth) << C.What;
        EXPECT_EQ(T.SunsetTime, C.Texts.SunsetTime) << C.What;
        EXPECT_EQ(T.SunsetAzimuth, C.Texts.SunsetAzimuth) << C.What;
        EXPECT_EQ(T.DayLength, C.Texts.DayLength) << C.What;
        EXPECT_EQ(T.NightLength, C.Texts.NightLength) << C.What;
    }
}

TEST(Calculate, OneSidedDaysLeaveTheMissingEventEmpty) {
    // Prague on zones far from its own, where the events move past local midnight: eight hours
    // ahead of UT a date in the spring loses its sunset, five hours behind UT a date in the
    // autumn loses its sunrise. The missing event's fields are empty, the other's are shown.
    bool Seen[2] = {};
    for (long double Zone : {-8.0L, 5.0L})
        for (std::uint8_t Month = 1; Month <= 12; ++Month)
            for (int Day = 1; Day <= 31; ++Day) {
                TPass P = Pass(2011, Month, std::uint8_t(Day), 14.42, -50.08, Zone);
                const TResultTexts& T = P.Texts;
                if (P.State.DayKind == dkNoSunset) {
                    Seen[0] = true;
                    EXPECT_TRUE(T.SunsetTime.empty() && T.SunsetAzimuth.empty());
                    EXPECT_FALSE(T.SunriseTime.empty() || T.SunriseAzimuth.empty());
                }
                if (P.State.DayKind == dkNoSunrise) {
                    Seen[1] = true;
                    EXPECT_TRUE(T.SunriseTime.empty() && T.SunriseAzimuth.empty());
                    EXPECT_FALSE(T.SunsetTime.empty() || T.SunsetAzimuth.empty());
                }
            }
    EXPECT_TRUE(Seen[0]) << "no date without a sunset";
    EXPECT_TRUE(Seen[1]) << "no date without a sunrise";
}

TEST(Calculate, EmptyPlaceListKeepsTheDayKind) {
    DisplaySettings = EnglishDisplaySettings();
    TCalculationState State;
    TResultTexts Texts;
    Calculate(State, nullptr, 6, 21, Texts); // no pass before: day kind 0, values 0
    EXPECT_EQ(Texts.SunriseTime, u" 0:00:00.00");
    EXPECT_EQ(Texts.SunsetAzimuth, u"0.00");
    EXPECT_EQ(Texts.DayLength, u" 0:00:00.00");

    TFloPoint Tromso{18.9, -69.6};
    State.Year = 2011;
    Calculate(State, &Tromso, 12, 21, Texts);
    ASSERT_EQ(State.DayKind, dkSunDownAllDay);
    Calculate(State, nullptr, 6, 21, Texts); // the last day kind stays; the values are 0
    EXPECT_EQ(State.DayKind, dkSunDownAllDay);
    EXPECT_EQ(State.RiseTime, 0);
    EXPECT_TRUE(Texts.SunriseTime.empty());
    EXPECT_EQ(Texts.NightLength, u"24:00:00.00");
}

TEST(Calculate, LatitudeIsSouthPositive) {
    // 50 is fifty degrees south: the June day there is short; -50 is north and long.
    TPass South = Pass(2011, 6, 21, 14.42, 50, -1);
    EXPECT_LT(DayLengthHours(South.State.DayKind, South.State.RiseTime, South.State.SetTime), 9);
    TPass North = Pass(2011, 6, 21, 14.42, -50, -1);
    EXPECT_GT(DayLengthHours(North.State.DayKind, North.State.RiseTime, North.State.SetTime), 15);
}

TEST(AutoTimeZone, WholeHoursWestPositive) {
    struct Case {
        long double Lon, Zone;
    } Cases[] = {{14.42L, -1}, {0, 0},        {7.5L, 0},  {7.6L, -1}, {-7.5L, 1},
                 {-7.4L, 0},   {179.9L, -12}, {-180, 12}, {-73.9L, 5}};
    for (const Case& C : Cases)
        EXPECT_EQ(AutoTimeZone(C.Lon), C.Zone) << double(C.Lon);
}

} // namespace

namespace {

struct TTwilightPass {
    TPass P;
    TTwilightTexts Texts;
};

TTwilightPass TwilightPass(std::int32_t Year, std::uint8_t Month, std::uint8_t Day, double Lon,
                           double LatSouth, long double Zone) {
    TTwilightPass T{Pass(Year, Month, Day, Lon, LatSouth, Zone), {}};
    TFloPoint Place{Lon, LatSouth};
    CalculateTwilight(T.P.State, &Place, Month, Day, T.Texts);
    return T;
}

TEST(CalculateTwilight, RowsOfEachKind) {
    // Times as the classic fields show them; the words of a twilight that lasts all day or
    // is missing stand in its dawn field with an empty dusk.
    struct Case {
        const char* What;
        TTwilightPass T;
        TTwilightTexts Texts;
    } Cases[] = {
        {"Prague in June: astronomical twilight all night",
         TwilightPass(2011, 6, 21, 14.42, -50.08, -1),
         {{u" 3:07:39.72", u" 2:01:36.52", u"all night twilight"},
          {u"21:00:22.61", u"22:06:26.29", u""},
          u"12:04:01.82",
          u"63.35",
          u"+0:04"}},
        {"Longyearbyen in January: no civil twilight, the Sun 11 degrees down at noon",
         TwilightPass(2011, 1, 5, 15.63, -78.22, -1),
         {{u"no twilight", u"10:16:37.27", u" 7:26:54.54"},
          {u"", u"13:49:37.19", u"16:39:29.57"},
          u"12:02:44.34",
          u"-10.83",
          u"+0:00"}},
        {"Tromso in June: midnight sun",
         TwilightPass(2011, 6, 21, 18.9, -69.6, -1),
         {{u"all night twilight", u"all night twilight", u"all night twilight"},
          {u"", u"", u""},
          u"11:46:06.45",
          u"43.83",
          u"+0:00"}},
    };
    for (const Case& C : Cases) {
        for (std::size_t K = 0; K < 3; ++K) {
            EXPECT_EQ(C.T.Texts.Dawn[K], C.Texts.Dawn[K]) << C.What << " kind " << K;
            EXPECT_EQ(C.T.Texts.Dusk[K], C.Texts.Dusk[K]) << C.What << " kind " << K;
        }
        EXPECT_EQ(C.T.Texts.SolarNoon, C.Texts.SolarNoon) << C.What;
        EXPECT_EQ(C.T.Texts.NoonAltitude, C.Texts.NoonAltitude) << C.What;
        EXPECT_EQ(C.T.Texts.DayLengthChange, C.Texts.DayLengthChange) << C.What;
    }
}

TEST(CalculateTwilight, DayLengthChangeSinceTheDayBefore) {
    // The day before the first of a month lies in the month (and year) before; the one
    // before 1 January 1583 is 24 hours earlier, 21 December 1582 of the Julian calendar,
    // not 31 December, which the routine takes as 10 January 1583. Changes from an hour on
    // show their hours.
    struct Case {
        const char* What;
        TTwilightPass T;
        const char16_t* Change;
    } Cases[] = {
        {"March equinox", TwilightPass(2011, 3, 21, 14.42, -50.08, -1), u"+3:46"},
        {"September equinox", TwilightPass(2011, 9, 23, 14.42, -50.08, -1), u"-3:43"},
        {"first of a month", TwilightPass(2011, 3, 1, 14.42, -50.08, -1), u"+3:43"},
        {"new year", TwilightPass(2011, 1, 1, 14.42, -50.08, -1), u"+1:00"},
        {"calendar switch", TwilightPass(1583, 1, 1, 14.42, -50.08, -1), u"+0:59"},
        {"Longyearbyen's first sunrise", TwilightPass(2011, 2, 16, 15.63, -78.22, -1), u"+1:35:58"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(C.T.Texts.DayLengthChange, C.Change) << C.What;
}

TEST(CalculateTwilight, EmptyPlaceListLeavesTheRowsEmpty) {
    TCalculationState State;
    TTwilightTexts Texts;
    Texts.SolarNoon = u"stale";
    CalculateTwilight(State, nullptr, 6, 21, Texts);
    EXPECT_EQ(Texts.SolarNoon, u"");
    EXPECT_EQ(Texts.Dawn[tkCivil], u"");
    EXPECT_EQ(Texts.DayLengthChange, u"");
}

} // namespace
