#include "model/uExtremes.h"

#include "astro/uCalendar.h"
#include "astro/uSunInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Places with the program's south-positive latitude.
const TFloPoint Prague{14.42, -50.08};
const TFloPoint Santiago{-70.67, 33.45};
const TFloPoint Tromso{18.9, -69.6};
const TFloPoint Longyearbyen{15.63, -78.22};

std::string Text(const std::optional<TCalendarDate>& D) {
    if (!D) return "none";
    char T[32];
    std::snprintf(T, sizeof T, "%04d-%02d-%02d", D->Year, D->Month, D->Day);
    return T;
}

std::string Text(const std::u16string& S) {
    return std::string(S.begin(), S.end()); // the texts are plain ASCII
}

TEST(FindEventExtreme, EarliestSunsetAndLatestSunriseAreNotTheSolstice) {
    // source: almanac tables put the earliest sunset of mid-northern latitudes within a few
    // days of 12 December and the latest sunrise of 1 January; in Santiago's winter of
    // 12 June and 30 June. The equation of time moves both away from the solstice.
    struct Case {
        const char* What;
        TFloPoint Place;
        long double Zone;
        TCalendarDate Start;
        TEventExtremeKind Kind;
        const char* Found;
    } Cases[] = {
        {"Prague, earliest sunset", Prague, -1, {2011, 9, 25}, eeEarliestSunset, "2011-12-12"},
        {"Prague, latest sunrise", Prague, -1, {2011, 9, 25}, eeLatestSunrise, "2011-12-31"},
        {"Santiago, earliest sunset", Santiago, 4, {2011, 3, 1}, eeEarliestSunset, "2011-06-11"},
        {"Santiago, latest sunrise", Santiago, 4, {2011, 3, 1}, eeLatestSunrise, "2011-06-30"},
        // the date itself is never found: the next year's
        {"Prague, from the earliest sunset",
         Prague,
         -1,
         {2011, 12, 12},
         eeEarliestSunset,
         "2012-12-11"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(Text(FindEventExtreme(C.Place, C.Zone, C.Start, C.Kind)), C.Found) << C.What;
}

TEST(FindPolarPeriod, EndsAndTexts) {
    // source: almanac tables give Tromso's polar night as 27 November to 15 January and its
    // midnight sun as 19 May to 26 July (a day either way, by refraction and rounding);
    // Longyearbyen's polar night ends on 16 February.
    EXPECT_EQ(Text(FindPolarPeriodEnd(Tromso, -1, {2011, 12, 21})), "2012-01-15");
    EXPECT_EQ(Text(FindPolarPeriodEnd(Tromso, -1, {2011, 9, 1})), "2012-01-15");
    EXPECT_EQ(Text(FindPolarPeriodEnd(Tromso, -1, {2011, 6, 21})), "2011-07-26");
    EXPECT_EQ(Text(FindPolarPeriodEnd(Prague, -1, {2011, 6, 21})), "none");

    EXPECT_FALSE(FindPolarPeriod(Prague, -1, {2011, 12, 21}));
    struct Case {
        TFloPoint Place;
        TCalendarDate Date;
        const char* Text;
    } Cases[] = {
        {Tromso, {2011, 12, 21}, "Polar night since 27 Nov, sunrise on 15 Jan: 49 days"},
        {Tromso, {2011, 6, 21}, "Polar day since 19 May, sunset on 26 Jul: 68 days"},
        {Longyearbyen, {2011, 1, 5}, "Polar night since 27 Oct, sunrise on 16 Feb: 112 days"},
    };
    for (const Case& C : Cases) {
        const std::optional<TPolarPeriod> P = FindPolarPeriod(C.Place, -1, C.Date);
        ASSERT_TRUE(P) << C.Text;
        EXPECT_EQ(Text(PolarPeriodText(*P)), C.Text);
    }
    // a side beyond the scan is left out
    EXPECT_EQ(Text(PolarPeriodText({dkSunDownAllDay, std::nullopt, TCalendarDate{2012, 1, 16}})),
              "Polar night, sunrise on 16 Jan");
    EXPECT_EQ(Text(PolarPeriodText({dkSunUpAllDay, TCalendarDate{2011, 5, 18}, std::nullopt})),
              "Polar day since 18 May");
}

} // namespace
