#pragma once
// The Sun over one year at one place: for every day of the year the sunrise and sunset, the
// dawn and dusk of the three twilights and the solar noon, with the days worth marking on a
// chart of them. The year chart window and daylark-cli draw it; no user interface here.

#include "astro/uCalendar.h"
#include "astro/uSunInfo.h"
#include "text/uTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct TYearDay {
    TCalendarDate Date;
    std::uint8_t DayKind = 0;              // of sunrise and sunset
    long double RiseTime = 0, SetTime = 0; // hours on the zone's clock, as the day kind says
    long double DayLength = 0;             // hours, as the calculation pass counts them
    TSunTwilight Sun;                      // the three twilights and the solar noon
};

struct TYearTable {
    TFloPoint Place;          // longitude east-positive, latitude SOUTH-positive
    long double TimeZone = 0; // hours to add to the clock time for UT, west positive
    std::int32_t Year = 0;
    std::vector<TYearDay> Days; // 1 January to 31 December of the program's calendar
    // Positions in Days of the marked days; -1 where the year has none. There is no shortest
    // day in a year with a polar night (its shortest days last 0 hours) and no longest day in
    // one with a midnight sun; the earliest sunset and the latest sunrise are taken from the
    // days whose sunset follows their sunrise on the clock.
    int ShortestDay = -1, LongestDay = -1, EarliestSunset = -1, LatestSunrise = -1;
    bool HasPolarNight = false, HasPolarDay = false;
};

// The table of Year at Place on the zone TimeZone. The second form fills a table anew in the
// memory it already holds, as a window that follows a dragged place does many times a second.
TYearTable MakeYearTable(const TFloPoint& Place, long double TimeZone, std::int32_t Year);
void MakeYearTable(TYearTable& Table, const TFloPoint& Place, long double TimeZone,
                   std::int32_t Year);

// Whether Table was made for this place, zone and year, so that it need not be made again.
bool YearTableHolds(const TYearTable& Table, const TFloPoint& Place, long double TimeZone,
                    std::int32_t Year);

// The position of Date in Table.Days; -1 when the date lies in another year.
int YearDayIndex(const TYearTable& Table, const TCalendarDate& Date);

// The title of a chart of Table: "Praha, 2011, UTC+1" (the zone as the clock is ahead of
// Universal Time).
std::u16string YearChartTitle(const std::u16string& PlaceName, const TYearTable& Table);

// One line of the figures of day Index as the results window shows them: "21 Jun 2011:
// sunrise 3:53:01.88, sunset 20:16:01.99, day 16:23:00.10; civil 3:05:..-..; ...; noon
// 12:04:31.20 at 63.42°", in the display form of the user's settings.
std::u16string YearDayText(const TYearTable& Table, int Index);
