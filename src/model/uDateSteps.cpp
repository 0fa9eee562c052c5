#include "model/uDateSteps.h"

#include <limits>

std::int32_t CalendarYear(std::int32_t Year) {
    std::int32_t Y = Year % 10000;
    if (Y < 0) Y += 10000;
    return Y == 0 ? 2000 : Y;
}

bool IsLeapYear(std::int32_t Year) {
    // The remainders of a negative year are negative; the rule only asks for zero.
    return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

std::uint8_t DaysInMonth(std::int32_t Year, std::uint8_t Month) {
    static constexpr std::uint8_t Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Month < 1 || Month > 12) return 0;
    return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}

// The civil-from-days arithmetic counts from 1 March of the year 0 in eras of 400 years,
// which keeps every division on non-negative numbers.
std::int64_t DayNumber(const TCalendarDate& Date) {
    std::int64_t Y = std::int64_t(Date.Year) - (Date.Month <= 2 ? 1 : 0);
    std::int64_t Era = (Y >= 0 ? Y : Y - 399) / 400;
    std::int64_t YearOfEra = Y - Era * 400;
    std::int64_t M = Date.Month;
    std::int64_t DayOfYear = (153 * (M > 2 ? M - 3 : M + 9) + 2) / 5 + Date.Day - 1;
    std::int64_t DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
    // 306: days from 1 March of the year 0 to 1 January of the year 1.
    return Era * 146097 + DayOfEra - 306;
}

TCalendarDate DateOfDayNumber(std::int64_t Number) {
    std::int64_t Z = Number + 306;
    std::int64_t Era = (Z >= 0 ? Z : Z - 146096) / 146097;
    std::int64_t DayOfEra = Z - Era * 146097;
    std::int64_t YearOfEra =
        (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
    std::int64_t DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
    std::int64_t MP = (5 * DayOfYear + 2) / 153;
    TCalendarDate D;
    D.Day = std::uint8_t(DayOfYear - (153 * MP + 2) / 5 + 1);
    D.Month = std::uint8_t(MP < 10 ? MP + 3 : MP - 9);
    D.Year = std::int32_t(YearOfEra + Era * 400 + (D.Month <= 2 ? 1 : 0));
    return D;
}

std::int32_t StepYear(std::int32_t Year, int Delta) {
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
    return Day > DaysInMonth(Year, Month) ? 28 : Day;
}
