#include "model/uCalculation.h"

#include "numbers/uOutputFormat.h"
#include "astro/uSunInfo.h"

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

TEST(Calculate, OneSidedDaysAndReversedEvents) {
    // Prague on a zone eight hours ahead of UT: sunsets around local midnight give dates with
    // a sunrise only (day = 24 h - sunrise), a sunset only (day = the sunset time), and dates
    // whose sunset comes before the sunrise on the clock (day = their distance).
    bool Seen[3] = {};
    for (int Day = 1; Day <= 31; ++Day) {
        for (std::uint8_t Month = 1; Month <= 12; ++Month) {
            TPass P = Pass(2011, Month, std::uint8_t(Day), 14.42, -50.08, -8);
            const TCalculationState& S = P.State;
            long double DL = DayLengthHours(S.DayKind, S.RiseTime, S.SetTime);
            if (S.DayKind == dkNoSunset) {
                Seen[0] = true;
                EXPECT_EQ(DL, 24 - S.RiseTime);
                EXPECT_TRUE(P.Texts.SunsetTime.empty() && P.Texts.SunsetAzimuth.empty());
                EXPECT_FALSE(P.Texts.SunriseTime.empty() || P.Texts.SunriseAzimuth.empty());
            }
            if (S.DayKind == dkNoSunrise) {
                Seen[1] = true;
                EXPECT_EQ(DL, S.SetTime);
                EXPECT_TRUE(P.Texts.SunriseTime.empty() && P.Texts.SunriseAzimuth.empty());
            }
            if (S.DayKind == dkRiseAndSet && S.SetTime < S.RiseTime) {
                Seen[2] = true;
                EXPECT_EQ(DL, S.RiseTime - S.SetTime);
            }
        }
    }
    EXPECT_TRUE(Seen[0] && Seen[2]);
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
