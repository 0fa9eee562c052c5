#include "astro/uSunInfo.h"

#include "SunRiseSetReference.h"

#include <gtest/gtest.h>
#include <libnova/julian_day.h>
#include <libnova/solar.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

using ld = long double;

// Outputs of one call; the four values start at a sentinel so that untouched ones show.
struct TSun {
    ld RiseTime = -99, SetTime = -99, RiseAzimuth = -99, SetAzimuth = -99;
    std::uint8_t DayKind = 255;
};

TSun Sun(std::int32_t Year, std::uint8_t Month, std::uint8_t Day, ld Lon, ld LatNorth, ld Zone) {
    TSun R;
    SunRiseSet(Year, Month, Day, Lon, LatNorth, Zone, R.RiseTime, R.SetTime, R.RiseAzimuth,
               R.SetAzimuth, R.DayKind);
    return R;
}

TSun Reference(std::int32_t Year, std::uint8_t Month, std::uint8_t Day, ld Lon, ld LatNorth,
               ld Zone) {
    TSun R;
    SunRiseSetReference(Year, Month, Day, Lon, LatNorth, Zone, R.RiseTime, R.SetTime, R.RiseAzimuth,
                        R.SetAzimuth, R.DayKind);
    return R;
}

bool Same(const TSun& A, const TSun& B) {
    return A.DayKind == B.DayKind && A.RiseTime == B.RiseTime && A.SetTime == B.SetTime &&
           A.RiseAzimuth == B.RiseAzimuth && A.SetAzimuth == B.SetAzimuth;
}

// The whole numbers the result texts are made of: milliseconds of the times and of the day
// and night lengths, hundredths of a degree of the azimuths.
struct TShown {
    std::int64_t Rise, Set, RiseAz, SetAz, Day, Night;
    bool operator==(const TShown&) const = default;
};

TShown Shown(const TSun& S) {
    ld DL;
    switch (S.DayKind) {
    case 0:
        DL = std::fabs(S.SetTime - S.RiseTime);
        break;
    case 1:
        DL = S.SetTime;
        break;
    case 2:
        DL = 24 - S.RiseTime;
        break;
    case 3:
        DL = 0;
        break;
    default:
        DL = 24;
    }
    return {std::llrint(S.RiseTime * 3600000), std::llrint(S.SetTime * 3600000),
            std::llrint(S.RiseAzimuth * 100),  std::llrint(S.SetAzimuth * 100),
            std::llrint(DL * 3600000),         std::llrint((24 - DL) * 3600000)};
}

TEST(SunRiseSet, WorkedExamples) {
    // source: the worked examples of the routine's description (values rounded as given)
    struct Case {
        std::int32_t Y;
        std::uint8_t M, D;
        ld Lon, Lat, Zone;
        std::uint8_t Kind;
        ld Rise, RiseAz, Set, SetAz;
    } Cases[] = {
        {2011, 6, 21, 14.42L, 50.08L, -1, 0, 3.884L, 50.4L, 20.267L, 309.6L},
        {2011, 3, 21, 14.42L, 50.08L, -1, 0, 6.075L, 88.8L, 18.277L, 271.5L},
    };
    for (const Case& C : Cases) {
        TSun S = Sun(C.Y, C.M, C.D, C.Lon, C.Lat, C.Zone);
        EXPECT_EQ(S.DayKind, C.Kind);
        EXPECT_NEAR(S.RiseTime, C.Rise, 0.0005L);
        EXPECT_NEAR(S.SetTime, C.Set, 0.0005L);
        EXPECT_NEAR(S.RiseAzimuth, C.RiseAz, 0.05L);
        EXPECT_NEAR(S.SetAzimuth, C.SetAz, 0.05L);
    }
}

TEST(SunRiseSet, PolarDaysLeaveTheValuesUntouched) {
    TSun June = Sun(2011, 6, 21, 18.9L, 69.6L, -1);
    TSun December = Sun(2011, 12, 21, 18.9L, 69.6L, -1);
    EXPECT_EQ(June.DayKind, dkSunUpAllDay);
    EXPECT_EQ(December.DayKind, dkSunDownAllDay);
    for (const TSun& S : {June, December}) {
        EXPECT_EQ(S.RiseTime, -99);
        EXPECT_EQ(S.SetTime, -99);
        EXPECT_EQ(S.RiseAzimuth, -99);
        EXPECT_EQ(S.SetAzimuth, -99);
    }
}

