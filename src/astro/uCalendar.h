#pragma once
// The program's calendar: the one in which SunRiseSet reads its year, month and day. Every
// date of the years up to 1582 is a date of the Julian calendar and every date from the year
// 1583 on one of the Gregorian calendar; the switch is by year alone. Years are astronomical
// (the year 0 is 1 BC). The platform's date number TDateTime alone counts in the proleptic
// Gregorian calendar, through the Gregorian routines at the end.

#include <cstdint>

// The first year whose dates are Gregorian.
inline constexpr std::int32_t FirstGregorianYear = 1583;

// A date of the program's calendar.
struct TCalendarDate {
    std::int32_t Year = 2000;
    std::uint8_t Month = 1;
    std::uint8_t Day = 1;
    friend bool operator==(const TCalendarDate&, const TCalendarDate&) = default;
};

// Every fourth year up to 1582; from 1583 on without the centuries not divisible by 400.
bool IsLeapYear(std::int32_t Year);
// 0 for a month outside 1..12.
std::uint8_t DaysInMonth(std::int32_t Year, std::uint8_t Month);

// The Julian day number (the count of days from noon of 1 January 4713 BC, Julian) of a date,
// and back. Day numbers run on without a gap through the switch: the day after 21 December
// 1582 is 1 January 1583, so the last ten days of 1582 have numbers of early 1583 and are
// never the date of a number. Defined for any year of the 32-bit range.
std::int64_t JulianDayNumber(const TCalendarDate& Date);
TCalendarDate DateOfJulianDayNumber(std::int64_t Number);

// The day of the week of a day number, 0 Sunday to 6 Saturday.
int WeekDay(std::int64_t JulianDay);

// The proleptic Gregorian calendar of TDateTime, whose day 0 is 30 December 1899.
inline constexpr std::int64_t DateTimeEpochJulianDay = 2415019;
bool IsGregorianLeapYear(std::int64_t Year);
std::uint8_t GregorianDaysInMonth(std::int64_t Year, std::uint8_t Month);
std::int64_t GregorianDayNumber(std::int64_t Year, unsigned Month, unsigned Day);
void GregorianDate(std::int64_t JulianDay, std::int64_t& Year, unsigned& Month, unsigned& Day);
