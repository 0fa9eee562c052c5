#pragma once
// Calendar arithmetic of the date commands, in the program's calendar (Julian up to 1582,
// Gregorian from 1583, as the solar routine reads dates). The program's Year may lie anywhere
// in the 32-bit range, while the calendar control holds years 1..9999 only; it shows a
// substitute year with the same leap-year rule.

#include "astro/uCalendar.h"

#include <cstdint>

// The year the calendar shows for Year: Year reduced modulo 10000 into 0..9999 (floored, so
// -1 gives 9999), and 2000 for 0. 10000 years are 25 whole 400-year cycles, so the
// substitute has the same leap years as Year in either calendar; the control is told which
// of the two Year is counted in.
std::int32_t CalendarYear(std::int32_t Year);

// "Prev Year" and "Next Year": Year by one, held within the 32-bit range.
std::int32_t StepYear(std::int32_t Year, int Delta);

// "Prev Month" and "Next Month" (Delta -1 or 1): one month back or forward keeping the day,
// or the month's last day when it is shorter; crossing a year boundary moves Year with it.
TCalendarDate StepMonth(const TCalendarDate& Date, int Delta);

// "Prev Day" and "Next Day": the day by one within its month; the first day (back) and the
// last day (forward) stay.
TCalendarDate StepDay(const TCalendarDate& Date, int Delta);

// The calendar's day after the month box chose Month: a day the month lacks becomes the 28th.
std::uint8_t MonthBoxDay(std::int32_t Year, std::uint8_t Month, std::uint8_t Day);