TEST(SunRiseSet, CalendarSwitchesByYearAlone) {
    // 31 December 1582 is taken in the Julian calendar, which is 10 January 1583 in the
    // Gregorian one; 1583 is computed Gregorian from its first day.
    EXPECT_TRUE(Same(Sun(1582, 12, 31, 14.42L, 50.08L, -1), Sun(1583, 1, 10, 14.42L, 50.08L, -1)));
    // The days the Gregorian reform left out of October 1582 are ordinary Julian days here:
    // in that autumn the sunrise comes later from day to day, so the 10th lies between its
    // neighbours.
    const ld Rise9 = Sun(1582, 10, 9, 14.42L, 50.08L, -1).RiseTime;
    const ld Rise10 = Sun(1582, 10, 10, 14.42L, 50.08L, -1).RiseTime;
    const ld Rise11 = Sun(1582, 10, 11, 14.42L, 50.08L, -1).RiseTime;
    EXPECT_LT(Rise9, Rise10);
    EXPECT_LT(Rise10, Rise11);
    EXPECT_FALSE(Same(Sun(1583, 1, 1, 14.42L, 50.08L, -1), Sun(1582, 12, 31, 14.42L, 50.08L, -1)));
    // The day after a Julian 1582 date is the next Gregorian-numbered day only after the switch.
    EXPECT_NEAR(Sun(1583, 1, 1, 14.42L, 50.08L, -1).RiseTime,
                Sun(1582, 12, 22, 14.42L, 50.08L, -1).RiseTime, 1e-6L);
}

TEST(SunRiseSet, YearIsClampedTo900000) {
    EXPECT_TRUE(
        Same(Sun(900001, 6, 21, 14.42L, 50.08L, -1), Sun(900000, 6, 21, 14.42L, 50.08L, -1)));
    EXPECT_TRUE(
        Same(Sun(-900001, 6, 21, 14.42L, 50.08L, -1), Sun(-900000, 6, 21, 14.42L, 50.08L, -1)));
    EXPECT_TRUE(Same(Sun(INT32_MAX, 1, 1, 0, 0, 0), Sun(900000, 1, 1, 0, 0, 0)));
    EXPECT_TRUE(Same(Sun(INT32_MIN, 1, 1, 0, 0, 0), Sun(-900000, 1, 1, 0, 0, 0)));
}

TEST(SunRiseSet, ContinuousFromDayToDayBeforeTheEpoch) {
    // Before 2000 the fractional parts are negative (truncation, not floor); a floor-based
    // slip would show as a jump in the sunrise from one day to the next.
    for (std::int32_t Year : {-4000, -1, 0, 1, 1000, 1899, 1999, 2000, 2001}) {
        ld Previous = 0;
        for (int Day = 0; Day < 365; ++Day) {
            std::uint8_t Month = std::uint8_t(1 + Day / 31), D = std::uint8_t(1 + Day % 31);
            TSun S = Sun(Year, Month, D, 14.42L, 50.08L, -1);
            ASSERT_EQ(S.DayKind, 0) << Year << "-" << int(Month) << "-" << int(D);
            if (Day > 0 && D != 1) {
                ASSERT_NEAR(S.RiseTime, Previous, 0.05L) << Year << " " << Day;
            }
            Previous = S.RiseTime;
        }
    }
}

TEST(SunRiseSet, FarZoneSplitsTheDayAtMidnight) {
    // At Prague on a zone five hours ahead of UT the early-summer sunsets move past local
    // midnight: the date they leave has a sunrise only. On a zone five hours behind UT the
    // autumn sunrises move past midnight: the date they leave has a sunset only.
    struct Case {
        ld Zone;
        std::uint8_t FirstMonth, LastMonth;
        std::uint8_t Kind;
    } Cases[] = {{-5, 5, 7, dkNoSunset}, {5, 8, 10, dkNoSunrise}};
    for (const Case& C : Cases) {
        int Found = 0;
        for (std::uint8_t Month = C.FirstMonth; Month <= C.LastMonth; ++Month)
            for (int Day = 1; Day <= 31; ++Day) {
                TSun S = Sun(2011, Month, std::uint8_t(Day), 14.42L, 50.08L, C.Zone);
                if (S.DayKind != C.Kind) {
                    EXPECT_EQ(S.DayKind, dkRiseAndSet) << int(Month) << "-" << Day;
                    continue;
                }
                ++Found;
                const bool RiseOnly = C.Kind == dkNoSunset;
                EXPECT_EQ(RiseOnly ? S.SetTime : S.RiseTime, -99) << int(Month) << "-" << Day;
                EXPECT_GT(RiseOnly ? S.RiseTime : S.SetTime, 0) << int(Month) << "-" << Day;
            }
        EXPECT_GT(Found, 0) << "zone " << double(C.Zone);
    }
}

