#pragma once
// Tables of the Sun for whole place lists: one row per place and day as comma-separated text,
// or one calendar event per sunrise and sunset as an iCalendar file. The command-line tool
// writes them to standard output; the rows are streamed, so a long table needs no memory of
// its size.

#include "astro/uCalendar.h"
#include "text/uTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum TTableFormat : std::uint8_t { tfCSV, tfICS };

// A place of the table: its name and its point, X longitude east-positive, Y latitude
// SOUTH-positive (as place lists store them). Each place is computed on the zone that the
// Autoupdate switch derives from its longitude, unless the request names one zone for all.
struct TTablePlace {
    std::u16string Name;
    TFloPoint Point;
};

struct TTableRequest {
    std::vector<TTablePlace> Places;
    TCalendarDate From, To; // both included; To not before From
    bool Twilight = false;  // the twilight columns, or events
    TTableFormat Format = tfCSV;
    std::int64_t Stamp = 0;              // seconds since 1970 UT: when the calendar file was made
    std::optional<long double> TimeZone; // hours, west positive; none: each place's own
};

// The most days a table may span.
inline constexpr std::int64_t MaxTableDays = 36525;

// The years a calendar file may cover: its dates are Gregorian with four digits, and the
// solar routine reads the years up to 1582 as Julian ones; the last year leaves room for an
// event of 31 December that falls on the next day in UTC.
inline constexpr std::int32_t ICSFirstYear = 1583;
inline constexpr std::int32_t ICSLastYear = 9998;

// What is wrong with a range of days for a table: To before From, years a calendar file
// cannot hold, more than MaxTableDays days.
enum TTableRangeProblem : std::uint8_t { trNone, trReversed, trICSYears, trTooLong };
TTableRangeProblem CheckTableRange(const TCalendarDate& From, const TCalendarDate& To,
                                   TTableFormat Format);
// The days from From to To, both included.
std::int64_t TableDays(const TCalendarDate& From, const TCalendarDate& To);

// Writes the table through Write, which gets successive pieces of UTF-8 text and the share of
// the table done so far (0..1); when it answers false (a cancel, a failed write) the table
// stops and the result is false. The texts are those of the results window in the file form,
// the same on every machine: times of day without the leading blank. The writer reads no
// setting of the user's, so it may run on a worker thread. In a
// calendar file the times are UTC, whole seconds.
bool WriteSunTable(const TTableRequest& Request,
                   const std::function<bool(std::string_view Text, double Done)>& Write);

// One iCalendar content line: folded into lines of at most 75 octets, each continuation
// starting with a blank, never inside a UTF-8 sequence; every line ends in CR LF.
std::string FoldedLine(std::string_view Line);
