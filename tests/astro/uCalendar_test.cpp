#include "astro/uCalendar.h"
#include "astro/uSunInfo.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Calendar, LeapYearsSwitchIn1583) {
    const std::pair<std::int32_t, bool> Cases[] = {
        {1500, true},  {1582, false}, {1580, true}, {1600, true}, {1700, false},
        {1900, false}, {2000, true},  {0, true},    {-4, true},   {-100, true},
        {-1, false},   {1583, false}, {1584, true}, {2100, false}};
    for (auto [Year, Leap] : Cases) {
        EXPECT_EQ(IsLeapYear(Year), Leap) << Year;
        EXPECT_EQ(DaysInMonth(Year, 2), Leap ? 29 : 28) << Year;
    }
    EXPECT_EQ(DaysInMonth(2011, 0), 0);
    EXPECT_EQ(DaysInMonth(2011, 13), 0);
    EXPECT_EQ(DaysInMonth(2011, 4), 30);
}

TEST(Calendar, JulianDayNumbersOfKnownDates) {
    const std::pair<TCalendarDate, std::int64_t> Cases[] = {
        {{2000, 1, 1}, 2451545},   // the epoch of the solar series
        {{1583, 1, 1}, 2299239},   // the first Gregorian date
        {{1582, 10, 4}, 2299160},  // Julian, the eve of the historical reform
        {{1582, 12, 21}, 2299238}, // the last Julian date before the switch
        {{-4712, 1, 1}, 0},        // the start of the count, Julian
        {{1899, 12, 30}, DateTimeEpochJulianDay},
    };
    for (auto [Date, Number] : Cases) {
        EXPECT_EQ(JulianDayNumber(Date), Number) << Date.Year << "-" << int(Date.Month);
        EXPECT_EQ(DateOfJulianDayNumber(Number), Date) << Number;
    }
    EXPECT_EQ(WeekDay(2451545), 6); // 1 January 2000 was a Saturday
    EXPECT_EQ(WeekDay(0), 1);
    EXPECT_EQ(WeekDay(-1), 0);
}

TEST(Calendar, DayNumbersRoundTripOverEveryCalendar) {
    for (std::int64_t N = -800000000; N <= 800000000; N += 99991) {
        const TCalendarDate D = DateOfJulianDayNumber(N);
        ASSERT_EQ(JulianDayNumber(D), N);
        ASSERT_GE(D.Day, 1);
        ASSERT_LE(D.Day, DaysInMonth(D.Year, D.Month));
        std::int64_t Y;
        unsigned M, Day;
        GregorianDate(N, Y, M, Day);
        ASSERT_EQ(GregorianDayNumber(Y, M, Day), N);
    }
    // Day by day through the switch: no gap and no repeat.
    for (std::int64_t N = 2299000; N < 2299500; ++N)
        ASSERT_EQ(JulianDayNumber(DateOfJulianDayNumber(N + 1)) -
                      JulianDayNumber(DateOfJulianDayNumber(N)),
                  1);
}

// The calendar is the one in which the solar routine reads its dates: the same Sun for the
// same day number on either side of the switch and at the Julian leap day of 1500.
TEST(Calendar, AgreesWithTheSolarRoutine) {
    auto Rise = [](const TCalendarDate& D) {
        long double R = 0, S = 0, RA = 0, SA = 0;
        std::uint8_t K = 0;
        SunRiseSet(D.Year, D.Month, D.Day, 14.42L, 50.08L, -1, R, S, RA, SA, K);
        return R;
    };
    for (std::int64_t N : {std::int64_t(2299230), std::int64_t(2299238), std::int64_t(2299239),
                           JulianDayNumber({1500, 2, 29})}) {
        const long double Step =
            Rise(DateOfJulianDayNumber(N + 1)) - Rise(DateOfJulianDayNumber(N));
        // A day moves the sunrise by a few minutes at most.
        EXPECT_LT(std::fabs(Step), 0.1L) << N;
    }
}