TEST(SunRiseSet, RightAscensionWrapMakesNoSpuriousEvent) {
    // Around 21 March the right ascension passes 2 pi within the day.
    for (int Day = 15; Day <= 28; ++Day) {
        TSun S = Sun(2011, 3, std::uint8_t(Day), 14.42L, 50.08L, -1);
        EXPECT_EQ(S.DayKind, 0);
        EXPECT_NEAR(S.RiseTime, 6.1L, 0.4L) << Day;
        EXPECT_NEAR(S.SetTime, 18.3L, 0.4L) << Day;
    }
}

TEST(SunRiseSet, AgreesWithTheFormulasStepByStep) {
    // Random places, dates and zones, polar and far-from-meridian ones included: the same day
    // kinds, the same written outputs, values within 1e-9, and the same shown texts.
    std::mt19937_64 Rng(20111221);
    std::uniform_real_distribution<double> Lon(-180, 180), Lat(-90, 90), Offset(-12, 12);
    std::uniform_int_distribution<int> Year(-3000, 3000), Month(1, 12), Day(1, 31), Any(0, 255);
    int Events = 0;
    for (int I = 0; I < 200000; ++I) {
        ld Lo = Lon(Rng), La = Lat(Rng);
        ld Zone = std::floor((7.5L - Lo) / 15);
        if (I % 3 == 0) Zone += std::round(Offset(Rng) * 4) / 4;
        std::int32_t Y = I % 50 == 0 ? std::int32_t(Rng()) : Year(Rng);
        std::uint8_t M = std::uint8_t(I % 97 == 0 ? Any(Rng) : Month(Rng));
        std::uint8_t D = std::uint8_t(I % 89 == 0 ? Any(Rng) : Day(Rng));
        TSun A = Sun(Y, M, D, Lo, La, Zone), B = Reference(Y, M, D, Lo, La, Zone);
        std::string Where = std::to_string(Y) + "-" + std::to_string(M) + "-" + std::to_string(D) +
                            " " + std::to_string(double(Lo)) + " " + std::to_string(double(La)) +
                            " " + std::to_string(double(Zone));
        ASSERT_EQ(A.DayKind, B.DayKind) << Where;
        for (auto [X, Y2] : {std::pair{A.RiseTime, B.RiseTime},
                             {A.SetTime, B.SetTime},
                             {A.RiseAzimuth, B.RiseAzimuth},
                             {A.SetAzimuth, B.SetAzimuth}}) {
            ASSERT_EQ(X == -99, Y2 == -99) << Where;
            ASSERT_NEAR(X, Y2, 1e-9L) << Where;
        }
        ASSERT_TRUE(Shown(A) == Shown(B)) << Where;
        Events += A.RiseTime != -99;
    }
    EXPECT_GT(Events, 100000);
}

TEST(SunRiseSet, CloseToAnIndependentSolarTheory) {
    // source: libnova's rise and set (VSOP87 Sun, standard refraction), at mid-latitudes on
    // the prime meridian in UT, where both events fall inside the UT day. Our series is a
    // low-precision one and our times carry 30 seconds on purpose: once those are taken off,
    // both events agree within four minutes
    // (the series' own error reaches about three).
    std::mt19937_64 Rng(7);
    std::uniform_real_distribution<double> Lat(-50, 50), Lon(-10, 10);
    std::uniform_int_distribution<int> Year(1950, 2050), Month(1, 12), Day(1, 28);
    for (int I = 0; I < 300; ++I) {
        double La = Lat(Rng), Lo = Lon(Rng);
        int Y = Year(Rng), M = Month(Rng), D = Day(Rng);
        TSun S = Sun(Y, std::uint8_t(M), std::uint8_t(D), Lo, La, 0);
        ASSERT_EQ(S.DayKind, 0);
        ln_date Date{Y, M, D, 0, 0, 0};
        double JD = ln_get_julian_day(&Date);
        ln_lnlat_posn Observer{Lo, La};
        ln_rst_time Rst;
        ASSERT_EQ(ln_get_solar_rst(JD, &Observer, &Rst), 0);
        // libnova answers with the events of the 24 hours around its date; bring them to the
        // UT day of the date.
        auto Hours = [&](double EventJD) { return std::fmod((EventJD - JD) * 24 + 48, 24.0); };
        EXPECT_NEAR(double(S.RiseTime) - 1.0 / 120, Hours(Rst.rise), 4.0 / 60)
            << Y << "-" << M << "-" << D;
        EXPECT_NEAR(double(S.SetTime) - 1.0 / 120, Hours(Rst.set), 4.0 / 60)
            << Y << "-" << M << "-" << D;
    }
}

} // namespace

