/*
 * Moves dates by a year, month or day and fits the day to the month's length. The functions keep
 * no state and return new values; StepMonth uses StepYear at year boundaries.
 */
#include "model/uDateSteps.h"

#include <limits>

std::int32_t CalendarYear(std::int32_t Year) {
    std::int32_t Y = Year % 10000;
    // The remainder keeps the sign of Year: -1 stays -1 and becomes 9999 here.
    if (Y < 0) Y += 10000;
    return Y == 0 ? 2000 : Y;
}

std::int32_t StepYear(std::int32_t Year, int Delta) {
    // The sum is formed in 64 bits, so it cannot overflow before it is limited.
    std::int64_t Y = std::int64_t(Year) + Delta;
    if (Y > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (Y < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(Y);
}

TCalendarDate StepMonth(const TCalendarDate& Date, int Delta) {
    TCalendarDate D = Date;
    int M = int(Date.Month) + Delta;
    if (M < 1) {
        M = 12;
        D.Year = StepYear(D.Year, -1);
    } else if (M > 12) {
        M = 1;
        D.Year = StepYear(D.Year, 1);
    }
    D.Month = std::uint8_t(M);
    // Checked last, because February's length depends on the new year: 31 January 2023 plus one
    // month gives 28 February.
    if (std::uint8_t Last = DaysInMonth(D.Year, D.Month); D.Day > Last) D.Day = Last;
    return D;
}

TCalendarDate StepDay(const TCalendarDate& Date, int Delta) {
    TCalendarDate D = Date;
    int Day = int(Date.Day) + Delta;
    if (Day >= 1 && Day <= DaysInMonth(Date.Year, Date.Month)) D.Day = std::uint8_t(Day);
    return D;
}

std::uint8_t MonthBoxDay(std::int32_t Year, std::uint8_t Month, std::uint8_t Day) {
    // Unlike StepMonth, 31 in April becomes 28, not 30.
    return Day > DaysInMonth(Year, Month) ? 28 : Day;
}
