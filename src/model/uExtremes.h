#pragma once
// The search behind "Shortest Day" and "Longest Day": the next day after a date on which the
// place's day length has a strict local minimum or maximum.

#include "model/uDateSteps.h"
#include "text/uTypes.h"

#include <optional>
#include <string>

// The two commands, numbered as their menu items' tags.
enum TExtremeKind : std::uint8_t { ekShortestDay = 0, ekLongestDay = 1 };

// The longest scan, in days, before the search gives up.
inline constexpr int ExtremeScanDays = 512;

// Given the place (longitude east-positive, latitude SOUTH-positive as stored), the time zone
// (hours west-positive) and the calendar's date, scans forward day by day, computing each
// day's length exactly as the calculation pass does. A day is found when the lengths of the
// day before it and of the day after it are both strictly greater (shortest) or smaller
// (longest) than its own and neither it nor the day before it lasts 0 hours. So the start
// date itself is never found, and polar nights (0 hours) never hold a minimum; midnight-sun
// periods (24 hours on end) hold no strict maximum. Returns no date when nothing is found
// within ExtremeScanDays days.
std::optional<TCalendarDate> FindDayLengthExtreme(const TFloPoint& Place, long double TimeZone,
                                                  const TCalendarDate& Start, TExtremeKind Kind);

// "Earliest Sunset" and "Latest Sunrise": the next day after Start whose sunset is earlier
// (or sunrise later) on the clock than those of the days before and after it, all three
// strictly; a day without that event takes no part, like a polar night in the day-length
// search. No date when none is found within ExtremeScanDays days.
enum TEventExtremeKind : std::uint8_t { eeEarliestSunset = 0, eeLatestSunrise = 1 };
std::optional<TCalendarDate> FindEventExtreme(const TFloPoint& Place, long double TimeZone,
                                              const TCalendarDate& Start, TEventExtremeKind Kind);

// "Next Polar Day/Night Ends": the first day after Start on which the Sun rises again after a
// polar night or sets again after a polar day (a day of kind 3 or 4 followed by one of
// another kind). No date when none is found within ExtremeScanDays days.
std::optional<TCalendarDate> FindPolarPeriodEnd(const TFloPoint& Place, long double TimeZone,
                                                const TCalendarDate& Start);

// The polar period that holds a date: its kind (dkSunDownAllDay or dkSunUpAllDay), its first
// day and the day that ends it (the first sunrise or sunset), each looked for at most
// ExtremeScanDays days away.
struct TPolarPeriod {
    std::uint8_t DayKind = 0;
    std::optional<TCalendarDate> First;
    std::optional<TCalendarDate> End;
};

// Nothing when Date's day kind is not polar.
std::optional<TPolarPeriod> FindPolarPeriod(const TFloPoint& Place, long double TimeZone,
                                            const TCalendarDate& Date);

// "27 Nov": the day and the month's English abbreviation.
std::u16string DayMonthText(const TCalendarDate& Date);
// "Jan" to "Dec" for the months 1 to 12.
const char16_t* MonthAbbreviation(std::uint8_t Month);

// The results window's line for a polar period: "Polar night since 27 Nov, sunrise on 16 Jan:
// 50 days" (the days from the first up to the end, that day excluded), or "Polar day since 18
// May, sunset on 26 Jul: 69 days"; a side that was not found is left out.
std::u16string PolarPeriodText(const TPolarPeriod& Period);