namespace {

constexpr ld Degree = 0.017453292519943295769L; // radians

TEST(SunTwilight, AgreesWithTheFormulasStepByStep) {
    // Each twilight is the hourly test of the sunrise routine against a lower horizon: random
    // places, dates and zones give the same day kinds and the same times as the formulas
    // evaluated one by one with that zenith distance and no added 30 seconds.
    std::mt19937_64 Rng(19620705);
    std::uniform_real_distribution<double> Lon(-180, 180), Lat(-90, 90), Offset(-12, 12);
    std::uniform_int_distribution<int> Year(-3000, 3000), Month(1, 12), Day(1, 31);
    int Events = 0;
    for (int I = 0; I < 30000; ++I) {
        ld Lo = Lon(Rng), La = Lat(Rng);
        ld Zone = std::floor((7.5L - Lo) / 15);
        if (I % 3 == 0) Zone += std::round(Offset(Rng) * 4) / 4;
        std::int32_t Y = Year(Rng);
        std::uint8_t M = std::uint8_t(Month(Rng)), D = std::uint8_t(Day(Rng));
        TSunTwilight T = SunTwilight(Y, M, D, Lo, La, Zone);
        for (std::size_t K = 0; K < 3; ++K) {
            TSun R;
            R.RiseTime = R.SetTime = 0;
            HorizonEventsReference(Y, M, D, Lo, La, Zone, (90 + TwilightDepression[K]) * Degree, 0,
                                   R.RiseTime, R.SetTime, R.RiseAzimuth, R.SetAzimuth, R.DayKind);
            std::string Where = std::to_string(Y) + "-" + std::to_string(M) + "-" +
                                std::to_string(D) + " " + std::to_string(double(Lo)) + " " +
                                std::to_string(double(La)) + " " + std::to_string(double(Zone)) +
                                " kind " + std::to_string(K);
            ASSERT_EQ(T.Twilight[K].DayKind, R.DayKind) << Where;
            ASSERT_NEAR(T.Twilight[K].Dawn, R.RiseTime, 1e-9L) << Where;
            ASSERT_NEAR(T.Twilight[K].Dusk, R.SetTime, 1e-9L) << Where;
            Events += R.DayKind == dkRiseAndSet;
        }
    }
    EXPECT_GT(Events, 40000);
}

TEST(SunTwilight, PolarKinds) {
    // Noon and midnight altitudes near the solstices decide the kinds: a twilight is missing
    // (kind 3) when even noon is deeper than its depression, and lasts all night (kind 4) when
    // even midnight is not that deep. Missing events read 0.
    struct Case {
        const char* Where;
        std::uint8_t M, D;
        ld Lon, LatNorth, Zone;
        std::array<std::uint8_t, 3> Kinds; // civil, nautical, astronomical
    } Cases[] = {
        // noon about -11 degrees, midnight about -34
        {"Longyearbyen in January", 1, 5, 15.63L, 78.22L, -1, {3, 0, 0}},
        // noon about -18.5 degrees: dark all day
        {"85 N at the December solstice", 12, 21, 0, 85, 0, {3, 3, 3}},
        // the Sun up all day
        {"Tromso at the June solstice", 6, 21, 18.9L, 69.6L, -1, {4, 4, 4}},
        // midnight about -15 degrees: astronomical twilight all night
        {"London at the June solstice", 6, 21, -0.13L, 51.5L, 0, {0, 0, 4}},
        // midnight about -6.6 degrees: nautical twilight all night in the southern summer
        {"60 S at the December solstice", 12, 21, -60, -60, 4, {0, 4, 4}},
    };
    for (const Case& C : Cases) {
        TSunTwilight T = SunTwilight(2011, C.M, C.D, C.Lon, C.LatNorth, C.Zone);
        for (std::size_t K = 0; K < 3; ++K) {
            const TTwilight& W = T.Twilight[K];
            EXPECT_EQ(W.DayKind, C.Kinds[K]) << C.Where << " kind " << K;
            if (W.DayKind == dkSunDownAllDay || W.DayKind == dkSunUpAllDay) {
                EXPECT_EQ(W.Dawn, 0) << C.Where << " kind " << K;
                EXPECT_EQ(W.Dusk, 0) << C.Where << " kind " << K;
            }
        }
        EXPECT_TRUE(T.Noon.Found) << C.Where;
    }
}

TEST(SunTwilight, EventsInTheirOrder) {
    // Up to 40 degrees from the equator every day runs: astronomical, nautical and civil dawn,
    // sunrise, noon, sunset, civil, nautical and astronomical dusk, the noon altitude below
    // 90 degrees and above the sunrise altitude.
    std::mt19937_64 Rng(2200);
    std::uniform_real_distribution<double> Lon(-180, 180), Lat(-40, 40);
    std::uniform_int_distribution<int> Year(1800, 2200), Month(1, 12), Day(1, 28);
    for (int I = 0; I < 2000; ++I) {
        ld Lo = Lon(Rng), La = Lat(Rng);
        ld Zone = std::floor((7.5L - Lo) / 15);
        std::int32_t Y = Year(Rng);
        std::uint8_t M = std::uint8_t(Month(Rng)), D = std::uint8_t(Day(Rng));
        TSun S = Sun(Y, M, D, Lo, La, Zone);
        TSunTwilight T = SunTwilight(Y, M, D, Lo, La, Zone);
        std::string Where = std::to_string(Y) + "-" + std::to_string(M) + "-" + std::to_string(D) +
                            " " + std::to_string(double(Lo)) + " " + std::to_string(double(La));
        ASSERT_EQ(S.DayKind, dkRiseAndSet) << Where;
        for (const TTwilight& W : T.Twilight)
            ASSERT_EQ(W.DayKind, dkRiseAndSet) << Where;
        ASSERT_TRUE(T.Noon.Found) << Where;
        const std::array<ld, 9> Times = {T.Twilight[tkAstronomical].Dawn,
                                         T.Twilight[tkNautical].Dawn,
                                         T.Twilight[tkCivil].Dawn,
                                         S.RiseTime - 1.0L / 120,
                                         T.Noon.Time,
                                         S.SetTime - 1.0L / 120,
                                         T.Twilight[tkCivil].Dusk,
                                         T.Twilight[tkNautical].Dusk,
                                         T.Twilight[tkAstronomical].Dusk};
        for (std::size_t K = 1; K < Times.size(); ++K)
            ASSERT_LT(Times[K - 1], Times[K]) << Where << " event " << K;
        ASSERT_LE(T.Noon.Altitude, 90) << Where;
        ASSERT_GT(T.Noon.Altitude, 26) << Where; // |latitude| + |declination| < 64
    }
}

TEST(SolarNoon, EachTransitOnceWhereItCrossesTheZoneMidnight) {
    // At 180 degrees east on UT the transit wanders around the zone's midnight through the
    // year. Successive transits are a solar day apart, so each one reported must follow the
    // previous one reported by one day (or two, when a date was skipped) within a minute.
    ld Previous = 0;
    bool Any = false;
    int Skipped = 0;
    using namespace std::chrono;
    const sys_days First = 2011y / January / 1;
    for (sys_days Date = First; Date < First + days(730); Date += days(1)) {
        year_month_day C(Date);
        TSolarNoon Noon = SunTwilight(int(C.year()), std::uint8_t(unsigned(C.month())),
                                      std::uint8_t(unsigned(C.day())), 180, 30, 0)
                              .Noon;
        if (!Noon.Found) {
            ++Skipped;
            continue;
        }
        ASSERT_GE(Noon.Time, 0);
        ASSERT_LT(Noon.Time, 24);
        ld At = (Date - First).count() + Noon.Time / 24; // days
        if (Any) {
            ld Gap = At - Previous;
            ASSERT_NEAR(Gap, std::round(Gap), 1.0L / 1440) << (Date - First).count();
            ASSERT_GE(std::round(Gap), 1);
            ASSERT_LE(std::round(Gap), 2);
        }
        Previous = At;
        Any = true;
    }
    EXPECT_GT(Skipped, 0); // the case this test is about did occur
}

} // namespace
