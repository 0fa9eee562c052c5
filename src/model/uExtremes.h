#pragma once
// The search behind "Shortest Day" and "Longest Day": the next day after a date on which the
// place's day length has a strict local minimum or maximum.

#include "model/uDateSteps.h"
#include "text/uTypes.h"

#include <optional>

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
